// The frame's screen switch with stand-in and fake screens and scripted boxes.
#include <QtTest>

#include "baseform.h"
#include "tarvextestsupport/appfixture.h"

using namespace tarvex;

class FrameTest : public QObject {
    Q_OBJECT
private slots:
    void everyScreenByCommand();
};

void FrameTest::everyScreenByCommand() {
    AppFixture app;
    CMainFrame& frame = app.Frame();
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_MAIN_MENU);
    app.boxes.Expect("No invoice's exist", IDOK);
    for (unsigned command :
         {ID_SCREEN_PHONE_LINES, ID_SCREEN_INVOICES, ID_SCREEN_WHAT_IF, ID_SCREEN_INTRODUCTION,
          ID_SCREEN_ESTIMATE, ID_SCREEN_SAMPLE, ID_SCREEN_FULL, ID_SCREEN_MAIN_MENU}) {
        QVERIFY2(app.SwitchTo(command), qPrintable(QString::number(command)));
    }
    QVERIFY(!app.SwitchTo(ID_SCREEN_REPORTS));  // no invoices: refused once per run
    QVERIFY(app.SwitchTo(ID_SCREEN_ANALYSIS));
    QVERIFY(app.SwitchTo(ID_SCREEN_REPORTS));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

QTEST_MAIN(FrameTest)
#include "frame_test.moc"
