#pragma once
// The configurable boxes of the main program are the controls library's message box.

class QWidget;

namespace tarvex {
struct CustomBox;
// Shows box with CTarvexMessageBox; the real boxes' runner from the start of the program.
unsigned RunControlsMessageBox(QWidget* parent, CustomBox& box);
}  // namespace tarvex
