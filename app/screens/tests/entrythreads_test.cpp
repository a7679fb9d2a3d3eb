// The entry screens at the program's bound, where the window's thread and a worker both
// work (THREADS): a long list of calls made on the screen's worker gives the rows the
// list filled row by row gave; a line chosen, the screen left or the program closed
// while it is made loses and mixes no call; the invoice left with a change is saved on
// the job worker, its file as the invoice in memory; an unchanged screen writes nothing;
// an import is read on the job worker, its progress shown from the first moment.
#include <grendal/listctrl.h>
#include <orbly/document.h>

#include <QFileInfo>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>

#include "entryfixture.h"
#include "jobs/jobs.h"
#include "longworknotice.h"
#include "screens/allcalls.h"
#include "screens/roughestimate.h"
#include "screens/typicalday.h"
#include "tarvexapp.h"
#include "tarvexcore/callrows.h"
#include "tarvextestsupport/appfixture.h"
#include "tarvextestsupport/dialercallfile.h"

using namespace tarvex;
using namespace entrytest;

namespace {

unsigned ScreenOf(int style) {
    return style == FillRoughEstimate ? ID_SCREEN_ESTIMATE
           : style == FillTypicalDay  ? ID_SCREEN_SAMPLE
                                      : ID_SCREEN_FULL;
}

// Calls of both lines in a mixed order: numbers the service knows and one it does not,
// countries with a code and one without, any time of a day in the billing period, short
// and long durations, counts of an estimate row. Their local times are made here, on the
// window's thread, before any worker runs.
CTarvexCallDetailHandler MixedCalls(int count, quint32 seed) {
    QRandomGenerator random(seed);
    const QStringList numbers = {"2125551234", "3125551234", "4155551234", "9995550000"};
    const QStringList countries = {"France", "Germany", "Atlantis"};
    CTarvexCallDetailHandler calls;
    for (int i = 0; i < count; ++i) {
        const bool office = random.bounded(3) == 0;
        CTarvexCallDetail call;
        call.SetCallName(office ? "Office" : "Home");
        call.SetTnFrom(office ? "3125551234" : "2012001234");
        call.SetUserPlan(office ? "Sprint Basic" : "AT&T Basic");
        call.SetBusResInd(office ? 'B' : 'R');
        if (random.bounded(4) == 0) {
            call.SetCallType(CallInternational);
            call.SetCountry(countries[random.bounded(countries.size())]);
        } else {
            call.SetTnTo(numbers[random.bounded(numbers.size())]);
        }
        const QDate day = QDate(1998, 2, 15).addDays(random.bounded(28));
        call.SetTime(
            CallLocalTime(day, QTime(random.bounded(24), random.bounded(60), random.bounded(60))));
        const unsigned seconds[] = {0, 1, 2, 59, 61, 90, 3600};
        call.SetDurationSec(random.bounded(2) ? seconds[random.bounded(7)]
                                              : unsigned(random.bounded(9000)));
        call.SetEstimateNumOfCalls(unsigned(random.bounded(1, 9999)));
        calls.Add(call);
    }
    return calls;
}

// The list's sort from now on: by `column`, ascending or descending.
void SetSort(int column, bool ascending) {
    CTarvexListCtrl::TakeSort(column == 0 ? 1 : 0);
    CTarvexListCtrl::TakeSort(column);  // ascending after another column
    if (!ascending) CTarvexListCtrl::TakeSort(column);
}

// The rows as the list was filled before it was made on a worker: row by row in the
// order of the working calls, then sorted by the last sort. Each row: its texts and the
// call it holds.
struct Row {
    QStringList texts;
    CTarvexCallDetail call;
};
QList<Row> FilledRowByRow(const CTarvexCallDetailHandler& working, const QString& line, int style) {
    CTarvexListCtrl list;
    const QStringList headings = ColumnHeadings(style);
    for (int c = 0; c < headings.size(); ++c) list.InsertColumn(c, headings[c], 0, 0);
    const RowLookups lookups = ServiceLookups();
    QList<CTarvexCallDetail> calls;
    for (const CTarvexCallDetail& call : working.Calls()) {
        if (call.GetCallName() != line) continue;
        calls.append(call);
        const int row = list.InsertItem(list.GetItemCount(), QString());
        list.SetItemData(row, quintptr(calls.size()));
        const QStringList texts = RowColumns(RowTextsOf(call, lookups), style);
        for (int c = 0; c < texts.size(); ++c) list.SetItemText(row, c, texts[c]);
    }
    list.SortItems(-1);
    QList<Row> rows;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        Row row{{}, calls[int(list.GetItemData(r)) - 1]};
        for (int c = 0; c < headings.size(); ++c) row.texts.append(list.GetItemText(r, c));
        rows.append(row);
    }
    return rows;
}

QList<Row> Shown(CTarvexInvoiceEntryBase* screen) {
    QList<Row> rows;
    CTarvexListCtrl* list = screen->CallList();
    const int columns = int(ColumnHeadings(screen->GetFillStyle()).size());
    for (int r = 0; r < list->GetItemCount(); ++r) {
        Row row{{}, screen->RowCall(r)};
        for (int c = 0; c < columns; ++c) row.texts.append(list->GetItemText(r, c));
        rows.append(row);
    }
    return rows;
}

// Where the shown rows first differ from the expected ones (empty: they are the same).
QString Difference(const QList<Row>& shown, const QList<Row>& expected) {
    if (shown.size() != expected.size())
        return QStringLiteral("%1 rows, expected %2").arg(shown.size()).arg(expected.size());
    for (qsizetype r = 0; r < shown.size(); ++r) {
        if (shown[r].texts != expected[r].texts)
            return QStringLiteral("row %1: %2, expected %3")
                .arg(r)
                .arg(shown[r].texts.join('|'), expected[r].texts.join('|'));
        if (!(shown[r].call == expected[r].call))
            return QStringLiteral("row %1 holds another call").arg(r);
    }
    return QString();
}

// The calls, each as one text of all it holds, in one order whatever the calls' order.
QStringList Keys(const CTarvexCallDetailHandler& calls) {
    QStringList keys;
    for (const CTarvexCallDetail& call : calls.Calls())
        keys.append(QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                        .arg(call.GetCallName(), call.GetTnTo(), call.GetCountry(),
                             call.GetTime().toString(Qt::ISODate))
                        .arg(call.GetCallType())
                        .arg(call.GetDurationSec())
                        .arg(call.GetEstimateNumOfCalls()));
    keys.sort();
    return keys;
}

// The invoice of that name as its file in the data folder holds it.
CTarvexInvoice OnDisk(const QString& name) {
    CTarvexInvoiceHandler read;
    QList<unsigned> failed;
    read.Load(failed);
    return read.GetAt(read.Find(name));
}

// One generated call per entered call; with a gate, waiting at it first.
InvoiceGenerator Generator(std::shared_ptr<QSemaphore> gate = nullptr) {
    return [gate](CTarvexInvoice* invoice, int) {
        if (gate) gate->acquire();
        invoice->SetGeneratedCallDetailHandler(invoice->GetCallDetailHandler(-1));
        return invoice->GetNumberOfGeneratedCalls();
    };
}

// The dialer's calls, read on the import's worker only once the test opens the gate, or
// at once when the import is stopped (what the store's reading of a long file does when
// it is done).
class GatedSources : public TestSources {
public:
    int ReadCalls(CTarvexCallDetailHandler& calls, const QString& source, const QString& path,
                  const std::atomic<bool>* stop, int* unreadableOut,
                  const CallProgress& progress) override {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_reading = true;
            // The stop request is the import's own flag: looked at as the wait goes on.
            while (!m_open && !(stop && stop->load()))
                m_changed.wait_for(lock, std::chrono::milliseconds(5));
        }
        return TestSources::ReadCalls(calls, source, path, stop, unreadableOut, progress);
    }
    bool IsReading() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reading;
    }
    void Open() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_reading = false, m_open = false;
};

// The store's reading of the dialer's call file a part at a time, held where it first tells
// how far into the file it has come and where it tells that the whole file is read, each
// time until the test lets it go on.
class HeldReading : public CallSources {
public:
    HeldReading() { Install(this); }
    ~HeldReading() override { Install(nullptr); }
    int ReadCallsInParts(const QString& source, const QString& path, const std::atomic<bool>* stop,
                         int* unreadableOut, const CallProgress& progress,
                         const CallPart& take) override {
        bool inside = false;
        return m_store.ImportCallsInParts(take, source, path, unreadableOut, stop,
                                          [&](qint64 done, qint64 total) {
                                              progress(done, total);
                                              if (done == total || !inside) {
                                                  inside = true;
                                                  told.release();
                                                  // The program's end stops the import.
                                                  while (!goOn.tryAcquire(1, 5))
                                                      if (stop && stop->load()) break;
                                              }
                                          });
    }
    QSemaphore told, goOn;

private:
    CTarvexImport m_store;
};

// The dialer's call file holding `calls`, one record a line.
bool WriteCallFile(const CTarvexCallDetailHandler& calls) {
    return tarvex::WriteDialerCallFile(CTarvexImport::DefaultCallFilePath(), calls.GetSize(),
                                       [&calls](qint64 i) { return calls[int(i)]; });
}

// A call of Home entered on `day`.
CTarvexCallDetail EnteredHomeCall(const QDate& day) {
    CTarvexCallDetail call;
    call.SetCallName("Home");
    call.SetTnFrom("2012001234");
    call.SetUserPlan("AT&T Basic");
    call.SetBusResInd('R');
    call.SetTnTo("3125551234");
    call.SetTime(CallLocalTime(day, QTime(9, 0)));
    call.SetDurationSec(60);
    return call;
}

// `count` calls of Home to one number, each at its own minute of the billing period.
CTarvexCallDetailHandler RecordedHomeCalls(int count) {
    CTarvexCallDetailHandler calls;
    for (int i = 0; i < count; ++i) {
        CTarvexCallDetail call;
        call.SetTnFrom("2012001234");
        call.SetTnTo("2125551234");
        call.SetUserPlan("AT&T Basic");  // as the dialer records a line's calls
        call.SetBusResInd('R');
        const int minute = i / 28;
        call.SetTime(
            CallLocalTime(QDate(1998, 2, 15).addDays(i % 28), QTime(8 + minute / 60, minute % 60)));
        call.SetDurationSec(61);
        calls.Add(call);
    }
    return calls;
}

}  // namespace

class EntryThreadsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { CTarvexInvoiceEntryBase::SetRowsListedAtOnce(5000); }

    void theListHasTheRowsOfTheFillRowByRow_data();
    void theListHasTheRowsOfTheFillRowByRow();
    void aLineChosenWhileTheListIsMadeShowsThatLine();
    void leavingWhileTheListIsMadeKeepsEveryCall_data();
    void leavingWhileTheListIsMadeKeepsEveryCall();
    void aTerminationSignalWhileTheListIsMadeKeepsEveryCall();
    void aChangeIsSavedOnTheJobWorker();
    void anUnchangedScreenWritesNothing_data();
    void anUnchangedScreenWritesNothing();
    void anImportIsReadOffTheWindowsThread_data();
    void anImportIsReadOffTheWindowsThread();
    void aTerminationSignalWhileAnImportIsReadKeepsTheRowsBefore();
    void anImportShowsHowFarItHasComeFromTheFirstMoment();
    void anEscapeOnceTheImportWasReadKeepsNothing();
};

void EntryThreadsTest::theListHasTheRowsOfTheFillRowByRow_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<bool>("onWorker");
    const char* names[] = {"estimate", "typical day", "all calls"};
    const struct {
        int column;
        bool ascending;
    } sorts[] = {{0, true}, {1, false}, {2, true}, {3, false}, {4, true}, {5, false}};
    for (int style : {FillRoughEstimate, FillTypicalDay, FillAllCalls})
        for (const auto& sort : sorts)
            for (bool onWorker : {false, true})
                QTest::addRow("%s, column %d %s, %s", names[style], sort.column,
                              sort.ascending ? "up" : "down", onWorker ? "worker" : "at once")
                    << style << sort.column << sort.ascending << onWorker;
}

void EntryThreadsTest::theListHasTheRowsOfTheFillRowByRow() {
    QFETCH(int, style);
    QFETCH(int, column);
    QFETCH(bool, ascending);
    QFETCH(bool, onWorker);
    CTarvexInvoiceEntryBase::SetRowsListedAtOnce(onWorker ? 0 : 100000);
    const CTarvexCallDetailHandler calls = MixedCalls(700, quint32(style * 100 + column));
    AppFixture app;
    // The places of three numbers; the fourth goes on to the real service (no place).
    app.fakeRating.places = {{"2125551234", "New York, NY"},
                             {"3125551234", "Chicago, IL"},
                             {"4155551234", "San Francisco, CA"}};
    SetupMarch(app.Document(), style, 20.0, 5.0, calls);
    InstallJobs(app.Frame());
    SetSort(column, ascending);
    QVERIFY(app.SwitchTo(ScreenOf(style)));
    auto* screen = app.Screen<CTarvexInvoiceEntryBase>(ScreenOf(style));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->IsFillingList(), 20000);
    QVERIFY(!app.Frame().IsWorkingLong());
    const QString line = screen->GetCurrentPhone();
    const QList<Row> expected = FilledRowByRow(calls, line, style);
    QVERIFY(expected.size() > 300);
    const QString difference = Difference(Shown(screen), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QVERIFY(screen->Button(CTarvexInvoiceEntryBase::IDC_ANALYZE)->isEnabled());
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// The other line chosen while the first one's list is made: the list ends with that
// line's calls alone, and the first one's never shows.
void EntryThreadsTest::aLineChosenWhileTheListIsMadeShowsThatLine() {
    CTarvexInvoiceEntryBase::SetRowsListedAtOnce(0);
    const CTarvexCallDetailHandler calls = MixedCalls(3000, 7);
    AppFixture app;
    SetupMarch(app.Document(), FillAllCalls, 20.0, 5.0, calls);
    InstallJobs(app.Frame());
    QVERIFY(app.SwitchTo(ID_SCREEN_FULL));
    auto* screen = app.Screen<CTarvexInvoiceFull>(ID_SCREEN_FULL);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->IsFillingList(), 20000);
    QCOMPARE(screen->GetCurrentPhone(), QString("Home"));
    for (const QString line : {"Office", "Home", "Office"}) {
        screen->PhoneCombo()->setCurrentText(line);
        // Made on the worker: meanwhile the list is empty and the frame takes no input.
        QVERIFY(screen->IsFillingList());
        QCOMPARE(screen->CallList()->GetItemCount(), 0);
        QVERIFY(app.Frame().IsWorkingLong());
        QVERIFY(!screen->Button(CTarvexInvoiceEntryBase::IDC_ANALYZE)->isEnabled());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!screen->IsFillingList(), 20000);
    AppFixture::ProcessEvents();
    QVERIFY(!app.Frame().IsWorkingLong());
    const QString difference =
        Difference(Shown(screen), FilledRowByRow(calls, "Office", FillAllCalls));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(screen->GetWorkingCalls(), calls);  // nothing stored, nothing lost
}

void EntryThreadsTest::leavingWhileTheListIsMadeKeepsEveryCall_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Invoices") << "Invoices";
    QTest::newRow("closed without asking") << "close";
}

// A row removed on Home, then Office chosen, and while Office's list is made the screen
// is left or the program closed: the invoice holds Home's rows without the removed one
// and Office's calls as they were, in memory and in its file.
void EntryThreadsTest::leavingWhileTheListIsMadeKeepsEveryCall() {
    QFETCH(QString, way);
    CTarvexInvoiceEntryBase::SetRowsListedAtOnce(0);
    const CTarvexCallDetailHandler calls = MixedCalls(2000, 11);
    AppFixture app;
    CTarvexInvoice& invoice = SetupMarch(app.Document(), FillAllCalls, 20.0, 5.0, calls);
    app.Document().GetInvoiceHandler().Save();
    auto* jobs = dynamic_cast<CTarvexJobs*>(app.Frame().GetJobs());
    QVERIFY(jobs);
    jobs->SetGenerator(Generator());
    QVERIFY(app.SwitchTo(ID_SCREEN_FULL));
    auto* screen = app.Screen<CTarvexInvoiceFull>(ID_SCREEN_FULL);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->IsFillingList(), 20000);
    screen->CallList()->SelectItem(0);
    const CTarvexCallDetail removed = screen->RowCall(0);
    screen->OnRemove();
    screen->PhoneCombo()->setCurrentText("Office");
    QVERIFY(screen->IsFillingList());

    CTarvexCallDetailHandler expected;
    bool dropped = false;
    for (const CTarvexCallDetail& call : calls.Calls()) {
        if (call.GetCallName() != "Home") continue;
        if (!dropped && call == removed) {
            dropped = true;
            continue;
        }
        expected.Add(call);
    }
    QVERIFY(dropped);
    auto sameCalls = [&](const CTarvexCallDetailHandler& held) {
        return held.OfLine("Office") == calls.OfLine("Office") &&
               held.OfLine("Home").GetSize() == expected.GetSize();
    };
    if (way == "Invoices") {
        // International calls are entered: nothing is asked.
        QVERIFY(screen->OnInvoicesButton());
        QVERIFY(sameCalls(invoice.GetCallDetailHandler(FillAllCalls)));
        QTRY_VERIFY_WITH_TIMEOUT(!jobs->IsBusy() && !screen->IsFillingList(), 20000);
        AppFixture::ProcessEvents();
        QCOMPARE(app.Frame().GetCurrentScreen(), unsigned(ID_SCREEN_INVOICES));
        QVERIFY(!app.Frame().IsWorkingLong());
        QCOMPARE(OnDisk("March").GetCallDetailHandler(FillAllCalls),
                 invoice.GetCallDetailHandler(FillAllCalls));
    } else {
        app.Frame().CloseWithoutAsking();
        QVERIFY(sameCalls(invoice.GetCallDetailHandler(FillAllCalls)));
        const CTarvexCallDetailHandler held = invoice.GetCallDetailHandler(FillAllCalls);
        app.Close();  // the document's last save
        QCOMPARE(OnDisk("March").GetCallDetailHandler(FillAllCalls), held);
    }
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// The same with the whole program ended by a termination signal while Office's list is
// made: nothing asked, the file holds every call but the removed one.
void EntryThreadsTest::aTerminationSignalWhileTheListIsMadeKeepsEveryCall() {
    CTarvexInvoiceEntryBase::SetRowsListedAtOnce(0);
    const CTarvexCallDetailHandler calls = MixedCalls(2000, 13);
    AppFixture fixture;  // settings, data folder, boxes
    StartedProgram program(true);
    QVERIFY(program.Start());
    CTarvexApp& app = program.App();
    CMainFrame& frame = program.Frame();
    SetupMarch(*app.GetDocument(), FillAllCalls, 20.0, 5.0, calls);
    frame.OnCommand(ID_SCREEN_FULL);
    AppFixture::ProcessEvents();
    auto* screen = qobject_cast<CTarvexInvoiceFull*>(frame.GetScreen(ID_SCREEN_FULL));
    QVERIFY(screen);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->IsFillingList(), 20000);
    QCOMPARE(screen->GetCurrentPhone(), QString("Home"));
    screen->CallList()->SelectItem(0);
    screen->OnRemove();
    screen->PhoneCombo()->setCurrentText("Office");
    QVERIFY(screen->IsFillingList());
    QVERIFY(program.EndBySignal());
    CTarvexInvoiceHandler read;
    QList<unsigned> failed;
    read.Load(failed);
    QCOMPARE(read.GetSize(), 1);
    const CTarvexCallDetailHandler stored = read[0].GetCallDetailHandler(FillAllCalls);
    // Office's list may have come before the signal: its rows are then stored in the
    // list's order.
    QCOMPARE(Keys(stored.OfLine("Office")), Keys(calls.OfLine("Office")));
    QCOMPARE(stored.OfLine("Home").GetSize(), calls.OfLine("Home").GetSize() - 1);
    QCOMPARE(read[0].GetNumberOfGeneratedCalls(), calls.GetSize() - 1);  // built too
    QVERIFY2(fixture.boxes.Done(), qPrintable(fixture.boxes.Report()));
}

// A call removed and the screen left: the window's thread goes on while the job worker
// builds the invoice and makes and writes its file (held here at the build's gate), and
// the file then holds the invoice as memory does; the save begun before the build's own
// never writes over it.
void EntryThreadsTest::aChangeIsSavedOnTheJobWorker() {
    CTarvexInvoiceEntryBase::SetRowsListedAtOnce(0);
    const CTarvexCallDetailHandler calls = MixedCalls(3000, 5);
    AppFixture app;
    CTarvexInvoice& invoice = SetupMarch(app.Document(), FillAllCalls, 20.0, 5.0, calls);
    // Built: the calls made of the entered ones, a list of their own, go with the first
    // change and are freed on the list's worker.
    invoice.SetGeneratedCallDetailHandler(MixedCalls(3000, 5));
    app.Document().GetInvoiceHandler().Save();
    auto* jobs = dynamic_cast<CTarvexJobs*>(app.Frame().GetJobs());
    QVERIFY(jobs);
    auto gate = std::make_shared<QSemaphore>();
    jobs->SetGenerator(Generator(gate));
    QVERIFY(app.SwitchTo(ID_SCREEN_FULL));
    auto* screen = app.Screen<CTarvexInvoiceFull>(ID_SCREEN_FULL);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->IsFillingList(), 20000);
    screen->CallList()->SelectItem(5);
    screen->OnRemove();
    QCOMPARE(invoice.GetNumberOfGeneratedCalls(), 0);
    QVERIFY(screen->OnInvoicesButton());
    // The save waits behind the build at its gate: the file is as it was.
    QCOMPARE(invoice.GetNumberOfCalls(FillAllCalls), calls.GetSize() - 1);
    AppFixture::ProcessEvents();
    QVERIFY(jobs->IsBusy());
    QCOMPARE(OnDisk("March").GetCallDetailHandler(FillAllCalls), calls);
    gate->release();
    QTRY_VERIFY_WITH_TIMEOUT(!jobs->IsBusy(), 20000);
    AppFixture::ProcessEvents();
    QCOMPARE(app.Frame().GetCurrentScreen(), unsigned(ID_SCREEN_INVOICES));
    const CTarvexInvoice& built = app.Document().GetInvoiceHandler().ElementAt(
        app.Document().GetInvoiceHandler().Find("March"));
    QCOMPARE(built.GetNumberOfGeneratedCalls(), calls.GetSize() - 1);
    QVERIFY(OnDisk("March") == built);  // the build's save, not the one begun before it
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void EntryThreadsTest::anUnchangedScreenWritesNothing_data() {
    QTest::addColumn<int>("style");
    QTest::newRow("estimate") << int(FillRoughEstimate);
    QTest::newRow("typical day") << int(FillTypicalDay);
    QTest::newRow("all calls") << int(FillAllCalls);
}

// Opened and left without a change, with the list sorted otherwise than the calls are
// stored: nothing is asked, built or written, and the invoice keeps its calls' order.
void EntryThreadsTest::anUnchangedScreenWritesNothing() {
    QFETCH(int, style);
    CTarvexCallDetailHandler calls = MixedCalls(400, 3);
    CTarvexInvoiceEntryBase::SetRowsListedAtOnce(0);
    AppFixture app;
    CTarvexInvoice& invoice = SetupMarch(app.Document(), style, 20.0, 5.0, calls);
    if (style == FillTypicalDay) invoice.SetSampleDayDate(3, 2, 1998);
    CTarvexInvoiceHandler& invoices = app.Document().GetInvoiceHandler();
    invoices.Save();
    const QString file = QDir(app.DataFolder()).filePath("invoice-0001.json");
    QFile before(file);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    const QDateTime written = QFileInfo(file).lastModified();
    RecordingJobs* jobs = InstallJobs(app.Frame());
    SetSort(3, false);
    QVERIFY(app.SwitchTo(ScreenOf(style)));
    auto* screen = app.Screen<CTarvexInvoiceEntryBase>(ScreenOf(style));
    QTRY_VERIFY_WITH_TIMEOUT(!screen->IsFillingList(), 20000);
    QVERIFY(Shown(screen).first().call != calls.OfLine("Home").Calls().first());
    QVERIFY(screen->OnInvoicesButton());
    AppFixture::ProcessEvents();
    QCOMPARE(app.Frame().GetCurrentScreen(), unsigned(ID_SCREEN_INVOICES));
    QCOMPARE(jobs->builds.size(), 0);
    QCOMPARE(invoice.GetCallDetailHandler(style), calls);
    app.Close();  // the document's last save writes what changed
    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), bytes);
    QCOMPARE(QFileInfo(file).lastModified(), written);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void EntryThreadsTest::anImportIsReadOffTheWindowsThread_data() {
    QTest::addColumn<bool>("stopped");
    QTest::newRow("read to its end") << false;
    QTest::newRow("Escape stops it") << true;
}

// Import Calls reads, filters and binds the dialer's calls on the job worker: the window's
// thread goes on meanwhile (held here at the reading's gate), the screen takes no key but
// Escape, which stops the import and leaves everything as it was; read to its end, every
// call is added and the invoice is unbuilt.
void EntryThreadsTest::anImportIsReadOffTheWindowsThread() {
    QFETCH(bool, stopped);
    constexpr int kRecorded = 3000;
    GatedSources sources;
    sources.recorded = RecordedHomeCalls(kRecorded);
    AppFixture app;
    CTarvexCallDetailHandler held;
    held.Add(EnteredHomeCall(QDate(1998, 3, 2)));
    CTarvexInvoice& invoice = SetupMarch(app.Document(), FillAllCalls, 20.0, 0.0, held);
    invoice.SetGeneratedCallDetailHandler(held);
    QVERIFY(app.SwitchTo(ID_SCREEN_FULL));
    auto* screen = app.Screen<CTarvexInvoiceFull>(ID_SCREEN_FULL);
    CMainFrame& frame = app.Frame();
    screen->NumberEdit()->setFocus();

    screen->OnImportButton();
    QVERIFY(screen->IsImporting());
    QVERIFY(frame.IsWorkingLong());
    QTRY_VERIFY_WITH_TIMEOUT(sources.IsReading(), 20000);
    // The window answers while the worker reads; Del and Alt+Enter reach no screen.
    QTest::keyClick(screen->NumberEdit(), Qt::Key_Delete);
    QTest::keyClick(screen->NumberEdit(), Qt::Key_Return, Qt::AltModifier);
    QCOMPARE(frame.GetCurrentScreen(), unsigned(ID_SCREEN_FULL));
    if (stopped) {
        QTest::keyClick(screen->NumberEdit(), Qt::Key_Escape);
    } else {
        sources.Open();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!screen->IsImporting(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!frame.IsWorkingLong(), 20000);
    // Escape stopped the import, and was not "&Invoices".
    QCOMPARE(frame.GetCurrentScreen(), unsigned(ID_SCREEN_FULL));
    if (stopped) {
        QVERIFY(!screen->IsModified());
        QCOMPARE(screen->GetWorkingCalls(), held);
        QCOMPARE(invoice.GetCallDetailHandler(FillAllCalls), held);
        QCOMPARE(invoice.GetNumberOfGeneratedCalls(), 1);  // still built
    } else {
        QVERIFY(screen->IsModified());
        QCOMPARE(screen->GetWorkingCalls().GetSize(), kRecorded + 1);
        QCOMPARE(invoice.GetNumberOfCalls(FillAllCalls), kRecorded + 1);
        QCOMPARE(invoice.GetNumberOfGeneratedCalls(), 0);
        QCOMPARE(screen->CallList()->GetItemCount(), kRecorded + 1);
    }
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// The program ended by a termination signal while an import is read: the import stops,
// nothing is asked, and the file holds the row typed before it, built.
void EntryThreadsTest::aTerminationSignalWhileAnImportIsReadKeepsTheRowsBefore() {
    GatedSources sources;
    sources.recorded = RecordedHomeCalls(500);
    AppFixture fixture;  // settings, data folder, boxes
    StartedProgram program(true);
    QVERIFY(program.Start());
    CTarvexApp& app = program.App();
    CMainFrame& frame = program.Frame();
    CTarvexCallDetailHandler held;
    held.Add(EnteredHomeCall(QDate(1998, 3, 2)));
    held.Add(EnteredHomeCall(QDate(1998, 3, 3)));
    SetupMarch(*app.GetDocument(), FillAllCalls, 20.0, 0.0, held);
    frame.OnCommand(ID_SCREEN_FULL);
    AppFixture::ProcessEvents();
    auto* screen = qobject_cast<CTarvexInvoiceFull*>(frame.GetScreen(ID_SCREEN_FULL));
    QVERIFY(screen && screen->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!screen->IsFillingList(), 20000);
    screen->CallList()->SelectItem(0);
    screen->OnRemove();
    screen->OnImportButton();
    QTRY_VERIFY_WITH_TIMEOUT(sources.IsReading(), 20000);
    QVERIFY(program.EndBySignal());
    CTarvexInvoiceHandler read;
    QList<unsigned> failed;
    read.Load(failed);
    QCOMPARE(read.GetSize(), 1);
    QCOMPARE(read[0].GetNumberOfCalls(FillAllCalls), 1);
    QCOMPARE(read[0].GetNumberOfGeneratedCalls(), 1);
    QVERIFY2(fixture.boxes.Done(), qPrintable(fixture.boxes.Report()));
}

// Import Calls of a call file of several parts: the notice's bar moves from the first
// moment. The reading, each part of the file filtered, bound and sorted out as it is read
// (held here where it tells how far it has come), is 89.5 % of the bar; the rows made of the
// calls, the calls joined to the working calls and the bound counted move it on from there
// (tarvex_importstop_test counts their reports). It never goes back, and every call is
// added.
void EntryThreadsTest::anImportShowsHowFarItHasComeFromTheFirstMoment() {
    constexpr int kRecorded = 16000;
    FixedClock clock(QDateTime(QDate(1998, 3, 10), QTime(14, 7)));
    HeldReading sources;
    AppFixture app;
    QVERIFY(WriteCallFile(RecordedHomeCalls(kRecorded)));
    QVERIFY(QFileInfo(CTarvexImport::DefaultCallFilePath()).size() > 2 * 1024 * 1024);
    SetupMarch(app.Document(), FillRoughEstimate, 20.0, 0.0, CTarvexCallDetailHandler());
    QVERIFY(app.SwitchTo(ID_SCREEN_ESTIMATE));
    auto* screen = app.Screen<CTarvexInvoiceEntryBase>(ID_SCREEN_ESTIMATE);
    CMainFrame& frame = app.Frame();

    screen->OnImportButton();
    QVERIFY(sources.told.tryAcquire(1, 20000));
    clock.Set(clock.Now().addMSecs(500));
    QTRY_VERIFY_WITH_TIMEOUT(frame.GetLongWorkNotice(), 20000);
    // The first part of the reading: the bytes of 1,024 of the 16,000 calls, 6.4 % of the
    // file, are 5.7 % of the whole.
    QTRY_COMPARE_WITH_TIMEOUT(frame.GetLongWorkNotice()->Percent(), 5, 20000);
    auto* bar = frame.GetLongWorkNotice()->findChild<QProgressBar*>("LongWorkProgress");
    QVERIFY(bar);
    QList<int> shown;
    connect(bar, &QProgressBar::valueChanged, this, [&shown](int value) { shown.append(value); });
    sources.goOn.release();
    // The whole file read, its calls filtered, before they are made into rows.
    QVERIFY(sources.told.tryAcquire(1, 20000));
    QTRY_COMPARE_WITH_TIMEOUT(frame.GetLongWorkNotice()->Percent(), 89, 20000);
    QVERIFY(screen->IsImporting());
    sources.goOn.release();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->IsImporting(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!frame.IsWorkingLong(), 20000);
    QVERIFY(!frame.GetLongWorkNotice());
    QVERIFY(shown.contains(89));
    QVERIFY2(std::is_sorted(shown.cbegin(), shown.cend()), qPrintable(QDebug::toString(shown)));
    QVERIFY(shown.first() > 5 && shown.last() <= 100);

    QVERIFY(screen->IsModified());
    qint64 calls = 0;
    for (const CTarvexCallDetail& row : screen->GetWorkingCalls().Calls())
        calls += row.GetEstimateNumOfCalls();
    QCOMPARE(calls, qint64(kRecorded));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// Escape pressed once the import's worker has read, filtered and added the calls, before
// its hand-back has reached the screen: nothing of the import is kept. The screen is
// unchanged, and left and closed it writes the invoice's file byte for byte as it was.
void EntryThreadsTest::anEscapeOnceTheImportWasReadKeepsNothing() {
    TestSources sources;
    sources.recorded = RecordedHomeCalls(3000);
    AppFixture app;
    CTarvexCallDetailHandler held;
    held.Add(EnteredHomeCall(QDate(1998, 3, 2)));
    CTarvexInvoice& invoice = SetupMarch(app.Document(), FillAllCalls, 20.0, 0.0, held);
    invoice.SetGeneratedCallDetailHandler(held);
    app.Document().GetInvoiceHandler().Save();
    const QString file = QDir(app.DataFolder()).filePath("invoice-0001.json");
    QFile before(file);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    auto* jobs = dynamic_cast<CTarvexJobs*>(app.Frame().GetJobs());
    QVERIFY(jobs);
    QVERIFY(app.SwitchTo(ID_SCREEN_FULL));
    auto* screen = app.Screen<CTarvexInvoiceFull>(ID_SCREEN_FULL);
    screen->NumberEdit()->setFocus();

    screen->OnImportButton();
    // The window's thread takes no event until the worker is done with the import.
    QVERIFY(jobs->WaitUntilWorkerIdle(std::chrono::milliseconds(20000)));
    QVERIFY(screen->IsImporting());  // handed back, not yet taken
    QTest::keyClick(screen->NumberEdit(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->IsImporting(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!app.Frame().IsWorkingLong(), 20000);
    QCOMPARE(app.Frame().GetCurrentScreen(), unsigned(ID_SCREEN_FULL));
    QVERIFY(!screen->IsModified());
    QCOMPARE(screen->GetWorkingCalls(), held);
    QCOMPARE(invoice.GetCallDetailHandler(FillAllCalls), held);
    QCOMPARE(invoice.GetNumberOfGeneratedCalls(), 1);

    QVERIFY(screen->OnInvoicesButton());
    AppFixture::ProcessEvents();
    QCOMPARE(app.Frame().GetCurrentScreen(), unsigned(ID_SCREEN_INVOICES));
    app.Close();
    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), bytes);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

QTEST_MAIN(EntryThreadsTest)
#include "entrythreads_test.moc"
