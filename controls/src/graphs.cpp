/*
 * Draws series of values as bars, lines or both, on a flat or a 3D chart with scale, slot labels,
 * legend, title and note. InsertGraph adds a series and InsertItem fills it; nothing is laid out
 * then, because Paint works out rectangle, depth and scale afresh from the data. Its order
 * matters, as later parts cover earlier ones: walls, grid, series from back to front, then the
 * legend. Window and printer share Paint and pass it their own size and text font.
 */
#include "grendal/graphs.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <utility>

#include "paint.h"

namespace {
// colourA is for the line and colourB for the bars. values may be shorter than in other series;
// the slots past its end get no bar or point.
struct Series {
    unsigned colourA = 0, colourB = 0;
    QString name;
    QList<double> values;
};
}  // namespace

class CTarvexGraphsImpl {
public:
    explicit CTarvexGraphsImpl(CTarvexGraphs* s) : shell(s) {}
    virtual ~CTarvexGraphsImpl() = default;

    CTarvexGraphs* shell;
    unsigned id = 0;
    int cx = 16;
    // Tested by bits in Paint, so bars and lines can be combined, while displayStyle is compared
    // as a whole.
    int graphStyle = GRAPH_STYLE_BARS;
    int displayStyle = GRAPH_DISPLAY_3D;
    bool dataChanged = false;
    QFont font;
    QString title, leftFormat = QStringLiteral("%0.0lf "), xTitle, note;
    std::function<QString(double)> leftText;
    QList<Series> series;
    QStringList bottomTexts;

    // The number of slots follows the longest series: lengths 12 and 5 give 12.
    int N() const {
        int n = 0;
        for (const Series& s : series) n = std::max(n, static_cast<int>(s.values.size()));
        return n;
    }
    // Starts at 0 and passes over infinities and NaN, so negative values do not pull it below 0
    // and an infinite one cannot flatten the rest. A result of 0 means there is nothing to scale
    // by.
    double Largest() const {
        double v = 0.0;
        for (const Series& s : series)
            for (double x : s.values)
                if (std::isfinite(x)) v = std::max(v, x);
        return v;
    }
    bool Flat() const { return displayStyle == GRAPH_DISPLAY_FLAT; }
    QString LeftText(double v) const {
        if (leftText) return leftText(v);
        return grendal::FormatNumber(leftFormat, v, QStringLiteral("%0.0lf "));
    }
    // The title: 30 pixels high and bold on screen, 24 and normal on paper.
    QFont TitleFont(bool printing) const {
        return printing ? grendal::FontWithHeight(font, 24, 400)
                        : grendal::FontWithHeight(font, 30, 700);
    }

    // Leaves room for the texts around the chart. With a font height of 16, a top value 30 pixels
    // wide and no title, note or x title, a size of 400 by 300 gives left 36, top 8, width 400 -
    // 36 - 1 = 363 and height 300 - 8 - 22 = 270.
    QRect ChartRect(const QSize& size, bool printing) const {
        const QFontMetrics fm(font);
        const int left = std::max(fm.horizontalAdvance(LeftText(Largest())),
                                  fm.horizontalAdvance(QStringLiteral("0 "))) +
                         6;
        int top = title.isEmpty() ? 8 : QFontMetrics(TitleFont(printing)).height() + 12;
        if (!note.isEmpty()) top += fm.height() + 2;
        const int bottom = fm.height() + 6 + (xTitle.isEmpty() ? 0 : fm.height() + 6);
        return QRect(left, top, std::max(0, size.width() - left - 1),
                     std::max(0, size.height() - top - bottom));
    }

    // How far the back wall is set off from the front. Flat gives 0, so formulas with d serve both
    // styles. Without data the scroll bar width decides: cx 16 gives 18.
    int Depth(const QRect& chart) const {
        if (Flat()) return 0;
        const int n = N(), s = static_cast<int>(series.size());
        if (n == 0 || s == 0) return static_cast<int>(cx * 1.125);
        return grendal::GraphDepth(chart.width(), n, s);
    }

    // Lays the graph out in window pixels with the window's font; the text is drawn with
    // textFont (the same font, or its counterpart on a printer).
    void Paint(QPainter& p, const QSize& size, bool printing, const QFont& textFont) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.fillRect(QRect(QPoint(0, 0), size),
                   printing ? QColor(Qt::white) : shell->palette().color(QPalette::Window));
        const QRect chart = ChartRect(size, printing);
        const int d = Depth(chart);
        const int L = chart.left(), T = chart.top(), R = chart.right(), B = chart.bottom();
        if (Flat()) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing, false);
            p.fillRect(chart, Qt::white);
            p.setPen(Qt::black);
            p.drawRect(chart.adjusted(0, 0, -1, -1));
            p.restore();
        } else {
            grendal::Draw3DBox(p, chart, d);
        }
        dataChanged = false;
        p.setFont(textFont);
        const QFontMetrics fm(font);

        // Legend at the top right of the back wall, drawn last: the grid's lines pass
        // behind it.
        int legendHeight = 0;
        QRect legend;
        // The legend is measured now, since Height needs its rectangle, but painted by this
        // function at the end. The empty default lets that call stand without a test.
        std::function<void()> paintLegend = [] {};
        QStringList names;
        for (const Series& s : series)
            if (!s.name.isEmpty()) names << s.name;
        if (!names.isEmpty()) {
            int widest = 0;
            for (const QString& n : names) widest = std::max(widest, fm.horizontalAdvance(n));
            const int sw = fm.height() - 6;
            const int w = widest + sw + 14, h = static_cast<int>(names.size()) * fm.height() + 6;
            legend = QRect(R - w - 6, T + 6, w, h);
            // widest and sw are captured by value because they end with this block, before the
            // function is called; what is captured by reference outlives the call.
            paintLegend = [&, box = legend, widest, sw] {
                p.save();
                p.setRenderHint(QPainter::Antialiasing, false);
                p.fillRect(box, Qt::white);
                p.setPen(Qt::black);
                p.drawRect(box);
                int y = box.top() + 3;
                for (const Series& s : series) {
                    if (s.name.isEmpty()) continue;
                    // An exact match, not a bit test: with bars and lines combined the swatch
                    // shows the bar colour.
                    const unsigned c = graphStyle == GRAPH_STYLE_LINES ? s.colourA : s.colourB;
                    const QRect swatch(box.left() + 5, y + (fm.height() - sw) / 2, sw, sw);
                    p.fillRect(swatch, QColor::fromRgb(c));
                    p.drawRect(swatch);
                    p.drawText(QRect(swatch.right() + 5, y, widest + 2, fm.height()),
                               Qt::AlignLeft | Qt::AlignVCenter, s.name);
                    y += fm.height();
                }
                p.restore();
            };
            legendHeight = h + 10 + d + 2;
        }

        // Title.
        if (!title.isEmpty()) {
            p.save();
            p.setFont(TitleFont(printing));
            p.setPen(Qt::black);
            const int th = QFontMetrics(p.font()).height();
            p.drawText(QRect(L + d / 2, 4, std::max(0, R - L), th),
                       Qt::AlignHCenter | Qt::TextSingleLine, title);
            p.restore();
        }
        // The note on a line of its own between the title and the chart.
        if (!note.isEmpty()) {
            const int th = title.isEmpty() ? 0 : QFontMetrics(TitleFont(printing)).height() + 6;
            const QRect line(L + d / 2, 4 + th, std::max(0, R - L), fm.height());
            p.setPen(Qt::black);
            p.drawText(line, Qt::AlignHCenter | Qt::TextSingleLine,
                       grendal::CutWithEllipsis(note, line.width(), [&](const QString& text) {
                           return fm.horizontalAdvance(text);
                       }));
        }

        const int n = N(), S = static_cast<int>(series.size());
        const double V = Largest();
        // Slots and labels need at least one value; the scale needs a positive largest value.
        if (n > 0 && S > 0) {
            const grendal::GraphSlots place = grendal::GraphSlotsFor(L, R, d, n, S);
            const int H = Height(place, legend, B, T, d, std::max(legendHeight + 5, 40));
            const int w = place.width;
            // Slot labels, thinned out so that they never overlap.
            int widest = 1;
            for (int i = 0; i < n; ++i)
                widest = std::max(widest, fm.horizontalAdvance(bottomTexts.value(i)));
            // Rounds (widest + 6) / w up: labels 30 wide in slots of 10 give (36 + 9) / 10 = 4, so
            // every fourth slot is labelled.
            const int every = std::max(1, (widest + 6 + std::max(1, w) - 1) / std::max(1, w));
            p.setPen(Qt::black);
            for (int i = 0; i < n; i += every) {
                const int x = place.LabelX(i);
                p.drawText(QRect(x - widest, B + 3, 2 * widest, fm.height()),
                           Qt::AlignHCenter | Qt::TextSingleLine, bottomTexts.value(i));
            }
            // The slot labels are drawn even when no value is above 0; the scale would then divide
            // by zero, so axis and series are left out.
            if (V > 0 && H > 0) {
                const double scale = H / V;
                PaintAxis(p, chart, d, V, scale, fm);
                if (graphStyle & GRAPH_STYLE_LINES) {
                    // Slot lines through the back series' points, above the labels.
                    p.save();
                    p.setRenderHint(QPainter::Antialiasing, false);
                    p.setPen(QPen(QColor(224, 224, 224), 1));
                    const int floor = B - place.Lift(0);
                    for (int i = 0; i < n; ++i)
                        p.drawLine(place.LabelX(i), floor, place.LabelX(i),
                                   floor - static_cast<int>(std::floor(V * scale)));
                    p.restore();
                }
                for (int k = 0; k < S; ++k) {
                    // Series 0 stands at the back, the last one in front.
                    const Series& s = series[k];
                    if (graphStyle & GRAPH_STYLE_BARS) PaintBars(p, s, k, place, L, B, scale);
                    if (graphStyle & GRAPH_STYLE_LINES) PaintLine(p, s, k, place, B, scale);
                }
            }
        }
        paintLegend();
        if (!xTitle.isEmpty()) {
            p.setPen(Qt::black);
            p.drawText(
                QRect(L + d / 2, size.height() - fm.height() - 3, std::max(0, R - L), fm.height()),
                Qt::AlignHCenter | Qt::TextSingleLine, xTitle);
        }
    }

    // The height of the largest value: the chart's up to room for the top label, less
    // where a value would reach the legend from below (at least the height that keeps
    // every slot below the legend).
    int Height(const grendal::GraphSlots& place, const QRect& legend, int B, int T, int d,
               int belowLegend) const {
        const int below = (B - T) - d - belowLegend;
        int H = (B - T) - d - 40;
        const double V = Largest();
        // Without a legend belowLegend is 40, so below is the same height that H starts with.
        if (legend.isNull() || V <= 0) return std::max(below, 0);
        for (int k = 0; k < static_cast<int>(series.size()); ++k) {
            for (int i = 0; i < series[k].values.size(); ++i) {
                const double v = Drawn(series[k].values[i]);
                const int x = place.X(i, k);
                // A value limits the height only if its column, half a slot to either side plus
                // the step at the right, overlaps the legend across.
                if (v <= 0 || x + place.width / 2 + place.step < legend.left() ||
                    x - place.width / 2 > legend.right())
                    continue;
                // The value's top (with a bar's top face) stays clear of the legend.
                const int room = B - place.Lift(k) - place.step - (legend.bottom() + 5);
                // A value is drawn v * H / V high, so it stays within room as long as H is at most
                // room * V / v. With V 100, v 50 and room 120, H may be 240.
                H = std::min(H, static_cast<int>(std::floor(std::max(room, 0) * V / v)));
            }
        }
        return std::max({H, below, 0});
    }

    void PaintAxis(QPainter& p, const QRect& chart, int d, double V, double scale,
                   const QFontMetrics& fm) {
        const int L = chart.left(), R = chart.right(), B = chart.bottom();
        const int h = fm.height();
        // Draws one scale line. y is its height on the back wall; from there a black tick runs
        // along the left wall to the front, d lower and 4 pixels out, and the label is centred on
        // that lower height.
        auto line = [&](int y, double value) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QColor(224, 224, 224));
            p.drawLine(L + d + 1, y, R - 1, y);
            p.setPen(Qt::black);
            p.drawLine(L + d, y, L - 4, y + d);
            p.restore();
            p.setPen(Qt::black);
            p.drawText(QRect(0, y + d - h / 2, L - 5, h),
                       Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, LeftText(value));
        };
        const int topY = B - d - static_cast<int>(std::floor(V * scale));
        line(topY, V);
        const int topLabel = topY + d - h / 2;
        const int k = (B - h - topLabel) / std::max(1, h);
        if (k >= 2) {
            // The lines between stand two text heights apart, so their values need not be round.
            // With h 16 and 200 pixels for V 50 (scale 4) they mean 8, 16, 24, 32 and 40; the one
            // for 48 would run into the top label and ends the loop.
            for (int i = 1; i <= k / 2; ++i) {
                const int y = B - d - 2 * h * i;
                if (y + d - h / 2 < topLabel + h + h / 2) break;  // keep the top label apart
                line(y, (B - d - y) / scale);
            }
        }
    }

    // Negative and non-finite values count as 0 in the picture: they get no bar, and a line's
    // point lies on the floor.
    static double Drawn(double v) { return std::isfinite(v) ? std::max(0.0, v) : 0.0; }

    void PaintBars(QPainter& p, const Series& s, int k, const grendal::GraphSlots& place, int L,
                   int B, double scale) {
        const QColor colour = QColor::fromRgb(s.colourB);
        const int S = place.series, w = place.width;
        // 3D bars are as wide as the front series of the first slot allows without
        // reaching past the left wall.
        const int room = place.X(0, S - 1) - place.Lift(S - 1) - L;
        // Bars are centred on their slot, so twice the room is the widest that stays inside the
        // wall: slot width 20 and room 5 give min(12, 10) = 10. Very narrow slots still get 3
        // pixels.
        const int bw3d = std::max(3, std::min(w * 3 / 5, 2 * room));
        for (int i = 0; i < s.values.size(); ++i) {
            const int top = static_cast<int>(std::floor(Drawn(s.values[i]) * scale));
            if (top <= 0) continue;
            if (Flat()) {
                // The series of one slot side by side, a quarter slot each.
                const int bw = std::max(2, w / 4);
                // With 2 series and w 40, bw is 10 and the bars start at X(i, 0) - 10 and X(i, 1).
                // The fill is bw - 1 wide because the outline adds a pixel at the right.
                const QRect front(place.X(i, k) - S * bw / 2 + k * bw, B - top, bw - 1, top);
                p.save();
                p.setRenderHint(QPainter::Antialiasing, false);  // crisp edges on the grid
                p.fillRect(front, colour);
                p.setPen(colour.darker(140));
                p.drawRect(front);
                p.restore();
            } else {
                const int floor = B - place.Lift(k);
                const QRect front(place.X(i, k) - bw3d / 2, floor - top, bw3d, top);
                grendal::Draw3DBar(p, front, std::max(2, place.step - 1), colour);
            }
        }
    }

    void PaintLine(QPainter& p, const Series& s, int k, const grendal::GraphSlots& place, int B,
                   double scale) {
        if (s.values.isEmpty()) return;
        const QColor colour = QColor::fromRgb(s.colourA);
        QPolygonF points;
        const int w = place.width;
        // Heights are rounded down as for the bars' tops, so in a combined graph points and bars
        // agree.
        for (int i = 0; i < s.values.size(); ++i)
            points << QPointF(place.X(i, k),
                              B - place.Lift(k) - std::floor(Drawn(s.values[i]) * scale));
        p.save();
        p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(points);
        p.setBrush(Qt::white);
        p.setPen(QPen(colour, 1.5));
        // In slots narrower than 8 pixels the circles, 5 across, would crowd together, so the line
        // stands alone.
        if (w >= 8)
            for (const QPointF& pt : points) p.drawEllipse(pt, 2.5, 2.5);
        p.restore();
    }
};

void CTarvexGraphs::Init() {
    // A failed allocation leaves m_impl null, which the methods below test for.
    m_impl = new (std::nothrow) CTarvexGraphsImpl(this);
}

CTarvexGraphs::CTarvexGraphs() {
    Init();
}

CTarvexGraphs::~CTarvexGraphs() {
    DeleteAllItems();
    delete m_impl;
}

// Needs a parent, whose font the graph takes over. setParent hides the widget, so setVisible has
// to come after it; style 0 keeps it hidden.
bool CTarvexGraphs::Create(unsigned style, const QRect& rect, QWidget* parent, unsigned id) {
    if (!m_impl || !parent) return false;
    m_impl->id = id;
    setParent(parent);
    m_impl->font = grendal::ParentFont(parent, 400);
    setFont(m_impl->font);
    m_impl->cx = grendal::ScrollMetric(this);
    setGeometry(rect);
    setVisible(style != 0);
    return true;
}

void CTarvexGraphs::SetGraphStyle(int style) {
    if (m_impl) m_impl->graphStyle = style;
    update();
}
void CTarvexGraphs::SetGraphDisplayStyle(int style) {
    if (m_impl) m_impl->displayStyle = style;
    update();
}
// This setter and those down to SetXTitle only store; what they set shows with the next repaint,
// such as an insert brings.
void CTarvexGraphs::SetBottomTextList(const QStringList& labels) {
    if (m_impl) m_impl->bottomTexts = labels;
}
void CTarvexGraphs::SetLeftTextFormat(const QString& format) {
    if (m_impl) m_impl->leftFormat = format;
}
void CTarvexGraphs::SetLeftText(std::function<QString(double)> text) {
    if (m_impl) m_impl->leftText = std::move(text);
}
void CTarvexGraphs::SetTitle(const QString& title) {
    if (m_impl) m_impl->title = title;
}
void CTarvexGraphs::SetXTitle(const QString& title) {
    if (m_impl) m_impl->xTitle = title;
}
void CTarvexGraphs::SetNote(const QString& note) {
    if (m_impl) m_impl->note = note;
    update();
}
QString CTarvexGraphs::GetNote() const {
    return m_impl ? m_impl->note : QString();
}
QString CTarvexGraphs::GetTitle() const {
    return m_impl ? m_impl->title : QString();
}

// Adds an empty series; a higher index stands nearer the front. index is clamped, and inserting
// before other series raises their numbers by one, so numbers a caller has kept for InsertItem
// then point one too low.
int CTarvexGraphs::InsertGraph(int index, const QString& name, unsigned colourA, unsigned colourB) {
    if (!m_impl) return -1;
    index = std::clamp(index, 0, static_cast<int>(m_impl->series.size()));
    m_impl->series.insert(index, Series{colourA, colourB, name, {}});
    m_impl->dataChanged = true;
    update();
    return index;
}

// An unknown series gives -1, while position is clamped: 10 in a series of 3 values appends at 3.
// Later values of the series move up one slot.
int CTarvexGraphs::InsertItem(int series, int position, double value) {
    if (!m_impl || series < 0 || series >= m_impl->series.size()) return -1;
    QList<double>& values = m_impl->series[series].values;
    position = std::clamp(position, 0, static_cast<int>(values.size()));
    values.insert(position, value);
    m_impl->dataChanged = true;
    update();
    return position;
}

// Removes the series with their values; titles, note, styles and bottom texts stay for the next
// filling.
bool CTarvexGraphs::DeleteAllItems() {
    if (!m_impl) return false;
    m_impl->series.clear();
    m_impl->dataChanged = true;
    update();
    return true;
}

void CTarvexGraphs::OnPrint(QPainter* painter, const QRect& target) {
    if (!m_impl || !painter) return;
    // A smaller widget is laid out at 320 by 200. The smaller ratio then fits the graph into the
    // target: 640 by 400 into 1280 by 1200 gives min(2, 3) = 2.
    const QSize size(std::max(width(), 320), std::max(height(), 200));
    const double scale =
        std::min(target.width() / double(size.width()), target.height() / double(size.height()));
    painter->save();
    painter->translate(target.topLeft());
    painter->scale(scale, scale);
    m_impl->Paint(*painter, size, true,
                  grendal::FontOnDevice(m_impl->font, this, painter->device()));
    painter->restore();
}

unsigned CTarvexGraphs::GetDlgCtrlID() const {
    return m_impl ? m_impl->id : 0;
}

int CTarvexGraphs::GetGraphCount() const {
    return m_impl ? static_cast<int>(m_impl->series.size()) : 0;
}
QList<double> CTarvexGraphs::GetValues(int series) const {
    return (m_impl && series >= 0 && series < m_impl->series.size()) ? m_impl->series[series].values
                                                                     : QList<double>();
}
int CTarvexGraphs::GetGraphStyle() const {
    return m_impl ? m_impl->graphStyle : 0;
}
int CTarvexGraphs::GetGraphDisplayStyle() const {
    return m_impl ? m_impl->displayStyle : 0;
}
int CTarvexGraphs::GetDepth() const {
    return m_impl ? m_impl->Depth(GetChartRect()) : 0;
}
// The chart's place in the window; on paper it can differ, since the title's font is smaller
// there.
QRect CTarvexGraphs::GetChartRect() const {
    return m_impl ? m_impl->ChartRect(size(), false) : QRect();
}

void CTarvexGraphs::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_impl) {
        p.fillRect(rect(), palette().color(QPalette::Window));
        return;
    }
    m_impl->Paint(p, size(), false, m_impl->font);
}
