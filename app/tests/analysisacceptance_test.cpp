// From a built invoice to the painted ranking and a printed page, with nothing faked: an
// all-calls invoice of a few fixed calls on one line is built by the frame's job (Sarnet),
// rated by the rating service over the real engine and geography, shown on the analysis
// screen and printed to a PDF. The test works out the cheapest plan on its own: every
// plan's calls by the service's single-call form, with the plan's monthly fee and category
// discount as the engine's fee tables give them.
#include <grendal/barchart.h>
#include <grendal/graphs.h>
#include <grendal/layout.h>
#include <grendal/spreadsheet.h>
#include <orbly/datafolder.h>
#include <orbly/generator.h>
#include <orbly/invoice.h>
#include <orbly/rating.h>
#include <pomelor/service.h>

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
#include "screens/reports.h"
#include "tarvexcore/money.h"
#include "tarvexcore/phonerules.h"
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
    int line = 0;  // of the invoice's lines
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

// An all-calls invoice of the calls on its lines (by default the user's one line), built
// by the frame's job.
template <std::size_t N>
CTarvexInvoice* BuildInvoice(AppFixture& app, const QString& name, const FixedCall (&fixed)[N],
                             const QList<CTarvexPhone>& phones = {CTarvexPhone(kHome, kNumber, 'R',
                                                                               kUserPlan)},
                             double ldTotal = 0.0) {
    CTarvexDoc& document = app.Document();
    CTarvexPhoneHandler lines;
    for (const CTarvexPhone& line : phones) {
        document.GetPhoneHandler().Add(line);
        lines.Add(line);
    }
    CTarvexInvoice invoice;
    invoice.SetName(name);
    invoice.SetInvoiceType(FillAllCalls);
    invoice.SetDateAsOf(3, 1, 1998);
    invoice.SetLdTotalCharges(ldTotal);
    invoice.SetPhoneHandler(lines);
    CTarvexCallDetailHandler calls;
    for (const FixedCall& one : fixed) {
        const CTarvexPhone& line = phones[one.line];
        CTarvexCallDetail call;
        call.SetTnFrom(line.GetNumber());
        call.SetTnTo(QString::fromLatin1(one.to));
        call.SetCallType(CallLongDistance);
        call.SetBusResInd('R');
        call.SetCallName(line.GetName());
        call.SetUserPlan(line.GetPlanName());
        call.SetTime(CallTime(one));
        call.SetDurationSec(one.seconds);
        calls.Add(call);
    }
    invoice.SetCallDetailHandler(calls, FillAllCalls);
    CTarvexInvoiceHandler& invoices = document.GetInvoiceHandler();
    CTarvexInvoice* stored = &invoices.ElementAt(invoices.Add(invoice));

    CMainFrame& frame = app.Frame();
    auto* jobs = dynamic_cast<CTarvexJobs*>(frame.GetJobs());
    QSignalSpy built(jobs, &CTarvexJobs::invoiceBuilt);
    if (!frame.StartInvoiceBuild(nullptr, nullptr, stored, 0, true, false)) return nullptr;
    if (!QTest::qWaitFor([&] { return !jobs->IsBusy(); }, 20000)) return nullptr;
    if (built.size() != 1 || built[0][2].toInt() != int(N)) return nullptr;
    return stored->GetNumberOfGeneratedCalls() == int(N) ? stored : nullptr;
}

// The analysis screen, shown and done with its rating.
CTarvexAnalysis* OpenAnalysis(AppFixture& app) {
    if (!app.SwitchTo(ID_SCREEN_ANALYSIS)) return nullptr;
    auto* screen = app.Screen<CTarvexAnalysis>(ID_SCREEN_ANALYSIS);
    auto* jobs = dynamic_cast<CTarvexJobs*>(app.Frame().GetJobs());
    if (!QTest::qWaitFor([&] { return !jobs->IsBusy() && !screen->IsBusy(); }, 20000))
        return nullptr;
    AppFixture::ProcessEvents();
    return screen;
}

// The text of a page that print() printed.
template <class Print>
QString PrintedText(const Print& print, const QString& pdf, int* pages) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    print(printer);
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    *pages = static_cast<int>(
        QString::fromLatin1(file.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")));
    QProcess text;
    text.start(QStringLiteral(TARVEX_PDFTOTEXT), {pdf, QStringLiteral("-")});
    if (!text.waitForFinished(20000) || text.exitCode() != 0) return QString();
    return QString::fromUtf8(text.readAllStandardOutput());
}

QString PrintedText(CTarvexAnalysis* screen, const QString& pdf, int* pages) {
    return PrintedText([screen](QPrinter& printer) { screen->PrintChart(printer); }, pdf, pages);
}

// The saving between two costs as the analysis shows it: the difference of the two
// amounts shown.
QString ShownDifference(double user, double best) {
    return MoneyText((MoneyCents(user) - MoneyCents(best)) / 100.0);
}

// The page's words with every run of blanks and line ends as one blank.
QString Words(const QString& page) {
    // The PDF's text may hold a ligature where the name has two letters.
    QString text = page;
    const char* letters[] = {"ff", "fi", "fl", "ffi", "ffl"};  // U+FB00 to U+FB04
    for (int i = 0; i < 5; ++i) text.replace(QChar(0xFB00 + i), QString::fromLatin1(letters[i]));
    return text.simplified();
}

// The generated calls of an invoice as its file holds them.
QJsonArray StoredGeneratedCalls(const QString& invoiceName) {
    const QDir folder(OrblyDataFolder());
    for (const QString& name : folder.entryList({QStringLiteral("invoice-*.json")})) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        if (root.value("name").toString() == invoiceName)
            return root.value("generatedCalls").toArray();
    }
    return QJsonArray();
}

// The sums of the calls (of one line, or all) under one plan, by the service's own-plan
// form (fees included).
double OwnPlanTotal(const CTarvexInvoice& invoice, const QString& plan,
                    const QString& line = QString()) {
    CTarvexCallDetailHandler calls = invoice.GetGeneratedCallDetailHandler();
    CTarvexCallDetailHandler under;
    for (CTarvexCallDetail call : calls.Calls()) {
        if (!line.isEmpty() && call.GetCallName() != line) continue;
        call.SetUserPlan(plan);
        under.Add(call);
    }
    CTarvexCdrHandler records;
    FillCdrHandler(under, records);
    CQuorRecord sum;
    return CTarvexSh::GetSh().GetRate(records, sum) == 0 ? sum.GetTotal() : -1.0;
}

}  // namespace

class AnalysisAcceptanceTest : public QObject {
    Q_OBJECT

private slots:
    void builtInvoiceToPaintedRankingAndPage() {
        AppFixture::Options options;
        options.realRating = true;
        AppFixture app(options);
        QVERIFY(BuildInvoice(app, QStringLiteral("February"), kCalls));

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
        CTarvexAnalysis* screen = OpenAnalysis(app);
        QVERIFY(screen);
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
        QCOMPARE(ranking.savingText, ShownDifference(userTotal, best.total));
        const QImage painted = screen->grab().toImage();
        QVERIFY(!painted.isNull());

        // The printed pages: the best plan and its cost, and every plan's bar with its name
        // whole, the chart as wide as the page over as many pages as its bars take.
        QTemporaryDir folder;
        int pages = 0;
        const QString page = PrintedText(screen, folder.filePath("analysis.pdf"), &pages);
        QVERIFY(pages >= 1);
        for (const analysis::RankedRow& row : ranking.rows)
            QVERIFY2(Words(page).contains(row.cells[0].simplified()), qPrintable(row.cells[0]));
        QVERIFY2(page.contains(best.plan), qPrintable(page));
        QVERIFY2(page.contains(bestCost), qPrintable(page));
    }

    // An invoice left unbuilt (the program ended between a screen's save and its build's):
    // the analysis builds it, then shows its ranking, with no box in between.
    void anUnbuiltInvoiceIsBuiltWhenAnalysed() {
        AppFixture::Options options;
        options.realRating = true;
        AppFixture app(options);
        QVERIFY(BuildInvoice(app, QStringLiteral("February"), kCalls));
        CTarvexInvoiceHandler& invoices = app.Document().GetInvoiceHandler();
        invoices.ElementAt(0).SetGeneratedCallDetailHandler(CTarvexCallDetailHandler());
        QString why;
        const QList<PlanTotal> expected = ExpectedTotals(&why);
        QVERIFY(OpenAnalysis(app));
        auto* screen = app.Screen<CTarvexAnalysis>(ID_SCREEN_ANALYSIS);
        QTRY_COMPARE_WITH_TIMEOUT(screen->GetSheet()->GetItemCount(), expected.size(), 20000);
        QCOMPARE(invoices.GetAt(0).GetNumberOfGeneratedCalls(), int(std::size(kCalls)));
        QCOMPARE(screen->GetSheet()->GetItemText(0, 0), expected[0].plan);
        QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
    }

    // Ten ordinary calls and one to Toronto, which some plans have no rate for: those are
    // counted apart and never ranked or offered on a total that leaves the call out.
    void plansThatCannotRateACallAreNotRanked() {
        AppFixture::Options options;
        options.realRating = true;
        AppFixture app(options);
        const char* toronto = "4163631234";
        const FixedCall calls[] = {
            {"2125551234", 2, 10, 15, 300},  {"3125551234", 3, 19, 30, 180},
            {"4155551234", 4, 11, 0, 420},   {"2125551234", 5, 9, 45, 120},
            {"6175551234", 9, 21, 5, 600},   {"3125551234", 10, 14, 0, 240},
            {"2125551234", 11, 8, 30, 60},   {"4155551234", 12, 20, 0, 900},
            {"6175551234", 16, 13, 20, 360}, {"2125551234", 17, 18, 10, 480},
            {toronto, 18, 10, 0, 600},
        };
        // 617-555 is no exchange the geography knows: those two calls have no price under
        // any plan, and the build says so once, with that reason.
        app.boxes.Expect(
            "Invoice 'Toronto': 2 calls are to or from places Tarvex!Ovra does not know.", IDOK);
        CTarvexInvoice* invoice = BuildInvoice(app, QStringLiteral("Toronto"), calls);
        QVERIFY(invoice);
        CTarvexSh& service = CTarvexSh::GetSh();
        auto ratesToronto = [&](const QString& plan) {
            CTarvexCdr record;
            double cost = 0.0;
            return record.SetInfo(600, 'R', plan.toStdString(), 98, 2, 18, 10, 0, 0,
                                  kNumber.toStdString(), toronto, 1) == 0 &&
                   service.GetRate(record, &cost) == 0 && cost > 0.0;
        };
        QVERIFY(ratesToronto(kUserPlan));
        QVERIFY(!ratesToronto(QStringLiteral("Excel Dime Deal")));

        CTarvexAnalysis* screen = OpenAnalysis(app);
        QVERIFY(screen);
        QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
        const analysis::Ranking& ranking = screen->GetRanking();
        QVERIFY(!ranking.failed);
        // Every ranked plan, the best first, rates the Toronto call.
        for (const analysis::RankedRow& row : ranking.rows)
            QVERIFY2(ratesToronto(row.cells[0]), qPrintable(row.cells[0]));
        QCOMPARE(ranking.userPlan, kUserPlan);
        QVERIFY(ranking.bestPlan != kUserPlan);
        const double best = OwnPlanTotal(*invoice, ranking.bestPlan);
        const double user = OwnPlanTotal(*invoice, kUserPlan);
        QVERIFY(best > 0.0 && user > best);
        QCOMPARE(ranking.bestCost, analysis::MoneyText(best));
        QCOMPARE(ranking.userCost, analysis::MoneyText(user));
        QCOMPARE(ranking.savingText, ShownDifference(user, best));
        for (int i = 0; i < screen->GetChart()->GetItemCount(); ++i)
            QVERIFY(ratesToronto(screen->GetChart()->GetItemLabel(i)));
        // The two calls no plan can rate: said, and left out of every plan alike.
        QCOMPARE(ranking.unratedLine,
                 "2 of your calls are to or from places Tarvex!Ovra does not know and are not "
                 "rated; the best plan for the others is:");
        // The plans left out, counted and named apart.
        QVERIFY(ranking.leftOutCount > 0);
        QVERIFY2(ranking.leftOutTip.contains("Excel Dime Deal: no rate for 1 of the calls"),
                 qPrintable(ranking.leftOutTip));
        QCOMPARE(ranking.leftOutTip.count('\n'), ranking.leftOutCount);

        QTemporaryDir folder;
        int pages = 0;
        const QString page = PrintedText(screen, folder.filePath("toronto.pdf"), &pages);
        QVERIFY(pages >= 1);
        QVERIFY2(page.contains(ranking.bestPlan.left(16)), qPrintable(page));  // may be cut
        QVERIFY2(!page.contains("Excel"), qPrintable(page));
    }

    // The road of a Toronto call entered while the line's plan was not known: the line is
    // set to Excel Basic, which has no Canada rates (engine/tariffs/others.txt), and its
    // two invoices are built again. Excel Basic's domestic tariff is flat, $0.20 a minute
    // in the weekday day period (8:00-16:59, schedule 1) in whole minutes, with no fee:
    // the New York call of 10 minutes is $2.00 and the Chicago call of 5 minutes $1.00.
    void aCallTheUsersPlanCannotPrice() {
        AppFixture::Options options;
        options.realRating = true;
        AppFixture app(options);
        const FixedCall calls[] = {{"2125551234", 2, 10, 0, 600},   // Monday
                                   {"3125551234", 3, 10, 0, 300},   // Tuesday
                                   {"4163631234", 4, 10, 0, 600}};  // Wednesday, Toronto
        const QString unknown = QStringLiteral(" Don't know");
        const QList<CTarvexPhone> dontKnow = {CTarvexPhone(kHome, kNumber, 'R', unknown)};
        // A plan the user does not know prices nothing by nature: nothing to say.
        CTarvexInvoice* first = BuildInvoice(app, "February", calls, dontKnow, 9.00);
        CTarvexInvoice* second = BuildInvoice(app, "February again", calls, dontKnow, 9.00);
        QVERIFY(first && second);
        QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));

        // The plan change reaches both invoices: one box names both.
        app.boxes.Expect(
            "Invoice 'February': 1 call could not be priced under Excel Basic.\n"
            "Invoice 'February again': 1 call could not be priced under Excel "
            "Basic.",
            IDOK);
        const CTarvexPhone excel(kHome, kNumber, 'R', QStringLiteral("Excel Basic"));
        app.Document().GetPhoneHandler().SetAt(0, excel);
        auto* jobs = dynamic_cast<CTarvexJobs*>(app.Frame().GetJobs());
        for (CTarvexInvoice* invoice : {first, second}) {
            QVERIFY(ApplyLineToInvoice(*invoice, kHome, excel));
            QVERIFY(app.Frame().StartInvoiceBuild(nullptr, nullptr, invoice, 0, false, true));
        }
        QVERIFY(QTest::qWaitFor([&] { return !jobs->IsBusy(); }, 20000));
        QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
        QCOMPARE(app.boxes.History().size(), 1);

        // Stored: the two priced calls with their cost, the Toronto call marked.
        const CTarvexCallDetailHandler generated = first->GetGeneratedCallDetailHandler();
        QCOMPARE(generated.GetSize(), 3);
        QCOMPARE(generated.GetAt(0).GetAmount(), 2.00);
        QCOMPARE(generated.GetAt(1).GetAmount(), 1.00);
        QVERIFY(!generated.GetAt(0).IsUnpriced() && !generated.GetAt(1).IsUnpriced());
        QVERIFY(generated.GetAt(2).IsUnpriced());
        const QJsonArray stored = StoredGeneratedCalls("February");
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored[0].toObject().value("amount").toDouble(), 2.00);
        QVERIFY(!stored[0].toObject().contains("unpriced"));             // as older copies wrote it
        QCOMPARE(stored[2].toObject().value("amount").toDouble(), 0.0);  // what they read
        QCOMPARE(stored[2].toObject().value("unpriced"), QJsonValue(true));

        // Reports: the spendings leave the call out and say so; the minutes count it.
        QVERIFY(app.SwitchTo(ID_SCREEN_REPORTS));
        auto* reports = app.Screen<CTarvexReports>(ID_SCREEN_REPORTS);
        QVERIFY(reports);
        auto* invoices = qobject_cast<QComboBox*>(reports->Control(CTarvexReports::IDC_INVOICE));
        auto* types = qobject_cast<QComboBox*>(reports->Control(CTarvexReports::IDC_REPORT_TYPE));
        invoices->setCurrentIndex(invoices->findText("February"));
        types->setCurrentIndex(types->findText("Total Invoice Spendings"));
        AppFixture::ProcessEvents();
        const reports::ReportGraph& graph = reports->GetShownGraph();
        QCOMPARE(graph.title, QString("Total Invoice Spendings"));
        QCOMPARE(graph.labels.mid(1, 3), QStringList({"02/02/98", "02/03/98", "02/04/98"}));
        QCOMPARE(graph.series[0].values.mid(1, 3), QList<double>({2.00, 1.00, 0.0}));
        double sum = 0.0;
        for (double v : graph.series[0].values) sum += v;
        QCOMPARE(sum, 3.00);
        const QString note =
            QStringLiteral("1 call could not be priced under Excel Basic: left out of these sums.");
        QCOMPARE(graph.note, note);
        QCOMPARE(reports->Graph()->GetNote(), note);
        QTemporaryDir folder;
        int pages = 0;
        QString page = PrintedText([reports](QPrinter& printer) { reports->PrintTo(printer); },
                                   folder.filePath("reports.pdf"), &pages);
        QCOMPARE(pages, 1);
        QVERIFY2(Words(page).contains(note), qPrintable(page));
        types->setCurrentIndex(types->findText("Total Invoice Calling Habits"));
        AppFixture::ProcessEvents();
        QCOMPARE(reports->GetShownGraph().series[0].values.mid(1, 3),
                 QList<double>({10.0, 5.0, 10.0}));
        QVERIFY(reports->GetShownGraph().note.isEmpty());

        // Analysis: Excel Basic is left out, and line 1 says so with the bill in its place.
        app.Document().SetAnalysisRequest("February", kHome);
        CTarvexAnalysis* screen = OpenAnalysis(app);
        QVERIFY(screen);
        QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
        const analysis::Ranking& ranking = screen->GetRanking();
        QVERIFY(!ranking.failed);
        QCOMPARE(ranking.ownPlanLeftOut, QString("Excel Basic"));
        QCOMPARE(ranking.ownPlanUnrated, 1);
        QCOMPARE(ranking.userPlan, QString("My Plan"));
        QCOMPARE(ranking.userCost, QString("$9.00"));
        QVERIFY(ranking.leftOutTip.contains("Excel Basic: no rate for 1 of the calls"));
        const QString sentence = QStringLiteral(
            "Excel Basic has no rate for 1 of your calls, so your bill of $9.00 stands in for it.");
        const QStringList parts = ranking.ownLeftOutLine.split('\t');
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[0] + ranking.ownPlanLeftOut + parts[1] + ranking.userCost + parts[2],
                 sentence);
        // The printed page: the screen's heading and summary above the chart.
        page = Words(PrintedText(screen, folder.filePath("analysis.pdf"), &pages));
        QVERIFY(pages >= 1);
        for (const QString& said :
             {sentence, QStringLiteral("Invoice to analyze: February (Invoice as of 03/01/98)"),
              QStringLiteral("Telephone to analyze: Home"),
              QString::asprintf("%d plans were analyzed", ranking.planCount),
              QString::asprintf("(%d not ranked)", ranking.leftOutCount)})
            QVERIFY2(page.contains(said), qPrintable(said + " not in: " + page));
    }

    // A $5.00 bill of a line whose plan is not known, with a call to Jersey City and one
    // of 10 minutes to Chicago, from New York. The line's number is then corrected to
    // (201) 200-5555: the Jersey City call is a local call now, which no plan rates. MCI
    // One Net rates an interstate minute at $0.09 (variants.txt flat 50:4, no fee), so
    // the Chicago call alone costs $0.90 under it.
    void aCallThatBecameLocalIsSaidAndNeverComparedWithTheBill() {
        AppFixture::Options options;
        options.realRating = true;
        AppFixture app(options);
        const FixedCall calls[] = {{"2012001234", 2, 10, 0, 300},   // Jersey City, Monday
                                   {"3125551234", 3, 10, 0, 600}};  // Chicago, Tuesday
        const QString unknown = QStringLiteral(" Don't know");
        CTarvexInvoice* invoice = BuildInvoice(
            app, "Kitchen", calls, {CTarvexPhone(kHome, "2125551234", 'R', unknown)}, 5.00);
        QVERIFY(invoice);
        QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
        auto* jobs = dynamic_cast<CTarvexJobs*>(app.Frame().GetJobs());
        auto rebuild = [&](const CTarvexPhone& line) {
            app.Document().GetPhoneHandler().SetAt(0, line);
            return ApplyLineToInvoice(*invoice, kHome, line) &&
                   app.Frame().StartInvoiceBuild(nullptr, nullptr, invoice, 0, false, true) &&
                   QTest::qWaitFor([&] { return !jobs->IsBusy(); }, 20000);
        };
        auto analyse = [&]() -> const analysis::Ranking* {
            app.SwitchTo(ID_SCREEN_MAIN_MENU);
            app.Document().SetAnalysisRequest("Kitchen", kHome);
            CTarvexAnalysis* screen = OpenAnalysis(app);
            return screen ? &screen->GetRanking() : nullptr;
        };

        // The correction makes the call local: the build says so, with its reason.
        app.boxes.Expect("Invoice 'Kitchen': 1 call is now a local call.", IDOK);
        QVERIFY(rebuild(CTarvexPhone(kHome, "2012005555", 'R', unknown)));
        QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
        // The $5.00 bill pays for both calls; the plans rate one: no saving is told.
        const analysis::Ranking* ranking = analyse();
        QVERIFY(ranking && !ranking->failed);
        QCOMPARE(ranking->untold,
                 "1 of your calls is now a local call and is not rated, so no saving can be "
                 "told.");
        QCOMPARE(ranking->userRow, -1);
        for (const analysis::RankedRow& row : ranking->rows) {
            QVERIFY(row.cells[0] != "My Plan");
            QVERIFY(row.cells[4].isEmpty());
            if (row.cells[0] == "MCI One Net") QCOMPARE(row.cells[1], QString("$0.90"));
        }
        QVERIFY(ranking->savingText.isEmpty());

        // His plan known: nothing new has no price (the local call was said), so no box;
        // the plans and his own are compared on the Chicago call alone, and line 2 says
        // why the other is left out.
        QVERIFY(rebuild(CTarvexPhone(kHome, "2012005555", 'R', "MCI One Net")));
        QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
        ranking = analyse();
        QVERIFY(ranking && !ranking->failed);
        QVERIFY(ranking->untold.isEmpty());
        QCOMPARE(ranking->userPlan, QString("MCI One Net"));
        QCOMPARE(ranking->userCost, QString("$0.90"));
        QVERIFY(ranking->unratedLine.startsWith(
            "1 of your calls is now a local call and is not rated"));
        // A later save of the same invoice says nothing again.
        QVERIFY(app.Frame().StartInvoiceBuild(nullptr, nullptr, invoice, 0, false, true));
        QVERIFY(QTest::qWaitFor([&] { return !jobs->IsBusy(); }, 20000));
        QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
        QCOMPARE(app.boxes.History().size(), 1);
    }

    // A $10.00 bill of two lines: "My Plan" of the line whose plan is not known is what is
    // left once the other line's calls are rated under its plan; with that plan not known
    // either, no saving is told.
    void oneLineOfASharedBill() {
        const FixedCall calls[] = {{"2125551234", 5, 10, 0, 600, 0},   // Office, a Thursday
                                   {"3125551234", 7, 11, 0, 300, 1}};  // My Phone, a Saturday
        const QString unknown = QStringLiteral(" Don't know");
        for (const bool officeKnown : {true, false}) {
            AppFixture::Options options;
            options.realRating = true;
            AppFixture app(options);
            const QList<CTarvexPhone> lines = {
                CTarvexPhone("Office", "2012009876", 'R', officeKnown ? "MCI Basic" : unknown),
                CTarvexPhone("My Phone", kNumber, 'R', unknown)};
            CTarvexInvoice* invoice = BuildInvoice(app, "Shared", calls, lines, 10.00);
            QVERIFY(invoice);
            app.Document().SetAnalysisRequest("Shared", "My Phone");
            CTarvexAnalysis* screen = OpenAnalysis(app);
            QVERIFY(screen);
            QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));
            const analysis::Ranking& ranking = screen->GetRanking();
            QVERIFY(!ranking.failed);
            QVERIFY(!ranking.bestPlan.isEmpty());
            QVERIFY(!screen->grab().toImage().isNull());  // painting measures the lines
            if (officeKnown) {
                const double office = OwnPlanTotal(*invoice, "MCI Basic", "Office");
                QVERIFY(office > 0.0 && office < 10.0);
                QCOMPARE(ranking.userPlan, QString("My Plan"));
                QCOMPARE(ranking.userCost, analysis::MoneyText(10.00 - office));
                QCOMPARE(ranking.userCost, QString("$7.40"));  // the Office call is $2.60
                QVERIFY(ranking.untold.isEmpty());
                const double best = tarvex::MoneyValue(ranking.bestCost);
                QVERIFY(best > 0.0 && best < 10.00 - office);
                QCOMPARE(ranking.savingText, ShownDifference(10.00 - office, best));
            } else {
                QVERIFY(ranking.userCost.isEmpty());
                QCOMPARE(ranking.userRow, -1);
                QCOMPARE(ranking.untold,
                         "This bill is shared by several phone lines: the "
                         "saving on this line alone cannot be told.");
                for (const analysis::RankedRow& row : ranking.rows) {
                    QVERIFY(row.cells[0] != "My Plan");
                    QVERIFY(row.cells[4].isEmpty());  // no savings column
                }
                QCOMPARE(ranking.bestCost, ranking.rows[0].cells[1]);
                QVERIFY(screen->GetSummaryTip(1).isEmpty());
            }
        }
    }
};

QTEST_MAIN(AnalysisAcceptanceTest)
#include "analysisacceptance_test.moc"
