// The dialer's number rules without a window: what a number typed key by key, pasted
// or kept in a quick-dial slot becomes (or why it is refused), what each key does, and
// what goes to the line.

#include "calderinrules/numberrules.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <Qt>
#include <cctype>
#include <random>

using namespace calderin;

namespace {

enum class Road { Typed, Pasted, Kept };

// The text typed key by key as the window takes it: each key's action, a keypad
// digit added by its key's click. The number so far, or the first refusal.
QString TypeKeys(const QString& typedBefore, const QString& keys, QString* refusal) {
    QString number = typedBefore;
    refusal->clear();
    for (const char32_t c : keys.toUcs4()) {
        const QString text = QString::fromUcs4(&c, 1);
        const KeyAction action =
            ActionOfKey(c == U' ' ? Qt::Key_Space : 0, text, number, /*inCall=*/false);
        switch (action.kind) {
            case KeyAction::Keypad:
                if (action.key <= 8 || action.key == 10)
                    number =
                        NumberWithDigit(number, action.key == 10 ? 0 : action.key + 1, refusal);
                break;
            case KeyAction::SetNumber:
                number = action.number;
                break;
            case KeyAction::Refuse:
                *refusal = action.refusal;
                break;
            case KeyAction::Nothing:
                break;
            default:
                *refusal = QStringLiteral("not a dialer key");
        }
        if (!refusal->isEmpty()) break;
    }
    return number;
}

QString Give(Road road, const QString& before, const QString& text, QString* refusal) {
    switch (road) {
        case Road::Typed:
            return TypeKeys(before, text, refusal);
        case Road::Pasted:
            return NumberWithPaste(before, text, refusal);
        case Road::Kept:
            return DialableNumber(text, refusal);
    }
    return QString();
}

struct NumberCase {
    const char* name;
    Road road;
    const char* before;  // digits typed before (typed and pasted roads)
    const char16_t* given;
    const char* digits;   // the number it makes (the number before it when refused)
    const char* refused;  // the start of the refusal; "" when accepted
};

const char* const kTooMany = "11 digits are too many for one telephone number.";

const NumberCase kNumbers[] = {
    // Typed as a number is printed: blanks, hyphens and brackets add nothing, and no
    // blank dials.
    {"typed international", Road::Typed, "", u"+44 171 234 5678", "011441712345678", ""},
    {"typed with brackets", Road::Typed, "", u"(312) 555-1212", "3125551212", ""},
    {"typed +1 is North America's 1", Road::Typed, "", u"+1 (312) 555-1212", "13125551212", ""},
    {"typed 011 1 is North America's 1", Road::Typed, "", u"011 1 312 555 1212", "13125551212", ""},
    {"typed letters", Road::Typed, "", u"1-800-FLOWERS", "18003569377", ""},
    {"typed star and hash add nothing", Road::Typed, "", u"1*#2", "12", ""},
    {"typed dial-around code", Road::Typed, "", u"10-10-288 1 312 555 1212", "101028813125551212",
     ""},
    {"typed plus after digits", Road::Typed, "", u"1 +44", "1", "A \"+\" can only start a number"},
    {"typed refused character", Road::Typed, "", u"12!3", "12", "\"!\" cannot be dialled."},
    {"typed one digit too many", Road::Typed, "", u"212 555 1234 5", "2125551234", kTooMany},
    {"typed after +1, still 10 digits", Road::Typed, "", u"+1 312 555 1212 9", "13125551212",
     "12 digits are too many"},

    // Pasted as web pages and spreadsheets write numbers.
    {"pasted no-break space and en dash", Road::Pasted, "", u"(312)\u00a0555\u20131212",
     "3125551212", ""},
    {"pasted tabs between cells", Road::Pasted, "", u"312\t555\t1212", "3125551212", ""},
    {"pasted thin spaces", Road::Pasted, "", u"+44\u2009171\u2009234\u20095678", "011441712345678",
     ""},
    {"pasted direction marks, no-break hyphens", Road::Pasted, "",
     u"\u202a+1 312\u2011555\u20111212\u202c", "13125551212", ""},
    {"pasted ideographic space, em dashes, line end", Road::Pasted, "",
     u"\u3000212\u2014555\u20141234\r\n", "2125551234", ""},
    {"pasted zero-width space, soft hyphen, minus sign", Road::Pasted, "",
     u"212\u200b555\u00ad12\u221234", "2125551234", ""},
    {"pasted after a typed 1", Road::Pasted, "1", u"(212) 555-0000", "12125550000", ""},
    {"pasted plus after a typed 1", Road::Pasted, "1", u"+44 171", "1",
     "A \"+\" can only start a number"},
    {"pasted two lines", Road::Pasted, "", u"212 555\n1234", "", "A line break cannot be dialled."},
    {"pasted bell", Road::Pasted, "", u"212\u0007555", "",
     "An invisible character (U+0007) cannot be dialled."},
    {"pasted question mark", Road::Pasted, "", u"555-CALL-NOW?", "", "\"?\" cannot be dialled."},
    {"pasted emoji", Road::Pasted, "", u"212 \U0001F4DE 555", "", "\"\U0001F4DE\" cannot"},
    {"pasted two numbers", Road::Pasted, "", u"212 555 1234, 310 555 0000", "",
     "\",\" cannot be dialled."},
    {"pasted two numbers with a blank", Road::Pasted, "", u"212 555 1234 310 555 0000", "",
     "20 digits are too many"},
    {"pasted name and number", Road::Pasted, "", u"Mom 212 555 1234", "", "13 digits are too many"},

    // Kept in a quick-dial slot, by this version, an older one, or by hand.
    {"kept 0111 of an older version", Road::Kept, "", u"01113125551212", "13125551212", ""},
    {"kept +1 written by hand", Road::Kept, "", u"+1 (312) 555-1212", "13125551212", ""},
    {"kept international", Road::Kept, "", u"+44 (171) 234-5678", "011441712345678", ""},
    {"kept 011 written out", Road::Kept, "", u"011 44 171 234 5678", "011441712345678", ""},
    {"kept code before 011 1", Road::Kept, "", u"1010288 011 1 312 555 1212", "101028813125551212",
     ""},
    {"kept longest international", Road::Kept, "", u"1010288 011 44 1234 5678 90123",
     "1010288011441234567890123", ""},
    {"kept one past the longest", Road::Kept, "", u"1010288 011 44 1234 5678 901234", "",
     "26 digits are too many"},
    {"kept operator-assisted 0", Road::Kept, "", u"0 212 555 1234", "02125551234", ""},
    {"kept local", Road::Kept, "", u"555-1234", "5551234", ""},
    {"kept plus alone", Road::Kept, "", u"+", "011", ""},
    {"kept second plus", Road::Kept, "", u"++44", "", "A \"+\" can only start a number"},
    {"kept star", Road::Kept, "", u"*67 212 555 1234", "", "\"*\" cannot be dialled."},
    {"kept empty", Road::Kept, "", u"", "", ""},
};

class NumberRulesTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberRulesTest, MakesTheNumberMeantOrSaysWhy) {
    const NumberCase& c = GetParam();
    QString refusal = QStringLiteral("not asked");
    const QString number =
        Give(c.road, QString::fromLatin1(c.before), QString::fromUtf16(c.given), &refusal);
    EXPECT_EQ(number.toStdString(), c.digits);
    if (*c.refused) {
        EXPECT_TRUE(refusal.startsWith(QString::fromUtf8(c.refused))) << refusal.toStdString();
    } else {
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    }
}

// A case's name as a test's name: letters and digits, the rest "_".
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Roads, NumberRulesTest, testing::ValuesIn(kNumbers), CaseName<NumberCase>);

// Typing a text key by key makes the number pasting it makes, or both refuse it:
// seeded random texts of digits, letters, blanks, dashes and pluses.
TEST(NumberRules, TypingAndPastingAgree) {
    const std::u16string alphabet = u"0111111234567890abcXYZ +-()\u00a0\u2013\t.";
    std::mt19937 random(45);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 4000; ++round) {
        QString text;
        for (int i = length(random); i > 0; --i) text += QChar(alphabet[pick(random)]);
        QString typedRefusal, pastedRefusal;
        const QString typed = TypeKeys(QString(), text, &typedRefusal);
        const QString pasted = NumberWithPaste(QString(), text, &pastedRefusal);
        ASSERT_EQ(typedRefusal.isEmpty(), pastedRefusal.isEmpty()) << text.toStdString();
        if (typedRefusal.isEmpty()) {
            ASSERT_EQ(typed, pasted) << text.toStdString();
        }
        ASSERT_TRUE(LengthRefusal(typed).isEmpty()) << text.toStdString();
    }
}

struct KeyCase {
    const char* name;
    int key;
    const char16_t* text;
    const char* number;  // typed so far
    bool inCall;
    KeyAction::Kind kind;
    int keypadKey;
    const char* result;  // SetNumber: the number; Refuse: the start of the refusal
};

const KeyCase kKeys[] = {
    {"Enter dials", Qt::Key_Return, u"\r", "2125551234", false, KeyAction::ToggleDial, -1, ""},
    {"Enter hangs up", Qt::Key_Return, u"\r", "", true, KeyAction::ToggleDial, -1, ""},
    {"keypad Enter", Qt::Key_Enter, u"\r", "212", false, KeyAction::ToggleDial, -1, ""},
    {"Space is a blank", Qt::Key_Space, u" ", "212", false, KeyAction::Nothing, -1, ""},
    {"Space hangs up a call", Qt::Key_Space, u" ", "", true, KeyAction::HangUp, -1, ""},
    {"no-break space", 0, u"\u00a0", "212", false, KeyAction::Nothing, -1, ""},
    {"hyphen", Qt::Key_Minus, u"-", "212", true, KeyAction::Nothing, -1, ""},
    {"digit 5", Qt::Key_5, u"5", "", false, KeyAction::Keypad, 4, ""},
    {"digit 0", Qt::Key_0, u"0", "", false, KeyAction::Keypad, 10, ""},
    {"letter s", Qt::Key_S, u"s", "", false, KeyAction::Keypad, 6, ""},
    {"star", Qt::Key_Asterisk, u"*", "", false, KeyAction::Keypad, 9, ""},
    {"plus starts a number", Qt::Key_Plus, u"+", "", false, KeyAction::SetNumber, -1, "011"},
    {"plus after digits", Qt::Key_Plus, u"+", "1", false, KeyAction::Refuse, -1,
     "A \"+\" can only start"},
    {"exclamation mark", Qt::Key_Exclam, u"!", "", false, KeyAction::Refuse, -1, "\"!\" cannot"},
    {"Escape is the window's", Qt::Key_Escape, u"\x1b", "", false, KeyAction::NotMine, -1, ""},
};

class KeyActionTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyActionTest, DoesWhatTheKeyMeans) {
    const KeyCase& c = GetParam();
    const KeyAction action =
        ActionOfKey(c.key, QString::fromUtf16(c.text), QString::fromLatin1(c.number), c.inCall);
    EXPECT_EQ(action.kind, c.kind);
    EXPECT_EQ(action.key, c.keypadKey);
    if (c.kind == KeyAction::SetNumber) {
        EXPECT_EQ(action.number.toStdString(), c.result);
    }
    if (c.kind == KeyAction::Refuse) {
        EXPECT_TRUE(action.refusal.startsWith(QString::fromUtf8(c.result)))
            << action.refusal.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyActionTest, testing::ValuesIn(kKeys), CaseName<KeyCase>);

// What the line gets: the outside-line prefix, then the number or its dial-around form
// when Best Rate is on and the saving on the whole call reaches MinSaving cents.
TEST(NumberRules, WhatGoesToTheLine) {
    const QString number = QStringLiteral("13125551212");
    const QString around = QStringLiteral("101033313125551212");
    struct {
        bool bestRateOn;
        double user, best;
        int minSaving;
        QString dialAround;
        QString dialled;
    } cases[] = {
        {true, 0.30, 0.28, 2, around, around},     // two cents saved, two asked
        {true, 0.30, 0.29, 2, around, number},     // one cent short
        {true, 0.300, 0.295, 1, around, number},   // half a cent is not a cent
        {true, 0.30, 0.30, 0, around, around},     // nothing asked, nothing saved
        {false, 0.50, 0.10, 0, around, number},    // Best Rate off
        {true, 0.50, 0.10, 0, QString(), number},  // the rating found no dial-around form
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberToDial(number, c.dialAround, c.bestRateOn, c.user, c.best, c.minSaving),
                  c.dialled)
            << c.user << " " << c.best << " " << c.minSaving;
    EXPECT_EQ(DialString(QStringLiteral(" 9, "), number), QStringLiteral("9,13125551212"));
    EXPECT_EQ(DialString(QStringLiteral("*70, 9 W"), number), QStringLiteral("*70,9W13125551212"));
    EXPECT_EQ(DialString(QString(), around), around);
}

// The outside-line prefix takes what a line dials before a number, and says which
// character it cannot dial; separators are left out.
TEST(NumberRules, PrefixTakesOnlyWhatCanBeDialled) {
    const struct {
        const char16_t* prefix;
        const char* dialled;
        const char* refused;  // the start of the refusal; empty: none
    } cases[] = {
        {u"", "", ""},
        {u"9", "9", ""},
        {u" 9, ", "9,", ""},
        {u"*70,9", "*70,9", ""},
        {u"#31# 9", "#31#9", ""},
        {u"9w", "9w", ""},
        {u"(9)-W.8", "9W8", ""},
        {u"9\u00a0,", "9,", ""},
        {u"*70,9;ATH0 Z$", "", "\";\" cannot be dialled for an outside line."},
        {u"9;", "", "\";\" cannot be dialled"},
        {u"ATH0", "", "\"A\" cannot be dialled"},
        {u"9$", "", "\"$\" cannot be dialled"},
        {u"9?", "", "\"?\" cannot be dialled"},
        {u"9!", "", "\"!\" cannot be dialled"},
        {u"9@", "", "\"@\" cannot be dialled"},
        {u"+9", "", "\"+\" cannot be dialled"},
        {u"9\r", "", "A line break cannot be dialled"},
        {u"\u0669", "", "\"\u0669\" cannot be dialled"},  // an Arabic-Indic nine
    };
    for (const auto& c : cases) {
        const QString prefix = QString::fromUtf16(c.prefix);
        QString refusal = QStringLiteral("not asked");
        EXPECT_EQ(DialablePrefix(prefix, &refusal).toStdString(), c.dialled) << c.dialled;
        if (*c.refused) {
            EXPECT_TRUE(refusal.startsWith(QString::fromUtf8(c.refused))) << refusal.toStdString();
        } else {
            EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        }
    }
}

// A number is whole when something follows its access codes (a dial-around code, even cut
// short, then 011 or North America's 1): a lone 1 has nothing to call or to record.
TEST(NumberRules, IncompleteNumbersAreNamed) {
    const struct {
        const char* digits;
        bool whole;
    } cases[] = {
        {"1", false},
        {"011", false},
        {"001", false},
        {"101", false},
        {"1010", false},
        {"1010288", false},
        {"10102881", false},
        {"1010288011", false},
        {"13125551212", true},
        {"3125551212", true},
        {"0", true},
        {"5551234", true},
        {"911", true},
        {"0114417", true},
        {"10", true},
        {"12", true},
        {"101028813125551212", true},
    };
    for (const auto& c : cases) {
        const QString refusal = IncompleteRefusal(QString::fromLatin1(c.digits));
        EXPECT_EQ(refusal.isEmpty(), c.whole) << c.digits;
        if (!c.whole) {
            EXPECT_TRUE(refusal.startsWith(QStringLiteral("\"%1\" is no whole telephone number")
                                               .arg(QString::fromLatin1(c.digits))))
                << refusal.toStdString();
        }
    }
}

}  // namespace
