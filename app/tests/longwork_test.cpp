// Long work the user waits for: the wait cursor at once and no input to the frame, and
// after half a second without a break a notice over the screen says what runs and how far
// it has come; it goes at the end, and the keyboard focus comes back to the field.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "longworknotice.h"
#include "mainframe.h"
#include "tarvexcore/stringtable.h"
#include "tarvexfakes/fakeservices.h"
#include "tarvextesting/snapshot.h"
#include "tarvextestsupport/appfixture.h"
#include "tarvextestsupport/fakescreen.h"

using namespace tarvex;

namespace {

const QDateTime kStart(QDate(2026, 12, 13), QTime(10, 0));

// A frame with a fake screen on show that holds one field, and a clock the test moves.
struct Setup {
    FixedClock clock{kStart};
    AppFixture app;
    FakeScreen* screen = nullptr;
    QLineEdit* field = nullptr;

    Setup() {
        app.FrameOnly().SetScreenFactory(ID_SCREEN_PHONE_LINES, [this] {
            screen = new FakeScreen("Phone Lines");
            field = new QLineEdit(screen);
            field->setObjectName(QStringLiteral("field"));
            field->setGeometry(40, 80, 200, 24);
            return screen;
        });
        app.Frame();
        app.SwitchTo(ID_SCREEN_PHONE_LINES);
    }
    CMainFrame& Frame() { return app.Frame(); }
    void Advance(int ms) { clock.Set(clock.Now().addMSecs(ms)); }
    CLongWorkNotice* Notice() { return Frame().GetLongWorkNotice(); }
    // Waits for two looks of the frame's timer (the notice is looked at on each).
    bool TimerLooked() {
        auto* timer = Frame().findChild<QTimer*>(QStringLiteral("LongWorkTimer"));
        if (!timer || !timer->isActive()) return false;
        QSignalSpy looks(timer, &QTimer::timeout);
        return looks.wait(10000) && (looks.size() > 1 || looks.wait(10000));
    }
};

// What the frame must show, worked out from the operations alone.
struct Model {
    struct Work {
        int ticket;
        QString what;
        qint64 done = 0, total = 0;
    };
    QList<Work> works;  // the one shown last
    QDateTime since;
    bool shown = false;

    int Find(int ticket) const {
        for (int i = 0; i < works.size(); ++i)
            if (works[i].ticket == ticket) return i;
        return -1;
    }
    int Percent() const {
        const Work& w = works.last();
        return w.total > 0 ? int(qBound<qint64>(0, w.done, w.total) * 100 / w.total) : -1;
    }
};

}  // namespace

class LongWorkTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString why;
        QVERIFY2(pinSnapshotLook(&why), qPrintable(why));
    }

    void waitCursorAtOnceNoticeAfterHalfASecond() {
        Setup s;
        CMainFrame& frame = s.Frame();
        const int ticket = frame.BeginLongWork(QStringLiteral("Building the invoice 'A'..."));
        QVERIFY(frame.IsWorkingLong());
        QVERIFY(AppFixture::WaitCursorShown());
        QVERIFY(s.TimerLooked());
        QVERIFY(!s.Notice());  // no time has passed
        s.Advance(499);
        frame.LongWorkProgress(ticket, 1, 10);
        QVERIFY(s.TimerLooked());
        QVERIFY(!s.Notice());  // work under half a second never shows it
        s.Advance(1);
        QTRY_VERIFY_WITH_TIMEOUT(s.Notice(), 10000);  // the timer's look shows it
        QCOMPARE(s.Notice()->Text(), QStringLiteral("Building the invoice 'A'..."));
        QCOMPARE(s.Notice()->Percent(), 10);
        // Centred over the screen, inside it.
        const QRect area = frame.centralWidget()->geometry();
        QVERIFY(area.contains(s.Notice()->geometry()));
        QVERIFY(qAbs(s.Notice()->geometry().center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(s.Notice()->geometry().center().y() - area.center().y()) <= 1);
        QVERIFY(s.Notice()->isWindow() == false);

        frame.EndLongWork(ticket);
        QVERIFY(!s.Notice());
        QVERIFY(!AppFixture::WaitCursorShown());
        QVERIFY(!frame.IsWorkingLong());

        // A new stretch of work waits its own half second.
        const int next = frame.BeginLongWork(QStringLiteral("B"));
        frame.LongWorkProgress(next, 0, 0);
        QVERIFY(!s.Notice());
        s.Advance(500);
        frame.LongWorkProgress(next, 0, 0);  // shown by the progress call itself
        QVERIFY(s.Notice());
        QCOMPARE(s.Notice()->Percent(), -1);  // total not known: no bar
        frame.EndLongWork(next);
        QVERIFY(!s.Notice());
    }

    void latestWorkIsShownWithItsProgress() {
        Setup s;
        CMainFrame& frame = s.Frame();
        const int a = frame.BeginLongWork(QStringLiteral("A"));
        const int b = frame.BeginLongWork(QStringLiteral("B"));
        s.Advance(600);
        frame.LongWorkProgress(a, 5, 10);
        QVERIFY(s.Notice());
        QCOMPARE(s.Notice()->Text(), QStringLiteral("B"));  // begun last
        QCOMPARE(s.Notice()->Percent(), -1);                // A's progress is A's
        frame.LongWorkProgress(b, 50, 200);
        QCOMPARE(s.Notice()->Percent(), 25);
        frame.LongWorkText(a, QStringLiteral("A, saving"));  // named again: shown
        QCOMPARE(s.Notice()->Text(), QStringLiteral("A, saving"));
        QCOMPARE(s.Notice()->Percent(), -1);  // its progress starts again
        frame.LongWorkProgress(a, 3, 2);      // past its total: full, no more
        QCOMPARE(s.Notice()->Percent(), 100);
        frame.EndLongWork(a);  // ended out of order: B is shown again, with its progress
        QCOMPARE(s.Notice()->Text(), QStringLiteral("B"));
        QCOMPARE(s.Notice()->Percent(), 25);
        QVERIFY(AppFixture::WaitCursorShown());
        frame.EndLongWork(a);  // twice, or an unknown ticket: nothing
        frame.EndLongWork(12345);
        QVERIFY(s.Notice());
        frame.EndLongWork(b);
        QVERIFY(!s.Notice());
        QVERIFY(!AppFixture::WaitCursorShown());
    }

    void randomSequencesKeepTheRules_data() {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 7u, 52u, 2026u, 90210u}) QTest::addRow("seed %u", seed) << seed;
    }
    void randomSequencesKeepTheRules() {
        // Overlapping work begun, progressed, named again and ended in any order, also
        // twice, with time passing: the frame keeps to what the operations alone say.
        QFETCH(quint32, seed);
        Setup s;
        CMainFrame& frame = s.Frame();
        QRandomGenerator random(seed);
        Model model;
        QList<int> tickets;  // every ticket handed out, ended ones too
        QStringList steps;
        auto check = [&]() -> bool {
            const bool busy = !model.works.isEmpty();
            CLongWorkNotice* notice = s.Notice();
            if (!frame.isEnabled() || frame.IsWorkingLong() != busy) return false;
            if (AppFixture::WaitCursorShown() != busy) return false;
            if (bool(notice) != model.shown) return false;
            if (notice &&
                (notice->Text() != model.works.last().what || notice->Percent() != model.Percent()))
                return false;
            return true;
        };
        for (int i = 0; i < 300; ++i) {
            const int op = random.bounded(5);
            const int ticket = tickets.isEmpty() ? 0 : tickets[random.bounded(tickets.size())];
            if (op == 0 || tickets.isEmpty()) {
                const QString what = QStringLiteral("work %1").arg(i);
                if (model.works.isEmpty()) model.since = s.clock.Now();
                const int t = frame.BeginLongWork(what);
                QVERIFY(!tickets.contains(t));
                tickets.append(t);
                model.works.append({t, what});
                steps << QStringLiteral("begin %1").arg(t);
            } else if (op == 1) {
                frame.EndLongWork(ticket);
                if (const int at = model.Find(ticket); at >= 0) model.works.removeAt(at);
                if (model.works.isEmpty()) model.shown = false;
                steps << QStringLiteral("end %1").arg(ticket);
            } else if (op == 2) {
                const qint64 total = random.bounded(3) == 0 ? 0 : random.bounded(1, 1000);
                const qint64 done = random.bounded(1200);
                frame.LongWorkProgress(ticket, done, total);
                if (const int at = model.Find(ticket); at >= 0) {
                    model.works[at].done = done;
                    model.works[at].total = total;
                    if (model.since.msecsTo(s.clock.Now()) >= 500) model.shown = true;
                }
                steps << QStringLiteral("progress %1 %2/%3").arg(ticket).arg(done).arg(total);
            } else if (op == 3) {
                const QString what = QStringLiteral("step %1").arg(i);
                frame.LongWorkText(ticket, what);
                if (const int at = model.Find(ticket); at >= 0) {
                    model.works.removeAt(at);
                    model.works.append({ticket, what});
                }
                steps << QStringLiteral("text %1").arg(ticket);
            } else {
                const int ms = random.bounded(300);
                s.Advance(ms);
                steps << QStringLiteral("+%1 ms").arg(ms);
            }
            QVERIFY2(
                check(),
                qPrintable(
                    QStringLiteral("seed %1 after: %2")
                        .arg(seed)
                        .arg(steps.mid(qMax(0, steps.size() - 12)).join(QStringLiteral(", ")))));
        }
        for (const Model::Work& w : std::as_const(model.works)) frame.EndLongWork(w.ticket);
        QVERIFY(!AppFixture::WaitCursorShown());
        QVERIFY(!s.Notice());
    }

    // The frame is not greyed while work runs, but the user's keys and clicks do not reach
    // it; a box that asks the user meanwhile takes them, with the plain cursor.
    void keysAndClicksWaitForTheWork() {
        Setup s;
        CMainFrame& frame = s.Frame();
        auto* button = new QPushButton(QStringLiteral("Go"), s.screen);
        button->setGeometry(40, 120, 80, 24);
        button->show();
        QSignalSpy clicked(button, &QPushButton::clicked);
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        s.field->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(s.field->hasFocus(), 10000);

        const int ticket = frame.BeginLongWork(QStringLiteral("A"));
        QVERIFY(AppFixture::WaitCursorShown());
        QVERIFY(s.field->isEnabled() && button->isEnabled());  // nothing greyed
        QTest::keyClicks(s.field, QStringLiteral("12"));
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(s.field->text(), QString());
        QCOMPARE(clicked.size(), 0);

        QDialog box(&frame);
        auto* answer = new QLineEdit(&box);
        bool plainCursorInTheBox = false;
        QTimer::singleShot(0, &box, [&] {
            plainCursorInTheBox = QTest::qWaitFor([] { return !AppFixture::WaitCursorShown(); });
            answer->setFocus();
            QTest::keyClicks(answer, QStringLiteral("44"));
            box.accept();
        });
        box.exec();
        QVERIFY(plainCursorInTheBox);
        QCOMPARE(answer->text(), QStringLiteral("44"));
        QTRY_VERIFY_WITH_TIMEOUT(AppFixture::WaitCursorShown(), 10000);  // the box answered

        frame.EndLongWork(ticket);
        QVERIFY(!AppFixture::WaitCursorShown());
        QTest::keyClicks(s.field, QStringLiteral("12"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(s.field->text(), QStringLiteral("12"));
        QCOMPARE(clicked.size(), 1);
    }

    void focusGoesBackToTheField() {
        Setup s;
        CMainFrame& frame = s.Frame();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        s.field->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(s.field->hasFocus(), 10000);
        s.field->setText(QStringLiteral("2015551234"));
        s.field->setCursorPosition(4);

        const int ticket = frame.BeginLongWork(QStringLiteral("A"));
        s.Advance(1000);
        QTRY_VERIFY_WITH_TIMEOUT(s.Notice(), 10000);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(!focus || (focus != s.Notice() && !s.Notice()->isAncestorOf(focus)));
        QCOMPARE(s.Notice()->focusPolicy(), Qt::NoFocus);
        frame.EndLongWork(ticket);
        QTRY_VERIFY_WITH_TIMEOUT(s.field->hasFocus(), 10000);
        QCOMPARE(s.field->cursorPosition(), 4);
        QVERIFY(!s.field->hasSelectedText());
    }

    void aBoxOpenIsNoWait() {
        // While a box asks the user (the "Data discrepancy" question) the notice is not
        // shown: the program waits for him. Half a second after the answer it comes.
        Setup s;
        CMainFrame& frame = s.Frame();
        const int ticket = frame.BeginLongWork(QStringLiteral("A"));
        QDialog box;
        box.setModal(true);
        box.show();
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == &box, 10000);
        s.Advance(2000);
        QVERIFY(s.TimerLooked());
        QVERIFY(!s.Notice());
        box.hide();
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
        QVERIFY(s.TimerLooked());
        QVERIFY(!s.Notice());
        s.Advance(500);
        QTRY_VERIFY_WITH_TIMEOUT(s.Notice(), 10000);
        // A box opened while the notice is on show puts it away until it is answered.
        box.show();
        QTRY_VERIFY_WITH_TIMEOUT(!s.Notice(), 10000);
        box.hide();
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
        QVERIFY(s.TimerLooked());
        QVERIFY(!s.Notice());
        s.Advance(500);
        QTRY_VERIFY_WITH_TIMEOUT(s.Notice(), 10000);
        frame.EndLongWork(ticket);
        QVERIFY(!s.Notice());
    }

    void closingDuringWork() {
        Setup s;
        CMainFrame& frame = s.Frame();
        frame.BeginLongWork(QStringLiteral("A"));
        s.Advance(1000);
        QTRY_VERIFY_WITH_TIMEOUT(s.Notice(), 10000);
        s.app.Close();  // the frame and its notice go, whatever runs
    }

    // Work that can be stopped says under it that Esc stops it; Escape stops it once, and the
    // notice then says that it stops, also when the work goes on with another step. Work
    // that cannot be stopped offers nothing, and Escape leaves it running.
    void escapeStopsOnlyWhatOffersIt() {
        Setup s;
        CMainFrame& frame = s.Frame();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        s.field->setFocus();
        const int plain = frame.BeginLongWork(QStringLiteral("A"));
        s.Advance(500);
        frame.LongWorkProgress(plain, 1, 4);
        QVERIFY(s.Notice());
        QCOMPARE(s.Notice()->StopText(), QString());
        QTest::keyClick(s.field, Qt::Key_Escape);
        QVERIFY(frame.IsWorkingLong());
        QCOMPARE(s.Notice()->StopText(), QString());

        int stops = 0;
        const int stoppable = frame.BeginLongWork(QStringLiteral("B"));
        frame.SetLongWorkCancel(stoppable, [&stops] { ++stops; });
        frame.LongWorkProgress(stoppable, 1, 4);
        QCOMPARE(s.Notice()->Text(), QStringLiteral("B"));
        QCOMPARE(s.Notice()->StopText(), LoadString(61666));
        auto* line = s.Notice()->findChild<QWidget*>(QStringLiteral("LongWorkStop"));
        QVERIFY(line && s.Notice()->rect().contains(line->geometry()));
        QTest::keyClick(s.field, Qt::Key_Escape);
        QCOMPARE(stops, 1);
        QCOMPARE(s.Notice()->StopText(), LoadString(61667));
        frame.LongWorkText(stoppable, QStringLiteral("B, next"));
        QCOMPARE(s.Notice()->StopText(), LoadString(61667));
        QTest::keyClick(s.field, Qt::Key_Escape);
        QCOMPARE(stops, 1);
        frame.EndLongWork(stoppable);
        QCOMPARE(s.Notice()->Text(), QStringLiteral("A"));
        QCOMPARE(s.Notice()->StopText(), QString());
        frame.EndLongWork(plain);
        QVERIFY(!s.Notice());
    }

    void noticePictures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("what");
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::newRow("building") << "longwork_building"
                                  << LoadString(61660).arg(QStringLiteral("March")) << qint64(2)
                                  << qint64(5);
        QTest::newRow("saving") << "longwork_saving"
                                << LoadString(61661).arg(QStringLiteral("March")) << qint64(0)
                                << qint64(0);
        QTest::newRow("rating") << "longwork_rating"
                                << LoadString(61662).arg(QStringLiteral("Home office line"))
                                << qint64(71) << qint64(100);
        QTest::newRow("importing")
            << "longwork_importing" << LoadString(61663).arg(QStringLiteral("Calderin!"))
            << qint64(37) << qint64(100);
    }
    void noticePictures() {
        QFETCH(QString, name);
        QFETCH(QString, what);
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        FixedClock clock(kStart);
        AppFixture app;
        CMainFrame& frame = app.Frame();  // the main menu on show
        const int ticket = frame.BeginLongWork(what);
        // An import can be stopped: Esc is offered under it.
        if (name == QStringLiteral("longwork_importing")) frame.SetLongWorkCancel(ticket, [] {});
        clock.Set(kStart.addSecs(1));
        frame.LongWorkProgress(ticket, done, total);
        QVERIFY(frame.GetLongWorkNotice());
        AppFixture::ProcessEvents();
        TARVEX_COMPARE_SNAPSHOT(render(&frame), name);
        frame.EndLongWork(ticket);
    }
};

QTEST_MAIN(LongWorkTest)
#include "longwork_test.moc"
