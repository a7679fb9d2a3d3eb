/*
 * Keeps an edited date in the form month/day/98 and hands the check of the entered fields to the
 * call entry's reading. The text is cut into three runs of digits, a digit that makes the month or
 * day impossible is moved on or dropped, and the text is written back with its caret. The stored
 * text and the last key belong to the caller and carry state from one call to the next.
 */
#include "screens/whatiffields.h"

#include <algorithm>

#include "jobs/checkcall.h"
#include "tarvexshared/keys.h"
#include "tarvexshared/numbertext.h"

namespace tarvex::whatif {

namespace {
bool LongMonth(int month) {
    return month == 1 || month == 3 || month == 5 || month == 7 || month == 8 || month == 10 ||
           month == 12;
}
}  // namespace

int MaskDate(MaskControl& c, QString& stored, int& key) {
    const QString shown = c.text;
    QString t = shown;
    int s = c.selStart;
    const bool deleting = key == VK_DELETE || key == VK_BACK;
    // A deletion may have taken a slash: "12/5/98" without its first one is "125/98", and 125
    // would be read as the month. Typing does not come here.
    if (deleting && t.count('/') < 2) {
        t.insert(std::clamp(s, 0, static_cast<int>(t.size())), '/');
        if (key == VK_DELETE) ++s;  // the caret steps over the restored slash
    }
    Parts parts = Split(t, '/', s - 1);
    QString& m = parts.part[0];
    QString& d = parts.part[1];
    QString& y = parts.part[2];
    const int p = parts.code;

    if (m.size() >= 3 || LeadingInt(m) >= 13) {
        if (p > 10 && p < 20) {
            if (d.isEmpty()) {
                d = m.right(1);
                s = static_cast<int>(m.size()) + 1;
            } else {
                ++c.beeps;
                --s;
            }
            m.remove(p - 11, 1);
        } else {
            m.chop(1);
        }
    }
    const int month = LeadingInt(m);
    const int day = LeadingInt(d);
    // February stops at 28 because the rated year 98 is no leap year. A month outside LongMonth's
    // list gets the 30-day limit.
    const bool dayValid =
        d.size() <= 2 && (month != 2 || day < 29) && (LongMonth(month) ? day < 32 : day < 31);
    if (!dayValid) {
        if (p > 20 && p < 30) {
            if (y.isEmpty())
                y = d.right(1);
            else
                ++c.beeps;
            d.remove(p - 21, 1);
            --s;
        } else {
            d.chop(1);
        }
    }
    if (y.size() > 2) {
        if (p > 30 && p < 40) {
            ++c.beeps;
            y.remove(p - 31, 1);
            --s;
        } else {
            y.truncate(2);
        }
    }
    // Whatever year was typed, the rated year is written.
    const QString x = m + '/' + d + '/' + TwoDigits(kRatedYear);
    if (x == stored && x == shown && !deleting) return 0;
    key = VK_SPACE;
    stored = x;
    c.text = x;
    c.selStart = c.selEnd = std::clamp(s, 0, static_cast<int>(x.size()));
    return 1;
}

// The three texts share one type, so swapping minutes, time and date would compile unnoticed.
FieldFault CheckFields(const QString& minutes, const QString& time, const QString& date) {
    return CheckEntryFields(minutes, time, date);
}

}  // namespace tarvex::whatif
