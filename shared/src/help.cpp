/*
 * Hands out the installed help object, or one whose ShowHelp does nothing while none is installed.
 */
#include "tarvexshared/help.h"

namespace tarvex {

namespace {
Help g_noHelp;
Help* g_help = nullptr;
}  // namespace

void Help::ShowHelp(unsigned) {}

Help& Help::Get() {
    return g_help ? *g_help : g_noHelp;
}

void Help::Install(Help* help) {
    g_help = help;
}

bool Help::IsInstalled() {
    return g_help != nullptr;
}

}  // namespace tarvex
