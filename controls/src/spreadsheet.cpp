/*
 * A grid widget with a heading row, coloured text cells, a strip of "?" buttons at the left and a
 * vertical scroll bar. The public class forwards to an implementation object that owns the rows
 * and the state; the header and the bar exist only once Create has succeeded. The bar's value is
 * the scroll offset in pixels, and painting, hit-testing, tooltips and the keyboard all derive
 * their rows from it. A click on a row's button, or Enter or Space on the current row, emits
 * rowNotify, while hovering over a button asks the owner for its text through rowTip.
 */
#include "grendal/spreadsheet.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QToolTip>
#include <algorithm>
#include <new>

#include "paint.h"

namespace {
// Width of the outline paintEvent draws round the widget; Client() leaves it out on all four
// sides.
constexpr int kBorder = 1;

// Three parallel lists indexed by column, which must keep equal lengths. They may be shorter than
// the number of headings, so readers use value(), which gives an empty text or 0 past the end.
struct SheetRow {
    QStringList texts;
    QList<unsigned> colours;
    QList<unsigned> styles;
};
}  // namespace

class CTarvexSpreadSheetImpl {
public:
    explicit CTarvexSpreadSheetImpl(CTarvexSpreadSheet* s) : shell(s) {}
    virtual ~CTarvexSpreadSheetImpl() = default;

    CTarvexSpreadSheet* shell;
    // Index of the button held down, counted from the top of the grid and not from row 0; -1 when
    // none is.
    int pressed = -1;
    int current = -1;  // the keyboard's row, absolute
    // The column last sorted ascending by a toggling sort, or -1; SortItems uses it to choose the
    // next direction.
    int sortColumn = -1;
    // Widget x of the line drawn down the grid while a heading divider is dragged, or -1.
    int dividerX = -1;
    int dragStartX = -1;
    bool dragging = false;
    // Set while the code itself resizes a section, so that the sectionResized handler does not
    // take it for a drag.
    bool settingColumns = false;
    bool tooltipsOn = true;
    QFont normalFont, boldFont;
    QList<unsigned> colourOrder;
    QStringList cutNames;
    QScrollBar* bar = nullptr;
    QHeaderView* header = nullptr;
    QStandardItemModel* headings = nullptr;
    SheetSortFunc sortFunc = nullptr;
    QList<SheetRow> rows;
    unsigned id = 0;
    // The one size unit: row height, heading height, button size and scroll-bar width. Create
    // replaces the initial value with the font and style metric.
    int u = 16;
    grendal::ScrollRange range{0, 30001, 30000};

    QRect Client() const { return shell->rect().adjusted(kBorder, kBorder, -kBorder, -kBorder); }
    // The cells' area, button strip included, below the headings and left of the scroll bar. A
    // widget of 200 by 102 with u = 20 has a client of 198 by 100 at (1, 1) and a grid of 178 by
    // 80 at (1, 21).
    QRect Grid() const {
        const QRect c = Client();
        return QRect(c.left(), c.top() + u, std::max(0, c.width() - u),
                     std::max(0, c.height() - u));
    }
    int Offset() const { return bar ? bar->value() : 0; }
    int HeadingCount() const { return headings ? headings->columnCount() : 0; }
    int ColumnWidth(int c) const { return header ? header->sectionSize(c) : 0; }
    int WidthsBefore(int c) const {
        int sum = 0;
        for (int i = 0; i < c; ++i) sum += ColumnWidth(i);
        return sum;
    }
    // Text span of a column: 3 pixels in from its start, 4 less than its width.
    QRect CellRect(int c, int y) const {
        const QRect g = Grid();
        int start = g.left() + WidthsBefore(c) + 3;
        int end = start + ColumnWidth(c) - 4;
        // The first column lies partly under the button strip, so its text starts after the strip.
        // With g.left() = 1, u = 20 and a width of 100, start moves from 4 to 24 while end stays
        // 100; a column narrower than the strip gets an empty rect.
        if (c == 0) start = std::max(start, g.left() + u + 3);
        return QRect(start, y, std::max(0, end - start), u);
    }
    // Rounds up, so a partly visible last row counts: a height of 90 with u = 20 gives 5.
    int CountPerPage() const { return u > 0 ? (Grid().height() + u - 1) / u : 0; }
    int Total() const {
        const int page = Grid().height();
        // A grid height that is no multiple of u adds one row to the content height: 10 rows of 20
        // count as 220 pixels in a grid 90 high, but as 200 in one 80 high.
        const int count = static_cast<int>(rows.size()) + (u > 0 && page % u != 0 ? 1 : 0);
        return count * u;
    }

    // Needed whenever the number of rows changes. ApplyScrollRange also sets the bar to 0, so each
    // call scrolls the grid back to its top.
    void UpdateScrollRange() {
        range = grendal::ComputeScrollRange(static_cast<int>(rows.size()), u, Grid().height());
        if (bar) grendal::ApplyScrollRange(bar, range);
    }

    int ScrollTarget(grendal::ScrollAction action, int thumb) const {
        return grendal::ComputeScrollTarget(action, Offset(), thumb, u, Grid().height(), Total(),
                                            CountPerPage());
    }

    // The whole text of the cell at pos when the cell shows it cut with "...", with the
    // cell's place; else an empty text.
    QString CutTextAt(QPoint pos, QRect* place) const {
        // This walk has to match PaintCells in row positions, cell rects, fonts and the 3 pixel
        // allowance, or tooltips would appear for texts that are painted whole. place is written
        // only when a text is returned.
        const QRect g = Grid();
        const int heads = HeadingCount();
        int y = g.top() - Offset();
        for (const SheetRow& row : rows) {
            if (y >= g.bottom() + 1) break;
            if (y >= g.top() && pos.y() >= y && pos.y() < y + u) {
                for (int c = 0; c < heads && c < row.texts.size(); ++c) {
                    const QRect cell = CellRect(c, y);
                    if (cell.left() >= g.right() || !cell.contains(pos)) continue;
                    const bool bold = (row.styles.value(c) & SHEET_STYLE_BOLD) != 0;
                    if (QFontMetrics(bold ? boldFont : normalFont)
                            .horizontalAdvance(row.texts[c]) <= cell.width() - 3)
                        return QString();
                    *place = cell;
                    return row.texts[c];
                }
            }
            y += u;
        }
        return QString();
    }

    // The texts of a column and the cut names: what a cut text of it must not read as.
    QStringList ColumnTexts(int column) const {
        QStringList texts;
        for (const SheetRow& row : rows) texts.append(row.texts.value(column));
        return texts + cutNames;
    }

    // Rows are walked from the scrolled position down. One whose top lies above the grid is left
    // out entirely, not painted in part, while one that crosses the bottom edge is clipped by the
    // painter.
    void PaintCells(QPainter& p) {
        const QRect g = Grid();
        const int heads = HeadingCount();
        QList<QStringList> columnTexts;
        // Each column's texts are gathered once, ahead of the row loop, because every cell of the
        // column passes the same list to CutDistinct.
        for (int c = 0; c < heads; ++c) columnTexts.append(ColumnTexts(c));
        int y = g.top() - Offset();
        for (const SheetRow& row : rows) {
            if (y >= g.bottom() + 1) break;
            if (y >= g.top()) {
                for (int c = 0; c < heads && c < row.texts.size(); ++c) {
                    const QRect cell = CellRect(c, y);
                    if (cell.left() >= g.right()) break;
                    const bool bold = (row.styles.value(c) & SHEET_STYLE_BOLD) != 0;
                    p.setFont(bold ? boldFont : normalFont);
                    const QFontMetrics fm(p.font());
                    const QString text = grendal::CutDistinct(
                        row.texts[c], cell.width() - 3,
                        [&](const QString& s) { return fm.horizontalAdvance(s); }, columnTexts[c]);
                    // The colour is read as 0xRRGGBB with any alpha ignored; a cell without a
                    // stored colour gets 0, which is black.
                    p.setPen(QColor::fromRgb(row.colours.value(c)));
                    p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
                }
            }
            y += u;
        }
    }

    // i counts from the top of the grid, whatever the scroll position; the absolute row is
    // Offset() / u + i.
    QRect RowButtonRect(int i) const {
        const QRect g = Grid();
        return QRect(g.left(), g.top() + i * u, u, u);
    }

    void PaintRowButtons(QPainter& p) {
        const QRect g = Grid();
        // No more buttons than rows left below the scroll position: with 10 rows, u = 20 and an
        // offset of 160, 10 - 8 = 2 are drawn even where a page holds 4.
        const int n =
            std::min(CountPerPage(), static_cast<int>(rows.size()) - Offset() / std::max(1, u));
        int i = 0;
        for (; i < n; ++i) {
            const QRect r = RowButtonRect(i);
            if (r.top() > g.bottom()) break;
            // The painter is clipped to the grid: a partly visible last button is cut.
            const bool down = i == pressed;
            grendal::DrawClassicButton(p, r, down, shell->palette().color(QPalette::Button));
            p.setFont(boldFont);
            p.setPen(shell->palette().color(QPalette::ButtonText));
            p.drawText(r.translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter,
                       QStringLiteral("?"));
        }
        // The strip below the last button is filled with the button colour, which also covers
        // column lines drawn there earlier.
        const int top = g.top() + std::max(0, i) * u;
        if (top <= g.bottom())
            p.fillRect(QRect(g.left(), top, u, g.bottom() - top + 1),
                       shell->palette().color(QPalette::Button));
    }

    int ButtonAt(QPoint pos) const {
        // The hit-test works in client coordinates, so the outline's offset is taken off first.
        // Callers treat a result below 0 as no button.
        const QPoint p = pos - Client().topLeft();
        return grendal::SheetRowButtonAt(p, u, u, Grid().height(), static_cast<int>(rows.size()),
                                         Offset());
    }
    int TipAt(QPoint pos) const {
        const QPoint p = pos - Client().topLeft();
        return grendal::SheetRowTipAt(p, u, u, Grid().height(), static_cast<int>(rows.size()),
                                      Offset());
    }

    // Makes row the current one and scrolls it into view, whole.
    void SetCurrent(int row) {
        if (rows.isEmpty()) {
            current = -1;
        } else {
            // Out-of-range rows are clamped here, so the key handler can add or subtract without
            // checking the ends.
            current = std::clamp(row, 0, static_cast<int>(rows.size()) - 1);
            // Rows that fit whole, rounded down. With a grid height of 90 and u = 20 that is 4;
            // going to row 6 from offset 0, 140 > 80 holds, so the bar is set to (7 - 4) * 20 = 60
            // and rows 3 to 6 show.
            const int whole = std::max(1, Grid().height() / std::max(1, u));
            if (bar && current * u < Offset())
                bar->setValue(current * u);
            else if (bar && (current + 1) * u > Offset() + whole * u)
                bar->setValue((current + 1 - whole) * u);
        }
        shell->update();
    }

    // The frame round the cells of the current row, or round the cells' whole place when
    // the grid has no rows; the strip of "?" buttons keeps its edges.
    void PaintFocus(QPainter& p) {
        const QRect g = Grid();
        QRect mark(g.left() + u, g.top(), g.width() - u, g.height());
        if (current >= 0 && current < rows.size()) {
            mark = QRect(g.left() + u, g.top() + current * u - Offset(), g.width() - u, u);
            // A current row scrolled out of view gets no frame.
            if (!mark.intersects(g)) return;
        }
        grendal::DrawFocusMark(p, mark, shell);
    }

    // Moves the pressed look to another button, or to none with -1, and repaints just the two
    // buttons concerned.
    void Press(int row) {
        if (row == pressed) return;
        if (pressed >= 0) shell->update(RowButtonRect(pressed));
        pressed = row;
        if (pressed >= 0) shell->update(RowButtonRect(pressed));
    }

    void SortRows(int column, bool ascending) {
        // The lambdas read rows by index at the time of the call, because the sort swaps whole
        // rows as it goes and copies taken beforehand would go stale.
        auto text = [&](int r) { return rows[r].texts.value(column); };
        auto colour = [&](int r) { return rows[r].colours.value(column); };
        auto compare = [&](int a, int b) {
            return sortFunc ? sortFunc(text(a), text(b), column)
                            : grendal::CompareBytes(text(a), text(b));
        };
        // The ranking's one order: descending is its exact reverse, the colour words
        // breaking ties the other way round.
        grendal::SelectionSort(
            static_cast<int>(rows.size()),
            [&](int j, int best) {
                // cmp compares best with j, so the ascending call negates it to ask whether j
                // ranks before best; the descending call asks the same with the two rows
                // exchanged.
                const int cmp = compare(best, j);
                return ascending ? tarvex::order::RanksBefore(-cmp, colour(j), colour(best))
                                 : tarvex::order::RanksBefore(cmp, colour(best), colour(j));
            },
            [&](int i, int best) { rows.swapItemsAt(i, best); });
    }
};

void CTarvexSpreadSheet::Init() {
    // A failed allocation leaves m_impl null instead of throwing, which is why the public methods
    // test it.
    m_impl = new (std::nothrow) CTarvexSpreadSheetImpl(this);
}

CTarvexSpreadSheet::CTarvexSpreadSheet() {
    Init();
    // Qt no longer erases the background, so paintEvent must fill each pixel that the header and
    // the scroll bar do not cover.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The rows are cleared while m_impl still exists. The header, its model and the bar are children
// of this widget, so Qt deletes them.
CTarvexSpreadSheet::~CTarvexSpreadSheet() {
    DeleteAllItems();
    delete m_impl;
}

// Builds the child widgets and must succeed before columns can be inserted. The font is set ahead
// of ScrollMetric, which reads it, and the geometry ahead of Client(), from which the header and
// the bar are placed.
bool CTarvexSpreadSheet::Create(unsigned style, const QRect& rect, QWidget* parent, unsigned id) {
    if (!m_impl || !parent) return false;
    CTarvexSpreadSheetImpl* d = m_impl;
    setParent(parent);
    setProperty(grendal::kWholeTextTips, true);
    d->normalFont = grendal::ParentFont(parent, 400);
    d->boldFont = grendal::ParentFont(parent, 700);
    setFont(d->normalFont);
    d->u = grendal::ScrollMetric(this);
    d->id = id;
    const int u = d->u;
    QRect r = rect;
    // The height is cut to whole rows plus 2 pixels of outline. With u = 20, a height of 105
    // becomes 102; 101 would also give 102, which is too tall, so it drops to 82. At least one
    // unit always remains.
    int height = (rect.height() / u) * u + 2;
    if (height > rect.height()) height -= u;
    r.setHeight(std::max(height, u + 2));
    setGeometry(r);
    const QRect c = d->Client();
    d->headings = new QStandardItemModel(0, 0, this);
    d->header = new QHeaderView(Qt::Horizontal, this);
    d->header->setModel(d->headings);
    d->header->setSectionsClickable(true);
    d->header->setHighlightSections(false);
    d->header->setStretchLastSection(false);
    d->header->setSectionResizeMode(QHeaderView::Interactive);
    d->header->setMinimumSectionSize(4);
    d->header->setFont(d->normalFont);
    d->header->setGeometry(c.left(), c.top(), c.width() - u, u);
    // A header view receives its mouse events on its viewport, so the filter that sees the end of
    // a drag goes there.
    d->header->viewport()->installEventFilter(this);
    connect(d->header, &QHeaderView::sectionClicked, this,
            [this](int column) { SortItems(column, true); });
    connect(d->header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        CTarvexSpreadSheetImpl* d = m_impl;
        if (d->settingColumns) return;  // not a drag of the user
        // The right edge of the resized column, in this widget's coordinates.
        int x = d->Grid().left() + d->WidthsBefore(column) + size;
        // A divider is never dragged past the grid's right edge.
        const int limit = d->Grid().right() - 1;
        // Resizing again re-enters this handler with the smaller size, and that inner call records
        // the drag, hence the return. With limit 177, x = 200 and size 60, the column is set to 60
        // - 23 = 37. A section already at its minimum is let through, as it cannot shrink further.
        if (x > limit && size > d->header->minimumSectionSize()) {
            d->header->resizeSection(column,
                                     std::max(d->header->minimumSectionSize(), size - (x - limit)));
            return;
        }
        if (!d->dragging) d->dragStartX = x;
        d->dragging = true;
        d->dividerX = x;
        update();
    });
    d->bar = new QScrollBar(Qt::Vertical, this);
    d->bar->setGeometry(c.right() + 1 - u, c.top(), u, c.height());
    d->bar->setSingleStep(u);
    // The grid takes the keyboard and shows it; its scroll bar is for the mouse.
    setFocusPolicy(Qt::StrongFocus);
    d->bar->setFocusPolicy(Qt::NoFocus);
    connect(d->bar, &QScrollBar::actionTriggered, this, [this](int action) {
        const grendal::ScrollAction a = grendal::ScrollActionFor(action);
        // Qt emits actionTriggered after moving the slider position but before changing the value.
        // Offset() is therefore still the old place and sliderPosition() the proposed one; the
        // position set here is what becomes the value.
        const int target = m_impl->ScrollTarget(a, m_impl->bar->sliderPosition());
        m_impl->bar->setSliderPosition(
            std::clamp(target, m_impl->bar->minimum(), m_impl->bar->maximum()));
    });
    connect(d->bar, &QScrollBar::valueChanged, this, [this] { update(); });
    d->UpdateScrollRange();
    setMouseTracking(false);
    // style decides visibility and nothing else: 0 leaves the grid hidden.
    setVisible(style != 0);
    return true;
}

int CTarvexSpreadSheet::GetCountPerPage() const {
    return m_impl ? m_impl->CountPerPage() : 0;
}
int CTarvexSpreadSheet::GetItemHeight() const {
    return m_impl ? m_impl->u : 0;
}
int CTarvexSpreadSheet::GetItemCount() const {
    return m_impl ? static_cast<int>(m_impl->rows.size()) : 0;
}

QString CTarvexSpreadSheet::GetItemText(int row, int column) const {
    // A row out of range gives a null text; a column out of range or not yet filled gives an empty
    // one through value().
    if (!m_impl || row < 0 || row >= m_impl->rows.size()) return {};
    return m_impl->rows[row].texts.value(column);
}

unsigned CTarvexSpreadSheet::GetItemColor(int row, int column) const {
    if (!m_impl || row < 0 || row >= m_impl->rows.size()) return 0;
    return m_impl->rows[row].colours.value(column);
}

unsigned CTarvexSpreadSheet::GetItemStyle(int row, int column) const {
    if (!m_impl || row < 0 || row >= m_impl->rows.size()) return 0;
    return m_impl->rows[row].styles.value(column);
}

QRect CTarvexSpreadSheet::GetClientRect() const {
    return m_impl ? m_impl->Client() : rect();
}

int CTarvexSpreadSheet::GetStringWidth(const QString& text) const {
    const QFont f = (m_impl && m_impl->header) ? m_impl->header->font() : font();
    // The 12 pixels are room beside the text: one 50 pixels wide asks for a column of 62. Before
    // Create the widget's own font is measured.
    return QFontMetrics(f).horizontalAdvance(text) + 12;
}

// Switches only the tips of the row buttons; the tooltips of cut cells keep appearing.
void CTarvexSpreadSheet::ShowToolTips(bool show) {
    if (!m_impl) return;
    m_impl->tooltipsOn = show;
    if (!show) QToolTip::hideText();
}

void CTarvexSpreadSheet::SetColorOrder(const QList<unsigned>& order) {
    if (m_impl) m_impl->colourOrder = order;
}

void CTarvexSpreadSheet::SetCutNames(const QStringList& names) {
    if (m_impl) m_impl->cutNames = names;
}

// The rows keep their order until the next sort; a null function brings back the byte comparison.
void CTarvexSpreadSheet::SetSortFunc(SheetSortFunc func) {
    if (m_impl) m_impl->sortFunc = func;
}

int CTarvexSpreadSheet::InsertItem(int index, const QString& text, unsigned colour,
                                   unsigned style) {
    if (!m_impl) return -1;
    CTarvexSpreadSheetImpl* d = m_impl;
    // An index outside the list is moved to its nearest end, so with 3 rows -1 inserts at 0 and 99
    // appends at 3; the index really used is returned.
    index = std::clamp(index, 0, static_cast<int>(d->rows.size()));
    // The new row has only its first column; SetItemText extends it when a later one is filled.
    d->rows.insert(index, SheetRow{{text}, {colour}, {style}});
    update();
    d->UpdateScrollRange();
    return index;
}

bool CTarvexSpreadSheet::SetItemText(int row, int column, const QString& text, unsigned colour,
                                     unsigned style) {
    // A null text is refused, but an empty one is accepted and clears the cell.
    if (!m_impl || text.isNull() || row < 0 || row >= m_impl->rows.size()) return false;
    const int heads = m_impl->HeadingCount();
    if (column < 0 || column >= heads) return false;
    SheetRow& r = m_impl->rows[row];
    // All three lists grow together up to the number of headings, which makes the indexing by
    // column below valid.
    while (r.texts.size() < heads) {
        r.texts.append(QString());
        r.colours.append(0);
        r.styles.append(0);
    }
    r.texts[column] = text;
    r.colours[column] = colour;
    r.styles[column] = style;
    update();
    return true;
}

int CTarvexSpreadSheet::InsertColumn(int index, const QString& heading, int format, int width) {
    if (!m_impl || !m_impl->headings) return -1;
    CTarvexSpreadSheetImpl* d = m_impl;
    if (width == -1) width = GetStringWidth(heading);
    index = std::clamp(index, 0, d->HeadingCount());
    if (!d->headings->insertColumn(index)) return -1;
    // The format aligns the heading alone: 1 is right, 2 centred, anything else left. Cells are
    // painted left-aligned in each case.
    const Qt::Alignment align = format == 1   ? Qt::AlignRight
                                : format == 2 ? Qt::AlignHCenter
                                              : Qt::AlignLeft;
    d->headings->setHeaderData(index, Qt::Horizontal, heading);
    d->headings->setHeaderData(index, Qt::Horizontal,
                               QVariant::fromValue(int(align | Qt::AlignVCenter)),
                               Qt::TextAlignmentRole);
    // Without this guard the resize would count as the start of a drag and leave a divider line on
    // the grid.
    d->settingColumns = true;
    d->header->resizeSection(index, std::max(0, width));
    d->settingColumns = false;
    update();
    return index;
}

// The columns stay. The sort column, pressed button and current row are reset with the rows, since
// they would otherwise refer to rows that are gone.
bool CTarvexSpreadSheet::DeleteAllItems() {
    if (!m_impl) return false;
    m_impl->rows.clear();
    m_impl->sortColumn = -1;
    m_impl->pressed = -1;
    m_impl->current = -1;
    m_impl->UpdateScrollRange();
    update();
    return true;
}

bool CTarvexSpreadSheet::SortItems(int column, bool toggle) {
    if (!m_impl) return false;
    CTarvexSpreadSheetImpl* d = m_impl;
    // With toggle, a first click on column 3 sorts ascending and stores 3, a second sorts
    // descending and stores -1, and a third is ascending again. Without toggle the sort is
    // ascending and the stored column is left alone.
    const bool ascending = !(toggle && column == d->sortColumn);
    if (toggle) d->sortColumn = ascending ? column : -1;
    d->SortRows(column, ascending);
    update();
    return true;
}

void CTarvexSpreadSheet::Scroll(grendal::ScrollAction action, int thumb) {
    if (!m_impl || !m_impl->bar) return;
    const int target = m_impl->ScrollTarget(action, thumb);
    if (target != m_impl->Offset()) {
        m_impl->bar->setValue(target);
        update();
    }
}

int CTarvexSpreadSheet::GetScrollOffset() const {
    return m_impl ? m_impl->Offset() : 0;
}
grendal::ScrollRange CTarvexSpreadSheet::GetScrollRange() const {
    return m_impl ? m_impl->range : grendal::ScrollRange{};
}
int CTarvexSpreadSheet::GetSortColumn() const {
    return m_impl ? m_impl->sortColumn : -1;
}
unsigned CTarvexSpreadSheet::GetDlgCtrlID() const {
    return m_impl ? m_impl->id : 0;
}
QRect CTarvexSpreadSheet::GetRowButtonRect(int i) const {
    return m_impl ? m_impl->RowButtonRect(i) : QRect();
}
QHeaderView* CTarvexSpreadSheet::GetHeader() const {
    return m_impl ? m_impl->header : nullptr;
}
int CTarvexSpreadSheet::GetCurrentRow() const {
    return m_impl ? m_impl->current : -1;
}
QScrollBar* CTarvexSpreadSheet::GetScrollBar() const {
    return m_impl ? m_impl->bar : nullptr;
}

// Painted from back to front: background, column lines, cells, buttons, focus frame and last the
// drag line, so each may cover what came before. The clip keeps the later steps off the headings
// and the scroll bar.
void CTarvexSpreadSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_impl) {
        p.fillRect(rect(), palette().color(QPalette::Base));
        return;
    }
    CTarvexSpreadSheetImpl* d = m_impl;
    const QRect g = d->Grid();
    p.fillRect(g, palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.save();
    p.setClipRect(g);
    p.setPen(QColor(192, 192, 192));
    for (int c = 0, x = g.left(); c < d->HeadingCount(); ++c) {
        x += d->ColumnWidth(c);
        // The line takes the last pixel of its column: from a left edge of 1, widths of 50 and 30
        // put lines at 50 and 80.
        p.drawLine(x - 1, g.top(), x - 1, g.bottom());
    }
    d->PaintCells(p);
    d->PaintRowButtons(p);
    if (hasFocus()) d->PaintFocus(p);
    if (d->dragging && d->dividerX >= 0) {
        p.setPen(Qt::black);
        p.drawLine(d->dividerX, g.top(), d->dividerX, g.bottom());
    }
    p.restore();
}

bool CTarvexSpreadSheet::eventFilter(QObject* watched, QEvent* event) {
    if (m_impl && m_impl->header && watched == m_impl->header->viewport() &&
        event->type() == QEvent::MouseButtonRelease && m_impl->dragging) {
        // The release ends the drag and removes its line. The event is then passed on, so the
        // header can finish its own handling.
        m_impl->dragging = false;
        m_impl->dividerX = -1;
        update();
    }
    return QWidget::eventFilter(watched, event);
}

bool CTarvexSpreadSheet::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && m_impl) {
        auto* help = static_cast<QHelpEvent*>(event);
        // A cell cut with "..." shows whole in its tooltip.
        QRect cell;
        const QString whole = m_impl->CutTextAt(help->pos(), &cell);
        if (!whole.isEmpty()) {
            QToolTip::showText(help->globalPos(), whole, this, cell);
            return true;
        }
        // Reached only when no cut cell lies under the mouse. The owner's handler writes its
        // answer through the pointer to the local text, so rowTip needs a direct connection; an
        // answer left empty hides any open tip.
        const int i = m_impl->TipAt(help->pos());
        QString text;
        if (m_impl->tooltipsOn && i >= 0)
            emit rowTip(m_impl->id, m_impl->Offset() / std::max(1, m_impl->u) + i, &text);
        if (!text.isEmpty())
            QToolTip::showText(help->globalPos(), text, this, m_impl->RowButtonRect(i));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void CTarvexSpreadSheet::mousePressEvent(QMouseEvent* event) {
    if (m_impl && event->button() == Qt::LeftButton)
        m_impl->Press(m_impl->ButtonAt(event->position().toPoint()));
    QWidget::mousePressEvent(event);
}

// The press follows the mouse from button to button. Once it leaves them all, pressed is -1 and
// coming back does not press again, so the release then reports nothing.
void CTarvexSpreadSheet::mouseMoveEvent(QMouseEvent* event) {
    if (m_impl && (event->buttons() & Qt::LeftButton) && m_impl->pressed >= 0)
        m_impl->Press(m_impl->ButtonAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void CTarvexSpreadSheet::mouseReleaseEvent(QMouseEvent* event) {
    if (m_impl && event->button() == Qt::LeftButton && m_impl->pressed >= 0) {
        CTarvexSpreadSheetImpl* d = m_impl;
        // Worked out first, because Press(-1) clears pressed and SetCurrent may scroll. With an
        // offset of 60, u = 20 and button 2, the row is 3 + 2 = 5.
        const int row = d->Offset() / std::max(1, d->u) + d->pressed;
        d->Press(-1);
        d->SetCurrent(row);
        // The current row is already set, so focusInEvent does not choose another.
        setFocus(Qt::MouseFocusReason);
        QPointer<CTarvexSpreadSheet> self(this);
        emit rowNotify(d->id, row);
        if (!self) return;  // the owner closed the grid from its handler
    }
    QWidget::mouseReleaseEvent(event);
}

// A current row from earlier is kept. Otherwise an offset of 50 with u = 20 picks row 2, and
// SetCurrent scrolls back to 40 to show it whole.
void CTarvexSpreadSheet::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The keyboard starts at the first row in view.
    if (m_impl && m_impl->current < 0)
        m_impl->SetCurrent(m_impl->Offset() / std::max(1, m_impl->u));
    update();
}

void CTarvexSpreadSheet::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void CTarvexSpreadSheet::keyPressEvent(QKeyEvent* event) {
    CTarvexSpreadSheetImpl* d = m_impl;
    // Handled before the test for an empty grid, so that with no rows, or nothing cut, the key
    // still takes down an open tooltip.
    if (d && grendal::IsWholeTextKey(event)) {
        // The cells of the current row that are cut with "...", whole.
        QList<std::pair<QRect, QString>> cut;
        if (d->current >= 0 && d->current < d->rows.size()) {
            const QRect g = d->Grid();
            const int y = g.top() - d->Offset() + d->current * d->u;
            for (int c = 0; c < d->HeadingCount(); ++c) {
                QRect place;
                // The cell's centre stands in for the mouse, so the key finds the same texts as
                // hovering; a row above or below the visible grid yields none.
                const QString whole = d->CutTextAt(d->CellRect(c, y).center(), &place);
                if (!whole.isEmpty()) cut.append({place, whole});
            }
        }
        grendal::ShowWholeTexts(this, cut);
        event->accept();
        return;
    }
    if (!d || d->rows.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // One row less than fits, so a page step keeps a row in common: a grid 80 high with u = 20
    // moves by 3. It is never less than 1.
    const int page = std::max(1, d->Grid().height() / std::max(1, d->u) - 1);
    const int last = static_cast<int>(d->rows.size()) - 1;
    switch (event->key()) {
        case Qt::Key_Up:
            d->SetCurrent(d->current - 1);
            break;
        case Qt::Key_Down:
            d->SetCurrent(d->current + 1);
            break;
        case Qt::Key_PageUp:
            d->SetCurrent(d->current - page);
            break;
        case Qt::Key_PageDown:
            d->SetCurrent(d->current + page);
            break;
        case Qt::Key_Home:
            d->SetCurrent(0);
            break;
        case Qt::Key_End:
            d->SetCurrent(last);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // No member is used after this signal, unlike the mouse release, which goes on to the
            // base class and needs a guard.
            if (d->current >= 0 && d->current <= last) emit rowNotify(d->id, d->current);
            break;
        default:
            // Other keys go to the base class, which lets them travel on to the parent widget.
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}
