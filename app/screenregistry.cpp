#include "screenregistry.h"

#include <map>

#include "commands.h"

namespace tarvex {

namespace {
std::map<unsigned, ScreenFactory>& Factories() {
    static std::map<unsigned, ScreenFactory> factories;
    return factories;
}

const ScreenInfo kScreens[] = {
    {ID_SCREEN_MAIN_MENU, "ID_SCREEN_MAIN_MENU", "Main Menu", 0},
    {ID_SCREEN_PHONE_LINES, "ID_SCREEN_PHONE_LINES", "Phone Lines", 159},
    {ID_SCREEN_INVOICES, "ID_SCREEN_INVOICES", "Invoices", 166},
    {ID_SCREEN_WHAT_IF, "ID_SCREEN_WHAT_IF", "What If I Called...?", 149},
    {ID_SCREEN_ANALYSIS, "ID_SCREEN_ANALYSIS", "Analysis", 183},
    {ID_SCREEN_INTRODUCTION, "ID_SCREEN_INTRODUCTION", "Introduction", 151},
    {ID_SCREEN_REPORTS, "ID_SCREEN_REPORTS", "Reports", 178},
    {ID_SCREEN_ESTIMATE, "ID_SCREEN_ESTIMATE", "Rough Estimate", 179},
    {ID_SCREEN_SAMPLE, "ID_SCREEN_SAMPLE", "Typical Day", 182},
    {ID_SCREEN_FULL, "ID_SCREEN_FULL", "All Calls", 184},
};
}  // namespace

bool ScreenRegistry::Register(unsigned command, ScreenFactory factory) {
    Factories()[command] = std::move(factory);
    return true;
}

ScreenFactory ScreenRegistry::Find(unsigned command) {
    const auto it = Factories().find(command);
    return it == Factories().end() ? ScreenFactory() : it->second;
}

const ScreenInfo* ScreenRegistry::Info(unsigned command) {
    for (const ScreenInfo& info : kScreens)
        if (info.command == command) return &info;
    return nullptr;
}

}  // namespace tarvex
