#pragma once
// CTarvexJobs: the frame's background jobs. Invoice builds and ratings run one at a time,
// in the order they were started, on one worker thread. Their results come back to the
// user-interface thread as queued calls, each carrying its job; a rating job goes to the
// handler the screen gave (RatingResultHandler) or, when that screen is gone, is freed
// here.
//
// Each job is long work of the frame (CMainFrame::BeginLongWork) from its start until its
// result has been handled: keys and clicks do nothing while the wait cursor shows, and the
// frame says what runs when the user waits longer than half a second. The job that the worker
// takes up is the one the frame names (LongWorkText); the worker tells how far it has come
// (the calls made and priced of a build, the calls made into records and rated of a
// rating) at most every 50 ms, handed to the frame as a queued call. Each build carries
// its own pending command, show-error flag and keep-command flag; the worker never touches
// the frame.
//
// A build whose generated calls differ too much from the entered ones stops at the
// "Data discrepancy" question: the worker starts nothing else while the question is open,
// the user-interface thread asks (through tarvex::ModalBoxes), and the rest of that build
// goes to the head of the queue. At exit WaitUntilIdle answers an open question with
// Cancel, waits until the queue is empty and puts the builds that ended in place.
//
// A build works on its own copy of the invoice (InvoiceBuild, tarvexcore/invoicebuild.h):
// the copy is taken when the build starts, and the result replaces the document's invoice
// on the user-interface thread, which then saves it. The worker never reads or writes the
// document, so the user-interface thread may save and retry saves while builds run
// (docs/architecture.md, "Threads").

#include <orbly/invoice.h>

#include <QObject>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "framejobs.h"
#include "jobs/ratingjob.h"
#include "tarvexcore/invoicebuild.h"
#include "tarvexcore/jobrating.h"
#include "tarvexshared/worker.h"

class CDataDiscrepancyDialog;
class CTarvexInvoiceHandler;

// A build with what the frame does when it has ended.
struct InvoiceBuildJob : tarvex::InvoiceBuild {
    QPointer<QWidget> requester;                // kept, not used
    QPointer<QWidget> resultWindow;             // told of the result as well (may be gone)
    CTarvexInvoiceHandler* invoices = nullptr;  // the document's, where the result goes
    unsigned pendingCommand = 0;                // posted to the frame when the build has ended
    bool showError = true;            // a failed build shows "Error while building invoice"
    bool keepCommandOnCancel = true;  // a cancelled question still posts the command
    // The save of the built invoice, its bytes made and written on the worker.
    CTarvexInvoiceHandler::PendingSave save;
    bool saveOnly = false;  // no build: a save alone (StartSave), reported when showError
    bool awaited = false;   // handed back by the worker, which waits for its save
    // The frame's long work for this build, and what it says while building and saving.
    int busyTicket = 0;
    QString buildText, saveText;
};

// An import's reading, with what the frame does when it has ended.
struct ImportJob {
    QPointer<QObject> receiver;  // the screen that asked (may be gone)
    std::function<void(tarvex::ImportRead)> onRead;
    tarvex::ImportRequest request;
    tarvex::CallSources* sources = nullptr;   // as installed when the import started
    tarvex::ImportRead read;                  // made by the worker
    std::shared_ptr<std::atomic<bool>> stop;  // Escape, or the program ending
    int busyTicket = 0;
    QString busyText;
};

// Work of a user's operation (StartWork), with what the frame does when it has ended.
struct OperationJob {
    QPointer<QObject> receiver;  // the screen that asked (may be gone)
    std::function<void(const CallProgress&)> work;
    std::function<void()> done;
    int busyTicket = 0;
    QString busyText;
};

class CTarvexJobs : public QObject, public CFrameJobs {
    Q_OBJECT
public:
    explicit CTarvexJobs(CMainFrame& frame);
    ~CTarvexJobs() override;

    bool StartInvoiceBuild(QWidget* requester, QWidget* resultWindow, CTarvexInvoice* invoice,
                           unsigned pendingCommand, bool showError,
                           bool keepCommandOnCancel) override;
    bool StartRatingJob(QObject* receiver, RatingResultHandler onResult,
                        const CTarvexCallDetailHandler& calls, const QString& invoiceName,
                        const QString& phoneName,
                        const CTarvexCallDetailHandler* otherLines = nullptr) override;
    bool StartLineRating(QObject* receiver, RatingResultHandler onResult,
                         const CTarvexCallDetailHandler& generated, const QString& invoiceName,
                         const QString& phoneName, bool withOtherLines) override;
    int CheckCall(const QString& minutes, char residentialOrBusiness, const QString& plan,
                  const QString& time, bool pm, const QString& date, const QString& from,
                  const QString& to, bool longDistance, QString* errorText) override;
    // On the road of a build's save, after the jobs started before it.
    bool StartSave(int index, bool report) override;
    bool StartImport(QObject* receiver, const tarvex::ImportRequest& request, const QString& what,
                     std::function<void(tarvex::ImportRead)> onRead) override;
    bool StartWork(QObject* receiver, const QString& what,
                   std::function<void(const CallProgress&)> work,
                   std::function<void()> done) override;
    bool IsBusy() const override { return !m_busyTickets.isEmpty(); }
    void WaitUntilIdle() override;

    // Jobs started and not yet handled.
    int GetBusyCount() const { return int(m_busyTickets.size()); }
    // Waits, without taking any event, until the worker has no work in hand and none waits
    // for it (what it handed back may not have been handled yet): false when that did not
    // come within `timeout`.
    bool WaitUntilWorkerIdle(std::chrono::milliseconds timeout);
    // The generator (tests answer it). Set it while no job runs. The rating service is
    // CRatingService::Get() as installed when a job starts.
    void SetGenerator(tarvex::InvoiceGenerator generate);
    // What the work on the worker calls to tell how far it has come (on the worker only):
    // the program's generator is given it, and a generator a test sets may call it too.
    CallProgress WorkerProgress() {
        return [this](qint64 done, qint64 total) { ReportProgress(done, total); };
    }

signals:
    // A build's result has been handled (box shown, pending command posted).
    void invoiceBuilt(QWidget* resultWindow, CTarvexInvoice* invoice, int result);
    // A rating job's result has been handed to its screen (or freed).
    void ratingHandled(const QString& invoiceName, const QString& phoneName, int result);
    // The last job's result has been handled: the frame is enabled again (unless other
    // long work of the frame still runs).
    void idle();

private:
    struct Work {
        enum Kind { BuildStart, BuildRest, Rate, SaveBuilt, Import, Operation } kind = BuildStart;
        std::unique_ptr<InvoiceBuildJob> build;
        std::unique_ptr<RatingJob> rating;
        std::unique_ptr<ImportJob> import;
        std::unique_ptr<OperationJob> operation;
        tarvex::InvoiceGenerator generate;  // as set when the job started
        CRatingService* service = nullptr;  // as installed when the job started
    };

    void Enqueue(Work work, bool atFront);
    void WorkerLoop();
    void Run(Work& work);
    bool QueueRating(std::unique_ptr<RatingJob> job);
    void StartWorker();
    void StopWorker();

    // User-interface thread.
    void AskDiscrepancy(std::unique_ptr<InvoiceBuildJob> job);
    // A build that has ended goes in place; its save goes to the worker.
    void OnInvoiceBuilt(std::unique_ptr<InvoiceBuildJob> job);
    // Its save has been written (or there was none): the rest of what an ended build does.
    void OnBuildSaved(std::unique_ptr<InvoiceBuildJob> job);
    // Worker: a build that has ended goes back to the user-interface thread.
    void QueueBuilt(std::unique_ptr<InvoiceBuildJob> job);
    // User-interface thread: every build handed back, in order, through OnInvoiceBuilt,
    // and every build whose save was written, through OnBuildSaved.
    void TakeBuilt();
    void OnRatingDone(std::unique_ptr<RatingJob> job);
    void OnImportRead(std::unique_ptr<ImportJob> job);
    void OnOperationDone(std::unique_ptr<OperationJob> job);
    // The frame's long work of one job: begun when it is started, ended when its result has
    // been handled.
    int BeginBusy(const QString& what);
    void EndBusy(int ticket);
    // Worker: the piece of work taken up is the one the frame names; how far it has come,
    // handed to the frame at most every 50 ms, the latest report always (TakeProgress).
    void NoteStarted(const Work& work);
    void ReportProgress(qint64 done, qint64 total);
    void PostProgress();  // under m_progressMutex
    // Window's thread: the hand-back, then what the worker told since the last one.
    void TakeProgressSoon();
    void TakeProgress();
    void ReleaseQuestion();
    // Once no job is left: one box naming the calls that the builds since the last box
    // could not price, by invoice and plan.
    void TellUnpriced();

    CMainFrame& m_frame;
    tarvex::InvoiceGenerator m_generate;
    QList<int> m_busyTickets;  // the frame's long work of the jobs not yet handled
    QPointer<CDataDiscrepancyDialog> m_question;
    QStringList m_unpriced;  // "Invoice '...': 1 call could not be priced under ..."
    // The stop requests of the imports not yet handed back: the program's end sets them.
    QList<std::shared_ptr<std::atomic<bool>>> m_importStops;

    // Shared with the worker, under its lock.
    tarvex::Worker m_worker;
    std::mutex& m_mutex = m_worker.Mutex();
    std::condition_variable& m_wake = m_worker.Wake();  // work queued, a question answered, stop
    std::condition_variable m_done;                     // the worker finished a piece of work
    std::deque<Work> m_queue;
    std::deque<std::unique_ptr<InvoiceBuildJob>> m_built;  // ended, not yet put in place
    std::deque<std::unique_ptr<InvoiceBuildJob>> m_saved;  // written, not yet recorded
    bool m_running = false;                                // the worker is inside a piece of work
    bool m_held = false;     // a question is open: the worker starts nothing
    int m_awaitingSave = 0;  // builds handed back, not yet put in place: nothing starts
    bool m_closing = false;  // questions count as Cancel, results change nothing

    // The worker's own: the frame's ticket of the work it runs.
    int m_runningTicket = 0;
    // The latest progress of the worker, for the frame, under its own lock.
    struct Progress {
        int ticket = 0;
        qint64 done = 0, total = 0;
    };
    struct Started {
        int ticket = 0;
        QString text;
    };
    std::mutex m_progressMutex;
    Progress m_progress;
    QList<Started> m_started;       // work the worker took up, not yet named to the frame
    bool m_progressPosted = false;  // a hand-back to the frame is on its way
    std::chrono::steady_clock::duration m_progressWait{};     // before it is taken
    std::chrono::steady_clock::time_point m_progressTakenAt;  // by the window's thread
};
