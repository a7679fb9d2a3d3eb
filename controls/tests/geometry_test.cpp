// The arithmetic of the controls without windows: scrolling, text cutting,
// comparisons, arrow outlines, the message box layout and chart geometry.
#include <QtTest>
#include <vector>

#include "grendal/layout.h"
#include "grendal/version.h"

using namespace grendal;
// The scrollTarget table keeps its action column in QVariants, so ScrollAction has to be known to
// the meta-type system. The macro belongs at global scope, after the enum is declared and before
// the first addColumn or QFETCH that uses it.
Q_DECLARE_METATYPE(grendal::ScrollAction)

class GeometryTest : public QObject {
    Q_OBJECT
private slots:
    // Both version texts are pinned as literals, so raising either version means changing this
    // test along with it.
    void fileVersion() {
        QCOMPARE(QByteArray(GrendalFileVersion()), QByteArray("1.1"));
        QCOMPARE(QByteArray(GrendalProductVersion()), QByteArray("1.1"));
    }

    // Qt Test runs a slot named with _data before the slot of the same name and then calls that
    // one once per row. The names given to addColumn must match the QFETCH variables in name and
    // type. With rows of 20 pixels, the page counts whole rows only: 210 visible pixels hold ten
    // rows and give 200, while the maximum is the height of all rows, 11 * 20 = 220. When the rows
    // fit, or there are none, the fixed pair 30001 and 30000 comes back instead.
    void scrollRange_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("visible");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("page");
        QTest::newRow("few rows: full bar") << 3 << 200 << 30001 << 30000;
        QTest::newRow("exactly a page") << 10 << 200 << 30001 << 30000;
        QTest::newRow("one row more") << 11 << 200 << 220 << 200;
        QTest::newRow("partial last row") << 11 << 210 << 220 << 200;
        QTest::newRow("no rows") << 0 << 0 << 30001 << 30000;
    }
    // The row height is fixed at 20 here, and the minimum is expected to be 0 in every case.
    void scrollRange() {
        QFETCH(int, count);
        QFETCH(int, visible);
        QFETCH(int, maximum);
        QFETCH(int, page);
        QCOMPARE(ComputeScrollRange(count, 20, visible), (ScrollRange{0, maximum, page}));
    }

    // The limit comes from (21 - 11) * 20 = 200. The results are positions in pixels on row
    // boundaries, and the target has an upper limit but no lower one.
    void scrollTarget_data() {
        QTest::addColumn<ScrollAction>("action");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("thumb");
        QTest::addColumn<int>("expected");
        // 20 rows of 20 pixels in a page of 210: total 21 rows, 11 per page, so at most 200.
        QTest::newRow("line down") << ScrollAction::LineDown << 0 << 0 << 20;
        // One row up from 0 gives -20, not 0: a caller has to expect a negative target and deal
        // with it.
        QTest::newRow("line up at top") << ScrollAction::LineUp << 0 << 0 << -20;
        QTest::newRow("page down rounds down") << ScrollAction::PageDown << 0 << 0 << 200;
        // A page further than 100 would pass the end, so the result stops at the limit of 200.
        QTest::newRow("page down limited") << ScrollAction::PageDown << 100 << 0 << 200;
        QTest::newRow("page up") << ScrollAction::PageUp << 200 << 0 << -20;
        // 133 / 20 is 6 whole rows, so the view goes to 6 * 20 = 120 and starts on a row boundary
        // while the thumb is dragged.
        QTest::newRow("thumb rounds down") << ScrollAction::ThumbTrack << 0 << 133 << 120;
        QTest::newRow("thumb position") << ScrollAction::ThumbPosition << 0 << 60 << 60;
        QTest::newRow("top") << ScrollAction::Top << 120 << 0 << 0;
        QTest::newRow("bottom limited") << ScrollAction::Bottom << 0 << 0 << 200;
        // An action that names no movement gives back the current position, here 40.
        QTest::newRow("other keeps") << ScrollAction::Other << 40 << 0 << 40;
    }
    // The fixed arguments repeat the geometry the table was worked out for: row height 20, page
    // 210, total height 21 * 20 and 11 rows per page. Changing one of them invalidates the
    // expected values.
    void scrollTarget() {
        QFETCH(ScrollAction, action);
        QFETCH(int, pos);
        QFETCH(int, thumb);
        QFETCH(int, expected);
        QCOMPARE(ComputeScrollTarget(action, pos, thumb, 20, 210, 21 * 20, 11), expected);
    }

    // By the limit used in the table above, (3 - 10) * 20 would be -140. The test therefore
    // accepts zero and anything below it, and fails only on a positive target, which would scroll
    // a list that fits.
    void scrollTargetWithFewRows() {
        // Three rows in a page of ten: line down leads nowhere (the bar keeps 0).
        QVERIFY(ComputeScrollTarget(ScrollAction::LineDown, 0, 0, 20, 200, 60, 10) <= 0);
    }

    // Each character counts as 10 pixels, the dots included. A width of 60 therefore holds six
    // characters, three of the text and three dots. The minimum of one character wins over the
    // width: "H..." needs 40 pixels and is still returned for 5. An empty text stays empty and
    // gets no dots.
    void cutWithEllipsis_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("available");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits") << "Hello" << 50 << "Hello";
        QTest::newRow("cut") << "Hello world" << 60 << "Hel...";
        QTest::newRow("at least one character") << "Hello" << 5 << "H...";
        QTest::newRow("one character column") << "Wide" << 10 << "W...";
        QTest::newRow("empty") << "" << 0 << "";
    }
    // The width function is passed in, so the cutting can be checked with exact numbers and
    // without a font.
    void cutWithEllipsis() {
        QFETCH(QString, text);
        QFETCH(int, available);
        QFETCH(QString, expected);
        QCOMPARE(
            CutWithEllipsis(text, available, [](const QString& s) { return int(s.size()) * 10; }),
            expected);
    }

    // A cut never reads as another name shown beside it: not a prefix another name begins
    // with ("Excel Dime De..." beside "Excel Dime Deal"), nor another name whole with "..."
    // after a blank; else the end that tells the name apart stays, cut in the middle.
    void cutDistinct_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("available");  // characters, at 10 pixels each
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("distinct");
        const QString dime = "Excel Dime Deal + WorldRate One";
        const QString prime4 = "Excel Prime Business Select 4 + WorldRate One";
        QTest::newRow("fits") << "Excel Dime Deal" << 15 << "Excel Dime Deal" << true;
        QTest::newRow("a prefix of no other name")
            << "Excel WorldRate One" << 12 << "Excel Wor..." << true;
        // A plain cut to 12 would be "Sprint Se...", which also begins "Sprint Sense". Keeping the
        // end gives 2 + 3 + 7 = 12 characters.
        QTest::newRow("a prefix of a shorter name")
            << "Sprint Sense AnyTime" << 12 << "Sp...AnyTime" << true;
        // Seventeen characters and the dots fill the 20, and the kept part already runs past the
        // end of "Excel Dime Deal", so a plain cut is distinct enough.
        QTest::newRow("past the other name") << dime << 20 << "Excel Dime Deal +..." << true;
        QTest::newRow("short of it: the end tells it apart")
            << dime << 15 << "Excel Dim...One" << true;
        // A plain cut would keep 30 characters, which is "Excel Prime Business Select 4" and a
        // blank, and so would read as that other name followed by dots. The cut in the middle uses
        // 13 + 3 + 17 = 33 characters.
        QTest::newRow("another name whole before the blank")
            << prime4 << 33 << "Excel Prime B...4 + WorldRate One" << true;
        // Every beginning short enough to be cut is shared with "Excel Prime Business Select 3",
        // so only the final digit tells them apart: 16 + 3 + 1 = 20.
        QTest::newRow("a name every cut of which begins another")
            << "Excel Prime Business Select 4" << 20 << "Excel Prime Busi...4" << true;
        // The result has 19 characters, not 20: the sixteenth character of the beginning would be
        // a blank, and it is dropped before the dots.
        QTest::newRow("the last character tells them apart")
            << "AT&T Simplified Calling Plan Promotion No. 2" << 20 << "AT&T Simplified...2"
            << true;
        // Three characters remain beside the dots, too few to keep the "4 + WorldRate One" that
        // separates this name from the one with 3. The plain cut is returned, and the flag reports
        // that it is ambiguous.
        QTest::newRow("no room for a distinct cut") << prime4 << 6 << "Exc..." << false;
    }
    // The same list of names is used for every row, and it contains the text being cut as well, so
    // CutDistinct must not count a name as its own rival.
    void cutDistinct() {
        QFETCH(QString, text);
        QFETCH(int, available);
        QFETCH(QString, expected);
        QFETCH(bool, distinct);
        const QStringList names = {"Excel Dime Deal",
                                   "Excel Dime Deal + WorldRate One",
                                   "Excel WorldRate One",
                                   "Excel Prime Business Select 3",
                                   "Excel Prime Business Select 3 + WorldRate One",
                                   "Excel Prime Business Select 4",
                                   "Excel Prime Business Select 4 + WorldRate One",
                                   "AT&T Simplified Calling Plan Promotion No. 2",
                                   "AT&T Simplified Calling Plan Promotion No. 3",
                                   "Sprint Sense",
                                   "Sprint Sense AnyTime"};
        // The flag starts at the opposite of what is expected, so the test passes only if
        // CutDistinct really writes it.
        bool told = !distinct;
        const QString cut = CutDistinct(
            text, available * 10, [](const QString& s) { return int(s.size()) * 10; }, names,
            &told);
        QCOMPARE(cut, expected);
        QCOMPARE(told, distinct);
        // At 10 pixels a character, a limit in characters is the same as the limit in pixels
        // passed above.
        QVERIFY(cut.size() <= available);
    }

    // Texts compare as their UTF-8 bytes do, also beyond the basic plane (where UTF-16
    // units order otherwise) and with lone surrogates.
    void compareBytesAsUtf8() {
        // An example of the difference: U+FF04 is the unit FF04 in UTF-16 and sorts after U+1F600,
        // whose first unit is D83D. In UTF-8 they begin with the bytes EF and F0, so the order is
        // reversed.
        const QList<QString> texts = {
            "",
            "a",
            "ab",
            "$",
            "?",
            QString(QChar(0xFF04)),
            QString(QChar(0xE000)) + "a",
            QString::fromUcs4(U"\U0001F600"),
            QString::fromUcs4(U"\U0001F601"),
            QString::fromUcs4(U"x\U0001F600"),
            QString("x") + QChar(0xD83D),
            QString("x") + QChar(0xD83D) + "a",
            QString("x") + QChar(0xDE00),
            "x?",
            "x?a",
        };
        // Every text is compared with every text, itself included, so both directions of a pair
        // and equality are covered.
        for (const QString& a : texts) {
            for (const QString& b : texts) {
                // The expected order comes from toUtf8 itself, so whatever Qt writes for a lone
                // surrogate is what CompareBytes has to agree with.
                const QByteArray x = a.toUtf8(), y = b.toUtf8();
                // Bytes must compare as unsigned. With a signed char, those from 0x80 up would be
                // negative and sort before ASCII.
                const auto bytes = [](const QByteArray& t) {
                    return std::vector<unsigned char>(t.begin(), t.end());
                };
                // The vectors compare lexicographically, so a text that is the beginning of
                // another comes first.
                const int expected = bytes(x) < bytes(y) ? -1 : bytes(y) < bytes(x) ? 1 : 0;
                const int c = CompareBytes(a, b);
                QVERIFY2((c > 0) - (c < 0) == expected, qPrintable(a.toHtmlEscaped() + " " + b));
            }
        }
    }

    // Two cells that both hold a dollar sign and a number compare by amount, and all others by
    // their bytes. "$9.50" comes before "$10" because 9.5 is less than 10, although the character
    // 9 sorts after 1. "$5.00" and "$5" are equal although their texts differ, so a result of 0
    // does not mean identical cells.
    void compareListCells_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("money by amount") << "$9.50"
                                         << "$10" << -1;
        QTest::newRow("money larger") << "$10"
                                      << "$9.5" << 1;
        QTest::newRow("equal amounts") << "$5.00"
                                       << "$5" << 0;
        // The amount may be written with an exponent: 1e2 is 100 and so larger than 99.
        QTest::newRow("exponent") << "$1e2"
                                  << "$99" << 1;
        // One side is no number, so both are compared as text, and the letter a (0x61) sorts after
        // the digit 1 (0x31).
        QTest::newRow("dollar letter is text") << "$a"
                                               << "$10" << 1;
        QTest::newRow("text") << "abc"
                              << "abd" << -1;
        QTest::newRow("case-sensitive") << "B"
                                        << "a" << -1;
        QTest::newRow("prefix first") << "ab"
                                      << "abc" << -1;
        // In UTF-8 the accented letter begins with 0xC3, which is above z (0x7A) only when bytes
        // are unsigned.
        QTest::newRow("unsigned bytes") << "\u00e9"
                                        << "z" << 1;
    }
    // Only the sign of the result is checked; its size carries no meaning here.
    void compareListCells() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int c = CompareListCells(a, b);
        QCOMPARE((c > 0) - (c < 0), sign);
    }

    // A format is used only if it holds exactly one floating-point conversion; a doubled percent
    // sign is plain text and does not count. Otherwise the fallback format prints the value, which
    // is why each refused row expects "1.00".
    void formatNumber_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default") << "%0.02lf" << 3.14159 << "3.14";
        QTest::newRow("dollars") << "$%0.2lf " << 2.0 << "$2.00 ";
        QTest::newRow("percent sign") << "100%% %0.0lf" << 5.0 << "100% 5";
        // Passing a double to this conversion would make printf read it as a pointer, which is
        // undefined behaviour, so it has to be refused before formatting.
        QTest::newRow("string conversion refused") << "%s" << 1.0 << "1.00";
        QTest::newRow("integer conversion refused") << "%d" << 1.0 << "1.00";
        // The second conversion would read an argument that is not passed.
        QTest::newRow("two conversions refused") << "%f %f" << 1.0 << "1.00";
        // This conversion writes through a pointer argument instead of printing, and the only
        // argument is a double.
        QTest::newRow("write-back refused") << "%n" << 1.0 << "1.00";
        QTest::newRow("no conversion refused") << "abc" << 1.0 << "1.00";
    }
    void formatNumber() {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, expected);
        // The third argument is the fallback, which turns 1.0 into "1.00".
        QCOMPARE(FormatNumber(format, value, QStringLiteral("%0.02lf")), expected);
    }

    // Directions run clockwise in eighths of a turn, starting from down. The tips lie on the edge
    // of a 23 x 23 window, so each coordinate is 0, 11 (the middle) or 22 (the last pixel).
    void arrowShapes_data() {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QPoint>("tip");
        QTest::newRow("down") << 0 << QPoint(11, 22);
        QTest::newRow("down-left") << 1 << QPoint(0, 22);
        QTest::newRow("left") << 2 << QPoint(0, 11);
        QTest::newRow("up-left") << 3 << QPoint(0, 0);
        QTest::newRow("up") << 4 << QPoint(11, 0);
        QTest::newRow("up-right") << 5 << QPoint(22, 0);
        QTest::newRow("right") << 6 << QPoint(22, 11);
        QTest::newRow("down-right") << 7 << QPoint(22, 22);
    }
    void arrowShapes() {
        QFETCH(int, direction);
        QFETCH(QPoint, tip);
        ArrowShape shape;
        QVERIFY(ArrowShapeFor(direction, &shape));
        QCOMPARE(shape.tip, tip);
        QVERIFY(shape.outline.size() >= 8);
        // The outline stays within the 23 x 23 window and reaches the tip.
        QVERIFY(QRect(0, 0, 24, 24).contains(shape.outline.boundingRect()));
        // A filled polygon can leave out the pixels along its right and lower edges, so the filled
        // area is widened by one pixel on each side before the tip is looked for in it.
        QVERIFY(QRegion(shape.outline, Qt::OddEvenFill)
                    .boundingRect()
                    .adjusted(-1, -1, 1, 1)
                    .contains(tip));
    }
    // The value 999 is accepted but gives an empty outline with its tip at the origin, so success
    // alone does not mean there is something to draw. The values next to it and next to the range
    // 0 to 7 are refused.
    void arrowShapeRefusals() {
        ArrowShape shape;
        QVERIFY(ArrowShapeFor(999, &shape));
        QVERIFY(shape.outline.isEmpty());
        QCOMPARE(shape.tip, QPoint(0, 0));
        for (int bad : {-1, 8, 998, 1000}) QVERIFY(!ArrowShapeFor(bad, &shape));
    }

    // The tour's text window beside what a step names: (wanted place, what to keep clear,
    // screen) -> where it goes. In every case the window keeps its size, stays inside the
    // screen and off keepClear (by the gap wherever the screen has room for it).
    void placeBeside_data() {
        // All cases use a gap of 8. A side is chosen only if the window fits on the screen there,
        // and among such sides the one needing the shortest move wins.
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("keepClear");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("expected");
        const QRect screen(0, 0, 1280, 1024);
        QTest::newRow("clear already: stays")
            << QRect(600, 600, 300, 100) << QRect(100, 100, 150, 24) << screen
            << QRect(600, 600, 300, 100);
        QTest::newRow("nothing to keep clear: stays, even off the screen")
            << QRect(1200, -40, 300, 100) << QRect() << screen << QRect(1200, -40, 300, 100);
        // The window is moved just far enough: 1280 - 300 = 980 across and 1024 - 100 = 924 down.
        QTest::newRow("clear but off the screen: pulled in")
            << QRect(1100, 950, 300, 100) << QRect(100, 100, 150, 24) << screen
            << QRect(980, 924, 300, 100);
        // Below the field means 100 + 24 + 8 = 132, a move of 42. Above it would start at -8, off
        // the screen, and right of it would be a move of 158.
        QTest::newRow("over a field: below it, the nearest side")
            << QRect(100, 90, 300, 100) << QRect(100, 100, 150, 24) << screen
            << QRect(100, 132, 300, 100);
        QTest::newRow("over a tall list: right of it")
            << QRect(120, 300, 300, 100) << QRect(100, 100, 150, 600) << screen
            << QRect(258, 300, 300, 100);
        // Left of the list is 1100 - 8 - 300 = 792, a move of 208. Below it, at 908, the window
        // would also fit, but that is 608 away.
        QTest::newRow("list at the right edge: left of it")
            << QRect(1000, 300, 300, 100) << QRect(1100, 100, 180, 800) << screen
            << QRect(792, 300, 300, 100);
        QTest::newRow("button at the bottom edge: above it")
            << QRect(500, 900, 300, 100) << QRect(0, 990, 1280, 34) << screen
            << QRect(500, 882, 300, 100);
        // With the gap, the window would start at 98 and end at 398, past the 390 of the screen.
        // At 90 it touches both the area to keep clear and the edge of the screen, but overlaps
        // nothing.
        QTest::newRow("no room for the gap: inside, covering least")
            << QRect(50, 0, 300, 100) << QRect(30, 10, 60, 110) << QRect(0, 0, 390, 130)
            << QRect(90, 0, 300, 100);
    }
    void placeBeside() {
        QFETCH(QRect, wanted);
        QFETCH(QRect, keepClear);
        QFETCH(QRect, screen);
        QFETCH(QRect, expected);
        const QRect placed = PlaceBeside(wanted, keepClear, screen, 8);
        QCOMPARE(placed, expected);
        QCOMPARE(placed.size(), wanted.size());
        // With nothing to keep clear, the window may stay partly off the screen, so the checks
        // below do not apply.
        if (keepClear.isEmpty()) return;
        QVERIFY(screen.contains(placed));
        QVERIFY(!placed.intersects(keepClear));
        // The row without room for the gap is recognised by its name, so this text must stay the
        // same as in the table. Comparing through QByteArray compares the characters, not the
        // pointers.
        if (QTest::currentDataTag() != QByteArray("no room for the gap: inside, covering least"))
            QVERIFY(!placed.intersects(keepClear.adjusted(-8, -8, 8, 8)));
    }

    // One content object serves three layouts, and each later part changes only some of its
    // fields. The buttons and texts set earlier carry over, so the parts depend on their order.
    void messageBoxLayout() {
        // A font of 6 x 13 pixels per character and one pixel per unit.
        auto measure = [](const QString& s) { return QSize(int(s.size()) * 6, 13); };
        MessageBoxContent c;
        c.message = QStringLiteral("One\nTwo\nThree\n");
        c.names[0] = QStringLiteral("&Ok");
        c.ids[0] = 1;
        // This value centres the buttons; the later parts use 0 for right and 0x40000000 for left.
        c.alignment = 0x20000000u;
        MessageBoxLayout l = LayoutMessageBox(c, measure, 1.0);
        QCOMPARE(l.items.size(), 4);  // three lines (the empty last part is skipped), one button
        QCOMPARE(l.items[0].rect, QRect(10, 10, 18, 13));
        QCOMPARE(l.items[2].rect.top(), 30);  // 10 units per line, whatever the text height
        const MessageBoxItem& ok = l.items[3];
        QCOMPARE(ok.kind, MessageBoxItem::Button);
        // (67 - 50) / 2 is 8.5 and is truncated to 8. The top is 10 units below the third line,
        // which takes 30 to 40.
        QCOMPARE(ok.rect, QRect(8, 50, 50, 14));  // centred in a 67-unit dialog
        QVERIFY(ok.isDefault);
        // The height is the button's top 50, its height 14 and 7 units below it.
        QCOMPARE(l.size, QSize(67, 71));

        // Icon, check box and three buttons aligned right; the first button leftmost.
        c.message = QStringLiteral("A rather long line of text here");
        c.icon = 0x40;
        c.checkText = QStringLiteral("Don't show me again");
        c.names[1] = QStringLiteral("&No");
        c.ids[1] = 7;
        c.names[2] = QStringLiteral("&Cancel");
        c.ids[2] = 2;
        c.names[3] = QStringLiteral("&Later");  // no id: not shown
        // The index counts from zero in the order of names, so this is "&Cancel".
        c.defaultButton = 2;
        c.alignment = 0;
        l = LayoutMessageBox(c, measure, 1.0);
        QCOMPARE(l.items[0].kind, MessageBoxItem::Icon);
        QCOMPARE(l.items[0].rect, QRect(10, 10, 20, 20));
        QCOMPARE(l.items[1].rect.topLeft(), QPoint(50, 10));
        QCOMPARE(l.items[2].kind, MessageBoxItem::Check);
        QCOMPARE(l.items[2].rect, QRect(10, 45, 19 * 6 + 16, 13));
        // The text starts at 50 to leave room for the icon, has 31 characters of 6 units and is
        // followed by 7 units, 243 in all.
        const int width = 50 + 31 * 6 + 7;
        QCOMPARE(l.size.width(), width);
        QCOMPARE(l.items.size(), 6);
        // Buttons are stored from right to left, so the last one with an id comes first among
        // them, and the first button is the last item.
        QCOMPARE(l.items[3].text, QStringLiteral("&Cancel"));
        QCOMPARE(l.items[3].rect, QRect(width - 57, 65, 50, 14));
        QVERIFY(l.items[3].isDefault);
        QCOMPARE(l.items[5].text, QStringLiteral("&Ok"));
        // Each button takes 50 units and a space of 7, so the third from the right starts at 243 -
        // 171 = 72.
        QCOMPARE(l.items[5].rect.left(), width - 3 * 57);
        QVERIFY(!l.items[5].isDefault);

        // Left alignment: the first button 10 units from the left edge; a default
        // index without a button falls back to the first.
        c.alignment = 0x40000000u;
        // Index 3 is "&Later", which has no id and therefore no button.
        c.defaultButton = 3;
        l = LayoutMessageBox(c, measure, 1.0);
        QCOMPARE(l.items[5].rect.left(), 10);
        QVERIFY(l.items[5].isDefault);
    }

    // Pressing covers whole rows only; tooltips also cover the partly visible last row.
    void sheetRowButtonHitTest_data() {
        // The 210 pixels below the header hold ten whole rows of 20 and half of an eleventh. Both
        // functions return the place among the visible rows, not the row number: scrolled by 40,
        // the third visible row is still 2. A result of -1 means no row.
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("expectedTip");
        QTest::newRow("third visible row") << QPoint(5, 20 + 2 * 20 + 5) << 10 << 40 << 2 << 2;
        QTest::newRow("right of the strip") << QPoint(25, 65) << 10 << 40 << -1 << -1;
        QTest::newRow("on the header") << QPoint(5, 10) << 10 << 0 << -1 << -1;
        QTest::newRow("below the last row") << QPoint(5, 20 + 3 * 20 + 5) << 3 << 0 << -1 << -1;
        // This is the lowest pixel of the row, 79, which still belongs to it; the next one would
        // be outside.
        QTest::newRow("last row") << QPoint(5, 20 + 2 * 20 + 19) << 3 << 0 << 2 << 2;
        QTest::newRow("partial row at the bottom")
            << QPoint(5, 20 + 10 * 20 + 5) << 30 << 0 << -1 << 10;
        QTest::newRow("partial row without a row")
            << QPoint(5, 20 + 10 * 20 + 5) << 10 << 0 << -1 << -1;
        // Nineteen rows are scrolled away, so visible row 10 is row 29, the last of 30, and still
        // has a tooltip.
        QTest::newRow("partial row, scrolled to the end")
            << QPoint(5, 20 + 10 * 20 + 5) << 30 << 19 * 20 << -1 << 10;
        QTest::newRow("past the partial row") << QPoint(5, 20 + 11 * 20 + 5) << 30 << 0 << -1 << -1;
    }
    // Both functions get the same point and geometry, so a row of the table shows directly where
    // pressing and tooltips differ.
    void sheetRowButtonHitTest() {
        QFETCH(QPoint, point);
        QFETCH(int, rows);
        QFETCH(int, offset);
        QFETCH(int, expected);
        QFETCH(int, expectedTip);
        QCOMPARE(SheetRowButtonAt(point, 20, 20, 210, rows, offset), expected);
        QCOMPARE(SheetRowTipAt(point, 20, 20, 210, rows, offset), expectedTip);
    }

    // All the measures follow from the single number 16 in whole pixels, so a changed proportion
    // or rounding shows up here by name.
    void barGeometry() {
        const BarChartMetrics m = BarChartMetricsFor(16);
        QCOMPARE(m.innerMargin, 2);
        QCOMPARE(m.depth, 12);
        QCOMPARE(m.margin2, 2);
        QCOMPARE(m.valueGap, 4);
        QCOMPARE(m.textGap, 5);
        QCOMPARE(m.barOffset, 3);
        QCOMPARE(m.thickness, 14);
        QCOMPARE(m.pitch(), 26);
    }

    // The length is value / middle * 200, with the fraction cut off: 1 / 3 * 200 is 66.67 and
    // gives 66. A value of twice the middle fills the 400 pixels that remain beside the depth. A
    // value or middle that is zero or negative gives no bar.
    void barLength_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("middle");
        QTest::addColumn<int>("expected");
        // Plotting width 412 and depth 12: half is 200.
        QTest::newRow("value equals middle") << 40.0 << 40.0 << 200;
        QTest::newRow("half the middle") << 20.0 << 40.0 << 100;
        QTest::newRow("twice the middle") << 80.0 << 40.0 << 400;
        QTest::newRow("truncated") << 1.0 << 3.0 << 66;
        QTest::newRow("middle zero") << 5.0 << 0.0 << 0;
        QTest::newRow("middle negative") << 5.0 << -4294967296.0 << 0;
        QTest::newRow("value zero") << 0.0 << 40.0 << 0;
        QTest::newRow("value negative") << -5.0 << 40.0 << 0;
        // NaN is neither above nor below zero, so a plain test for "zero or less" lets it through,
        // and converting it to an integer is undefined.
        QTest::newRow("not a number") << qQNaN() << 40.0 << 0;
    }
    void barLength() {
        QFETCH(double, value);
        QFETCH(double, middle);
        QFETCH(int, expected);
        QCOMPARE(BarLength(value, middle, 412, 12), expected);
    }

    // Bars are scaled together, by room / longest, and only when the longest does not fit. Their
    // ratios are kept: 500 * 300 / 600 = 250.
    void fitBarLength_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("longest");
        QTest::addColumn<int>("room");
        QTest::addColumn<int>("expected");
        QTest::newRow("the longest fits: unchanged") << 150 << 300 << 300 << 150;
        QTest::newRow("the longest is cut to the room") << 600 << 600 << 300 << 300;
        QTest::newRow("a shorter one in the same ratio") << 500 << 600 << 300 << 250;
        QTest::newRow("truncated") << 1 << 3 << 2 << 0;
        QTest::newRow("no room") << 50 << 600 << 0 << 0;
        // With a longest bar of 0 the result must be 0 without dividing by it.
        QTest::newRow("nothing to draw") << 0 << 0 << 300 << 0;
    }
    void fitBarLength() {
        QFETCH(int, length);
        QFETCH(int, longest);
        QFETCH(int, room);
        QFETCH(int, expected);
        QCOMPARE(FitBarLength(length, longest, room), expected);
    }

    // The depth grows with the number of series. No points or no series gives 0 instead of a
    // division by zero.
    void graphDepth() {
        QCOMPARE(GraphDepth(600, 12, 3), 23);
        QCOMPARE(GraphDepth(600, 12, 1), 7);
        QCOMPARE(GraphDepth(600, 0, 3), 0);
        QCOMPARE(GraphDepth(600, 12, 0), 0);
    }

    // Slot centres start at left + w / 2 + remainder / 2 - d; series stand d / S
    // apart in depth, the back one (series 0) over the slot's label.
    void graphSlots() {
        // The arguments are the left and right ends, the depth, the number of slots and the number
        // of series. The depth 23 is what graphDepth expects for the same chart.
        const GraphSlots g = GraphSlotsFor(0, 600, 23, 12, 3);
        QCOMPARE(g.width, 48);  // (600 - 23) / 12, remainder 1
        QCOMPARE(g.first, 24 + 0 - 23);
        // 23 / 3 is truncated to 7, so the three series together use 21 of the 23 pixels.
        QCOMPARE(g.step, 7);
        QCOMPARE(g.X(0, 2), 1 + 7);   // front series
        QCOMPARE(g.X(0, 0), 1 + 21);  // back series
        // Slot 3 lies three widths of 48 to the right, and the back series is shifted by three
        // steps: 1 + 144 + 21 = 166.
        QCOMPARE(g.X(3, 0), 1 + 3 * 48 + 21);
        QCOMPARE(g.LabelX(3), g.X(3, 0));
        QCOMPARE(g.Lift(2), 0);  // the front series stands on the front edge
        // The lift counts the steps behind the front series: series 0 is two behind it, 2 * 7 =
        // 14.
        QCOMPARE(g.Lift(0), 14);
        // Without depth the step is 0, so all series of a slot stand at the same place and none is
        // lifted.
        const GraphSlots flat = GraphSlotsFor(10, 611, 0, 4, 2);
        QCOMPARE(flat.width, 150);  // 601 / 4, remainder 1
        QCOMPARE(flat.first, 10 + 75);
        QCOMPARE(flat.X(1, 0), flat.X(1, 1));
        QCOMPARE(flat.Lift(0), 0);
        // No slots must give a width of 0, not a division by zero.
        QCOMPARE(GraphSlotsFor(0, 600, 23, 0, 3).width, 0);
    }
};

// This main function creates no application object, so the code tested here must manage without
// windows or fonts, which is why the tests pass their own measuring functions. The moc output is
// included after it because the class with Q_OBJECT is defined in a source file.
QTEST_APPLESS_MAIN(GeometryTest)
#include "geometry_test.moc"
