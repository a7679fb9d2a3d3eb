#pragma once
// Type words and answers of the plain message box, one list for every layer that asks a
// question (the programs' modal boxes and the dialer's line layer).

namespace tarvex {

// Type words: one button set, optionally one icon.
constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_OKCANCEL = 0x01;
constexpr unsigned MB_YESNOCANCEL = 0x03;
constexpr unsigned MB_YESNO = 0x04;
constexpr unsigned MB_ICONHAND = 0x10;  // also the stop and error icon
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
// The button Enter presses: the first, unless the type word names another.
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;

// A question whose Yes throws away what the user typed or stored (a sheet closed with its
// changes, a line or an invoice deleted, calls removed): Enter answers No, the safe answer,
// and only a deliberate Yes (its letter, Tab, the mouse) throws the work away.
constexpr unsigned MB_DISCARD_QUESTION = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

}  // namespace tarvex
