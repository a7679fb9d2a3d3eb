// The "Invoices" screen and the invoice wizard offscreen: a new invoice through the
// wizard skin, the properties skin with its tabs and refusals, the date question, the
// "Phone exists" loop, the rebuild of another fill style, renames and deletes.
#include <grendal/tour.h>
#include <grendal/tourwindows.h>

#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QListWidget>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <QtTest>

#include "entryfixture.h"
#include "savefailures.h"
#include "screens/basicsetup.h"
#include "screens/invoicemgr.h"
#include "screens/managerform.h"
#include "screens/managerlist.h"
#include "screens/phonemgr.h"
#include "screens/roughestimate.h"
#include "screens/updown.h"
#include "tarvexcore/phonerules.h"
#include "tarvexcore/stringtable.h"
#include "tarvexcore/useroperations.h"
#include "tarvexfakes/fakeservices.h"
#include "tarvextesting/snapshot.h"
#include "tarvextestsupport/appfixture.h"

using namespace tarvex;
using namespace entrytest;

namespace {
// The tour's step on show: its text window holds the text of `id`.
bool TourShows(CMainFrame& frame, unsigned id) {
    QString text;
    CTarvexTour* tour = frame.GetTourWindow();
    return tour && tour->GetTextWindow() && frame.LoadTourText(id, text) &&
           tour->GetTextWindow()->GetText() == text;
}

// A tour started on a fixed March day, with the frame's jobs; the tests take it to the phones.
struct TourFromTheMenu {
    FixedClock clock{QDateTime(QDate(1998, 3, 10), QTime(10, 0))};
    AppFixture app;
    CMainFrame& frame = app.Frame();
    TourFromTheMenu() {
        InstallJobs(frame);
        frame.StartTour();
    }
    bool Shows(unsigned id) { return TourShows(frame, id); }
};

QListWidgetItem* Item(QListWidget* list, const QString& label) {
    const auto found = list->findItems(label, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

int Row(CTarvexListCtrl* list, const QString& label) {
    for (int row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemText(row, 0) == label) return row;
    return -1;
}

void TypeAmount(QLineEdit* edit, const QString& digits) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, digits);
}

CTarvexCallDetail Call(const QString& line, const QDateTime& start, int type = CallLongDistance) {
    CTarvexCallDetail c;
    c.SetCallName(line);
    c.SetTnFrom("2012001234");
    c.SetTnTo(type == CallLongDistance ? QString("2125551234") : QString());
    c.SetCountry(type == CallLongDistance ? QString() : QString("France"));
    c.SetCallType(type);
    c.SetUserPlan("AT&T Basic");
    c.SetTime(start);
    c.SetDurationSec(61);
    return c;
}

// One estimate row of Home of `count` calls a month.
CTarvexCallDetailHandler EstimateRow(unsigned count) {
    CTarvexCallDetail row = Call("Home", CallLocalTime(QDate(1970, 1, 1), QTime(9, 0)));
    row.SetEstimateNumOfCalls(count);
    CTarvexCallDetailHandler rows;
    rows.Add(row);
    return rows;
}

// Types into the focused control as a person does: each character a key, "\t" Tab,
// "{Home}", "{End}", "{PageUp}", "{PageDown}", "{Up}", "{Down}" those keys,
// "{WheelUp}" and "{WheelDown}" a notch of the wheel over the focused list.
void TypeKeys(const QString& keys) {
    static const QMap<QString, Qt::Key> named = {
        {"Home", Qt::Key_Home},         {"End", Qt::Key_End}, {"PageUp", Qt::Key_PageUp},
        {"PageDown", Qt::Key_PageDown}, {"Up", Qt::Key_Up},   {"Down", Qt::Key_Down}};
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) return;
        if (keys[i] == '\t') {
            QTest::keyClick(focus, Qt::Key_Tab);
        } else if (keys[i] == '{') {
            const qsizetype end = keys.indexOf('}', i);
            const QString name = keys.mid(i + 1, end - i - 1);
            i = end;
            if (name.startsWith("Wheel")) {
                auto* list = qobject_cast<QAbstractScrollArea*>(focus);
                QWidget* target = list ? list->viewport() : focus;
                const QPointF at = QRectF(target->rect()).center();
                QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(),
                                  QPoint(0, name == "WheelUp" ? 120 : -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(target, &wheel);
            } else {
                QTest::keyClick(focus, named.value(name));
            }
        } else {
            QTest::keyClicks(focus, QString(keys[i]));
        }
    }
}

// The date the Basic Setup page's three lists show.
QDate ShownDate(CTarvexInvcWzdBasic* basic) {
    auto text = [&](InvoiceDateLists::List list) {
        QListWidgetItem* item = basic->DateList(list)->currentItem();
        return item ? item->text() : QString();
    };
    int month = 1;
    while (month <= 12 && MonthName(month) != text(InvoiceDateLists::Month)) ++month;
    return QDate(text(InvoiceDateLists::Year).toInt(), month, text(InvoiceDateLists::Day).toInt());
}

// Closes the sheet with OK, or the wizard through its pages with $20 of long distance.
int CloseSheet(CTarvexInvcWzd& sheet, bool wizard) {
    if (!wizard) {
        sheet.Button(1)->click();
        return sheet.result();
    }
    sheet.Button(CTarvexInvcWzd::ID_WIZNEXT)->click();
    TypeAmount(qobject_cast<CTarvexInvcWzdSummary*>(sheet.GetPage(1))->LdEdit(), "20");
    sheet.Button(CTarvexInvcWzd::ID_WIZNEXT)->click();
    sheet.Button(CTarvexInvcWzd::ID_WIZFINISH)->click();
    return sheet.result();
}

// A document with two lines and, when asked, an all-calls invoice "March" holding Home.
void Setup(AppFixture& app, bool invoice) {
    CTarvexDoc& doc = app.Document();
    doc.GetPhoneHandler().Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
    doc.GetPhoneHandler().Add(CTarvexPhone("Office", "3125551234", 'B', "Sprint Basic"));
    if (!invoice) return;
    CTarvexInvoice march;
    march.SetName("March");
    march.SetDateAsOf(3, 15, 1998);
    march.SetLdTotalCharges(12.5);
    march.SetInvoiceType(FillAllCalls);
    CTarvexPhoneHandler lines;
    lines.Add(doc.GetPhoneHandler()[0]);
    march.SetPhoneHandler(lines);
    CTarvexCallDetailHandler calls;
    calls.Add(Call("Home", CallLocalTime(QDate(1998, 3, 2), QTime(9, 0))));
    march.SetCallDetailHandler(calls, FillAllCalls);
    doc.GetInvoiceHandler().Add(march);
}

// An all-calls invoice "April" made from Office (Setup's second line), with one call.
void AddApril(CTarvexDoc& doc) {
    CTarvexInvoice april;
    april.SetName("April");
    april.SetDateAsOf(4, 15, 1998);
    april.SetInvoiceType(FillAllCalls);
    CTarvexPhoneHandler lines;
    lines.Add(doc.GetPhoneHandler()[1]);
    april.SetPhoneHandler(lines);
    CTarvexCallDetail call = Call("Office", CallLocalTime(QDate(1998, 4, 2), QTime(9, 0)));
    call.SetTnFrom("3125551234");
    CTarvexCallDetailHandler calls;
    calls.Add(call);
    april.SetCallDetailHandler(calls, FillAllCalls);
    doc.GetInvoiceHandler().Add(april);
}

// The invoices screen on show, with recording jobs and `select` selected.
CTarvexInvoiceMgr* OpenInvoices(AppFixture& app, RecordingJobs** jobs,
                                const QString& select = QString()) {
    RecordingJobs* installed = InstallJobs(app.Frame());
    if (jobs) *jobs = installed;
    app.SwitchTo(ID_SCREEN_INVOICES);
    auto* screen = app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES);
    if (screen && !select.isEmpty()) screen->List()->setCurrentItem(Item(screen->List(), select));
    return screen;
}

}  // namespace

class InvoicesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QString why;
        QVERIFY2(pinSnapshotLook(&why), qPrintable(why));
    }
    void newInvoiceThroughTheWizard();
    void cancelledWizardStoresNothing();
    void propertiesWithoutChangeWriteNothing();
    void propertiesRefuseToLeaveAPage();
    void propertiesKeepBothSummaryAmounts();
    void dateChangeOfAnInvoiceWithCalls();
    void dateChangePastTheCallBoundIsRefused();
    void everyRoadOfTheDateListsIsStored_data();
    void pageReachedStartsInItsFirstField_data();
    void pageReachedStartsInItsFirstField();
    void everyRoadOfTheDateListsIsStored();
    void phoneExistsLoopEndsOnCancel();
    void editPhoneOfALineTheInvoiceLacks();
    void phoneExistsRenameCarriesTheInvoices();
    void otherFillStyleFromGeneratedCalls();
    void renamesAndDeletes();
    void keysWaitWhileTheFrameWorks();
    void aRenamedInvoiceIsSavedOnTheJobWorker();
    void nameWithALineBreakIsRefused();
    void longNamesShowWhole();
    void failedSaveIsSaidAndTriedAgain();
    void buttonsHoldTheirCaptions();
    void underlinedLettersReachTheirButtons();
    void f1ShowsThePageOfTheDialogInFront();
    void dateListsShowTheirItemWhole();
    void longLineNamesShowWholeInATooltip();
    void tourFromPhoneLinesToTheCalls();
    void tourStepOnThePhonesTakesNewPhone();
    void typeAheadAsksOnceSettled_data();
    void typeAheadAsksOnceSettled();
    void damagedFilesOpenMended();
    void namesWithPercentShowAsTyped();
    void noTotalCostLeavesTheAmountSelected();
    void stylesAndCreatedCallsStayWithinTheBound();
};

void InvoicesTest::newInvoiceThroughTheWizard() {
    FixedClock clock(QDateTime(QDate(1998, 3, 10), QTime(10, 0)));
    AppFixture app;
    Setup(app, false);
    CMainFrame& frame = app.Frame();
    RecordingJobs* jobs = InstallJobs(frame);
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    auto* screen = app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES);
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) -> int {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        [&] {
            QCOMPARE(sheet.windowTitle(), QString("Tarvex!Ovra Invoice Wizard - Basic Setup"));
            QVERIFY(!sheet.Tabs());
            QVERIFY(!sheet.Button(1));
            auto* basic = qobject_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0));
            QCOMPARE(basic->NameEdit()->text(), QString("Invoice as of March 1998"));
            QVERIFY(!sheet.Button(CTarvexInvcWzd::ID_WIZBACK)->isEnabled());
            QVERIFY(sheet.Button(CTarvexInvcWzd::ID_WIZNEXT)->isVisible());
            QVERIFY(!sheet.Button(CTarvexInvcWzd::ID_WIZFINISH)->isVisible());
            TARVEX_COMPARE_SNAPSHOT(render(&sheet), "wizard_basic");
            // No line ticked: the page stays.
            app.boxes.Expect("You must choose at least one phone for this invoice", IDOK);
            sheet.Button(CTarvexInvcWzd::ID_WIZNEXT)->click();
            QCOMPARE(sheet.GetActiveIndex(), 0);
            basic->PhoneList()->ToggleItem(Row(basic->PhoneList(), "Home"));
            // The month one back: the name follows.
            basic->Arrows(InvoiceDateLists::Month)->DownButton()->click();
            QCOMPARE(basic->NameEdit()->text(), QString("Invoice as of February 1998"));
            sheet.Button(CTarvexInvcWzd::ID_WIZNEXT)->click();
            QCOMPARE(sheet.windowTitle(), QString("Tarvex!Ovra Invoice Wizard - Invoice Summary"));
            auto* summary = qobject_cast<CTarvexInvcWzdSummary*>(sheet.GetPage(1));
            app.boxes.Expect("You must enter the total cost of your invoice", IDOK);
            sheet.Button(CTarvexInvcWzd::ID_WIZNEXT)->click();
            QCOMPARE(sheet.GetActiveIndex(), 1);
            TypeAmount(summary->LdEdit(), "12.50");
            TypeAmount(summary->IntlEdit(), "7.25");
            QCOMPARE(summary->LdEdit()->text(), QString("$12.50"));
            QCOMPARE(summary->TotalEdit()->text(), QString("$19.75"));
            TARVEX_COMPARE_SNAPSHOT(render(&sheet), "wizard_summary");
            sheet.Button(CTarvexInvcWzd::ID_WIZNEXT)->click();
            QCOMPARE(sheet.GetActiveIndex(), 2);
            // Back and on again.
            sheet.Button(CTarvexInvcWzd::ID_WIZBACK)->click();
            QCOMPARE(sheet.GetActiveIndex(), 1);
            sheet.Button(CTarvexInvcWzd::ID_WIZNEXT)->click();
            auto* fill = qobject_cast<CTarvexInvcWzdFillType*>(sheet.GetPage(2));
            QVERIFY(fill->Radio(0)->isChecked());
            QVERIFY(sheet.Button(CTarvexInvcWzd::ID_WIZFINISH)->isVisible());
            QCOMPARE(sheet.Button(CTarvexInvcWzd::ID_WIZFINISH)->text(), QString("&Edit Calls"));
            fill->Radio(2)->click();
            TARVEX_COMPARE_SNAPSHOT(render(&sheet), "wizard_fillstyle");
            sheet.Button(CTarvexInvcWzd::ID_WIZFINISH)->click();
        }();
        return sheet.result();
    });
    screen->OnCreateNew();
    AppFixture::ProcessEvents();
    CTarvexInvoiceHandler& invoices = app.Document().GetInvoiceHandler();
    QCOMPARE(invoices.GetSize(), 1);
    const CTarvexInvoice invoice = invoices[0];
    QCOMPARE(invoice.GetName(), QString("Invoice as of February 1998"));
    QCOMPARE(invoice.GetDateAsOf(), QDate(1998, 2, 10));
    QCOMPARE(invoice.GetLdTotalCharges(), 12.5);
    QCOMPARE(invoice.GetIntlTotalCharges(), 7.25);
    QCOMPARE(invoice.GetInvoiceType(), int(FillAllCalls));
    QCOMPARE(invoice.GetPhoneHandler().GetSize(), 1);
    QCOMPARE(invoice.GetPhoneHandler()[0].GetName(), QString("Home"));
    QVERIFY(invoice.GetFileNumber() != 0);  // saved at once
    // Opened on the entry screen of its fill style.
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_FULL);
    QCOMPARE(screen->GetNewInvoiceFlag(), 1);
    QVERIFY(jobs->builds.isEmpty());
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void InvoicesTest::cancelledWizardStoresNothing() {
    AppFixture app;
    Setup(app, true);
    app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    auto* screen = app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES);
    app.boxes.ExpectDialog("Invoice Wizard", [](QDialog& d) {
        static_cast<CTarvexInvcWzd&>(d).Button(2)->click();  // Cancel
        return d.result();
    });
    screen->OnCreateNew();
    QCOMPARE(app.Document().GetInvoiceHandler().GetSize(), 1);
    QCOMPARE(screen->List()->count(), 2);
    QCOMPARE(app.Frame().GetCurrentScreen(), ID_SCREEN_INVOICES);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void InvoicesTest::propertiesWithoutChangeWriteNothing() {
    AppFixture app;
    Setup(app, true);
    RecordingJobs* jobs = nullptr;
    auto* screen = OpenInvoices(app, &jobs, "March");
    QVERIFY(screen);
    const CTarvexInvoice before = app.Document().GetInvoiceHandler()[0];
    int result = -1;
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        [&] {
            QCOMPARE(sheet.windowTitle(), QString("Properties of March"));
            QCOMPARE(sheet.Tabs()->count(), 3);
            QCOMPARE(sheet.Tabs()->tabText(1), QString("Invoice Summary"));
            QVERIFY(!sheet.Button(CTarvexInvcWzd::ID_WIZNEXT));
            TARVEX_COMPARE_SNAPSHOT(render(&sheet), "properties_basic");
        }();
        sheet.Button(1)->click();
        result = sheet.result();
        return result;
    });
    screen->OnInvoiceDetails();
    QCOMPARE(result, 1);                                      // OK was pressed...
    QCOMPARE(app.Document().GetInvoiceHandler()[0], before);  // ...and nothing changed
    QCOMPARE(jobs->builds.size(), 1);  // but the invoice, with calls and unbuilt, is built
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void InvoicesTest::propertiesRefuseToLeaveAPage() {
    AppFixture app;
    Setup(app, true);
    RecordingJobs* jobs = nullptr;
    auto* screen = OpenInvoices(app, &jobs, "March");
    QVERIFY(screen);
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) -> int {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        [&] {
            auto* basic = qobject_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0));
            CTarvexListCtrl* lines = basic->PhoneList();
            QCOMPARE(lines->GetStateImage(Row(lines, "Home")), 2);
            QCOMPARE(lines->GetStateImage(Row(lines, "Office")), 1);
            lines->ToggleItem(Row(lines, "Home"));
            app.boxes.Expect("No selected phone", IDOK);
            sheet.Tabs()->setCurrentIndex(1);
            QCOMPARE(sheet.GetActiveIndex(), 0);
            QCOMPARE(sheet.Tabs()->currentIndex(), 0);
            lines->ToggleItem(Row(lines, "Office"));
            sheet.Tabs()->setCurrentIndex(1);
            QCOMPARE(sheet.GetActiveIndex(), 1);
            auto* summary = qobject_cast<CTarvexInvcWzdSummary*>(sheet.GetPage(1));
            // A zero long-distance summary of an invoice with such calls needs a yes.
            TypeAmount(summary->LdEdit(), "0");
            app.boxes.Expect(
                "Long Distance calls exist in this invoice, if you remove there "
                "summary they will be removed.\nAre you sure you want to continue?",
                IDNO);
            summary->IntlEdit()->setFocus();
            QCOMPARE(summary->LdEdit()->text(), QString("$12.50"));
            TypeAmount(summary->LdEdit(), "0");
            app.boxes.Expect("Invoice contains calls", IDYES);
            summary->IntlEdit()->setFocus();
            QVERIFY(!sheet.Button(1)->isEnabled());  // a total of 0
            app.boxes.Expect("No total cost", IDOK);
            sheet.Tabs()->setCurrentIndex(2);
            QCOMPARE(sheet.GetActiveIndex(), 1);
            TypeAmount(summary->LdEdit(), "20");
            QVERIFY(sheet.Button(1)->isEnabled());
            sheet.Tabs()->setCurrentIndex(2);
            QCOMPARE(sheet.GetActiveIndex(), 2);
            // Home's call leaves with it, and the user is told.
            app.boxes.Expect(LoadString(61504).arg(1).arg("Home"), IDOK);
            sheet.Button(1)->click();
        }();
        return sheet.result();
    });
    screen->OnInvoiceDetails();
    const CTarvexInvoice invoice = app.Document().GetInvoiceHandler()[0];
    QCOMPARE(invoice.GetPhoneHandler().GetSize(), 1);
    QCOMPARE(invoice.GetPhoneHandler()[0].GetName(), QString("Office"));
    QCOMPARE(invoice.GetNumberOfCalls(FillAllCalls), 0);
    QCOMPARE(invoice.GetLdTotalCharges(), 20.0);
    QCOMPARE(jobs->builds.size(), 1);
    QCOMPARE(jobs->builds[0].command, 0u);  // the fill style stayed
    QVERIFY(jobs->builds[0].resultWindow == screen);
    QVERIFY(jobs->builds[0].showError);  // a build that fails says so, and why
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// The summary page shows both totals of an invoice; a change of one keeps the other.
void InvoicesTest::propertiesKeepBothSummaryAmounts() {
    AppFixture app;
    Setup(app, true);
    app.Document().GetInvoiceHandler().ElementAt(0).SetIntlTotalCharges(7.25);
    RecordingJobs* jobs = nullptr;
    auto* screen = OpenInvoices(app, &jobs, "March");
    QVERIFY(screen);
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) -> int {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        [&] {
            sheet.Tabs()->setCurrentIndex(1);
            auto* summary = qobject_cast<CTarvexInvcWzdSummary*>(sheet.GetPage(1));
            QCOMPARE(summary->LdEdit()->text(), QString("$12.50"));
            QCOMPARE(summary->IntlEdit()->text(), QString("$7.25"));
            QCOMPARE(summary->TotalEdit()->text(), QString("$19.75"));
            TypeAmount(summary->LdEdit(), "20");
            QCOMPARE(summary->TotalEdit()->text(), QString("$27.25"));
        }();
        sheet.Button(1)->click();
        return sheet.result();
    });
    screen->OnInvoiceDetails();
    const CTarvexInvoice invoice = app.Document().GetInvoiceHandler()[0];
    QCOMPARE(invoice.GetLdTotalCharges(), 20.0);
    QCOMPARE(invoice.GetIntlTotalCharges(), 7.25);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void InvoicesTest::dateChangeOfAnInvoiceWithCalls() {
    FixedClock clock(QDateTime(QDate(1998, 3, 10), QTime(10, 0)));
    AppFixture app;
    Setup(app, true);
    auto* screen = OpenInvoices(app, nullptr, "March");
    QVERIFY(screen);
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) -> int {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        [&] {
            auto* basic = qobject_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0));
            QCOMPARE(basic->AsOfDate(), QDate(1998, 3, 15));
            // No to a month typed: the list shows the month it showed before.
            QListWidget* months = basic->DateList(InvoiceDateLists::Month);
            app.boxes.Expect("Invoice contains calls", IDNO);
            QTest::keyClick(months, Qt::Key_J);
            QTRY_VERIFY_WITH_TIMEOUT(!basic->TypeAheadPending(), 10000);  // once settled
            QCOMPARE(months->currentItem()->text(), QString("March"));
            QCOMPARE(basic->AsOfDate(), QDate(1998, 3, 15));
            app.boxes.Expect(
                "This invoice already contains calls that may be efected by this "
                "operation\nAre you sure you want to continue?",
                IDNO);
            basic->Arrows(InvoiceDateLists::Day)->UpButton()->click();
            QCOMPARE(basic->AsOfDate(), QDate(1998, 3, 15));
            app.boxes.Expect("Invoice contains calls", IDYES);
            basic->Arrows(InvoiceDateLists::Day)->UpButton()->click();
            basic->Arrows(InvoiceDateLists::Day)->UpButton()->click();  // asked once only
            QCOMPARE(basic->AsOfDate(), QDate(1998, 3, 17));
            sheet.Button(1)->click();
        }();
        return sheet.result();
    });
    screen->OnInvoiceDetails();
    // No call falls outside the new period: the date stands without a question.
    QCOMPARE(app.Document().GetInvoiceHandler()[0].GetDateAsOf(), QDate(1998, 3, 17));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// A typical day of 6,896 calls (and the one all-calls call of the fixture) fills a 28-day
// period to 199,985 stored calls; a date of a longer period would take the invoice past the
// 200,000 its build can make, and the sheet refuses it before the question about the
// calls, saying why.
void InvoicesTest::dateChangePastTheCallBoundIsRefused() {
    FixedClock clock(QDateTime(QDate(1998, 3, 10), QTime(10, 0)));
    AppFixture app;
    Setup(app, true);
    {
        CTarvexInvoice& march = app.Document().GetInvoiceHandler().ElementAt(0);
        march.SetInvoiceType(FillTypicalDay);
        march.SetSampleDayDate(3, 2, 1998);
        CTarvexCallDetailHandler day;
        for (int i = 0; i < 6896; ++i)
            day.Add(Call("Home", CallLocalTime(QDate(1998, 3, 2), QTime(9, 0).addSecs(i))));
        march.SetCallDetailHandler(day, FillTypicalDay);
    }
    auto* screen = OpenInvoices(app, nullptr, "March");
    QVERIFY(screen);
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) -> int {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        [&] {
            auto* basic = qobject_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0));
            QListWidget* months = basic->DateList(InvoiceDateLists::Month);
            app.boxes.Expect(
                "Tarvex!Ovra keeps at most 200000 calls in one invoice, counting the calls "
                "entered and the calls made from them for the analysis. With this date the "
                "billing period has 31 days and the invoice would hold 220673.",
                IDOK);
            QTest::keyClick(months, Qt::Key_A);  // April: 15 March to 14 April
            QTRY_VERIFY_WITH_TIMEOUT(!basic->TypeAheadPending(), 10000);
            QCOMPARE(months->currentItem()->text(), QString("March"));
            QCOMPARE(basic->AsOfDate(), QDate(1998, 3, 15));
            // 16 February to 15 March is 28 days again: the usual question, then the date.
            app.boxes.Expect("Invoice contains calls", IDYES);
            basic->Arrows(InvoiceDateLists::Day)->UpButton()->click();
            QCOMPARE(basic->AsOfDate(), QDate(1998, 3, 16));
            sheet.Button(1)->click();
        }();
        return sheet.result();
    });
    screen->OnInvoiceDetails();
    QCOMPARE(app.Document().GetInvoiceHandler()[0].GetDateAsOf(), QDate(1998, 3, 16));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void InvoicesTest::everyRoadOfTheDateListsIsStored_data() {
    // Typed from the month list on, Tab to the day and the year lists; both skins start
    // on 10 March 1998.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QDate>("date");
    QTest::newRow("type-ahead") << "Jun\t15\t1997" << QDate(1997, 6, 15);
    QTest::newRow("Home and End") << "{End}\t{Home}\t{Home}" << QDate(1997, 12, 1);
    QTest::newRow("page keys") << "{PageDown}{PageDown}\t{PageUp}" << QDate(1998, 5, 9);
    QTest::newRow("wheel") << "{WheelDown}\t{WheelUp}{WheelUp}\t{WheelDown}" << QDate(1997, 4, 8);
    QTest::newRow("arrow keys") << "{Up}\t{Down}\t{Up}" << QDate(1997, 2, 11);
}

// However the shown item of a date list changes, the page keeps that date: the invoice's
// file holds the date the lists showed at Finish or OK. An invoice with calls asks
// "Invoice contains calls" once, whichever road changed the date first.
void InvoicesTest::everyRoadOfTheDateListsIsStored() {
    QFETCH(QString, keys);
    QFETCH(QDate, date);
    for (const bool wizard : {true, false}) {
        FixedClock clock(QDateTime(QDate(1998, 3, 10), QTime(10, 0)));
        AppFixture app;
        Setup(app, !wizard);
        if (!wizard) app.Document().GetInvoiceHandler().ElementAt(0).SetDateAsOf(3, 10, 1998);
        auto* screen = OpenInvoices(app, nullptr, wizard ? QString() : QString("March"));
        QVERIFY(screen);
        app.boxes.Always("Invalid Calls", IDYES);  // its calls move with the date
        QDate shown;
        app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) -> int {
            auto& sheet = static_cast<CTarvexInvcWzd&>(d);
            auto* basic = qobject_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0));
            if (wizard) basic->PhoneList()->ToggleItem(Row(basic->PhoneList(), "Home"));
            sheet.activateWindow();
            if (!QTest::qWaitForWindowActive(&sheet)) return int(QDialog::Rejected);
            basic->DateList(InvoiceDateLists::Month)->setFocus();
            if (!wizard) app.boxes.Expect("Invoice contains calls", IDYES);
            TypeKeys(keys);
            shown = ShownDate(basic);
            return CloseSheet(sheet, wizard);
        });
        wizard ? screen->OnCreateNew() : screen->OnInvoiceDetails();
        AppFixture::ProcessEvents();
        QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
        QCOMPARE(shown, date);
        app.Close();
        CTarvexInvoiceHandler stored;
        QList<unsigned> failed;
        QCOMPARE(stored.Load(failed), 1);
        QCOMPARE(stored[0].GetDateAsOf(), date);
        if (wizard)  // the default name follows the month and the year
            QCOMPARE(stored[0].GetName(),
                     QString("Invoice as of %1 %2").arg(MonthName(date.month())).arg(date.year()));
        else
            QCOMPARE(stored[0].GetCallDetailHandler(FillAllCalls).GetSize(), 1);
    }
}

void InvoicesTest::pageReachedStartsInItsFirstField_data() {
    // Where the focus is on Basic Setup, and how Next is pressed; then whether the
    // Summary page is left and reached again by Back.
    QTest::addColumn<QString>("from");  // the focused control's name
    QTest::addColumn<QString>("next");  // "Enter", "Alt+X" or "click"
    QTest::addColumn<bool>("back");
    QTest::newRow("month list, Enter") << "1089"
                                       << "Enter" << false;
    QTest::newRow("name, Enter") << "1084"
                                 << "Enter" << false;
    QTest::newRow("year list, Alt+X") << "1118"
                                      << "Alt+X" << false;
    QTest::newRow("phone list, click") << "1061"
                                       << "click" << false;
    QTest::newRow("back from Fill Style") << "1089"
                                          << "Enter" << true;
}

// A page reached by Next or Back takes the keys in its first field, its text selected:
// an amount typed at once replaces "$0.00" and reaches the invoice's file.
void InvoicesTest::pageReachedStartsInItsFirstField() {
    QFETCH(QString, from);
    QFETCH(QString, next);
    QFETCH(bool, back);
    AppFixture app;
    Setup(app, false);
    auto* screen = OpenInvoices(app, nullptr);
    QVERIFY(screen);
    QString focused, typed;
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) -> int {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        auto* basic = qobject_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0));
        basic->PhoneList()->ToggleItem(Row(basic->PhoneList(), "Home"));
        sheet.activateWindow();
        if (!QTest::qWaitForWindowActive(&sheet)) return int(QDialog::Rejected);
        basic->findChild<QWidget*>(from)->setFocus(Qt::MouseFocusReason);
        if (next == "Enter")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else if (next == "Alt+X")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
        else
            QTest::mouseClick(sheet.Button(CTarvexInvcWzd::ID_WIZNEXT), Qt::LeftButton);
        // (A mnemonic clicks its button when the press has shown.)
        if (!QTest::qWaitFor([&] { return sheet.GetActiveIndex() == 1; }, 20000))
            return int(QDialog::Rejected);
        if (back) {
            TypeKeys("5");  // the first field, left with $5
            sheet.Button(CTarvexInvcWzd::ID_WIZNEXT)->click();
            QTest::mouseClick(sheet.Button(CTarvexInvcWzd::ID_WIZBACK), Qt::LeftButton);
            AppFixture::ProcessEvents();
        }
        QWidget* focus = QApplication::focusWidget();
        focused = focus ? focus->objectName() : QString();
        TypeKeys("20");
        auto* summary = qobject_cast<CTarvexInvcWzdSummary*>(sheet.GetPage(1));
        typed = summary->LdEdit()->text();
        sheet.Button(CTarvexInvcWzd::ID_WIZNEXT)->click();
        sheet.Button(CTarvexInvcWzd::ID_WIZFINISH)->click();
        return sheet.result();
    });
    screen->OnCreateNew();
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
    QCOMPARE(focused, QString("1141"));
    QCOMPARE(typed, QString("$20"));  // completed when the field is left
    app.Close();
    CTarvexInvoiceHandler stored;
    QList<unsigned> failed;
    QCOMPARE(stored.Load(failed), 1);
    QCOMPARE(stored[0].GetLdTotalCharges(), 20.0);
}

void InvoicesTest::phoneExistsLoopEndsOnCancel() {
    AppFixture app;
    Setup(app, true);
    CTarvexDoc& doc = app.Document();
    {  // the invoice holds a line the document no longer has
        CTarvexInvoice& march = doc.GetInvoiceHandler().ElementAt(0);
        CTarvexPhoneHandler lines = march.GetPhoneHandler();
        lines.Add(CTarvexPhone("My Phone", "4155551234", 'R', "MCI Basic"));
        march.SetPhoneHandler(lines);
    }
    auto* screen = OpenInvoices(app, nullptr, "March");
    QVERIFY(screen);
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) -> int {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        [&] {
            auto* basic = qobject_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0));
            CTarvexListCtrl* lines = basic->PhoneList();
            QCOMPARE(lines->GetStateImage(Row(lines, "My Phone")), 3);
            // A new line named as the invoice's old one: edited until free, or cancelled.
            app.boxes.ExpectDialog("Line Information", Line(QString(), "2125551234"));
            app.boxes.Expect("A phone in this invoice already exists please change its name.",
                             IDOK);
            app.boxes.ExpectDialog("Line Information", Cancel());
            basic->NewPhoneButton()->click();
            QCOMPARE(app.boxes.History().at(app.boxes.History().size() - 2).title,
                     QString("Phone exists"));
            QCOMPARE(doc.GetPhoneHandler().Find("My Phone"), 2);  // in the document only
            QCOMPARE(sheet.GetPhones()->GetSize(), 2);
            QCOMPARE(sheet.GetPhones()->GetAt(1).GetNumber(), QString("4155551234"));
            // Renaming the copy's line to a document line's name takes a counter.
            lines->SelectItem(Row(lines, "Home"));
            app.boxes.ExpectDialog("Line Information", Line("Office", QString()));
            basic->EditPhoneButton()->click();
            QCOMPARE(sheet.GetPhones()->GetAt(0).GetName(), QString("Office (2)"));
            QCOMPARE(doc.GetPhoneHandler()[0].GetName(), QString("Office (2)"));
            sheet.Button(1)->click();
        }();
        return sheet.result();
    });
    screen->OnInvoiceDetails();
    const CTarvexInvoice march = doc.GetInvoiceHandler()[0];
    QCOMPARE(march.GetPhoneHandler()[0].GetName(), QString("Office (2)"));
    // The invoice's calls of the renamed line follow it.
    QCOMPARE(march.GetCallDetailHandler(FillAllCalls)[0].GetCallName(), QString("Office (2)"));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// Edit Phone in the sheet on a line the invoice does not hold changes the phone line as
// Phone Lines does: the other invoices made from it are offered the new number; the line
// joins the sheet's invoice when the sheet is closed with OK.
void InvoicesTest::editPhoneOfALineTheInvoiceLacks() {
    AppFixture app;
    Setup(app, true);
    CTarvexDoc& doc = app.Document();
    AddApril(doc);
    RecordingJobs* jobs = nullptr;
    auto* manager = OpenInvoices(app, &jobs, "March");
    QVERIFY(manager);
    // Office's number changed in the sheet, which is then cancelled.
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) {
        auto* page = qobject_cast<CTarvexInvcWzdBasic*>(static_cast<CTarvexInvcWzd&>(d).GetPage(0));
        page->PhoneList()->SelectItem(Row(page->PhoneList(), "Office"));
        app.boxes.ExpectDialog("Line Information",
                               Line(QString(), "2125559999", true, "Sprint Basic"));
        app.boxes.Expect("Update phones", IDYES);
        page->EditPhoneButton()->click();
        return int(QDialog::Rejected);
    });
    manager->OnInvoiceDetails();
    QCOMPARE(doc.GetPhoneHandler()[1].GetNumber(), QString("2125559999"));
    const CTarvexInvoice april = doc.GetInvoiceHandler()[doc.GetInvoiceHandler().Find("April")];
    QCOMPARE(april.GetPhoneHandler()[0].GetNumber(), QString("2125559999"));
    QCOMPARE(april.GetCallDetailHandler(FillAllCalls)[0].GetTnFrom(), QString("2125559999"));
    QCOMPARE(jobs->builds.size(), 1);  // April's, with its new number
    QCOMPARE(doc.GetInvoiceHandler()[0].GetPhoneHandler().GetSize(), 1);  // March: Home only
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));

    // Edited again, its name kept, and the sheet closed with OK: the line joins March,
    // ticked at once.
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        [&] {
            auto* page = qobject_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0));
            CTarvexListCtrl* lines = page->PhoneList();
            QCOMPARE(lines->GetStateImage(Row(lines, "Office")), 1);
            lines->SelectItem(Row(lines, "Office"));
            app.boxes.ExpectDialog("Line Information",
                                   Line(QString(), "2125558888", true, "Sprint Basic"));
            app.boxes.Expect("Update phones", IDYES);
            page->EditPhoneButton()->click();
            QCOMPARE(lines->GetStateImage(Row(lines, "Office")), 2);
            QCOMPARE(lines->GetStateImage(Row(lines, "Home")), 2);
        }();
        sheet.Button(1)->click();
        return sheet.result();
    });
    manager->OnInvoiceDetails();
    const CTarvexPhoneHandler marchLines = doc.GetInvoiceHandler()[0].GetPhoneHandler();
    QCOMPARE(marchLines.GetSize(), 2);
    QCOMPARE(marchLines[marchLines.Find("Office")].GetNumber(), QString("2125558888"));
    QCOMPARE(marchLines[marchLines.Find("Home")].GetNumber(), QString("2012001234"));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// Edit Phone in the sheet renames a phone line to a name the invoice holds: "Phone exists",
// and the line renamed again takes the invoices made from it along each time, so that a
// later change of its number still reaches them.
void InvoicesTest::phoneExistsRenameCarriesTheInvoices() {
    AppFixture app;
    Setup(app, true);
    CTarvexDoc& doc = app.Document();
    {
        // March holds a line the document no longer has; April is made from Office.
        CTarvexInvoice& march = doc.GetInvoiceHandler().ElementAt(0);
        CTarvexPhoneHandler lines = march.GetPhoneHandler();
        lines.Add(CTarvexPhone("My Phone", "4155551234", 'R', "MCI Basic"));
        march.SetPhoneHandler(lines);
    }
    AddApril(doc);
    auto* manager = OpenInvoices(app, nullptr, "March");
    QVERIFY(manager);
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        auto* page = qobject_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0));
        page->PhoneList()->SelectItem(Row(page->PhoneList(), "Office"));
        app.boxes.ExpectDialog("Line Information",
                               Line("My Phone", QString(), true, "Sprint Basic"));
        app.boxes.Expect("Update phones", IDYES);
        app.boxes.Expect("A phone in this invoice already exists please change its name.", IDOK);
        app.boxes.ExpectDialog("Line Information", Line("Cell", QString(), true, "Sprint Basic"));
        app.boxes.Expect("Update phones", IDYES);
        page->EditPhoneButton()->click();
        return CloseSheet(sheet, false);
    });
    manager->OnInvoiceDetails();
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
    const CTarvexPhone cell = doc.GetPhoneHandler()[doc.GetPhoneHandler().Find("Cell")];
    const int aprilIndex = doc.GetInvoiceHandler().Find("April");
    const CTarvexInvoice april = doc.GetInvoiceHandler()[aprilIndex];
    QCOMPARE(april.GetPhoneHandler()[0].GetName(), QString("Cell"));
    QCOMPARE(april.GetCallDetailHandler(FillAllCalls)[0].GetCallName(), QString("Cell"));
    QCOMPARE(InvoiceLineFrom(april, cell), 0);
    // March keeps its own line and takes the renamed one.
    const CTarvexPhoneHandler march = doc.GetInvoiceHandler()[0].GetPhoneHandler();
    QCOMPARE(march.GetAt(march.Find("My Phone")).GetNumber(), QString("4155551234"));
    QCOMPARE(march.GetAt(march.Find("Cell")).GetNumber(), QString("3125551234"));
    // A later number change reaches both invoices made from the line.
    CTarvexPhone renumbered = cell;
    renumbered.SetNumber("2125559999");
    QCOMPARE(InvoicesToUpdate(doc.GetInvoiceHandler(), cell, renumbered),
             QList<int>({0, aprilIndex}));
}

void InvoicesTest::otherFillStyleFromGeneratedCalls() {
    AppFixture app;
    Setup(app, true);
    CTarvexDoc& doc = app.Document();
    {
        CTarvexInvoice& march = doc.GetInvoiceHandler().ElementAt(0);
        CTarvexCallDetailHandler generated;
        for (int day = 1; day <= 3; ++day)
            generated.Add(Call("Home", CallLocalTime(QDate(1998, 3, day), QTime(9, 0))));
        // Made of one estimate row of 3 calls.
        march.SetCallDetailHandler(CTarvexCallDetailHandler(), FillAllCalls);
        march.SetCallDetailHandler(EstimateRow(3), FillRoughEstimate);
        march.SetGeneratedCallDetailHandler(generated);
        march.SetInvoiceType(FillRoughEstimate);
    }
    CMainFrame& frame = app.Frame();
    RecordingJobs* jobs = InstallJobs(frame);
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    auto* screen = app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES);
    screen->List()->setCurrentItem(Item(screen->List(), "March"));
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) -> int {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        sheet.Tabs()->setCurrentIndex(2);
        qobject_cast<CTarvexInvcWzdFillType*>(sheet.GetPage(2))->Radio(2)->click();
        sheet.Button(1)->click();
        return sheet.result();
    });
    app.boxes.Expect(
        "This invoice already has calls from a different configuration,\nwould you "
        "like Tarvex!Ovra to fill this configuration with calls\nbased upon the "
        "previouse ones?",
        IDYES);
    screen->OnInvoiceDetails();
    AppFixture::ProcessEvents();
    const CTarvexInvoice march = doc.GetInvoiceHandler()[0];
    QCOMPARE(march.GetInvoiceType(), int(FillAllCalls));
    QCOMPARE(march.GetCallDetailHandler(FillAllCalls).GetSize(), 3);
    QCOMPARE(jobs->builds.size(), 1);
    QCOMPARE(jobs->builds[0].command, ID_SCREEN_FULL);
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_FULL);  // when the build ended
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// A name pasted with a line break stays on the page with a box; typed again it is stored.
// While the frame does long work the screen takes no key: Del, Alt+Enter and Escape do
// nothing (they would act on what the work has not made yet); once it has ended, Del asks.
void InvoicesTest::keysWaitWhileTheFrameWorks() {
    AppFixture app;
    CTarvexInvoice march;
    march.SetName("March");
    app.Document().GetInvoiceHandler().Add(march);
    CMainFrame& frame = app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    ManagerList* list = app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES)->List();
    list->setCurrentItem(Item(list, "March"));
    list->setFocus();
    const int work = frame.BeginLongWork(QStringLiteral("Building the invoice 'March'..."));
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::keyClick(list, Qt::Key_Return, Qt::AltModifier);
    QTest::keyClick(list, Qt::Key_Escape);
    AppFixture::ProcessEvents();
    QVERIFY(app.boxes.History().isEmpty());
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_INVOICES);
    frame.EndLongWork(work);
    app.boxes.Expect("Are you sure you want to delete 'March'?", IDNO);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(app.Document().GetInvoiceHandler().GetSize(), 1);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// A rename writes the whole invoice again (200,000 calls at the bound): its save goes to
// the job worker, and the file then holds the new name.
void InvoicesTest::aRenamedInvoiceIsSavedOnTheJobWorker() {
    AppFixture app;
    CTarvexInvoice march;
    march.SetName("March");
    app.Document().GetInvoiceHandler().Add(march);
    app.Document().GetInvoiceHandler().Save();
    RecordingJobs* jobs = InstallJobs(app.Frame());
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    RenameInList(app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES)->List(), "March", "Spring");
    QCOMPARE(jobs->workerSaves, QList<int>({0}));
    CTarvexInvoiceHandler onDisk;
    QList<unsigned> failed;
    onDisk.Load(failed);
    QCOMPARE(onDisk.GetSize(), 1);
    QCOMPARE(onDisk[0].GetName(), QString("Spring"));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void InvoicesTest::nameWithALineBreakIsRefused() {
    AppFixture app;
    Setup(app, true);
    auto* screen = OpenInvoices(app, nullptr, "March");
    QVERIFY(screen);
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) -> int {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        [&] {
            auto* basic = qobject_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0));
            basic->NameEdit()->selectAll();
            basic->NameEdit()->insert("March\nApril");
            app.boxes.Expect(LoadString(61411), IDOK);
            sheet.Button(1)->click();
            QVERIFY(sheet.isVisible());
            app.boxes.Expect(LoadString(61411), IDOK);
            sheet.Tabs()->setCurrentIndex(1);
            QCOMPARE(sheet.GetActiveIndex(), 0);
            QCOMPARE(basic->NameEdit()->selectedText(), QString("March\nApril"));
            basic->NameEdit()->insert("March and April");
            sheet.Button(1)->click();
        }();
        return sheet.result();
    });
    screen->OnInvoiceDetails();
    QCOMPARE(app.Document().GetInvoiceHandler()[0].GetName(), QString("March and April"));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// Two invoices of one month are told apart: their whole names show, also a long one; a
// name of one unbroken word longer than a cell is broken, and the grid keeps its columns.
void InvoicesTest::longNamesShowWhole() {
    AppFixture app;
    Setup(app, false);
    const QString unbroken =
        QString("Telephone_and_fax_line_bills_of_the_office_").leftJustified(64, 'x');
    for (const QString& name :
         {QString("Invoice as of March 1998"), QString("Invoice as of March 1998 (2)"),
          QString("Invoice as of September 1998 (12)"), QString("Telephone-and-fax-line-bills"),
          unbroken}) {
        CTarvexInvoice invoice;
        invoice.SetName(name);
        app.Document().GetInvoiceHandler().Add(invoice);
    }
    app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    auto* screen = app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES);
    ManagerList* list = screen->List();
    list->setCurrentItem(Item(list, "Invoice as of March 1998 (2)"));
    AppFixture::ProcessEvents();
    QCOMPARE(list->visualItemRect(list->item(0)).top(), list->visualItemRect(list->item(1)).top());
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == unbroken) continue;  // a word wider than any cell
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.decorationSize = list->iconSize();
        option.decorationPosition = QStyleOptionViewItem::Top;
        option.displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
        option.features = QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasDecoration |
                          QStyleOptionViewItem::HasDisplay;
        const QRect cell = list->visualItemRect(list->item(i));
        option.rect = cell;
        const QSize need =
            list->itemDelegate()->sizeHint(option, list->indexFromItem(list->item(i)));
        QVERIFY2(need.height() <= cell.height() && need.width() <= cell.width(),
                 qPrintable(QString("%1: %2 x %3 in %4 x %5")
                                .arg(list->item(i)->text())
                                .arg(need.width())
                                .arg(need.height())
                                .arg(cell.width())
                                .arg(cell.height())));
    }
    TARVEX_COMPARE_SNAPSHOT(render(screen), "invoices_long_names");
}

void InvoicesTest::renamesAndDeletes() {
    AppFixture app;
    Setup(app, true);
    CTarvexInvoice april;
    april.SetName("April");
    april.SetInvoiceType(FillTypicalDay);
    app.Document().GetInvoiceHandler().Add(april);
    app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    auto* screen = app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES);
    ManagerList* list = screen->List();
    TARVEX_COMPARE_SNAPSHOT(render(screen), "invoices");
    auto rename = [&](const QString& from, const QString& to) { RenameInList(list, from, to); };
    rename("April", "April");  // no rename, no box
    app.boxes.Expect(
        "Cannot rename 'April': An invoice with the name you specified already "
        "exists. Specify a different name.",
        IDOK);
    rename("April", "March");
    QCOMPARE(app.boxes.History().last().title, QString("Error Renaming Invoice"));
    QTRY_VERIFY(list->IsEditing());
    QTest::keyClick(list->findChild<QLineEdit*>(), Qt::Key_Escape);
    rename("April", "");  // an empty name changes nothing
    QCOMPARE(app.Document().GetInvoiceHandler()[1].GetName(), QString("April"));
    rename("April", "Spring");
    QCOMPARE(app.Document().GetInvoiceHandler()[1].GetName(), QString("Spring"));
    // Saved on the job worker: the screen takes keys again once it is written.
    QTRY_VERIFY_WITH_TIMEOUT(!app.Frame().IsWorkingLong(), 20000);
    list->setCurrentItem(Item(list, "Spring"));
    app.boxes.Expect("Are you sure you want to delete 'Spring'?", IDYES);
    screen->OnDelete();
    QCOMPARE(app.boxes.History().last().title, QString("Confirm Invoice Delete"));
    QCOMPARE(app.Document().GetInvoiceHandler().GetSize(), 1);
    QVERIFY(!Item(list, "Spring"));
    // Enter on an invoice opens its calls.
    list->setCurrentItem(Item(list, "March"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    AppFixture::ProcessEvents();
    QCOMPARE(app.Frame().GetCurrentScreen(), ID_SCREEN_FULL);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// A save that cannot write its file says which invoice, where and why, keeps the invoice
// as it is, and the next save writes it.
void InvoicesTest::failedSaveIsSaidAndTriedAgain() {
    AppFixture app;
    Setup(app, true);
    const QDir data(app.DataFolder());
    QCOMPARE(app.Document().GetInvoiceHandler().Save(), 0);
    QVERIFY(QFile::remove(data.filePath("invoice-0001.json")));
    QVERIFY(data.mkpath("invoice-0001.json/in the way"));  // no file can replace a folder
    app.Frame();
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    ManagerList* list = app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES)->List();
    app.boxes.Expect("Tarvex!Ovra could not save the invoice 'Spring'.", IDOK);
    RenameInList(list, "March", "Spring");
    // Saved on the job worker: said when the save has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!app.Frame().IsWorkingLong(), 20000);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
    QCOMPARE(app.boxes.History().last().text,
             QString("Tarvex!Ovra could not save the invoice 'Spring'.\n%1: %2\n\nYour changes are "
                     "kept while Tarvex!Ovra runs and saved again with your next change.")
                 .arg(data.filePath("invoice-0001.json"), qt_error_string(EISDIR)));
    CTarvexInvoiceHandler& invoices = app.Document().GetInvoiceHandler();
    QCOMPARE(invoices[0].GetName(), QString("Spring"));
    QCOMPARE(invoices[0].GetNumberOfCalls(-1), 1);

    QVERIFY(QDir(data.filePath("invoice-0001.json")).removeRecursively());
    CTarvexInvoice april;
    april.SetName("April");
    SaveInvoice(app.Document(), invoices.Add(april), nullptr);  // any later save writes it too
    CTarvexInvoiceHandler reread;
    QList<unsigned> failed;
    QCOMPARE(reread.Load(failed), 2);
    QCOMPARE(reread[0], invoices[0]);

    // A file that cannot be deleted is said: the invoice would come back.
    QVERIFY(QFile::remove(data.filePath("invoice-0001.json")));
    QVERIFY(data.mkpath("invoice-0001.json/in the way"));
    list->setCurrentItem(Item(list, "Spring"));
    app.boxes.Expect("Are you sure you want to delete 'Spring'?", IDYES)
        .Expect(QString("Tarvex!Ovra could not delete the file of the invoice 'Spring'.\n%1: %2\n\n"
                        "The invoice comes back at the next start of Tarvex!Ovra.")
                    .arg(data.filePath("invoice-0001.json"), qt_error_string(EISDIR)),
                IDOK);
    app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES)->OnDelete();
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// The buttons of both managers are wide enough for their captions ("Invoice Details")
// and stay inside the form.
void InvoicesTest::buttonsHoldTheirCaptions() {
    AppFixture app;
    Setup(app, true);
    CMainFrame& frame = app.Frame();
    for (unsigned id : {ID_SCREEN_PHONE_LINES, ID_SCREEN_INVOICES}) {
        QVERIFY(app.SwitchTo(id));
        QWidget* form = frame.GetScreen(id);
        for (QPushButton* button : form->findChildren<QPushButton*>()) {
            if (button->isHidden()) continue;
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
            QVERIFY(form->rect().contains(button->geometry()));
        }
    }
}

// Alt and the underlined letter of each button of the two manager screens presses that
// button, also where a menu title of the bar shows the same letter ("I&nvoice").
void InvoicesTest::underlinedLettersReachTheirButtons() {
    AppFixture app;
    Setup(app, true);
    CMainFrame& frame = app.Frame();
    InstallJobs(frame);
    app.boxes.AlwaysDialog("Line Information", Cancel());
    app.boxes.AlwaysDialog("Invoice Wizard", Cancel());
    app.boxes.Always("Are you sure you want to delete", IDNO);
    app.boxes.Always("No calls Entered", IDYES);
    QStringList pressed;
    for (unsigned id : {ID_SCREEN_PHONE_LINES, ID_SCREEN_INVOICES}) {
        QVERIFY(app.SwitchTo(id));
        auto* form = qobject_cast<CTarvexManagerForm*>(frame.GetScreen(id));
        for (QPushButton* button : form->findChildren<QPushButton*>()) {
            const QKeySequence key = QKeySequence::mnemonic(button->text());
            if (button->isHidden() || key.isEmpty()) continue;
            QVERIFY(app.SwitchTo(id));  // the main menu and the calls leave it
            const QString stored = id == ID_SCREEN_INVOICES ? "March" : "Home";
            form->List()->setCurrentItem(Item(form->List(), stored));
            frame.activateWindow();  // back from a dialog
            QVERIFY(QTest::qWaitForWindowActive(&frame));
            QSignalSpy clicked(button, &QPushButton::clicked);
            QTest::keyClick(QApplication::focusWidget(), key[0].key(), key[0].keyboardModifiers());
            QVERIFY2(
                QTest::qWaitFor([&] { return !clicked.isEmpty(); }, 20000) && clicked.count() == 1,
                qPrintable(key.toString() + " " + button->text()));
            pressed.append(key.toString() + " " + button->text());
            AppFixture::ProcessEvents();
        }
    }
    QCOMPARE(pressed,
             QStringList({"Alt+N Create &New", "Alt+P &Phone Details", "Alt+D &Delete",
                          "Alt+M &Main Menu", "Alt+N Create &New", "Alt+I &Invoice Details",
                          "Alt+C &Call Details", "Alt+D &Delete", "Alt+M &Main Menu"}));
    QVERIFY(!QApplication::activePopupWidget());  // no menu of the bar opened
}

// F1 in each page of the invoice's sheet, in the line dialog over it and in the tips:
// the help of the dialog (or page) in front, not the screen's under it.
void InvoicesTest::f1ShowsThePageOfTheDialogInFront() {
    AppFixture app;
    Setup(app, true);
    auto* screen = OpenInvoices(app, nullptr, "March");
    QVERIFY(screen);
    auto f1 = [](QWidget* dialog) {
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog)) return false;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        return true;
    };
    bool pressed = true;
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        for (int page = 0; page < 3; ++page) {
            pressed = sheet.SetActivePage(page) && f1(&sheet) && pressed;
            if (page == 0) {
                app.boxes.ExpectDialog("Line Information", [&](QDialog& line) {
                    pressed = f1(&line) && pressed;
                    return int(QDialog::Rejected);
                });
                qobject_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0))->NewPhoneButton()->click();
            }
        }
        return int(QDialog::Rejected);
    });
    screen->List()->setCurrentItem(Item(screen->List(), "March"));
    screen->OnInvoiceDetails();
    app.boxes.ExpectDialog("Tips", [&](QDialog& tips) {
        pressed = f1(&tips) && pressed;
        return int(QDialog::Accepted);
    });
    app.Frame().OnCommand(ID_SHOW_TIPS);
    QVERIFY(pressed);
    QCOMPARE(app.help.shown, QList<unsigned>({HID_BASE_RESOURCE + 171, HID_BASE_RESOURCE + 165,
                                              HID_BASE_RESOURCE + 169, HID_BASE_RESOURCE + 177,
                                              HID_BASE_RESOURCE + 104}));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// Each one-line date list of the Basic Setup page shows its chosen item in the whole
// list, when the page opens and after a step that refills another list.
void InvoicesTest::dateListsShowTheirItemWhole() {
    FixedClock clock(QDateTime(QDate(1998, 3, 10), QTime(10, 0)));
    AppFixture app;
    Setup(app, false);
    auto* screen = OpenInvoices(app, nullptr);
    QVERIFY(screen);
    bool opened = false, stepped = false;
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) -> int {
        auto* basic =
            qobject_cast<CTarvexInvcWzdBasic*>(static_cast<CTarvexInvcWzd&>(d).GetPage(0));
        auto whole = [&] {
            for (auto list :
                 {InvoiceDateLists::Month, InvoiceDateLists::Day, InvoiceDateLists::Year}) {
                QListWidget* widget = basic->DateList(list);
                if (widget->visualItemRect(widget->currentItem()) != widget->viewport()->rect())
                    return false;
            }
            return true;
        };
        opened = whole();
        basic->Arrows(InvoiceDateLists::Year)->DownButton()->click();  // 1997: months refilled
        stepped = whole();
        return QDialog::Rejected;
    });
    CTarvexInvoice invoice;
    RunInvoiceWizard(screen, &invoice, 1);
    QVERIFY(opened);
    QVERIFY(stepped);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// A line's name cut with "..." in the Basic Setup page's line list shows whole in its
// tooltip, also with the program's tooltips off.
void InvoicesTest::longLineNamesShowWholeInATooltip() {
    AppFixture app;
    Setup(app, false);
    const QString name("Office line with a really long name that does not fit");
    app.Document().GetPhoneHandler().Add(CTarvexPhone(name, "3125550000", 'B', "Sprint Basic"));
    auto* screen = OpenInvoices(app, nullptr);
    QVERIFY(screen);
    if (app.Frame().ToolTipsEnabled()) app.Frame().OnCommand(ID_TOGGLE_TOOLTIPS);
    QString tip, shown;
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) -> int {
        auto* basic =
            qobject_cast<CTarvexInvcWzdBasic*>(static_cast<CTarvexInvcWzd&>(d).GetPage(0));
        CTarvexListCtrl* list = basic->PhoneList();
        const int row = Row(list, name);
        QRect cell;
        shown = list->ShownText(row, 0, &cell);
        QToolTip::hideText();
        const QPoint at = cell.center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        return QDialog::Rejected;
    });
    CTarvexInvoice invoice;
    RunInvoiceWizard(screen, &invoice, 1);
    QVERIFY2(shown != name, qPrintable(shown));
    QCOMPARE(tip, name);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void InvoicesTest::tourFromPhoneLinesToTheCalls() {
    TourFromTheMenu started;
    AppFixture& app = started.app;
    CMainFrame& frame = started.frame;
    auto shows = [&started](unsigned id) { return started.Shows(id); };
    QCOMPARE(frame.GetExpectedScreen(), int(ID_SCREEN_PHONE_LINES));
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    QVERIFY(shows(201));
    auto* phones = app.Screen<CTarvexPhoneMgr>(ID_SCREEN_PHONE_LINES);
    app.boxes.ExpectDialog("Line Information", [&](QDialog& d) {
        bool steps = shows(301);
        frame.GetTourWindow()->NextStep(4);
        steps = steps && shows(305);
        return steps ? FillLine(d, "Home", "2012001234", false, "AT&T Basic") : 0;
    });
    phones->OnCreateNew();
    QVERIFY(shows(401));
    QCOMPARE(phones->GetTourFlag(), 1);
    QCOMPARE(frame.GetExpectedScreen(), int(ID_SCREEN_INVOICES));
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    QVERIFY(shows(501));
    auto* invoices = app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES);
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) -> int {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        [&] {
            QVERIFY(shows(601));
            sheet.Button(CTarvexInvcWzd::ID_WIZNEXT)->click();
            QVERIFY(shows(701));
            auto* summary = qobject_cast<CTarvexInvcWzdSummary*>(sheet.GetPage(1));
            TypeAmount(summary->LdEdit(), "20");
            sheet.Button(CTarvexInvcWzd::ID_WIZNEXT)->click();
            QVERIFY(shows(801));
            sheet.Button(CTarvexInvcWzd::ID_WIZBACK)->click();  // two steps back
            QVERIFY(shows(701));
            sheet.Button(CTarvexInvcWzd::ID_WIZNEXT)->click();
            QVERIFY(shows(801));
            // The arrow to "Edit Calls" lives on the sheet and touches the button's top.
            CTarvexTour* pageTour = frame.GetTourWindow();
            QVERIFY(pageTour->NextStep(1));
            QVERIFY(shows(802));
            QPushButton* finish = sheet.Button(CTarvexInvcWzd::ID_WIZFINISH);
            const QRect button(finish->mapTo(&sheet, QPoint(0, 0)), finish->size());
            const QPoint tip = pageTour->GetArrowWindow()->GetPoint();
            QCOMPARE(pageTour->GetArrowWindow()->parentWidget(), &sheet);
            QCOMPARE(tip, QPoint(button.left() + button.width() / 2, button.top() - 2));
            sheet.Button(CTarvexInvcWzd::ID_WIZFINISH)->click();
        }();
        return sheet.result();
    });
    invoices->OnCreateNew();
    AppFixture::ProcessEvents();
    QCOMPARE(frame.GetCurrentScreen(), ID_SCREEN_ESTIMATE);
    QVERIFY(shows(902));
    QCOMPARE(frame.GetTourId(), 1);
    QCOMPARE(frame.GetTourStep(), 9);
    // "Another Call" at the ninth step leads back to the first.
    CTarvexTour* tour = frame.GetTourWindow();
    tour->SetStep(8);
    QVERIFY(shows(910));
    QCOMPARE(tour->GetTextWindow()->GetBackButton()->text(), QString("&Another Call"));
    tour->GetTextWindow()->GetBackButton()->click();
    QVERIFY(shows(902));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void InvoicesTest::tourStepOnThePhonesTakesNewPhone() {
    // The wizard's step on its phone list says "'New Phone...' adds a line": there the
    // button opens Line Information, from the keys and by the mouse, without a word about
    // ending the tour; the tour waits at that step meanwhile and goes on from it after.
    TourFromTheMenu started;
    AppFixture& app = started.app;
    CMainFrame& frame = started.frame;
    auto shows = [&started](unsigned id) { return started.Shows(id); };
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));
    app.boxes.ExpectDialog("Line Information", Line("Home", "2012001234"));
    app.Screen<CTarvexPhoneMgr>(ID_SCREEN_PHONE_LINES)->OnCreateNew();
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    QVERIFY(shows(501));
    int tourStepMeanwhile = -1;
    bool stepBackAfter = false, nextStepAfter = false;
    QStringList listed;
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) -> int {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        auto* basic = qobject_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0));
        frame.GetTourWindow()->NextStep(2);
        if (!shows(603)) return 0;
        const int step = frame.GetTourStep();
        app.boxes.ExpectDialog("Line Information", [&](QDialog& line) {
            tourStepMeanwhile = frame.GetTourStep();
            return FillLine(line, "Office", "2125551234", false, "AT&T Basic");
        });
        basic->NewPhoneButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(basic->NewPhoneButton(), Qt::Key_Space);
        app.boxes.ExpectDialog("Line Information", Line("Cellar", "2125554321"));
        QTest::mouseClick(basic->NewPhoneButton(), Qt::LeftButton);
        for (int row = 0; row < basic->PhoneList()->GetItemCount(); ++row)
            listed << basic->PhoneList()->GetItemText(row, 0);
        stepBackAfter = shows(603) && frame.GetTourStep() == step;
        sheet.Button(CTarvexInvcWzd::ID_WIZNEXT)->click();
        nextStepAfter = shows(701);
        app.boxes.Expect("What you entered here is not kept", IDYES);
        sheet.reject();
        return sheet.result();
    });
    app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES)->OnCreateNew();
    QCOMPARE(tourStepMeanwhile, 6);
    listed.sort();
    QCOMPARE(listed, QStringList({"Cellar", "Home", "Office"}));
    QVERIFY(stepBackAfter);
    QVERIFY(nextStepAfter);
    QCOMPARE(frame.GetTourId(), 1);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

void InvoicesTest::typeAheadAsksOnceSettled_data() {
    // The date both skins start on (the clock for the wizard, the invoice's own for the
    // sheet of an invoice with calls), the list typed into and the keys, how the search
    // settles ("interval", "Tab" out of the list, or "OK": Next in the wizard), the
    // answer to "Invoice contains calls" in the sheet (0: no question), and the dates then
    // stored by the sheet and by the wizard (which never asks).
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("road");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QDate>("sheetDate");
    QTest::addColumn<QDate>("wizardDate");
    const QDate march(1998, 3, 15), december(1998, 12, 15);
    const int year = InvoiceDateLists::Year, month = InvoiceDateLists::Month,
              day = InvoiceDateLists::Day;
    QTest::newRow("1998 over 1998") << march << year << "1998"
                                    << "interval" << 0 << march << march;
    QTest::newRow("1998 over 1998, then OK") << march << year << "1998"
                                             << "OK" << 0 << march << march;
    QTest::newRow("1997") << march << year << "1997"
                          << "interval" << int(IDYES) << QDate(1997, 3, 15) << QDate(1997, 3, 15);
    QTest::newRow("1997 kept old") << march << year << "1997"
                                   << "interval" << int(IDNO) << march << QDate(1997, 3, 15);
    QTest::newRow("1997, then OK")
        << march << year << "1997"
        << "OK" << int(IDYES) << QDate(1997, 3, 15) << QDate(1997, 3, 15);
    QTest::newRow("1997, then OK, kept old") << march << year << "1997"
                                             << "OK" << int(IDNO) << march << QDate(1997, 3, 15);
    QTest::newRow("Jun from December")
        << december << month << "Jun"
        << "Tab" << int(IDYES) << QDate(1998, 6, 15) << QDate(1998, 6, 15);
    QTest::newRow("Jun from December kept old")
        << december << month << "Jun"
        << "Tab" << int(IDNO) << december << QDate(1998, 6, 15);
    QTest::newRow("5 in the day list")
        << march << day << "5"
        << "interval" << int(IDYES) << QDate(1998, 3, 5) << QDate(1998, 3, 5);
    QTest::newRow("25 in the day list, then OK")
        << march << day << "25"
        << "OK" << int(IDYES) << QDate(1998, 3, 25) << QDate(1998, 3, 25);
}

// Keys typed into a date list move the shown item as the user types; the date changes,
// and an invoice with calls asks "Invoice contains calls" once, about the item then
// shown, only when the typed search has settled (the keyboard-search interval, the focus
// leaving the list, or the page left). The file holds what was typed, or the old date
// when the user kept it.
void InvoicesTest::typeAheadAsksOnceSettled() {
    QFETCH(QDate, start);
    QFETCH(int, list);
    QFETCH(QString, keys);
    QFETCH(QString, road);
    QFETCH(int, answer);
    QFETCH(QDate, sheetDate);
    QFETCH(QDate, wizardDate);
    for (const bool wizard : {true, false}) {
        FixedClock clock(QDateTime(start, QTime(10, 0)));
        AppFixture app;
        Setup(app, !wizard);
        if (!wizard)
            app.Document().GetInvoiceHandler().ElementAt(0).SetDateAsOf(start.month(), start.day(),
                                                                        start.year());
        auto* screen = OpenInvoices(app, nullptr, wizard ? QString() : QString("March"));
        QVERIFY(screen);
        app.boxes.Always("Invalid Calls", IDYES);  // its calls move with the date
        const int questions = !wizard && answer != 0 ? 1 : 0;
        int askedWhileTyping = -1;
        app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) -> int {
            auto& sheet = static_cast<CTarvexInvcWzd&>(d);
            auto* basic = qobject_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0));
            [&] {
                if (wizard) basic->PhoneList()->ToggleItem(Row(basic->PhoneList(), "Home"));
                sheet.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&sheet));
                basic->DateList(InvoiceDateLists::List(list))->setFocus();
                if (questions) app.boxes.Expect("Invoice contains calls", answer);
                TypeKeys(keys);
                askedWhileTyping = int(app.boxes.Titles().count("Invoice contains calls"));
                QVERIFY(basic->TypeAheadPending());
                if (road == "interval") {
                    QTRY_VERIFY_WITH_TIMEOUT(!basic->TypeAheadPending(), 10000);
                } else if (road == "Tab") {
                    TypeKeys("\t");
                    QVERIFY(!basic->TypeAheadPending());
                }
                if (road != "OK") QCOMPARE(ShownDate(basic), basic->AsOfDate());  // the date kept
            }();
            if (!wizard && road == "OK" && answer == IDNO) {
                // The old date kept at OK: the sheet stays, showing it, for another look.
                sheet.Button(1)->click();
                [&] {
                    QVERIFY(sheet.isVisible());
                    QCOMPARE(ShownDate(basic), start);
                }();
            }
            return CloseSheet(sheet, wizard);
        });
        wizard ? screen->OnCreateNew() : screen->OnInvoiceDetails();
        AppFixture::ProcessEvents();
        QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
        QCOMPARE(askedWhileTyping, 0);
        QCOMPARE(int(app.boxes.Titles().count("Invoice contains calls")), questions);
        app.Close();
        CTarvexInvoiceHandler stored;
        QList<unsigned> failed;
        QCOMPARE(stored.Load(failed), 1);
        QCOMPARE(stored[0].GetDateAsOf(), wizard ? wizardDate : sheetDate);
    }
}

// Files a damaged program or a hand left behind: 4,000 phone lines of one name and names
// of 1 MB. The start mends them at once (cut to the rule, repeats counted), says so once,
// and the Invoices and Phone Lines screens open at once (each lays its labels out once).
void InvoicesTest::damagedFilesOpenMended() {
    AppFixture app;
    const QString huge(1 << 20, QLatin1Char('n'));
    const QString cut(kMaxNameLength, QLatin1Char('n'));
    {
        CTarvexPhoneHandler phones;
        for (int i = 0; i < 4000; ++i)
            phones.Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
        phones.Add(CTarvexPhone(huge, "3125551234", 'B', "Sprint Basic"));
        QCOMPARE(phones.Save(), 0);
        CTarvexInvoice march;
        march.SetName(huge);
        march.SetDateAsOf(3, 15, 1998);
        march.SetLdTotalCharges(12.5);
        march.SetInvoiceType(FillAllCalls);
        CTarvexPhoneHandler lines;
        lines.Add(CTarvexPhone(huge, "3125551234", 'B', "Sprint Basic"));
        march.SetPhoneHandler(lines);
        CTarvexCallDetailHandler calls;
        calls.Add(Call(huge, CallLocalTime(QDate(1998, 3, 2), QTime(9, 0))));
        march.SetCallDetailHandler(calls, FillAllCalls);
        CTarvexInvoiceHandler invoices;
        invoices.Add(march);
        QCOMPARE(invoices.Save(), 0);
    }
    app.Frame();
    app.boxes.Expect(LoadString(61414), IDOK);
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    const QString told = app.boxes.History().last().text;
    QVERIFY(told.endsWith("3992 more names were changed the same way."));
    QVERIFY(told.size() < 3000);
    auto* screen = app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES);
    QVERIFY(Item(screen->List(), cut));
    QVERIFY(app.SwitchTo(ID_SCREEN_PHONE_LINES));  // told once
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));

    app.Close();
    CTarvexPhoneHandler phones;
    QCOMPARE(phones.Load(), 4001);
    QCOMPARE(phones[3999].GetName(), QString("Home (4000)"));
    QCOMPARE(phones[4000].GetName(), cut);
    CTarvexInvoiceHandler invoices;
    QList<unsigned> failed;
    QCOMPARE(invoices.Load(failed), 1);
    const CTarvexInvoice march = invoices[0];
    QCOMPARE(march.GetName(), cut);
    QCOMPARE(march.GetPhoneHandler()[0].GetName(), cut);
    QCOMPARE(march.GetCallDetailHandler(FillAllCalls)[0].GetCallName(), cut);
}

// An invoice named with a "%" and a digit shows its name as typed in the boxes that
// name it.
void InvoicesTest::namesWithPercentShowAsTyped() {
    AppFixture app;
    Setup(app, true);
    app.Document().GetInvoiceHandler().ElementAt(0).SetName("Bill %2");
    auto* screen = OpenInvoices(app, nullptr);
    QVERIFY(screen);
    app.boxes.Expect(
        "Cannot rename 'Bill %2': a name has at most 64 characters. Specify a shorter name.", IDOK);
    RenameInList(screen->List(), "Bill %2", QString(kMaxNameLength + 1, QLatin1Char('b')));
    QTRY_VERIFY(screen->List()->IsEditing());
    QTest::keyClick(screen->List()->findChild<QLineEdit*>(), Qt::Key_Escape);
    AppFixture::ProcessEvents();
    QCOMPARE(app.Document().GetInvoiceHandler()[0].GetName(), QString("Bill %2"));
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

// "No total cost" sends the user back to the long-distance amount with its text
// selected: digits typed at once replace "$0.00" and reach the file.
void InvoicesTest::noTotalCostLeavesTheAmountSelected() {
    AppFixture app;
    Setup(app, false);
    auto* screen = OpenInvoices(app, nullptr);
    QVERIFY(screen);
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) -> int {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        auto* basic = qobject_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0));
        basic->PhoneList()->ToggleItem(Row(basic->PhoneList(), "Home"));
        sheet.activateWindow();
        if (!QTest::qWaitForWindowActive(&sheet)) return int(QDialog::Rejected);
        sheet.Button(CTarvexInvcWzd::ID_WIZNEXT)->click();
        QLineEdit* ld = qobject_cast<CTarvexInvcWzdSummary*>(sheet.GetPage(1))->LdEdit();
        ld->setFocus();
        QTest::keyClick(ld, Qt::Key_End);  // the caret after "$0.00"
        app.boxes.Expect("No total cost", IDOK);
        QTest::keyClick(ld, Qt::Key_Return);  // Next
        TypeKeys("20");
        sheet.Button(CTarvexInvcWzd::ID_WIZNEXT)->click();
        sheet.Button(CTarvexInvcWzd::ID_WIZFINISH)->click();
        return sheet.result();
    });
    screen->OnCreateNew();
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
    app.Close();
    CTarvexInvoiceHandler stored;
    QList<unsigned> failed;
    QCOMPARE(stored.Load(failed), 1);
    QCOMPARE(stored[0].GetLdTotalCharges(), 20.0);
}

// An invoice keeps within the call bound whatever its details become: a fill style that
// would pass it is refused on its page at once, and "Create calls?" is not asked when the
// calls it makes would pass it (the box says why).
void InvoicesTest::stylesAndCreatedCallsStayWithinTheBound() {
    AppFixture app;
    Setup(app, true);
    CTarvexDoc& doc = app.Document();
    {
        CTarvexInvoice& march = doc.GetInvoiceHandler().ElementAt(0);
        CTarvexCallDetailHandler generated;
        for (int day = 1; day <= 3; ++day)
            generated.Add(Call("Home", CallLocalTime(QDate(1998, 3, day), QTime(9, 0))));
        march.SetCallDetailHandler(CTarvexCallDetailHandler(), FillAllCalls);
        march.SetCallDetailHandler(generated, FillTypicalDay);  // 3 calls a day: too many
        march.SetCallDetailHandler(EstimateRow(3), FillRoughEstimate);
        march.SetGeneratedCallDetailHandler(generated);
        march.SetInvoiceType(FillRoughEstimate);
    }
    struct Bound {
        Bound() { CTarvexGm::SetMaxCalls(8); }
        ~Bound() { CTarvexGm::SetMaxCalls(0); }
    } bound;
    CMainFrame& frame = app.Frame();
    RecordingJobs* jobs = InstallJobs(frame);
    QVERIFY(app.SwitchTo(ID_SCREEN_INVOICES));
    auto* screen = app.Screen<CTarvexInvoiceMgr>(ID_SCREEN_INVOICES);
    screen->List()->setCurrentItem(Item(screen->List(), "March"));
    app.boxes.ExpectDialog("Invoice Wizard", [&](QDialog& d) -> int {
        auto& sheet = static_cast<CTarvexInvcWzd&>(d);
        sheet.Tabs()->setCurrentIndex(2);
        auto* fill = qobject_cast<CTarvexInvcWzdFillType*>(sheet.GetPage(2));
        // The estimate's row, the typical day's calls and 3 a day for 28 days.
        app.boxes.Expect(LoadString(61500).arg(8).arg(1 + 3 + 3 * 28).arg("Typical Day"), IDOK);
        fill->Radio(1)->click();
        [&] { QVERIFY(fill->Radio(0)->isChecked()); }();
        fill->Radio(2)->click();
        app.boxes.Expect(LoadString(61501).arg(8).arg(1 + 3 + 3 + 3), IDOK);
        sheet.Button(1)->click();
        return sheet.result();
    });
    screen->OnInvoiceDetails();
    AppFixture::ProcessEvents();
    const CTarvexInvoice march = doc.GetInvoiceHandler()[0];
    QCOMPARE(march.GetInvoiceType(), int(FillAllCalls));
    QCOMPARE(march.GetCallDetailHandler(FillAllCalls).GetSize(), 0);
    QCOMPARE(jobs->builds.size(), 1);
    QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
}

QTEST_MAIN(InvoicesTest)
#include "invoices_test.moc"
