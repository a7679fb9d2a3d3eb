#pragma once
// The frame's background jobs (invoice builds, ratings, the check of one entry call) as an
// interface: the frame holds the one implementation the registry makes
// (tarvex::ScreenRegistry::MakeJobs; tests put in their own with SetJobs) and screens
// reach it through CMainFrame::GetJobs(). Without one no job starts.

#include <orbly/calldetail.h>
#include <orbly/generator.h>

#include <QString>
#include <functional>

#include "jobs/ratingjob.h"
#include "tarvexcore/importcalls.h"

class CMainFrame;
class CTarvexInvoice;
class QWidget;

class CFrameJobs {
public:
    virtual ~CFrameJobs() = default;

    virtual bool StartInvoiceBuild(QWidget* requester, QWidget* resultWindow,
                                   CTarvexInvoice* invoice, unsigned pendingCommand, bool showError,
                                   bool keepCommandOnCancel) = 0;
    // Rates calls under every plan and hands the job to onResult, on the user-interface
    // thread, if receiver still exists then. otherLines: the calls of the invoice's other
    // lines, each rated under its own plan too (RatingJob::others), so that a shared
    // bill's part for this line can be told.
    virtual bool StartRatingJob(QObject* receiver, RatingResultHandler onResult,
                                const CTarvexCallDetailHandler& calls, const QString& invoiceName,
                                const QString& phoneName,
                                const CTarvexCallDetailHandler* otherLines = nullptr) = 0;
    // The same for the calls of line phoneName among `generated` (an invoice's generated
    // calls, shared with it, never copied here), taken apart on the worker; withOtherLines:
    // the calls of every other line are rated under their own plans too (otherLines
    // above). By default taken apart at once, on the caller's thread.
    virtual bool StartLineRating(QObject* receiver, RatingResultHandler onResult,
                                 const CTarvexCallDetailHandler& generated,
                                 const QString& invoiceName, const QString& phoneName,
                                 bool withOtherLines) {
        const CTarvexCallDetailHandler others =
            withOtherLines ? generated.OtherThanLine(phoneName) : CTarvexCallDetailHandler();
        return StartRatingJob(receiver, std::move(onResult), generated.OfLine(phoneName),
                              invoiceName, phoneName, &others);
    }
    // One call from the entry fields' texts: 0 when it can be rated, else the negative
    // code with *errorText set.
    virtual int CheckCall(const QString& minutes, char residentialOrBusiness, const QString& plan,
                          const QString& time, bool pm, const QString& date, const QString& from,
                          const QString& to, bool longDistance, QString* errorText) = 0;
    // Invoice `index` of the document written as a build's save is: taken now, its bytes
    // made and written on the worker, recorded here once written. report: what could not
    // be written is said and the earlier failed saves are tried again (else a later save
    // says it). False when nothing was started: the caller saves at once.
    virtual bool StartSave(int index, bool report) {
        static_cast<void>(index);
        static_cast<void>(report);
        return false;
    }
    // An import of recorded calls read, filtered and bound on the worker
    // (tarvex::ReadRecordedCalls) as the frame's long work saying `what`, with how far it
    // has come; Escape stops it. What it read goes to onRead on the user-interface thread
    // if receiver still exists then and the program is not ending (a stopped import hands
    // back read.stopped, also when Escape came after the worker had ended and before this
    // hand-back). False when nothing was started: the caller reads it itself.
    virtual bool StartImport(QObject* receiver, const tarvex::ImportRequest& request,
                             const QString& what, std::function<void(tarvex::ImportRead)> onRead) {
        static_cast<void>(receiver);
        static_cast<void>(request);
        static_cast<void>(what);
        static_cast<void>(onRead);
        return false;
    }
    // Work of a user's operation on the worker (tarvex::DocumentJobs::StartWork), after
    // the jobs started before it, as the frame's long work saying `what`, with how far it
    // has come; `work` runs on its own copies and never reads the document. Then `done`
    // on the user-interface thread if receiver still exists then and the program is not
    // ending. False when nothing was started: the caller does the work itself.
    virtual bool StartWork(QObject* receiver, const QString& what,
                           std::function<void(const CallProgress&)> work,
                           std::function<void()> done) {
        static_cast<void>(receiver);
        static_cast<void>(what);
        static_cast<void>(work);
        static_cast<void>(done);
        return false;
    }
    // Whether a job runs or waits (keys and clicks do nothing then: the frame's long work).
    virtual bool IsBusy() const = 0;
    // At exit: waits until no job runs any more (questions still open count as Cancel).
    virtual void WaitUntilIdle() = 0;
};
