// The dialer's start: one copy per user, the main window, its key tones, and
// a termination signal that ends the dialer as the menu's Exit does.
#pragma once

class QApplication;

namespace calderin {

// Sets the application's names (the profile lies under "Halvorix"/"Calderin!").
void SetApplicationNames();
// Registers the compiled-in pictures and key tones. They live in the static library
// CalderinApp, where the linker would drop their self-registering objects; the program
// and its tests call this first. Calling it again does nothing.
void InitResources();
// Runs the dialer; the exit code of the program.
int RunCalderin(QApplication& app);

}  // namespace calderin
