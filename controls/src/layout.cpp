/*
 * Computes the geometry, scroll positions, shortened texts, sort orders and number texts that
 * list, chart and message box controls need, and draws nothing itself. The functions work from
 * their arguments alone and keep nothing between calls but constant tables and strings, so most
 * can be used in any order. Text widths come from measuring callbacks passed in by the caller;
 * font fitting asks QFontMetrics instead. List sorting runs in stages: a cell text becomes a key,
 * keys are compared to give ranks, and the ranks are turned into an order. Out-of-range sizes or
 * counts mostly lead to a neutral result such as 0, -1 or an unchanged value.
 */
#include "grendal/layout.h"

#include <tarvexorder/money.h>

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace grendal {

namespace {
// Rounds toward minus infinity, where plain integer division rounds toward zero: with step 10, 27
// gives 20 and -3 gives -10. A step of zero or less returns the value untouched, which also avoids
// dividing by zero.
int FloorToMultiple(int value, int step) {
    if (step <= 0) return value;
    int q = value / step;
    if (value % step != 0 && value < 0) --q;
    return q * step;
}
}  // namespace

ScrollRange ComputeScrollRange(int count, int step, int visible) {
    if (step <= 0) return {0, 30001, 30000};
    // A row that is only partly visible does not count towards the page. With 10 rows of 20 and 90
    // visible, whole is 80 and the range is {0, 200, 80}.
    const int whole = std::max(0, visible / step) * step;
    // When all rows fit, the same fixed range is returned as for an unusable step, whatever the
    // count is.
    if (count * step <= whole) return {0, 30001, 30000};
    return {0, count * step, whole};
}

int ComputeScrollTarget(ScrollAction action, int pos, int thumb, int step, int page, int total,
                        int countPerPage) {
    int r = pos;
    switch (action) {
        case ScrollAction::LineUp:
            r = pos - step;
            break;
        case ScrollAction::LineDown:
            r = pos + step;
            break;
        case ScrollAction::PageUp:
            r = pos - page;
            break;
        case ScrollAction::PageDown:
            r = pos + page;
            break;
        case ScrollAction::ThumbPosition:
        case ScrollAction::ThumbTrack:
            r = thumb;
            break;
        case ScrollAction::Top:
            r = 0;
            break;
        case ScrollAction::Bottom:
            // This lies past the last valid position on purpose; the limit at the end pulls it
            // back so that the last page is full. With total 200, step 20 and 4 rows a page, 200
            // becomes 120.
            r = total;
            break;
        case ScrollAction::Other:
            r = pos;
            break;
    }
    // Rounding comes after the switch so that a dragged thumb also lands on a row boundary: with
    // step 20, a thumb at 57 gives 40.
    r = FloorToMultiple(r, step);
    return std::min(r, total - step * countPerPage);
}

// Tries ever shorter prefixes, so the first that fits is the longest and the widths need not grow
// evenly. If none fits, the first character and the dots are returned even though they are wider
// than available; an empty text that does not fit gives the dots alone.
QString CutWithEllipsis(const QString& text, int available,
                        const std::function<int(const QString&)>& width) {
    if (width(text) <= available) return text;
    static const QString dots = QStringLiteral("...");
    int keep = 1;
    for (int n = text.size() - 1; n > 1; --n) {
        if (width(text.left(n) + dots) <= available) {
            keep = n;
            break;
        }
    }
    return text.left(std::min<int>(keep, text.size())) + dots;
}

namespace {
// Whether another name than text begins with prefix and ends with suffix, the two apart.
bool ReadsAsAnother(const QString& text, const QStringList& names, const QString& prefix,
                    const QString& suffix) {
    // Entries equal to text are skipped, so a duplicate of the name being cut does not count as a
    // clash. The size test keeps prefix and suffix from sharing characters: "aba" does not match
    // "ab" with "ba".
    for (const QString& name : names)
        if (name != text && name.size() >= prefix.size() + suffix.size() &&
            name.startsWith(prefix) && name.endsWith(suffix))
            return true;
    return false;
}

// The longest prefix of text (blanks at its end dropped, one character at least) that
// fits with "..." and suffix, of at most `most` characters; empty when none fits.
QString LongestPrefix(const QString& text, int most, const QString& suffix, int available,
                      const std::function<int(const QString&)>& width) {
    static const QString dots = QStringLiteral("...");
    auto piece = [&](int n) { return text.left(n).trimmed(); };
    auto fits = [&](int n) {
        const QString p = piece(n);
        return !p.isEmpty() && width(p + dots + suffix) <= available;
    };
    if (most < 1 || !fits(1)) return QString();
    int low = 1, high = most;  // fits(low); the widths grow with n
    while (low < high) {
        // Rounded up so that each turn makes progress. With low 3 and high 4, rounding down would
        // test 3 again, set low to 3 and never end.
        const int mid = (low + high + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    return piece(low);
}
}  // namespace

// Prefers a cut at the end, then one in the middle, and accepts a result only if no other entry in
// names could be read from it. With one unit per character and 9 available, "North Dock 1" beside
// "North Dock 2" first yields the prefix "North", which fits both, and then "North...1", which
// fits just the first.
QString CutDistinct(const QString& text, int available,
                    const std::function<int(const QString&)>& width, const QStringList& names,
                    bool* distinct) {
    // Set before the early return, so a text that fits whole is reported as distinct without
    // looking at names. The pointer may be null.
    if (distinct) *distinct = true;
    if (width(text) <= available) return text;
    static const QString dots = QStringLiteral("...");
    const int n = static_cast<int>(text.size());
    // At the end: a name that begins with the prefix could be what is cut.
    const QString prefix = LongestPrefix(text, n - 1, QString(), available, width);
    if (!prefix.isEmpty() && !ReadsAsAnother(text, names, prefix, QString())) return prefix + dots;
    // In the middle, with the end that tells it apart: whole words first, then any end.
    for (const bool wholeWords : {true, false}) {
        for (int k = 1; k < n - 1; ++k) {
            // In the first pass the end must start right after a blank, so it consists of whole
            // words. The second pass drops this condition and goes through the ends again from the
            // shortest.
            if (wholeWords && text[n - k - 1] != QLatin1Char(' ')) continue;
            const QString suffix = text.right(k).trimmed();
            if (suffix.isEmpty()) continue;
            // The limit n - k - 1 leaves at least one character out between start and end, so the
            // dots always stand for something.
            const QString start = LongestPrefix(text, n - k - 1, suffix, available, width);
            if (start.isEmpty()) break;  // a longer end fits even less
            if (!ReadsAsAnother(text, names, start, suffix)) return start + dots + suffix;
        }
    }
    // Reached when no cut tells the text apart; the plain cut is still returned, and the flag lets
    // the caller know that it is ambiguous.
    if (distinct) *distinct = false;
    return CutWithEllipsis(text, available, width);
}

namespace {
// The code point at i as the text's UTF-8 form holds it (a lone surrogate is written "?"),
// and the units it takes.
char32_t CodePointAt(QStringView s, qsizetype i, qsizetype* units) {
    const char16_t u = s[i].unicode();
    // Both halves must be there to form a pair; the bound is tested first because a high surrogate
    // may be the last unit of the text.
    if (QChar::isHighSurrogate(u) && i + 1 < s.size() &&
        QChar::isLowSurrogate(s[i + 1].unicode())) {
        *units = 2;
        return QChar::surrogateToUcs4(u, s[i + 1].unicode());
    }
    *units = 1;
    return QChar::isSurrogate(u) ? U'?' : char32_t(u);
}
}  // namespace

// Plain comparison of UTF-16 units would give another order: U+1F600 starts with the unit D83D,
// below U+FFFD, yet its UTF-8 form starts with F0, above EF. Returns -1, 0 or 1.
int CompareBytes(const QString& a, const QString& b) {
    // UTF-8 bytes compare as the code points they encode, so the texts are compared in
    // place: from the first unit that differs (or the pair it ends), code point by code point.
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a[i] == b[i]) ++i;
    // One text is used up, so it is either equal to the other or a prefix of it, and the shorter
    // one sorts first.
    if (i == a.size() || i == b.size()) return a.size() == b.size() ? 0 : (i == a.size() ? -1 : 1);
    // The units that differ may be the second halves of two pairs. Without this step back, D83D
    // DE00 and D83D DE01 would both be read as lone halves, become "?" and compare equal.
    if (i > 0 && a[i - 1].isHighSurrogate()) --i;
    qsizetype x = i, y = i;
    while (x < a.size() && y < b.size()) {
        qsizetype ux = 0, uy = 0;
        const char32_t cx = CodePointAt(a, x, &ux), cy = CodePointAt(b, y, &uy);
        // Units that differ can still give equal code points, as two different lone surrogates
        // both read as "?", so the loop goes on past them.
        if (cx != cy) return cx < cy ? -1 : 1;
        x += ux;
        y += uy;
    }
    return x < a.size() ? 1 : (y < b.size() ? -1 : 0);
}

// Asks for a digit directly after the dollar sign, so "$5" counts as money while "$", "$-5" and
// "-$5" are compared as ordinary text.
bool IsMoneyText(const QString& text) {
    return text.size() >= 2 && text[0] == u'$' && text[1] >= u'0' && text[1] <= u'9';
}

int CompareListCells(const QString& a, const QString& b) {
    return CompareListCellKeys(ListCellKeyOf(a), ListCellKeyOf(b));
}

// Building the key once per cell spares the sort from working out the amount again at each
// comparison. The text is kept for money cells too, because a money cell facing a plain one is
// compared by text.
ListCellKey ListCellKeyOf(const QString& text) {
    ListCellKey key;
    key.money = IsMoneyText(text);
    if (key.money)
        key.amount = tarvex::order::MoneyValue(
            std::u16string_view(QStringView(text).utf16(), size_t(text.size())));
    key.text = text;
    return key;
}

int CompareListCellKeys(const ListCellKey& a, const ListCellKey& b) {
    // Two money cells compare by amount alone, so cells written differently but worth the same are
    // equal here.
    if (a.money && b.money) return a.amount < b.amount ? -1 : (a.amount > b.amount ? 1 : 0);
    return CompareBytes(a.text, b.text);
}

// Gives each cell a dense rank and leaves the final order to SelectionSortOrder, which sees
// nothing but these numbers. Cells "b", "a", "b" get ranks 1, 0, 1. The first sort need not be
// stable, since equal cells end up with the same rank whichever comes first.
std::vector<int> ListSortOrder(const std::vector<ListCellKey>& cells, bool ascending) {
    // Money cells form one run of the byte order ("$0" to "$9"), so the order is a strict
    // weak one and equal cells can share a rank.
    const int n = static_cast<int>(cells.size());
    std::vector<int> byKey(static_cast<std::size_t>(n));
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(),
              [&](int a, int b) { return CompareListCellKeys(cells[a], cells[b]) < 0; });
    std::vector<int> ranks(static_cast<std::size_t>(n));
    int rank = 0;
    for (int k = 0; k < n; ++k) {
        if (k > 0 && CompareListCellKeys(cells[byKey[k - 1]], cells[byKey[k]]) != 0) ++rank;
        ranks[byKey[k]] = rank;
    }
    // Mirrors the ranks instead of reversing the finished order, so ties remain ties: 1, 0, 1
    // becomes 0, 1, 0.
    if (!ascending)
        for (int& r : ranks) r = rank - r;
    return tarvex::order::SelectionSortOrder(ranks);
}

namespace {
// Moves r inside bounds as far as its size allows (its top-left wins when it is larger).
QRect KeptInside(QRect r, const QRect& bounds) {
    // Uses left plus width because QRect::right() is one less than that sum. The outer max comes
    // last, which is what makes the left edge win for a rectangle wider than the bounds.
    r.moveLeft(
        std::max(bounds.left(), std::min(r.left(), bounds.left() + bounds.width() - r.width())));
    r.moveTop(
        std::max(bounds.top(), std::min(r.top(), bounds.top() + bounds.height() - r.height())));
    return r;
}

long long OverlapArea(const QRect& a, const QRect& b) {
    const QRect i = a.intersected(b);
    // Widened before multiplying so that large rectangles do not overflow an int.
    return i.isEmpty() ? 0 : static_cast<long long>(i.width()) * i.height();
}
}  // namespace

// Finds the place nearest to wanted that stays on the screen and at least gap away from keepClear.
// With screen 0,0 100x100, keepClear 40,40 20x20, gap 5 and wanted 50,50 20x20, the zone is 35,35
// 30x30. Right (65,50) and below (50,65) are both 15 away, left and above 35, so right is chosen
// as the earlier of the tie.
QRect PlaceBeside(const QRect& wanted, const QRect& keepClear, const QRect& screen, int gap) {
    // With nothing to keep clear, wanted is returned as it is, without even being moved onto the
    // screen.
    if (keepClear.isEmpty()) return wanted;
    // Without a screen, the area spanned by the two rectangles serves as the bounds.
    const QRect bounds = screen.isEmpty() ? wanted.united(keepClear) : screen;
    const QRect zone = keepClear.adjusted(-gap, -gap, gap, gap);
    const QRect start = KeptInside(wanted, bounds);
    if (!start.intersects(zone)) return start;
    // Beside the zone on each side, keeping the wanted place along the other axis.
    const int w = wanted.width(), h = wanted.height();
    const QRect sides[4] = {
        QRect(zone.left() + zone.width(), start.top(), w, h),   // right
        QRect(zone.left() - w, start.top(), w, h),              // left
        QRect(start.left(), zone.top() + zone.height(), w, h),  // below
        QRect(start.left(), zone.top() - h, w, h),              // above
    };
    QRect best;
    long long bestDistance = -1;
    for (int i = 0; i < 4; ++i) {
        // Only the free axis may be pulled back into the screen.
        QRect r = KeptInside(sides[i], bounds);
        // KeptInside may have pushed the rectangle back over the zone along the axis that was
        // meant to clear it. Restoring that coordinate makes a side without room fail the contains
        // test below.
        if (i < 2)
            r.moveLeft(sides[i].left());
        else
            r.moveTop(sides[i].top());
        if (!bounds.contains(r) || r.intersects(zone)) continue;
        const long long d = std::llabs(static_cast<long long>(r.left()) - wanted.left()) +
                            std::llabs(static_cast<long long>(r.top()) - wanted.top());
        if (bestDistance < 0 || d < bestDistance) {
            best = r;
            bestDistance = d;
        }
    }
    if (bestDistance >= 0) return best;
    // No side has room: inside the screen, covering as little of keepClear as can be.
    QRect least = start;
    // The overlap is measured against keepClear itself, without the gap. A side replaces the
    // starting place only if it covers strictly less, so on a tie the result stays closest to what
    // was wanted.
    long long leastArea = OverlapArea(start, keepClear);
    for (const QRect& side : sides) {
        const QRect r = KeptInside(side, bounds);
        const long long area = OverlapArea(r, keepClear);
        if (area < leastArea) {
            least = r;
            leastArea = area;
        }
    }
    return least;
}

// Fills in the tip and outline for directions 0 to 7, with coordinates from 0 to 23. Any other
// value but 999 returns false and leaves shape alone. A null shape is allowed and turns the call
// into a mere check of the direction.
bool ArrowShapeFor(int direction, ArrowShape* shape) {
    struct Row {
        QPoint tip;
        QList<QPoint> outline;
    };
    static const Row rows[8] = {
        {{11, 22}, {{0, 11}, {7, 11}, {7, 0}, {16, 0}, {16, 11}, {23, 11}, {11, 23}, {11, 22}}},
        {{0, 22},
         {{0, 5},
          {1, 5},
          {5, 9},
          {5, 10},
          {15, 0},
          {16, 0},
          {23, 7},
          {13, 17},
          {18, 22},
          {18, 23},
          {0, 23}}},
        {{0, 11},
         {{0, 11}, {11, 0}, {12, 0}, {12, 7}, {23, 7}, {23, 16}, {12, 16}, {12, 23}, {11, 22}}},
        {{0, 0},
         {{0, 0}, {18, 0}, {13, 5}, {23, 15}, {15, 23}, {15, 22}, {5, 12}, {5, 13}, {0, 18}}},
        {{11, 0},
         {{0, 11},
          {11, 0},
          {12, 0},
          {23, 11},
          {23, 12},
          {15, 12},
          {16, 12},
          {16, 23},
          {7, 23},
          {7, 12},
          {0, 12}}},
        {{22, 0},
         {{0, 15},
          {10, 5},
          {5, 0},
          {23, 0},
          {23, 18},
          {22, 17},
          {17, 12},
          {17, 13},
          {7, 23},
          {7, 22}}},
        {{22, 11},
         {{0, 7}, {11, 7}, {11, 0}, {12, 0}, {23, 11}, {11, 23}, {11, 22}, {11, 16}, {0, 16}}},
        {{22, 22},
         {{0, 7},
          {7, 0},
          {8, 0},
          {17, 9},
          {17, 10},
          {22, 5},
          {23, 5},
          {23, 23},
          {5, 23},
          {5, 22},
          {10, 17}}},
    };
    // This value is accepted as well and yields an empty shape, so a true result does not promise
    // an outline.
    if (direction == 999) {
        if (shape) *shape = ArrowShape{};
        return true;
    }
    if (direction < 0 || direction > 7) return false;
    if (shape) {
        shape->tip = rows[direction].tip;
        shape->outline = QPolygon(rows[direction].outline);
    }
    return true;
}

// Stacks icon, message lines, check box and buttons from the top down, tracking y as the next free
// row and right as the widest edge so far. Sizes from measure are pixels and are divided by f into
// layout units; the fixed numbers are already in those units. The buttons come last because their
// place depends on the final width.
MessageBoxLayout LayoutMessageBox(const MessageBoxContent& c,
                                  const std::function<QSize(const QString&)>& measure, double f) {
    if (f <= 0) f = 1;
    auto units = [f](int px) { return static_cast<int>(px / f); };
    MessageBoxLayout out;
    int x0 = 10, y = 10, right = 0;
    if (c.icon != 0) {
        out.items.append({MessageBoxItem::Icon, QRect(10, 10, 20, 20), 30000, {}, false});
        x0 = 50;
    }
    QStringList lines = c.message.split(u'\n');
    // A message ending in a line break would otherwise gain a blank line. Just one is dropped, and
    // an empty message ends up with no lines at all.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (const QString& line : lines) {
        const QSize px = measure(line);
        const QRect r(x0, y, units(px.width()), units(px.height()));
        out.items.append({MessageBoxItem::Line, r, 0xFFFF, line, false});
        right = std::max(right, x0 + r.width());
        // Lines advance by a fixed 10 units, whatever height was measured for them.
        y += 10;
    }
    if (c.icon != 0) {
        // Short messages end beside the icon, which reaches down to 30; this moves what follows
        // below it and back to the left margin.
        y = std::max(y, 40);
        x0 = 10;
    }
    if (!c.checkText.isEmpty()) {
        y += 5;
        const QSize px = measure(c.checkText);
        // The 16 are pixels, added before the division, and so shrink or grow with f like the
        // text.
        const QRect r(x0, y, units(px.width() + 16), units(px.height()));
        out.items.append({MessageBoxItem::Check, r, 30001, c.checkText, false});
        right = std::max(right, x0 + r.width());
        y += 10;
    }
    y += 10;
    int n = 0;
    for (int i = 0; i < 4; ++i)
        if (!c.names[i].isEmpty() && c.ids[i] != 0) ++n;
    // Buttons are 50 wide with 7 between them, so two take 107. Slots without a name or with id 0
    // are left out here and in the loop that places them.
    const int buttons = n * 50 + std::max(n - 1, 0) * 7;
    right = std::max(right, buttons + 10);
    const int width = right + 7;
    out.size = QSize(width, y + 14 + 7);
    // Start is kept one step of 57 (button plus gap) beyond the last button, since the loop
    // subtracts before placing. By default the last button thus ends 7 short of the width.
    int start = width;
    // Centres the row: with width 200 and two buttons, start is 160, so they stand at 103 and 46,
    // leaving 47 free on the right and 46 on the left.
    if (c.alignment == 0x20000000u)
        start = 7 + (width + buttons) / 2;
    else if (c.alignment == 0x40000000u)
        start = 57 * n + 10;
    int def = (c.defaultButton >= 0 && c.defaultButton < 4) ? c.defaultButton : 0;
    // An unused or out-of-range default falls back to slot 0. If that slot is unused too, no
    // button is marked.
    if (c.names[def].isEmpty() || c.ids[def] == 0) def = 0;
    // Runs from the last slot to the first, so the button items are appended from right to left.
    for (int i = 3; i >= 0; --i) {
        if (c.names[i].isEmpty() || c.ids[i] == 0) continue;
        start -= 57;
        out.items.append(
            {MessageBoxItem::Button, QRect(start, y, 50, 14), c.ids[i], c.names[i], i == def});
    }
    return out;
}

namespace {
// The strip position of p among `places` row places below the header, limited to
// the rows that exist; -1 elsewhere.
int RowStripAt(QPoint p, int stripWidth, int rowHeight, int places, int rowCount,
               int scrollOffset) {
    if (rowHeight <= 0 || p.x() < 0 || p.x() >= stripWidth) return -1;
    const int firstRow = scrollOffset / rowHeight;
    // Near the end of the list fewer rows remain than there are places, and the empty ones must
    // not be hit. With 5 rows of height 20 scrolled by 40, three are left.
    const int visible = std::min(places, std::max(0, rowCount - firstRow));
    if (p.y() < rowHeight || p.y() >= rowHeight + visible * rowHeight) return -1;
    // Subtracts the header, which is one row high. The result counts from the first visible row,
    // not from the start of the data: at height 20, y 45 gives 1.
    return p.y() / rowHeight - 1;
}
}  // namespace

// Rounds the number of places down, so a row cut off at the bottom has no button: a grid height of
// 90 with rows of 20 gives 4 places. The row height is tested here because the division comes
// before the helper's own test.
int SheetRowButtonAt(QPoint p, int stripWidth, int rowHeight, int gridHeight, int rowCount,
                     int scrollOffset) {
    if (rowHeight <= 0) return -1;
    return RowStripAt(p, stripWidth, rowHeight, gridHeight / rowHeight, rowCount, scrollOffset);
}

// Rounds up instead, so the partly visible last row still answers: 90 with rows of 20 gives 5
// places.
int SheetRowTipAt(QPoint p, int stripWidth, int rowHeight, int gridHeight, int rowCount,
                  int scrollOffset) {
    if (rowHeight <= 0) return -1;
    return RowStripAt(p, stripWidth, rowHeight, (gridHeight + rowHeight - 1) / rowHeight, rowCount,
                      scrollOffset);
}

// Each measure is a fixed number of sixteenths of cx, cut down to a whole number. For cx 16 they
// are 2, 12, 2, 4, 5, 3 and 14.
BarChartMetrics BarChartMetricsFor(int cx) {
    BarChartMetrics m;
    m.innerMargin = static_cast<int>(cx * 0.125);
    m.depth = static_cast<int>(cx * 0.75);
    m.margin2 = static_cast<int>(cx * 0.125);
    m.valueGap = static_cast<int>(cx * 0.25);
    m.textGap = static_cast<int>(cx * 0.3125);
    m.barOffset = static_cast<int>(cx * 0.1875);
    m.thickness = static_cast<int>(cx * 0.875);
    return m;
}

// A value equal to middle takes half of the plot left after depth. With plotWidth 220 and depth
// 20, half is 100, so value 30 against middle 20 gives 150. The bar may exceed the plot;
// FitBarLength can scale it down.
int BarLength(double value, double middle, int plotWidth, int depth) {
    // Written as negated comparisons so that NaN is caught as well.
    if (!(middle > 0) || !(value > 0) || !std::isfinite(value) || !std::isfinite(middle)) return 0;
    const int half = (plotWidth - depth) / 2;
    if (half <= 0) return 0;
    const double len = std::floor(value / middle * half);
    // Capped before the cast, because converting a double beyond the range of int is undefined.
    return len > 1e6 ? 1000000 : static_cast<int>(len);
}

// Shrinks all bars by one ratio, so that the longest just fills the room and proportions hold:
// length 150 with longest 300 and room 200 gives 100. Lengths are left alone when the longest
// already fits.
int FitBarLength(int length, int longest, int room) {
    if (longest <= room || longest <= 0) return length;
    if (room <= 0) return 0;
    return static_cast<int>(static_cast<long long>(length) * room / longest);
}

int GraphDepth(int chartWidth, int n, int s) {
    if (n <= 0 || s <= 0 || chartWidth <= 0) return 0;
    // A third of one of n + 1 equal shares, times half of s: width 640, n 4 and s 2 give 128 / 3,
    // cut to 42.
    return static_cast<int>(static_cast<double>(chartWidth) / (n + 1) * (1.0 / 3.0) * (s * 0.5));
}

// Divides the span left after d into n equal slots. With left 0, right 445, d 42, n 4 and s 2, the
// span is 403, width 100, first 50 + 1 - 42 = 9 and step 21. Half of the pixels lost in the
// division go in front to keep the row centred.
GraphSlots GraphSlotsFor(int left, int right, int d, int n, int s) {
    GraphSlots place;
    if (n <= 0 || s <= 0) return place;
    const int span = std::max(0, (right - left) - d);
    place.width = span / n;
    place.first = left + place.width / 2 + (span % n) / 2 - d;
    place.step = d / s;
    place.series = s;
    return place;
}

// Finds the largest pixel size whose line height, as QFontMetrics reports it, stays within height.
// The weight is set first because it can change the metrics. The size never drops below 1, even if
// that is already too tall.
QFont FontWithHeight(const QFont& base, int height, int weight) {
    QFont f = base;
    f.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    int best = 1;
    for (int px = 1; px <= std::max(1, height); ++px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).height() > height) break;
        best = px;
    }
    f.setPixelSize(best);
    return f;
}

}  // namespace grendal

namespace grendal {

namespace {
// Accepts a printf format with exactly one conversion, and only one that takes a double, since
// snprintf is given a single double. "%5.2f%%" passes; "%d", "%s %f" and a text without a
// conversion do not.
bool IsSafeDoubleFormat(const QByteArray& f) {
    int conversions = 0;
    for (int i = 0; i < f.size(); ++i) {
        if (f[i] != '%') continue;
        if (i + 1 < f.size() && f[i + 1] == '%') {
            ++i;
            continue;
        }
        ++i;
        while (i < f.size() && std::strchr("-+ #0", f[i])) ++i;
        // Allows three digits of width and two of precision. A further digit, or a "*", is then
        // taken for the conversion letter and refused.
        int digits = 0;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9' && digits < 3) ++i, ++digits;
        if (i < f.size() && f[i] == '.') {
            ++i;
            digits = 0;
            while (i < f.size() && f[i] >= '0' && f[i] <= '9' && digits < 2) ++i, ++digits;
        }
        if (i < f.size() && (f[i] == 'l' || f[i] == 'L')) {
            // With "L" printf would expect a long double, which is not what is passed; "l" has no
            // effect on these conversions.
            if (f[i] == 'L') return false;
            ++i;
        }
        if (i >= f.size() || !std::strchr("feEgG", f[i])) return false;
        ++conversions;
    }
    return conversions == 1;
}
}  // namespace

// Tries format, then fallback, then "%g", so a number is written even when both given formats are
// refused.
QString FormatNumber(const QString& format, double value, const QString& fallback) {
    QByteArray f = format.toUtf8();
    if (!IsSafeDoubleFormat(f)) f = fallback.toUtf8();
    if (!IsSafeDoubleFormat(f)) f = "%g";
    char buffer[512];
    // The size limit matters because the width may be up to 999; longer output is cut to 511 bytes
    // and still terminated.
    std::snprintf(buffer, sizeof buffer, f.constData(), value);
    return QString::fromUtf8(buffer);
}

}  // namespace grendal
