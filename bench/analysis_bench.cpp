// The analysis screen: choosing a phone line of 10,000 generated calls in the phone list
// until the screen shows the ranking (the calls made into rating records and rated under
// every plan on the job worker, the sheet, the chart and the summary filled, the screen
// painted into an image), with the screen's cache cleared before every choice.
// Target: under 300 ms.
#include <benchmark/benchmark.h>
#include <orbly/generator.h>
#include <orbly/invoice.h>
#include <orbly/rating.h>

#include <QComboBox>
#include <QDateTime>
#include <QTest>

#include "jobs/jobs.h"
#include "mainframe.h"
#include "qtbench.h"
#include "screens/analysis.h"
#include "tarvextestsupport/appfixture.h"

namespace {

constexpr int kCalls = 10000;

// An all-calls invoice whose line "Home" has kCalls generated calls (and "Office" one).
void AddInvoice(CTarvexDoc& document) {
    CTarvexInvoice invoice;
    invoice.SetName(QStringLiteral("Year"));
    invoice.SetInvoiceType(FillAllCalls);
    invoice.SetDateAsOf(3, 15, 1998);
    CTarvexPhoneHandler lines;
    lines.Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
    lines.Add(CTarvexPhone("Office", "2012001234", 'R', "MCI Basic"));
    invoice.SetPhoneHandler(lines);
    CTarvexCallDetailHandler calls;
    const QDateTime start(QDate(1998, 2, 15), QTime(9, 0));
    for (int c = 0; c <= kCalls; ++c) {
        const bool office = c == kCalls;
        calls.Add(tarvexbench::LongDistanceCall(
            c, "2012001234", office ? "Office" : "Home", office ? "MCI Basic" : "AT&T Basic",
            start.addSecs(qint64(c % 2000) * 1200), 60 + c % 900));
    }
    invoice.SetCallDetailHandler(calls);
    invoice.SetGeneratedCallDetailHandler(calls);
    document.GetInvoiceHandler().Add(invoice);
}

void BM_ChooseLineToPaintedRanking(benchmark::State& state) {
    tarvex::AppFixture::Options options;
    options.realRating = true;
    tarvex::AppFixture fixture(options);
    CTarvexGm::SetDefaultPricer(OrblyRatingPricer());
    AddInvoice(fixture.Document());
    CMainFrame& frame = fixture.Frame();
    auto* jobs = dynamic_cast<CTarvexJobs*>(frame.GetJobs());
    fixture.SwitchTo(tarvex::ID_SCREEN_ANALYSIS);
    auto* screen = fixture.Screen<CTarvexAnalysis>(tarvex::ID_SCREEN_ANALYSIS);
    if (!jobs || !screen) {
        state.SkipWithError("no analysis screen");
        return;
    }
    auto settle = [&] {
        return QTest::qWaitFor([&] { return !jobs->IsBusy() && !screen->IsBusy(); }, 20000);
    };
    settle();
    QComboBox* phones = screen->GetPhoneCombo();
    const int home = phones->findText("Home");
    for (auto _ : state) {
        state.PauseTiming();
        screen->ClearCache();
        state.ResumeTiming();
        phones->setCurrentIndex(home);
        emit phones->activated(home);
        if (!settle()) state.SkipWithError("the rating did not end");
        const QImage painted = screen->grab().toImage();
        benchmark::DoNotOptimize(painted.constBits());
        if (screen->GetRanking().userPlan != "AT&T Basic" || screen->GetPlanCount() < 2)
            state.SkipWithError("no ranking shown");
    }
}
BENCHMARK(BM_ChooseLineToPaintedRanking)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    return tarvexbench::RunOffscreen(argc, argv);
}
