// The analysis screen (its ranking is tested in the core) over the real
// job worker with a rating service answered by fixed rows: choosing, the cache, the
// boxes, the views, the summary, printing and the tour step.
#include "screens/analysis.h"

#include <grendal/barchart.h>
#include <grendal/layout.h>
#include <grendal/spreadsheet.h>
#include <grendal/tour.h>
#include <grendal/tourwindows.h>
#include <orbly/invoice.h>

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHelpEvent>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "jobfakes.h"
#include "jobs/jobs.h"
#include "mainframe.h"
#include "rankingcases.h"
#include "screens/analysisview.h"
#include "tarvextesting/snapshot.h"
#include "tarvextestsupport/appfixture.h"

using namespace tarvex;
using namespace tarvex::analysis;

namespace {

// The leading blank belongs to the name, and noPlanIsCostlyWithoutAReference writes the same text
// out by hand, so the two have to change together.
const QString kDontKnow = QStringLiteral(" Don't know");

// Adds the calls in the order given. Tests use it to replace the calls AddInvoice generated, for
// instance when the line's own plan is not one the calls can carry.
CTarvexCallDetailHandler CallsOf(const QList<CTarvexCallDetail>& calls) {
    CTarvexCallDetailHandler handler;
    for (const CTarvexCallDetail& call : calls) handler.Add(call);
    return handler;
}

// An invoice with generated calls on the lines given (name and plan), $10.00 / $2.50.
void AddInvoice(CTarvexDoc& document, const QString& name,
                const QList<QPair<QString, QString>>& lines, int style = 2, bool calls = true) {
    CTarvexInvoice invoice;
    invoice.SetName(name);
    invoice.SetInvoiceType(style);
    // Month, day, year: everyPrintedPageHasAHeading finds this date on paper as 03/15/98.
    invoice.SetDateAsOf(3, 15, 1998);
    invoice.SetLdTotalCharges(10.00);
    // The two totals add up to $12.50, the cost theUsersOwnPlanLeftOut expects when the bill
    // stands in for a plan. Changing either amount changes expected texts further down.
    invoice.SetIntlTotalCharges(2.50);
    CTarvexPhoneHandler phones;
    CTarvexCallDetailHandler generated;
    for (const auto& [line, plan] : lines) {
        phones.Add(CTarvexPhone(line, "2012001234", 'R', plan));
        // With calls false the invoice still has its lines but no call, which is what brings up
        // the box about no valid calls.
        if (calls) generated.Add(Call(line, plan));
    }
    invoice.SetPhoneHandler(phones);
    invoice.SetGeneratedCallDetailHandler(generated);
    document.GetInvoiceHandler().Add(invoice);
}

}  // namespace

// Tests of the screen build a Screen of their own, so no cached result, expected box or rating row
// carries over from one to the next. The usual order is: make the Screen, set the fake's answers
// and the boxes expected, call Open, then act and Settle before looking at the result.
class AnalysisTest : public QObject {
    Q_OBJECT

    // The program with the analysis screen on show over fake ratings.
    struct Screen {
        // Declared first and so destroyed last: the fake rating below goes before the program
        // does. That order is harmless because the destructor's body has closed the program by
        // then.
        AppFixture app;
        // The Screen keeps ownership; InstallRating is handed the bare pointer. The fake therefore
        // has to live until the jobs that call it have ended.
        std::shared_ptr<FakeJobRating> rating = std::make_shared<FakeJobRating>();
        CTarvexJobs* jobs = nullptr;
        CTarvexAnalysis* screen = nullptr;

        // Fills the document and installs the fake but opens nothing. That leaves a test room to
        // set rows, result codes and expected boxes before Open starts the first analysis.
        explicit Screen(const std::function<void(CTarvexDoc&)>& invoices) {
            invoices(app.Document());
            jobs = dynamic_cast<CTarvexJobs*>(app.Frame().GetJobs());
            rating->passOn = &app.RealRating();  // how to change plan, places, texts
            app.InstallRating(rating.get());
        }
        ~Screen() { app.Close(); }  // the jobs end before their rating service
        // Opening the screen already analyses the first choice, so this waits for that job too. It
        // gives false when the screen is not there or the work does not end in time; a box that
        // the first analysis brings up must be expected before this call.
        bool Open() {
            app.SwitchTo(ID_SCREEN_ANALYSIS);
            screen = app.Screen<CTarvexAnalysis>(ID_SCREEN_ANALYSIS);
            return screen && Settle();
        }
        // Lets the job and every posted display end.
        bool Settle() {
            // Two steps are needed: first the jobs must run out, for at most 20 seconds, then the
            // events they posted must be handled, since those fill the sheet and the chart.
            // Checking the screen before the events are processed would look at the old display.
            const bool idle = QTest::qWaitFor([this] { return !jobs->IsBusy(); }, 20000);
            AppFixture::ProcessEvents();
            return idle && !screen->IsBusy();
        }
        // Acts as a user picking an entry. Qt does not emit activated for setCurrentIndex, so it
        // is emitted by hand; this also makes choosing the entry that is already current count as
        // a choice, which aLineWithoutCalls and anInvoiceThatIsGone need. A text not in the list
        // gives index -1.
        void Choose(QComboBox* combo, const QString& text) {
            combo->setCurrentIndex(combo->findText(text));
            emit combo->activated(combo->currentIndex());
        }
    };

private slots:
    // Qt Test runs this once before the other tests and runs none of them if it fails, so
    // snapshots are not compared under a different look.
    void initTestCase() {
        QString why;
        QVERIFY2(pinSnapshotLook(&why), qPrintable(why));
    }

    // ---------------------------------------------------------------- the sheet's cells

    void compareCells_data() {
        // Column 0 holds names, 1 and 3 amounts of money, 4 the savings. The expected order is
        // compared exactly, so the function must return -1, 0 or 1 and not just a number of the
        // right sign.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::newRow("names byte by byte") << "AT&T"
                                            << "Sprint" << 0 << -1;
        QTest::newRow("names: capitals first") << "b"
                                               << "B" << 0 << 1;
        // As text "$10.00" would come before "$9.50", because 1 sorts before 9; as amounts 9.50 is
        // less than 10.00, hence -1.
        QTest::newRow("money by amount") << "$9.50"
                                         << "$10.00" << 1 << -1;
        QTest::newRow("equal money") << "$10.00"
                                     << "$10.00" << 3 << 0;
        // The savings column is turned round: 20 is more than 5 and still gives -1, so an
        // ascending sort puts the biggest saving on top. By the same rule -12% in the next row
        // comes after 0%.
        QTest::newRow("savings descending") << "20%"
                                            << "5%" << 4 << -1;
        QTest::newRow("negative savings") << "-12%"
                                          << "0%" << 4 << 1;
    }
    void compareCells() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, column);
        QFETCH(int, order);
        QCOMPARE(CompareCells(a, b, column), order);
    }

    // The core's table of ranking cases, quirks included, run through a grid and a bar
    // chart as the screen fills them: rows in the service's order, the grid sorted by its
    // total column, the chart by its values. Both end in the core's order.
    void theGridAndTheChartSortLikeTheCore() {
        QWidget host;
        host.resize(600, 400);
        for (const testing::RankingCase& c : testing::RankingCases()) {
            const Ranking ranking = RankPlans(testing::InputOf(c));
            // A failed ranking gives no order to compare with, so its case is passed over.
            if (ranking.failed) continue;
            CTarvexSpreadSheet sheet;
            QVERIFY(sheet.Create(0, QRect(0, 0, 545, 140), &host, 1));
            sheet.SetSortFunc(&CompareCells);
            for (int column = 0; column < 5; ++column)
                sheet.InsertColumn(column, QString::number(column), 0, 80);
            CTarvexBarChart chart;
            QVERIFY(chart.Create(1, QRect(0, 0, 545, 140), &host, 2));
            // Undoes the ranking: origin[k] is the place the service gave to the row now ranked k.
            // With origin {2, 0, 1}, rows[0] goes to place 2, rows[1] to place 0 and rows[2] to
            // place 1, so the sheet is filled with rows[1], rows[2], rows[0]. Filling it in ranked
            // order would let a sort that does nothing pass. The pointers stay good because
            // ranking is const and outlives them.
            QList<const RankedRow*> inServiceOrder(ranking.rows.size());
            for (int k = 0; k < ranking.rows.size(); ++k)
                inServiceOrder[ranking.origin[k]] = &ranking.rows[k];
            for (int i = 0; i < inServiceOrder.size(); ++i) {
                const RankedRow& row = *inServiceOrder[i];
                // InsertItem makes the row and sets its name in column 0; the loop below then
                // fills columns 1 to 4 of that same row.
                sheet.InsertItem(i, row.cells[0], 0, 0);
                for (int column = 1; column < 5; ++column)
                    sheet.SetItemText(i, column, row.cells[column], TextColour(row.kind), 0);
                chart.InsertItem(i, row.cells[0], BarColour(row.kind), row.shownTotal());
            }
            sheet.SortItems(1, true);
            QStringList core, grid, bars;
            for (int i = 0; i < ranking.rows.size(); ++i) {
                core << ranking.rows[i].cells[0];
                grid << sheet.GetItemText(i, 0);
                // No call sorts the chart: asked by index, it already gives its bars in the order
                // of their values.
                bars << chart.GetItemLabel(i);
                // What the bar says is what the sheet says.
                QCOMPARE(grendal::FormatNumber("$%0.02lf", chart.GetItemValue(i), QString()),
                         ranking.rows[i].cells[1]);
            }
            QVERIFY2(grid == core, qPrintable(QString(c.name) + ": " + grid.join(", ")));
            QVERIFY2(bars == core, qPrintable(QString(c.name) + ": " + bars.join(", ")));
        }
    }

    // ---------------------------------------------------------------- the screen

    void choosingPaintsTheResult() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "AT&T Basic"}}); });
        // The user's plan costs 10.00, so Sprint Basic at 8.00 saves 2.00 of 10.00, or 20%, and
        // his own row shows 0%. The third row costs more than he pays and has a name too long for
        // its column, for the snapshots.
        s.rating->rows = {{"Sprint Basic", 8.0, 0.0, 8.0},
                          {"AT&T Basic", 9.0, 1.0, 10.0},
                          {"A plan with a name much longer than its column", 14.0, 0.0, 14.0}};
        QVERIFY(s.Open());
        CTarvexAnalysis* screen = s.screen;
        QCOMPARE(s.rating->allPlansCalls.load(), 1);
        CTarvexSpreadSheet* sheet = screen->GetSheet();
        CTarvexBarChart* chart = screen->GetChart();
        QCOMPARE(sheet->GetItemCount(), 3);
        QCOMPARE(sheet->GetItemText(0, 0), "Sprint Basic");
        QCOMPARE(sheet->GetItemText(1, 1), "$10.00");
        QCOMPARE(sheet->GetItemText(1, 4), "0%");
        // Green for a row cheaper than the user's plan, red for the one at 14.00; the chart gives
        // his own bar, the second, a blue of its own.
        QCOMPARE(QColor::fromRgb(sheet->GetItemColor(0, 1)), QColor(0, 128, 0));
        QCOMPARE(QColor::fromRgb(sheet->GetItemColor(2, 1)), QColor(239, 0, 0));
        QCOMPARE(chart->GetItemCount(), 3);
        // The middle of the chart equals the user's cost of $10.00, the amount the other plans are
        // measured against.
        QCOMPARE(chart->GetMiddleNumber(), 10.0);
        QCOMPARE(chart->GetItemLabel(0), "Sprint Basic");
        QCOMPARE(QColor::fromRgb(chart->GetItemColor(1)), QColor(101, 123, 255));
        QCOMPARE(screen->GetPlanCount(), 3);
        const Ranking& r = screen->GetRanking();
        QCOMPARE(QStringList({r.bestPlan, r.bestCost, r.bestSavings, r.userCost, r.userPlan}),
                 QStringList({"Sprint Basic", "$8.00", "20%", "$10.00", "AT&T Basic"}));
        QVERIFY(!s.app.Frame().IsWorkingLong());
        // The screen opens with the bars on show. The sheet is filled as well while hidden, so the
        // list button has nothing to rate again.
        QVERIFY(chart->isVisible() && !sheet->isVisible());
        TARVEX_COMPARE_SNAPSHOT(render(screen), "analysis_bar");

        screen->FindControl<QPushButton>(CTarvexAnalysis::IDC_LIST)->click();
        QVERIFY(sheet->isVisible() && !chart->isVisible());
        QVERIFY(screen->Control(CTarvexAnalysis::IDC_BAR)->isVisible());
        // The shown button keeps the keyboard, and none is drawn as default (that looks
        // focused all the time).
        QVERIFY(screen->Control(CTarvexAnalysis::IDC_BAR)->hasFocus());
        for (auto* b : screen->findChildren<QPushButton*>()) QVERIFY(!b->isDefault());
        QCOMPARE(screen->GetTitleText(), "Cost Savings by Carrier Plan");
        TARVEX_COMPARE_SNAPSHOT(render(screen), "analysis_list");
        screen->FindControl<QPushButton>(CTarvexAnalysis::IDC_BAR)->click();
        QCOMPARE(screen->GetTitleText(), "Cost by Carrier Plan");
        QVERIFY(chart->isVisible());
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
    }

    void theCacheSparesARating() {
        // The two lines have different plans so that userPlan tells which line's result is on
        // show.
        Screen s([](CTarvexDoc& d) {
            AddInvoice(d, "March", {{"Home", "AT&T Basic"}, {"Office", "MCI Basic"}});
        });
        QVERIFY(s.Open());
        s.Choose(s.screen->GetPhoneCombo(), "Office");
        QVERIFY(s.Settle());
        // One rating for Home on opening and one for Office. Going back to Home must leave the
        // count at 2.
        QCOMPARE(s.rating->allPlansCalls.load(), 2);
        QCOMPARE(s.screen->GetRanking().userPlan, "MCI Basic");
        s.Choose(s.screen->GetPhoneCombo(), "Home");
        // Checked straight after the choice and before Settle, while a job started by it would
        // still be counted.
        QCOMPARE(s.jobs->GetBusyCount(), 0);  // no job: the frame stays enabled
        QVERIFY(!s.app.Frame().IsWorkingLong());
        QVERIFY(s.Settle());
        QCOMPARE(s.rating->allPlansCalls.load(), 2);
        QCOMPARE(s.screen->GetRanking().userPlan, "AT&T Basic");
        // The cached result has to fill the sheet again, not just the ranking. No rows are set in
        // this test, so the three come from the fake's own answer.
        QCOMPARE(s.screen->GetSheet()->GetItemCount(), 3);
        QCOMPARE(s.screen->GetCacheSize(), 2);
        // Leaving the screen forgets the results.
        QVERIFY(s.app.SwitchTo(ID_SCREEN_MAIN_MENU));
        // The same screen object is asked after the switch: leaving empties its cache but does not
        // destroy it. The chosen invoice is kept in the document instead.
        QCOMPARE(s.screen->GetCacheSize(), 0);
        QCOMPARE(s.app.Document().GetSelectedInvoice(), "March");
    }

    void noValidCallsThenAnotherChoice() {
        Screen s([](CTarvexDoc& d) {
            AddInvoice(d, "April", {{"Home", "AT&T Basic"}}, 2, false);
            AddInvoice(d, "March", {{"Home", "AT&T Basic"}});
        });
        // Set before Open because the first analysis, that of April, shows the box while Open is
        // still running.
        s.app.boxes.Expect(
            "No valid calls exist for this invoice.\nPlease choose a different "
            "invoice or go to \nthe invoice manager and enter new calls.",
            IDOK);
        QVERIFY(s.Open());  // April comes first in the list
        QCOMPARE(s.screen->GetSheet()->GetItemCount(), 0);
        // An invoice without calls is turned away before the rating service is asked.
        QCOMPARE(s.rating->allPlansCalls.load(), 0);
        s.Choose(s.screen->GetInvoiceCombo(), "March");
        QVERIFY(s.Settle());
        QCOMPARE(s.rating->allPlansCalls.load(), 1);
        QCOMPARE(s.screen->GetSheet()->GetItemCount(), 3);
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
    }

    void aLineWithoutCalls() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "AT&T Basic"}}); });
        QVERIFY(s.Open());
        // A reference into the document, so what is set on it reaches the invoice the screen
        // reads. The phone handler below is a copy and has to be set back after the line is added.
        CTarvexInvoice& march = s.app.Document().GetInvoiceHandler().ElementAt(0);
        CTarvexPhoneHandler lines = march.GetPhoneHandler();
        lines.Add(CTarvexPhone("Office", "2012001234", 'R', "MCI Basic"));
        march.SetPhoneHandler(lines);
        // Choosing the invoice again makes the screen read its lines anew, so that Office can be
        // found in the phone list. Home still has its calls, so no box is expected until Office is
        // chosen.
        s.Choose(s.screen->GetInvoiceCombo(), "March");
        QVERIFY(s.Settle());
        s.app.boxes.Expect("No valid calls exist for current phone in this invoice.", IDOK);
        s.Choose(s.screen->GetPhoneCombo(), "Office");
        QVERIFY(s.Settle());
        QCOMPARE(s.screen->GetSheet()->GetItemCount(), 0);
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
    }

    void anInvoiceThatIsGone() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "AT&T Basic"}}); });
        QVERIFY(s.Open());
        QCOMPARE(s.screen->GetSheet()->GetItemCount(), 3);
        // Renamed behind the list's back: the list's name finds no invoice.
        s.app.Document().GetInvoiceHandler().ElementAt(0).SetName("March (renamed)");
        s.Choose(s.screen->GetPhoneCombo(), "Home");
        QCOMPARE(s.jobs->GetBusyCount(), 0);
        QVERIFY(s.Settle());
        // Still the one rating of the opening. Home had a result then, yet its rows do not come
        // back: with the invoice not found, the sheet and the ranking are emptied.
        QCOMPARE(s.rating->allPlansCalls.load(), 1);
        QCOMPARE(s.screen->GetSheet()->GetItemCount(), 0);
        QVERIFY(s.screen->GetRanking().userCost.isEmpty());
    }

    void aDatabaseError() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "AT&T Basic"}}); });
        // With resultFromPlan off the fake answers with allPlansResult instead of a result worked
        // out from the user's plan. The negative code reaches the user without its sign, as (212).
        s.rating->resultFromPlan = false;
        s.rating->allPlansResult = -212;
        s.app.boxes.Expect(
            "An error occured in our database and your plan cannot not be "
            "analyzed. (212)",
            IDOK);
        QVERIFY(s.Open());
        // The history keeps the boxes already answered, which is how a title can be checked after
        // the box has closed.
        QCOMPARE(s.app.boxes.History().last().title, "Database Error");
        QCOMPARE(s.screen->GetSheet()->GetItemCount(), 0);
        QCOMPARE(s.screen->GetCacheSize(), 0);  // a failure is not kept
        QVERIFY(!s.app.Frame().IsWorkingLong());
        TARVEX_COMPARE_SNAPSHOT(render(s.screen), "analysis_empty");
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
    }

    void howToChange_data() {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("text");
        // The line breaks and double blanks are part of the text the box is expected to show.
        QTest::newRow("a plan of a known carrier")
            << "AT&T One Rate"
            << "If you want to change your plan to \"AT&T One Rate\", you can call AT&T at\n"
               "1-800-222-0300.  Tell them you want to subscribe to their \"AT&T One Rate\" "
               "calling\nplan.  It should take several days for your service to be switched over.";
        QTest::newRow("My Plan") << "My Plan"
                                 << "Sorry Tarvex!Ovra cannot tell you how change to \"My Plan\" "
                                    "because it is a fictional plan";
        QTest::newRow("no information") << "Plan X"
                                        << "Sorry currently Tarvex!Ovra does not contain the "
                                           "information on how to change to this plan.";
    }
    void howToChange() {
        QFETCH(QString, plan);
        QFETCH(QString, text);
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", kDontKnow}}); });
        // The service does not send a row named "My Plan"; the ranking adds it for a user whose
        // plan is not known. For that case the service therefore answers with some other plan, and
        // in the others with the plan asked about.
        s.rating->rows = {{plan == "My Plan" ? QString("AT&T Basic") : plan, 1.0, 0.0, 1.0}};
        s.rating->allPlansResult = -213;
        QVERIFY(s.Open());
        CTarvexSpreadSheet* sheet = s.screen->GetSheet();
        // The row is looked up by name because its place depends on the sorting and on the row
        // added for the user. If the name is missing the loop stops at the item count, and the
        // check below fails.
        int row = 0;
        while (row < sheet->GetItemCount() && sheet->GetItemText(row, 0) != plan) ++row;
        QVERIFY(row < sheet->GetItemCount());
        QString tip;
        // The sheet's signals are emitted by hand in place of moving and clicking the mouse. The
        // answer comes back through the pointer, so the slot must have run by the time emit
        // returns.
        emit sheet->rowTip(sheet->GetDlgCtrlID(), row, &tip);
        QCOMPARE(tip, "How to change to " + plan);
        // The box opens while rowNotify is being emitted, so it has to be expected first.
        s.app.boxes.Expect(text, IDOK);
        emit sheet->rowNotify(sheet->GetDlgCtrlID(), row);
        QCOMPARE(s.app.boxes.History().last().title, "Tarvex!Ovra");
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
    }

    void sortingByAHeading() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "AT&T Basic"}}); });
        QVERIFY(s.Open());
        CTarvexSpreadSheet* sheet = s.screen->GetSheet();
        QCOMPARE(sheet->GetSortColumn(), 1);  // sorted by total, so a click sorts down
        // On a fresh sheet this call sorts upwards, as theGridAndTheChartSortLikeTheCore uses it.
        // Here column 1 is already the sort column, so the same call turns the order round and the
        // dearest plan, MCI Basic, comes first.
        sheet->SortItems(1, true);
        QCOMPARE(sheet->GetItemText(0, 0), "MCI Basic");
        sheet->SortItems(4, true);  // savings: the biggest first
        // Sprint Basic at $10.00 against the user's $11.00 saves 1 in 11, shown as 9%. A newly
        // chosen column starts in its own first order, which for savings is the biggest on top.
        QCOMPARE(sheet->GetItemText(0, 4), "9%");
        sheet->SortItems(0, true);
        QCOMPARE(sheet->GetItemText(2, 0), "Sprint Basic");
    }

    void longPlanNamesAreShortened() {
        const QString longName = "A user's plan whose name is far too long to stand in line one";
        // The long name is the plan of the line only. The call is replaced by one with a catalogue
        // plan, while the fake's rows supply the long name as a plan that was rated.
        Screen s([&](CTarvexDoc& d) {
            AddInvoice(d, "March", {{"Home", longName}});
            // Calls the service can make records of: a plan of the catalogue.
            CTarvexInvoice& march = d.GetInvoiceHandler().ElementAt(0);
            march.SetGeneratedCallDetailHandler(CallsOf({Call("Home", "AT&T Basic")}));
        });
        s.rating->resultFromPlan = false;  // the row of the long name
        s.rating->rows = {
            {"Sprint Basic", 8.0, 0.0, 8.0},
            {longName, 10.0, 0.0, 10.0},
            {"Yet another plan with a name too long for the third line", 9.0, 0.0, 9.0}};
        QVERIFY(s.Open());
        const QImage picture = render(s.screen);  // painting measures the lines
        // Index 1 is the summary line with the user's plan and index 2 the one with the best plan.
        // An empty text and rectangle mean the name was painted whole.
        QCOMPARE(s.screen->GetSummaryTip(1), longName);
        QVERIFY(!s.screen->GetSummaryTipRect(1).isEmpty());
        QVERIFY(s.screen->GetSummaryTip(2).isEmpty());  // "Sprint Basic" fits
        QVERIFY(s.screen->GetSummaryTipRect(2).isEmpty());
        // The whole name shows in its tooltip even with the program's (help) tooltips off.
        s.app.Frame().OnCommand(ID_TOGGLE_TOOLTIPS);
        // Shows that the tooltips were on before the toggle; had they been off, the command would
        // have turned them on and the check below would prove nothing.
        QVERIFY(!s.app.Frame().ToolTipsEnabled());
        const QPoint at = s.screen->GetSummaryTipRect(1).center();
        QHelpEvent help(QEvent::ToolTip, at, s.screen->mapToGlobal(at));
        QApplication::sendEvent(s.screen, &help);
        QTRY_COMPARE(QToolTip::text(), longName);
        QToolTip::hideText();
        // Toggled a second time to leave the setting as it was found. The snapshot compares the
        // picture taken before any of this, so neither the toggle nor the tooltip can show in it.
        s.app.Frame().OnCommand(ID_TOGGLE_TOOLTIPS);
        TARVEX_COMPARE_SNAPSHOT(picture, "analysis_shortened");
    }

    void plansNotRankedAreCountedWithATip() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "AT&T Basic"}}); });
        // Each name goes with the number of calls it has no rate for, which the tip repeats. Plans
        // left out are counted apart and do not add to the plan count of three.
        s.rating->leftOut = {{"Excel Dime Deal", 1}, {"Excel Basic", 1}};
        QVERIFY(s.Open());
        QCOMPARE(s.screen->GetPlanCount(), 3);
        QCOMPARE(s.screen->GetRanking().leftOutCount, 2);
        QVERIFY(s.screen->GetRanking().leftOutTip.contains("Excel Basic: no rate for 1"));
        TARVEX_COMPARE_SNAPSHOT(render(s.screen), "analysis_notranked");
    }

    // His plan cannot rate two of his calls: line 1 says so, his bill stands in for it as
    // "My Plan", and the row's "?" says what that row is.
    void theUsersOwnPlanLeftOut() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "Excel Basic"}}); });
        s.rating->leftOut = {{"Excel Dime Deal", 1}, {"Excel Basic", 2}};
        QVERIFY(s.Open());
        const Ranking& r = s.screen->GetRanking();
        QCOMPARE(r.ownPlanLeftOut, "Excel Basic");
        QCOMPARE(r.ownPlanUnrated, 2);
        // The $12.50 is the whole bill, 10.00 long distance and 2.50 international, and it is what
        // the best plan's $10.00 is compared with.
        QCOMPARE(QStringList({r.userPlan, r.userCost, r.bestPlan, r.bestCost}),
                 QStringList({"My Plan", "$12.50", "Sprint Basic", "$10.00"}));
        // The line carries two tabs, at the places of the plan's name and of the cost, so
        // splitting it gives three parts. Putting the values back between them gives the sentence
        // the user reads.
        const QStringList parts = r.ownLeftOutLine.split('\t');
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[0] + r.ownPlanLeftOut + parts[1] + r.userCost + parts[2],
                 "Excel Basic has no rate for 2 of your calls, so your bill of $12.50 stands "
                 "in for it.");
        CTarvexSpreadSheet* sheet = s.screen->GetSheet();
        int mine = -1;
        for (int i = 0; i < sheet->GetItemCount(); ++i)
            if (sheet->GetItemText(i, 0) == "My Plan") mine = i;
        QVERIFY(mine >= 0);
        // A different text from the one howToChange expects for "My Plan": there the user's plan
        // is not known, here it is known but could not be ranked. The screen has to tell the two
        // apart though the row has the same name.
        s.app.boxes.Expect(
            "\"My Plan\" is your own bill: Excel Basic has no rate for 2 of your "
            "calls, so it cannot be ranked and your bill stands in for it.",
            IDOK);
        s.screen->ShowHowToChange(mine);
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
        TARVEX_COMPARE_SNAPSHOT(render(s.screen), "analysis_ownleftout");
    }

    // A call no plan can rate, within one LATA now: line 2 says so, and on a bill of
    // entered totals the user's plan keeps its rated cost ($11.00), as the plans beside it
    // rate the other call only, not the bill's $10.00 that pays for both.
    void callsNotRatedAreSaid() {
        Screen s([](CTarvexDoc& d) {
            // Style 0 instead of the usual 2 makes this the bill of entered totals.
            AddInvoice(d, "March", {{"Home", "AT&T Basic"}}, 0);
            CTarvexInvoice& march = d.GetInvoiceHandler().ElementAt(0);
            CTarvexCallDetail local = Call("Home", "AT&T Basic");
            local.SetTnFrom("2012005555");
            local.SetTnTo("2012001234");
            // Two calls, one of which can be rated. The sentence checked below gives the number of
            // the unrated one and speaks of the others.
            march.SetGeneratedCallDetailHandler(CallsOf({Call("Home", "AT&T Basic"), local}));
        });
        QVERIFY(s.Open());
        const Ranking& r = s.screen->GetRanking();
        QCOMPARE(r.unratedLine,
                 "1 of your calls is now a local call and is not rated; the best plan for the "
                 "others is:");
        // The saving is 11.00 less 10.00. Had the bill's $10.00 been taken as the user's cost,
        // Sprint Basic would save nothing.
        QCOMPARE(QStringList({r.userCost, r.bestPlan, r.savingText}),
                 QStringList({"$11.00", "Sprint Basic", "$1.00"}));
        TARVEX_COMPARE_SNAPSHOT(render(s.screen), "analysis_unrated");
    }

    // A shared bill whose other part is not known: no reference, so no plan is painted
    // better or costly and the legend names no kind.
    void noPlanIsCostlyWithoutAReference() {
        Screen s([](CTarvexDoc& d) {
            AddInvoice(d, "March", {{"Home", " Don't know"}, {"Office", " Don't know"}});
        });
        QVERIFY(s.Open());
        const Ranking& r = s.screen->GetRanking();
        QVERIFY(!r.untold.isEmpty());
        for (const RankedRow& row : r.rows) QCOMPARE(row.kind, Plain);
        // The mask drops the top byte, so just the red, green and blue parts are compared with the
        // light grey of a plain bar.
        for (int i = 0; i < s.screen->GetChart()->GetItemCount(); ++i)
            QCOMPARE(s.screen->GetChart()->GetItemColor(i) & 0xFFFFFFu, 0xC0C0C0u);
        TARVEX_COMPARE_SNAPSHOT(render(s.screen), "analysis_untold");
    }

    // Plan names that begin alike, and names of an invoice and a line longer than a page
    // is wide. On the screen a cut name never reads as another plan's name ("Excel Prime
    // Business Select 4" is a plan of its own, and so is "Excel Dime Deal"); on paper
    // every name is printed whole and the heading wraps within the page.
    void namesOfAnyLength() {
        // (At most 64 characters: a longer name in a file is cut as it is read.)
        const QString invoice = "The bill of the kitchen telephone for February, past the page";
        const QString line = "Kitchen telephone of the back room downstairs by the stairs";
        const QString mine = "Excel Prime Business Select 3 + WorldRate One";
        const QString best = "Excel Prime Business Select 4 + WorldRate One";
        Screen s([&](CTarvexDoc& d) {
            // The call made for this plan is replaced at once by one with a catalogue plan, as in
            // longPlanNamesAreShortened; the combined names reach the ranking through the fake's
            // rows.
            AddInvoice(d, invoice, {{line, mine}});
            CTarvexInvoice& bill = d.GetInvoiceHandler().ElementAt(0);
            bill.SetGeneratedCallDetailHandler(CallsOf({Call(line, "AT&T Basic")}));
        });
        s.rating->resultFromPlan = false;
        // The place of the user's plan in the rows below, counted from 0. It has to follow if the
        // rows are put in another order.
        s.rating->allPlansResult = 1;
        // A plan the ranking leaves out is a name a cut one must not read as either.
        s.rating->businessPlans = {"Excel Prime Business Select 3", best, mine};
        // The costs are chosen so that rounding shows. 9.476 is printed as $9.48 and 9.274 as
        // $9.27, and the saving printed is $0.21, the difference of the rounded amounts, though
        // the exact one is 0.202. Of 9.48 that is 2.2%, printed as 2%.
        s.rating->rows = {{best, 9.274, 0.0, 9.274},
                          {mine, 9.476, 0.0, 9.476},
                          {"Excel Prime Business Select 4", 14.53, 0.0, 14.53},
                          {"Excel Dime Deal + WorldRate One", 97.41, 0.0, 97.41},
                          {"Excel Dime Deal", 165.30, 0.0, 165.30}};
        QVERIFY(s.Open());
        // The list is put on show for the snapshot; the page printed below still holds the chart's
        // bars.
        s.screen->FindControl<QPushButton>(CTarvexAnalysis::IDC_LIST)->click();
        const QImage picture = render(s.screen);
        QCOMPARE(s.screen->GetSummaryTip(2), best);  // cut on line 3, whole in its tooltip
        TARVEX_COMPARE_SNAPSHOT(picture, "analysis_names");

        const QString page = PrintedWords(s.screen);
        for (const QString& said :
             {"Invoice to analyze: " + invoice, "Telephone to analyze: " + line,
              "You currently use " + mine + " and your cost is $9.48",
              best + " at a cost of $9.27 which would save you $0.21 (2%)"})
            QVERIFY2(page.contains(said), qPrintable(said + " not in: " + page));
        // Every bar's label whole: nothing cut, each name as often as it is printed.
        QVERIFY2(!page.contains("..."), qPrintable(page));
        QCOMPARE(page.count("Excel Prime Business Select 4"), 3);  // line 3 and two labels
        QCOMPARE(page.count("Excel Dime Deal"), 2);
        // The summary's tooltips stay those of the screen.
        QCOMPARE(s.screen->GetSummaryTip(2), best);

        // Names of the longest kind with no blank to break at: broken where the page ends,
        // nothing of them lost.
        const QString wide(64, QLatin1Char('W'));
        Screen w([&](CTarvexDoc& d) { AddInvoice(d, wide, {{wide, "AT&T Basic"}}); });
        QVERIFY(w.Open());
        QString words = PrintedWords(w.screen);
        // A name broken at the page's edge comes back as several words, which PrintedWords joins
        // with blanks. Taking out the blanks restores the name, and the texts looked for are
        // written without blanks to match.
        words.remove(QLatin1Char(' '));
        for (const QString& said : {"Invoicetoanalyze:" + wide, "Telephonetoanalyze:" + wide})
            QVERIFY2(words.contains(said), qPrintable(said + " not in: " + words));
    }

    // The words of the page the screen prints, one blank between each; every word found
    // within the page.
    static QString PrintedWords(CTarvexAnalysis* screen) {
        // The folder and the PDF in it are deleted on return, so the text has to be read before
        // that.
        QTemporaryDir folder;
        const QString pdf = folder.filePath("analysis.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // Failing to print, or to get the words out of the PDF, gives an empty string; the
        // callers' searches then fail and show that the page was empty.
        if (!screen->PrintChart(printer)) return QString();
        QProcess text;
        // With -bbox pdftotext writes each word with the corners of its box as HTML, and the lone
        // dash sends that to standard output.
        text.start(QStringLiteral(TARVEX_PDFTOTEXT), {"-bbox", pdf, "-"});
        if (!text.waitForFinished(20000) || text.exitCode() != 0) return QString();
        const QString html = QString::fromUtf8(text.readAllStandardOutput());
        // The first page's width serves for the words of further pages too.
        const QRegularExpressionMatch page =
            QRegularExpression("<page width=\"([0-9.]+)\"").match(html);
        const double width = page.captured(1).toDouble();
        QStringList words;
        auto each = QRegularExpression(
                        "<word xMin=\"([0-9.-]+)\" yMin=\"[0-9.-]+\" "
                        "xMax=\"([0-9.-]+)\"[^>]*>([^<]*)</word>")
                        .globalMatch(html);
        while (each.hasNext()) {
            const QRegularExpressionMatch word = each.next();
            // A word over the left or right edge replaces the whole text by this message, so that
            // the caller's search fails and names the word in its report.
            if (word.captured(1).toDouble() < 0 || word.captured(2).toDouble() > width)
                return "(past the page's edge) " + word.captured(3);
            words << word.captured(3).replace("&amp;", "&").replace("&quot;", "\"");
        }
        return words.join(QLatin1Char(' '));
    }

    // The words of the printed pages with the top of each (pdftotext's boxes), in order.
    static QList<std::pair<QString, double>> PrintedWordTops(CTarvexAnalysis* screen) {
        QTemporaryDir folder;
        const QString pdf = folder.filePath("analysis.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // Stays empty when the printing or the reading fails, so a caller has to check for that
        // before going through the words.
        QList<std::pair<QString, double>> words;
        if (!screen->PrintChart(printer)) return words;
        QProcess text;
        text.start(QStringLiteral(TARVEX_PDFTOTEXT), {"-bbox", pdf, "-"});
        if (!text.waitForFinished(20000) || text.exitCode() != 0) return words;
        auto each =
            QRegularExpression("<word xMin=\"[0-9.-]+\" yMin=\"([0-9.-]+)\"[^>]*>([^<]*)</word>")
                .globalMatch(QString::fromUtf8(text.readAllStandardOutput()));
        while (each.hasNext()) {
            const QRegularExpressionMatch word = each.next();
            words.append({word.captured(2).replace("&amp;", "&"), word.captured(1).toDouble()});
        }
        return words;
    }

    // On paper a line breaks at blanks, never between an amount and its percentage nor
    // inside a label or between it and its value, wherever the names put the end of the
    // line.
    void printedLinesKeepAmountsAndLabelsWhole() {
        // Twelve rounds, with 0 to 44 letters added to both names, move the end of the printed
        // line over the amounts and labels step by step. One fixed length could pass by luck.
        for (int n = 0; n <= 44; n += 4) {
            const QString invoice = "March" + QString(n, QLatin1Char('m'));
            const QString best = "Sprint Basic" + QString(n, QLatin1Char('s'));
            Screen s([&](CTarvexDoc& d) { AddInvoice(d, invoice, {{"Shop2", "AT&T Basic"}}); });
            // The saving is 7.00 of 10.00, so the page should hold one amount followed by its
            // percentage, (70%).
            s.rating->rows = {{best, 3.0, 0.0, 3.0}, {"AT&T Basic", 9.0, 1.0, 10.0}};
            QVERIFY(s.Open());
            const QList<std::pair<QString, double>> words = PrintedWordTops(s.screen);
            QVERIFY(!words.isEmpty());
            const QString where = QString("names %1 longer").arg(n);
            // True when count words starting at from have the same top; false also when the list
            // ends before that. Comparing the doubles exactly works because words of one line
            // carry the same printed number.
            auto sameLine = [&](int from, int count) {
                for (int i = from + 1; i < from + count; ++i)
                    if (i >= words.size() || words[i].second != words[from].second) return false;
                return true;
            };
            int percentages = 0, labels = 0;
            for (int i = 0; i < words.size(); ++i) {
                // Takes a percentage in brackets that follows a word starting with a dollar sign,
                // so the pair checked is an amount and its share.
                if (QRegularExpression("^\\(\\d+%\\)$").match(words[i].first).hasMatch() && i > 0 &&
                    words[i - 1].first.startsWith('$')) {
                    ++percentages;
                    QVERIFY2(sameLine(i - 1, 2), qPrintable(where + ": " + words[i - 1].first));
                }
                // A label is three words, such as "Invoice to analyze:", and the value begins with
                // the fourth; that is why four words must share a line.
                for (const char* label : {"Invoice", "Telephone"})
                    if (words[i].first == label && i + 2 < words.size() &&
                        words[i + 2].first == "analyze:") {
                        ++labels;
                        QVERIFY2(sameLine(i, 4), qPrintable(where + ": " + label));
                    }
            }
            // The exact counts make sure the loop found what it was to check. Without them a page
            // whose wording had changed would pass with nothing compared.
            QCOMPARE(percentages, 1);
            QCOMPARE(labels, 2);
        }
    }

    // A chart longer than a page: every page has a heading, the first the whole one, each
    // further one the title with its number, the invoice and the line.
    void everyPrintedPageHasAHeading() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "AT&T Basic"}}); });
        s.rating->rows = {{"AT&T Basic", 90.0, 0.0, 90.0}};
        // Fifty plans, Plan 10 to Plan 59 at $10 to $59, beside the user's at $90: more bars than
        // one page holds.
        for (int i = 0; i < 50; ++i)
            s.rating->rows.append({QString("Plan %1").arg(i + 10), 10.0 + i, 0.0, 10.0 + i});
        QVERIFY(s.Open());
        QTemporaryDir folder;
        const QString pdf = folder.filePath("analysis.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(s.screen->PrintChart(printer));
        // Reads a single page, since first and last are the same number, and folds line breaks and
        // runs of blanks into one blank so that a heading can be compared as one string. A page
        // past the end gives an empty text, which ends the loop below.
        auto pageText = [&](int n) {
            QProcess text;
            text.start(QStringLiteral(TARVEX_PDFTOTEXT),
                       {"-f", QString::number(n), "-l", QString::number(n), pdf, "-"});
            if (!text.waitForFinished(20000) || text.exitCode() != 0) return QString();
            return QString::fromUtf8(text.readAllStandardOutput()).simplified();
        };
        const QString first = pageText(1);
        QVERIFY2(first.startsWith("Cost Savings by Carrier Plan Invoice to analyze: March"),
                 qPrintable(first));
        int pages = 1;
        // The text in hand is that of page pages + 1. It starts with page 2 while pages is 1; the
        // step then raises pages to 2 and reads page 3. When that one is empty the loop ends with
        // pages at 2, the number of pages printed.
        for (QString page = pageText(2); !page.isEmpty(); page = pageText(++pages + 1)) {
            // The dollar sign at the end means an amount of the chart must follow straight after
            // the line's name, with no more heading between them.
            const QString heading =
                QString(
                    "Cost Savings by Carrier Plan - page %1 Invoice to analyze: March "
                    "(Invoice as of 03/15/98) Telephone to analyze: Home $")
                    .arg(pages + 1);
            QVERIFY2(page.startsWith(heading), qPrintable(page));
            QVERIFY2(page.contains("Plan"), qPrintable(page));  // and bars under it
        }
        // On a single page the loop would not have run, and no further heading would have been
        // checked.
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
    }

    // With no result the print commands say so; nothing reaches a printer.
    void nothingToPrint() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "April", {{"Home", "AT&T Basic"}}, 2, false); });
        // The beginning of the text is enough here; noValidCallsThenAnotherChoice expects the same
        // box with its full wording.
        s.app.boxes.Expect("No valid calls exist for this invoice.", IDOK);
        QVERIFY(s.Open());
        QVERIFY(!s.screen->HasResult());
        for (unsigned command :
             {CTarvexAnalysis::ID_FILE_PRINT, CTarvexAnalysis::ID_FILE_PRINT_DIRECT,
              CTarvexAnalysis::ID_FILE_PRINT_PREVIEW}) {
            s.app.boxes.Expect("There is no analysis to print.", IDOK);
            // The command counts as handled even though there is nothing to print.
            QVERIFY(s.screen->OnCommand(command));
        }
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        QTemporaryDir folder;
        printer.setOutputFileName(folder.filePath("none.pdf"));
        // Called directly, past the commands and their box, printing still has to refuse and leave
        // no file behind.
        QVERIFY(!s.screen->PrintChart(printer));
        QVERIFY(!QFile::exists(folder.filePath("none.pdf")));
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
    }

    void theBestPlanIsTheUsers() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "Sprint Basic"}}); });
        QVERIFY(s.Open());
        // When the user already has the best plan, the ranking gives the text "0" as the best cost
        // and not an amount in dollars.
        QCOMPARE(s.screen->GetRanking().bestCost, "0");
        TARVEX_COMPARE_SNAPSHOT(render(s.screen), "analysis_best");
    }

    void theAnalysisRequestOfAnEntryScreen() {
        Screen s([](CTarvexDoc& d) {
            AddInvoice(d, "April", {{"Home", "AT&T Basic"}});
            AddInvoice(d, "March", {{"Home", "AT&T Basic"}, {"Office", "MCI Basic"}});
        });
        // Set before Open, as another screen would leave it. Without the request the first invoice
        // in the list, April, would be analysed.
        s.app.Document().SetAnalysisRequest("March", "Office");
        QVERIFY(s.Open());
        QCOMPARE(s.screen->GetInvoiceCombo()->currentText(), "March");
        QCOMPARE(s.screen->GetPhoneCombo()->currentText(), "Office");
        QCOMPARE(s.rating->allPlansCalls.load(), 1);  // one analysis, of the line asked for
        QCOMPARE(s.screen->GetRanking().userPlan, "MCI Basic");
        // The request is used up by the opening, so coming back later does not force the same
        // choice again.
        QVERIFY(s.app.Document().GetAnalysisRequest().isEmpty());
    }

    void printingThroughThePrintKey() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "AT&T Basic"}}); });
        QVERIFY(s.Open());
        s.screen->FindControl<QPushButton>(CTarvexAnalysis::IDC_LIST)->click();
        QTemporaryDir folder;
        const QString pdf = folder.filePath("analysis.pdf");
        // The handler runs while the print dialog is open. It prints to a PDF itself and then
        // rejects the dialog, so nothing goes to a real printer.
        s.app.boxes.ExpectDialog("Print", [&](QDialog&) {
            // The chart is what gets printed, whichever view is shown.
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            s.screen->PrintChart(printer);
            return int(QDialog::Rejected);
        });
        // The key goes to a combo box, not to the screen itself, so the shortcut has to work while
        // a child has the keyboard.
        QTest::keyClick(s.screen->GetInvoiceCombo(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Counts page objects in the raw file. The last character of the pattern rules out /Pages,
        // the node that lists the pages, and Latin-1 turns each byte into one character, so the
        // binary parts cannot upset the reading.
        QCOMPARE(
            QString::fromLatin1(file.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")), 1);
    }

    void thePrintKeyWorksFromAnywhereOnTheScreen() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "AT&T Basic"}}); });
        QVERIFY(s.Open());
        int dialogs = 0;
        // The dialog is expected anew for each press and rejected at once. A failed check in here
        // leaves this lambda but not the test, so the count at the end is compared as well.
        auto press = [&](QWidget* target, const char* where) {
            s.app.boxes.ExpectDialog("Print", [&](QDialog&) {
                ++dialogs;
                return int(QDialog::Rejected);
            });
            target->setFocus();
            QTest::keyClick(target, Qt::Key_P, Qt::ControlModifier);
            QVERIFY2(s.app.boxes.Done(), where);
        };
        press(s.screen->GetChart(), "the chart");
        s.screen->FindControl<QPushButton>(CTarvexAnalysis::IDC_LIST)->click();
        press(s.screen->GetSheet(), "the list");
        // The four are the chart, the list, the widget focused after the dialog, and the frame.
        int expected = 4;  // and one more for a part of the list that takes the keyboard
        for (QWidget* inside : s.screen->GetSheet()->findChildren<QWidget*>())
            if (inside->isVisible() && inside->focusPolicy() != Qt::NoFocus) {
                press(inside, "inside the list");
                ++expected;
                break;
            }
        // After the print dialog closed: wherever the focus went.
        QWidget* after = QApplication::focusWidget() ? QApplication::focusWidget()
                                                     : static_cast<QWidget*>(&s.app.Frame());
        press(after, "after the dialog");
        press(&s.app.Frame(), "the frame");
        QCOMPARE(dialogs, expected);
    }

    void tourStep() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "AT&T Basic"}}); });
        QVERIFY(s.Open());
        // The screen answers step 9 alone of the three tried; -1 means the step is not its own.
        QCOMPARE(s.screen->OnTourStep(8), -1);
        QCOMPARE(s.screen->OnTourStep(10), -1);
        QCOMPARE(s.screen->OnTourStep(9), 1);
        CTarvexTour* tour = s.app.Frame().GetTourWindow();
        QVERIFY(tour && tour->GetTextWindow() && tour->GetArrowWindow());
        QCOMPARE(s.app.Frame().GetTourId(), -1);  // the last steps of the tour
        QCOMPARE(tour->GetCurrentStep(), 0);
        QString first, last, end;
        QVERIFY(s.app.Frame().LoadTourText(1201, first));
        QVERIFY(s.app.Frame().LoadTourText(1208, last));
        QVERIFY(s.app.Frame().LoadTourText(1210, end));
        QCOMPARE(tour->GetTextWindow()->GetText(), first);
        // Four steps on from 0 leads to step 4, which explains the button that shows the bars. The
        // arrow points down from 2 pixels above that button's top left corner.
        QVERIFY(tour->NextStep(4));
        const QRect bar = s.screen->Control(CTarvexAnalysis::IDC_BAR)->geometry();
        QCOMPARE(tour->GetArrowWindow()->GetArrowType(), int(CTarvexArrow::ArrowDown));
        QCOMPARE(tour->GetArrowWindow()->GetPoint(), QPoint(bar.left(), bar.top() - 2));
        QVERIFY(tour->NextStep(3));
        QCOMPARE(tour->GetCurrentStep(), 7);
        // Step 7 is the last, so going on is refused. Its window shows the last step's text with
        // the closing text added to it, and the button that continued now ends the tour.
        QVERIFY(!tour->NextStep(1));
        QCOMPARE(tour->GetTextWindow()->GetText(), last + end);
        QCOMPARE(tour->GetTextWindow()->GetContinueButton()->text(), "&End Tour");
    }

    // Each step's text window keeps clear of the menu bar and of what it explains: the
    // steps that name no control (the first, the last) of the summary they speak of, the
    // others of their control.
    void tourKeepsClearOfTheSummaryAndMenus() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "AT&T Basic"}}); });
        QVERIFY(s.Open());
        QCOMPARE(s.screen->OnTourStep(9), 1);
        CTarvexTour* tour = s.app.Frame().GetTourWindow();
        // The rectangles belong to different widgets, so they are brought to global coordinates
        // before they are compared with the frame of the text window.
        auto global = [](const QWidget* w, const QRect& r) {
            return QRect(w->mapToGlobal(r.topLeft()), r.size());
        };
        auto place = [&](unsigned id) {
            return global(s.screen, s.screen->Control(id)->geometry());
        };
        const QRect summary = place(CTarvexAnalysis::IDC_LINE1) |
                              place(CTarvexAnalysis::IDC_LINE2) | place(CTarvexAnalysis::IDC_LINE3);
        const QMenuBar* bar = s.app.Frame().menuBar();
        const QRect menus = global(bar, bar->rect());
        // Indexed by step, with 0 for a step that names no control and is held against the summary
        // instead. It needs one entry for each of the eight steps of the loop, in the tour's
        // order.
        const unsigned named[] = {0,
                                  CTarvexAnalysis::IDC_LINE1,
                                  CTarvexAnalysis::IDC_LINE3,
                                  CTarvexAnalysis::IDC_CHART,
                                  CTarvexAnalysis::IDC_BAR,
                                  CTarvexAnalysis::IDC_INVOICES,
                                  CTarvexAnalysis::IDC_PHONES,
                                  0};
        for (int step = 0; step < 8; ++step) {
            // Goes straight to the step, so each placing is checked by itself.
            QVERIFY(tour->SetStep(step));
            const QRect text = tour->GetTextWindow()->frameGeometry();
            const QString where = QStringLiteral("step %1").arg(step);
            QVERIFY2(!text.intersects(menus), qPrintable(where + " covers the menu bar"));
            const QRect clear = named[step] ? place(named[step]) : summary;
            QVERIFY2(!text.intersects(clear), qPrintable(where + " covers what it explains"));
        }
    }
};

// Supplies a main with a QApplication, which the widgets need. The moc file has to be included
// after the class because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(AnalysisTest)
#include "analysis_test.moc"
