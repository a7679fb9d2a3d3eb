// The bar chart and the multi-series graph: order of bars, scaling and
// scrolling, series handling, depth, and painting of awkward data.
#include <QPainter>
#include <QScrollBar>
#include <QtTest>
#include <cmath>
#include <tuple>

#include "focusmark.h"
#include "grendal/barchart.h"
#include "grendal/graphs.h"
#include "tipprobe.h"

namespace {
// A page of the given size in inches at a resolution, white.
QImage Page(double inchesWide, double inchesHigh, int dpi) {
    QImage page(qRound(inchesWide * dpi), qRound(inchesHigh * dpi), QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(dpi / 0.0254));
    page.setDotsPerMeterY(qRound(dpi / 0.0254));
    page.fill(Qt::white);
    return page;
}

// The extent of the dark ink within a part of an image (the part and the answer as
// shares of the image's width and height).
QSizeF InkExtent(const QImage& img, const QRectF& part) {
    const QRect r(qRound(part.x() * img.width()), qRound(part.y() * img.height()),
                  qRound(part.width() * img.width()), qRound(part.height() * img.height()));
    QRect ink;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    return QSizeF(ink.width() / double(img.width()), ink.height() / double(img.height()));
}

bool HasInk(const QImage& img, const QColor& ground) {
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            if (img.pixelColor(x, y) != ground) return true;
    return false;
}
}  // namespace

class ChartsTest : public QObject {
    Q_OBJECT
private:
    QWidget* host = nullptr;
    CTarvexBarChart* bars = nullptr;
    CTarvexGraphs* graph = nullptr;

    QList<double> Values() const {
        QList<double> v;
        for (int i = 0; i < bars->GetItemCount(); ++i) v << bars->GetItemValue(i);
        return v;
    }

private slots:
    void init() {
        host = new QWidget;
        host->resize(700, 500);
        bars = new CTarvexBarChart;
        QVERIFY(bars->Create(1, QRect(0, 0, 500, 200), host, 1));
        graph = new CTarvexGraphs;
        QVERIFY(graph->Create(1, QRect(0, 200, 600, 300), host, 2));
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));
    }
    void cleanup() { delete host; }

    // Each chart gives back the control id that Create received.
    void controlIds() {
        QCOMPARE(bars->GetDlgCtrlID(), 1u);
        QCOMPARE(graph->GetDlgCtrlID(), 2u);
        CTarvexBarChart otherBars;
        CTarvexGraphs otherGraph;
        QCOMPARE(otherBars.GetDlgCtrlID(), 0u);
        QVERIFY(otherBars.Create(0, QRect(0, 0, 100, 100), host, 4711));
        QVERIFY(otherGraph.Create(0, QRect(0, 0, 100, 100), host, 4712));
        QCOMPARE(otherBars.GetDlgCtrlID(), 4711u);
        QCOMPARE(otherGraph.GetDlgCtrlID(), 4712u);
    }

    void barOrder() {
        QCOMPARE(bars->GetMiddleNumber(), -4294967296.0);
        QCOMPARE(bars->InsertItem(0, "five", 1, 5), 0);
        QCOMPARE(bars->InsertItem(1, "one", 1, 1), 1);
        QCOMPARE(bars->InsertItem(9, "three", 1, 3), 2);
        QCOMPARE(Values(), (QList<double>{1, 3, 5}));
        QCOMPARE(bars->GetItemLabel(0), QStringLiteral("one"));
        // Equal values: the larger colour word above.
        bars->InsertItem(0, "blue", 7, 3);
        QCOMPARE(bars->GetItemLabel(1), QStringLiteral("blue"));
        QCOMPARE(bars->GetItemLabel(2), QStringLiteral("three"));
    }

    void labelColumn() {
        bars->InsertItem(0, "short", 1, 1);
        const int w = bars->GetLabelColumnWidth();
        QCOMPARE(w, bars->fontMetrics().horizontalAdvance("short"));
        bars->InsertItem(0, QString(200, QChar('W')), 1, 2);
        QCOMPARE(bars->GetLabelColumnWidth(), 200);
        QVERIFY(bars->DeleteAllItems());
        QCOMPARE(bars->GetLabelColumnWidth(), 0);
        QCOMPARE(bars->GetMiddleNumber(), 0.0);
        QCOMPARE(bars->GetItemCount(), 0);
    }

    void barScale() {
        bars->SetMiddleNumber(40);
        bars->InsertItem(0, "plan", 1, 40);
        bars->InsertItem(0, "other", 1, 20);
        const grendal::BarChartMetrics m = bars->GetMetrics();
        const int W =
            bars->GetClientRect().width() - 2 * m.innerMargin - bars->GetLabelColumnWidth();
        QCOMPARE(bars->GetBarLength(1), (W - m.depth) / 2);
        QCOMPARE(bars->GetBarLength(0), ((W - m.depth) / 2) / 2);
        // A middle number of 0 or below scales nothing, and painting copes.
        for (double middle : {0.0, -3.0}) {
            bars->SetMiddleNumber(middle);
            QCOMPARE(bars->GetBarLength(1), 0);
            QVERIFY(!bars->grab().isNull());
        }
    }

    // Bars past the plot are all shortened alike: a dearer plan is never drawn shorter
    // than a cheaper one, on the screen or on paper, and no bar reaches the labels.
    void barsPastThePlotKeepTheirOrder() {
        bars->SetNumberFormat("$%0.02lf");
        bars->SetMiddleNumber(4.0);
        const double values[] = {4.0, 9.0, 15.54, 18.30, 18.31};
        for (double v : values) bars->InsertItem(0, QString::number(v), 1, v);
        const grendal::BarChartMetrics m = bars->GetMetrics();
        const QRect plot = bars->GetClientRect();
        const int room = plot.right() - bars->GetLabelColumnWidth() - m.textGap - m.depth;
        QVERIFY(grendal::BarLength(18.31, 4.0,
                                   plot.width() - 2 * m.innerMargin - bars->GetLabelColumnWidth(),
                                   m.depth) > room);  // the case: the dearest would pass the plot
        for (int i = 1; i < bars->GetItemCount(); ++i) {
            QVERIFY(bars->GetItemValue(i - 1) < bars->GetItemValue(i));
            QVERIFY2(bars->GetBarLength(i - 1) <= bars->GetBarLength(i),
                     qPrintable(QString("bar %1 longer than bar %2").arg(i - 1).arg(i)));
        }
        QVERIFY(bars->GetBarLength(2) < bars->GetBarLength(3));
        QVERIFY(bars->GetBarLength(4) <= room);
        QVERIFY(bars->GetBarLength(0) > 0);
    }

    void barScrolling() {
        const int pitch = bars->GetMetrics().pitch();
        bars->InsertItem(0, "a", 1, 1);
        QCOMPARE(bars->GetScrollRange(), (grendal::ScrollRange{0, 30001, 30000}));
        for (int i = 0; i < 20; ++i) bars->InsertItem(i, QString::number(i), 1, i);
        const int count = bars->GetItemCount();
        QCOMPARE(bars->GetScrollRange().maximum, count * pitch);
        QCOMPARE(bars->GetCountPerPage(),
                 (bars->GetClientRect().height() - 3 * bars->GetMetrics().innerMargin) / pitch);
        bars->GetScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(bars->GetScrollPosition(), pitch);
        bars->Scroll(grendal::ScrollAction::Bottom);
        QCOMPARE(bars->GetScrollPosition(), std::min(bars->GetScrollBar()->maximum(),
                                                     (count - bars->GetCountPerPage()) * pitch));
        bars->Scroll(grendal::ScrollAction::Top);
        QCOMPARE(bars->GetScrollPosition(), 0);
    }

    // The chart takes the keyboard itself, never its scroll bar: it shows it by a frame
    // round the bars, and the arrow, page, Home and End keys scroll.
    void barChartTakesTheKeyboard() {
        for (int i = 0; i < 20; ++i) bars->InsertItem(i, QString::number(i), 1, i);
        QCOMPARE(bars->GetScrollBar()->focusPolicy(), Qt::NoFocus);
        QVERIFY(bars->focusPolicy() & Qt::TabFocus);
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host));
        const QRect plot = bars->GetClientRect();
        bars->setFocus(Qt::TabFocusReason);
        QVERIFY(FramedByFocusMark(bars, plot));
        const int pitch = bars->GetMetrics().pitch();
        QTest::keyClick(bars, Qt::Key_Down);
        QCOMPARE(bars->GetScrollPosition(), pitch);
        QTest::keyClick(bars, Qt::Key_End);
        QVERIFY(bars->GetScrollPosition() > pitch);
        QTest::keyClick(bars, Qt::Key_Home);
        QCOMPARE(bars->GetScrollPosition(), 0);
        bars->clearFocus();
        QVERIFY(!FramedByFocusMark(bars, plot));
    }

    void barPrinting() {
        bars->SetMiddleNumber(10);
        for (int i = 0; i < 30; ++i)
            bars->InsertItem(i, QStringLiteral("Plan %1").arg(i), 0xFF2060C0u, 5 + i);
        QImage page(400, 800, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        bars->OnPrint(&p, page.rect());
        p.end();
        // The lowest part of the page holds the last bars: all bars fit.
        QVERIFY(HasInk(page.copy(0, 400, 400, 400), Qt::white));
    }

    // A font given in points keeps its size against the rest of a chart on a printer of
    // any resolution: a text stands as large, against the page, on a page of 96 dots an
    // inch as on one of 300. The bar chart's label of one short bar (its height), and the
    // graph's x title (its width).
    void printedTextKeepsItsSizeAtAnyResolution() {
        QWidget window;
        window.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
        window.resize(620, 320);
        CTarvexBarChart chart;
        QVERIFY(chart.Create(1, QRect(0, 0, 500, 200), &window, 3));
        chart.SetMiddleNumber(10);
        chart.InsertItem(0, QStringLiteral("Tall Label"), 0xFFE0E0A0u, 1);
        CTarvexGraphs graph;
        QVERIFY(graph.Create(1, QRect(0, 0, 600, 300), &window, 4));
        graph.SetGraphDisplayStyle(GRAPH_DISPLAY_FLAT);
        graph.SetXTitle(QStringLiteral("Hours of the day"));
        const int resolutions[2] = {96, 300};
        double label[2] = {}, xTitle[2] = {};
        for (int i = 0; i < 2; ++i) {
            QImage page = Page(5.0, 2.0, resolutions[i]);
            QPainter p(&page);
            chart.OnPrint(&p, page.rect());
            p.end();
            // The right part inside the box: the label and nothing else.
            label[i] = InkExtent(page, QRectF(0.6, 0.03, 0.32, 0.77)).height();
            page = Page(6.0, 3.0, resolutions[i]);
            p.begin(&page);
            graph.OnPrint(&p, page.rect());
            p.end();
            // Below the box: the x title alone.
            xTitle[i] = InkExtent(page, QRectF(0.01, 0.93, 0.98, 0.07)).width();
        }
        QVERIFY(label[0] > 0.02);
        QVERIFY(xTitle[0] > 0.1);
        for (const auto& [what, at96, at300] : {std::tuple{"label height", label[0], label[1]},
                                                std::tuple{"x title width", xTitle[0], xTitle[1]}})
            QVERIFY2(std::abs(at300 / at96 - 1.0) < 0.2,
                     qPrintable(QStringLiteral("%1: %2 of the page at 96 dpi, %3 at 300 dpi")
                                    .arg(what)
                                    .arg(at96)
                                    .arg(at300)));
    }

    void graphSeries() {
        QCOMPARE(graph->GetGraphStyle(), GRAPH_STYLE_BARS);
        QCOMPARE(graph->GetGraphDisplayStyle(), GRAPH_DISPLAY_3D);
        QCOMPARE(graph->InsertGraph(5, "A", 1, 2), 0);
        QCOMPARE(graph->InsertGraph(0, "B", 3, 4), 0);
        QCOMPARE(graph->GetGraphCount(), 2);
        QCOMPARE(graph->InsertItem(2, 0, 1.0), -1);
        QCOMPARE(graph->InsertItem(-1, 0, 1.0), -1);
        QCOMPARE(graph->InsertItem(1, 0, 1.0), 0);
        QCOMPARE(graph->InsertItem(1, 9, 3.0), 1);
        QCOMPARE(graph->InsertItem(1, 1, 2.0), 1);  // later values move one place on
        QCOMPARE(graph->GetValues(1), (QList<double>{1.0, 2.0, 3.0}));
        QVERIFY(graph->DeleteAllItems());
        QCOMPARE(graph->GetGraphCount(), 0);
    }

    void graphDepth() {
        for (int s = 0; s < 3; ++s) {
            graph->InsertGraph(s, QStringLiteral("S%1").arg(s), 1, 2);
            for (int i = 0; i < 12; ++i) graph->InsertItem(s, i, i + s);
        }
        QCOMPARE(graph->GetDepth(), grendal::GraphDepth(graph->GetChartRect().width(), 12, 3));
        graph->SetGraphDisplayStyle(GRAPH_DISPLAY_FLAT);
        QCOMPARE(graph->GetDepth(), 0);
    }

    // The title font: 30 pixels high and bold on screen, 24 and normal on paper.
    void titleFont() {
        for (int height : {30, 24}) {
            const QFont f =
                grendal::FontWithHeight(graph->font(), height, height == 30 ? 700 : 400);
            QCOMPARE(f.family(), graph->font().family());
            QCOMPARE(f.bold(), height == 30);
            QVERIFY(QFontMetrics(f).height() <= height);
            QFont bigger = f;
            bigger.setPixelSize(f.pixelSize() + 1);
            QVERIFY(QFontMetrics(bigger).height() > height);
        }
        graph->SetTitle("Title");
        const QFont title = grendal::FontWithHeight(graph->font(), 30, 700);
        QVERIFY(graph->GetChartRect().top() >= QFontMetrics(title).height());
    }

    // A graph of a few slots with a legend, as the weekly reports are, draws its bars to
    // their height in 3-D as flat: the tallest, away from the legend, stands at least
    // two fifths of the chart high.
    void tallBarsBesideTheLegend() {
        graph->setGeometry(0, 200, 545, 230);
        graph->SetTitle("Avg. Weekly Spendings");
        graph->SetXTitle("Call Cost");
        const QRgb colours[] = {0xFFFF00FFu, 0xFF00FFFFu, 0xFFFFFF00u};
        const QList<double> values[] = {
            {0.5, 1.0, 0, 0, 0, 0, 0.2}, {0, 0.75, 0, 0, 0, 0, 0}, {0.25, 0, 0, 0, 0, 0, 0.1}};
        for (int k = 0; k < 3; ++k) {
            graph->InsertGraph(k, QStringLiteral("Series %1").arg(k), colours[k], colours[k]);
            for (int i = 0; i < values[k].size(); ++i) graph->InsertItem(k, i, values[k][i]);
        }
        for (int display : {GRAPH_DISPLAY_3D, GRAPH_DISPLAY_FLAT}) {
            graph->SetGraphDisplayStyle(display);
            const QImage img = graph->grab().toImage();
            const QRect chart = graph->GetChartRect();
            int top = img.height(), bottom = -1;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < chart.center().x(); ++x)
                    if (img.pixel(x, y) == colours[0]) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            QVERIFY2(bottom - top + 1 >= chart.height() * 2 / 5,
                     qPrintable(QStringLiteral("display %1: %2 of %3 pixels")
                                    .arg(display)
                                    .arg(bottom - top + 1)
                                    .arg(chart.height())));
        }
    }

    void graphBackgrounds() {
        graph->InsertGraph(0, "A", 0xFFFF0000u, 0xFFFF0000u);
        graph->InsertItem(0, 0, 1.0);
        const QRect c = graph->GetChartRect();
        const int d = graph->GetDepth();
        QImage img = graph->grab().toImage();
        QCOMPARE(img.pixelColor(c.left() + 2, c.top() + d + 20),
                 QColor(192, 192, 192));                                             // left wall
        QCOMPARE(img.pixelColor(c.left() + d + 5, c.top() + 5), QColor(Qt::white));  // back wall
        graph->SetGraphDisplayStyle(GRAPH_DISPLAY_FLAT);
        img = graph->grab().toImage();
        QCOMPARE(img.pixelColor(c.left(), c.top() + 20), QColor(Qt::black));  // border
        QCOMPARE(img.pixelColor(c.left() + 2, c.top() + 5), QColor(Qt::white));
    }

    void graphAwkwardData_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("style");
        QTest::newRow("no series") << QList<double>{} << -1;
        QTest::newRow("empty series") << QList<double>{} << GRAPH_STYLE_BARS;
        QTest::newRow("only negative") << QList<double>{-1, -5} << GRAPH_STYLE_BARS;
        QTest::newRow("only zero, lines") << QList<double>{0, 0} << GRAPH_STYLE_LINES;
        QTest::newRow("infinite and nan") << QList<double>{qInf(), qQNaN(), 2} << GRAPH_STYLE_LINES;
        QTest::newRow("one value") << QList<double>{3} << GRAPH_STYLE_BARS;
    }
    void graphAwkwardData() {
        QFETCH(QList<double>, values);
        QFETCH(int, style);
        graph->SetTitle("Title");
        graph->SetXTitle("X");
        if (style >= 0) {
            graph->SetGraphStyle(style);
            graph->InsertGraph(0, "A", 0xFFFF0000u, 0xFFFF0000u);
            graph->InsertGraph(1, "", 0xFF00FF00u, 0xFF00FF00u);
            for (double v : values) graph->InsertItem(0, 99, v);
        }
        for (int display : {GRAPH_DISPLAY_3D, GRAPH_DISPLAY_FLAT}) {
            graph->SetGraphDisplayStyle(display);
            QVERIFY(!graph->grab().isNull());
            QImage page(300, 200, QImage::Format_RGB32);
            QPainter p(&page);
            graph->OnPrint(&p, page.rect());
        }
    }

    // A bar's label cut with "..." shows whole in its tooltip.
    void cutLabelsShowWholeInATooltip() {
        const QString plan = "Worldcom Home Advantage Savings Plan for the Whole Family";
        bars->SetMiddleNumber(10.0);
        bars->InsertItem(0, "AT&T Basic", 0xFF0000FFu, 5.0);
        bars->InsertItem(1, plan, 0xFF00FF00u, 8.0);
        bars->repaint();
        QStringList tips;
        for (int y = 0; y < bars->height(); y += 2) {
            const QString tip = TipAt(bars, QPoint(bars->GetClientRect().right() - 20, y));
            if (!tip.isEmpty() && !tips.contains(tip)) tips << tip;
        }
        QCOMPARE(tips, QStringList({plan}));
        QVERIFY(bars->property(grendal::kWholeTextTips).toBool());
    }

    // From the keyboard: Shift+F1 shows every cut label on show whole.
    void shiftF1ShowsTheCutLabels() {
        const QString plan = "Worldcom Home Advantage Savings Plan for the Whole Family";
        bars->SetMiddleNumber(10.0);
        bars->InsertItem(0, "AT&T Basic", 0xFF0000FFu, 5.0);
        bars->InsertItem(1, plan, 0xFF00FF00u, 8.0);
        bars->repaint();
        bars->setFocus();
        QTest::keyClick(bars, Qt::Key_F1, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 10000);
        QCOMPARE(QToolTip::text(), plan);
    }

    // Printed page by page: each page as wide as the target, the bars that do not fit
    // left for the next; every bar printed once.
    void printedPageByPage() {
        bars->SetMiddleNumber(10.0);
        for (int i = 0; i < 51; ++i)
            bars->InsertItem(i, QString("Plan %1").arg(i), 0xFF0000FFu, 1.0 + i % 7);
        QImage page(400, 300, QImage::Format_RGB32);
        QPainter p(&page);
        int first = 0, pages = 0;
        while (first < bars->GetItemCount() && pages < 100) {
            const int next = bars->OnPrintPage(&p, page.rect(), first);
            QVERIFY(next > first);
            first = next;
            ++pages;
        }
        QCOMPARE(first, 51);
        QVERIFY(pages > 1);
        // Scaled to the width: the box's right edge reaches the target's right side.
        page.fill(Qt::white);
        bars->OnPrintPage(&p, page.rect(), 0);
        bool inkRight = false;
        for (int y = 0; y < page.height() && !inkRight; ++y)
            inkRight = page.pixel(page.width() - 3, y) != qRgb(255, 255, 255);
        QVERIFY(inkRight);
    }
};

QTEST_MAIN(ChartsTest)
#include "charts_test.moc"
