// The Phone Lines screen over a damaged phone-line file of 4,000 lines: from the switch to
// the screen painted with every line listed (each label laid out once per fill; target:
// under 0.5 s).
#include <benchmark/benchmark.h>
#include <orbly/phone.h>

#include <QImage>

#include "mainframe.h"
#include "offscreen.h"
#include "tarvextestsupport/appfixture.h"
#include "view.h"

namespace {

void BM_PhoneLinesOf4000(benchmark::State& state) {
    tarvex::AppFixture fixture;
    {
        CTarvexPhoneHandler phones;
        for (int i = 0; i < 4000; ++i)
            phones.Add(CTarvexPhone(QStringLiteral("Line %1").arg(i + 1),
                                    QStringLiteral("2015550000"), 'R',
                                    QStringLiteral("AT&T Basic")));
        if (phones.Save() != 0) state.SkipWithError("the phone lines were not written");
    }
    CMainFrame& frame = fixture.Frame();
    for (auto _ : state) {
        frame.OnCommand(tarvex::ID_SCREEN_PHONE_LINES);
        const QImage painted = frame.GetActiveView()->grab().toImage();
        benchmark::DoNotOptimize(painted.constBits());
        if (frame.GetCurrentScreen() != tarvex::ID_SCREEN_PHONE_LINES)
            state.SkipWithError("no switch");
        state.PauseTiming();
        fixture.SwitchTo(tarvex::ID_SCREEN_MAIN_MENU);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PhoneLinesOf4000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return tarvexbench::RunOffscreen(argc, argv);
}
