#pragma once
// Arithmetic shared by the controls: scroll ranges and targets, text cutting,
// sorting rules, arrow outlines, the message box layout and chart geometry.
// Nothing here touches a window, so all of it can be tested on its own.

#include <tarvexorder/rankorder.h>

#include <QFont>
#include <QList>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "grendal/export.h"

namespace grendal {

// ---- Scrolling by whole rows -------------------------------------------------

// A scroll bar's range in the classic form: the position runs from minimum to
// maximum - page + 1. When every row fits, the bar is "full" (30001 / 30000).
struct ScrollRange {
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    bool operator==(const ScrollRange&) const = default;
};
GRENDAL_API ScrollRange ComputeScrollRange(int count, int step, int visible);

enum class ScrollAction {
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    ThumbPosition,
    ThumbTrack,
    Top,
    Bottom,
    Other
};

// Where a scroll action leads: rounded down to a multiple of step and limited to
// at most total - step * countPerPage. The scroll bar keeps the result within its
// own range afterwards.
GRENDAL_API int ComputeScrollTarget(ScrollAction action, int pos, int thumb, int step, int page,
                                    int total, int countPerPage);

// ---- Text --------------------------------------------------------------------

// The dynamic property of a control that shows the whole of a text it cuts with "..." in
// a tooltip: a filter that hides the program's tooltips lets these through.
inline constexpr char kWholeTextTips[] = "grendalWholeTextTips";

// The text itself when width(text) <= available; else the longest prefix (at
// least one character) that with "..." appended fits, followed by "...".
GRENDAL_API QString CutWithEllipsis(const QString& text, int available,
                                    const std::function<int(const QString&)>& width);

// The text cut to fit available so that it never reads as another of `names` (the texts
// shown beside it, the text itself among them or not): the text itself when it fits;
// else its longest prefix that fits with "..." (blanks before the "..." dropped) when no
// other name begins with that prefix; else a cut in the middle, the longest prefix, "..."
// and the shortest end of the text (whole words first) that no other name both begins and
// ends with. When no such cut fits, the end cut, and *distinct (when given) is false.
GRENDAL_API QString CutDistinct(const QString& text, int available,
                                const std::function<int(const QString&)>& width,
                                const QStringList& names, bool* distinct = nullptr);

// ---- Sorting -----------------------------------------------------------------

// The selection sort of the ranking's order (tarvexorder/rankorder.h): for each i the
// best of i..n-1 is exchanged with i. The rules of the controls depend on this exact walk
// (equal keys keep their selection-sort order), so it is not std::sort.
using tarvex::order::SelectionSort;

// Signed 32-bit difference of two colour words, the tie-breaker of sorting.
inline int32_t ColourDifference(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a - b);
}

// Byte-by-byte comparison of the UTF-8 bytes (unsigned, case-sensitive): <0, 0, >0.
GRENDAL_API int CompareBytes(const QString& a, const QString& b);

// True when the text is "$" followed by a digit.
GRENDAL_API bool IsMoneyText(const QString& text);
// The check-box list's cell order: money cells by amount, else byte by byte.
GRENDAL_API int CompareListCells(const QString& a, const QString& b);

// What that order reads of a cell, read once per row of a long list.
struct ListCellKey {
    bool money = false;  // "$" followed by a digit
    double amount = 0;   // of a money cell (tarvexorder/money.h, MoneyValue)
    QString text;        // compared by its UTF-8 bytes
};
GRENDAL_API ListCellKey ListCellKeyOf(const QString& text);
GRENDAL_API int CompareListCellKeys(const ListCellKey& a, const ListCellKey& b);

// The rows of the cells in the order the selection sort by CompareListCells leaves them
// (ascending: the best is the least; descending: the greatest; equal cells keep the
// walk's order), found in O(n log n). Entry i is the row that ends at position i.
GRENDAL_API std::vector<int> ListSortOrder(const std::vector<ListCellKey>& cells, bool ascending);

// ---- Tour arrows -------------------------------------------------------------

struct ArrowShape {
    QPoint tip;
    QPolygon outline;  // empty for "no arrow"
};
// False (and nothing filled) for a direction other than 0-7 and 999.
GRENDAL_API bool ArrowShapeFor(int direction, ArrowShape* shape);
constexpr int kArrowSize = 23;

// ---- Tour text window placement ----------------------------------------------

// Where the tour's text window goes (screen coordinates): the wanted rectangle when it
// lies inside the screen and at least `gap` pixels away from `keepClear` (the control a
// step names and its arrow); else the nearest place beside keepClear (right, left, below
// or above it) that is inside the screen and clear of it. With nothing to keep clear the
// wanted rectangle is returned as it is. When the screen has no room on any side, the
// side that covers the least of keepClear wins.
GRENDAL_API QRect PlaceBeside(const QRect& wanted, const QRect& keepClear, const QRect& screen,
                              int gap);

// ---- Message box layout (dialog units) -------------------------------------

struct MessageBoxContent {
    QString message;
    QString checkText;  // no check box when empty
    QString names[4];
    unsigned ids[4] = {0, 0, 0, 0};
    int icon = 0;           // 0, 0x10, 0x20, 0x30, 0x40
    int defaultButton = 0;  // 0-3
    unsigned alignment = 0x10000000u;
};

struct MessageBoxItem {
    enum Kind { Icon, Line, Check, Button } kind = Line;
    QRect rect;       // dialog units
    unsigned id = 0;  // 0xFFFF for message lines
    QString text;
    bool isDefault = false;
};

struct MessageBoxLayout {
    QSize size;  // dialog units
    QList<MessageBoxItem>
        items;  // icon, lines, check box, buttons from the fourth back to the first
};

// measure gives a text's extent in pixels; f is the pixels-per-unit factor.
GRENDAL_API MessageBoxLayout LayoutMessageBox(const MessageBoxContent& content,
                                              const std::function<QSize(const QString&)>& measure,
                                              double f);

// ---- Spreadsheet grid --------------------------------------------------------

// The row whose "?" button lies under p (grid window coordinates, the header
// on top), counted from the top visible row; -1 outside the active strip.
GRENDAL_API int SheetRowButtonAt(QPoint p, int stripWidth, int rowHeight, int gridHeight,
                                 int rowCount, int scrollOffset);
// The row whose "?" tooltip lies under p: one tool per visible row, the partly
// visible last row counted (ceil(gridHeight / rowHeight) tools), rows that exist only.
GRENDAL_API int SheetRowTipAt(QPoint p, int stripWidth, int rowHeight, int gridHeight, int rowCount,
                              int scrollOffset);

// ---- Bar chart ---------------------------------------------------------------

struct BarChartMetrics {
    int innerMargin = 0, depth = 0, margin2 = 0, valueGap = 0, textGap = 0, barOffset = 0,
        thickness = 0;
    int pitch() const { return depth + thickness; }
};
GRENDAL_API BarChartMetrics BarChartMetricsFor(int cx);

// Length in pixels of a bar for value against the middle number within the
// plotting width W: value / middle * ((W - depth) / 2). 0 when the middle number
// is 0 or below (nothing sensible to scale against) or the value is not positive.
GRENDAL_API int BarLength(double value, double middle, int plotWidth, int depth);
// A bar of length `length` when the longest bar of the chart is `longest` and no bar may
// be longer than `room`: unchanged when the longest fits, else every bar shortened in the
// same ratio, so that the bars keep the order (and the proportions) of their values.
GRENDAL_API int FitBarLength(int length, int longest, int room);

// ---- Multi-series graph ------------------------------------------------------

// The 3D depth for a chart width, the largest series length n and s series.
GRENDAL_API int GraphDepth(int chartWidth, int n, int s);

// The X slots of a graph over the chart's left and right edges with depth d, n
// slots and s series. The series of one slot stand one behind the other: series k
// (0 is the back one) is shifted back (right and up) by (s - k) * (d / s) from the
// slot centre, and its floor lies one step less deep. In a flat chart (d = 0) all
// series share the slot centre.
struct GraphSlots {
    int width = 0;  // ((right - left) - d) / n
    int first = 0;  // the first slot's centre: left + width / 2 + remainder / 2 - d
    int step = 0;   // d / s
    int series = 0;
    int Shift(int k) const { return (series - k) * step; }
    int Lift(int k) const { return Shift(k) - step; }
    // Where series k stands in slot i: its points and the centre of its bars.
    int X(int i, int k) const { return first + i * width + Shift(k); }
    // The slot's label and slot line stand at the back series.
    int LabelX(int i) const { return X(i, 0); }
};
GRENDAL_API GraphSlots GraphSlotsFor(int left, int right, int d, int n, int s);

// A font of the family of base whose cell height (ascent + descent) is height
// pixels, or the largest below it, at a weight (400 normal, 700 bold).
GRENDAL_API QFont FontWithHeight(const QFont& base, int height, int weight);

}  // namespace grendal

namespace grendal {
// printf-style formatting of one double with a caller's format; a format that is
// not exactly one floating-point conversion (with flags, width, precision and an
// optional l) is not trusted and fallback is used instead.
GRENDAL_API QString FormatNumber(const QString& format, double value, const QString& fallback);
}  // namespace grendal
