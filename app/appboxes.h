#pragma once
// The boxes of the main program: the controls library's message box for the configurable
// boxes, and the keyboard given back after every box and dialog.

#include "tarvexshared/modalboxes.h"

class QWidget;

namespace tarvex {
struct CustomBox;
// Shows box with CTarvexMessageBox; the real boxes' runner from the start of the program.
unsigned RunControlsMessageBox(QWidget* parent, CustomBox& box);

// The window a box or dialog opened now is asked from: the active window, else the top
// modal one, else the window of `parent`.
QWidget* AskingWindow(QWidget* parent);
// Gives the keyboard back to `asker` once a box or dialog it asked has closed: to the
// asker itself when it is still shown and not behind a modal window, else to the nearest
// shown window it belongs to, else to the top modal window.
void ReturnKeyboard(QWidget* asker);

// The real boxes, after whose every answer the keyboard is back in the window that asked.
// A window manager that sees a box and the window under it close at once (Yes to a
// question that closes the window) leaves the keyboard on no window unless one asks for it.
class AppModalBoxes : public RealModalBoxes {
public:
    int Message(QWidget* parent, const QString& text, const QString& title, unsigned type) override;
    unsigned Custom(QWidget* parent, CustomBox& box) override;
    int Dialog(QDialog& dialog, const QString& name) override;

    // Puts these boxes in place of the real ones; boxes a test installed stay.
    static void InstallOverRealBoxes();
};
}  // namespace tarvex
