// The managers over 4,000 items:
// - the Phone Lines screen over a damaged phone-line file of 4,000 lines: from the switch to
//   the screen painted with every line listed (each label laid out once per fill; target:
//   under 0.5 s);
// - the Invoices screen of 4,000 invoices: one new invoice (the wizard answered at once)
//   and one rename in place, each until the screen is painted again (only the labels that
//   changed are laid out; the switch to the new invoice's calls and back is not timed).
#include <benchmark/benchmark.h>
#include <orbly/document.h>
#include <orbly/phone.h>

#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "mainframe.h"
#include "offscreen.h"
#include "screens/basicsetup.h"
#include "screens/invoicemgr.h"
#include "screens/invoicewizard.h"
#include "screens/managerlist.h"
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

// Renames an item of the list in place, as a user types a label and presses Enter.
bool RenameInPlace(tarvex::ManagerList* list, const QString& from, const QString& to) {
    const auto found = list->findItems(from, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    list->setCurrentItem(found.first());
    list->EditLabel(found.first());
    auto* editor = list->findChild<QLineEdit*>();
    if (!editor) return false;
    editor->setText(to);
    QTest::keyClick(editor, Qt::Key_Return);
    tarvex::AppFixture::ProcessEvents();  // the editor closes, its text is taken
    return !list->findItems(to, Qt::MatchExactly).isEmpty();
}

void BM_AddAndRenameOnInvoicesOf4000(benchmark::State& state) {
    tarvex::AppFixture fixture;
    CTarvexInvoiceHandler& invoices = fixture.Document().GetInvoiceHandler();
    for (int i = 0; i < 4000; ++i) {
        CTarvexInvoice invoice;
        invoice.SetName(QStringLiteral("Invoice as of March 1998 (%1)").arg(i + 2));
        invoices.Add(invoice);
    }
    fixture.Frame();
    fixture.SwitchTo(tarvex::ID_SCREEN_INVOICES);
    auto* screen = fixture.Screen<CTarvexInvoiceMgr>(tarvex::ID_SCREEN_INVOICES);
    tarvex::ManagerList* list = screen ? screen->List() : nullptr;
    if (!list) {
        state.SkipWithError("no Invoices screen");
        return;
    }
    fixture.boxes.AlwaysDialog(QStringLiteral("Invoice Wizard"), [](QDialog& dialog) {
        auto& sheet = static_cast<CTarvexInvcWzd&>(dialog);
        static_cast<CTarvexInvcWzdBasic*>(sheet.GetPage(0))->m_strName = QStringLiteral("New");
        return int(CTarvexInvcWzd::ID_WIZFINISH);
    });
    fixture.boxes.Always(QStringLiteral("Are you sure you want to delete"), tarvex::IDYES);
    fixture.boxes.Always(QStringLiteral("You didn't enter any calls"), tarvex::IDYES);
    for (auto _ : state) {
        screen->OnCreateNew();
        benchmark::DoNotOptimize(screen->grab().toImage().constBits());
        state.PauseTiming();
        const char* error = invoices.GetSize() != 4001 ? "no add" : nullptr;
        tarvex::AppFixture::ProcessEvents();  // the new invoice's calls on show
        fixture.SwitchTo(tarvex::ID_SCREEN_INVOICES);
        state.ResumeTiming();
        const bool renamed = RenameInPlace(list, QStringLiteral("New"), QStringLiteral("Renamed"));
        benchmark::DoNotOptimize(screen->grab().toImage().constBits());
        state.PauseTiming();
        if (!error && !renamed) error = "no rename";
        list->setCurrentItem(list->findItems(QStringLiteral("Renamed"), Qt::MatchExactly).value(0));
        screen->OnDelete();
        if (!error && invoices.GetSize() != 4000) error = "the new invoice was not deleted";
        if (!error && fixture.Frame().GetCurrentScreen() != tarvex::ID_SCREEN_INVOICES)
            error = "no switch back";
        state.ResumeTiming();
        if (error) {
            state.SkipWithError(error);
            break;
        }
    }
}

BENCHMARK(BM_AddAndRenameOnInvoicesOf4000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return tarvexbench::RunOffscreen(argc, argv);
}
