#pragma once
// Every modal box and dialog of the programs goes through one interface, so that tests
// can answer them by script (and fail on a box nobody expected).
//
//   int answer = tarvex::ModalBoxes::Get().Message(this, text, title, tarvex::MB_YESNO);
//   if (answer == tarvex::IDYES) ...

#include <QString>

#include "tarvexshared/boxcodes.h"

class QDialog;
class QWidget;

namespace tarvex {

// A configurable box of the controls library (a title, a text, up to four buttons with
// result ids of the caller's choice, an optional "Don't show me again" check box). The
// box's type word uses the controls library's bits (buttons centred 0x20000000, check
// box 0x80000000, icon 0x10-0x40).
struct CustomBox {
    QString title;
    QString text;
    long type = 0;
    QString buttonNames[4];
    unsigned buttonIds[4] = {0, 0, 0, 0};
    QString checkText;  // empty: the library's own text when the type asks for a check box
    int checked = 0;    // in: the check box's state when shown; out: its state when closed
};

class ModalBoxes {
public:
    virtual ~ModalBoxes() = default;

    // A plain message box over parent (may be null): the answer (IDOK, IDCANCEL, IDYES,
    // IDNO); closing the box answers IDCANCEL, or IDNO for a box without Cancel.
    virtual int Message(QWidget* parent, const QString& text, const QString& title,
                        unsigned type) = 0;
    // A configurable box: the id of the button pressed (2 when the box was closed);
    // box.checked receives the check box's state.
    virtual unsigned Custom(QWidget* parent, CustomBox& box) = 0;
    // Any other modal dialog (tips, about, a question dialog, a file or print dialog),
    // made and set up by the caller: its exec() result. name says which dialog it is
    // ("Tips", "About", ...) for scripts.
    virtual int Dialog(QDialog& dialog, const QString& name) = 0;

    // The boxes in use: the real ones unless a test installed others.
    static ModalBoxes& Get();
    // Installs boxes (not owned); null restores the real ones.
    static void Install(ModalBoxes* boxes);
};

// The real boxes: QMessageBox and exec(). A configurable box is shown by the runner
// that SetCustomRunner installed (the main program uses the controls library's box);
// without one, as a QMessageBox with the same buttons.
class RealModalBoxes : public ModalBoxes {
public:
    int Message(QWidget* parent, const QString& text, const QString& title, unsigned type) override;
    unsigned Custom(QWidget* parent, CustomBox& box) override;
    int Dialog(QDialog& dialog, const QString& name) override;

    using CustomRunner = unsigned (*)(QWidget* parent, CustomBox& box);
    static void SetCustomRunner(CustomRunner runner);
};

}  // namespace tarvex
