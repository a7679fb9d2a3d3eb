#include "jobs/jobs.h"

#include <orbly/document.h>
#include <orbly/rating.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include "jobs/checkcall.h"
#include "jobs/discrepancydialog.h"
#include "mainframe.h"
#include "savefailures.h"
#include "tarvexcore/stringtable.h"
#include "tarvexcore/userplan.h"
#include "tarvexshared/modalboxes.h"

using namespace tarvex;

namespace {
constexpr unsigned kUnpricedOne = 61360;      // "1 call could not be priced under %1"
constexpr unsigned kUnpricedMany = 61361;     // "%1 calls could not be priced under %2"
constexpr unsigned kUnpricedHead = 61363;     // "Some calls could not be priced ..."
constexpr unsigned kUnpricedInvoice = 61364;  // "Invoice '%1': %2."
constexpr unsigned kBuilding = 61660;         // "Building the invoice '%1'..."
constexpr unsigned kSaving = 61661;           // "Saving the invoice '%1'..."
constexpr unsigned kRating = 61662;           // "Rating the calls of the phone line '%1'..."
// The worker's progress reaches the frame at most this often.
constexpr std::chrono::milliseconds kProgressEvery(50);

// Hands a job to a handler of the jobs on the user-interface thread, later. A job whose
// call never runs (the jobs are gone) is freed with the call.
template <class Job>
void PostJob(CTarvexJobs* jobs, void (CTarvexJobs::*handler)(std::unique_ptr<Job>),
             std::unique_ptr<Job> job) {
    tarvex::HandBack(jobs, std::move(job), [jobs, handler](std::unique_ptr<Job> back) {
        (jobs->*handler)(std::move(back));
    });
}
}  // namespace

CTarvexJobs::CTarvexJobs(CMainFrame& frame)
    : m_frame(frame), m_generate(DefaultInvoiceGenerator(WorkerProgress())) {}

CTarvexJobs::~CTarvexJobs() {
    WaitUntilIdle();
    StopWorker();
}

void CTarvexJobs::SetGenerator(InvoiceGenerator generate) {
    m_generate = std::move(generate);
}

// ---------------------------------------------------------------- starting jobs

bool CTarvexJobs::StartInvoiceBuild(QWidget* requester, QWidget* resultWindow,
                                    CTarvexInvoice* invoice, unsigned pendingCommand,
                                    bool showError, bool keepCommandOnCancel) {
    if (!invoice) return false;
    auto job = std::make_unique<InvoiceBuildJob>();
    job->requester = requester;
    job->resultWindow = resultWindow;
    if (CTarvexDoc* document = m_frame.GetDocument())
        job->invoices = &document->GetInvoiceHandler();
    job->pendingCommand = pendingCommand;
    job->showError = showError;
    job->keepCommandOnCancel = keepCommandOnCancel;
    job->dontKnowPlan = LoadString(kDontKnowPlan);
    job->buildText = LoadString(kBuilding).arg(invoice->GetName());
    job->saveText = LoadString(kSaving).arg(invoice->GetName());
    BeginBuild(*job, invoice, job->invoices);
    job->busyTicket = BeginBusy(job->buildText);
    Work work;
    work.kind = Work::BuildStart;
    work.build = std::move(job);
    Enqueue(std::move(work), false);
    return true;
}

bool CTarvexJobs::StartSave(int index, bool report) {
    CTarvexDoc* document = m_frame.GetDocument();
    if (!document || index < 0 || index >= document->GetInvoiceHandler().GetSize()) return false;
    auto job = std::make_unique<InvoiceBuildJob>();
    job->saveOnly = true;
    job->showError = report;
    job->invoices = &document->GetInvoiceHandler();
    job->targetKey = job->invoices->GetKey(&job->invoices->ElementAt(index));
    job->save = job->invoices->BeginSave(index);
    job->saveText = LoadString(kSaving).arg(job->invoices->ElementAt(index).GetName());
    job->buildText = job->saveText;
    job->busyTicket = BeginBusy(job->saveText);
    Work work;
    work.kind = Work::SaveBuilt;
    work.build = std::move(job);
    Enqueue(std::move(work), false);
    return true;
}

bool CTarvexJobs::StartRatingJob(QObject* receiver, RatingResultHandler onResult,
                                 const CTarvexCallDetailHandler& calls, const QString& invoiceName,
                                 const QString& phoneName,
                                 const CTarvexCallDetailHandler* otherLines) {
    auto job = std::make_unique<RatingJob>();
    job->receiver = receiver;
    job->onResult = std::move(onResult);
    job->invoiceName = invoiceName;
    job->phoneName = phoneName;
    job->calls = calls;
    if (otherLines) job->otherCalls = *otherLines;
    return QueueRating(std::move(job));
}

bool CTarvexJobs::StartLineRating(QObject* receiver, RatingResultHandler onResult,
                                  const CTarvexCallDetailHandler& generated,
                                  const QString& invoiceName, const QString& phoneName,
                                  bool withOtherLines) {
    auto job = std::make_unique<RatingJob>();
    job->receiver = receiver;
    job->onResult = std::move(onResult);
    job->invoiceName = invoiceName;
    job->phoneName = phoneName;
    job->calls = generated;  // shared: the worker takes the line apart
    job->takeLineApart = true;
    job->withOtherLines = withOtherLines;
    return QueueRating(std::move(job));
}

bool CTarvexJobs::QueueRating(std::unique_ptr<RatingJob> job) {
    job->busyText = LoadString(kRating).arg(job->phoneName);
    job->busyTicket = BeginBusy(job->busyText);
    Work work;
    work.kind = Work::Rate;
    work.rating = std::move(job);
    Enqueue(std::move(work), false);
    return true;
}

bool CTarvexJobs::StartImport(QObject* receiver, const ImportRequest& request, const QString& what,
                              std::function<void(ImportRead)> onRead) {
    auto job = std::make_unique<ImportJob>();
    job->receiver = receiver;
    job->onRead = std::move(onRead);
    job->request = request;
    job->sources = &CallSources::Get();
    job->stop = std::make_shared<std::atomic<bool>>(false);
    job->busyText = what;
    job->busyTicket = BeginBusy(what);
    m_frame.SetLongWorkCancel(job->busyTicket, [stop = job->stop] { stop->store(true); });
    m_importStops.append(job->stop);
    Work work;
    work.kind = Work::Import;
    work.import = std::move(job);
    Enqueue(std::move(work), false);
    return true;
}

bool CTarvexJobs::StartWork(QObject* receiver, const QString& what,
                            std::function<void(const CallProgress&)> work,
                            std::function<void()> done) {
    if (!receiver || !work) return false;
    auto job = std::make_unique<OperationJob>();
    job->receiver = receiver;
    job->work = std::move(work);
    job->done = std::move(done);
    job->busyText = what;
    job->busyTicket = BeginBusy(what);
    Work queued;
    queued.kind = Work::Operation;
    queued.operation = std::move(job);
    Enqueue(std::move(queued), false);
    return true;
}

int CTarvexJobs::CheckCall(const QString& minutes, char residentialOrBusiness, const QString& plan,
                           const QString& time, bool pm, const QString& date, const QString& from,
                           const QString& to, bool longDistance, QString* errorText) {
    return CheckEntryCall(CRatingService::Get(), minutes, residentialOrBusiness, plan, time, pm,
                          date, from, to, longDistance, errorText);
}

void CTarvexJobs::Enqueue(Work work, bool atFront) {
    if (!work.generate) work.generate = m_generate;
    if (!work.service) work.service = &CRatingService::Get();
    StartWorker();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (atFront)
            m_queue.push_front(std::move(work));
        else
            m_queue.push_back(std::move(work));
    }
    m_wake.notify_all();
}

// ---------------------------------------------------------------- the worker

void CTarvexJobs::StartWorker() {
    m_worker.Start([this] { WorkerLoop(); });
}

void CTarvexJobs::StopWorker() {
    m_worker.Stop();
}

void CTarvexJobs::WorkerLoop() {
    for (;;) {
        Work work;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // A save goes on while a question is open: it asks nothing.
            // And a build's save comes next after it: nothing else starts while a build
            // handed back waits to be put in place.
            auto ready = [this] {
                if (m_queue.empty()) return false;
                if (m_queue.front().kind == Work::SaveBuilt) return true;
                return !m_held && (m_awaitingSave == 0 || m_closing);
            };
            m_wake.wait(lock, [&] { return m_worker.StopRequested() || ready(); });
            if (!ready()) return;  // stopping
            work = std::move(m_queue.front());
            m_queue.pop_front();
            m_running = true;
        }
        Run(work);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_running = false;
        }
        m_done.notify_all();
    }
}

void CTarvexJobs::Run(Work& work) {
    NoteStarted(work);
    switch (work.kind) {
        case Work::BuildStart: {
            InvoiceBuildJob& job = *work.build;
            if (BuildUntilQuestion(job, work.generate)) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    if (!m_closing) {
                        // Nothing else starts until the user has answered.
                        m_held = true;
                        PostJob(this, &CTarvexJobs::AskDiscrepancy, std::move(work.build));
                        return;
                    }
                }
                // Closing: an open question counts as Cancel.
                job.cancelled = true;
                job.result = -1;
                if (!job.keepCommandOnCancel) job.pendingCommand = 0;
            }
            FinishBuild(job);
            QueueBuilt(std::move(work.build));
            return;
        }
        case Work::BuildRest:
            ApplyDiscrepancyChoice(*work.build, work.generate, *work.service);
            FinishBuild(*work.build);
            QueueBuilt(std::move(work.build));
            return;
        case Work::SaveBuilt: {
            work.build->invoices->WriteSave(work.build->save);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_saved.push_back(std::move(work.build));
            }
            tarvex::HandBack(this, [this] { TakeBuilt(); });
            return;
        }
        case Work::Rate: {
            RatingJob& job = *work.rating;
            if (job.takeLineApart) {
                if (job.withOtherLines) job.otherCalls = job.calls.OtherThanLine(job.phoneName);
                job.calls = job.calls.OfLine(job.phoneName);
            }
            // Each call counts twice: made into a record, then rated with the others.
            FillCdrHandler(job.calls, job.records, nullptr, &job.unratedCodes,
                           [this](qint64 done, qint64 all) { ReportProgress(done, 2 * all); });
            ReportProgress(job.calls.GetSize(), 2 * job.calls.GetSize());
            job.result = work.service->RateAllPlans(job.records, job.rows, job.leftOut);
            if (!job.otherCalls.IsEmpty()) {
                // The other lines' part of the bill: every call under its own plan, or
                // nothing when one of them cannot be rated.
                CTarvexCdrHandler others;
                int skipped = 0;
                FillCdrHandler(job.otherCalls, others, &skipped);
                job.othersResult =
                    skipped > 0 ? -1 : work.service->RateOwnPlans(others, job.others);
            }
            // What grows with the calls is freed here, not on the window's thread: the
            // screen needs only the result.
            job.records.RemoveAll();
            job.calls.RemoveAll();
            job.otherCalls.RemoveAll();
            PostJob(this, &CTarvexJobs::OnRatingDone, std::move(work.rating));
            return;
        }
        case Work::Import: {
            ImportJob& job = *work.import;
            ServiceImportRating rating(work.service);
            job.read = ReadRecordedCalls(
                *job.sources, job.request, rating,
                [this](qint64 done, qint64 all) { ReportProgress(done, all); }, job.stop.get());
            PostJob(this, &CTarvexJobs::OnImportRead, std::move(work.import));
            return;
        }
        case Work::Operation: {
            OperationJob& job = *work.operation;
            job.work([this](qint64 done, qint64 all) { ReportProgress(done, all); });
            // What the work holds (its copies of an invoice's calls) is freed here.
            job.work = nullptr;
            PostJob(this, &CTarvexJobs::OnOperationDone, std::move(work.operation));
            return;
        }
    }
}

// ---------------------------------------------------------------- user-interface thread

void CTarvexJobs::AskDiscrepancy(std::unique_ptr<InvoiceBuildJob> job) {
    auto closing = [this] {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closing;
    };
    int choice = -1;
    if (!closing()) {
        CDataDiscrepancyDialog dialog;
        dialog.SetChoice(job->generated > job->entered ? ChoiceKeepCalls : ChoiceForgetPlan);
        m_question = &dialog;
        const int answer = ModalBoxes::Get().Dialog(dialog, QStringLiteral("Data discrepancy"));
        m_question = nullptr;
        if (answer == QDialog::Accepted && !closing()) choice = dialog.GetChoice();
    }
    if (choice < 0) {
        job->cancelled = true;
        job->result = -1;
        if (!job->keepCommandOnCancel) job->pendingCommand = 0;
        ReleaseQuestion();
        OnInvoiceBuilt(std::move(job));
        return;
    }
    job->choice = choice;
    Work work;
    work.kind = Work::BuildRest;
    work.build = std::move(job);
    if (!work.generate) work.generate = m_generate;
    if (!work.service) work.service = &CRatingService::Get();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_front(std::move(work));
        m_held = false;
    }
    m_wake.notify_all();
}

void CTarvexJobs::ReleaseQuestion() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = false;
    }
    m_wake.notify_all();
}

void CTarvexJobs::QueueBuilt(std::unique_ptr<InvoiceBuildJob> job) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        job->awaited = true;
        ++m_awaitingSave;
        m_built.push_back(std::move(job));
    }
    tarvex::HandBack(this, [this] { TakeBuilt(); });
}

void CTarvexJobs::TakeBuilt() {
    for (;;) {
        std::unique_ptr<InvoiceBuildJob> built, saved;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_saved.empty()) {
                saved = std::move(m_saved.front());
                m_saved.pop_front();
            } else if (!m_built.empty()) {
                built = std::move(m_built.front());
                m_built.pop_front();
            } else {
                return;
            }
        }
        if (saved)
            OnBuildSaved(std::move(saved));
        else
            OnInvoiceBuilt(std::move(built));
    }
}

void CTarvexJobs::OnInvoiceBuilt(std::unique_ptr<InvoiceBuildJob> job) {
    // The built copy goes in place and is saved, at exit too (where the document's last
    // save says what could not be written); a cancelled question keeps what the first
    // generation made, unsaved. The frame stays busy until the save has been written.
    const int index = job->invoices ? PutBuildInPlace(*job->invoices, *job) : -1;
    const bool save = !job->cancelled && index != -1;
    if (save) {
        job->save = job->invoices->BeginSave(index);
        m_frame.LongWorkText(job->busyTicket, job->saveText);
    }
    bool closing;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        closing = m_closing;
        if (job->awaited) --m_awaitingSave;
        job->awaited = false;
        if (save && !closing) {
            // The bytes of a large invoice take a while to make and write: on the worker,
            // next.
            Work work;
            work.kind = Work::SaveBuilt;
            work.build = std::move(job);
            m_queue.push_front(std::move(work));
        }
    }
    m_wake.notify_all();
    if (!job) return;  // queued
    if (!save) {
        OnBuildSaved(std::move(job));
        return;
    }
    {
        // The worker is done: the last saves are written here, before the document's.
        job->invoices->WriteSave(job->save);
        OnBuildSaved(std::move(job));
    }
}

void CTarvexJobs::OnBuildSaved(std::unique_ptr<InvoiceBuildJob> job) {
    EndBusy(job->busyTicket);
    QList<OrblyFileFailure> failures;
    if (job->save.key != 0) job->invoices->EndSave(job->save, &failures);
    // The invoice as it is now, found by its key: a removed one is gone, whatever took its
    // place.
    const int index = job->invoices ? job->invoices->FindKey(job->targetKey) : -1;
    CTarvexInvoice* invoice = index >= 0 ? &job->invoices->ElementAt(index) : nullptr;
    bool closing;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        closing = m_closing;
    }
    if (closing) return;
    if (job->saveOnly) {
        // A save alone: said as the screen's own save would say it.
        if (job->showError) RetryAndReportSave(m_frame.GetDocument(), failures, &m_frame);
        TellUnpriced();
        if (!IsBusy()) emit idle();
        return;
    }
    if (!job->cancelled && job->result != 0 && job->showError && !job->errorText.isEmpty())
        ModalBoxes::Get().Message(&m_frame, job->errorText,
                                  QStringLiteral("Error while building invoice"), MB_OK);
    // The build's save is a save of the data folder: what earlier saves left is tried
    // again, and a failure the screen's own save has just said is not said twice.
    RetryAndReportSave(m_frame.GetDocument(), failures, &m_frame);
    if (!job->cancelled && invoice && !job->unpriced.isEmpty())
        m_unpriced << LoadString(kUnpricedInvoice)
                          .arg(invoice->GetName(),
                               UnpricedText(job->unpriced, LoadString(kUnpricedOne),
                                            LoadString(kUnpricedMany)));
    TellUnpriced();
    if (job->pendingCommand != 0) m_frame.PostCommand(job->pendingCommand);
    emit invoiceBuilt(job->resultWindow, invoice, job->result);
    if (!IsBusy()) emit idle();
}

void CTarvexJobs::TellUnpriced() {
    // Several builds of one change (a phone line used by several invoices) say it once.
    if (IsBusy() || m_unpriced.isEmpty()) return;
    const QString text =
        LoadString(kUnpricedHead) + QStringLiteral("\n\n") + m_unpriced.join(QLatin1Char('\n'));
    m_unpriced.clear();
    ModalBoxes::Get().Message(&m_frame, text, ProgramName(), MB_OK | MB_ICONINFORMATION);
}

void CTarvexJobs::OnRatingDone(std::unique_ptr<RatingJob> job) {
    bool closing;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        closing = m_closing;
    }
    const QString invoiceName = job->invoiceName, phoneName = job->phoneName;
    const int result = job->result;
    const int ticket = job->busyTicket;
    if (!closing && job->receiver && job->onResult) {
        const RatingResultHandler onResult = std::move(job->onResult);
        onResult(std::move(job));
    }
    job.reset();  // a job that reached the frame is freed here
    EndBusy(ticket);
    if (closing) return;
    TellUnpriced();
    emit ratingHandled(invoiceName, phoneName, result);
    if (!IsBusy()) emit idle();
}

void CTarvexJobs::OnImportRead(std::unique_ptr<ImportJob> job) {
    bool closing;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        closing = m_closing;
    }
    m_importStops.removeOne(job->stop);
    // Escape pressed once the worker had ended, before this hand-back: nothing of the
    // import is kept either (the calls are freed here).
    if (job->stop->load()) {
        job->read = ImportRead();
        job->read.stopped = true;
    }
    // The frame takes input again before the screen says what was found (or asks where
    // the file is).
    EndBusy(job->busyTicket);
    if (!closing && job->receiver && job->onRead) {
        const std::function<void(ImportRead)> onRead = std::move(job->onRead);
        ImportRead read = std::move(job->read);
        job.reset();
        onRead(std::move(read));
    }
    if (closing) return;
    if (!IsBusy()) emit idle();
}

void CTarvexJobs::OnOperationDone(std::unique_ptr<OperationJob> job) {
    bool closing;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        closing = m_closing;
    }
    // The frame takes input again before the operation goes on (its questions, its build).
    EndBusy(job->busyTicket);
    if (!closing && job->receiver && job->done) {
        const std::function<void()> done = std::move(job->done);
        job.reset();
        done();
    }
    if (closing) return;
    if (!IsBusy()) emit idle();
}

int CTarvexJobs::BeginBusy(const QString& what) {
    const int ticket = m_frame.BeginLongWork(what);
    m_busyTickets.append(ticket);
    return ticket;
}

void CTarvexJobs::EndBusy(int ticket) {
    if (m_busyTickets.removeOne(ticket)) m_frame.EndLongWork(ticket);
}

// ---------------------------------------------------------------- progress

void CTarvexJobs::NoteStarted(const Work& work) {
    int ticket = 0;
    QString text;
    if (work.build) {
        ticket = work.build->busyTicket;
        text = work.kind == Work::SaveBuilt ? work.build->saveText : work.build->buildText;
    } else if (work.rating) {
        ticket = work.rating->busyTicket;
        text = work.rating->busyText;
    } else if (work.import) {
        ticket = work.import->busyTicket;
        text = work.import->busyText;
    } else if (work.operation) {
        ticket = work.operation->busyTicket;
        text = work.operation->busyText;
    }
    m_runningTicket = ticket;
    if (ticket == 0) return;
    std::lock_guard<std::mutex> lock(m_progressMutex);
    m_started.append({ticket, text});
    m_progress = {ticket, 0, 0};
    PostProgress();
}

void CTarvexJobs::ReportProgress(qint64 done, qint64 total) {
    std::lock_guard<std::mutex> lock(m_progressMutex);
    m_progress = {m_runningTicket, done, total};
    PostProgress();
}

void CTarvexJobs::PostProgress() {
    // One hand-back at a time, taken at most every kProgressEvery: it reads the latest
    // report when it runs, so the last one always arrives. What it reads is under the
    // lock, never in the call itself.
    if (m_progressPosted) return;
    m_progressPosted = true;
    m_progressWait = m_progressTakenAt + kProgressEvery - std::chrono::steady_clock::now();
    tarvex::HandBack(this, [this] { TakeProgressSoon(); });
}

void CTarvexJobs::TakeProgressSoon() {
    std::chrono::steady_clock::duration wait;
    {
        std::lock_guard<std::mutex> lock(m_progressMutex);
        wait = m_progressWait;
    }
    const int waitMs = int(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
    if (waitMs <= 0)
        TakeProgress();
    else
        QTimer::singleShot(waitMs, this, [this] { TakeProgress(); });
}

void CTarvexJobs::TakeProgress() {
    Progress progress;
    QList<Started> started;
    {
        std::lock_guard<std::mutex> lock(m_progressMutex);
        progress = m_progress;
        started.swap(m_started);
        m_progressPosted = false;
        m_progressTakenAt = std::chrono::steady_clock::now();
    }
    // What has ended meanwhile changes nothing.
    for (const Started& work : std::as_const(started))
        if (m_busyTickets.contains(work.ticket)) m_frame.LongWorkText(work.ticket, work.text);
    if (m_busyTickets.contains(progress.ticket))
        m_frame.LongWorkProgress(progress.ticket, progress.done, progress.total);
}

bool CTarvexJobs::WaitUntilWorkerIdle(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_done.wait_for(lock, timeout, [this] { return m_queue.empty() && !m_running; });
}

void CTarvexJobs::WaitUntilIdle() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closing = true;
        m_held = false;  // an open question counts as Cancel
    }
    // An import's calls would reach no screen now: it stops at once.
    for (const std::shared_ptr<std::atomic<bool>>& stop : std::as_const(m_importStops))
        stop->store(true);
    m_wake.notify_all();
    if (m_question) m_question->reject();
    {
        // The window's thread waits here (a build of the screen left at exit): it still
        // says what runs and how far it has come.
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_done.wait_for(lock, kProgressEvery,
                                [this] { return m_queue.empty() && !m_running; })) {
            lock.unlock();
            TakeProgress();
            lock.lock();
        }
    }
    TakeBuilt();  // the results and saves that have not come back through the event loop
    // And the ratings' results, so that no job is left busy.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
