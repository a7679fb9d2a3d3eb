/*
 * Looks up screens and menus in two constant tables by a linear search on the id. Info is the one
 * search of the screen table; Find wraps the factory it yields, and calling that factory makes a
 * new screen. An id that is in no row gives a null pointer, an empty factory or an empty menu
 * list, so the answer needs a test before use.
 */
#include "screenregistry.h"

#include "commands.h"
#include "jobs/jobs.h"
#include "screens/allcalls.h"
#include "screens/analysis.h"
#include "screens/intro.h"
#include "screens/invoicemgr.h"
#include "screens/mainmenu.h"
#include "screens/phonemgr.h"
#include "screens/reports.h"
#include "screens/roughestimate.h"
#include "screens/typicalday.h"
#include "screens/whatif.h"

namespace tarvex {

namespace {
// Gives each screen class a plain function of one type, so that its address can stand in the
// constant table; the caller gets a pointer from new.
template <class Screen>
CTarvexView* Make() {
    return new Screen;
}

// clang-format off
const ScreenInfo kScreens[] = {
    {ID_SCREEN_MAIN_MENU, "ID_SCREEN_MAIN_MENU", "Main Menu", 0, &Make<CTarvexMainMenu>},
    {ID_SCREEN_PHONE_LINES, "ID_SCREEN_PHONE_LINES", "Phone Lines", 159, &Make<CTarvexPhoneMgr>},
    {ID_SCREEN_INVOICES, "ID_SCREEN_INVOICES", "Invoices", 166, &Make<CTarvexInvoiceMgr>},
    {ID_SCREEN_WHAT_IF, "ID_SCREEN_WHAT_IF", "What If I Called...?", 149, &Make<CTarvexWhatIf>},
    {ID_SCREEN_ANALYSIS, "ID_SCREEN_ANALYSIS", "Analysis", 183, &Make<CTarvexAnalysis>},
    {ID_SCREEN_INTRODUCTION, "ID_SCREEN_INTRODUCTION", "Introduction", 151, &Make<CTarvexIntro>},
    {ID_SCREEN_REPORTS, "ID_SCREEN_REPORTS", "Reports", 178, &Make<CTarvexReports>},
    {ID_SCREEN_ESTIMATE, "ID_SCREEN_ESTIMATE", "Rough Estimate", 179, &Make<CTarvexInvoiceEstimate>},
    {ID_SCREEN_SAMPLE, "ID_SCREEN_SAMPLE", "Typical Day", 182, &Make<CTarvexInvoiceSample>},
    {ID_SCREEN_FULL, "ID_SCREEN_FULL", "All Calls", 184, &Make<CTarvexInvoiceFull>},
};

struct ScreenMenu {
    unsigned id;
    QList<MenuPopup> (*popups)();
};
// Holds functions, not menus: each call of Menu has the screen's function build the list.
const ScreenMenu kMenus[] = {
    {CTarvexPhoneMgr::IDR_MENU, &CTarvexPhoneMgr::Menu},
    {CTarvexInvoiceMgr::IDR_MENU, &CTarvexInvoiceMgr::Menu},
    {CTarvexReports::IDR_PRINT_MENU, &CTarvexReports::PrintMenu},
};
// clang-format on
}  // namespace

ScreenFactory ScreenRegistry::Find(unsigned command) {
    const ScreenInfo* info = Info(command);
    // An empty std::function tests false; calling it would throw std::bad_function_call.
    return info ? ScreenFactory(info->make) : ScreenFactory();
}

const ScreenInfo* ScreenRegistry::Info(unsigned command) {
    for (const ScreenInfo& info : kScreens)
        if (info.command == command) return &info;
    return nullptr;
}

QList<MenuPopup> ScreenRegistry::Menu(unsigned id) {
    for (const ScreenMenu& menu : kMenus)
        if (menu.id == id) return menu.popups();
    return {};
}

std::unique_ptr<CFrameJobs> ScreenRegistry::MakeJobs(CMainFrame& frame) {
    return std::make_unique<CTarvexJobs>(frame);
}

}  // namespace tarvex
