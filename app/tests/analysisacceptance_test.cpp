// From a built invoice to the painted ranking and a printed page, with nothing faked: an
// all-calls invoice of a few fixed calls on one line is built by the frame's job (Sarnet),
// rated by the rating service over the real engine and geography, shown on the analysis
// screen and printed to a PDF. The test works out the cheapest plan on its own: every
// plan's calls by the service's single-call form, with the plan's monthly fee and category
// discount as the engine's fee tables give them.
#include <grendal/barchart.h>
#include <grendal/spreadsheet.h>
#include <orbly/generator.h>
#include <orbly/invoice.h>
#include <orbly/rating.h>
#include <pomelor/service.h>

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "jobs/jobs.h"
#include "mainframe.h"
#include "screens/analysis.h"
#include "tarvextestsupport/appfixture.h"

using namespace tarvex;

namespace {

const QString kHome = QStringLiteral("Home");
const QString kNumber = QStringLiteral("2012001234");
const QString kUserPlan = QStringLiteral("AT&T Basic");

// Weekday daytime interstate calls of whole minutes (so that every plan's billing
// increments bill them alike).
struct FixedCall {
    const char* to;
    int day, hour, minute, seconds;
};
constexpr FixedCall kCalls[] = {
    {"2125551234", 2, 10, 15, 600},
    {"2125551234", 3, 14, 30, 180},
    {"2125551234", 10, 11, 0, 1200},
    {"2125551234", 17, 9, 45, 300},
};

// The engine's fee rules, as its fee tables state them: a plan's category-A sum passes
// its discount bands, then its total its monthly fee.
struct Band {
    int plan;
    double low, high;
    double percent;     // off the sum
    double credit = 0;  // a fixed amount off instead
};
const Band kBands[] = {
    {49, 60, 99.99, 14.28},  {49, 100, 1e6, 28.57},   {51, 200, 499.99, 4},   {51, 500, 999.99, 8},
    {51, 1000, 1e6, 12},     {53, 0, 19.99, 0},       {53, 20, 99.99, 10},    {53, 100, 199.99, 10},
    {53, 200, 1e6, 10},      {58, 0, 9.49, 0},        {58, 9.5, 24.49, 15},   {58, 24.5, 49.49, 30},
    {58, 49.5, 1e6, 30},     {59, 0, 9.49, 0},        {59, 9.5, 24.49, 10},   {59, 24.5, 49.49, 25},
    {59, 49.5, 1e6, 25},     {60, 0, 25, -25},        {73, 30, 1e6, 0, 4.95}, {74, 1000, 1e6, 12.9},
    {79, 200, 499.99, 2.13}, {79, 500, 999.99, 6.38}, {79, 1000, 1e6, 10.64},
};
const QMap<int, double> kMonthlyFees = {
    {26, 3.00}, {27, 3.00},  {28, 3.00}, {29, 3.00}, {30, 4.95}, {33, 3.00}, {34, 1.00},
    {44, 4.95}, {52, 15.00}, {54, 3.00}, {55, 3.00}, {57, 5.00}, {61, 3.50}, {63, 3.95},
    {67, 1.00}, {69, 4.95},  {72, 3.00}, {73, 4.95}, {77, 1.00},
};

double WithFees(int plan, double categoryA) {
    double sum = categoryA;
    for (const Band& band : kBands)
        if (band.plan == plan && band.low <= sum && sum <= band.high) {
            sum = band.credit != 0 ? sum - band.credit : sum - band.percent * sum * 0.01;
            break;
        }
    if (sum == 0.0) return 0.0;
    if (plan == 60) return sum > 5.00 ? sum : sum + 5.00;
    if (plan == 75) return std::max(sum, 50.00);
    return sum + kMonthlyFees.value(plan, 0.0);
}

QDateTime CallTime(const FixedCall& call) {
    return QDateTime(QDate(1998, 2, call.day), QTime(call.hour, call.minute));
}

struct PlanTotal {
    QString plan;
    double total = 0.0;
};

// Every plan that rates all the calls, with its total; the cheapest first.
QList<PlanTotal> ExpectedTotals(QString* why) {
    CTarvexSh& service = CTarvexSh::GetSh();
    std::vector<std::string> plans;
    service.GetPlanList(plans, -1);
    QList<PlanTotal> totals;
    for (const std::string& plan : plans) {
        double sum = 0.0;
        int rated = 0;
        for (const FixedCall& call : kCalls) {
            const QDateTime t = CallTime(call);
            const int hour12 = t.time().hour() % 12 == 0 ? 12 : t.time().hour() % 12;
            CTarvexCdr record;
            double cost = 0.0;
            if (record.SetInfo(call.seconds, 'R', plan, 98, t.date().month(), t.date().day(),
                               hour12, t.time().minute(), t.time().hour() >= 12,
                               kNumber.toStdString(), call.to, 1) == 0 &&
                service.GetRate(record, &cost) == 0 && cost > 0.0) {
                sum += cost;
                ++rated;
            }
        }
        if (rated == 0) continue;
        if (rated != int(std::size(kCalls)))
            *why += QStringLiteral("%1 rates %2 of the calls; ").arg(plan.c_str()).arg(rated);
        totals.append({QString::fromStdString(plan), WithFees(service.GetPlanNumber(plan), sum)});
    }
    std::stable_sort(totals.begin(), totals.end(),
                     [](const PlanTotal& a, const PlanTotal& b) { return a.total < b.total; });
    return totals;
}

}  // namespace

class AnalysisAcceptanceTest : public QObject {
    Q_OBJECT

private slots:
    void builtInvoiceToPaintedRankingAndPage() {
        AppFixture::Options options;
        options.realRating = true;
        AppFixture app(options);
        CTarvexGm::SetDefaultPricer(OrblyRatingPricer());

        // The user's line and an all-calls invoice of the fixed calls on it.
        CTarvexDoc& document = app.Document();
        const CTarvexPhone line(kHome, kNumber, 'R', kUserPlan);
        document.GetPhoneHandler().Add(line);
        CTarvexInvoice invoice;
        invoice.SetName(QStringLiteral("February"));
        invoice.SetInvoiceType(FillAllCalls);
        invoice.SetDateAsOf(3, 1, 1998);
        CTarvexPhoneHandler lines;
        lines.Add(line);
        invoice.SetPhoneHandler(lines);
        CTarvexCallDetailHandler calls;
        for (const FixedCall& fixed : kCalls) {
            CTarvexCallDetail call;
            call.SetTnFrom(kNumber);
            call.SetTnTo(QString::fromLatin1(fixed.to));
            call.SetCallType(CallLongDistance);
            call.SetBusResInd('R');
            call.SetCallName(kHome);
            call.SetUserPlan(kUserPlan);
            call.SetTime(CallTime(fixed));
            call.SetDurationSec(fixed.seconds);
            calls.Add(call);
        }
        invoice.SetCallDetailHandler(calls, FillAllCalls);
        CTarvexInvoiceHandler& invoices = document.GetInvoiceHandler();
        CTarvexInvoice* stored = &invoices.ElementAt(invoices.Add(invoice));

        // The build, by the frame's job.
        CMainFrame& frame = app.Frame();
        auto* jobs = dynamic_cast<CTarvexJobs*>(frame.GetJobs());
        QVERIFY(jobs);
        QSignalSpy built(jobs, &CTarvexJobs::invoiceBuilt);
        QVERIFY(frame.StartInvoiceBuild(nullptr, nullptr, stored, 0, true, false));
        QVERIFY(QTest::qWaitFor([&] { return !jobs->IsBusy(); }, 10000));
        QCOMPARE(built.size(), 1);
        QCOMPARE(built[0][2].toInt(), int(std::size(kCalls)));
        QCOMPARE(stored->GetNumberOfGeneratedCalls(), int(std::size(kCalls)));

        // What the ranking must say.
        QString why;
        const QList<PlanTotal> expected = ExpectedTotals(&why);
        QVERIFY2(why.isEmpty(),
                 qPrintable("the fixture must let each plan rate all or none: " + why));
        QVERIFY(expected.size() >= 2);
        const PlanTotal best = expected[0];
        QVERIFY2(std::llround(expected[1].total * 100) - std::llround(best.total * 100) >= 1,
                 "the fixture's cheapest plan must lead by a cent");
        double userTotal = -1;
        for (const PlanTotal& t : expected)
            if (t.plan == kUserPlan) userTotal = t.total;
        QVERIFY(userTotal > best.total);

        // The analysis of that invoice and line.
        QVERIFY(app.SwitchTo(ID_SCREEN_ANALYSIS));
        auto* screen = app.Screen<CTarvexAnalysis>(ID_SCREEN_ANALYSIS);
        QVERIFY(QTest::qWaitFor([&] { return !jobs->IsBusy() && !screen->IsBusy(); }, 10000));
        AppFixture::ProcessEvents();
        QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
        const QString bestCost = QString::asprintf("$%0.02lf", best.total);
        CTarvexSpreadSheet* sheet = screen->GetSheet();
        QCOMPARE(sheet->GetItemCount(), expected.size());
        QCOMPARE(sheet->GetItemText(0, 0), best.plan);
        QCOMPARE(sheet->GetItemText(0, 1), bestCost);
        QCOMPARE(screen->GetChart()->GetItemLabel(0), best.plan);
        QCOMPARE(QString::asprintf("$%0.02lf", screen->GetChart()->GetItemValue(0)), bestCost);
        const analysis::Ranking& ranking = screen->GetRanking();
        QCOMPARE(ranking.userPlan, kUserPlan);
        QCOMPARE(ranking.userCost, QString::asprintf("$%0.02lf", userTotal));
        QCOMPARE(ranking.bestPlan, best.plan);
        QCOMPARE(ranking.bestCost, bestCost);
        QCOMPARE(CTarvexAnalysis::SavingText(ranking.userCost, ranking.bestCost),
                 QString::asprintf(" $%0.02lf", userTotal - best.total));
        const QImage painted = screen->grab().toImage();
        QVERIFY(!painted.isNull());

        // The printed page: one, with the best plan and its cost on it.
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("analysis.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        screen->PrintChart(printer);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(QString::fromLatin1(bytes).count(QRegularExpression("/Type\\s*/Page[^s]")), 1);
        QProcess text;
        text.start(QStringLiteral(TARVEX_PDFTOTEXT), {pdf, QStringLiteral("-")});
        QVERIFY2(text.waitForFinished(20000) && text.exitCode() == 0,
                 "pdftotext (poppler-utils) reads the page");
        const QString page = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(page.contains(best.plan), qPrintable(page));
        QVERIFY2(page.contains(bestCost), qPrintable(page));
    }
};

QTEST_MAIN(AnalysisAcceptanceTest)
#include "analysisacceptance_test.moc"
