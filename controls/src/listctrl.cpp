/*
 * Shows a flat list with columns on top of QTreeWidget, where a row can carry a check image, an
 * icon and a text per column. The rows made here are an item type of their own that keeps these
 * values as plain fields; the control's methods change the fields, and painting goes through
 * DrawItem instead of the base class. One chain of rectangles (state image, icon, label) serves
 * painting, mouse clicks and tooltips, so they agree on where things are. Rows can also be
 * gathered, joined and sorted outside the widget and handed over in one go, and ownership moves
 * with them.
 */
#include "grendal/listctrl.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QToolTip>
#include <algorithm>
#include <new>
#include <utility>

#include "grendal/layout.h"
#include "paint.h"

namespace {
constexpr int kImageSize = 16;
// Marks the items made here. AsRow relies on it for its cast, so no other item class may use this
// value.
constexpr int kRowType = QTreeWidgetItem::UserType + 1;

// A row of the list: its texts, images, state and data are held plainly (no item role per
// value: a long list is filled without a change notice and a new role list for each of
// them), and its height is answered rather than stored.
class CTarvexListRow : public QTreeWidgetItem {
public:
    CTarvexListRow(int rowHeight, int smallImage)
        : QTreeWidgetItem(kRowType), height(rowHeight), image(smallImage) {}
    // Texts come from the row's own list and column 0 answers the row height; the other roles fall
    // through to the base class. A column past the stored texts gives an empty QVariant, so a row
    // may hold fewer texts than the list has columns.
    QVariant data(int column, int role) const override {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return column >= 0 && column < texts.size() ? QVariant(texts[column]) : QVariant();
        if (column == 0 && role == Qt::SizeHintRole) return QSize(0, height);
        return QTreeWidgetItem::data(column, role);
    }
    // QTreeWidgetItem::setText ends up here, as when InsertColumn shifts cells: the text goes into
    // texts and the view is told at once. A text for a negative column is dropped.
    void setData(int column, int role, const QVariant& value) override {
        if (role != Qt::DisplayRole && role != Qt::EditRole) {
            QTreeWidgetItem::setData(column, role, value);
        } else if (column >= 0) {
            SetText(column, value.toString());
            Changed();
        }
    }
    // Without a change notice: the owner repaints.
    void SetText(int column, const QString& text) {
        // The list grows to reach the column, with empty texts in between: with 1 text held,
        // setting column 3 makes 4 entries, of which 1 and 2 are empty. The column must not be
        // negative; the callers see to that.
        if (texts.size() <= column) texts.resize(column + 1);
        texts[column] = text;
    }
    QString Text(int column) const {
        return column >= 0 && column < texts.size() ? texts[column] : QString();
    }
    // The view paints the row again.
    void Changed() { emitDataChanged(); }

    QStringList texts;
    int height;
    int image;           // small image, -1 none
    int state = 0;       // state image, 0 none
    int remembered = 0;  // the checked image it gets back
    quintptr itemData = 0;
};

// Gives null for no item and for a plain QTreeWidgetItem, so a lookup result can be passed in
// untested, but what comes back must be tested.
CTarvexListRow* AsRow(QTreeWidgetItem* it) {
    return it && it->type() == kRowType ? static_cast<CTarvexListRow*>(it) : nullptr;
}

// The sort state is shared by every list control of the process.
int g_lastColumn = 0;
// Holds the column after an ascending sort and the column plus 1000 after a descending one. The
// initial -1 matches neither, so the first sort is ascending.
int g_lastKey = -1;
}  // namespace

// Settings and drawing helpers of the control. It is allocated without throwing and can be null,
// so the control tests for it before use and otherwise falls back to defaults or to the plain
// tree.
class CTarvexListCtrlImpl {
public:
    explicit CTarvexListCtrlImpl(CTarvexListCtrl* s) : shell(s) {}
    virtual ~CTarvexListCtrlImpl() = default;

    CTarvexListCtrl* shell;
    // When off, neither the selection nor the focus frame is painted; the selection itself stays
    // as it is.
    bool showSelection = true;
    // Keeps a selected row marked, in the button colour, while the control is without focus.
    bool showSelAlways = false;
    QList<QPixmap> stateImages;
    QList<QPixmap> smallImages;
    // Rows keep room for a state image once the list has state images (a list of them,
    // or a row given one); a list without any has no check states.
    bool stateRoom = false;

    QTreeWidgetItem* Item(int row) const {
        return (row >= 0 && row < shell->topLevelItemCount()) ? shell->topLevelItem(row) : nullptr;
    }
    // At least 20, so that a 16-pixel image has space above and below it; a font 18 pixels high
    // gives 24.
    int RowHeight() const { return std::max(kImageSize + 4, shell->fontMetrics().height() + 6); }

    void DrawStateImage(QPainter* p, const QRect& r, int image) const {
        if (image < 1) return;
        // State images count from 1, since 0 means none: image 2 is stateImages[1]. A number past
        // the end of the owner's list falls back to the drawn box.
        if (image - 1 < stateImages.size()) {
            p->drawPixmap(r.topLeft(), stateImages[image - 1]);
            return;
        }
        // Without images of the owner: a check box, image 3 with a dimmed tick.
        const QRectF box = QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5);
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(QPen(image == 3 ? QColor(150, 150, 150) : QColor(110, 110, 110), 1));
        p->setBrush(image == 3 ? QColor(238, 238, 238) : QColor(Qt::white));
        p->drawRoundedRect(box, 2, 2);
        // Image 1 is the empty box; higher numbers get the tick.
        if (image != 1) {
            QPainterPath tick;
            tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
            tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.74);
            tick.lineTo(box.left() + box.width() * 0.80, box.top() + box.height() * 0.26);
            p->setPen(QPen(image == 3 ? QColor(140, 140, 140) : QColor(20, 20, 20), 2,
                           Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p->setBrush(Qt::NoBrush);
            p->drawPath(tick);
        }
        p->restore();
    }
};

void CTarvexListCtrl::Init() {
    m_impl = new (std::nothrow) CTarvexListCtrlImpl(this);
}

CTarvexListCtrl::CTarvexListCtrl(QWidget* parent) : QTreeWidget(parent) {
    Init();
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Without indentation the first column's content starts at the left edge of its section, which
    // is where the rectangle methods count from.
    setIndentation(0);
    viewport()->setProperty(grendal::kWholeTextTips, true);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The tree must not sort by itself: rows stay at the index they were inserted at until
    // SortItems moves them.
    setSortingEnabled(false);
    setColumnCount(0);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    header()->setHighlightSections(false);
    // A click on a heading sorts by its column, and a second click on the same one turns the
    // direction, as TakeSort decides.
    connect(header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortItems(column); });
}

CTarvexListCtrl::~CTarvexListCtrl() {
    delete m_impl;
}

int CTarvexListCtrl::InsertColumn(int column, const QString& heading, int format, int width) {
    const int count = columnCount();
    column = std::clamp(column, 0, count);
    QTreeWidgetItem* head = headerItem();
    // Headings and alignments are read out before the column count changes, the new one is put
    // between them, and then all are written back, which moves the later headings on by one.
    QStringList headings;
    QList<int> aligns;
    for (int c = 0; c < count; ++c) {
        headings << head->text(c);
        aligns << head->data(c, Qt::TextAlignmentRole).toInt();
    }
    const int align = (format == 1   ? Qt::AlignRight
                       : format == 2 ? Qt::AlignHCenter
                                     : Qt::AlignLeft) |
                      Qt::AlignVCenter;
    headings.insert(column, heading);
    aligns.insert(column, align);
    setColumnCount(count + 1);
    // Cells of later columns move one place on with their heading.
    for (int r = 0; r < topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = topLevelItem(r);
        // Goes from the last column down, so that no text is overwritten before it is copied. With
        // 3 columns and a new one at 1, cell 3 takes cell 2, cell 2 takes cell 1, and cell 1 is
        // then emptied.
        for (int c = count; c > column && c > 0; --c) it->setText(c, it->text(c - 1));
        // The first column of a list that had none leaves cell 0 alone, so rows inserted earlier
        // keep their text.
        if (column > 0) it->setText(column, QString());
    }
    for (int c = 0; c <= count; ++c) {
        head->setText(c, headings[c]);
        head->setData(c, Qt::TextAlignmentRole, aligns[c]);
    }
    // A negative width asks for the width of the heading itself plus 24 pixels.
    if (width < 0) width = fontMetrics().horizontalAdvance(heading) + 24;
    header()->resizeSection(column, width);
    return column;
}

int CTarvexListCtrl::InsertItem(int row, const QString& text, int image) {
    // A row outside the list is moved to the nearest end: -1 inserts at the front, and 10 in a
    // list of 4 inserts at 4. Callers should go on with the returned row, not the one they asked
    // for.
    row = std::clamp(row, 0, topLevelItemCount());
    auto* it = new CTarvexListRow(m_impl ? m_impl->RowHeight() : 20, image);
    it->texts.reserve(std::max(1, columnCount()));  // room for the texts that follow
    it->SetText(0, text);
    // From here on the tree owns the row and deletes it.
    insertTopLevelItem(row, it);
    return row;
}

bool CTarvexListCtrl::SetItemText(int row, int column, const QString& text) {
    QTreeWidgetItem* it = topLevelItem(row);
    // Column 0 is accepted even in a list without columns, in line with InsertItem, which stores a
    // text there.
    if (!it || row < 0 || column < 0 || column >= std::max(1, columnCount())) return false;
    if (CTarvexListRow* r = AsRow(it)) {
        // One repaint for the rows filled in a go, not a change notice per text.
        r->SetText(column, text);
        viewport()->update();
    } else {
        it->setText(column, text);
    }
    return true;
}

QString CTarvexListCtrl::GetItemText(int row, int column) const {
    const QTreeWidgetItem* it = row >= 0 ? topLevelItem(row) : nullptr;
    return it ? it->text(column) : QString();
}

int CTarvexListCtrl::GetItemCount() const {
    return topLevelItemCount();
}

bool CTarvexListCtrl::DeleteItem(int row) {
    if (row < 0 || row >= topLevelItemCount()) return false;
    // takeTopLevelItem takes the row out of the tree and gives up its ownership, so it has to be
    // deleted here.
    delete takeTopLevelItem(row);
    viewport()->update();
    return true;
}

bool CTarvexListCtrl::DeleteAllItems() {
    clear();
    viewport()->update();
    return true;
}

void CTarvexListCtrl::SetStateImage(int row, int image) {
    if (CTarvexListRow* it = AsRow(row >= 0 ? topLevelItem(row) : nullptr)) {
        it->state = image;
        it->Changed();
        // One row with a state image makes room for it in all rows. Setting the row back to 0 does
        // not take that room away again.
        if (m_impl && image != 0) m_impl->stateRoom = true;
    }
}

int CTarvexListCtrl::GetStateImage(int row) const {
    const CTarvexListRow* it = AsRow(row >= 0 ? topLevelItem(row) : nullptr);
    // A missing row reads the same as a row without a state image.
    return it ? it->state : 0;
}

void CTarvexListCtrl::SetItemImage(int row, int image) {
    if (CTarvexListRow* it = AsRow(row >= 0 ? topLevelItem(row) : nullptr)) {
        it->image = image;
        it->Changed();
    }
}

int CTarvexListCtrl::GetItemImage(int row) const {
    const CTarvexListRow* it = AsRow(row >= 0 ? topLevelItem(row) : nullptr);
    return it ? it->image : -1;
}

void CTarvexListCtrl::SetItemData(int row, quintptr data) {
    if (CTarvexListRow* it = AsRow(row >= 0 ? topLevelItem(row) : nullptr)) it->itemData = data;
}

// A missing row reads as 0, so a caller that stores 0 cannot tell the two apart.
quintptr CTarvexListCtrl::GetItemData(int row) const {
    const CTarvexListRow* it = AsRow(row >= 0 ? topLevelItem(row) : nullptr);
    return it ? it->itemData : 0;
}

void CTarvexListCtrl::SetStateImageList(const QList<QPixmap>& images) {
    if (m_impl) {
        m_impl->stateImages = images;
        // Room once given stays, even when an empty list is set; rows with a state image then show
        // the drawn check boxes.
        m_impl->stateRoom = m_impl->stateRoom || !images.isEmpty();
    }
    viewport()->update();
}

void CTarvexListCtrl::SetSmallImageList(const QList<QPixmap>& images) {
    if (m_impl) m_impl->smallImages = images;
    viewport()->update();
}

void CTarvexListCtrl::SelectItem(int row) {
    QTreeWidgetItem* it = row >= 0 ? topLevelItem(row) : nullptr;
    if (!it) return;
    // Current and selected are both set because they are read separately: Space works on the
    // selection, the focus frame and the whole-text key on the current item.
    setCurrentItem(it);
    it->setSelected(true);
}

int CTarvexListCtrl::GetNextSelectedItem(int after) const {
    // From the selection's ranges, not a walk over the rows: a long list has many.
    const QItemSelectionModel* model = selectionModel();
    if (!model) return -1;
    // The search starts one row past the given one; -1 or anything lower starts at the first row.
    const int from = std::max(0, after + 1);
    int found = -1;
    // Each range offers its first row that is not before the start, and the smallest offer wins,
    // so the ranges need not be in row order. With ranges 2-4 and 8-9, a search after 3 gives 4,
    // and one after 4 gives 8.
    for (const QItemSelectionRange& range : model->selection()) {
        if (range.parent().isValid()) continue;
        const int row = std::max(from, range.top());
        if (row <= range.bottom() && (found < 0 || row < found)) found = row;
    }
    return found < topLevelItemCount() ? found : -1;
}

void CTarvexListCtrl::SetShowSelAlways(bool on) {
    if (m_impl) m_impl->showSelAlways = on;
    viewport()->update();
}

// Passing each result back in walks through the checked rows until -1 comes. Unlike
// GetNextSelectedItem, a start below -1 finds nothing.
int CTarvexListCtrl::GetNextStateSelectedItem(int after) const {
    if (!m_impl || after < -1) return -1;
    for (int r = after + 1; r < topLevelItemCount(); ++r) {
        const int image = GetStateImage(r);
        // Both tick images count as checked, the normal 2 and the dimmed 3.
        if (image == 2 || image == 3) return r;
    }
    return -1;
}

void CTarvexListCtrl::ShowSelection(bool show) {
    if (m_impl) m_impl->showSelection = show;
    viewport()->update();
}

// Picks the direction and records it for the next call. At the start column 2 sorts ascending and
// leaves key 2; the same column again matches that key, so it sorts descending and leaves 1002; a
// third time it no longer matches and is ascending again. Column -1 repeats the last sort: its key
// 1002 matches after a descending one and differs from 2 after an ascending one. As the key is
// shared, sorting column 2 in another list counts as the second time.
CTarvexListCtrl::SortOrder CTarvexListCtrl::TakeSort(int column) {
    int key = column;
    if (column == -1) {
        column = g_lastColumn;
        key = g_lastColumn + 1000;
    }
    const bool ascending = key != g_lastKey;
    g_lastKey = ascending ? column : column + 1000;
    g_lastColumn = column;
    return {column, ascending};
}

bool CTarvexListCtrl::SortItems(int column) {
    if (!m_impl) return false;
    const SortOrder order = TakeSort(column);
    // Taking the rows out drops the current item and the selection, so both are kept as pointers.
    // The sort only reorders the rows, so the pointers stay valid.
    QTreeWidgetItem* current = currentItem();
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // The rows come out at once and go back at once: row by row costs a pass over the
    // list each.
    CTarvexListRows rows;
    rows.m_rows = invisibleRootItem()->takeChildren();
    rows.Sort(order.column, order.ascending);
    addTopLevelItems(rows.m_rows);
    // The tree owns the rows again; without this the destructor of the local container would
    // delete them too.
    rows.m_rows.clear();
    // NoUpdate moves only the current item and leaves the selection to be restored row by row
    // below.
    if (current) setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* it : selected) it->setSelected(true);
    viewport()->update();
    return true;
}

// Hands the rows to the tree and leaves the given container empty. Heights are set before the rows
// go in, because rows made apart carry 0 and a view with uniform row heights measures one row for
// all of them.
void CTarvexListCtrl::AddRows(CTarvexListRows& rows) {
    const int height = m_impl ? m_impl->RowHeight() : 20;
    for (QTreeWidgetItem* it : std::as_const(rows.m_rows))
        if (CTarvexListRow* r = AsRow(it)) r->height = height;
    addTopLevelItems(rows.m_rows);
    rows.m_rows.clear();
    viewport()->update();
}

// The rows leave with their texts, states and data. The returned object owns them and deletes them
// unless they are handed to a list again.
CTarvexListRows CTarvexListCtrl::TakeAllRows() {
    CTarvexListRows rows;
    rows.m_rows = invisibleRootItem()->takeChildren();
    viewport()->update();
    return rows;
}

// ---------------------------------------------------------------- rows made apart

CTarvexListRows::~CTarvexListRows() {
    Clear();
}

// Leaves the other container empty, so that each row has one owner and is deleted once.
CTarvexListRows::CTarvexListRows(CTarvexListRows&& other) noexcept
    : m_rows(std::exchange(other.m_rows, {})) {}

CTarvexListRows& CTarvexListRows::operator=(CTarvexListRows&& other) noexcept {
    if (this != &other) {
        // Rows already held are deleted before the new ones are taken. The test above keeps an
        // assignment to itself from deleting the very rows it should keep.
        Clear();
        m_rows = std::exchange(other.m_rows, {});
    }
    return *this;
}

void CTarvexListRows::Reserve(qsizetype rows) {
    m_rows.reserve(rows);
}

void CTarvexListRows::Append(QStringList texts, quintptr data) {
    // Its height is the list's, set when it is added.
    auto* row = new CTarvexListRow(0, -1);
    row->texts = std::move(texts);
    row->itemData = data;
    m_rows.append(row);
}

// Moves the rows to the end of this container and leaves the other one empty. With nothing held
// yet the two lists just change places, which copies no pointers.
void CTarvexListRows::Append(CTarvexListRows& rows) {
    if (m_rows.isEmpty()) {
        m_rows.swap(rows.m_rows);
        return;
    }
    m_rows.append(rows.m_rows);
    rows.m_rows.clear();
}

QString CTarvexListRows::Text(qsizetype row, int column) const {
    if (row < 0 || row >= m_rows.size()) return {};
    const CTarvexListRow* r = AsRow(m_rows[row]);
    return r ? r->Text(column) : m_rows[row]->text(column);
}

quintptr CTarvexListRows::Data(qsizetype row) const {
    const CTarvexListRow* r = row >= 0 && row < m_rows.size() ? AsRow(m_rows[row]) : nullptr;
    return r ? r->itemData : 0;
}

// The key of each cell is made once, before the ordering starts. ListSortOrder gives old row
// numbers in their new order: 2, 0, 1 puts the old third row first. Each row has to occur in it
// exactly once, since its result replaces m_rows.
void CTarvexListRows::Sort(int column, bool ascending) {
    std::vector<grendal::ListCellKey> cells;
    cells.reserve(static_cast<std::size_t>(m_rows.size()));
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        cells.push_back(grendal::ListCellKeyOf(Text(row, column)));
    QList<QTreeWidgetItem*> sorted;
    sorted.reserve(m_rows.size());
    for (int row : grendal::ListSortOrder(cells, ascending)) sorted.append(m_rows[row]);
    m_rows = std::move(sorted);
}

void CTarvexListRows::Clear() {
    qDeleteAll(m_rows);
    m_rows.clear();
}

// A state of 2 or 3 becomes 1 and is remembered, so the next toggle brings the same one back: 3
// goes to 1 and then to 3 again. With nothing remembered the row gets 2. An existing row ends up
// selected in either case.
void CTarvexListCtrl::ToggleItem(int row) {
    CTarvexListRow* it = AsRow(row >= 0 ? topLevelItem(row) : nullptr);
    if (!it) return;
    if (!m_impl || !m_impl->stateRoom) {  // no check states to toggle
        SelectItem(row);
        return;
    }
    if (it->state == 2 || it->state == 3) {
        it->remembered = it->state;
        it->state = 1;
    } else {
        it->state = it->remembered ? it->remembered : 2;
    }
    it->Changed();
    SelectItem(row);
}

int CTarvexListCtrl::GetRememberedImage(int row) const {
    const CTarvexListRow* it = AsRow(row >= 0 ? topLevelItem(row) : nullptr);
    return it ? it->remembered : 0;
}

// In viewport coordinates, so it follows horizontal scrolling. Without room for state images the
// width is 0 but the height stays 16, so the rectangle is not null and still tells GetIconRect
// where to start; only a missing row gives a null one.
QRect CTarvexListCtrl::GetStateImageRect(int row) const {
    const QTreeWidgetItem* it = row >= 0 ? topLevelItem(row) : nullptr;
    if (!it) return {};
    const QRect r = visualItemRect(it);
    const int left = header()->sectionViewportPosition(0);
    const int width = m_impl && m_impl->stateRoom ? kImageSize : 0;
    return QRect(left + 3, r.top() + (r.height() - kImageSize) / 2, width, kImageSize);
}

int CTarvexListCtrl::GetFirstColumnRoom() const {
    // As GetLabelRect lays a row out: the state image from 3 (its right edge inside it),
    // 3, the icon, 2, then the text with its allowance of 4.
    const int state = m_impl && m_impl->stateRoom ? kImageSize : 0;
    const int icon = m_impl && !m_impl->smallImages.isEmpty() ? kImageSize : 0;
    // With both kinds of images this is 3 + 16 - 1 + 3 + 16 + 2 + 4 = 43, with neither it is 11. A
    // changed gap in GetIconRect or GetLabelRect has to be changed here as well.
    return 3 + state - 1 + 3 + icon + 2 + 4;
}

QRect CTarvexListCtrl::GetIconRect(int row) const {
    const QRect s = GetStateImageRect(row);
    if (s.isNull()) return {};
    const int width = (m_impl && !m_impl->smallImages.isEmpty()) ? kImageSize : 0;
    // QRect::right() is the last pixel inside: a state image at 3 and 16 wide ends at 18, so the
    // icon starts at 21. With width 0 the right edge is 2 and the icon starts at 5.
    return QRect(s.right() + 3, s.top(), width, kImageSize);
}

QRect CTarvexListCtrl::GetLabelRect(int row) const {
    const QRect icon = GetIconRect(row);
    const QTreeWidgetItem* it = row >= 0 ? topLevelItem(row) : nullptr;
    if (!it) return {};
    const QRect r = visualItemRect(it);
    const int left = icon.left() + icon.width() + 2;
    const int right = header()->sectionViewportPosition(0) + header()->sectionSize(0);
    // A first column narrower than its images gives a label of width 0, not a negative one.
    return QRect(left, r.top(), std::max(0, right - left), r.height());
}

// Gives the text as it is painted and, through the pointer, the rectangle of its cell. Callers
// compare the result with the full text to learn whether it was cut. For a missing row the
// rectangle is left untouched.
QString CTarvexListCtrl::ShownText(int row, int column, QRect* cell) const {
    const QTreeWidgetItem* it = row >= 0 ? topLevelItem(row) : nullptr;
    if (!it) return {};
    // Twice the inset DrawItem leaves at each side: 6 in later columns, 2 in the first. The two
    // must change together, or texts are cut too early or run past their space.
    int allowance = 12;
    if (column == 0) {
        *cell = GetLabelRect(row);
        allowance = 4;
    } else {
        const QRect rowRect = visualItemRect(it);
        *cell = QRect(header()->sectionViewportPosition(column), rowRect.top(),
                      header()->sectionSize(column), rowRect.height());
    }
    const QFontMetrics fm(font());
    return grendal::CutWithEllipsis(it->text(column), cell->width() - allowance,
                                    [&](const QString& s) { return fm.horizontalAdvance(s); });
}

bool CTarvexListCtrl::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // A text cut with "..." shows whole in its tooltip.
        auto* help = static_cast<QHelpEvent*>(event);
        const QTreeWidgetItem* it = itemAt(help->pos());
        const int row = it ? indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(it)) : -1;
        for (int c = 0; row >= 0 && c < columnCount(); ++c) {
            QRect cell;
            const QString shown = ShownText(row, c, &cell);
            if (cell.contains(help->pos()) && shown != it->text(c)) {
                QToolTip::showText(help->globalPos(), it->text(c), viewport(), cell);
                return true;
            }
        }
        // The request is answered here in either case and does not reach the base class, so
        // tooltips set on single items are not shown.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

void CTarvexListCtrl::DrawItem(QPainter* p, const QStyleOptionViewItem& option, int row) const {
    const CTarvexListRow* it = AsRow(topLevelItem(row));
    if (!m_impl || !it) return;
    // Also false while the selection is hidden, so the focus frame disappears along with the
    // highlight.
    const bool focused = hasFocus() && m_impl->showSelection;
    const bool selected =
        m_impl->showSelection && it->isSelected() && (focused || m_impl->showSelAlways);
    QRect rowRect = option.rect;
    // The background band covers the full width of the viewport, also past the last column.
    rowRect.setLeft(0);
    if (rowRect.right() < viewport()->width() - 1) rowRect.setRight(viewport()->width() - 1);
    const QPalette& pal = palette();
    QColor text = pal.color(QPalette::Text);
    if (selected && focused) {
        p->fillRect(rowRect, pal.color(QPalette::Highlight));
        text = pal.color(QPalette::HighlightedText);
    } else if (selected) {
        p->fillRect(rowRect, pal.color(QPalette::Button));
    } else {
        p->fillRect(rowRect, pal.color(QPalette::Base));
    }
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    m_impl->DrawStateImage(p, GetStateImageRect(row), it->state);
    const QRect icon = GetIconRect(row);
    // An image number the list does not have leaves the icon's place blank.
    if (icon.width() > 1 && it->image >= 0 && it->image < m_impl->smallImages.size())
        p->drawPixmap(icon, m_impl->smallImages[it->image]);
    p->setPen(text);
    p->setFont(font());
    for (int c = 0; c < columnCount(); ++c) {
        QRect cell;
        const QString full = it->text(c);
        const QString shown = ShownText(row, c, &cell);
        const int inset = c == 0 ? 2 : 6;
        int align = Qt::AlignLeft;
        // The heading's alignment counts only for a text that fits. A cut text starts at the left
        // like the first column, so its beginning stays in place.
        if (c > 0 && shown == full) {
            const int a = headerItem()->data(c, Qt::TextAlignmentRole).toInt();
            if (a & Qt::AlignRight) align = Qt::AlignRight;
            if (a & Qt::AlignHCenter) align = Qt::AlignHCenter;
        }
        p->drawText(cell.adjusted(inset, 0, -inset, 0),
                    align | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    if (focused && currentItem() == it) {
        QStyleOptionFocusRect fo;
        fo.initFrom(this);
        fo.rect = rowRect;
        fo.backgroundColor = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fo, p, this);
    }
    p->restore();
}

void CTarvexListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // The tree's own painting then shows the texts, but no state images or icons, as those are not
    // given out through item roles.
    if (!m_impl) {
        QTreeWidget::drawRow(painter, option, index);
        return;
    }
    DrawItem(painter, option, index.row());
}

void CTarvexListCtrl::mousePressEvent(QMouseEvent* event) {
    if (m_impl && event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        const QModelIndex index = indexAt(pos);
        // Everything left of the icon counts as the check image, which in an unscrolled list with
        // state images is x below 21. In a list without them ToggleItem merely selects the row.
        if (index.isValid() && pos.x() < GetIconRect(index.row()).left()) ToggleItem(index.row());
    }
    QTreeWidget::mousePressEvent(event);
}

void CTarvexListCtrl::keyPressEvent(QKeyEvent* event) {
    if (grendal::IsWholeTextKey(event)) {
        // The texts of the current row that are cut with "...", whole.
        QList<std::pair<QRect, QString>> cut;
        const QTreeWidgetItem* it = currentItem();
        const int row = it ? indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(it)) : -1;
        for (int c = 0; row >= 0 && c < columnCount(); ++c) {
            QRect cell;
            if (ShownText(row, c, &cell) != it->text(c)) cut.append({cell, it->text(c)});
        }
        grendal::ShowWholeTexts(viewport(), cut);
        event->accept();
        return;
    }
    if (m_impl && event->key() == Qt::Key_Space) {
        // Space acts on the first selected row, not on the current one. The key is consumed even
        // when nothing is selected, so the tree does not react to it.
        const int row = GetNextSelectedItem(-1);
        if (row >= 0) ToggleItem(row);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CTarvexListCtrl::focusInEvent(QFocusEvent* event) {
    QTreeWidget::focusInEvent(event);
    // Gives the keyboard a row to work on when the list is entered without a selection.
    if (m_impl && selectedItems().isEmpty() && topLevelItemCount() > 0) SelectItem(0);
    viewport()->update();
}

void CTarvexListCtrl::focusOutEvent(QFocusEvent* event) {
    QTreeWidget::focusOutEvent(event);
    // The colour of a selected row depends on the focus, so the rows are painted again.
    viewport()->update();
}

void CTarvexListCtrl::paintEvent(QPaintEvent* event) {
    QTreeWidget::paintEvent(event);
    // Rows draw the focus frame themselves; an empty list has none to do so, and the mark goes on
    // the viewport instead.
    if (!hasFocus() || topLevelItemCount() > 0) return;
    QPainter p(viewport());
    grendal::DrawFocusMark(p, viewport()->rect(), this);
}
