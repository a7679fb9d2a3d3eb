// The dialer's number rules, without any window: what a number typed, pasted or
// kept in a quick-dial slot becomes, what a key typed into the window does, and
// what goes to the line in front of the number. The window asks these and shows
// the answers; it does not work them out again.
#pragma once

#include <QString>

namespace calderin {

// How many digits a number may have after its access code: 10 within North America
// (after an optional 1 or 0), at most 15 abroad (after 011, the whole international
// number), each after an optional dial-around code (1010xxx).
constexpr int kNorthAmericanDigits = 10;
constexpr int kInternationalDigits = 15;

// The characters "0" to "9" of text, nothing else.
QString DigitsOnly(const QString& text);

// The keypad key (0 to 11) that a typed character presses, as on a telephone
// ("2" and A-C on key 1, Q on 7, Z on 9, "*" 9, "0" 10, "#" 11); -1 for none.
int KeypadIndexOf(char32_t c);
// Text with every letter turned into the digit of its key ("1-800-FLOWERS" is
// "1-800-3569377"); other characters stay.
QString LettersToKeypadDigits(const QString& text);

// A character left out of a number: a blank of any kind (every Unicode space, the
// tab), a hyphen or dash of any kind, a bracket, a dot, and the invisible format
// marks that web pages and telephone books put around numbers. A line break is not
// one: lines are separate numbers.
bool IsNumberSeparator(char32_t c);
// A character as a box can name it: "\"!\"" when it shows, else a description
// ("a line break", "an invisible character (U+0007)").
QString VisibleName(char32_t c);

// The digits of a number in the form the line dials them: after an optional
// dial-around code, 011 followed by 1 (what "+1" gives) is North America's own 1
// ("+1 312 555 1212" is 13125551212): no international call can start with it.
QString DialledForm(const QString& digits);
// Why the digits are too many to be one number (see the limits above); empty when
// they are not.
QString LengthRefusal(const QString& digits);

// Why the digits are no whole telephone number: nothing follows their access codes (a
// lone 1, a dial-around code alone or cut short, 011 alone), so there is no number to
// call, to rate or to record. Empty when something does.
QString IncompleteRefusal(const QString& digits);

// A telephone number as the user gives it (typed, pasted, kept in a quick-dial slot)
// made into what the dialer shows, rates, dials and records: its digits; a letter
// dials the digit of its key; a "+" before the first digit is the international
// access code 011, and "+1" North America's 1 (DialledForm); separators are left
// out. A character that cannot be dialled, or a number too long to be one, gives an
// empty result and *refusal (may be null) says why.
QString DialableNumber(const QString& text, QString* refusal = nullptr);
// The number after one more keypad digit (0 to 9), in its dialled form; on a refusal
// (too long) the number unchanged and *refusal says why.
QString NumberWithDigit(const QString& number, int digit, QString* refusal);
// The number after a text pasted behind its digits (a "+" only into an empty number);
// on a refusal the number unchanged and *refusal says why.
QString NumberWithPaste(const QString& number, const QString& text, QString* refusal);

// A quick-dial title longer than this is never shown whole: a button holds about half
// as many of the narrowest characters. The editor takes no more, and a longer title kept
// in the settings is cut to it as it is read (QuickDialTitle).
constexpr int kQuickDialTitleMax = 64;
// A kept title as a button holds it: at most kQuickDialTitleMax characters, never half of
// a character that takes two.
QString QuickDialTitle(const QString& stored);

// What a key typed into the window does. key is the Qt key code, text its text,
// number the digits typed so far, inCall whether a call is placed or under way.
struct KeyAction {
    enum Kind {
        NotMine,     // not a dialer key: the window's default handling
        Keypad,      // press keypad key `key` briefly (its click adds the digit)
        Nothing,     // a separator: adds nothing
        SetNumber,   // the number becomes `number` (a "+" that starts it: 011)
        ToggleDial,  // the dial key: dial, or hang up during a call
        HangUp,      // hang up the call
        Refuse,      // show `refusal`; the number stays
    };
    Kind kind = NotMine;
    int key = -1;
    QString number;
    QString refusal;
};
// Enter dials (or hangs up during a call). Space hangs up during a call; outside one
// it is a blank like any other, so a number is typed as it is printed, with blanks,
// and dials only with Enter or the dial key. Escape, Backspace, Delete and the
// shortcuts are the window's own (NotMine).
KeyAction ActionOfKey(int key, const QString& text, const QString& number, bool inCall);

// Best Rate's threshold: whether a saving in dollars on the whole expected call
// reaches minSaving cents. Costs are binary fractions (0.30 - 0.28 is a hair
// under 0.02), so the saving may fall short by a ten-thousandth of a cent.
bool SavingReaches(double saving, int minSavingCents);
// The number the line dials after the outside-line prefix: the dial-around form the
// rating found (its carrier's 1010xxx code in front) when Best Rate is on, there is
// one, and the saving on the whole expected call reaches minSaving cents; else the
// number itself.
QString NumberToDial(const QString& number, const QString& dialAround, bool bestRateOn,
                     double userCost, double bestCost, int minSavingCents);
// The outside-line prefix as the line dials it in front of every number: its digits, "*"
// and "#", "," (a pause) and "W" (wait for the dial tone); blanks, hyphens, brackets and
// dots are left out. A character that cannot be dialled there gives an empty result and
// *refusal (may be null) says why.
QString DialablePrefix(const QString& prefix, QString* refusal = nullptr);
// What goes to the line: the outside-line prefix as DialablePrefix makes it (nothing for
// one it refuses: the dial is refused before), then the number to dial.
QString DialString(const QString& prefix, const QString& numberToDial);

}  // namespace calderin
