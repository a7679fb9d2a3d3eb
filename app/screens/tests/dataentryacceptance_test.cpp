// A new user's first session, headless, over the real store, generator, rating service
// and build path: one phone line, three invoices through the wizard (one per fill style)
// with their calls entered, calls the dialer recorded imported, every screen left (the
// build ends, the frame is enabled, the switch happens), and a restart that finds it all.
#include <orbly/callimport.h>
#include <orbly/generator.h>
#include <orbly/rating.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QToolButton>
#include <QtTest>

#include "entryfixture.h"
#include "jobs/jobs.h"
#include "screens/allcalls.h"
#include "screens/analysis.h"
#include "screens/basicsetup.h"
#include "screens/invoicemgr.h"
#include "screens/phonemgr.h"
#include "screens/roughestimate.h"
#include "screens/typicalday.h"
#include "tarvexfakes/fakeservices.h"
#include "tarvextestsupport/appfixture.h"

using namespace tarvex;
using namespace entrytest;

namespace {

// A plan of the rate data without rates for calls to Canada.
const QString kPlanWithoutCanada = QStringLiteral("Excel Basic");

QDateTime At(int y, int mo, int d, int h, int mi, int s = 0) {
    return CallLocalTime(QDate(y, mo, d), QTime(h, mi, s));
}

void SetText(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// What the dialer records for one call.
CTarvexCallDetail Recorded(const QString& from, const QString& to, const QDateTime& start,
                           unsigned seconds) {
    CTarvexCallDetail call;
    call.SetTnFrom(from);
    call.SetTnTo(to);
    call.SetCallType(CallLongDistance);
    call.SetBusResInd('R');
    call.SetUserPlan("AT&T Basic");
    call.SetTime(start);
    call.SetDurationSec(seconds);
    return call;
}

// The wizard of a new invoice: named, $20.00 of long-distance calls, a fill style.
ScriptedBoxes::DialogHandler NewInvoice(const QString& name, int style) {
    return [=](QDialog& d) {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        auto* basic = qobject_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0));
        if (basic->TickedLines() != QStringList({"Home"})) return int(QDialog::Rejected);
        SetText(basic->NameEdit(), name);
        sheet.Button(CTarvexInvcWzd::ID_WIZNEXT)->click();
        auto* summary = qobject_cast<CTarvexInvcWzdSummary*>(sheet.GetPage(1));
        summary->LdEdit()->selectAll();
        QTest::keyClick(summary->LdEdit(), Qt::Key_Delete);
        QTest::keyClicks(summary->LdEdit(), "20.00");
        sheet.Button(CTarvexInvcWzd::ID_WIZNEXT)->click();
        qobject_cast<CTarvexInvcWzdFillType*>(sheet.GetPage(2))->Radio(style)->click();
        sheet.Button(CTarvexInvcWzd::ID_WIZFINISH)->click();
        return sheet.result();
    };
}

void EnterNumber(CTarvexInvoiceEntryBase* screen, const QString& digits) {
    screen->CallTypeCombo()->setCurrentText("Long Distance");
    QLineEdit* edit = screen->NumberEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, digits);
}

void EnterTime(CTarvexSingleCallEntry* screen, const QString& time, bool pm) {
    SetText(screen->TimeEdit(), time);
    screen->DurationEdit()->setFocus();  // the time is completed when it loses the focus
    screen->AmPmCombo()->setCurrentText(pm ? "PM" : "AM");
}

// Waits until the frame's jobs are done and their results handled.
bool Settle(CTarvexJobs& jobs) {
    const bool idle = QTest::qWaitFor([&] { return !jobs.IsBusy(); }, 20000);
    AppFixture::ProcessEvents(5);
    return idle;
}

}  // namespace

class DataEntryAcceptanceTest : public QObject {
    Q_OBJECT
private slots:
    void newUserEntersThreeInvoices();
    void lineWithoutKnownPlanTakesCallsEverywhere();
    void everyRoadChecksWhatTypingChecks();
};

void DataEntryAcceptanceTest::newUserEntersThreeInvoices() {
    QCOMPARE(QDateTime(QDate(1998, 3, 10), QTime(10, 0)).timeZoneAbbreviation(), QString("EST"));
    FixedClock clock(QDateTime(QDate(1998, 3, 10), QTime(10, 0)));
    AppFixture::Options options;
    options.realRating = true;
    AppFixture app(options);
    QVERIFY(QDir(app.DataFolder()).entryList(QDir::Files).isEmpty());

    // The dialer recorded these calls: two in the billing period (10 February to 9
    // March), one on the as-of day, one before the period, one abroad, one of a line the
    // user does not enter.
    CTarvexImport dialer;
    QVERIFY(dialer.ExportCalderinCalls(
        Recorded("2012001234", "2125551234", At(1998, 3, 2, 9, 5, 42), 61), nullptr));
    QVERIFY(dialer.ExportCalderinCalls(
        Recorded("2012001234", "4155551234", At(1998, 2, 10, 20, 15, 9), 121), nullptr));
    QVERIFY(dialer.ExportCalderinCalls(
        Recorded("2012001234", "2125551234", At(1998, 3, 10, 8, 0), 62), nullptr));
    QVERIFY(dialer.ExportCalderinCalls(
        Recorded("2012001234", "2125551234", At(1998, 2, 9, 8, 0), 63), nullptr));
    CTarvexCallDetail abroad = Recorded("2012001234", "011331234567", At(1998, 3, 3, 8, 0), 64);
    abroad.SetCallType(CallInternational);
    abroad.SetCountry("France");
    QVERIFY(dialer.ExportCalderinCalls(abroad, nullptr));
    QVERIFY(dialer.ExportCalderinCalls(
        Recorded("3125551234", "2125551234", At(1998, 3, 4, 8, 0), 65), nullptr));

    CMainFrame& frame = app.Frame();
    auto* jobs = dynamic_cast<CTarvexJobs*>(frame.GetJobs());
    QVERIFY(jobs);
    auto settle = [jobs] { return Settle(*jobs); };

    // 1. A phone line on a known number with a plan.
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    app.boxes.ExpectDialog("Line Information", Line("Home", "2012001234", false, "AT&T Basic"));
    app.Screen<CTarvexPhoneMgr>(ID_SCREEN_PHONE_LINES)->OnCreateNew();
    QCOMPARE(app.Document().GetPhoneHandler().GetSize(), 1);

    // 2. Three invoices, one per fill style, with their calls.
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    auto* manager = app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES);
    CTarvexInvoiceHandler& invoices = app.Document().GetInvoiceHandler();

    app.boxes.ExpectDialog("Invoice Wizard", NewInvoice("Estimate", FillRoughEstimate));
    manager->OnCreateNew();
    AppFixture::ProcessEvents();
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_ESTIMATE);
    auto* estimate = app.Screen<CTarvexInvoiceEstimate>(ID_SCREEN_ESTIMATE);
    EnterNumber(estimate, "2125551234");
    SetText(estimate->DurationEdit(), "3.0");
    SetText(estimate->CallsPerMonthEdit(), "5");
    estimate->TimeOfDayCombo()->setCurrentText("Evening");
    estimate->OnAdd();
    EnterNumber(estimate, "3125551234");
    SetText(estimate->DurationEdit(), "2.5");
    SetText(estimate->CallsPerMonthEdit(), "10");
    estimate->TimeOfDayCombo()->setCurrentText("Day");
    estimate->OnAdd();
    QCOMPARE(estimate->CallList()->GetItemCount(), 2);
    // 4. Leaving: the build ends, the frame takes input, the switch happens.
    estimate->OnInvoicesButton();
    QVERIFY(settle());
    QVERIFY(!frame.IsWorkingLong());
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_INVOICES);
    QCOMPARE(invoices[0].GetName(), QString("Estimate"));
    QCOMPARE(invoices[0].GetNumberOfGeneratedCalls(), 15);  // 5 + 10 calls a month

    app.boxes.ExpectDialog("Invoice Wizard", NewInvoice("Typical day", FillTypicalDay));
    manager->OnCreateNew();
    AppFixture::ProcessEvents();
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_SAMPLE);
    auto* typical = app.Screen<CTarvexInvoiceSample>(ID_SCREEN_SAMPLE);
    QCOMPARE(typical->DateCombo()->currentText(), QString("03/09/98"));
    EnterNumber(typical, "2125551234");
    EnterTime(typical, "9:00", false);
    SetText(typical->DurationEdit(), "2.0");
    typical->OnAdd();
    EnterNumber(typical, "4155551234");
    EnterTime(typical, "7:30", true);
    SetText(typical->DurationEdit(), "1.0");
    typical->OnAdd();
    QCOMPARE(typical->CallList()->GetItemCount(), 2);
    typical->OnInvoicesButton();
    QVERIFY(settle());
    QVERIFY(!frame.IsWorkingLong());
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_INVOICES);
    QCOMPARE(invoices[1].GetNumberOfGeneratedCalls(), 28 * 2);  // every day of the period

    app.boxes.ExpectDialog("Invoice Wizard", NewInvoice("All calls", FillAllCalls));
    manager->OnCreateNew();
    AppFixture::ProcessEvents();
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_FULL);
    auto* full = app.Screen<CTarvexInvoiceFull>(ID_SCREEN_FULL);
    EnterNumber(full, "3125551234");
    EnterTime(full, "11:45", false);
    full->DateCombo()->setCurrentText("03/05/98");
    SetText(full->DurationEdit(), "4.0");
    full->OnAdd();
    QCOMPARE(full->CallList()->GetItemCount(), 1);
    // 3. The recorded calls that belong: the two of the period, seconds and all; the box
    // says what was left out and why.
    app.boxes.Expect(
        "4 of the 6 calls read were not added:\n"
        "   2 dated outside this invoice's billing period\n"
        "   1 placed from a phone line this invoice does not have\n"
        "   1 international (only long distance calls are imported)",
        IDOK);
    full->OnImportButton();  // read on the job worker
    QTRY_VERIFY_WITH_TIMEOUT(!full->IsImporting(), 20000);
    QCOMPARE(full->CallList()->GetItemCount(), 3);
    full->OnInvoicesButton();
    QVERIFY(settle());
    QVERIFY(!frame.IsWorkingLong());
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_INVOICES);
    QCOMPARE(invoices[2].GetNumberOfGeneratedCalls(), 3);  // one per entered call
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));

    // 5. A restart finds everything as entered, durations to the second.
    app.Close();
    CTarvexDoc& again = app.Document();
    QCOMPARE(again.GetPhoneHandler().GetSize(), 1);
    QCOMPARE(again.GetPhoneHandler()[0],
             CTarvexPhone("Home", "2012001234", 'R', QString("AT&T Basic")));
    CTarvexInvoiceHandler& stored = again.GetInvoiceHandler();
    QCOMPARE(stored.GetSize(), 3);
    const CTarvexInvoice estimated = stored[stored.Find("Estimate")];
    QCOMPARE(estimated.GetInvoiceType(), int(FillRoughEstimate));
    QCOMPARE(estimated.GetDateAsOf(), QDate(1998, 3, 10));
    QCOMPARE(estimated.GetLdTotalCharges(), 20.0);
    const CTarvexCallDetailHandler rows = estimated.GetCallDetailHandler(-1);
    QCOMPARE(rows.GetSize(), 2);
    for (const CTarvexCallDetail& row : rows.Calls()) {
        if (row.GetTnTo() == "2125551234") {
            QCOMPARE(row.GetDurationSec(), 180u);
            QCOMPARE(row.GetEstimateNumOfCalls(), 5u);
            QCOMPARE(row.GetTime().time(), QTime(17, 30));
        } else {
            QCOMPARE(row.GetDurationSec(), 150u);
            QCOMPARE(row.GetEstimateNumOfCalls(), 10u);
            QCOMPARE(row.GetTime().time(), QTime(10, 0));
        }
        QCOMPARE(row.GetCallName(), QString("Home"));
        QCOMPARE(row.GetUserPlan(), QString("AT&T Basic"));
    }
    QCOMPARE(estimated.GetNumberOfGeneratedCalls(), 15);

    const CTarvexInvoice day = stored[stored.Find("Typical day")];
    int m = 0, d = 0, y = 0;
    day.GetSampleDayDate(m, d, y);
    QCOMPARE(QDate(y, m, d), QDate(1998, 3, 9));
    QList<QDateTime> starts;
    for (const CTarvexCallDetail& call : day.GetCallDetailHandler(-1).Calls())
        starts.append(call.GetTime());
    std::sort(starts.begin(), starts.end());
    QCOMPARE(starts, QList<QDateTime>({At(1998, 3, 9, 9, 0), At(1998, 3, 9, 19, 30)}));
    QCOMPARE(day.GetNumberOfGeneratedCalls(), 56);

    const CTarvexInvoice all = stored[stored.Find("All calls")];
    QMap<QDateTime, unsigned> durations;
    for (const CTarvexCallDetail& call : all.GetCallDetailHandler(-1).Calls())
        durations.insert(call.GetTime(), call.GetDurationSec());
    QCOMPARE(durations, (QMap<QDateTime, unsigned>{{At(1998, 3, 5, 11, 45), 240u},
                                                   {At(1998, 3, 2, 9, 5, 42), 61u},
                                                   {At(1998, 2, 10, 20, 15, 9), 121u}}));
    for (const CTarvexCallDetail& call : all.GetGeneratedCallDetailHandler().Calls())
        QVERIFY(call.GetAmount() > 0.0);  // priced under the line's plan
    QCOMPARE(all.GetNumberOfGeneratedCalls(), 3);
}

// A user who does not know his plan: every entry screen, the wizard's road and the import
// take his calls as they take anyone's, and the analysis compares plans with his bill.
void DataEntryAcceptanceTest::lineWithoutKnownPlanTakesCallsEverywhere() {
    FixedClock clock(QDateTime(QDate(1998, 3, 10), QTime(10, 0)));
    AppFixture::Options options;
    options.realRating = true;
    AppFixture app(options);
    const QString unknown = QStringLiteral(" Don't know");
    CTarvexCallDetail recorded = Recorded("2012001234", "2125551234", At(1998, 3, 2, 9, 5, 42), 61);
    recorded.SetUserPlan(unknown);  // the dialer does not know the plan either
    CTarvexImport dialer;
    QVERIFY(dialer.ExportCalderinCalls(recorded, nullptr));

    CMainFrame& frame = app.Frame();
    auto* jobs = dynamic_cast<CTarvexJobs*>(frame.GetJobs());
    QVERIFY(jobs);
    auto settle = [jobs] { return Settle(*jobs); };
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    app.boxes.ExpectDialog("Line Information", Line("Home", "2012001234", false, QString()));
    app.Screen<CTarvexPhoneMgr>(ID_SCREEN_PHONE_LINES)->OnCreateNew();
    QCOMPARE(app.Document().GetPhoneHandler()[0].GetPlanName(), unknown);

    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    auto* manager = app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES);
    CTarvexInvoiceHandler& invoices = app.Document().GetInvoiceHandler();
    // Each entry screen in turn: one call added (a refusal would be an unexpected box).
    const struct {
        const char* name;
        int style;
        unsigned screen;
    } kStyles[] = {{"Estimate", FillRoughEstimate, ID_SCREEN_ESTIMATE},
                   {"Typical day", FillTypicalDay, ID_SCREEN_SAMPLE},
                   {"All calls", FillAllCalls, ID_SCREEN_FULL}};
    for (const auto& style : kStyles) {
        app.boxes.ExpectDialog("Invoice Wizard", NewInvoice(style.name, style.style));
        manager->OnCreateNew();
        AppFixture::ProcessEvents();
        QCOMPARE(frame.GetCurrentScreen(), style.screen);
        auto* screen = dynamic_cast<CTarvexInvoiceEntryBase*>(frame.GetActiveView());
        QVERIFY(screen);
        EnterNumber(screen, "2125551234");
        SetText(screen->DurationEdit(), "3.0");
        if (auto* estimate = dynamic_cast<CTarvexInvoiceEstimate*>(screen))
            SetText(estimate->CallsPerMonthEdit(), "5");
        else
            EnterTime(dynamic_cast<CTarvexSingleCallEntry*>(screen), "9:00", false);
        screen->OnAdd();
        QVERIFY2(app.boxes.Done(), qPrintable(QString(style.name) + app.boxes.Report()));
        QCOMPARE(screen->CallList()->GetItemCount(), 1);
        if (style.style == FillAllCalls) {
            screen->OnImportButton();
            QTRY_VERIFY_WITH_TIMEOUT(!screen->IsImporting(), 20000);
            QCOMPARE(screen->CallList()->GetItemCount(), 2);
        }
        screen->OnInvoicesButton();
        QVERIFY(settle());
        QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_INVOICES);
        const CTarvexInvoice& built = invoices[invoices.Find(style.name)];
        QVERIFY2(built.GetNumberOfGeneratedCalls() > 0, style.name);
    }

    // The analysis of the all-calls invoice: every plan against his own bill.
    app.Document().SetAnalysisRequest(QStringLiteral("All calls"), QStringLiteral("Home"));
    QVERIFY(app.SwitchTo(ID_SCREEN_ANALYSIS));
    auto* analysis = app.Screen<CTarvexAnalysis>(ID_SCREEN_ANALYSIS);
    QVERIFY(QTest::qWaitFor([&] { return !jobs->IsBusy() && !analysis->IsBusy(); }, 20000));
    AppFixture::ProcessEvents();
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
    const analysis::Ranking& ranking = analysis->GetRanking();
    QVERIFY(!ranking.failed);
    QCOMPARE(ranking.userPlan, QString("My Plan"));
    QCOMPARE(ranking.userCost, QString("$20.00"));
    QVERIFY(ranking.planCount > 10);
}

// The import takes only what the entry fields take, and says what it left out; a typed
// row is refused with a text that names the field; a plan without a rate for a call is
// named. Over the real rating service and store.
void DataEntryAcceptanceTest::everyRoadChecksWhatTypingChecks() {
    FixedClock clock(QDateTime(QDate(1998, 3, 10), QTime(10, 0)));
    AppFixture::Options options;
    options.realRating = true;
    AppFixture app(options);
    CTarvexImport dialer;
    const QDateTime inside = At(1998, 3, 2, 9, 0);
    for (const CTarvexCallDetail& call :
         {Recorded("2012001234", "2125551234", inside, 61),
          Recorded("2012001234", "2125551234", inside.addSecs(3600), 99999999),  // three years
          Recorded("2012001234", "212555123", inside.addSecs(7200), 60),         // nine digits
          Recorded("2012001234", "3125551234", inside.addSecs(10800), 1)})       // one second
        QVERIFY(dialer.ExportCalderinCalls(call, nullptr));

    CMainFrame& frame = app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    app.boxes.ExpectDialog("Line Information", Line("Home", "2012001234", false, "AT&T Basic"));
    app.Screen<CTarvexPhoneMgr>(ID_SCREEN_PHONE_LINES)->OnCreateNew();
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    app.boxes.ExpectDialog("Invoice Wizard", NewInvoice("All calls", FillAllCalls));
    app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES)->OnCreateNew();
    AppFixture::ProcessEvents();
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_FULL);
    auto* full = app.Screen<CTarvexInvoiceFull>(ID_SCREEN_FULL);

    // 1. The import: the three-year call and the nine-digit number are left out, and said.
    app.boxes.Expect(
        "2 of the 4 calls read were not added:\n"
        "   1 without a whole second, or longer than 9999 minutes\n"
        "   1 to a number that is not the ten digits of a US/Canada number",
        IDOK);
    full->OnImportButton();
    QTRY_VERIFY_WITH_TIMEOUT(!full->IsImporting(), 20000);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
    CTarvexListCtrl* list = full->CallList();
    QCOMPARE(list->GetItemCount(), 2);
    // The one-second call shows what it is, and can be updated like any other.
    int shortRow = -1;
    for (int row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemText(row, 1).startsWith("(312)")) shortRow = row;
    QVERIFY(shortRow >= 0);
    QCOMPARE(list->GetItemText(shortRow, 5), QString("0.02"));
    list->SelectItem(shortRow);
    QCOMPARE(full->DurationEdit()->text(), QString("0.02"));
    full->OnUpdate();
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
    QCOMPARE(full->GetWorkingCalls().GetSize(), 2);

    // 3. Typed: the same number rule, said of the field.
    EnterNumber(full, "212555123");
    EnterTime(full, "9:00", false);
    SetText(full->DurationEdit(), "2.0");
    app.boxes.Expect("Number: \"212555123\" is not a whole US/Canada number.", IDOK);
    full->OnAdd();
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
    QCOMPARE(list->GetItemCount(), 2);
    // Pasted garbage in the time keeps only what a time can hold, and the row is taken.
    EnterNumber(full, "2125551234");
    QGuiApplication::clipboard()->setText("x(99)9-12:75.5PM;3127441000 abc");
    full->TimeEdit()->setFocus();
    full->TimeEdit()->selectAll();
    QTest::keyClick(full->TimeEdit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(full->TimeEdit()->text(), QString("9:7"));
    full->OnAdd();  // the cursor still in the time: it is completed first
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
    QCOMPARE(full->TimeEdit()->text(), QString("09:07"));
    QCOMPARE(list->GetItemCount(), 3);
    QCOMPARE(full->RowCall(list->GetNextSelectedItem(-1)).GetTime().time(), QTime(9, 7));

    // 5. A plan without a rate for the call: the refusal says which plan and why.
    CTarvexInvoice* invoice = full->GetInvoice();
    CTarvexPhoneHandler lines = invoice->GetPhoneHandler();
    lines.ElementAt(0).SetPlanName(kPlanWithoutCanada);
    invoice->SetPhoneHandler(lines);
    EnterNumber(full, "4163631234");
    app.boxes.Expect(QStringLiteral("Sorry,  we currently do not support a rate for this operation "
                                    "or plan\nThe plan \"%1\" has no rate for this kind of call "
                                    "(to ")
                         .arg(kPlanWithoutCanada),
                     IDOK);
    full->OnAdd();
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
    QCOMPARE(list->GetItemCount(), 3);
}

QTEST_MAIN(DataEntryAcceptanceTest)
#include "dataentryacceptance_test.moc"
