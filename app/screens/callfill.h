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

// A fill made: the rows in the list's order, each holding 1 + the index of its call in
// `calls` (the line's calls in the order of the working calls), and the widest text of
// each column (0 for a column without text).
struct CallListFill {
    quint64 generation = 0;
    CTarvexListRows rows;
    QList<CTarvexCallDetail> calls;
    QList<int> widest;
};

// The widest of each column's texts; a text shared by many rows is measured once.
QList<int> WidestTexts(int columns, qsizetype rows,
                       const std::function<QString(qsizetype row, int column)>& text,
                       const QFontMetrics& metrics);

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
