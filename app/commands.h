#pragma once
// Command ids of the main program: screens, frame commands, keys and framework commands.

namespace tarvex {

// Screens and the commands routed to the screen switch.
constexpr unsigned ID_SCREEN_MAIN_MENU = 32771;
constexpr unsigned ID_SCREEN_PHONE_LINES = 32772;
constexpr unsigned ID_SCREEN_INVOICES = 32773;
constexpr unsigned ID_SCREEN_WHAT_IF = 32774;
constexpr unsigned ID_RUN_DIALER = 32775;
constexpr unsigned ID_SCREEN_ANALYSIS = 32776;
constexpr unsigned ID_SCREEN_INTRODUCTION = 32777;
constexpr unsigned ID_SCREEN_REPORTS = 32778;
constexpr unsigned ID_SHOW_TIPS = 32779;
constexpr unsigned ID_SCREEN_ESTIMATE = 32780;
constexpr unsigned ID_SCREEN_SAMPLE = 32781;
constexpr unsigned ID_SCREEN_FULL = 32782;
constexpr unsigned ID_SCREEN_FIRST = ID_SCREEN_MAIN_MENU;
constexpr unsigned ID_SCREEN_LAST = ID_SCREEN_FULL;

// Other commands of the frame.
constexpr unsigned ID_TOGGLE_TOOLTIPS = 32770;
constexpr unsigned ID_RUN_TOUR = 32788;
constexpr unsigned ID_DOWNLOAD_RATES = 32790;
constexpr unsigned ID_WEB_SITE = 32791;
constexpr unsigned ID_APP_ABOUT = 57664;
constexpr unsigned ID_APP_EXIT = 57665;
constexpr unsigned ID_HELP_FINDER = 57667;  // "&Contents"
constexpr unsigned ID_CONTEXT_HELP = 57669;
constexpr unsigned ID_HELP = 57670;  // "&Help\tF1": help for the screen on show
constexpr unsigned ID_DEFAULT_HELP = 57671;

// Keys that the base form turns into commands of the screen on show.
constexpr unsigned ID_KEY_NEW = 1063;         // Ctrl+N
constexpr unsigned ID_KEY_EDIT = 1064;        // Ctrl+E
constexpr unsigned ID_KEY_DELETE = 1065;      // Del
constexpr unsigned ID_KEY_PROPERTIES = 1066;  // Alt+Enter

// The blank form's place before the first screen.
constexpr unsigned AFX_IDW_PANE_FIRST = 59648;

// Help contexts: a screen's is 0x20000 + its dialog id; the frame's own is 0x20080 and
// becomes 0x10000 + the screen command on show.
constexpr unsigned HID_BASE_RESOURCE = 0x20000;
constexpr unsigned HID_FRAME = 0x20080;
constexpr unsigned HID_BASE_COMMAND = 0x10000;

// Menu resources.
constexpr unsigned IDR_MAINFRAME = 128;  // the menu bar
constexpr unsigned IDR_GOTO = 130;       // the Goto pop-up of the screens

}  // namespace tarvex
