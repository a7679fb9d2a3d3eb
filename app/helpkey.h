#pragma once
// F1 on a dialog of the main program: the help page of the dialog in front (the frame's
// F1 reaches only the screens, not the modal dialogs over them).

#include <functional>

class QWidget;

namespace tarvex {

// F1 anywhere in `dialog` shows the help of the context id that `context` answers then
// (a sheet answers the page on show).
void AddHelpKey(QWidget* dialog, std::function<unsigned()> context);
// The same for a dialog of one help context (0x20000 + its dialog id).
void AddHelpKey(QWidget* dialog, unsigned context);

}  // namespace tarvex
