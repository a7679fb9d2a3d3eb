#pragma once
// Key codes as the input masks and the screens' shortcuts know them: Backspace 8,
// Delete 46, the digits of the main keyboard 0x30-0x39. The keypad's digits have codes
// of their own (0x60-0x69) and are no digits to the masks.

class QKeyEvent;

namespace tarvex {

constexpr int VK_BACK = 0x08;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_NUMPAD0 = 0x60;

// The key code of a key press (0 for keys the programs do not tell apart). Key events are
// Qt Gui's, so this one is built into TarvexShared, not TarvexSharedCore.
int VirtualKeyOf(const QKeyEvent* event);
// Whether a key code is a digit of the main keyboard.
constexpr bool IsDigitKey(int key) {
    return key >= 0x30 && key <= 0x39;
}

}  // namespace tarvex
