// The check-box list: toggling by click and space bar, the checked-row query,
// sorting with its shared state and money cells, and row painting.
#include "grendal/listctrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QtTest>

#include "focusmark.h"
#include "grendal/layout.h"
#include "tipprobe.h"

class ListCtrlTest : public QObject {
    Q_OBJECT
private:
    QWidget* host = nullptr;
    CTarvexListCtrl* list = nullptr;

    void Add(const QString& name, const QString& cost, int state) {
        const int row = list->InsertItem(list->GetItemCount(), name);
        list->SetItemText(row, 1, cost);
        list->SetStateImage(row, state);
        list->SetItemData(row, quintptr(1000 + row));
    }
    QStringList Column(int c) const {
        QStringList out;
        for (int r = 0; r < list->GetItemCount(); ++r) out << list->GetItemText(r, c);
        return out;
    }
    int RowOf(const QString& name) const { return int(Column(0).indexOf(name)); }
    void ClickImage(int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->GetStateImageRect(row).center());
    }

private slots:
    void init() {
        host = new QWidget;
        host->resize(400, 300);
        list = new CTarvexListCtrl(host);
        list->setGeometry(0, 0, 400, 300);
        list->InsertColumn(0, "Name", 0, 150);
        list->InsertColumn(1, "Cost", 1, 100);
        list->InsertColumn(2, "Note", 0, -1);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));
    }
    void cleanup() { delete host; }

    // An empty list that has the keyboard shows it by a frame round its inside.
    void emptyListShowsTheKeyboard() {
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host));
        const QRect inside = list->viewport()->rect();
        list->setFocus(Qt::TabFocusReason);
        QVERIFY(FramedByFocusMark(list, inside, list->viewport()));
        list->clearFocus();
        QVERIFY(!FramedByFocusMark(list, inside, list->viewport()));
        Add("one", "$1", 0);  // a row shows the keyboard itself
        list->setFocus(Qt::TabFocusReason);
        QVERIFY(!FramedByFocusMark(list, inside, list->viewport()));
    }

    void toggling() {
        Add("never", "$1", 1);
        Add("kind3", "$2", 3);
        Add("none", "$3", 0);
        ClickImage(0);
        QCOMPARE(list->GetStateImage(0), 2);  // never checked: image 2
        QCOMPARE(list->GetNextSelectedItem(-1), 0);
        ClickImage(1);
        QCOMPARE(list->GetStateImage(1), 1);
        QCOMPARE(list->GetRememberedImage(1), 3);
        ClickImage(1);
        QCOMPARE(list->GetStateImage(1), 3);  // the kind comes back
        // A click on the label selects but does not toggle.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetLabelRect(0).center());
        QCOMPARE(list->GetStateImage(0), 2);
        QCOMPARE(list->GetNextSelectedItem(-1), 0);
        // The space bar toggles the selected row.
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->GetStateImage(0), 1);
        QCOMPARE(list->GetRememberedImage(0), 2);
    }

    // A list whose rows never had a state image keeps no room for one and has no check
    // states: the first column's text starts at its left.
    void noStateImagesNoRoom() {
        const int room = list->GetFirstColumnRoom();
        const int row = list->InsertItem(0, "call");
        list->SelectItem(row);
        QTest::keyClick(list, Qt::Key_Space);
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {},
            QPoint(list->GetIconRect(row).left() - 1, list->GetLabelRect(row).center().y()));
        QCOMPARE(list->GetStateImage(row), 0);
        QCOMPARE(list->GetLabelRect(row).left() + 4, room);
        list->SetStateImage(row, 1);  // a state image: room for it from now on
        QCOMPARE(list->GetFirstColumnRoom(), room + 16);
        QCOMPARE(list->GetLabelRect(row).left() + 4, room + 16);
    }

    void spaceWithoutSelection() {
        Add("a", "$1", 1);
        list->clearSelection();
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->GetStateImage(0), 1);
    }

    void checkedRows() {
        Add("a", "$1", 1);
        Add("b", "$1", 0);
        Add("c", "$1", 1);
        QCOMPARE(list->GetNextStateSelectedItem(-1), -1);  // a row without image is not checked
        list->SetStateImage(2, 3);
        list->SetStateImage(0, 2);
        QCOMPARE(list->GetNextStateSelectedItem(-1), 0);
        QCOMPARE(list->GetNextStateSelectedItem(0), 2);
        QCOMPARE(list->GetNextStateSelectedItem(2), -1);
        QCOMPARE(list->GetNextStateSelectedItem(10), -1);
        QCOMPARE(list->GetNextStateSelectedItem(-2), -1);  // a start before the first row
    }

    void sortingAlternates() {
        Add("b", "$10", 1);
        Add("a", "$9.50", 2);
        Add("c", "$a", 3);
        list->SortItems(0);
        list->SortItems(1);  // a column other than the last: ascending
        QCOMPARE(Column(1), (QStringList{"$9.50", "$10", "$a"}));
        list->SortItems(1);
        QCOMPARE(Column(1), (QStringList{"$a", "$10", "$9.50"}));
        list->SortItems(-1);  // repeats the descending sort
        QCOMPARE(Column(1), (QStringList{"$a", "$10", "$9.50"}));
        list->SortItems(0);
        QCOMPARE(Column(0), (QStringList{"a", "b", "c"}));
        list->SortItems(-1);  // repeats ascending
        QCOMPARE(Column(0), (QStringList{"a", "b", "c"}));
        // Everything of a row moves with it.
        QCOMPARE(list->GetStateImage(RowOf("c")), 3);
        QCOMPARE(list->GetItemData(RowOf("a")), quintptr(1001));
    }

    // A text set on a shown row brings a repaint, and a sort by a column the rows do not
    // have keeps them as they are.
    void textsSetLaterArePaintedAndOddColumnsSortNothing() {
        Add("b", "$1", 1);
        Add("a", "$2", 1);
        struct PaintCounter : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                paints += e->type() == QEvent::Paint;
                return false;
            }
        } counter;
        list->viewport()->installEventFilter(&counter);
        QTRY_VERIFY_WITH_TIMEOUT(counter.paints > 0, 10000);  // the paints of the rows added
        QCoreApplication::processEvents();
        list->viewport()->repaint();  // nothing of theirs is left to paint
        counter.paints = 0;
        QVERIFY(list->SetItemText(1, 2, "note"));
        QTRY_VERIFY(counter.paints > 0);
        QCOMPARE(list->GetItemText(1, 2), QStringLiteral("note"));
        for (int column : {7, -5}) {
            list->SortItems(column);
            QCOMPARE(Column(0), (QStringList{"b", "a"}));
        }
    }

    void sortStateIsShared() {
        CTarvexListCtrl other;
        other.InsertColumn(0, "Name");
        for (const char* t : {"y", "x", "z"}) other.InsertItem(99, t);
        Add("q", "", 1);
        list->SortItems(1);
        list->SortItems(0);
        other.SortItems(0);  // the second list continues the first one's state: descending
        QCOMPARE(other.GetItemText(0, 0), QStringLiteral("z"));
    }

    void headerClickSorts() {
        Add("b", "", 1);
        Add("a", "", 1);
        list->SortItems(1);
        QHeaderView* header = list->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionPosition(0) + 10, header->height() / 2));
        QCOMPARE(Column(0), (QStringList{"a", "b"}));
    }

    // Equal cells end where the selection walk of the sorting rule leaves them (which is
    // not the order of a stable sort), in both directions and when a sort is repeated;
    // the selected row stays selected.
    void sortingKeepsTheWalksOrderOfEqualCells() {
        const QStringList cells = {"$1", "$1.0", "$1.00x", "$10",    "$9.5", "$a",   "$",
                                   "a",  "b",    "B",      "\u00e9", "",     "$1e1", "1"};
        QRandomGenerator random(44);
        for (int k = 0; k < 400; ++k)
            Add(QString::number(k), cells[int(random.bounded(cells.size()))], 0);
        list->SelectItem(123);
        const quintptr chosen = list->GetItemData(123);
        // The rows' item data in the order the walk leaves them, from the list as it is.
        auto walked = [&](bool ascending) {
            QList<quintptr> data;
            QStringList texts = Column(1);
            for (int r = 0; r < list->GetItemCount(); ++r) data << list->GetItemData(r);
            grendal::SelectionSort(
                int(texts.size()),
                [&](int j, int best) {
                    const int c = grendal::CompareListCells(texts[best], texts[j]);
                    return ascending ? c > 0 : c < 0;
                },
                [&](int i, int best) {
                    texts.swapItemsAt(i, best);
                    data.swapItemsAt(i, best);
                });
            return data;
        };
        auto sorted = [&] {
            QList<quintptr> data;
            for (int r = 0; r < list->GetItemCount(); ++r) data << list->GetItemData(r);
            return data;
        };
        list->SortItems(0);
        for (const auto& [column, ascending] :
             {std::pair{1, true}, std::pair{1, false}, std::pair{-1, false}}) {
            const QList<quintptr> expected = walked(ascending);
            list->SortItems(column);
            QCOMPARE(sorted(), expected);
            const int selected = list->GetNextSelectedItem(-1);
            QCOMPARE(list->GetItemData(selected), chosen);
            QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), selected);
        }
    }

    // The selected row as every road of the user moves it: a click, the keys, rows deleted
    // before and at it, another row selected, none. Each answer is the row the walk over
    // the rows' own marks finds.
    void selectedRowFollowsEveryChange() {
        for (int r = 0; r < 40; ++r)
            Add(QStringLiteral("row %1").arg(r, 2, 10, QChar('0')), "$1", 1);
        const auto walked = [this](int after) {
            for (int r = after + 1; r < list->GetItemCount(); ++r)
                if (list->topLevelItem(r)->isSelected()) return r;
            return -1;
        };
        const auto check = [&](const char* step) {
            for (int after : {-1, 0, 2, 3, 4, 38, 39})
                QVERIFY2(list->GetNextSelectedItem(after) == walked(after), step);
        };
        check("none");
        list->SelectItem(3);
        check("selected");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->topLevelItem(5)).center());
        QCOMPARE(list->GetNextSelectedItem(-1), 5);
        check("clicked");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->GetNextSelectedItem(-1), 6);
        check("down");
        QVERIFY(list->DeleteItem(1));
        QCOMPARE(list->GetNextSelectedItem(-1), 5);
        check("a row above deleted");
        QVERIFY(list->DeleteItem(5));
        check("the selected row deleted");
        list->SelectItem(list->GetItemCount() - 1);
        check("the last row");
        list->clearSelection();
        QCOMPARE(list->GetNextSelectedItem(-1), -1);
        check("cleared");
    }

    void rememberedImageTravelsWithItsRow() {
        Add("m", "$2", 3);
        Add("n", "$1", 2);
        ClickImage(0);  // m unchecked, remembers 3
        list->InsertItem(0, "first");
        list->SetStateImage(0, 1);
        list->SortItems(2);
        list->SortItems(1);
        const int m = RowOf("m");
        QCOMPARE(list->GetRememberedImage(m), 3);
        list->ToggleItem(m);
        QCOMPARE(list->GetStateImage(m), 3);
        QVERIFY(list->DeleteItem(0));
        QCOMPARE(list->GetRememberedImage(RowOf("m")), 3);
        QVERIFY(!list->DeleteItem(10));
    }

    void insertingAColumnMovesCells() {
        Add("a", "$1", 1);
        list->SetItemText(0, 2, "note");
        list->InsertColumn(1, "Number", 0, 80);
        QCOMPARE(list->GetItemText(0, 0), QStringLiteral("a"));
        QCOMPARE(list->GetItemText(0, 1), QString());
        QCOMPARE(list->GetItemText(0, 2), QStringLiteral("$1"));
        QCOMPARE(list->GetItemText(0, 3), QStringLiteral("note"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("Number"));
    }

    void focusSelectsTheTopRow() {
        Add("a", "", 1);
        Add("b", "", 1);
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host));
        list->clearFocus();
        list->clearSelection();
        QCOMPARE(list->GetNextSelectedItem(-1), -1);
        list->setFocus();
        QCOMPARE(list->GetNextSelectedItem(-1), 0);
    }

    void rowPainting() {
        Add("a", "$1", 2);
        Add("b", "$2", 1);
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host));
        list->setFocus();
        list->SelectItem(1);
        const QRect row1 = list->visualItemRect(list->topLevelItem(1));
        auto pixel = [&] {
            const QImage img = list->viewport()->grab().toImage();
            return img.pixelColor(list->viewport()->width() - 3, row1.center().y());
        };
        QCOMPARE(pixel(),
                 list->palette().color(QPalette::Highlight));  // highlight reaches the right edge
        list->ShowSelection(false);
        QCOMPARE(pixel(), list->palette().color(QPalette::Base));
        list->ShowSelection(true);
        host->setFocus();
        list->clearFocus();
        QCOMPARE(pixel(), list->palette().color(QPalette::Base));  // not focused, not always shown
        list->SetShowSelAlways(true);
        QCOMPARE(pixel(), list->palette().color(QPalette::Button));
    }

    // A text cut with "..." shows whole in its tooltip; a whole one brings none.
    void cutTextsShowWholeInATooltip() {
        const QString longName = "My Very Long Home Office Phone Line Upstairs";
        Add(longName, "$1.00", 0);
        Add("Home", "$2.00", 0);
        QRect cell;
        const int cut = RowOf(longName), whole = RowOf("Home");
        QVERIFY(list->ShownText(cut, 0, &cell).endsWith("..."));
        QCOMPARE(TipAt(list->viewport(), cell.center()), longName);
        QCOMPARE(list->ShownText(whole, 0, &cell), QString("Home"));
        QCOMPARE(TipAt(list->viewport(), cell.center()), QString());
        QVERIFY(list->viewport()->property(grendal::kWholeTextTips).toBool());
    }

    // From the keyboard: Shift+F1 shows the cut texts of the current row whole.
    void shiftF1ShowsTheCurrentRowsCutTexts() {
        const QString longName = "My Very Long Home Office Phone Line Upstairs";
        Add(longName, "$1.00", 0);
        Add("Home", "$2.00", 0);
        list->setFocus();
        list->setCurrentItem(list->topLevelItem(RowOf(longName)));
        QTest::keyClick(list, Qt::Key_F1, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 10000);
        QCOMPARE(QToolTip::text(), longName);
        list->setCurrentItem(list->topLevelItem(RowOf("Home")));
        QTest::keyClick(list, Qt::Key_F1, Qt::ShiftModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 10000);
    }
};

QTEST_MAIN(ListCtrlTest)
#include "listctrl_test.moc"
