// The start reads the user's files on a worker: the splash, or without one a window
// saying what happens, is on show before the frame and while the invoices are read, and
// the frame then shows every invoice.
#include <orbly/invoice.h>

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "mainframe.h"
#include "tarvexapp.h"
#include "tarvexcore/stringtable.h"
#include "tarvexshared/splashwindow.h"
#include "tarvextestsupport/appfixture.h"

using namespace tarvex;

namespace {
constexpr int kCalls = 2000;

// Holds the start's worker at its first question to the rating service until the test
// has seen what the start shows meanwhile, however slowly the machine runs.
class HeldRating : public FakeRatingService {
public:
    void GetCountryList(QStringList& list) override {
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            std::unique_lock lock(m_mutex);
            m_opened.wait_for(lock, std::chrono::seconds(60), [this] { return m_open; });
        }
        FakeRatingService::GetCountryList(list);
    }
    void Release() {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

void WriteLargeInvoice() {
    CTarvexInvoiceHandler invoices;
    QList<unsigned> failed;
    invoices.Load(failed);
    CTarvexInvoice invoice;
    invoice.SetName("Large");
    invoice.SetInvoiceType(FillAllCalls);
    invoice.SetDateAsOf(3, 15, 1998);
    CTarvexCallDetailHandler calls;
    const QDateTime start(QDate(1998, 2, 15), QTime(9, 0));
    for (int c = 0; c < kCalls; ++c) {
        CTarvexCallDetail call;
        call.SetTnFrom("2015551234");
        call.SetTnTo(c % 2 ? "2125551234" : "3125551234");
        call.SetCallName("Home");
        call.SetUserPlan("AT&T Basic");
        call.SetTime(start.addSecs(qint64(c) * 200));
        call.SetDurationSec(60 + c % 600);
        calls.Add(call);
    }
    invoice.SetCallDetailHandler(calls);
    QCOMPARE(invoices.Save(invoices.Add(invoice)), 0);
}

QWidget* BusyWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "StartBusyWindow" && w->isVisible()) return w;
    return nullptr;
}
}  // namespace

class StartLoadTest : public QObject {
    Q_OBJECT
private slots:
    void seenWhileReading_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("splash");
        QTest::newRow("splash") << QStringList{} << true;
        QTest::newRow("no splash") << QStringList{"--no-splash"} << false;
    }
    void seenWhileReading() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, splash);
        AppFixture fixture;
        FixedClock clock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));  // the splash's time
        HeldRating rating;
        fixture.InstallRating(&rating);
        const auto restore = qScopeGuard([&] {
            rating.Release();
            fixture.InstallRating(nullptr);
        });
        WriteLargeInvoice();
        QTemporaryDir runtime;
        CTarvexApp::Options options;
        options.instanceFolder = runtime.path();
        options.handleSignals = false;
        options.busyWindowDelayMs = 0;
        CTarvexApp app(options);
        // What shows while there is no frame yet.
        bool looked = false, splashSeen = false, busySeen = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (app.GetMainFrame()) return;
            looked = true;
            const SplashWindow* shown = SplashWindow::GetSplash();
            splashSeen = splashSeen || (shown && shown->isVisible());
            busySeen = busySeen || BusyWindow();
            if (splashSeen || busySeen) rating.Release();  // seen: the reading goes on
        });
        watch.start(5);
        QVERIFY(app.InitInstance(arguments));
        watch.stop();
        QVERIFY2(looked, "the start showed nothing before the frame");
        QCOMPARE(splashSeen, splash);
        QCOMPARE(busySeen, !splash);
        QVERIFY(!BusyWindow());
        // The splash stays over the frame for its time.
        QCOMPARE(SplashWindow::GetSplash() != nullptr, splash);
        AppFixture::ProcessEvents();
        QVERIFY(app.GetMainFrame()->isVisible());
        QCOMPARE(app.GetMainFrame()->GetCurrentScreen(), ID_SCREEN_MAIN_MENU);
        CTarvexInvoiceHandler& invoices = app.GetDocument()->GetInvoiceHandler();
        QCOMPARE(invoices.GetSize(), 1);
        QCOMPARE(invoices[0].GetNumberOfCalls(-1), kCalls);
        app.ExitInstance();
        QVERIFY(!SplashWindow::GetSplash());
        SplashWindow::EnableSplash(false);
        QVERIFY2(fixture.boxes.Done(), qPrintable(fixture.boxes.Report()));
    }
    void busyWindowIsNotClosed();
};

// Closing the window that says the start is reading does not leave an empty screen: it
// stays, and says that the program is still starting.
void StartLoadTest::busyWindowIsNotClosed() {
    AppFixture fixture;
    HeldRating rating;
    fixture.InstallRating(&rating);
    const auto restore = qScopeGuard([&] {
        rating.Release();
        fixture.InstallRating(nullptr);
    });
    WriteLargeInvoice();
    QTemporaryDir runtime;
    CTarvexApp::Options options;
    options.instanceFolder = runtime.path();
    options.handleSignals = false;
    options.busyWindowDelayMs = 0;
    CTarvexApp app(options);
    bool closed = false, stayed = false;
    QString said;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        QWidget* busy = BusyWindow();
        if (!busy || closed || app.GetMainFrame()) return;
        closed = true;
        busy->close();  // as the window manager's close does
        stayed = busy->isVisible();
        if (auto* text = busy->findChild<QLabel*>("StartBusyText")) said = text->text();
        rating.Release();  // seen: the reading goes on
    });
    watch.start(5);
    QVERIFY(app.InitInstance({"--no-splash"}));
    watch.stop();
    QVERIFY2(closed, "no window said that the start was reading");
    QVERIFY(stayed);
    QCOMPARE(said, LoadString(61580));
    QVERIFY(!BusyWindow());
    QVERIFY(app.GetMainFrame()->isVisible());
    app.ExitInstance();
    QVERIFY2(fixture.boxes.Done(), qPrintable(fixture.boxes.Report()));
}

QTEST_MAIN(StartLoadTest)
#include "startload_test.moc"
