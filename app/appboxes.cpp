/*
 * Wraps modal calls so that the keyboard goes back to the window that was in use before the box
 * opened. The three AppModalBoxes overrides run the same steps: AskingWindow picks the asker, the
 * base class shows the box and blocks, then ReturnKeyboard activates the asker or a fallback.
 * RunControlsMessageBox copies a CustomBox into a dialog and writes the tick state back into it.
 */
#include "appboxes.h"

#include <grendal/messagebox.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace tarvex {

unsigned RunControlsMessageBox(QWidget* parent, CustomBox& box) {
    CTarvexMessageBox dialog;
    dialog.SetTitle(box.title);
    dialog.SetMessage(box.text);
    dialog.SetType(box.type);
    // A box that names no buttons keeps the button set of its type.
    bool named = false;
    // One non-empty name is enough: the four names and ids are then passed together, empty names
    // included.
    for (const QString& name : box.buttonNames) named = named || !name.isEmpty();
    if (named) {
        dialog.SetButtonNames(box.buttonNames[0], box.buttonNames[1], box.buttonNames[2],
                              box.buttonNames[3]);
        dialog.SetButtonIDs(box.buttonIds[0], box.buttonIds[1], box.buttonIds[2], box.buttonIds[3]);
    }
    if (!box.checkText.isEmpty()) dialog.SetCheckBoxInfo(box.checkText, box.checked);
    dialog.SetChecked(box.checked);
    const unsigned answer = dialog.DoModal(parent);
    box.checked = dialog.GetChecked();
    return answer;
}

namespace {
// Whether `widget` is `window` or lies within it, across windows (a dialog's owners).
bool Within(const QWidget* widget, const QWidget* window) {
    for (; widget; widget = widget->parentWidget())
        if (widget == window) return true;
    return false;
}
}  // namespace

QWidget* AskingWindow(QWidget* parent) {
    if (QWidget* active = QApplication::activeWindow()) return active;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return parent ? parent->window() : nullptr;
}

void ReturnKeyboard(QWidget* asker) {
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* target = nullptr;
    // An owner may be a widget inside a window, so window() lifts it to its top level before the
    // tests.
    for (QWidget* window = asker ? asker->window() : nullptr; window && !target;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        // While a modal window is up, a window outside it cannot take input, so the walk skips it.
        if (window->isVisible() && !window->isMinimized() && (!modal || Within(window, modal)))
            target = window;
    }
    if (!target) target = modal;
    // Asked for even when the window seems active still: the window system tells of the
    // closed box's going only later.
    if (target) target->activateWindow();
}

int AppModalBoxes::Message(QWidget* parent, const QString& text, const QString& title,
                           unsigned type) {
    // Taken before the box opens, as the box itself becomes active later. The asker may be deleted
    // while the box runs; QPointer then turns null and ReturnKeyboard falls back to the modal
    // window.
    const QPointer<QWidget> asker = AskingWindow(parent);
    const int answer = RealModalBoxes::Message(parent, text, title, type);
    ReturnKeyboard(asker);
    return answer;
}

unsigned AppModalBoxes::Custom(QWidget* parent, CustomBox& box) {
    const QPointer<QWidget> asker = AskingWindow(parent);
    const unsigned answer = RealModalBoxes::Custom(parent, box);
    ReturnKeyboard(asker);
    return answer;
}

int AppModalBoxes::Dialog(QDialog& dialog, const QString& name) {
    const QPointer<QWidget> asker = AskingWindow(dialog.parentWidget());
    const int result = RealModalBoxes::Dialog(dialog, name);
    ReturnKeyboard(asker);
    return result;
}

void AppModalBoxes::InstallOverRealBoxes() {
    static AppModalBoxes boxes;
    // The cast fails for boxes not derived from RealModalBoxes, which therefore stay installed.
    if (dynamic_cast<RealModalBoxes*>(&ModalBoxes::Get()) && &ModalBoxes::Get() != &boxes)
        ModalBoxes::Install(&boxes);
}

}  // namespace tarvex
