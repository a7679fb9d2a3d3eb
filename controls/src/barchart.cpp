/*
 * Draws a ranked list of values as horizontal 3D bars, with the amount in or after each bar and
 * the labels in a column at the right. InsertItem sorts at once, so the lists are in display order
 * whenever Paint runs. Paint serves the window and both print methods, which lend it a wider label
 * column for the time of the call. Bars appear only once SetMiddleNumber has given a positive,
 * finite scale. Mouse and keys both end in the scroll bar's value, which Paint takes as a pixel
 * offset.
 */
#include "grendal/barchart.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "paint.h"

namespace {
// The label column on screen grows with the widest label up to this many pixels; Paint cuts longer
// labels. Printing goes past it.
constexpr int kMaxLabelWidth = 200;

// Picks the colour of an amount that stands inside its bar. qGray weighs red, green and blue as
// 11, 16 and 5 parts of 32, so pure red (87) gets white text and pure yellow (215) black.
QColor TextOn(const QColor& background) {
    return qGray(background.rgb()) < 140 ? QColor(Qt::white) : QColor(Qt::black);
}
}  // namespace

// Holds the data and does layout and painting; shell points back to the widget that owns this
// object. labels, colours and values are parallel lists: an insert, a swap or a clear must touch
// all three, or bars take on another entry's name.
class CTarvexBarChartImpl {
public:
    explicit CTarvexBarChartImpl(CTarvexBarChart* s) : shell(s) {}
    virtual ~CTarvexBarChartImpl() = default;

    CTarvexBarChart* shell;
    unsigned id = 0;
    int cx = 16;
    grendal::BarChartMetrics m = grendal::BarChartMetricsFor(16);
    int lastPainted = 0;
    int labelWidth = 0;
    bool scrolled = false;
    QFont normalFont, boldFont;
    // A start value of 0 or below makes Paint leave the box empty until SetMiddleNumber is called.
    double middle = -4294967296.0;
    QString numberFormat = QStringLiteral("%0.02lf");
    std::function<QString(double)> numberText;
    QList<unsigned> colourOrder;
    QStringList cutNames;
    QScrollBar* bar = nullptr;
    // The labels the window shows cut, with their places (for their tooltips).
    QList<std::pair<QRect, QString>> cutLabels;
    QStringList labels;
    QList<unsigned> colours;
    QList<double> values;

    QRect Plot() const { return QRect(0, 0, std::max(0, shell->width() - cx), shell->height()); }
    // How many whole bars fit. The division drops a partly fitting bar: height 215, innerMargin 3
    // and pitch 20 give 206 / 20 = 10. A very low window gives 0, not a negative count.
    int CountPerPage(const QRect& plot) const {
        return std::max(0, (plot.height() - 3 * m.innerMargin) / std::max(1, m.pitch()));
    }
    int Position() const { return bar ? bar->value() : 0; }
    QString ValueText(double v) const {
        if (numberText) return numberText(v);
        return grendal::FormatNumber(numberFormat, v, QStringLiteral("%0.02lf"));
    }
    int PlotWidth(const QRect& plot) const { return plot.width() - 2 * m.innerMargin - labelWidth; }

    grendal::ScrollRange Range() const {
        const QRect plot = Plot();
        return grendal::ComputeScrollRange(static_cast<int>(values.size()), m.pitch(),
                                           plot.height() - 3 * m.innerMargin - plot.top());
    }
    void UpdateScrollRange() {
        if (bar) grendal::ApplyScrollRange(bar, Range());
    }

    // The ranking's one order: by the values in the cents they show, ties by colour word.
    void Sort() {
        // The cents are worked out once and swapped along with the other lists, because the
        // comparison reads them by current position; left behind, they would describe other bars
        // after the first swap.
        QList<long long> cents;
        for (double value : values) cents.append(tarvex::order::RankedCents(value));
        grendal::SelectionSort(
            static_cast<int>(values.size()),
            [&](int j, int best) {
                return tarvex::order::RanksBefore(
                    tarvex::order::CompareCents(cents[j], cents[best]), colours[j], colours[best]);
            },
            [&](int i, int best) {
                values.swapItemsAt(i, best);
                colours.swapItemsAt(i, best);
                labels.swapItemsAt(i, best);
                cents.swapItemsAt(i, best);
            });
    }

    // The length a bar is drawn with. No bar passes the room left of the label column; when
    // the longest would, all are shortened alike, so a dearer plan is never drawn shorter
    // than a cheaper one. A longest bar whose value text does not fit inside it leaves
    // room for the text after it, before the labels.
    int DrawnLength(int i, const QRect& plot, const QFontMetrics& fm) const {
        const int W = PlotWidth(plot), d = m.depth;
        int longest = 0, widest = 0;
        for (int j = 0; j < values.size(); ++j) {
            const int len = grendal::BarLength(values[j], middle, W, d);
            if (len >= longest) {
                longest = len;
                widest = fm.horizontalAdvance(ValueText(values[j]));
            }
        }
        // Room from the left edge to the label column, less the gap and the side face. Only a
        // longest bar that is too long and cannot hold its text gives up more: with text 50 and
        // margin2 10, room 300 stays 300, while room 55 with textGap and valueGap of 2 each falls
        // to 1.
        int room = plot.right() - labelWidth - m.textGap - d - plot.left();
        if (longest > room && widest + m.margin2 > room)
            room = std::max(0, room - m.textGap - m.valueGap - widest);
        return grendal::FitBarLength(grendal::BarLength(values[i], middle, W, d), longest, room);
    }

    // Lays the bars out in window pixels with the window's font; the text is drawn with
    // textFont (the same font, or its counterpart on a printer).
    // On paper (wholeLabels) no label is cut: the label column is as wide as the widest.
    void Paint(QPainter& p, const QRect& plot, int scroll, int countPerPage, const QFont& textFont,
               QList<std::pair<QRect, QString>>* cut = nullptr, bool wholeLabels = false) {
        if (cut) cut->clear();
        p.setRenderHint(QPainter::TextAntialiasing, true);
        grendal::Draw3DBox(p, plot, m.depth);
        scrolled = false;
        lastPainted = scroll;
        // A middle number of 0 or below gives no scale: the box stays empty.
        if (!(middle > 0) || !std::isfinite(middle)) return;
        const int L = plot.left(), b = m.barOffset, t = m.thickness, d = m.depth;
        // Scrolling moves the first bars above the plot; the loop skips those and counts only the
        // bars it draws. With pitch 20, innerMargin 3, depth 8 and scroll 40, y runs -29, -9, 11,
        // so the third bar is the first one drawn.
        int y = plot.top() - scroll + m.innerMargin + d;
        int drawn = 0;
        p.setFont(textFont);
        // Measuring uses normalFont even when textFont draws for a printer, because the layout is
        // in window pixels.
        const QFontMetrics fm(normalFont);
        for (int i = 0; i < values.size() && drawn < countPerPage; ++i, y += m.pitch()) {
            if (y < plot.top()) continue;
            ++drawn;
            const QColor colour = QColor::fromRgb(colours[i]);
            const QString text = ValueText(values[i]);
            const int textWidth = fm.horizontalAdvance(text);
            const int len = DrawnLength(i, plot, fm);
            if (len > 0) {
                p.save();
                p.setRenderHint(QPainter::Antialiasing, true);
                p.setPen(QPen(colour.darker(150), 1));
                p.setBrush(colour.lighter(130));
                // The top face leans right and up by d - 2 * b pixels. The side face uses the same
                // shift, so the two meet along one edge.
                p.drawPolygon(QPolygonF({QPointF(L + b, y), QPointF(L + b + len, y),
                                         QPointF(L + len + d - b, y + 2 * b - d),
                                         QPointF(L + d - b, y + 2 * b - d)}));
                p.setBrush(colour.darker(125));
                p.drawPolygon(QPolygonF({QPointF(L + len + b, y), QPointF(L + len + b, y + t),
                                         QPointF(L + len + d - b, y + 2 * b + t - d),
                                         QPointF(L + len + d - b, y + 2 * b - d)}));
                p.setBrush(colour);
                p.drawRect(QRectF(L + b, y, len, t));
                p.setPen(QPen(QColor(255, 255, 255, 170), 1));
                p.drawLine(QPointF(L + b + 1, y + 1.5), QPointF(L + b + len - 1, y + 1.5));
                p.restore();
            }
            const QRect front(L + b, y, len, t);
            // The amount goes inside only if margin2 pixels stay free as well: with text 40 and
            // margin2 10, a bar of 50 holds it, while one of 49 has it written after the side
            // face.
            if (textWidth + m.margin2 <= len) {
                p.setPen(TextOn(colour));
                p.drawText(front.adjusted(0, 0, -2, 0),
                           Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
            } else {
                const QRect out(L + b + len + (d - 2 * b) + m.textGap, y, textWidth + 2, t);
                p.fillRect(out, Qt::white);
                p.setPen(Qt::black);
                p.drawText(out, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
            }
            const QRect label(plot.right() - m.textGap - labelWidth, y + 1 + 2 * m.innerMargin - d,
                              labelWidth, t + d - 2 * b);
            const QString shown =
                wholeLabels ? labels[i]
                            : grendal::CutDistinct(
                                  labels[i], label.width(),
                                  [&](const QString& s) { return fm.horizontalAdvance(s); },
                                  labels + cutNames);
            // The full label is kept with its place; the tooltip and the whole-text key read this
            // list.
            if (cut && shown != labels[i]) cut->append({label, labels[i]});
            p.fillRect(label, Qt::white);
            p.setPen(Qt::black);
            p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        }
    }
};

void CTarvexBarChart::Init() {
    // A failed allocation gives null instead of throwing, so the methods below test m_impl and
    // fall back to neutral results.
    m_impl = new (std::nothrow) CTarvexBarChartImpl(this);
}

CTarvexBarChart::CTarvexBarChart() {
    Init();
}

CTarvexBarChart::~CTarvexBarChart() {
    delete m_impl;
}

// Makes the widget a child of parent; without a parent or m_impl it returns false and changes
// nothing. style decides only visibility: 0 leaves the chart hidden.
bool CTarvexBarChart::Create(unsigned style, const QRect& rect, QWidget* parent, unsigned id) {
    if (!m_impl || !parent) return false;
    CTarvexBarChartImpl* d = m_impl;
    d->id = id;
    setParent(parent);
    setProperty(grendal::kWholeTextTips, true);
    d->normalFont = grendal::ParentFont(parent, 400);
    d->boldFont = grendal::ParentFont(parent, 700);
    setFont(d->normalFont);
    d->cx = grendal::ScrollMetric(this);
    d->m = grendal::BarChartMetricsFor(d->cx);
    setGeometry(rect);
    d->bar = new QScrollBar(Qt::Vertical, this);
    // The chart takes the keyboard and shows it; its scroll bar is for the mouse.
    setFocusPolicy(Qt::StrongFocus);
    d->bar->setFocusPolicy(Qt::NoFocus);
    // The signal comes after the slider position has moved but before the value follows, so
    // Position() is still the old offset and sliderPosition() the requested one. Setting the
    // slider position here replaces Qt's own step; the value then follows and the handler below
    // repaints.
    connect(d->bar, &QScrollBar::actionTriggered, this, [this](int action) {
        CTarvexBarChartImpl* d = m_impl;
        const int total = static_cast<int>(d->values.size()) * d->m.pitch();
        const int target = grendal::ComputeScrollTarget(
            grendal::ScrollActionFor(action), d->Position(), d->bar->sliderPosition(), d->m.pitch(),
            d->Plot().height(), total, d->CountPerPage(d->Plot()));
        d->bar->setSliderPosition(std::clamp(target, d->bar->minimum(), d->bar->maximum()));
    });
    connect(d->bar, &QScrollBar::valueChanged, this, [this] {
        m_impl->scrolled = true;
        update();
    });
    // The bar did not exist yet when setGeometry ran, so it gets its place and range here; the
    // handler does not use its argument.
    resizeEvent(nullptr);
    setVisible(style != 0);
    return true;
}

void CTarvexBarChart::resizeEvent(QResizeEvent*) {
    if (!m_impl || !m_impl->bar) return;
    const int w = width(), h = height(), cx = m_impl->cx;
    m_impl->bar->setGeometry(w - cx - 1, 1, cx, std::max(0, h - m_impl->m.depth - 1));
    m_impl->UpdateScrollRange();
}

int CTarvexBarChart::GetItemCount() const {
    return m_impl ? static_cast<int>(m_impl->values.size()) : 0;
}
int CTarvexBarChart::GetCountPerPage() const {
    return m_impl ? m_impl->CountPerPage(m_impl->Plot()) : 0;
}
QRect CTarvexBarChart::GetClientRect() const {
    return m_impl ? m_impl->Plot() : rect();
}

void CTarvexBarChart::SetColorOrder(const QList<unsigned>& order) {
    if (m_impl) m_impl->colourOrder = order;
}
void CTarvexBarChart::SetCutNames(const QStringList& names) {
    if (m_impl) m_impl->cutNames = names;
}
void CTarvexBarChart::SetNumberFormat(const QString& format) {
    if (m_impl) m_impl->numberFormat = format;
}
void CTarvexBarChart::SetNumberText(std::function<QString(double)> text) {
    if (m_impl) m_impl->numberText = std::move(text);
}
void CTarvexBarChart::SetMiddleNumber(double middle) {
    if (m_impl) m_impl->middle = middle;
}

// Adds an entry and ranks the list again. index is clamped, so 99 in a list of 3 means 3. The
// result is the place before sorting; the entry may stand elsewhere once Sort has run. Without
// m_impl it is -1.
int CTarvexBarChart::InsertItem(int index, const QString& label, unsigned colour, double value) {
    if (!m_impl) return -1;
    CTarvexBarChartImpl* d = m_impl;
    index = std::clamp(index, 0, static_cast<int>(d->values.size()));
    d->labels.insert(index, label);
    d->values.insert(index, value);
    d->colours.insert(index, colour);
    d->labelWidth =
        std::min(kMaxLabelWidth,
                 std::max(d->labelWidth, QFontMetrics(d->normalFont).horizontalAdvance(label)));
    update();
    d->UpdateScrollRange();
    d->Sort();
    return index;
}

// Empties the data and resets the label column, while cut names and number format stay. After
// refilling, SetMiddleNumber must be called again before bars are drawn.
bool CTarvexBarChart::DeleteAllItems() {
    if (!m_impl) return false;
    m_impl->labels.clear();
    m_impl->values.clear();
    m_impl->colours.clear();
    m_impl->middle = 0.0;
    m_impl->labelWidth = 0;
    m_impl->UpdateScrollRange();
    update();
    return true;
}

void CTarvexBarChart::OnPrint(QPainter* painter, const QRect& target) {
    if (!m_impl || !painter) return;
    CTarvexBarChartImpl* d = m_impl;
    // The chart as tall as all bars need, scaled into the target keeping its proportions;
    // its text keeps its size against the bars at the device's resolution. Paper has no
    // tooltip: every label is printed whole, the label column as wide as the widest, and
    // the chart wider by as much, so the bars keep their room.
    const QFontMetrics fm(d->normalFont);
    int widest = d->labelWidth;
    for (const QString& label : d->labels) widest = std::max(widest, fm.horizontalAdvance(label));
    // Only the extra label width is added: a widget of 516 with cx 16, a column of 200 and a
    // widest label of 260 is laid out 500 + 60 = 560 wide.
    const int w = std::max(width() - d->cx, 200) + widest - d->labelWidth;
    // Tall enough for CountPerPage to admit every bar: after it takes off three inner margins, at
    // least count * pitch is left.
    const int h = std::max(height(), static_cast<int>(d->values.size()) * d->m.pitch() +
                                         3 * d->m.innerMargin + d->m.depth + d->m.innerMargin);
    const double scale = std::min(target.width() / double(w), target.height() / double(h));
    const int shownWidth = d->labelWidth;
    // The layout reads the column width from this member. It must be put back after Paint, or the
    // window's next repaint would use the paper's column.
    d->labelWidth = widest;
    painter->save();
    painter->translate(target.topLeft());
    painter->scale(scale, scale);
    const QRect plot(0, 0, w, h);
    d->Paint(*painter, plot, 0, d->CountPerPage(plot),
             grendal::FontOnDevice(d->normalFont, this, painter->device()), nullptr, true);
    painter->restore();
    d->labelWidth = shownWidth;
}

// Prints the bars from first on and returns the index of the next one to print; the caller goes on
// until it gets the item count. With 45 bars and 20 to a page, the calls return 20, 40 and 45.
// Getting first back means that no bar was drawn.
int CTarvexBarChart::OnPrintPage(QPainter* painter, const QRect& target, int first) {
    if (!m_impl || !painter) return first;
    CTarvexBarChartImpl* d = m_impl;
    const int count = static_cast<int>(d->values.size());
    first = std::clamp(first, 0, count);
    // As wide as the page, the label column as wide as the widest label: names and amounts
    // keep their size whatever the number of bars, which take as many pages as they need.
    const QFontMetrics fm(d->normalFont);
    int widest = d->labelWidth;
    for (const QString& label : d->labels) widest = std::max(widest, fm.horizontalAdvance(label));
    const int w = std::max(width() - d->cx, 200) + widest - d->labelWidth;
    const double scale = target.width() / double(w);
    if (!(scale > 0)) return first;
    // The box as tall as the page's room, or as its bars need on the last page.
    const int need =
        (count - first) * d->m.pitch() + 3 * d->m.innerMargin + d->m.depth + d->m.innerMargin;
    const int room = static_cast<int>(target.height() / scale);
    const int h = std::min(room, std::max(need, count == 0 ? height() : 0));
    const QRect plot(0, 0, w, h);
    const int perPage = d->CountPerPage(plot);
    if (count > 0 && perPage <= 0) return first;  // not one bar fits: the next page
    const int shownWidth = d->labelWidth;
    d->labelWidth = widest;
    painter->save();
    painter->translate(target.topLeft());
    painter->scale(scale, scale);
    // A page starts at bar first by scrolling past the earlier ones. This relies on innerMargin
    // plus depth being less than a pitch; otherwise bar first - 1 would still start inside the
    // plot and be printed again.
    d->Paint(*painter, plot, first * d->m.pitch(), perPage,
             grendal::FontOnDevice(d->normalFont, this, painter->device()), nullptr, true);
    painter->restore();
    d->labelWidth = shownWidth;
    return std::min(count, first + perPage);
}

// i counts in ranked order, not in order of insertion. An index out of range gives an empty text.
QString CTarvexBarChart::GetItemLabel(int i) const {
    return m_impl ? m_impl->labels.value(i) : QString();
}
double CTarvexBarChart::GetItemValue(int i) const {
    return m_impl ? m_impl->values.value(i) : 0.0;
}
unsigned CTarvexBarChart::GetItemColor(int i) const {
    return m_impl ? m_impl->colours.value(i) : 0;
}
double CTarvexBarChart::GetMiddleNumber() const {
    return m_impl ? m_impl->middle : 0.0;
}
int CTarvexBarChart::GetLabelColumnWidth() const {
    return m_impl ? m_impl->labelWidth : 0;
}
grendal::BarChartMetrics CTarvexBarChart::GetMetrics() const {
    return m_impl ? m_impl->m : grendal::BarChartMetrics{};
}
grendal::ScrollRange CTarvexBarChart::GetScrollRange() const {
    return m_impl ? m_impl->Range() : grendal::ScrollRange{};
}
int CTarvexBarChart::GetScrollPosition() const {
    return m_impl ? m_impl->Position() : 0;
}
unsigned CTarvexBarChart::GetDlgCtrlID() const {
    return m_impl ? m_impl->id : 0;
}

QScrollBar* CTarvexBarChart::GetScrollBar() const {
    return m_impl ? m_impl->bar : nullptr;
}

int CTarvexBarChart::GetBarLength(int i) const {
    if (!m_impl || i < 0 || i >= m_impl->values.size()) return 0;
    return m_impl->DrawnLength(i, m_impl->Plot(), QFontMetrics(m_impl->normalFont));
}

void CTarvexBarChart::Scroll(grendal::ScrollAction action, int thumb) {
    if (!m_impl || !m_impl->bar) return;
    CTarvexBarChartImpl* d = m_impl;
    const int total = static_cast<int>(d->values.size()) * d->m.pitch();
    const int target =
        grendal::ComputeScrollTarget(action, d->Position(), thumb, d->m.pitch(), d->Plot().height(),
                                     total, d->CountPerPage(d->Plot()));
    // Both tests are needed: the bar may already hold the target while the last painting used
    // another offset, and then a repaint is due.
    if (target == d->lastPainted && target == d->Position()) return;
    d->bar->setValue(target);
    d->scrolled = true;
    update();
}

void CTarvexBarChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_impl) {
        p.fillRect(rect(), palette().color(QPalette::Window));
        return;
    }
    p.fillRect(QRect(m_impl->Plot().right() + 1, 0, width(), height()),
               palette().color(QPalette::Window));
    // Only this call collects the cut labels, so the tooltips match what the window shows and not
    // a printed page.
    m_impl->Paint(p, m_impl->Plot(), m_impl->Position(), m_impl->CountPerPage(m_impl->Plot()),
                  m_impl->normalFont, &m_impl->cutLabels);
    if (hasFocus()) grendal::DrawFocusMark(p, m_impl->Plot(), this);
}

bool CTarvexBarChart::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && m_impl) {
        // A label cut with "..." shows whole in its tooltip.
        auto* help = static_cast<QHelpEvent*>(event);
        for (const auto& [place, text] : m_impl->cutLabels)
            if (place.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), text, this, place);
                return true;
            }
        // Away from a cut label an open tip is taken down. Returning true ends the request here
        // instead of passing it to QWidget.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void CTarvexBarChart::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void CTarvexBarChart::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void CTarvexBarChart::keyPressEvent(QKeyEvent* event) {
    if (m_impl && grendal::IsWholeTextKey(event)) {
        // The chart has no current bar: every label on show that is cut, whole.
        grendal::ShowWholeTexts(this, m_impl->cutLabels);
        event->accept();
        return;
    }
    using grendal::ScrollAction;
    ScrollAction action = ScrollAction::Other;
    switch (event->key()) {
        case Qt::Key_Up:
            action = ScrollAction::LineUp;
            break;
        case Qt::Key_Down:
            action = ScrollAction::LineDown;
            break;
        case Qt::Key_PageUp:
            action = ScrollAction::PageUp;
            break;
        case Qt::Key_PageDown:
            action = ScrollAction::PageDown;
            break;
        case Qt::Key_Home:
            action = ScrollAction::Top;
            break;
        case Qt::Key_End:
            action = ScrollAction::Bottom;
            break;
        default:
            // The base class leaves other keys unaccepted, so that the parent widget can still use
            // them.
            QWidget::keyPressEvent(event);
            return;
    }
    Scroll(action);
    event->accept();
}
