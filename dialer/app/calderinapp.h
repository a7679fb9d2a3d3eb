// The dialer's start: one copy per user, the main window, its key tones, and
// a termination signal that ends the dialer as the menu's Exit does.
#pragma once

class QApplication;

namespace calderin {

// Sets the application's names (the profile lies under "Halvorix"/"Calderin!").
void SetApplicationNames();
// Runs the dialer; the exit code of the program.
int RunCalderin(QApplication& app);

}  // namespace calderin
