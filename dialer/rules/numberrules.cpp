/*
 * Turns typed, pasted and stored text into the digits to dial, and decides what a key press does
 * to them. DialableNumber maps characters through KeypadIndexOf, then applies DialledForm and
 * LengthRefusal in that order; NumberWithDigit and NumberWithPaste keep the old number when the
 * result is refused. ActionOfKey only reports an action and leaves carrying it out to its caller.
 * The functions hold no state between calls, and a refusal comes back as text, where empty means
 * accepted.
 */
#include "calderinrules/numberrules.h"

#include <QByteArrayView>
#include <QList>
#include <QStringView>
#include <Qt>
#include <cstring>

namespace calderin {

namespace {

const QString kInternationalAccess = QStringLiteral("011");
const QString kPlusNotFirst = QStringLiteral(
    "A \"+\" can only start a number: it stands for 011, the international access code.");

// A character as the first word of a sentence.
QString CapitalName(char32_t c) {
    QString name = VisibleName(c);
    // VisibleName never returns an empty string, so index 0 exists. A quoted character starts with
    // the quotation mark, which toUpper leaves alone.
    name[0] = name[0].toUpper();
    return name;
}

QString CannotDialText(char32_t c) {
    return QStringLiteral(
               "%1 cannot be dialled.\nA number holds digits and letters (each dials the digit "
               "of its key),\nand may start with \"+\": 011, the international access code "
               "(\"+1\" is North America's 1).\nBlanks and tabs, hyphens and dashes, brackets "
               "and dots are left out.")
        .arg(CapitalName(c));
}

bool IsLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

// A dial-around code (1010xxx) starts a number that begins with 101 and goes on after
// its seven digits, as the rating service reads it.
qsizetype CodeLength(QStringView digits) {
    // Exactly seven digits do not count as a code here: 1010321 gives 0, and one more digit gives
    // 7. IncompleteRefusal therefore does its own cutting for codes that nothing follows.
    return digits.startsWith(u"101") && digits.size() > 7 ? 7 : 0;
}

}  // namespace

QString DigitsOnly(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    return digits;
}

int KeypadIndexOf(char32_t c) {
    if (c == U'*') return 9;
    if (c == U'0') return 10;
    if (c == U'#') return 11;
    // The result is a key index, one less than the digit: "1" gives 0 and "9" gives 8. "0" has to
    // be caught earlier, as its index is 10.
    if (c >= U'1' && c <= U'9') return static_cast<int>(c - U'1');
    if (c >= U'a' && c <= U'z') c -= U'a' - U'A';
    // This keeps everything outside A to Z from the cast to char below, including zero, which
    // strchr would find at the end of any string.
    if (c < U'A' || c > U'Z') return -1;
    static const char* const keys[] = {"ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
    // The first group belongs to the "2" key, hence k + 1: Q is in group 5 and gives index 6, the
    // key marked 7.
    for (int k = 0; k < 8; ++k)
        if (std::strchr(keys[k], static_cast<char>(c))) return k + 1;
    return -1;
}

QString LettersToKeypadDigits(const QString& text) {
    QString digits = text;
    for (QChar& c : digits) {
        if (!c.isLetter()) continue;
        const int key = KeypadIndexOf(c.unicode());
        // A letter outside A to Z gives -1 and stays as it is.
        if (key >= 0 && key <= 8) c = QLatin1Char(static_cast<char>('1' + key));
    }
    return digits;
}

bool IsNumberSeparator(char32_t c) {
    // The minus sign U+2212 is a mathematical symbol by category, not a dash, and the tab is a
    // control character, so the switch below would miss both.
    if (c == U'\t' || c == U'(' || c == U')' || c == U'.' || c == 0x2212) return true;  // minus
    switch (QChar::category(c)) {
        case QChar::Separator_Space:   // every blank: the space, no-break, thin, ideographic...
        case QChar::Punctuation_Dash:  // hyphens and dashes of every length
        case QChar::Other_Format:      // zero-width marks, direction marks, the soft hyphen
            return true;
        default:
            return false;
    }
}

QString VisibleName(char32_t c) {
    if (IsLineBreak(c)) return QStringLiteral("a line break");
    if (c == U'\t') return QStringLiteral("a tab");
    // Blanks and format marks are excluded because quotation marks around them would show the user
    // nothing. They get their code instead, padded to four digits: U+00A0.
    if (QChar::isPrint(c) && QChar::category(c) != QChar::Separator_Space &&
        QChar::category(c) != QChar::Other_Format)
        return QLatin1Char('"') + QString::fromUcs4(&c, 1) + QLatin1Char('"');
    return QStringLiteral("an invisible character (U+%1)")
        .arg(QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, u'0'));
}

QString DialledForm(const QString& digits) {
    // At the start, then after a dial-around code (which the first may have brought to
    // the start): typed key by key or given at once, a number ends in the same form.
    QString form = digits;
    // "+1 312 555 1212" arrives as 01113125551212 and loses its first three digits, leaving
    // 13125551212. Typed key by key, the fourth key of 0111 already turns the number into "1".
    if (form.startsWith(QStringLiteral("0111"))) form.remove(0, kInternationalAccess.size());
    // The code is looked for only after the first removal, since 0111010321... becomes 1010321...
    // and only then starts with one.
    const qsizetype code = CodeLength(form);
    if (code > 0 && QStringView(form).mid(code).startsWith(u"0111"))
        form.remove(code, kInternationalAccess.size());
    return form;
}

QString LengthRefusal(const QString& digits) {
    const QStringView number = QStringView(digits).mid(CodeLength(digits));
    qsizetype after = number.size();
    int limit = kNorthAmericanDigits;
    // A prefix of 011 or 001 must be tested before the single 1 or 0, or an international number
    // would lose one digit and be held to ten. With 011 up to 18 digits pass; a dial-around code
    // in front makes that 25.
    if (number.startsWith(u"011") || number.startsWith(u"001")) {
        after -= 3;
        limit = kInternationalDigits;
    } else if (number.startsWith(u'1') || number.startsWith(u'0')) {
        // 13125551212 has 11 digits and leaves 10, which passes; a twelfth is refused.
        after -= 1;
    }
    if (after <= limit) return QString();
    return QStringLiteral(
               "%1 digits are too many for one telephone number.\nWithin North America a number "
               "has %2 digits after its 1; abroad, at most %3 after 011 (\"+\").\nA dial-around "
               "code (1010xxx) may stand in front of either.")
        .arg(digits.size())
        .arg(kNorthAmericanDigits)
        .arg(kInternationalDigits);
}

QString IncompleteRefusal(const QString& digits) {
    QStringView number(digits);
    // A dial-around code, or the start of one, as the rating service reads it: a number
    // that begins with 101 loses its first seven digits.
    if (number.startsWith(u"101")) number = number.mid(qMin<qsizetype>(7, number.size()));
    // qMin above lets a code cut short, such as 1010, lose all its digits and be refused. A lone 0
    // is not removed here and so passes, while empty input is refused.
    if (number.startsWith(u"011") || number.startsWith(u"001"))
        number = number.mid(3);
    else if (number.startsWith(u'1'))
        number = number.mid(1);
    if (!number.isEmpty()) return QString();
    return QStringLiteral(
               "\"%1\" is no whole telephone number: no number follows its access code.\n"
               "Within North America a number has %2 digits after its 1; abroad, the "
               "country's code and the number follow 011 (\"+\").\nA dial-around code "
               "(1010xxx) may stand in front of either.")
        .arg(digits)
        .arg(kNorthAmericanDigits);
}

// An empty result alone does not mean refusal: blank text also gives one, with *refusal cleared.
// Callers must look at the refusal to tell the two apart.
QString DialableNumber(const QString& text, QString* refusal) {
    const auto refuse = [refusal](const QString& why) {
        if (refusal) *refusal = why;
        return QString();
    };
    QString digits;
    // Trimming drops line breaks at the ends; one inside the text has no key and is refused. Going
    // by whole code points keeps a surrogate pair as one character for the message.
    for (const char32_t c : text.trimmed().toUcs4()) {
        if (c == U'+') {
            // The first "+" has already put 011 into digits, so a second one is refused too.
            // Separators add nothing, so "(+44" is accepted.
            if (!digits.isEmpty()) return refuse(kPlusNotFirst);
            digits += kInternationalAccess;
            continue;
        }
        if (IsNumberSeparator(c)) continue;
        const int key = KeypadIndexOf(c);
        // "*" and "#" sound on the keypad but are no part of a number.
        if (key < 0 || key == 9 || key == 11) return refuse(CannotDialText(c));
        digits += key == 10 ? QLatin1Char('0') : QLatin1Char(static_cast<char>('1' + key));
    }
    // The form must be settled before the length is judged, because the limit depends on the
    // prefix: 0111 would otherwise be measured as an international number.
    digits = DialledForm(digits);
    if (const QString why = LengthRefusal(digits); !why.isEmpty()) return refuse(why);
    if (refusal) refusal->clear();
    return digits;
}

QString NumberWithDigit(const QString& number, int digit, QString* refusal) {
    const QString next = DialledForm(number + QString::number(digit));
    const QString why = LengthRefusal(next);
    // On success this clears any earlier refusal, as why is then empty.
    if (refusal) *refusal = why;
    return why.isEmpty() ? next : number;
}

QString NumberWithPaste(const QString& number, const QString& text, QString* refusal) {
    QString why;
    // The old digits and the new text are read as one number, so a "+" pasted after digits is
    // refused and the length limit covers the sum.
    const QString next = DialableNumber(number + text.trimmed(), &why);
    if (refusal) *refusal = why;
    return why.isEmpty() ? next : number;
}

KeyAction ActionOfKey(int key, const QString& text, const QString& number, bool inCall) {
    KeyAction action;
    // Enter and Space are decided by key code, before the text is looked at; otherwise a blank
    // would count as a separator and could not hang up.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        action.kind = KeyAction::ToggleDial;
        return action;
    }
    if (key == Qt::Key_Space) {
        action.kind = inCall ? KeyAction::HangUp : KeyAction::Nothing;
        return action;
    }
    const QList<uint> typed = text.toUcs4();
    // Keys without text, such as the arrows, stay NotMine.
    if (typed.size() != 1) return action;
    const char32_t c = typed.first();
    if (const int index = KeypadIndexOf(c); index >= 0) {
        action.kind = KeyAction::Keypad;
        // The number is not changed here. "*" and "#" come this way too, as keys 9 and 11, though
        // DialableNumber refuses them.
        action.key = index;
    } else if (IsNumberSeparator(c)) {
        action.kind = KeyAction::Nothing;
    } else if (c == U'+') {
        // An empty number becomes 011; after digits the same call fills the refusal, which selects
        // Refuse.
        action.number = NumberWithPaste(number, text, &action.refusal);
        action.kind = action.refusal.isEmpty() ? KeyAction::SetNumber : KeyAction::Refuse;
    } else if (QChar::isPrint(c)) {
        action.kind = KeyAction::Refuse;
        action.refusal = CannotDialText(c);
    }
    return action;
}

QString QuickDialTitle(const QString& stored) {
    if (stored.size() <= kQuickDialTitleMax) return stored;
    qsizetype keep = kQuickDialTitleMax;
    // If the 64th unit is the first half of a surrogate pair, 63 are kept, so the pair is dropped
    // whole.
    if (stored.at(keep - 1).isHighSurrogate()) --keep;
    return stored.left(keep);
}

bool SavingReaches(double saving, int minSavingCents) {
    constexpr double kTolerance = 1e-6;  // dollars
    return saving >= static_cast<unsigned>(minSavingCents) * 0.01 - kTolerance;
}

QString NumberToDial(const QString& number, const QString& dialAround, bool bestRateOn,
                     double userCost, double bestCost, int minSavingCents) {
    if (bestRateOn && !dialAround.isEmpty() && SavingReaches(userCost - bestCost, minSavingCents))
        return dialAround;
    return number;
}

QString DialablePrefix(const QString& prefix, QString* refusal) {
    QString dialled;
    for (const char32_t c : prefix.toUcs4()) {
        if (IsNumberSeparator(c)) continue;
        // The range test must come before the cast: U+0130 cut down to a char would be 0x30 and
        // pass as "0".
        if (c >= 0x80 || !QByteArrayView("0123456789*#,Ww").contains(static_cast<char>(c))) {
            if (refusal)
                *refusal =
                    QStringLiteral(
                        "%1 cannot be dialled for an outside line.\nThe prefix holds digits, "
                        "\"*\" and \"#\", \",\" for a pause and \"W\" to wait for the dial "
                        "tone;\nblanks, hyphens, brackets and dots are left out.")
                        .arg(CapitalName(c));
            return QString();
        }
        // A lower-case "w" is accepted and kept as typed.
        dialled += QChar(c);
    }
    if (refusal) refusal->clear();
    return dialled;
}

QString DialString(const QString& prefix, const QString& numberToDial) {
    return DialablePrefix(prefix) + numberToDial;
}

}  // namespace calderin
