// The calls log: every call the dialer recorded, one row each, as the call
// file holds them. The file is read on a worker, which makes the rows and finds the
// longest texts, and the rows come in as it is read, a few milliseconds' worth at a
// time, so the dialog opens at once and answers whatever the file holds; a row keeps the
// call's few fields and its texts are made when they are shown.
#pragma once

#include <orbly/calldetail.h>

#include <QAbstractTableModel>
#include <QDate>
#include <QDialog>
#include <QFont>
#include <QSet>
#include <array>
#include <atomic>
#include <deque>
#include <memory>

#include "tarvexshared/worker.h"

class QTreeView;

namespace calderin {

// The rows of the calls log: what each cell shows, made from the call when asked.
class CCallsLogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        QString from, to, plan;
        QDate date;
        unsigned seconds = 0;
        double amount = 0.0;
    };
    static constexpr int kColumns = 6;

    explicit CCallsLogModel(QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static Row RowOf(const CTarvexCallDetail& call);
    static QString CellText(const Row& row, int column);
    // Appends the rows at the end, in their order.
    void Append(QList<Row>&& rows);
    void Clear();
    // Gives back the room kept for more parts.
    void Squeeze();
    const Row& At(int row) const;
    // A cell wider than its column shows whole in its tooltip.
    void SetColumnRoom(const QList<int>& widths, const QFont& font);

private:
    // The rows in the parts they came in: a part is never moved again, however many follow.
    QList<QList<Row>> m_parts;
    QList<int> m_starts;  // the first row of each part
    int m_count = 0;
    QList<int> m_room;
    QFont m_font;
};

}  // namespace calderin

Q_DECLARE_TYPEINFO(calderin::CCallsLogModel::Row, Q_RELOCATABLE_TYPE);

namespace calderin {

class CCallsLogDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCallsLogDlg(QWidget* parent = nullptr);
    ~CCallsLogDlg() override;
    // Starts reading the recorded calls; a failed read is shown once and leaves no rows.
    void Fill();
    // Whether calls are still being read or taken in (until filled()).
    bool IsFilling() const { return m_filling; }
    // The parts the worker has handed back that this thread has not taken in yet (at most
    // four: then the worker waits for room).
    std::size_t PartsWaiting();
    static constexpr std::size_t kPartsWaiting = 4;
    // Rows are taken in for at most this long at a time; then the window's events run.
    static constexpr int kTakeBudgetMs = 20;
    QTreeView* List() const { return m_list; }
    CCallsLogModel* Model() const { return m_model; }

    // The texts of one row: from, to, plan, date, duration, cost.
    static QStringList RowTexts(const CTarvexCallDetail& call);
    // The columns' widths within `available`: each its share, or what its texts need when
    // that is more; when they do not fit, the room comes first from what columns have
    // beyond their texts, then from the widest columns.
    static QList<int> FitColumns(const QList<int>& need, const QList<int>& share, int available);

signals:
    // Every call is in (or the read failed and its box was shown).
    void filled();

private:
    // A part of the file as the worker hands it back: its rows, and for each column the
    // rows (offsets in the part) whose texts are the longest of the part, to be measured.
    struct Part {
        QList<CCallsLogModel::Row> rows;
        std::array<QList<int>, CCallsLogModel::kColumns> longest;
    };
    static std::unique_ptr<Part> MakePart(const CTarvexCallDetailHandler& calls,
                                          QSet<QString>& repeated);
    void Stop();
    // On this thread, handed back by the worker: a part, and the end of the read.
    void Take(int generation, std::unique_ptr<Part> part);
    void ReadEnded(int generation, int result);
    // Takes in the parts handed back for at most kTakeBudgetMs, then lets the window's
    // events run before it goes on.
    void TakeIn();
    void Finish();
    void Measure(int firstRow, const Part& part);
    void FitToTexts();

    QTreeView* m_list;
    CCallsLogModel* m_model;
    int m_listWidth = 0;
    // What each column's texts need so far: the longest text's length and width.
    QList<int> m_longest, m_need;
    // Handed back and not taken in yet; the read's end and its result.
    std::deque<std::unique_ptr<Part>> m_parts;
    bool m_readEnded = false;
    int m_result = 0;
    bool m_filling = false;
    bool m_takeInQueued = false;
    int m_generation = 0;  // of the read: a hand-back of an earlier one is dropped
    // The parts handed back and not yet taken in: the worker waits while there are
    // kPartsWaiting. Guarded by m_worker.Mutex().
    std::size_t m_waiting = 0;
    // The reader looks at this inside a read, without the lock; Stop sets it before it stops
    // the worker.
    std::atomic<bool> m_stopRead{false};
    // Its wake-up is also the room: the worker waits on it while kPartsWaiting parts wait.
    // Declared after what its body touches, so that it is stopped before they go.
    tarvex::Worker m_worker;
};

}  // namespace calderin
