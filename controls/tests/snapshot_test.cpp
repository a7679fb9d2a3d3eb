// Renders every control and compares each picture with its reference in
// tests/snapshots/ (scripts/update-snapshots rewrites them after a meant change),
// and checks a few facts of the charts pixel by pixel.
#include "tarvextesting/snapshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "grendal/grendal.h"

namespace {
QImage Grab(QWidget* w) {
    return tarvex::render(w);
}

// A window as a desktop would frame it: a caption bar above the client area.
QImage Framed(const QImage& client, const QString& title) {
    // tour() subtracts this height, with the 1-pixel left border, when it places the balloon, so a
    // change here has to be made there too.
    const int bar = 24;
    // One pixel of frame stays visible left, right and below: a client of 300 by 100 gives a
    // picture of 302 by 125.
    QImage out(client.width() + 2, client.height() + bar + 1, QImage::Format_ARGB32);
    out.fill(QColor(60, 64, 72));
    QPainter p(&out);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::white);
    QFont f = QApplication::font();
    f.setBold(true);
    p.setFont(f);
    // The title's rectangle starts at 8 and is 30 narrower than the client, so it ends at width -
    // 22, exactly where that of the "x" begins.
    p.drawText(QRect(8, 0, client.width() - 30, bar), Qt::AlignVCenter | Qt::AlignLeft, title);
    p.drawText(QRect(client.width() - 22, 0, 20, bar), Qt::AlignCenter, QStringLiteral("x"));
    p.drawImage(1, bar, client);
    return out;
}

// Compares each channel on its own, with the tolerance included, and ignores alpha. At the default
// of 40, a grey of 215 still counts as white, which lets smoothed edges pass.
bool Near(QColor a, QColor b, int tolerance = 40) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Pixels of an area close to a colour.
int Count(const QImage& img, const QRect& area, QColor colour, int tolerance = 40) {
    int n = 0;
    // Clipping keeps pixelColor inside the picture. An area wholly outside gives an empty
    // rectangle, whose bottom lies above its top, so the loops do not run and the count is 0.
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (Near(img.pixelColor(x, y), colour, tolerance)) ++n;
    return n;
}

// Opaque colours as 0xAARRGGBB, the form the controls take. For pixel checks they go through
// QColor::fromRgb, which ignores the alpha byte.
constexpr unsigned kBlue = 0xFF1F5FBFu, kGreen = 0xFF2E8B57u, kRed = 0xFFC0392Bu,
                   kBlack = 0xFF000000u;
}  // namespace

class SnapshotTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase before the other slots and skips them if it fails, so no picture
    // is compared unless the look could be pinned.
    void initTestCase() {
        QString why;
        QVERIFY2(tarvex::pinSnapshotLook(&why), qPrintable(why));
    }

    void tour() {
        QWidget form;
        form.setWindowTitle(QStringLiteral("Phone Lines"));
        form.resize(560, 360);
        auto* group = new QGroupBox(QStringLiteral("Your phone line"), &form);
        group->setGeometry(16, 16, 300, 130);
        auto* label = new QLabel(QStringLiteral("Number:"), group);
        label->setGeometry(14, 34, 70, 24);
        auto* edit = new QLineEdit(QStringLiteral("(503) 555-0142"), group);
        edit->setGeometry(90, 34, 190, 24);
        auto* business = new QCheckBox(QStringLiteral("Business line"), group);
        business->setGeometry(90, 72, 190, 24);
        auto* add = new QPushButton(QStringLiteral("&Add Line"), &form);
        add->setGeometry(340, 30, 110, 28);
        form.show();
        // The form has to be on screen before the tour starts, because the balloon's position is
        // later worked out from the form's global position.
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        CTarvexTour tour;
        QVERIFY(tour.Create(&form, &form, 50001, QStringLiteral("Tarvex!Ovra Tour")));
        // Passed by address, as a step can also go without one of its pointers: the step in
        // tourLongCaptions gives a null control.
        const QPoint offset(150, 175);
        // The arrow points fit the form's coordinates. The edit lies at (90, 34) in a group at
        // (16, 16), so it spans x 106 to 296 and ends at y 74, and (290, 76) is just below its
        // right end. The button spans x 340 to 450 and ends at y 58, so (395, 60) is just below
        // its middle.
        CTarvexTourStep step(
            QStringLiteral("Type the number of your phone line here.\n"
                           "Press <B:0> to see where the Add Line button is,\n"
                           "then press Continue to go on."),
            QList<CTarvexArrow>{CTarvexArrow(CTarvexArrow::ArrowUpLeft, QPoint(290, 76)),
                                CTarvexArrow(CTarvexArrow::ArrowUp, QPoint(395, 60))},
            edit, &offset, QStringLiteral("< Back"), QStringLiteral("Continue >"), 0);
        tour.AddStep(step);
        QVERIFY(tour.SetStep(0));
        // Lets pending move, show and paint events through before the balloon's position and
        // picture are taken.
        QApplication::processEvents();
        CTarvexTourText* text = tour.GetTextWindow();
        QVERIFY(text);
        // The balloon is a window of its own and is painted into the form's picture by hand, so
        // that one reference shows both and how they stand to each other.
        QImage screen = Grab(&form);
        QPainter p(&screen);
        const QImage balloon = Framed(Grab(text), text->windowTitle());
        // frameGeometry is in global coordinates, and taking off the form's global origin turns it
        // into form coordinates. The further (1, 24) is where Framed puts the client area, so the
        // client, not the drawn caption, lands on the window's position.
        p.drawImage(
            text->frameGeometry().topLeft() - form.mapToGlobal(QPoint(0, 0)) - QPoint(1, 24),
            balloon);
        // The painter has to finish before the image is handed on for comparison.
        p.end();
        TARVEX_COMPARE_SNAPSHOT(screen, "tour");

        // Every arrow direction on its own, on a grey ground.
        QWidget board;
        // Eight cells of 40 pixels, one for each direction, with 10 pixels over as a margin.
        board.resize(8 * 40 + 10, 50);
        board.setAutoFillBackground(true);
        QList<CTarvexArrowWnd*> arrows;
        for (int d = 0; d < 8; ++d) {
            auto* a = new CTarvexArrowWnd;
            QVERIFY(a->CreateArrow(QPoint(0, 0), d, &board, IDC_TOUR_ARROW));
            grendal::ArrowShape shape;
            // Each direction has its tip at a different place in its shape, and the placement
            // below needs to know where.
            grendal::ArrowShapeFor(d, &shape);
            // SetPoint takes the spot the arrow points at. Adding the shape's tip to the cell's
            // corner cancels the differing tip positions, so the arrows line up in a row.
            // Direction 3 has its corner at (130, 13).
            a->SetPoint(QPoint(10 + d * 40, 13) + shape.tip);
            a->show();
        }
        board.show();
        TARVEX_COMPARE_SNAPSHOT(Grab(&board), "tour_arrows");
    }

    // Captions wider than the standard buttons: the window grows to hold them.
    void tourLongCaptions() {
        QWidget form;
        form.resize(420, 160);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        CTarvexTour tour;
        QVERIFY(tour.Create(&form, &form, 50001, QStringLiteral("Tarvex!Ovra Tour")));
        const QPoint at(20, 20);
        // This step has a default arrow and no control, only a position, so the size of the window
        // depends on its text and captions alone.
        tour.AddStep(CTarvexTourStep(QStringLiteral("The last step of the tour."), CTarvexArrow(),
                                     nullptr, &at, QStringLiteral("<< Back to the phone lines"),
                                     QStringLiteral("Close the tour now >>")));
        QVERIFY(tour.SetStep(0));
        CTarvexTourText* text = tour.GetTextWindow();
        QVERIFY(text);
        // These two checks state the rule directly, so a wrong layout fails here even if the
        // reference picture has been rewritten to match it.
        QVERIFY(text->GetBackButton()->geometry().left() >= 6);
        // QRect::right() is the last pixel inside, hence the strict comparison: in a window 300
        // wide it may be 293 at most, which leaves the 6 pixels from 294 to 299 free.
        QVERIFY(text->GetContinueButton()->geometry().right() < text->width() - 6);
        TARVEX_COMPARE_SNAPSHOT(Framed(Grab(text), text->windowTitle()), "tour_longcaptions");
    }

    void messageBox_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qlonglong>("type");
        // The word combines centring, the info icon and the check box, so this one picture covers
        // the check box's place in the layout.
        QTest::newRow("info") << "messagebox_info"
                              << "The tour shows you around the screens of Tarvex!Ovra.\n"
                                 "Press Continue to go from one step to the next."
                              << qlonglong(0xA0000040);
        // 0x323 is Yes, No and Cancel with the question icon and default index 3, which is past
        // the last of the three buttons.
        QTest::newRow("question")
            << "messagebox_question"
            << "Do you want to save the changes to the invoice \"March 1998\"?"
            << qlonglong(0x00000323);
        QTest::newRow("stop") << "messagebox_stop"
                              << "The rate database could not be read." << qlonglong(0x40000012);
    }

    void messageBox() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(qlonglong, type);
        // Both start out as a failure, so a box that did not come up is reported as such and not
        // as a picture that differs.
        bool same = false;
        QString why = QStringLiteral("the message box did not open");
        QTimer open;  // looks until the box is open, then takes its picture and closes it
        connect(&open, &QTimer::timeout, [&] {
            QWidget* dlg = QApplication::activeModalWidget();
            // The dialog can be the active modal widget before it is visible, and a picture taken
            // then could miss its final layout. The timer keeps ticking until both hold.
            if (!dlg || !dlg->isVisible()) return;
            open.stop();
            // The result is only stored here and checked after DoModal. A check that returned from
            // the lambda at this point would skip the Escape below, and DoModal would go on
            // waiting.
            same = tarvex::compareSnapshot(Framed(Grab(dlg), dlg->windowTitle()), name, &why);
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        open.start(10);
        CTarvexMessageBox box;
        // Message, title and type go in with this one call, without the setters. The lambda's
        // references stay valid because the call returns only after the box has closed.
        box.DoModal(nullptr, message, QStringLiteral("Tarvex!Ovra"), static_cast<long>(type));
        QVERIFY2(same, qPrintable(why));
    }

    void spreadSheet() {
        QWidget host;
        host.resize(620, 260);
        host.setAutoFillBackground(true);
        // Declared after its host on purpose. Locals are destroyed in reverse order, so the sheet
        // takes itself off the host first. The other way round, the host would delete a child that
        // lives on the stack. The list and the charts below follow the same order.
        CTarvexSpreadSheet sheet;
        QVERIFY(sheet.Create(1, QRect(10, 10, 600, 240), &host, 1001));
        const char* heads[] = {"Plan", "Total", "Long Distance", "International", "Savings"};
        const int widths[] = {210, 90, 110, 100, -1};
        for (int c = 0; c < 5; ++c)
            sheet.InsertColumn(c, QString::fromLatin1(heads[c]), 0, widths[c]);
        struct R {
            const char* plan;
            double total, ld, intl;
            unsigned colour;
        };
        // Total is the sum of the two parts in each row, such as 30.40 + 7.72 = 38.12. Colours
        // follow the total of "My Plan", 44.37: green below it, red above it, black for the plan
        // itself. Keep both true when changing a figure.
        const R rows[] = {{"One Rate Plus Extra Savings Evenings", 38.12, 30.40, 7.72, kGreen},
                          {"Five Cents Sundays", 41.90, 35.10, 6.80, kGreen},
                          {"My Plan", 44.37, 37.00, 7.37, kBlack},
                          {"Simple Rate Residential", 47.05, 39.60, 7.45, kRed},
                          {"Basic Long Distance Service", 55.80, 47.25, 8.55, kRed},
                          {"True Savings Night and Weekend Calling", 49.99, 42.00, 7.99, kRed},
                          {"Dime Anytime", 42.10, 34.70, 7.40, kGreen},
                          {"Select Saver", 46.00, 38.00, 8.00, kRed},
                          {"Reach Out America", 52.30, 44.00, 8.30, kRed}};
        int i = 0;
        for (const R& r : rows) {
            // InsertItem creates the row and fills column 0, so it has to come before SetItemText
            // for the other columns. The name stays black while the figures take the row's colour.
            sheet.InsertItem(i, QString::fromLatin1(r.plan), kBlack, 0);
            auto money = [](double v) { return QString::asprintf("$%0.02lf", v); };
            sheet.SetItemText(i, 1, money(r.total), r.colour, 1);
            sheet.SetItemText(i, 2, money(r.ld), r.colour, 1);
            sheet.SetItemText(i, 3, money(r.intl), r.colour, 1);
            // The saving against 44.37, cut towards zero by int(): 38.12 gives 14.08 and shows
            // "14%", while 55.80 gives -25.76 and shows "-25%".
            sheet.SetItemText(i, 4, QString::asprintf("%d%%", int((44.37 - r.total) / 44.37 * 100)),
                              r.colour, 1);
            ++i;
        }
        // The rows go in out of order, 49.99 before 42.10 for instance, so the picture shows
        // whether the sort by the Total column took place.
        sheet.SortItems(1, true);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        TARVEX_COMPARE_SNAPSHOT(Grab(&host), "spreadsheet");
    }

    void listCtrl() {
        QWidget host;
        host.resize(520, 230);
        host.setAutoFillBackground(true);
        CTarvexListCtrl list(&host);
        list.setGeometry(10, 10, 500, 210);
        list.InsertColumn(0, QStringLiteral("Phone Line"), 0, 190);
        list.InsertColumn(1, QStringLiteral("Number"), 0, 130);
        list.InsertColumn(2, QStringLiteral("Monthly Cost"), 1, 150);
        struct R {
            const char* name;
            const char* number;
            const char* cost;
            int state;
        };
        // The last name is much wider than its 190-pixel column, so the reference also records how
        // the list shows text that does not fit.
        const R rows[] = {
            {"Home", "(503) 555-0142", "$41.90", 2},
            {"Home Office", "(503) 555-0187", "$128.05", 2},
            {"Teenager's line", "(503) 555-0119", "$9.75", 1},
            {"Old fax line (removed)", "(503) 555-0100", "$0.00", 3},
            {"Vacation cabin with a very long descriptive name", "(541) 555-0133", "$17.20", 1}};
        // Small images as the phone screens use them: 0 home, 1 business.
        QPixmap home(16, 16), office(16, 16);
        // A new pixmap has undefined content. Without this fill, the pixels around the shapes
        // would be random and the comparison unstable.
        home.fill(Qt::transparent);
        office.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is passed to the list. The
            // half-pixel coordinates centre a 1-pixel pen on whole pixels, which keeps the lines
            // sharp.
            QPainter p(&home);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(40, 70, 120), 1));
            p.setBrush(QColor(70, 130, 200));
            p.drawPolygon(QPolygonF({QPointF(1.5, 8), QPointF(8, 1.5), QPointF(14.5, 8)}));
            p.setBrush(QColor(235, 225, 200));
            p.drawRect(QRectF(3.5, 8, 9, 6.5));
            p.setBrush(QColor(120, 80, 40));
            p.drawRect(QRectF(7, 10.5, 2.5, 4));
        }
        {
            QPainter p(&office);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(90, 55, 20), 1));
            p.setBrush(Qt::NoBrush);
            // The handle is drawn first, so that the filled body, which starts at y 5, covers the
            // handle's lower edge at y 5.5.
            p.drawRoundedRect(QRectF(5.5, 2.5, 5, 3), 1, 1);
            p.setBrush(QColor(170, 110, 50));
            p.drawRoundedRect(QRectF(1.5, 5, 13, 9.5), 1.5, 1.5);
        }
        // The order in this list gives the image numbers that InsertItem uses below: 0 is home and
        // 1 is office, which only row 1, "Home Office", gets.
        list.SetSmallImageList({home, office});
        int i = 0;
        for (const R& r : rows) {
            list.InsertItem(i, QString::fromLatin1(r.name), i == 1 ? 1 : 0);
            list.SetItemText(i, 1, QString::fromLatin1(r.number));
            list.SetItemText(i, 2, QString::fromLatin1(r.cost));
            list.SetStateImage(i, r.state);
            ++i;
        }
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The picture is meant to show the second row selected in a list that has the focus. The
        // events are processed afterwards so that both changes are in before the picture is taken.
        list.setFocus();
        list.SelectItem(1);
        QApplication::processEvents();
        TARVEX_COMPARE_SNAPSHOT(Grab(&host), "listctrl");
    }

    void barChart() {
        QWidget host;
        host.resize(560, 300);
        host.setAutoFillBackground(true);
        CTarvexBarChart chart;
        QVERIFY(chart.Create(1, QRect(10, 10, 540, 280), &host, 1002));
        // The same figure as the "My Plan" bar, so that bar sits exactly on the middle and the
        // green and red ones lie on either side of it.
        chart.SetMiddleNumber(44.37);
        struct R {
            const char* plan;
            double total;
            unsigned colour;
        };
        const R rows[] = {{"One Rate Plus Extra Savings Evenings", 38.12, kGreen},
                          {"Five Cents Sundays", 41.90, kGreen},
                          {"My Plan", 44.37, kBlue},
                          {"Simple Rate Residential", 47.05, kRed},
                          {"Basic Long Distance Service", 55.80, kRed},
                          {"Dime Anytime", 42.10, kGreen},
                          {"Reach Out America", 52.30, kRed}};
        int i = 0;
        for (const R& r : rows)
            chart.InsertItem(i++, QString::fromLatin1(r.plan), r.colour, r.total);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        chart.clearFocus();  // the bars alone, without the keyboard's mark
        TARVEX_COMPARE_SNAPSHOT(Grab(&host), "barchart");
        // Printing is given a rectangle of 800 by 600, not the widget's 540 by 280, so the
        // reference shows a chart laid out for the page it is handed.
        QImage page(800, 600, QImage::Format_ARGB32);
        // A new QImage is uninitialised, so whatever OnPrint leaves untouched would otherwise
        // differ from run to run.
        page.fill(Qt::white);
        QPainter p(&page);
        chart.OnPrint(&p, page.rect());
        p.end();
        TARVEX_COMPARE_SNAPSHOT(page, "barchart_print");
    }

    // A value that fits in its bar is white on the bar; one that does not stands
    // black on white after it; a label wider than its column ends in "...".
    void barChartFacts() {
        QWidget host;
        host.resize(560, 150);
        CTarvexBarChart chart;
        QVERIFY(chart.Create(1, QRect(10, 10, 540, 130), &host, 1002));
        chart.SetMiddleNumber(10.0);
        // 0.2 against 10.0 makes one bar a fiftieth of the other, so one value has no room inside
        // its bar and the other has plenty.
        chart.InsertItem(0, QStringLiteral("Tiny"), kRed, 0.2);
        chart.InsertItem(1,
                         QStringLiteral("A plan whose name is far too long for the label column"),
                         kGreen, 10.0);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        chart.clearFocus();
        // Grabs the chart and not the host, so that pixel positions match the chart's own
        // rectangles used below.
        const QImage img = Grab(&chart);
        TARVEX_COMPARE_SNAPSHOT(img, "barchart_facts");

        // Positions come from the chart's own metrics, so a change to margins or thickness moves
        // the checks along with the bars.
        const grendal::BarChartMetrics m = chart.GetMetrics();
        const QRect plot = chart.GetClientRect();
        const QFontMetrics fm(chart.font());
        const int b = m.barOffset, t = m.thickness;
        // Bars are one pitch apart, and the first starts below the inner margin and the depth. Bar
        // 1 is therefore at plot.top() + innerMargin + depth + pitch().
        auto barTop = [&](int i) { return plot.top() + m.innerMargin + m.depth + i * m.pitch(); };

        // Bar 1 (10.00): its value inside, white on green, no dark text.
        const QRect longBar(plot.left() + b, barTop(1), chart.GetBarLength(1), t);
        const int w10 = fm.horizontalAdvance(QStringLiteral("10.00"));
        // The value should end 2 pixels short of the bar's right end. With the bar's right at 300
        // and a text 30 wide, the area covers x 268 to 297.
        const QRect inside(longBar.right() - 2 - w10, longBar.top(), w10, t);
        // A low threshold is enough, because smoothing leaves only part of each thin stroke close
        // to white.
        QVERIFY(Count(img, inside, Qt::white) > 10);
        QCOMPARE(Count(img, longBar, Qt::black, 60), 0);
        // More than half of the area must be green. This also proves that the computed rectangle
        // lies on the bar, without which the absence of black above would say little.
        QVERIFY(Count(img, longBar, QColor::fromRgb(kGreen), 20) > longBar.width() * t / 2);

        // Bar 0 (0.20): too short for its value, which stands black on white after it.
        const int len0 = chart.GetBarLength(0);
        // Starts one pixel past the bar and spans the depth, the gap and the text, with 4 pixels
        // to spare.
        const QRect after(plot.left() + b + len0 + 1, barTop(0),
                          m.depth + m.textGap + fm.horizontalAdvance(QStringLiteral("0.20")) + 4,
                          t);
        QVERIFY(Count(img, after, Qt::black, 60) > 10);
        QVERIFY(Count(img, after, Qt::white, 10) > after.width() * t / 2);

        // The long label is cut within its column and ends in three dots: its last
        // three blobs of ink are small and low on the line, unlike the letter before.
        const int column = chart.GetLabelColumnWidth();
        // The long name asks for more than this, so 200 is the width at which the column stops
        // growing.
        QCOMPARE(column, 200);
        // The label column is at the right of the plot. The area takes in the gap beside it and
        // reaches up by the depth above the bar, so that tall letters are not cut off.
        const QRect label(plot.right() - m.textGap - column, barTop(1) - m.depth,
                          column + m.textGap, t + m.depth);
        // Dark text on a light ground: the limit of 150 also catches the greyer pixels at the
        // edges of a letter.
        auto ink = [&](int x, int y) { return qGray(img.pixel(x, y)) < 150; };
        struct Run {
            int left, right, top, bottom;
        };
        QList<Run> runs;  // from the right
        // Walks the pixel columns from right to left and joins touching inked columns into one
        // run. It stops as soon as a fourth run begins, so runs[3] holds only the rightmost inked
        // column of the letter, and its top is the top of that column.
        for (int x = label.right(); x >= label.left() && runs.size() < 4; --x) {
            int top = -1, bottom = -1;
            for (int y = label.top(); y <= label.bottom(); ++y)
                if (ink(x, y)) {
                    // -1 means no ink yet. The first inked pixel from above sets top, and each
                    // later one moves bottom down.
                    if (top < 0) top = y;
                    bottom = y;
                }
            // A run goes on only if the column just to the right belonged to it. An empty column
            // adds nothing, so the next inked one is no longer adjacent and opens a new run.
            const bool continues = !runs.isEmpty() && runs.last().left == x + 1;
            if (top < 0) continue;
            if (continues) {
                Run& r = runs.last();
                r.left = x;
                r.top = std::min(r.top, top);
                r.bottom = std::max(r.bottom, bottom);
            } else {
                runs.append(Run{x, x, top, bottom});
            }
        }
        // Fewer than four runs would mean that dots have merged with each other or with the
        // letter, and the indexes below would not hold.
        QCOMPARE(runs.size(), 4);
        QVERIFY(runs[0].right <= plot.right() - m.textGap);
        const Run& letter = runs[3];
        for (int i = 0; i < 3; ++i) {
            // The difference is between first and last pixel, so a dot may be up to 4 pixels wide
            // and high.
            QVERIFY(runs[i].right - runs[i].left <= 3);
            QVERIFY(runs[i].bottom - runs[i].top <= 3);
            // y grows downwards, so a dot is low when its top is the larger number. The message
            // names the blob because the loop covers three.
            QVERIFY2(runs[i].top > letter.top + 2,
                     qPrintable(QStringLiteral("blob %1 not low: %2 vs %3")
                                    .arg(i)
                                    .arg(runs[i].top)
                                    .arg(letter.top)));
        }
    }

    // The largest value reaches the stated height: B - floor(V * scale), with
    // V * scale = (B - T) - d - 40 when there is no legend.
    void graphReachesItsHeight_data() {
        QTest::addColumn<int>("display");
        QTest::newRow("flat") << GRAPH_DISPLAY_FLAT;
        QTest::newRow("3d") << GRAPH_DISPLAY_3D;
    }
    void graphReachesItsHeight() {
        QFETCH(int, display);
        QWidget host;
        // The chart fills the host completely, which leaves it all 300 pixels of height.
        host.resize(400, 300);
        CTarvexGraphs graph;
        QVERIFY(graph.Create(1, QRect(0, 0, 400, 300), &host, 1003));
        graph.SetGraphDisplayStyle(display);
        // The empty name goes with the formula above, which holds only without a legend.
        graph.InsertGraph(0, QString(), kBlue, kBlue);
        // Index 99 lies past the end, and the values are then appended in turn: 4.0 is expected in
        // slot 1 and 2.0 in slot 2 below.
        for (double v : {1.0, 4.0, 2.0}) graph.InsertItem(0, 99, v);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QImage img = Grab(&graph);
        const QRect c = graph.GetChartRect();
        const int d = graph.GetDepth();
        // The height of the tallest bar. With the chart from y 10 to 250 and a depth of 20, it is
        // 240 - 20 - 40 = 180.
        const int H = (c.bottom() - c.top()) - d - 40;
        // Three values of one graph, the same counts as inserted above. Other counts would shift
        // the slots and the probes would miss the bars.
        const grendal::GraphSlots place = grendal::GraphSlotsFor(c.left(), c.right(), d, 3, 1);
        const int x = place.X(1, 0);
        // Height is measured up from the bottom edge, and Lift(0) raises the base line for graph
        // 0.
        const int top = c.bottom() - place.Lift(0) - H;
        // Probes 3 pixels inside the bar, clear of any edge line on its top, and then the top
        // pixel itself, which only has to be something other than white.
        QVERIFY(Near(img.pixelColor(x, top + 3), QColor::fromRgb(kBlue), 60));
        QVERIFY(!Near(img.pixelColor(x, top), Qt::white, 30));
        // Above it only the bar's top face (3D) and then the white back wall.
        QVERIFY(Near(img.pixelColor(x, top - place.step - 2), Qt::white, 30));
        // The smaller values stay lower: value 2 reaches half the height.
        const int half = c.bottom() - place.Lift(0) - H / 2;
        QVERIFY(Near(img.pixelColor(place.X(2, 0), half + 2), QColor::fromRgb(kBlue), 60));
        QVERIFY(Near(img.pixelColor(place.X(2, 0), half - place.step - 3), Qt::white, 30));
    }

    void graphs_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("display");
        // The four rows pair both styles with both displays, and each has a reference of its own,
        // named in the first column.
        QTest::newRow("bars3d") << "graphs_bars_3d" << GRAPH_STYLE_BARS << GRAPH_DISPLAY_3D;
        QTest::newRow("barsflat") << "graphs_bars_flat" << GRAPH_STYLE_BARS << GRAPH_DISPLAY_FLAT;
        QTest::newRow("lines3d") << "graphs_lines_3d" << GRAPH_STYLE_LINES << GRAPH_DISPLAY_3D;
        QTest::newRow("linesflat")
            << "graphs_lines_flat" << GRAPH_STYLE_LINES << GRAPH_DISPLAY_FLAT;
    }

    void graphs() {
        QFETCH(QString, name);
        QFETCH(int, style);
        QFETCH(int, display);
        QWidget host;
        host.resize(640, 380);
        host.setAutoFillBackground(true);
        CTarvexGraphs graph;
        QVERIFY(graph.Create(1, QRect(10, 10, 620, 360), &host, 1003));
        graph.SetGraphStyle(style);
        graph.SetGraphDisplayStyle(display);
        graph.SetTitle(QStringLiteral("Call Spendings per Hour"));
        graph.SetXTitle(QStringLiteral("Hour of the day"));
        // A printf format for the axis figures: 3.8 becomes "$3.80 ", and the space at the end
        // keeps the text off the axis.
        graph.SetLeftTextFormat(QStringLiteral("$%0.2lf "));
        QStringList hours;
        // Steps of two give 12 labels, "0" to "22", one for each of the 12 values inserted per
        // graph.
        for (int h = 0; h < 24; h += 2) hours << QString::number(h);
        graph.SetBottomTextList(hours);
        // The graphs have to exist before their values, since InsertItem names a graph by its
        // index.
        graph.InsertGraph(0, QStringLiteral("Total Call Spendings"), 0xFFFF00FFu, 0xFFFF00FFu);
        graph.InsertGraph(1, QStringLiteral("Long Distance"), 0xFF0000FFu, 0xFF3060D0u);
        graph.InsertGraph(2, QStringLiteral("International"), 0xFF008000u, 0xFF2E8B57u);
        const double ld[] = {0.2, 0.1, 0.0, 0.3, 1.2, 2.4, 2.0, 1.6, 2.9, 3.8, 2.2, 0.9};
        const double intl[] = {0.0, 0.0, 0.0, 0.4, 0.6, 0.2, 0.0, 0.8, 1.3, 0.7, 0.4, 0.1};
        for (int i = 0; i < 12; ++i) {
            // Graph 0 is the sum of the other two, so it is at least as high as either in each
            // slot. Its peak, 3.8 + 0.7 = 4.5 at index 9, is the largest value in the chart.
            graph.InsertItem(0, i, ld[i] + intl[i]);
            graph.InsertItem(1, i, ld[i]);
            graph.InsertItem(2, i, intl[i]);
        }
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        TARVEX_COMPARE_SNAPSHOT(Grab(&host), name);
    }
};

// The QApplication made here exists before initTestCase pins the look, and it is shared by the
// tests, so what is pinned there holds for each of them.
QTEST_MAIN(SnapshotTest)
#include "snapshot_test.moc"
