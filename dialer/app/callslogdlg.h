// The calls log: every call the dialer recorded, one row each, as the call
// file holds them. The file is read on a worker and the rows come in as it is read, so
// the dialog opens at once whatever the file holds; a row keeps the call's few fields
// and its texts are made when they are shown.
#pragma once

#include <orbly/calldetail.h>

#include <QAbstractTableModel>
#include <QDate>
#include <QDialog>
#include <QFont>
#include <QSet>
#include <QTimer>
#include <atomic>
#include <deque>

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
    // Appends the calls at the end, in their order.
    void Append(const CTarvexCallDetailHandler& calls);
    void Clear();
    // Gives back the room kept for more rows.
    void Squeeze();
    const Row& At(int row) const { return m_rows[row]; }
    // A cell wider than its column shows whole in its tooltip.
    void SetColumnRoom(const QList<int>& widths, const QFont& font);

private:
    QList<Row> m_rows;
    QSet<QString> m_repeated;  // the from-numbers and plans, held once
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
    // Whether calls are still being read.
    bool IsFilling() const { return m_worker.IsRunning(); }
    // The parts the worker has read that wait for this thread (at most four: then the
    // worker waits for room).
    std::size_t PartsWaiting();
    static constexpr std::size_t kPartsWaiting = 4;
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
    void Stop();
    void TakeRead();
    void Measure(int firstRow);
    void FitToTexts();

    QTreeView* m_list;
    CCallsLogModel* m_model;
    int m_listWidth = 0;
    // What each column's texts need so far: the longest text's length and width.
    QList<int> m_longest, m_need;
    // Between the worker that reads and this thread, which takes what it read.
    std::deque<CTarvexCallDetailHandler> m_read;  // guarded by m_worker.Mutex()
    bool m_done = false;                          // guarded by m_worker.Mutex()
    int m_result = 0;                             // guarded by m_worker.Mutex()
    // Set with the worker's stop flag: the reader looks at it inside a read, without the lock.
    std::atomic<bool> m_stopRead{false};
    // Its wake-up is also the room: the worker waits on it while kPartsWaiting parts wait.
    // Declared after what its body touches, so that it is stopped before they go.
    tarvex::Worker m_worker;
    QTimer m_poll;
};

}  // namespace calderin
