// The input masks: keystroke tables per mask over the edit model, a few through a real
// QLineEdit, and the year rule.
#include "tarvexshared/masks.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "tarvexfakes/fakeservices.h"
#include "tarvexshared/keys.h"

using namespace tarvex;

namespace {
// Checks the input masks twice: Typist plays keystroke scripts on a bare edit model and calls the
// mask after each change of text, and throughLineEdits sends real key events to QLineEdits
// carrying a MaskedEdit. A script's outcome is read back as text, caret and beep count, or as the
// place found for a phone number. The place lookup and the text for an unknown place are set
// through static calls and outlive a single test, so initTestCase must come first and a test that
// changes the text puts it back.
enum Kind { Amount, Time, Phone, Local, Minutes };

// One field being typed into. c and stored last from one keystroke to the next, so every script
// needs a new Typist.
struct Typist {
    Kind kind;
    MaskControl c;
    QString stored;
    int results = 0;

    // Amount and Minutes judge by the text alone; the other three also get the key, since the same
    // text can call for another caret after another key.
    void Run(int key) {
        switch (kind) {
            case Amount:
                results += CTarvexMasks::Amount(c, stored);
                break;
            case Time:
                results += CTarvexMasks::Time(c, stored, key);
                break;
            case Phone:
                results += CTarvexMasks::PhoneNumber(c, stored, key);
                break;
            case Local:
                results += CTarvexMasks::LocalNumber(c, stored, key);
                break;
            case Minutes:
                results += CTarvexMasks::Minutes(c, stored);
                break;
        }
    }
    // Script: characters are typed; {B} Backspace, {D} Delete, {H} Home, {E} End,
    // {L} left, {R} right, {Kn} keypad digit n, {P:text} pasted at the caret.
    void Play(const QString& script) {
        // Every { in a script needs its }, because i jumps to the position found for it and the
        // loop goes on behind it.
        for (int i = 0; i < script.size(); ++i) {
            if (script[i] == '{') {
                const int close = script.indexOf('}', i);
                const QString cmd = script.mid(i + 1, close - i - 1);
                i = close;
                if (cmd == "B") {
                    // At caret 0 a Backspace changes nothing, so the mask is not called; a Delete
                    // at the end still calls it.
                    if (c.selStart > 0) Edit(c.selStart - 1, 1, QString(), VK_BACK);
                } else if (cmd == "D") {
                    Edit(c.selStart, 1, QString(), VK_DELETE);
                } else if (cmd == "H" || cmd == "E" || cmd == "L" || cmd == "R") {
                    // Caret moves stay within the text and do not run the mask: {L} at 0 stays at
                    // 0.
                    const int n = cmd == "H"   ? 0
                                  : cmd == "E" ? int(c.text.size())
                                  : cmd == "L" ? c.selStart - 1
                                               : c.selStart + 1;
                    c.selStart = c.selEnd = qBound(0, n, int(c.text.size()));
                } else if (cmd.startsWith('K')) {
                    // The text gets the plain digit and only the key code says keypad: {K2}
                    // inserts "2" with VK_NUMPAD0 + 2.
                    Edit(c.selStart, 0, cmd.mid(1), VK_NUMPAD0 + cmd.mid(1).toInt());
                } else if (cmd.startsWith("P:")) {
                    Edit(c.selStart, 0, cmd.mid(2), 0x56);  // Ctrl+V
                }
                continue;
            }
            const QChar ch = script[i];
            // A digit's character code is also its key code. Everything else, a letter as well as
            // a point, goes with the one code 0xBE.
            Edit(c.selStart, 0, ch, ch.isDigit() ? ch.unicode() : 0xBE);
        }
    }
    // Changes the text and sets the caret behind the insertion before the mask runs, so the mask
    // judges a finished edit. The next step of the script starts from the text and caret the mask
    // leaves.
    void Edit(int at, int remove, const QString& insert, int key) {
        if (at < 0 || at > c.text.size()) return;
        c.text.remove(at, remove);
        c.text.insert(at, insert);
        c.selStart = c.selEnd = at + int(insert.size());
        Run(key);
    }
};
}  // namespace

// QtTest runs the private slots in this order after initTestCase; a slot ending in _data fills the
// table for the slot named before the ending.
class MasksTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void keystrokes_data();
    void keystrokes();
    void phonePlaces();
    void throughLineEdits();
    void years_data();
    void years();
};

// A lookup that knows a single area and exchange, 201555. The -1 for all others is what leads to
// the unknown-place text in phonePlaces.
void MasksTest::initTestCase() {
    CTarvexMasks::SetPlaceLookup([](const QString& digits, QString& place) {
        if (digits != "201555") return -1;
        place = "Jersey City, NJ";
        return 0;
    });
}

void MasksTest::keystrokes_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("beeps");
    // Amount: "$", digits, one point, two decimals, at most 9999.99.
    QTest::newRow("amount digits") << int(Amount) << "1234"
                                   << "$1234" << 5 << 0;
    // 12345 would pass the limit, so the fifth digit becomes the first decimal behind a new point,
    // with a beep.
    QTest::newRow("amount fifth digit") << int(Amount) << "12345"
                                        << "$1234.5" << 7 << 1;
    QTest::newRow("amount third decimal") << int(Amount) << "12.345"
                                          << "$12.34" << 6 << 1;
    // The point lands between 1 and 2 and is taken out again, the caret back at 2. This refusal is
    // silent, unlike the one in Minutes.
    QTest::newRow("amount second point") << int(Amount) << "12.5{H}{R}{R}."
                                         << "$12.5" << 2 << 0;
    QTest::newRow("amount dollar deleted") << int(Amount) << "12{H}{D}"
                                           << "$12" << 1 << 0;
    QTest::newRow("amount letters") << int(Amount) << "1a2"
                                    << "$12" << 3 << 1;
    // Time: hours 0-12 ":" minutes 0-59.
    QTest::newRow("time 1 then 5") << int(Time) << "15"
                                   << "1:5" << 3 << 0;
    QTest::newRow("time 12:30") << int(Time) << "1230"
                                << "12:30" << 5 << 0;
    QTest::newRow("time third minute") << int(Time) << "12305"
                                       << "12:30" << 5 << 1;
    // Deleting and backspacing the colon both leave "1230" with the caret at 2. Only the key tells
    // them apart: Delete ends behind the restored colon at 3, Backspace before it at 2.
    QTest::newRow("time colon deleted") << int(Time) << "1230{H}{R}{R}{D}"
                                        << "12:30" << 3 << 0;
    QTest::newRow("time colon backspaced") << int(Time) << "1230{L}{L}{B}"
                                           << "12:30" << 2 << 0;
    QTest::newRow("time hour 13") << int(Time) << "13"
                                  << "1:3" << 3 << 0;
    // Pasted text keeps only what fits a time of day: the first hour and minute digits.
    QTest::newRow("time pasted garbage") << int(Time) << "{P:x(99)9-12:75.5PM;3127441000 abc}"
                                         << "9:7" << 3 << 1;
    QTest::newRow("time pasted whole") << int(Time) << "{P:10:45}"
                                       << "10:45" << 5 << 0;
    // Phone: "(" area ") " exchange " - " line.
    QTest::newRow("phone ten digits") << int(Phone) << "2015551234"
                                      << "(201) 555 - 1234" << 16 << 0;
    // The caret skips ") " from 4 to 6, where the exchange will start.
    QTest::newRow("phone three digits") << int(Phone) << "201"
                                        << "(201)  - " << 6 << 0;
    QTest::newRow("phone six digits") << int(Phone) << "201555"
                                      << "(201) 555 - " << 12 << 0;
    QTest::newRow("phone eleventh digit") << int(Phone) << "20155512349"
                                          << "(201) 555 - 1234" << 16 << 1;
    // The 9 typed before the 2 replaces it, so a full number can be corrected without a beep.
    QTest::newRow("phone overtype") << int(Phone) << "2015551234{H}{R}9"
                                    << "(901) 555 - 1234" << 2 << 0;
    QTest::newRow("phone keypad no skip") << int(Phone) << "{K2}{K0}{K1}"
                                          << "(201)  - " << 4 << 0;
    QTest::newRow("phone pasted") << int(Phone) << "{P:2015551234}"
                                  << "(201) 555 - 1234" << 16 << 0;
    // Of fourteen pasted digits the first ten stay, without the beep a typed eleventh digit gets.
    QTest::newRow("phone pasted long") << int(Phone) << "{P:20155512345678}"
                                       << "(201) 555 - 1234" << 16 << 0;
    // The caret goes from 13 to 12 and Backspace hits the blank before the 1. The separator is
    // restored, no digit is lost, and the caret lands at 9, behind the exchange.
    QTest::newRow("phone backspace over blank") << int(Phone) << "2015551{L}{B}"
                                                << "(201) 555 - 1" << 9 << 0;
    // Local number: "(" area ") " exchange " - XXXX".
    QTest::newRow("local six digits") << int(Local) << "201555"
                                      << "(201) 555 - XXXX" << 9 << 0;
    QTest::newRow("local fourth exchange") << int(Local) << "2015559"
                                           << "(201) 555 - XXXX" << 9 << 1;
    // The last four digits are dropped silently; XXXX stands in their place and the caret stops at
    // 9, before the separator.
    QTest::newRow("local pasted") << int(Local) << "{P:2015551234}"
                                  << "(201) 555 - XXXX" << 9 << 0;
    // Minutes: digits and one point, at most 9999.
    QTest::newRow("minutes 9999") << int(Minutes) << "99999"
                                  << "9999" << 4 << 1;
    // The point alone keeps the value at 9999 and stays; the 5 would pass the limit and goes.
    QTest::newRow("minutes decimal over 9999") << int(Minutes) << "9999.5"
                                               << "9999." << 5 << 1;
    QTest::newRow("minutes decimals kept") << int(Minutes) << "12.345"
                                           << "12.345" << 6 << 0;
    QTest::newRow("minutes second point") << int(Minutes) << "1.5{H}{R}."
                                          << "1.5" << 1 << 1;
    // The text is cut at its second point, so the 7 is lost too.
    QTest::newRow("minutes pasted points") << int(Minutes) << "{P:12.5.7}"
                                           << "12.5" << 4 << 1;
}

void MasksTest::keystrokes() {
    QFETCH(int, kind);
    QFETCH(QString, script);
    // The row's number is turned back into a Kind, and the new Typist keeps one row's text and
    // beeps out of the next.
    Typist typist{Kind(kind), {}, {}, 0};
    typist.Play(script);
    QTEST(typist.c.text, "text");
    QTEST(typist.c.selStart, "caret");
    QTEST(typist.c.beeps, "beeps");
}

void MasksTest::phonePlaces() {
    struct Case {
        const char* script;
        const char* place;
    };
    // A known place, an unknown one, and five digits, too few to look up. placeSet must hold even
    // for the empty place.
    for (const Case& k : {Case{"201555", "Jersey City, NJ"}, Case{"201556", "Unknown Location!"},
                          Case{"20155", ""}}) {
        Typist typist{Phone, {}, {}, 0};
        typist.Play(k.script);
        QVERIFY(typist.c.placeSet);
        QCOMPARE(typist.c.place, QString(k.place));
    }
    // LocalNumber must pick up the new wording as well. The setting is shared, so the last line
    // restores the text the cases above expect.
    CTarvexMasks::SetUnknownPlaceText("Unknown location !");
    Typist local{Local, {}, {}, 0};
    local.Play("201556");
    QCOMPARE(local.c.place, QString("Unknown location !"));
    CTarvexMasks::SetUnknownPlaceText("Unknown Location!");
}

void MasksTest::throughLineEdits() {
    // Not handed to the masks, yet it counts their beeps, so it must be there before the first
    // key.
    CountingBeeper beeper;
    QLineEdit phone;
    QLabel place;
    MaskedEdit phoneMask(&phone, MaskedEdit::PhoneNumber, &place);
    QSignalSpy rewritten(&phoneMask, &MaskedEdit::rewritten);
    phone.show();
    phone.setFocus();
    QTest::keyClicks(&phone, "20155512349");
    QCOMPARE(phone.text(), QString("(201) 555 - 1234"));
    QCOMPARE(phone.cursorPosition(), 16);
    QCOMPARE(place.text(), QString("Jersey City, NJ"));
    QCOMPARE(beeper.beeps, 1);
    QVERIFY(rewritten.count() > 0);
    // Text a screen writes is left alone.
    phone.setText("555");
    // Typed, the same three digits would have become "(555)  - ".
    QCOMPARE(phone.text(), QString("555"));

    // Keypad digits are no digits: the caret does not skip the separator.
    QLineEdit keypad;
    MaskedEdit keypadMask(&keypad, MaskedEdit::PhoneNumber);
    keypad.show();
    for (Qt::Key key : {Qt::Key_2, Qt::Key_0, Qt::Key_1})
        QTest::keyClick(&keypad, key, Qt::KeypadModifier);
    QCOMPARE(keypad.text(), QString("(201)  - "));
    QCOMPARE(keypad.cursorPosition(), 4);

    QLineEdit amount;
    MaskedEdit amountMask(&amount, MaskedEdit::Amount);
    amount.show();
    QTest::keyClicks(&amount, "12.345");
    QCOMPARE(amount.text(), QString("$12.34"));

    QLineEdit time;
    MaskedEdit timeMask(&time, MaskedEdit::Time);
    time.show();
    QTest::keyClicks(&time, "1230");
    // Home and two steps right put the caret at 2, just before the colon that Delete then hits.
    QTest::keyClick(&time, Qt::Key_Home);
    QTest::keyClick(&time, Qt::Key_Right);
    QTest::keyClick(&time, Qt::Key_Right);
    QTest::keyClick(&time, Qt::Key_Delete);
    QCOMPARE(time.text(), QString("12:30"));
    QCOMPARE(time.cursorPosition(), 3);
}

void MasksTest::years_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("expanded");
    // Years below 50 go to 2000 and 50 to 99 to 1900; 150 gives 1950, and full years stay. The
    // first pair spells out its type so that the bare braces after it can take it.
    for (auto [y, e] : {std::pair{0, 2000},
                        {49, 2049},
                        {50, 1950},
                        {97, 1997},
                        {98, 1998},
                        {99, 1999},
                        {150, 1950},
                        {1998, 1998},
                        {2003, 2003}})
        QTest::newRow(qPrintable(QString::number(y))) << y << e;
}

void MasksTest::years() {
    QFETCH(int, year);
    QString text;
    // FormatYear returns the expanded year and also writes it as text, which must agree with
    // ExpandYear: 97 gives 1997 and "1997".
    QTEST(CTarvexMasks::FormatYear(year, text), "expanded");
    QCOMPARE(text, QString::number(CTarvexMasks::ExpandYear(year)));
}

QTEST_MAIN(MasksTest)
#include "masks_test.moc"
