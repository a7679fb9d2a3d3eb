/*
 * Translates Qt key events into Windows virtual-key codes, which the input masks compare against;
 * a null event or an unlisted key gives 0.
 */
#include "tarvexshared/keys.h"

#include <QKeyEvent>

namespace tarvex {

int VirtualKeyOf(const QKeyEvent* event) {
    if (!event) return 0;
    const int key = event->key();
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    // Keypad digits keep codes of their own: 7 gives 0x37 on the main row and VK_NUMPAD0 + 7 on
    // the keypad.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? VK_NUMPAD0 + (key - Qt::Key_0) : 0x30 + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 0x41 + (key - Qt::Key_A);
    switch (key) {
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Right:
            return VK_RIGHT;
        default:
            return 0;
    }
}

}  // namespace tarvex
