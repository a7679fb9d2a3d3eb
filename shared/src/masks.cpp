/*
 * Reshapes what is typed into amount, time, phone number and minutes fields after each edit.
 * MaskedEdit notes the key before the line edit handles it, then runs its mask on textEdited,
 * since the time and phone masks place the caret by that key. OverEdit copies the line edit into a
 * MaskControl, lets the mask work on the copy and puts text, caret, place and beeps back. A mask
 * that rewrites the text runs again on its own output through Write. The stored string carries the
 * last accepted text from one edit to the next.
 */
#include "tarvexshared/masks.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "tarvexshared/beeper.h"
#include "tarvexshared/keys.h"
#include "tarvexshared/numbertext.h"

namespace tarvex {

namespace {
// Nested change notifications of one edit go this deep at the most.
constexpr int kMaxDepth = 4;

// A function-local static is built at first use, so a lookup can be set before this file's own
// statics would be ready.
CTarvexMasks::PlaceLookup& Lookup() {
    static CTarvexMasks::PlaceLookup lookup;
    return lookup;
}
QString& UnknownText() {
    static QString text = QStringLiteral("Unknown Location!");
    return text;
}

void SetSel(MaskControl& c, int position) {
    // Callers compute carets that may lie past the end, so the position is held within the text
    // here.
    const int p = qBound(0, position, static_cast<int>(c.text.size()));
    c.selStart = c.selEnd = p;
}

// SetWindowText: the caret goes to 0 and the change notification runs again.
template <class Nested>
void Write(MaskControl& c, const QString& text, int depth, int& result, Nested nested) {
    // The caret is lost here, so callers read it before the call and set it again with SetSel
    // afterwards. The nested run sees the new text with the caret at 0; depths 0 to 4 run, and a
    // write at depth 4 notifies no more.
    c.text = text;
    c.selStart = c.selEnd = 0;
    if (depth < kMaxDepth && nested(depth + 1)) result = 1;
}

// Builds the number of the amount and minutes masks from T: digits and points; the
// point just typed (before the caret) goes when T holds another one.
QString NumberText(const QString& t, int caret, double limit, bool shiftOver, int& moved) {
    QString r;
    moved = 0;
    for (int i = 0; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (IsDigit(ch)) {
            r += ch;
            // The number is tested digit by digit as it grows. With the amount's limit of 9999.99,
            // "12345" reaches 12345 at the last digit, which is taken off and put back behind a
            // point: "1234.5", moved 1. Without shiftOver the digit is just dropped.
            if (LeadingDouble(r) > limit) {
                r.chop(1);
                if (shiftOver) {  // the digit moves behind a point
                    r += '.';
                    r += ch;
                    ++moved;
                }
            }
        } else if (ch == '.') {
            // In "1..5" with the caret at 2, the point at index 1 is the new one and goes, which
            // leaves "1.5" with the older point in place.
            if (i == caret - 1 && t.count('.') > 1) continue;
            r += ch;
        }
    }
    // Pasted text with points beyond the first: the number ends at the second.
    if (const qsizetype first = r.indexOf('.'); first >= 0) {
        const qsizetype second = r.indexOf('.', first + 1);
        if (second >= 0) r.truncate(second);
    }
    return r;
}

// Takes the "$" off, cleans the number, cuts it to two decimals and puts the "$" in front again.
// Returns 1 when this run or a nested one changed the text or the stored value.
int AmountAt(MaskControl& c, QString& stored, int depth) {
    int result = 0;
    auto nested = [&](int d) { return AmountAt(c, stored, d); };
    QString t = c.text;
    int f = 1;
    int caret = c.selStart;
    // f is the caret's extra step for a "$" about to be added: 0 when the text already begins with
    // one, 1 when it is missing or stands elsewhere.
    if (const int dollar = t.indexOf('$'); dollar >= 0) {
        f = dollar == 0 ? 0 : 1;
        t.remove(dollar, 1);
        if (dollar < caret) --caret;
    }
    int moved = 0;
    QString r = NumberText(t, caret, 9999.99, true, moved);
    // "12.345" has three digits behind the point at 2, so it is cut to 5 characters, "12.34", and
    // moved becomes 1.
    if (const int point = r.indexOf('.'); point >= 0 && r.size() - point - 1 > 2) {
        moved = static_cast<int>(r.size()) - (point + 3);
        r.truncate(point + 3);
    }
    // The cleaned number is written without its "$"; the nested run finds it missing and adds it.
    // Typing 5 after "$12.34" writes "12.34", the nested run makes it "$12.34", and the caret, 7
    // by the sum, is held at 6.
    if (r != t) {
        int start = c.selStart;
        if (start > t.size()) ++c.beeps;
        start += static_cast<int>(r.size() - t.size());
        Write(c, r, depth, result, nested);
        SetSel(c, start + moved);
    }
    r.prepend('$');
    // This ends the recursion: a text that already begins with "$" and equals the stored one needs
    // no further write.
    if (r == stored && f == 0) return result;
    stored = r;
    const int start = c.selStart;
    Write(c, r, depth, result, nested);
    SetSel(c, start + f);
    return 1;
}

// Keeps digits and one point up to 9999; a digit too many is dropped with a beep, so "12345"
// becomes "1234". Returns 1 only when the stored value changes here or in a nested run.
int MinutesAt(MaskControl& c, QString& stored, int depth) {
    int result = 0;
    auto nested = [&](int d) { return MinutesAt(c, stored, d); };
    const QString t = c.text;
    int moved = 0;
    const QString r = NumberText(t, c.selStart, 9999.0, false, moved);
    if (r != t) {
        ++c.beeps;
        const int start = c.selStart + static_cast<int>(r.size() - t.size());
        Write(c, r, depth, result, nested);
        SetSel(c, start);
    }
    if (r == stored) return result;
    stored = r;
    return 1;
}

// Splits the text at its first colon into hours of at most 12 and minutes of at most 59, drops
// other characters, and joins the two again. Without a colon every digit counts as hours first.
int TimeAt(MaskControl& c, QString& stored, int key, int depth) {
    int result = 0;
    auto nested = [&](int d) { return TimeAt(c, stored, key, d); };
    const QString shown = c.text;
    QString t = shown;
    int s = c.selStart;
    // Erasing the colon only moves the caret over it. "12:30" without its colon is "1230" with the
    // caret at 2; the colon goes back in there, and the caret ends at 2 after Backspace and at 3
    // after Delete.
    if ((key == VK_DELETE || key == VK_BACK) && !t.contains(':')) {
        t.insert(qBound(0, s, static_cast<int>(t.size())), ':');
        if (key == VK_DELETE) ++s;  // the caret steps over the restored colon
    }
    const int colon = t.indexOf(':');
    QString h, m;
    int p = 0;
    for (int i = 0; i < t.size(); ++i) {
        const bool hours = colon < 0 || i < colon;
        if (IsDigit(t[i])) (hours ? h : m) += t[i];
        // p records which digit stands before the caret: 10 plus the hour digits so far, or 20
        // plus the minute digits. It stays 0 with the caret at the start or just after the colon.
        if (i == s - 1 && i != colon)
            p = hours ? 10 + static_cast<int>(h.size()) : 20 + static_cast<int>(m.size());
    }
    if (h.size() > 2 || LeadingInt(h) > 12) {
        if (p > 10 && p < 20) {
            // A digit that does not fit the hours starts empty minutes: typing 3 after "1" gives
            // "13:", which becomes "1:3" with the caret at 3. When minutes exist, the digit is
            // refused with a beep and the caret steps back.
            if (m.isEmpty()) {
                m = h.right(1);
                s = static_cast<int>(m.size() + h.size());
            } else {
                ++c.beeps;
                --s;
            }
            h.remove(p - 11, 1);
        } else {
            h.chop(1);
        }
    }
    if (m.size() > 2 || LeadingInt(m) > 59) {
        // A minute digit typed too many is taken out where it was typed: "12:305" with the caret
        // at 6 has p 23, so index 2 goes and "12:30" remains.
        if (p > 20 && p < 30) {
            ++c.beeps;
            m.remove(p - 21, 1);
            --s;
        } else {
            m.chop(1);
        }
    }
    // Pasted text: what still does not fit a time of day goes, from the end of each part.
    bool cut = false;
    while (h.size() > 2 || LeadingInt(h) > 12) {
        h.chop(1);
        cut = true;
    }
    while (m.size() > 2 || LeadingInt(m) > 59) {
        m.chop(1);
        cut = true;
    }
    if (cut) {
        ++c.beeps;
        s = static_cast<int>(h.size() + 1 + m.size());
    }
    const QString x = h + ':' + m;
    // Comparing with stored alone is not enough: "12:3x" gives the stored "12:3" again, yet the x
    // must still be taken off the screen.
    if (x == stored && x == shown) return result;
    stored = x;
    Write(c, x, depth, result, nested);
    SetSel(c, s);
    return 1;
}

// The digit groups of a number's text: "(" area ") " exchange " - " line.
struct Groups {
    // "(555) 123 - 4567" splits into a "555", b "123" and c "4567".
    QString a, b, c;
    int p = 0;       // position code of the character before the caret
    int localP = 0;  // the local number's code: +area digits, -exchange digits
};

// Walks the text once, sorting digits into groups by the separators met, and codes the place of
// the character before caret s. Groups are not limited in length here, so an extra digit shows up
// as an overflow for the caller to settle. With s at 0 both codes stay 0.
Groups SplitGroups(const QString& t, int s) {
    Groups g;
    int group = 0;
    bool skipping = false;  // after ")" or a blank of the area code, up to a digit or "-"
    for (int i = 0; i < t.size(); ++i) {
        const QChar ch = t[i];
        const int groupAt = group;  // a separator belongs to the group it ends
        // The "-" must end the skipping too: in "()  - 1" the exchange is empty, and only the dash
        // carries the 1 on to the line number.
        if (!skipping || IsDigit(ch) || ch == '-') {
            skipping = false;
            if (IsDigit(ch)) {
                (group == 0 ? g.a : group == 1 ? g.b : g.c) += ch;
            } else if (group == 0 && (ch == ')' || ch == ' ')) {
                group = 1;
                skipping = true;
            } else if (group == 1 && (ch == '-' || ch == ' ')) {
                group = 2;
            }
        }
        // In "(555) 1 - " with the caret at 7 the character before it is the 1, so p is 21 and
        // localP is -1.
        if (i == s - 1) {
            const int la = static_cast<int>(g.a.size()), lb = static_cast<int>(g.b.size());
            const int at = IsDigit(ch) ? group : groupAt;
            g.p = at == 0 ? 10 + la : at == 1 ? 20 + lb : 30 + static_cast<int>(g.c.size());
            g.localP = at == 0 ? la : -lb;
        }
    }
    return g;
}

// Looks a place up only for a full area code and exchange; with fewer digits the place is cleared.
// A result other than 0 shows the unknown-place text.
void ShowPlace(MaskControl& c, const QString& a, const QString& b) {
    c.placeSet = true;
    if (a.size() != 3 || b.size() != 3) {
        c.place.clear();
        return;
    }
    QString place;
    const CTarvexMasks::PlaceLookup& lookup = Lookup();
    const int rc = lookup ? lookup(a + b, place) : -1;  // without a lookup no place is known
    c.place = rc != 0 ? UnknownText() : place;
}

// Splits the text into its three groups, settles digits that landed in the wrong group or overflow
// one, then rebuilds the whole punctuation. The steps run from area code to line number because
// each may push a digit into the next group and advance caretCode with it.
int PhoneAt(MaskControl& control, QString& stored, int key, int depth) {
    int result = 0;
    auto nested = [&](int d) { return PhoneAt(control, stored, key, d); };
    const QString text = control.text;
    const int selStart = control.selStart, selEnd = control.selEnd;
    Groups g = SplitGroups(text, selStart);
    // The three digit groups, and where the caret stands: tens the group (1 area code,
    // 2 exchange, 3 line number), units the digits of that group before the caret.
    QString &area = g.a, &exchange = g.b, &line = g.c;
    int& caretCode = g.p;
    auto areaLen = [&] { return static_cast<int>(area.size()); };
    auto exchangeLen = [&] { return static_cast<int>(exchange.size()); };
    auto lineLen = [&] { return static_cast<int>(line.size()); };
    auto noDigitAt = [&](int i) { return i >= 0 && i < text.size() && !IsDigit(text[i]); };
    constexpr int kNone = -1;
    int caret = kNone;
    bool pasted = false;
    // Delete sends the caret on to the start of a following group. Deleting the ")" of "(555) 123
    // - 4567" at 4 puts it at 6, before the 1, and the ")" is rebuilt.
    if (key == VK_DELETE) {
        if (selStart <= 1)
            caret = 1;
        else if (selStart <= areaLen() + 3)
            caret = areaLen() + 3;
        else if (selStart <= areaLen() + exchangeLen() + 6)
            caret = areaLen() + exchangeLen() + 6;
        if (caret != kNone)
            while (noDigitAt(caret)) ++caret;
    } else if (key == VK_BACK) {
        // Backspace sends the caret to the end of the group it stands in or has just passed.
        // Erasing the blank before the exchange in "(555) 123 - 4567" leaves it at 4, behind the
        // last area digit.
        if (selStart >= areaLen() + exchangeLen() + lineLen() + 6)
            caret = areaLen() + exchangeLen() + lineLen() + 6;
        else if (selStart >= areaLen() + exchangeLen() + 3)
            caret = areaLen() + exchangeLen() + 3;
        else if (selStart >= areaLen() + 1)
            caret = areaLen() + 1;
        if (caret != kNone)
            while (caret - 1 >= 1 && noDigitAt(caret - 1)) --caret;
    }
    const bool digitKey = IsDigitKey(key);
    if (digitKey) {
        // A first digit typed too far right moves left to the first empty group. In "()  - 1" the
        // 1 goes from line to exchange (code 31 to 21) and then, by the next test, to the area
        // code (11). Swapping the two tests would stop it at the exchange.
        if (exchange.isEmpty() && lineLen() == 1 && caretCode > 30) {
            exchange = line;
            line.clear();
            caret = areaLen() + exchangeLen() + 3;
            caretCode -= 10;
        }
        if (area.isEmpty() && exchangeLen() == 1 && caretCode > 20 && caretCode < 30) {
            area = exchange;
            exchange.clear();
            caret = areaLen() + 1;
            caretCode -= 10;
        }
    }
    if (areaLen() > 3) {
        caret = caretCode - 10;
        // A fourth digit typed at the end of the area code runs on: "(5551)  - " becomes "(555) 1
        // - " with the caret at 7. Code 21 lets a full exchange be typed over next: "(5551) 234 -
        // " gives exchange "1234", then "134".
        if (caretCode == 14) {
            exchange.prepend(area.mid(3));
            area.truncate(3);
            caretCode = 21;
            if (exchangeLen() < 3) caret = exchangeLen() + 6;
        } else if (caretCode > 10 && caretCode < 14) {
            area.remove(caretCode - 10, 1);  // typing over the next digit
            caret = caretCode - 9;
        } else {  // the caret elsewhere: pasted digits run on into the exchange
            // Pasting "5551234567" reads as ten area digits, code 20. The exchange takes "1234567"
            // here and the next step passes "4567" on to the line number.
            if (exchange.isEmpty()) exchange = area.mid(3);
            area.truncate(3);
            caret = kNone;
            pasted = true;
            caretCode = 0;
        }
    }
    if (exchangeLen() > 3) {
        // The same run-on from exchange to line number: "(555) 1234 - " becomes "(555) 123 - 4"
        // with the caret at 13.
        if (caretCode == 24) {
            line.prepend(exchange.mid(3));
            exchange.truncate(3);
            caretCode = 31;
            if (lineLen() < 3) caret = areaLen() + lineLen() + 9;
        } else if (caretCode > 20 && caretCode < 24) {
            exchange.remove(caretCode - 20, 1);
            caret = areaLen() + caretCode - 17;
        } else {
            if (line.isEmpty()) line = exchange.mid(3);
            exchange.truncate(3);
            pasted = true;
            caretCode = 0;
        }
    }
    if (lineLen() > 4) {
        // A fifth digit at the end has no group to run on into, so it is dropped with a beep; one
        // typed earlier in the line number replaces the digit after it.
        if (caretCode == 35) {
            ++control.beeps;
            line.truncate(4);
        } else if (caretCode > 30 && caretCode < 35) {
            line.remove(caretCode - 30, 1);
            caret = areaLen() + exchangeLen() + caretCode - 24;
        }
    }
    // Pasted digits that still overflow a group are cut to its length.
    area.truncate(3);
    exchange.truncate(3);
    line.truncate(4);
    // After a paste the caret goes behind the last digit of the last filled group, 3 + 3 + 4 + 6 =
    // 16 for a full number.
    if (pasted)
        caret = !line.isEmpty()       ? areaLen() + exchangeLen() + lineLen() + 6
                : !exchange.isEmpty() ? areaLen() + exchangeLen() + 3
                                      : areaLen() + 1;
    if (caret == kNone) {
        if (caretCode > 10 && caretCode < 20)
            caret = areaLen() + 1;
        else if (caretCode > 20 && caretCode < 30)
            caret = areaLen() + exchangeLen() + 3;
        else if (caretCode > 30 && caretCode < 40)
            caret = areaLen() + exchangeLen() + lineLen() + 6;
        else
            caret = selEnd == 0 ? 1 : selEnd;
    }
    // Completing a group by a digit takes the caret over the punctuation: from 4 to 6 behind a
    // full area code, from 9 to 12 behind a full exchange.
    if (digitKey) {
        if (caret == 4 && areaLen() == 3)
            caret = 6;
        else if (caret == areaLen() + 6 && exchangeLen() == 3)
            caret = areaLen() + 9;
    }
    const QString shown =
        '(' + area + QStringLiteral(") ") + exchange + QStringLiteral(" - ") + line;
    // The place is refreshed before the unchanged text returns below, so it is set on that path
    // too.
    ShowPlace(control, area, exchange);
    if (shown == stored && shown == text) return result;
    stored = shown;
    Write(control, shown, depth, result, nested);
    SetSel(control, caret);
    return 1;
}

// Works as PhoneAt does but on two groups, with a fixed " - XXXX" in place of the line number. The
// code before the caret is positive in the area code and negative in the exchange.
int LocalAt(MaskControl& c, QString& stored, int key, int depth) {
    int result = 0;
    auto nested = [&](int d) { return LocalAt(c, stored, key, d); };
    const QString t = c.text;
    const int s = c.selStart, e = c.selEnd;
    Groups g = SplitGroups(t, s);
    QString &a = g.a, &b = g.b;
    int code = s <= 0 ? 0 : g.localP;
    bool pasted = false;
    auto la = [&] { return static_cast<int>(a.size()); };
    auto lb = [&] { return static_cast<int>(b.size()); };
    int n = s;
    if (key == VK_DELETE) {
        if (s < 1)
            n = 1;
        else if (s >= la() + 1 && s < la() + 3)
            n = la() + 3;
    } else if (key == VK_BACK) {
        if (s > la() + lb() + 3)
            n = la() + lb() + 3;
        else if (s > la() + 1 && s <= la() + 3)
            n = la() + 1;
        else if (s < 1)
            n = 1;
    } else if (s <= 1) {
        n = la() + 1;
    }
    const bool digitKey = IsDigitKey(key);
    if (digitKey) {
        // A first digit typed into the exchange while the area code is empty moves there: "() 1 -
        // XXXX" becomes "(1)  - XXXX" with the caret at 2.
        if (a.isEmpty() && lb() == 1 && code < 0) {
            a = b;
            b.clear();
            n = la() + 1;
            code = 1;
        }
        if (n == 4 && la() == 3) n = 6;
    }
    if (la() > 3) {
        // A fourth area digit runs on into the exchange: "(5551) 2 - XXXX" becomes "(555) 12 -
        // XXXX" with the caret at 8. Code -1 then makes it type over the next digit of a full
        // exchange.
        if (code == 4) {
            b.prepend(a.mid(3));
            a.truncate(3);
            code = -1;
            n = lb() < 3 ? lb() + 6 : 4;
        } else if (code > 0 && code < 4) {
            a.remove(code, 1);  // typing over the next digit
            n = code + 1;
        } else {  // the caret elsewhere: pasted digits run on into the exchange
            if (b.isEmpty()) b = a.mid(3);
            pasted = code > 4;
        }
    }
    if (lb() > 3) {
        // The exchange is the last group here, so its fourth digit is dropped with a beep.
        if (code == -4) {
            ++c.beeps;
            b.truncate(3);
        } else if (code < 0 && code > -4) {
            b.remove(-code, 1);
            n = la() + 3 - code;
        }
    }
    a.truncate(3);  // pasted digits beyond the groups
    b.truncate(3);
    if (pasted) n = la() + lb() + 3;
    if (s < 0) {
        if (code > 0)
            n = la() + 1;
        else if (code < 0)
            n = la() + lb() + 3;
        else
            n = e == 0 ? 1 : e;
    }
    // Keeps the caret out of the fixed tail: after a refused fourth exchange digit it would stand
    // at 10 and is held at 3 + 3 + 3 = 9.
    if (digitKey) n = qMin(n, la() + lb() + 3);
    const QString x = '(' + a + QStringLiteral(") ") + b + QStringLiteral(" - XXXX");
    ShowPlace(c, a, b);
    if (x == stored && x == t) return result;
    stored = x;
    Write(c, x, depth, result, nested);
    SetSel(c, n);
    return 1;
}

// Runs a mask over a line edit and puts its result back.
template <class Mask>
int OverEdit(QLineEdit* edit, QLabel* place, Mask mask) {
    if (!edit) return 0;
    MaskControl c;
    c.text = edit->text();
    if (edit->hasSelectedText()) {
        c.selStart = edit->selectionStart();
        c.selEnd = edit->selectionEnd();
    } else {
        c.selStart = c.selEnd = edit->cursorPosition();
    }
    const int result = mask(c);
    // The masks only count beeps, so they run without sound on a bare MaskControl, as in
    // MaskedEdit::Accepts.
    for (int i = 0; i < c.beeps; ++i) Beeper::Get().Beep();
    if (edit->text() != c.text) edit->setText(c.text);
    // This has to follow setText, which moves the cursor to the end.
    if (result) edit->setCursorPosition(c.selStart);
    if (place && c.placeSet) place->setText(c.place);
    return result;
}
}  // namespace

int CTarvexMasks::Amount(MaskControl& control, QString& stored) {
    return AmountAt(control, stored, 0);
}

int CTarvexMasks::Time(MaskControl& control, QString& stored, int key) {
    return TimeAt(control, stored, key, 0);
}

int CTarvexMasks::PhoneNumber(MaskControl& control, QString& stored, int key) {
    return PhoneAt(control, stored, key, 0);
}

int CTarvexMasks::LocalNumber(MaskControl& control, QString& stored, int key) {
    return LocalAt(control, stored, key, 0);
}

int CTarvexMasks::Minutes(MaskControl& control, QString& stored) {
    return MinutesAt(control, stored, 0);
}

int CTarvexMasks::MaskAmount(QLineEdit* edit, QString& stored, int) {
    return OverEdit(edit, nullptr, [&](MaskControl& c) { return Amount(c, stored); });
}

int CTarvexMasks::MaskTime(QLineEdit* edit, QString& stored, int key) {
    return OverEdit(edit, nullptr, [&](MaskControl& c) { return Time(c, stored, key); });
}

int CTarvexMasks::MaskPhoneNumber(QLineEdit* edit, QLabel* place, QString& stored, int key) {
    return OverEdit(edit, place, [&](MaskControl& c) { return PhoneNumber(c, stored, key); });
}

int CTarvexMasks::MaskLocalNumber(QLineEdit* edit, QLabel* place, QString& stored, int key) {
    return OverEdit(edit, place, [&](MaskControl& c) { return LocalNumber(c, stored, key); });
}

int CTarvexMasks::MaskMinutes(QLineEdit* edit, QString& stored, int) {
    return OverEdit(edit, nullptr, [&](MaskControl& c) { return Minutes(c, stored); });
}

// Only the last two digits count: 49 gives 2049, 50 gives 1950.
int CTarvexMasks::ExpandYear(int year) {
    const int r = year % 100;
    return r < 50 ? 2000 + r : 1900 + r;
}

int CTarvexMasks::FormatYear(int year, QString& out) {
    const int expanded = ExpandYear(year);
    out = QString::number(expanded);
    return expanded;
}

void CTarvexMasks::SetPlaceLookup(PlaceLookup lookup) {
    Lookup() = std::move(lookup);
}

void CTarvexMasks::SetUnknownPlaceText(const QString& text) {
    UnknownText() = text;
}

QString CTarvexMasks::UnknownPlaceText() {
    return UnknownText();
}

// Being a child of the edit, the mask is deleted along with it. edit must not be null, as it is
// used at once.
MaskedEdit::MaskedEdit(QLineEdit* edit, Kind kind, QLabel* place)
    : QObject(edit), m_edit(edit), m_kind(kind), m_place(place) {
    edit->installEventFilter(this);
    // textEdited is emitted for the user's edits and not for setText, so the mask's own rewriting
    // does not start it again.
    connect(edit, &QLineEdit::textEdited, this, [this] {
        if (Apply()) emit rewritten();
    });
}

int MaskedEdit::Apply() {
    // Writing the text back can reach slots that call Apply again; such a call returns 0 and
    // leaves the running mask alone.
    if (m_running) return 0;
    m_running = true;
    int result = 0;
    switch (m_kind) {
        case Amount:
            result = CTarvexMasks::MaskAmount(m_edit, m_stored, m_key);
            break;
        case Time:
            result = CTarvexMasks::MaskTime(m_edit, m_stored, m_key);
            break;
        case PhoneNumber:
            result = CTarvexMasks::MaskPhoneNumber(m_edit, m_place, m_stored, m_key);
            break;
        case LocalNumber:
            result = CTarvexMasks::MaskLocalNumber(m_edit, m_place, m_stored, m_key);
            break;
        case Minutes:
            result = CTarvexMasks::MaskMinutes(m_edit, m_stored, m_key);
            break;
    }
    m_running = false;
    return result;
}

bool MaskedEdit::Accepts(const QString& text) const {
    if (m_edit && m_edit->maxLength() < text.size()) return false;  // it could not be typed
    // The text as if typed whole: the mask keeps it as it is, or it is not the field's.
    MaskControl c;
    // Runs the mask on a scratch control with the caret at the end, so neither the field nor
    // m_stored changes. As an amount "$12.5" comes back unchanged and is accepted, while "12.5"
    // gains a "$" and is refused.
    c.text = text;
    c.selStart = c.selEnd = static_cast<int>(text.size());
    QString stored = text;
    constexpr int kAnyKey = 32;
    switch (m_kind) {
        case Amount:
            CTarvexMasks::Amount(c, stored);
            break;
        case Time:
            CTarvexMasks::Time(c, stored, kAnyKey);
            break;
        case PhoneNumber:
            CTarvexMasks::PhoneNumber(c, stored, kAnyKey);
            break;
        case LocalNumber:
            CTarvexMasks::LocalNumber(c, stored, kAnyKey);
            break;
        case Minutes:
            CTarvexMasks::Minutes(c, stored);
            break;
    }
    return c.text == text;
}

// Sets the field from code. The fallback is shown without a check, and m_stored follows the text
// so that the next edit is compared with what is on show.
void MaskedEdit::SetChecked(const QString& text, const QString& fallback) {
    const QString shown = Accepts(text) ? text : fallback;
    m_edit->setText(shown);
    m_stored = shown;
}

bool MaskedEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress)
        m_key = VirtualKeyOf(static_cast<QKeyEvent*>(event));  // before the edit sees it
    // The key is only noted; returning false lets the edit handle it, and its textEdited then runs
    // the mask with this key.
    return false;
}

}  // namespace tarvex
