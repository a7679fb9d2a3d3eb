#pragma once
// The call list of an entry screen, made off the window's thread: the rows of a line's
// calls (their texts, in the order of the list's sort) and the widest text of each
// column are made by a worker of the screen and handed back whole, so that the window's
// thread only puts them in (CTarvexListCtrl::AddRows) and fits the columns. A fill reads
// only what is its own: a shared copy of the working calls, the line's name, the lookups
// (the rating service answers any thread), the list's font and the sort taken for it.
// The rows a fill replaces are freed on the worker too.

#include <grendal/listctrl.h>
#include <orbly/calldetail.h>

#include <QFont>
#include <QFontMetrics>
#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "tarvexcore/callrows.h"
#include "tarvexshared/worker.h"

namespace tarvex {

// What a fill is made of.
struct CallListRequest {
    CTarvexCallDetailHandler calls;  // the working calls, shared
    QString line;                    // the line whose calls are listed
    int fillStyle = 0;
    RowLookups lookups;
    QFont font;                       // the list's, to measure the texts
    CTarvexListCtrl::SortOrder sort;  // the list's sort, taken when the fill began
};

// Measures texts in a font as QFontMetrics::horizontalAdvance does, many of them fast: a
// long list's texts are measured by the advances of their characters (kept once each)
// once a font's first texts showed that this gives their whole width.
class TextWidths {
public:
    explicit TextWidths(const QFont& font);
    int Width(const QString& text);

private:
    // Characters below have their advance kept: Latin letters, never a combining mark.
    static constexpr char16_t kCached = 0x0300;
    static constexpr int kTried = 64;  // texts measured both ways
    QFontMetrics m_exact;
    QFontMetricsF m_advances;
    bool m_summed = true;
    int m_tried = 0;
    std::vector<qint64> m_advance = std::vector<qint64>(kCached, -1);  // in 64ths of a pixel
};

// The widths of a list's texts, column by column, with how many rows have each: after a
// row is added, changed or removed the widest text of every column is known from that
// row's texts alone, without measuring the other rows again.
class ColumnWidths {
public:
    ColumnWidths() = default;
    // Every row's texts in the list's font; a text shared by many rows is measured once.
    ColumnWidths(const QFont& font, int columns, qsizetype rows,
                 const std::function<QString(qsizetype row, int column)>& text);
    // A row's texts, one a column, added or taken away (an empty text has no width).
    void Add(const QStringList& texts);
    void Remove(const QStringList& texts);
    // The widest text of each column (0 for a column without text).
    QList<int> Widest() const;

private:
    void Count(int column, int width, qsizetype rows);
    std::vector<std::map<int, qsizetype>> m_rows;  // a column's widths: rows of that width
    std::shared_ptr<TextWidths> m_measure;         // on one thread at a time, as the object
};

// A fill made: the rows in the list's order, each holding 1 + the index of its call in
// `calls` (the line's calls in the order of the working calls: a list of its own, shared
// with nothing, with room for rows to come), and the widths of their texts.
struct CallListFill {
    quint64 generation = 0;
    CTarvexListRows rows;
    QList<CTarvexCallDetail> calls;
    ColumnWidths widths;
};

// Makes a fill on the calling thread. goOn(done, total), asked now and then, stops it
// (null) by answering false.
std::unique_ptr<CallListFill> MakeCallListFill(
    const CallListRequest& request,
    const std::function<bool(qsizetype done, qsizetype total)>& goOn = {});

// A worker that makes fills, one at a time, and frees what they replace. Lives on the
// window's thread; its worker never touches a widget.
class CallListFiller : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(std::unique_ptr<CallListFill>)>;
    using Progress = std::function<void(qsizetype done, qsizetype total)>;
    // done: a fill made, on this object's thread; progress: how far the one under way is.
    CallListFiller(Done done, Progress progress);
    ~CallListFiller() override;  // a fill under way stops; the worker is joined

    // Makes the fill on the worker; one under way is dropped (its result never comes).
    void Start(CallListRequest request);
    // Drops the fill under way.
    void Cancel();
    bool IsFilling() const { return m_filling; }
    // Frees these on the worker.
    void Discard(CTarvexListRows rows, QList<CTarvexCallDetail> calls);

private:
    struct Trash {
        CTarvexListRows rows;
        QList<CTarvexCallDetail> calls;
    };
    void Loop();
    bool Wanted(quint64 generation);  // on the worker
    void Handed(std::unique_ptr<CallListFill> fill);

    Done m_done;
    Progress m_progress;
    bool m_filling = false;
    quint64 m_generation = 0;  // the fill the window's thread waits for

    // Shared with the worker, under its lock.
    tarvex::Worker m_worker;
    quint64 m_wanted = 0;
    std::unique_ptr<CallListRequest> m_request;
    quint64 m_requestGeneration = 0;
    std::vector<Trash> m_trash;
};

}  // namespace tarvex
