// The analysis screen: the ranking (a table of its cases), then the screen over the real
// job worker with a rating service answered by fixed rows: choosing, the cache, the
// boxes, the views, the summary, printing and the tour step.
#include "screens/analysis.h"

#include <grendal/barchart.h>
#include <grendal/spreadsheet.h>
#include <grendal/tour.h>
#include <grendal/tourwindows.h>
#include <orbly/invoice.h>

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHelpEvent>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "jobfakes.h"
#include "jobs/jobs.h"
#include "mainframe.h"
#include "screens/analysisview.h"
#include "tarvextesting/snapshot.h"
#include "tarvextestsupport/appfixture.h"

using namespace tarvex;
using namespace tarvex::analysis;

namespace {

const QString kDontKnow = QStringLiteral(" Don't know");

// "A 10; B 8/2.5" : plans with their totals (long distance, or long distance/international).
QList<PlanCost> Plans(const QString& text) {
    QList<PlanCost> plans;
    for (const QString& item : text.split(';', Qt::SkipEmptyParts)) {
        const int blank = static_cast<int>(item.trimmed().lastIndexOf(' '));
        const QString name = item.trimmed().left(blank);
        const QStringList amounts = item.trimmed().mid(blank + 1).split('/');
        const double ld = amounts.value(0).toDouble(), intl = amounts.value(1).toDouble();
        plans.append({name, ld, intl, ld + intl});
    }
    return plans;
}

// The input of one ranking: the rated rows and the line's own figures.
RankingInput Input(QList<PlanCost> rows, int result, const QString& plan, double ld, double intl,
                   int lines, int style) {
    RankingInput input;
    input.rows = std::move(rows);
    input.result = result;
    input.userPlan = plan;
    input.ldTotal = ld;
    input.intlTotal = intl;
    input.lineCount = lines;
    input.fillStyle = style;
    return input;
}

// The sheet as "name kind savings" rows: "B Y 0%, A C -12%".
QString Sheet(const Ranking& ranking) {
    QStringList rows;
    for (const RankedRow& row : ranking.rows)
        rows.append(
            QStringLiteral("%1 %2 %3 %4")
                .arg(row.cells[0], QString("YBCP").at(row.kind), row.cells[1], row.cells[4]));
    return rows.join(", ");
}

// An invoice with generated calls on the lines given (name and plan), $10.00 / $2.50.
void AddInvoice(CTarvexDoc& document, const QString& name,
                const QList<QPair<QString, QString>>& lines, int style = 2, bool calls = true) {
    CTarvexInvoice invoice;
    invoice.SetName(name);
    invoice.SetInvoiceType(style);
    invoice.SetDateAsOf(3, 15, 1998);
    invoice.SetLdTotalCharges(10.00);
    invoice.SetIntlTotalCharges(2.50);
    CTarvexPhoneHandler phones;
    CTarvexCallDetailHandler generated;
    for (const auto& [line, plan] : lines) {
        phones.Add(CTarvexPhone(line, "2012001234", 'R', plan));
        if (calls) generated.Add(Call(line, plan));
    }
    invoice.SetPhoneHandler(phones);
    invoice.SetGeneratedCallDetailHandler(generated);
    document.GetInvoiceHandler().Add(invoice);
}

}  // namespace

class AnalysisTest : public QObject {
    Q_OBJECT

    // The program with the analysis screen on show over fake ratings.
    struct Screen {
        AppFixture app;
        std::shared_ptr<FakeJobRating> rating = std::make_shared<FakeJobRating>();
        CTarvexJobs* jobs = nullptr;
        CTarvexAnalysis* screen = nullptr;

        explicit Screen(const std::function<void(CTarvexDoc&)>& invoices) {
            invoices(app.Document());
            jobs = dynamic_cast<CTarvexJobs*>(app.Frame().GetJobs());
            rating->passOn = &app.RealRating();  // how to change plan, places, texts
            app.InstallRating(rating.get());
        }
        ~Screen() { app.Close(); }  // the jobs end before their rating service
        bool Open() {
            app.SwitchTo(ID_SCREEN_ANALYSIS);
            screen = app.Screen<CTarvexAnalysis>(ID_SCREEN_ANALYSIS);
            return screen && Settle();
        }
        // Lets the job and every posted display end.
        bool Settle() {
            const bool idle = QTest::qWaitFor([this] { return !jobs->IsBusy(); }, 5000);
            AppFixture::ProcessEvents();
            return idle && !screen->IsBusy();
        }
        void Choose(QComboBox* combo, const QString& text) {
            combo->setCurrentIndex(combo->findText(text));
            emit combo->activated(combo->currentIndex());
        }
    };

private slots:
    void initTestCase() {
        QString why;
        QVERIFY2(pinSnapshotLook(&why), qPrintable(why));
    }

    // ---------------------------------------------------------------- the ranking

    void ranking_data() {
        QTest::addColumn<QString>("plans");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<double>("ld");  // the invoice's totals
        QTest::addColumn<double>("intl");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("sheet");    // "" : the Database Error
        QTest::addColumn<QString>("summary");  // best plan | best cost | savings | user's cost
        QTest::addColumn<double>("middle");

        QTest::newRow("the user's plan is the cheapest")
            << "A 10; B 11.2; C 15" << 0 << "A" << 0.0 << 0.0 << 2 << 2
            << "A Y $10.00 0%, B C $11.20 -12%, C C $15.00 -50%"
            << "A|0|0%|$10.00" << 10.0;
        QTest::newRow("a better plan") << "B 8; A 10; C 15" << 1 << "A" << 0.0 << 0.0 << 2 << 2
                                       << "B B $8.00 20%, A Y $10.00 0%, C C $15.00 -50%"
                                       << "B|$8.00|20%|$10.00" << 10.0;
        QTest::newRow("a tie with a costly plan: the user's row first")
            << "B 10; A 10" << 1 << "A" << 0.0 << 0.0 << 2 << 2 << "A Y $10.00 0%, B C $10.00 0%"
            << "A|0|0%|$10.00" << 10.0;
        QTest::newRow("Don't know: My Plan before equal totals")
            << "A 10; B 12.5; C 14" << -213 << kDontKnow << 10.0 << 2.5 << 2 << 2
            << "A B $10.00 20%, My Plan Y $12.50 0%, B C $12.50 0%, C C $14.00 -12%"
            << "A|$10.00|20%|$12.50" << 12.5;
        QTest::newRow("My Plan already in the rows (cached)")
            << "A 10; My Plan 12.5; C 14" << -213 << kDontKnow << 10.0 << 2.5 << 2 << 2
            << "A B $10.00 20%, My Plan Y $12.50 0%, C C $14.00 -12%"
            << "A|$10.00|20%|$12.50" << 12.5;
        QTest::newRow("a line that left the invoice counts as Don't know")
            << "A 10; B 14" << 1 << "" << 10.0 << 2.5 << 2 << 2
            << "A B $10.00 20%, My Plan Y $12.50 0%, B C $14.00 -12%"
            << "A|$10.00|20%|$12.50" << 12.5;
        QTest::newRow("one line, estimate: the entered totals, 0.00 kept")
            << "B 18; A 20" << 1 << "A" << 25.0 << 3.0 << 1 << 0 << "B B $18.00 28%, A Y $25.00 0%"
            << "B|$18.00|28%|$25.00" << 25.0;
        QTest::newRow("two lines: no adjustment")
            << "B 18; A 20" << 1 << "A" << 25.0 << 3.0 << 2 << 0 << "B B $18.00 10%, A Y $20.00 0%"
            << "B|$18.00|10%|$20.00" << 20.0;
        QTest::newRow("all calls: no adjustment")
            << "B 18; A 20" << 1 << "A" << 25.0 << 3.0 << 1 << 2 << "B B $18.00 10%, A Y $20.00 0%"
            << "B|$18.00|10%|$20.00" << 20.0;
        QTest::newRow("the adjustment makes a plan below the user's better")
            << "A 10; B 12; C 15" << 0 << "A" << 14.0 << 0.0 << 1 << 0
            << "B B $12.00 14%, A Y $14.00 0%, C C $15.00 -7%"
            << "B|$12.00|14%|$14.00" << 14.0;
        QTest::newRow("a reference of 0: no savings, bars by the largest")
            << "A 5; B 8" << -213 << kDontKnow << 0.0 << 0.0 << 2 << 2
            << "My Plan Y $0.00 0%, A C $5.00 0%, B C $8.00 0%"
            << "My Plan|0|0%|$0.00" << 8.0;
        QTest::newRow("everything 0") << "A 0; B 0" << -213 << kDontKnow << 0.0 << 0.0 << 2 << 2
                                      << "My Plan Y $0.00 0%, A C $0.00 0%, B C $0.00 0%"
                                      << "My Plan|0|0%|$0.00" << 1.0;
        QTest::newRow("-212 for a known plan")
            << "A 10" << -212 << "A" << 0.0 << 0.0 << 2 << 2 << ""
            << "212" << 0.0;
        QTest::newRow("-213 for a known plan")
            << "A 10" << -213 << "A" << 0.0 << 0.0 << 2 << 2 << ""
            << "213" << 0.0;
        QTest::newRow("-206 with rows for Don't know: no partial ranking")
            << "A 10" << -206 << kDontKnow << 5.0 << 0.0 << 2 << 2 << ""
            << "206" << 0.0;
        QTest::newRow("-212 with rows for Don't know")
            << "A 10" << -212 << kDontKnow << 5.0 << 0.0 << 2 << 2 << ""
            << "212" << 0.0;
        QTest::newRow("no rows") << "" << 0 << "A" << 0.0 << 0.0 << 2 << 2 << ""
                                 << "0" << 0.0;
    }
    void ranking() {
        QFETCH(QString, plans);
        QFETCH(int, result);
        QFETCH(QString, plan);
        QFETCH(double, ld);
        QFETCH(double, intl);
        QFETCH(int, lines);
        QFETCH(int, style);
        QFETCH(QString, sheet);
        QFETCH(QString, summary);
        QFETCH(double, middle);
        const Ranking ranking =
            RankPlans(Input(Plans(plans), result, plan, ld, intl, lines, style));
        if (sheet.isEmpty()) {
            QVERIFY(ranking.failed);
            QCOMPARE(QString::number(ranking.errorNumber), summary);
            QVERIFY(ranking.rows.isEmpty());
            return;
        }
        QVERIFY(!ranking.failed);
        QCOMPARE(Sheet(ranking), sheet);
        QCOMPARE(
            QStringList({ranking.bestPlan, ranking.bestCost, ranking.bestSavings, ranking.userCost})
                .join('|'),
            summary);
        // The dollar saving of line 3 comes from the totals, and agrees with the texts.
        if (ranking.untold.isEmpty() && ranking.bestCost != "0") {
            const auto dollars = [](QString text) {
                return text.remove('$').remove(',').toDouble();
            };
            QCOMPARE(
                QString::asprintf("%.2f", ranking.saving),
                QString::asprintf("%.2f", dollars(ranking.userCost) - dollars(ranking.bestCost)));
        } else {
            QCOMPARE(ranking.saving, 0.0);
        }
        QCOMPARE(ranking.rows[ranking.userRow].kind, YourPlan);
        QCOMPARE(ranking.userPlan, ranking.rows[ranking.userRow].cells[0]);
        QCOMPARE(ranking.middle, middle);
    }

    void adjustedRowKeepsAZeroAmount() {
        const Ranking r = RankPlans(Input(Plans("A 20"), 0, "A", 25.0, 3.0, 1, 0));
        QCOMPARE(r.rows[0].cells[2], "$25.00");
        QCOMPARE(r.rows[0].cells[3], "$0.00");  // a zero rated amount is not replaced
        QCOMPARE(r.rows[0].cells[1], "$25.00");
        QCOMPARE(r.planCount, 1);
    }

    void plansLeftOutAreCountedApart() {
        // Ranked plans only; two left out, counted and named in the tooltip.
        RankingInput input = Input(Plans("B 8; A 10"), 1, "A", 0.0, 0.0, 1, 2);
        input.leftOut = {{"Excel Dime Deal", 1}, {"Excel Basic", 2}};
        Ranking r = RankPlans(input);
        QCOMPARE(Sheet(r), "B B $8.00 20%, A Y $10.00 0%");
        QCOMPARE(r.planCount, 2);
        QCOMPARE(r.leftOutCount, 2);
        QCOMPARE(r.leftOutTip,
                 "These plans cannot rate every call of this line, so they are "
                 "not ranked:\nExcel Dime Deal: no rate for 1 of the calls\n"
                 "Excel Basic: no rate for 2 of the calls");
        // The user's own plan left out (-213): his bill stands for it, as "My Plan".
        input = Input(Plans("B 8; C 14"), -213, "A", 10.0, 2.5, 1, 2);
        input.leftOut = {{"A", 1}};
        r = RankPlans(input);
        QVERIFY(!r.failed);
        QCOMPARE(Sheet(r), "B B $8.00 36%, My Plan Y $12.50 0%, C C $14.00 -12%");
        QCOMPARE(r.bestPlan, "B");
        QCOMPARE(r.leftOutCount, 1);
    }

    void oneLineOfASharedBill() {
        // The other lines' part is known: "My Plan" is the rest of the bill.
        RankingInput input = Input(Plans("A 3; B 9"), -213, kDontKnow, 10.0, 2.5, 2, 2);
        input.othersLd = 2.6;
        input.othersIntl = 0.5;
        Ranking r = RankPlans(input);
        QCOMPARE(Sheet(r), "A B $3.00 68%, B B $9.00 4%, My Plan Y $9.40 0%");
        QCOMPARE(r.userCost, "$9.40");
        QVERIFY(r.untold.isEmpty());
        // It is not, or it is more than the bill: the plans alone, no saving told.
        for (const bool untold : {true, false}) {
            input.othersUntold = untold;
            input.othersLd = untold ? 0.0 : 11.0;
            r = RankPlans(input);
            QVERIFY(!r.failed);
            // Without a reference no plan is better or costly: plain rows.
            QCOMPARE(Sheet(r), "A P $3.00 , B P $9.00 ");
            QCOMPARE(QStringList({r.bestPlan, r.bestCost, r.bestSavings, r.userCost, r.userPlan}),
                     QStringList({"A", "$3.00", "", "", ""}));
            QCOMPARE(r.userRow, -1);
            QCOMPARE(r.planCount, 2);
            QCOMPARE(r.middle, 3.0);
            QVERIFY(r.untold.contains("cannot be told"));
        }
        // A known plan of a line on a shared bill is its own rated cost, as before.
        input = Input(Plans("A 3; B 9"), 1, "B", 10.0, 2.5, 2, 2);
        input.othersUntold = true;
        QCOMPARE(Sheet(RankPlans(input)), "A B $3.00 66%, B Y $9.00 0%");
    }

    void compareCells_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::newRow("names byte by byte") << "AT&T"
                                            << "Sprint" << 0 << -1;
        QTest::newRow("names: capitals first") << "b"
                                               << "B" << 0 << 1;
        QTest::newRow("money by amount") << "$9.50"
                                         << "$10.00" << 1 << -1;
        QTest::newRow("equal money") << "$10.00"
                                     << "$10.00" << 3 << 0;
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

    // ---------------------------------------------------------------- the screen

    void choosingPaintsTheResult() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "AT&T Basic"}}); });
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
        QCOMPARE(QColor::fromRgb(sheet->GetItemColor(0, 1)), QColor(0, 128, 0));
        QCOMPARE(QColor::fromRgb(sheet->GetItemColor(2, 1)), QColor(239, 0, 0));
        QCOMPARE(chart->GetItemCount(), 3);
        QCOMPARE(chart->GetMiddleNumber(), 10.0);
        QCOMPARE(chart->GetItemLabel(0), "Sprint Basic");
        QCOMPARE(QColor::fromRgb(chart->GetItemColor(1)), QColor(101, 123, 255));
        QCOMPARE(screen->GetPlanCount(), 3);
        const Ranking& r = screen->GetRanking();
        QCOMPARE(QStringList({r.bestPlan, r.bestCost, r.bestSavings, r.userCost, r.userPlan}),
                 QStringList({"Sprint Basic", "$8.00", "20%", "$10.00", "AT&T Basic"}));
        QVERIFY(s.app.Frame().isEnabled());
        QVERIFY(chart->isVisible() && !sheet->isVisible());
        TARVEX_COMPARE_SNAPSHOT(render(screen), "analysis_bar");

        static_cast<QPushButton*>(screen->Control(CTarvexAnalysis::IDC_LIST))->click();
        QVERIFY(sheet->isVisible() && !chart->isVisible());
        QVERIFY(screen->Control(CTarvexAnalysis::IDC_BAR)->isVisible());
        QCOMPARE(screen->GetTitleText(), "Cost Savings by Carrier Plan");
        TARVEX_COMPARE_SNAPSHOT(render(screen), "analysis_list");
        static_cast<QPushButton*>(screen->Control(CTarvexAnalysis::IDC_BAR))->click();
        QCOMPARE(screen->GetTitleText(), "Cost by Carrier Plan");
        QVERIFY(chart->isVisible());
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
    }

    void theCacheSparesARating() {
        Screen s([](CTarvexDoc& d) {
            AddInvoice(d, "March", {{"Home", "AT&T Basic"}, {"Office", "MCI Basic"}});
        });
        QVERIFY(s.Open());
        s.Choose(s.screen->GetPhoneCombo(), "Office");
        QVERIFY(s.Settle());
        QCOMPARE(s.rating->allPlansCalls.load(), 2);
        QCOMPARE(s.screen->GetRanking().userPlan, "MCI Basic");
        s.Choose(s.screen->GetPhoneCombo(), "Home");
        QCOMPARE(s.jobs->GetBusyCount(), 0);  // no job: the frame stays enabled
        QVERIFY(s.app.Frame().isEnabled());
        QVERIFY(s.Settle());
        QCOMPARE(s.rating->allPlansCalls.load(), 2);
        QCOMPARE(s.screen->GetRanking().userPlan, "AT&T Basic");
        QCOMPARE(s.screen->GetSheet()->GetItemCount(), 3);
        QCOMPARE(s.screen->GetCacheSize(), 2);
        // Leaving the screen forgets the results.
        QVERIFY(s.app.SwitchTo(ID_SCREEN_MAIN_MENU));
        QCOMPARE(s.screen->GetCacheSize(), 0);
        QCOMPARE(s.app.Document().GetSelectedInvoice(), "March");
    }

    void noValidCallsThenAnotherChoice() {
        Screen s([](CTarvexDoc& d) {
            AddInvoice(d, "April", {{"Home", "AT&T Basic"}}, 2, false);
            AddInvoice(d, "March", {{"Home", "AT&T Basic"}});
        });
        s.app.boxes.Expect(
            "No valid calls exist for this invoice.\nPlease choose a different "
            "invoice or go to \nthe invoice manager and enter new calls.",
            IDOK);
        QVERIFY(s.Open());  // April comes first in the list
        QCOMPARE(s.screen->GetSheet()->GetItemCount(), 0);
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
        CTarvexInvoice& march = s.app.Document().GetInvoiceHandler().ElementAt(0);
        CTarvexPhoneHandler lines = march.GetPhoneHandler();
        lines.Add(CTarvexPhone("Office", "2012001234", 'R', "MCI Basic"));
        march.SetPhoneHandler(lines);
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
        QCOMPARE(s.rating->allPlansCalls.load(), 1);
        QCOMPARE(s.screen->GetSheet()->GetItemCount(), 0);
        QVERIFY(s.screen->GetRanking().userCost.isEmpty());
    }

    void aDatabaseError() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "AT&T Basic"}}); });
        s.rating->resultFromPlan = false;
        s.rating->allPlansResult = -212;
        s.app.boxes.Expect(
            "An error occured in our database and your plan cannot not be "
            "analyzed. (212)",
            IDOK);
        QVERIFY(s.Open());
        QCOMPARE(s.app.boxes.History().last().title, "Database Error");
        QCOMPARE(s.screen->GetSheet()->GetItemCount(), 0);
        QCOMPARE(s.screen->GetCacheSize(), 0);  // a failure is not kept
        QVERIFY(s.app.Frame().isEnabled());
        TARVEX_COMPARE_SNAPSHOT(render(s.screen), "analysis_empty");
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
    }

    void howToChange_data() {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("text");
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
        s.rating->rows = {{plan == "My Plan" ? QString("AT&T Basic") : plan, 1.0, 0.0, 1.0}};
        s.rating->allPlansResult = -213;
        QVERIFY(s.Open());
        CTarvexSpreadSheet* sheet = s.screen->GetSheet();
        int row = 0;
        while (row < sheet->GetItemCount() && sheet->GetItemText(row, 0) != plan) ++row;
        QVERIFY(row < sheet->GetItemCount());
        QString tip;
        emit sheet->rowTip(sheet->GetDlgCtrlID(), row, &tip);
        QCOMPARE(tip, "How to change to " + plan);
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
        sheet->SortItems(1, true);
        QCOMPARE(sheet->GetItemText(0, 0), "MCI Basic");
        sheet->SortItems(4, true);  // savings: the biggest first
        QCOMPARE(sheet->GetItemText(0, 4), "9%");
        sheet->SortItems(0, true);
        QCOMPARE(sheet->GetItemText(2, 0), "Sprint Basic");
    }

    void longPlanNamesAreShortened() {
        const QString longName = "A user's plan whose name is far too long to stand in line one";
        Screen s([&](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", longName}}); });
        s.rating->rows = {
            {"Sprint Basic", 8.0, 0.0, 8.0},
            {longName, 10.0, 0.0, 10.0},
            {"Yet another plan with a name too long for the third line", 9.0, 0.0, 9.0}};
        QVERIFY(s.Open());
        const QImage picture = render(s.screen);  // painting measures the lines
        QCOMPARE(s.screen->GetSummaryTip(1), longName);
        QVERIFY(!s.screen->GetSummaryTipRect(1).isEmpty());
        QVERIFY(s.screen->GetSummaryTip(2).isEmpty());  // "Sprint Basic" fits
        QVERIFY(s.screen->GetSummaryTipRect(2).isEmpty());
        // The whole name shows in its tooltip even with the program's (help) tooltips off.
        s.app.Frame().OnCommand(ID_TOGGLE_TOOLTIPS);
        QVERIFY(!s.app.Frame().ToolTipsEnabled());
        const QPoint at = s.screen->GetSummaryTipRect(1).center();
        QHelpEvent help(QEvent::ToolTip, at, s.screen->mapToGlobal(at));
        QApplication::sendEvent(s.screen, &help);
        QTRY_COMPARE(QToolTip::text(), longName);
        QToolTip::hideText();
        s.app.Frame().OnCommand(ID_TOGGLE_TOOLTIPS);
        TARVEX_COMPARE_SNAPSHOT(picture, "analysis_shortened");
    }

    void plansNotRankedAreCountedWithATip() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "AT&T Basic"}}); });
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
        QCOMPARE(QStringList({r.userPlan, r.userCost, r.bestPlan, r.bestCost}),
                 QStringList({"My Plan", "$12.50", "Sprint Basic", "$10.00"}));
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
        s.app.boxes.Expect(
            "\"My Plan\" is your own bill: Excel Basic has no rate for 2 of your "
            "calls, so it cannot be ranked and your bill stands in for it.",
            IDOK);
        s.screen->ShowHowToChange(mine);
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
        TARVEX_COMPARE_SNAPSHOT(render(s.screen), "analysis_ownleftout");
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
        for (int i = 0; i < s.screen->GetChart()->GetItemCount(); ++i)
            QCOMPARE(s.screen->GetChart()->GetItemColor(i) & 0xFFFFFFu, 0xC0C0C0u);
        TARVEX_COMPARE_SNAPSHOT(render(s.screen), "analysis_untold");
    }

    // With no result the print commands say so; nothing reaches a printer.
    void nothingToPrint() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "April", {{"Home", "AT&T Basic"}}, 2, false); });
        s.app.boxes.Expect("No valid calls exist for this invoice.", IDOK);
        QVERIFY(s.Open());
        QVERIFY(!s.screen->HasResult());
        for (unsigned command :
             {CTarvexAnalysis::ID_FILE_PRINT, CTarvexAnalysis::ID_FILE_PRINT_DIRECT,
              CTarvexAnalysis::ID_FILE_PRINT_PREVIEW}) {
            s.app.boxes.Expect("There is no analysis to print.", IDOK);
            QVERIFY(s.screen->OnCommand(command));
        }
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        QTemporaryDir folder;
        printer.setOutputFileName(folder.filePath("none.pdf"));
        QVERIFY(!s.screen->PrintChart(printer));
        QVERIFY(!QFile::exists(folder.filePath("none.pdf")));
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
    }

    void theBestPlanIsTheUsers() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "Sprint Basic"}}); });
        QVERIFY(s.Open());
        QCOMPARE(s.screen->GetRanking().bestCost, "0");
        TARVEX_COMPARE_SNAPSHOT(render(s.screen), "analysis_best");
    }

    void theAnalysisRequestOfAnEntryScreen() {
        Screen s([](CTarvexDoc& d) {
            AddInvoice(d, "April", {{"Home", "AT&T Basic"}});
            AddInvoice(d, "March", {{"Home", "AT&T Basic"}, {"Office", "MCI Basic"}});
        });
        s.app.Document().SetAnalysisRequest("March", "Office");
        QVERIFY(s.Open());
        QCOMPARE(s.screen->GetInvoiceCombo()->currentText(), "March");
        QCOMPARE(s.screen->GetPhoneCombo()->currentText(), "Office");
        QCOMPARE(s.rating->allPlansCalls.load(), 1);  // one analysis, of the line asked for
        QCOMPARE(s.screen->GetRanking().userPlan, "MCI Basic");
        QVERIFY(s.app.Document().GetAnalysisRequest().isEmpty());
    }

    void printingThroughThePrintKey() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "AT&T Basic"}}); });
        QVERIFY(s.Open());
        static_cast<QPushButton*>(s.screen->Control(CTarvexAnalysis::IDC_LIST))->click();
        QTemporaryDir folder;
        const QString pdf = folder.filePath("analysis.pdf");
        s.app.boxes.ExpectDialog("Print", [&](QDialog&) {
            // The chart is what gets printed, whichever view is shown.
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            s.screen->PrintChart(printer);
            return int(QDialog::Rejected);
        });
        QTest::keyClick(s.screen->GetInvoiceCombo(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY2(s.app.boxes.Done(), qPrintable(s.app.boxes.Report()));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(
            QString::fromLatin1(file.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")), 1);
    }

    void thePrintKeyWorksFromAnywhereOnTheScreen() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "AT&T Basic"}}); });
        QVERIFY(s.Open());
        int dialogs = 0;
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
        static_cast<QPushButton*>(s.screen->Control(CTarvexAnalysis::IDC_LIST))->click();
        press(s.screen->GetSheet(), "the list");
        for (QWidget* inside : s.screen->GetSheet()->findChildren<QWidget*>())
            if (inside->isVisible() && inside->focusPolicy() != Qt::NoFocus) {
                press(inside, "inside the list");
                break;
            }
        // After the print dialog closed: wherever the focus went.
        QWidget* after = QApplication::focusWidget() ? QApplication::focusWidget()
                                                     : static_cast<QWidget*>(&s.app.Frame());
        press(after, "after the dialog");
        press(&s.app.Frame(), "the frame");
        QCOMPARE(dialogs, 5);
    }

    void tourStep() {
        Screen s([](CTarvexDoc& d) { AddInvoice(d, "March", {{"Home", "AT&T Basic"}}); });
        QVERIFY(s.Open());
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
        QVERIFY(tour->NextStep(4));
        const QRect bar = s.screen->Control(CTarvexAnalysis::IDC_BAR)->geometry();
        QCOMPARE(tour->GetArrowWindow()->GetArrowType(), int(CTarvexArrow::ArrowDown));
        QCOMPARE(tour->GetArrowWindow()->GetPoint(), QPoint(bar.left(), bar.top() - 2));
        QVERIFY(tour->NextStep(3));
        QCOMPARE(tour->GetCurrentStep(), 7);
        QVERIFY(!tour->NextStep(1));
        QCOMPARE(tour->GetTextWindow()->GetText(), last + end);
        QCOMPARE(tour->GetTextWindow()->GetContinueButton()->text(), "End Tour");
    }
};

QTEST_MAIN(AnalysisTest)
#include "analysis_test.moc"
