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

CTarvexMasks::PlaceLookup& Lookup() {
    static CTarvexMasks::PlaceLookup lookup;
    return lookup;
}
QString& UnknownText() {
    static QString text = QStringLiteral("Unknown Location!");
    return text;
}

bool IsDigit(QChar c) {
    return c >= '0' && c <= '9';
}

void SetSel(MaskControl& c, int position) {
    const int p = qBound(0, position, static_cast<int>(c.text.size()));
    c.selStart = c.selEnd = p;
}

// SetWindowText: the caret goes to 0 and the change notification runs again.
template <class Nested>
void Write(MaskControl& c, const QString& text, int depth, int& result, Nested nested) {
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
            if (LeadingDouble(r) > limit) {
                r.chop(1);
                if (shiftOver) {  // the digit moves behind a point
                    r += '.';
                    r += ch;
                    ++moved;
                }
            }
        } else if (ch == '.') {
            if (i == caret - 1 && t.count('.') > 1) continue;
            r += ch;
        }
    }
    return r;
}

int AmountAt(MaskControl& c, QString& stored, int depth) {
    int result = 0;
    auto nested = [&](int d) { return AmountAt(c, stored, d); };
    QString t = c.text;
    int f = 1;
    int caret = c.selStart;
    if (const int dollar = t.indexOf('$'); dollar >= 0) {
        f = dollar == 0 ? 0 : 1;
        t.remove(dollar, 1);
        if (dollar < caret) --caret;
    }
    int moved = 0;
    QString r = NumberText(t, caret, 9999.99, true, moved);
    if (const int point = r.indexOf('.'); point >= 0 && r.size() - point - 1 > 2) {
        moved = static_cast<int>(r.size()) - (point + 3);
        r.truncate(point + 3);
    }
    if (r != t) {
        int start = c.selStart;
        if (start > t.size()) ++c.beeps;
        start += static_cast<int>(r.size() - t.size());
        Write(c, r, depth, result, nested);
        SetSel(c, start + moved);
    }
    r.prepend('$');
    if (r == stored && f == 0) return result;
    stored = r;
    const int start = c.selStart;
    Write(c, r, depth, result, nested);
    SetSel(c, start + f);
    return 1;
}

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

int TimeAt(MaskControl& c, QString& stored, int key, int depth) {
    int result = 0;
    auto nested = [&](int d) { return TimeAt(c, stored, key, d); };
    const QString shown = c.text;
    QString t = shown;
    int s = c.selStart;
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
        if (i == s - 1 && i != colon)
            p = hours ? 10 + static_cast<int>(h.size()) : 20 + static_cast<int>(m.size());
    }
    if (h.size() > 2 || LeadingInt(h) > 12) {
        if (p > 10 && p < 20) {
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
        if (p > 20 && p < 30) {
            ++c.beeps;
            m.remove(p - 21, 1);
            --s;
        } else {
            m.chop(1);
        }
    }
    const QString x = h + ':' + m;
    if (x == stored && x == shown) return result;
    stored = x;
    Write(c, x, depth, result, nested);
    SetSel(c, s);
    return 1;
}

// The digit groups of a number's text: "(" area ") " exchange " - " line.
struct Groups {
    QString a, b, c;
    int p = 0;       // position code of the character before the caret
    int localP = 0;  // the local number's code: +area digits, -exchange digits
};

Groups SplitGroups(const QString& t, int s) {
    Groups g;
    int group = 0;
    bool skipping = false;  // after ")" or a blank of the area code, up to a digit or "-"
    for (int i = 0; i < t.size(); ++i) {
        const QChar ch = t[i];
        const int groupAt = group;  // a separator belongs to the group it ends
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
        if (i == s - 1) {
            const int la = static_cast<int>(g.a.size()), lb = static_cast<int>(g.b.size());
            const int at = IsDigit(ch) ? group : groupAt;
            g.p = at == 0 ? 10 + la : at == 1 ? 20 + lb : 30 + static_cast<int>(g.c.size());
            g.localP = at == 0 ? la : -lb;
        }
    }
    return g;
}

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

int PhoneAt(MaskControl& c, QString& stored, int key, int depth) {
    int result = 0;
    auto nested = [&](int d) { return PhoneAt(c, stored, key, d); };
    const QString t = c.text;
    const int s = c.selStart, e = c.selEnd;
    Groups g = SplitGroups(t, s);
    QString &a = g.a, &b = g.b, &cc = g.c;
    int& p = g.p;
    auto la = [&] { return static_cast<int>(a.size()); };
    auto lb = [&] { return static_cast<int>(b.size()); };
    auto lc = [&] { return static_cast<int>(cc.size()); };
    auto noDigitAt = [&](int i) { return i >= 0 && i < t.size() && !IsDigit(t[i]); };
    constexpr int kNone = -1;
    int n = kNone;
    bool pasted = false;
    if (key == VK_DELETE) {
        if (s <= 1)
            n = 1;
        else if (s <= la() + 3)
            n = la() + 3;
        else if (s <= la() + lb() + 6)
            n = la() + lb() + 6;
        if (n != kNone)
            while (noDigitAt(n)) ++n;
    } else if (key == VK_BACK) {
        if (s >= la() + lb() + lc() + 6)
            n = la() + lb() + lc() + 6;
        else if (s >= la() + lb() + 3)
            n = la() + lb() + 3;
        else if (s >= la() + 1)
            n = la() + 1;
        if (n != kNone)
            while (n - 1 >= 1 && noDigitAt(n - 1)) --n;
    }
    const bool digitKey = IsDigitKey(key);
    if (digitKey) {
        if (b.isEmpty() && lc() == 1 && p > 30) {
            b = cc;
            cc.clear();
            n = la() + lb() + 3;
            p -= 10;
        }
        if (a.isEmpty() && lb() == 1 && p > 20 && p < 30) {
            a = b;
            b.clear();
            n = la() + 1;
            p -= 10;
        }
    }
    if (la() > 3) {
        n = p - 10;
        if (p == 14) {
            b.prepend(a.mid(3));
            a.truncate(3);
            p = 21;
            if (lb() < 3) n = lb() + 6;
        } else if (p > 10 && p < 14) {
            a.remove(p - 10, 1);  // typing over the next digit
            n = p - 9;
        } else {  // the caret elsewhere: pasted digits run on into the exchange
            if (b.isEmpty()) b = a.mid(3);
            a.truncate(3);
            n = kNone;
            pasted = true;
            p = 0;
        }
    }
    if (lb() > 3) {
        if (p == 24) {
            cc.prepend(b.mid(3));
            b.truncate(3);
            p = 31;
            if (lc() < 3) n = la() + lc() + 9;
        } else if (p > 20 && p < 24) {
            b.remove(p - 20, 1);
            n = la() + p - 17;
        } else {
            if (cc.isEmpty()) cc = b.mid(3);
            b.truncate(3);
            pasted = true;
            p = 0;
        }
    }
    if (lc() > 4) {
        if (p == 35) {
            ++c.beeps;
            cc.truncate(4);
        } else if (p > 30 && p < 35) {
            cc.remove(p - 30, 1);
            n = la() + lb() + p - 24;
        }
    }
    // Pasted digits that still overflow a group are cut to its length.
    a.truncate(3);
    b.truncate(3);
    cc.truncate(4);
    if (pasted)
        n = !cc.isEmpty() ? la() + lb() + lc() + 6 : !b.isEmpty() ? la() + lb() + 3 : la() + 1;
    if (n == kNone) {
        if (p > 10 && p < 20)
            n = la() + 1;
        else if (p > 20 && p < 30)
            n = la() + lb() + 3;
        else if (p > 30 && p < 40)
            n = la() + lb() + lc() + 6;
        else
            n = e == 0 ? 1 : e;
    }
    if (digitKey) {
        if (n == 4 && la() == 3)
            n = 6;
        else if (n == la() + 6 && lb() == 3)
            n = la() + 9;
    }
    const QString x = '(' + a + QStringLiteral(") ") + b + QStringLiteral(" - ") + cc;
    ShowPlace(c, a, b);
    if (x == stored && x == t) return result;
    stored = x;
    Write(c, x, depth, result, nested);
    SetSel(c, n);
    return 1;
}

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
        if (a.isEmpty() && lb() == 1 && code < 0) {
            a = b;
            b.clear();
            n = la() + 1;
            code = 1;
        }
        if (n == 4 && la() == 3) n = 6;
    }
    if (la() > 3) {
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
    for (int i = 0; i < c.beeps; ++i) Beeper::Get().Beep();
    if (edit->text() != c.text) edit->setText(c.text);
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

MaskedEdit::MaskedEdit(QLineEdit* edit, Kind kind, QLabel* place)
    : QObject(edit), m_edit(edit), m_kind(kind), m_place(place) {
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this] {
        if (Apply()) emit rewritten();
    });
}

int MaskedEdit::Apply() {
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

bool MaskedEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress)
        m_key = VirtualKeyOf(static_cast<QKeyEvent*>(event));  // before the edit sees it
    return false;
}

}  // namespace tarvex
