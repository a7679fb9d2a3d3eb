// The spreadsheet grid: cells, sorting, scrolling and the row buttons, driven
// through its scroll bar, header and mouse.
#include "grendal/spreadsheet.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

#include "focusmark.h"
#include "grendal/layout.h"
#include "tipprobe.h"

namespace {
// Drives the grid widget in a real window and reads the outcome back through its getters, its
// signals, grabbed pixels and tooltips. Qt Test runs init() before and cleanup() after each test
// slot, so a test starts with an empty three-column grid and inherits no rows, sort state or
// scroll offset. Much of the geometry rests on one unit, the row height u from GetItemHeight(): it
// is also the header's height and the width set aside for the scroll bar. Scroll offsets are
// pixels in whole multiples of u, so the row in a visible slot is offset / u + slot.
int ReverseCompare(const QString& a, const QString& b, int) {
    return QString::compare(b, a);
}
}  // namespace

// Qt Test calls the private slots as tests; the helpers above them stay outside that section so
// that they are not run as tests themselves.
class SpreadSheetTest : public QObject {
    Q_OBJECT
private:
    // Owns the sheet once Create() has made it a child, which is why cleanup() deletes nothing
    // else.
    QWidget* host = nullptr;
    CTarvexSpreadSheet* sheet = nullptr;

    // Expects an empty sheet, since row i is inserted at index i. The number is padded to two
    // digits, so "Plan 02" sorts before "Plan 10" and text order equals row order. The totals run
    // the other way, from $50.00 in row 0 to $21.00 in row 29.
    void Fill(int rows) {
        for (int i = 0; i < rows; ++i) {
            sheet->InsertItem(i, QStringLiteral("Plan %1").arg(i, 2, 10, QChar('0')), 0xFF000000u,
                              0);
            sheet->SetItemText(i, 1, QStringLiteral("$%1.00").arg(50 - i), 0xFF008000u, 1);
        }
    }
    // Reads the cells in row order, so comparing the list checks the order and the row count at
    // once.
    QStringList Column(int c) const {
        QStringList out;
        for (int r = 0; r < sheet->GetItemCount(); ++r) out << sheet->GetItemText(r, c);
        return out;
    }

private slots:
    void init() {
        host = new QWidget;
        host->resize(500, 300);
        sheet = new CTarvexSpreadSheet;
        QVERIFY(sheet->Create(1, QRect(5, 5, 420, 245), host, 1001));
        sheet->InsertColumn(0, "Plan", 0, 200);
        sheet->InsertColumn(1, "Total", 1, 100);
        // A width of -1 asks for a column as wide as its heading text; creation() checks this
        // against GetStringWidth().
        sheet->InsertColumn(2, "Kind", 0, -1);
        host->show();
        // Focus, painting and header geometry are only meaningful once the window is on screen, so
        // each test waits for it here.
        QVERIFY(QTest::qWaitForWindowExposed(host));
    }
    void cleanup() { delete host; }

    void creation() {
        const int u = sheet->GetItemHeight();
        QVERIFY(u >= 16);
        // Create() trims the requested height of 245 to whole rows plus 2 pixels, and gives up a
        // row if that would exceed the request. With u = 20 it is 12 * 20 + 2 = 242; with u = 35
        // it would be 247, so it becomes 212.
        int expected = (245 / u) * u + 2;
        if (expected > 245) expected -= u;
        QCOMPARE(sheet->height(), expected);
        QCOMPARE(sheet->GetHeader()->height(), u);
        QCOMPARE(sheet->GetHeader()->sectionSize(2), sheet->GetStringWidth("Kind"));
        QCOMPARE(sheet->GetStringWidth(""), 12);
        QCOMPARE(sheet->GetDlgCtrlID(), 1001u);
        const int grid = sheet->GetClientRect().height() - u;
        // Rounds up, so a partly visible last row counts: a grid of 230 pixels with u = 20 gives
        // (230 + 19) / 20 = 12 rows, 11 of them whole.
        QCOMPARE(sheet->GetCountPerPage(), (grid + u - 1) / u);
        // Without a parent Create() reports failure.
        QVERIFY(!CTarvexSpreadSheet().Create(1, QRect(0, 0, 10, 10), nullptr, 1));
    }

    void cells() {
        QCOMPARE(sheet->InsertItem(5, "A", 1, 0), 0);  // past the end appends
        QCOMPARE(sheet->InsertItem(1, "C", 3, 1), 1);
        QCOMPARE(sheet->InsertItem(1, "B", 2, 0),
                 1);  // in the middle: C moves down with its colour and style
        QCOMPARE(Column(0), (QStringList{"A", "B", "C"}));
        QCOMPARE(sheet->GetItemColor(2, 0), 3u);
        QCOMPARE(sheet->GetItemStyle(2, 0), 1u);
        QVERIFY(sheet->SetItemText(1, 2, "kind", 7, 1));
        QCOMPARE(sheet->GetItemText(1, 1), QString());  // grown to the heading count
        QCOMPARE(sheet->GetItemColor(1, 2), 7u);
        QVERIFY(!sheet->SetItemText(1, 3, "x", 0, 0));  // no such heading
        QVERIFY(!sheet->SetItemText(3, 0, "x", 0, 0));
        QVERIFY(!sheet->SetItemText(-1, 0, "x", 0, 0));
        QVERIFY(!sheet->SetItemText(0, 0, QString(), 0, 0));
        QVERIFY(sheet->SetItemText(0, 0, "", 0, 0));  // empty is not null
        QCOMPARE(sheet->GetItemText(9, 0), QString());
        QCOMPARE(sheet->GetItemText(0, 9), QString());
    }

    void sortingToggles() {
        // Index 99 lies past the end, so each insert appends and the rows start in the order b, c,
        // a.
        for (const char* t : {"b", "c", "a"}) sheet->InsertItem(99, t, 0, 0);
        for (int r = 0; r < 3; ++r)
            sheet->SetItemText(r, 1, sheet->GetItemText(r, 0).toUpper(), 0, 0);
        QVERIFY(sheet->SortItems(1, true));
        QCOMPARE(Column(1), (QStringList{"A", "B", "C"}));
        QCOMPARE(sheet->GetSortColumn(), 1);
        // Sorting the remembered column again with toggle on reverses it and resets the remembered
        // column to -1. The third call therefore finds no remembered column and sorts ascending
        // again.
        sheet->SortItems(1, true);
        QCOMPARE(Column(1), (QStringList{"C", "B", "A"}));
        QCOMPARE(sheet->GetSortColumn(), -1);
        sheet->SortItems(1, true);
        QCOMPARE(Column(1), (QStringList{"A", "B", "C"}));
        // Without toggle: ascending, and the remembered column stays.
        sheet->SortItems(0, false);
        QCOMPARE(sheet->GetSortColumn(), 1);
        // Column 1 is still remembered at this point, so the -1 below comes from deleting the
        // rows.
        sheet->DeleteAllItems();
        QCOMPARE(sheet->GetSortColumn(), -1);
        QCOMPARE(sheet->GetItemCount(), 0);
    }

    void equalTextsByColour() {
        const unsigned colours[] = {5, 9, 7};
        for (unsigned c : colours) sheet->InsertItem(99, "same", c, 0);
        // With equal texts the colour decides, the higher value first in ascending order: 5, 9, 7
        // becomes 9, 7, 5. The toggled sort must reverse the ties as well, giving 5, 7, 9.
        sheet->SortItems(0, true);
        QCOMPARE(QList<unsigned>({sheet->GetItemColor(0, 0), sheet->GetItemColor(1, 0),
                                  sheet->GetItemColor(2, 0)}),
                 QList<unsigned>({9, 7, 5}));
        sheet->SortItems(0, true);
        QCOMPARE(QList<unsigned>({sheet->GetItemColor(0, 0), sheet->GetItemColor(1, 0),
                                  sheet->GetItemColor(2, 0)}),
                 QList<unsigned>({5, 7, 9}));
    }

    void sortCallbackAndMissingCells() {
        for (const char* t : {"b", "c", "a"}) sheet->InsertItem(99, t, 0, 0);
        // The callback replaces the built-in comparison, so an ascending sort through
        // ReverseCompare comes out as c, b, a. Setting nullptr afterwards brings the built-in
        // order back.
        sheet->SetSortFunc(ReverseCompare);
        sheet->SortItems(0, false);
        QCOMPARE(Column(0), (QStringList{"c", "b", "a"}));
        sheet->SetSortFunc(nullptr);
        sheet->SetItemText(0, 2, "z", 0, 0);  // the others have no cell there: empty
        // Missing cells compare as empty text and sort ahead of "z", so the row that held it moves
        // from first to last, index 2.
        sheet->SortItems(2, false);
        QCOMPARE(sheet->GetItemText(2, 2), QStringLiteral("z"));
    }

    void headerClickSorts() {
        for (const char* t : {"b", "a"}) sheet->InsertItem(99, t, 0, 0);
        QHeaderView* header = sheet->GetHeader();
        // The click goes to the viewport because a header view receives its mouse input there.
        // Twenty pixels into the section keeps it off the divider, where a press would start a
        // resize.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionPosition(0) + 20, header->height() / 2));
        QCOMPARE(Column(0), (QStringList{"a", "b"}));
        QCOMPARE(sheet->GetSortColumn(), 0);
    }

    void dividerDragStaysInTheGrid() {
        QHeaderView* header = sheet->GetHeader();
        header->resizeSection(0, 2000);  // as a drag of the divider far to the right
        // The right limit leaves out the strip of width u that the scroll bar takes up.
        const int gridRight = sheet->GetClientRect().right() - sheet->GetItemHeight();
        // The oversized drag must be cut to what fits, not refused: the column still grows beyond
        // its initial 200.
        QVERIFY(header->sectionSize(0) > 200);
        QVERIFY(sheet->GetClientRect().left() + header->sectionSize(0) <= gridRight - 1);
        // Columns set up by the program are not limited.
        sheet->InsertColumn(3, "Wide", 0, 1500);
        QCOMPARE(header->sectionSize(3), 1500);
    }

    void scrollingWithFewRows() {
        Fill(3);
        // The fields are minimum, maximum and page. Three rows fit in the view, and a page of
        // 30000 in a range up to 30001 leaves nothing to scroll, so the single step below must
        // keep the offset at 0.
        QCOMPARE(sheet->GetScrollRange(), (grendal::ScrollRange{0, 30001, 30000}));
        sheet->GetScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(sheet->GetScrollOffset(), 0);
    }

    void scrollingByRows() {
        Fill(30);
        const int u = sheet->GetItemHeight();
        const int page = sheet->GetClientRect().height() - u;
        // The page counts whole rows only: with u = 20 and 230 pixels of grid it is 11 * 20 = 220,
        // not 230.
        QCOMPARE(sheet->GetScrollRange(), (grendal::ScrollRange{0, 30 * u, (page / u) * u}));
        QScrollBar* bar = sheet->GetScrollBar();
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(sheet->GetScrollOffset(), u);
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        // When the last slot is only partly visible, one extra row is added so that the final row
        // can scroll into a whole slot. With u = 20 and page = 230 the total is 31 * 20 = 620, and
        // 620 - 20 * 12 = 380 puts row 19 on top and row 29 in the eleventh, whole slot.
        const int total = (30 + (page % u ? 1 : 0)) * u;
        QCOMPARE(sheet->GetScrollOffset(),
                 std::min(bar->maximum(), total - u * sheet->GetCountPerPage()));
        QCOMPARE(sheet->GetScrollOffset() % u, 0);
        sheet->Scroll(grendal::ScrollAction::Top);
        QCOMPARE(sheet->GetScrollOffset(), 0);
        // A thumb position between rows snaps back to a row boundary, here from 2u + 3 to 2u.
        sheet->Scroll(grendal::ScrollAction::ThumbTrack, u * 2 + 3);
        QCOMPARE(sheet->GetScrollOffset(), 2 * u);
        // Inserting a row scrolls back to the top.
        sheet->InsertItem(0, "new", 0, 0);
        QCOMPARE(sheet->GetScrollOffset(), 0);
    }

    void rowButtons() {
        Fill(30);
        QSignalSpy spy(sheet, &CTarvexSpreadSheet::rowNotify);
        sheet->Scroll(grendal::ScrollAction::ThumbTrack, 2 * sheet->GetItemHeight());
        // GetRowButtonRect() takes a visible slot, not a row: slot 2 with two rows scrolled away
        // is row 4, the number the signal must carry.
        const QPoint third = sheet->GetRowButtonRect(2).center();
        QTest::mouseClick(sheet, Qt::LeftButton, {}, third);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toUInt(), 1001u);
        QCOMPARE(spy[0][1].toInt(), 4);
        // A click focuses the grid, but hasFocus() can only be true while the host is the active
        // window, which the platform may not grant.
        QVERIFY(sheet->hasFocus() || !host->isActiveWindow());
        QCOMPARE(sheet->GetCurrentRow(), 4);

        // Pressing, then leaving the strip before releasing, sends nothing.
        QTest::mousePress(sheet, Qt::LeftButton, {}, third);
        // Built by hand so that the event reports the left button as still held, making it a drag
        // off the button and not a hover.
        QMouseEvent move(QEvent::MouseMove, QPointF(third.x() + 200, third.y()),
                         sheet->mapToGlobal(QPointF(third.x() + 200, third.y())), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(sheet, &move);
        QTest::mouseRelease(sheet, Qt::LeftButton, {}, QPoint(third.x() + 200, third.y()));
        QCOMPARE(spy.size(), 1);

        // Outside the strip nothing is pressed.
        QTest::mouseClick(sheet, Qt::LeftButton, {}, third + QPoint(100, 0));
        QCOMPARE(spy.size(), 1);
    }

    // The keyboard reaches the grid itself, never its scroll bar: the chosen row is framed
    // while the grid has it, the arrows and page keys move it (in view), and Enter or Space
    // does what the row's "?" does. An empty grid with the keyboard is framed whole.
    void keyboardChoosesARow() {
        QCOMPARE(sheet->GetScrollBar()->focusPolicy(), Qt::NoFocus);
        QVERIFY(sheet->focusPolicy() & Qt::TabFocus);
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host));
        auto framed = [&](const QRect& r) { return FramedByFocusMark(sheet, r); };
        const int u = sheet->GetItemHeight();
        // Takes off the header row at the top and the scroll bar strip at the right. The frames
        // checked below also start u further right, past the row buttons.
        const QRect grid = sheet->GetClientRect().adjusted(0, u, -u, 0);
        sheet->setFocus(Qt::TabFocusReason);
        QVERIFY(framed(grid.adjusted(u, 0, 0, 0)));
        QTest::keyClick(sheet, Qt::Key_Return);  // nothing to choose

        Fill(30);
        QSignalSpy spy(sheet, &CTarvexSpreadSheet::rowNotify);
        // The grid already has the focus from its empty state, and setting it again would do
        // nothing. Clearing it first produces a new focus-in, after which row 0 is current.
        sheet->clearFocus();
        sheet->setFocus(Qt::TabFocusReason);
        QCOMPARE(sheet->GetCurrentRow(), 0);
        const QRect row(grid.left() + u, grid.top(), grid.width() - u, u);
        QVERIFY(!framed(row.translated(0, u)));
        QTest::keyClick(sheet, Qt::Key_Down);
        QVERIFY(framed(row.translated(0, u)));
        QTest::keyClick(sheet, Qt::Key_Return);
        QTest::keyClick(sheet, Qt::Key_End);
        QTest::keyClick(sheet, Qt::Key_Space);
        QCOMPARE(spy.size(), 2);
        // Return was pressed after one step down from row 0, Space after End, hence rows 1 and 29.
        QCOMPARE(spy[0][1].toInt(), 1);
        QCOMPARE(spy[1][1].toInt(), 29);
        // The last row is in view, whole.
        QCOMPARE(sheet->GetScrollOffset(), (30 - (grid.height() / u)) * u);
        QTest::keyClick(sheet, Qt::Key_Home);
        QCOMPARE(sheet->GetScrollOffset(), 0);
        sheet->clearFocus();
        QVERIFY(!framed(row));
    }

    // The "?" buttons have the classic edges: raised white/black outside with
    // (224)/(128) inside; pressed black outside, (128) inside.
    void rowButtonEdges() {
        Fill(3);
        const QColor white(255, 255, 255), black(0, 0, 0), light(224, 224, 224),
            grey(128, 128, 128);
        const QRect r = sheet->GetRowButtonRect(0);
        // The edges are sampled at their middles, away from the corners where two edge colours
        // meet. QRect::right() and bottom() are inclusive, so they name the last pixel of the
        // button itself. Widget coordinates match image pixels only at a device pixel ratio of 1.
        const int midY = r.center().y(), midX = r.center().x();
        QImage img = sheet->grab().toImage();
        QCOMPARE(img.pixelColor(r.left(), midY), white);
        QCOMPARE(img.pixelColor(midX, r.top()), white);
        QCOMPARE(img.pixelColor(r.left() + 1, midY), light);
        QCOMPARE(img.pixelColor(r.right(), midY), black);
        QCOMPARE(img.pixelColor(midX, r.bottom()), black);
        QCOMPARE(img.pixelColor(r.right() - 1, midY), grey);
        // Three pixels in is past both edge lines, so this is the button's face.
        QCOMPARE(img.pixelColor(r.left() + 3, r.top() + 3),
                 sheet->palette().color(QPalette::Button));

        const QRect pressed = sheet->GetRowButtonRect(1);
        QTest::mousePress(sheet, Qt::LeftButton, {}, pressed.center());
        // Grabbed while the mouse button is still down, as the pressed look lasts only until the
        // release.
        img = sheet->grab().toImage();
        QCOMPARE(img.pixelColor(pressed.left(), pressed.center().y()), black);
        QCOMPARE(img.pixelColor(pressed.left() + 1, pressed.center().y()), grey);
        QCOMPARE(img.pixelColor(pressed.right(), pressed.center().y()), black);
        QCOMPARE(img.pixelColor(pressed.right() - 1, pressed.center().y()), grey);
        QTest::mouseRelease(sheet, Qt::LeftButton, {}, pressed.center());
    }

    void rowTips() {
        Fill(30);
        sheet->Scroll(grendal::ScrollAction::ThumbTrack, 3 * sheet->GetItemHeight());
        QList<int> asked;
        // The handler answers by writing through the pointer while the signal is being emitted;
        // the grid then shows that text. Recording the row also reveals whether it was asked at
        // all.
        connect(sheet, &CTarvexSpreadSheet::rowTip, [&](unsigned, int row, QString* text) {
            asked << row;
            *text = QStringLiteral("How to change to %1").arg(sheet->GetItemText(row, 0));
        });
        const QPoint at = sheet->GetRowButtonRect(1).center();
        QHelpEvent help(QEvent::ToolTip, at, sheet->mapToGlobal(at));
        QApplication::sendEvent(sheet, &help);
        // Slot 1 with three rows scrolled away is row 4.
        QCOMPARE(asked, QList<int>{4});
        QCOMPARE(QToolTip::text(), QStringLiteral("How to change to ") + sheet->GetItemText(4, 0));
        sheet->ShowToolTips(false);
        QApplication::sendEvent(sheet, &help);
        // With tips switched off the signal is not even emitted, so the count stays at 1.
        QCOMPARE(asked.size(), 1);

        // The partly visible last row's "?" has its tip too.
        sheet->ShowToolTips(true);
        const int u = sheet->GetItemHeight();
        // Create() trimmed the height to whole rows, so half a row more leaves the last slot cut
        // off by the lower edge.
        sheet->resize(sheet->width(), sheet->height() + u / 2);
        const int last = sheet->GetCountPerPage() - 1;
        const QRect partial = sheet->GetRowButtonRect(last);
        QVERIFY(partial.bottom() > sheet->GetClientRect().bottom());
        // The centre of a cut button may lie below the visible area, so the pointer rests just
        // under its top edge.
        const QPoint inside(partial.center().x(), partial.top() + 2);
        QHelpEvent partialHelp(QEvent::ToolTip, inside, sheet->mapToGlobal(inside));
        QApplication::sendEvent(sheet, &partialHelp);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.last(), 3 + last);
    }

    // A plan name cut with "..." shows whole in its tooltip; a whole one brings none.
    void cutCellsShowWholeInATooltip() {
        const QString plan = "Worldcom Home Advantage Savings Plan for the Whole Family";
        sheet->InsertItem(0, plan, 0xFF000000u, 0);
        sheet->InsertItem(1, "AT&T Basic", 0xFF000000u, 0);
        const int u = sheet->GetItemHeight();
        // x = 120 is inside the 200-pixel first column and beyond the row button. The y values
        // skip the header and hit the middle of rows 0 and 1: with u = 20 they are 30 and 50.
        QCOMPARE(TipAt(sheet, QPoint(120, u + u / 2)), plan);
        QCOMPARE(TipAt(sheet, QPoint(120, 2 * u + u / 2)), QString());
        QVERIFY(sheet->property(grendal::kWholeTextTips).toBool());
    }

    // From the keyboard: Shift+F1 shows the cut cells of the current row whole.
    void shiftF1ShowsTheCurrentRowsCutCells() {
        const QString plan = "Worldcom Home Advantage Savings Plan for the Whole Family";
        sheet->InsertItem(0, plan, 0xFF000000u, 0);
        sheet->InsertItem(1, "AT&T Basic", 0xFF000000u, 0);
        sheet->setFocus();
        QTest::keyClick(sheet, Qt::Key_Home);
        QTest::keyClick(sheet, Qt::Key_F1, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 10000);
        QCOMPARE(QToolTip::text(), plan);
        QTest::keyClick(sheet, Qt::Key_Down);
        QTest::keyClick(sheet, Qt::Key_F1, Qt::ShiftModifier);
        // The first row's tip may still be up, and QToolTip hides with a delay, so the check polls
        // until it has gone.
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 10000);  // nothing cut there
    }
};

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_MAIN(SpreadSheetTest)
#include "spreadsheet_test.moc"
