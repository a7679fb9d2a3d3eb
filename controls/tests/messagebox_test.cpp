// The configurable message box: the type word, the layout on a real font, and
// running the box with clicks and keys.
#include "grendal/messagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Runs the box and acts on it once it is up.
unsigned Run(CTarvexMessageBox& box, const std::function<void(QWidget*)>& act) {
    // DoModal does not return until the box closes, so the clicks and keys have to come from
    // inside its event loop. The timer is started before the call, and its timeouts are delivered
    // while the box is open.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // There is no modal widget until the box is up, so early ticks do nothing and the next
        // one, 10 ms later, tries again.
        if (QWidget* dlg = QApplication::activeModalWidget()) {
            // Stopped before acting, so that act runs once for each box even if it lets further
            // events through. A second pass would click the check box back to unticked.
            timer.stop();
            act(dlg);
        }
    });
    timer.start();
    return box.DoModal(nullptr);
}

// Compares the whole caption, ampersand included, because text() keeps it: "&No" finds the button,
// "No" gives null.
QPushButton* Button(QWidget* dlg, const QString& caption) {
    for (QPushButton* b : dlg->findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}
}  // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void typeWord_data() {
        // The words are held as 64-bit values because one with the top bit set, such as
        // 0xA0000040, does not fit a signed 32-bit int. typeWord casts them to the long that
        // SetType takes.
        QTest::addColumn<qlonglong>("type");
        // Names and ids need four entries in each row, since typeWord indexes 0 to 3. A slot
        // without a button is an empty caption with id 0.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<unsigned>>("ids");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<unsigned>("alignment");
        QTest::addColumn<bool>("check");
        const QStringList ok{"&Ok", "", "", ""};
        QTest::newRow("centred ok") << 0x20000000LL << ok << QList<unsigned>{1, 0, 0, 0} << 0 << 0
                                    << TMB_ALIGNCENTER << false;
        // 0xA0000040 is 0x80000000 for the check box, 0x20000000 for centring and 0x40 for the
        // icon, with button set 0, the single Ok.
        QTest::newRow("centred ok, info, check")
            << 0xA0000040LL << ok << QList<unsigned>{1, 0, 0, 0} << 0x40 << 0 << TMB_ALIGNCENTER
            << true;
        // The third hex digit is the index of the default button. Here it is 3, one past the three
        // captions, and it is still expected back as 3.
        QTest::newRow("yes no cancel")
            << 0x00000303LL << QStringList{"&Yes", "&No", "&Cancel", ""}
            << QList<unsigned>{6, 7, 2, 0} << 0 << 3 << TMB_ALIGNRIGHT << false;
        QTest::newRow("ok cancel")
            << 0x1LL << QStringList{"&Ok", "&Cancel", "", ""} << QList<unsigned>{1, 2, 0, 0} << 0
            << 0 << TMB_ALIGNRIGHT << false;
        // 0x40000112 splits into 0x40000000 for left alignment, 0x100 for default index 1, 0x10
        // for the icon and 2 for the button set.
        QTest::newRow("abort retry ignore, stop")
            << 0x40000112LL << QStringList{"&Abort", "&Retry", "&Ignore", ""}
            << QList<unsigned>{3, 4, 5, 0} << 0x10 << 1 << TMB_ALIGNLEFT << false;
        QTest::newRow("yes no, question")
            << 0x24LL << QStringList{"&Yes", "&No", "", ""} << QList<unsigned>{6, 7, 0, 0} << 0x20
            << 0 << TMB_ALIGNRIGHT << false;
        // The icon is read as a whole digit, not bit by bit: 0x30 contains both 0x10 and 0x20 yet
        // is an icon of its own.
        QTest::newRow("retry cancel, exclamation")
            << 0x235LL << QStringList{"&Retry", "&Cancel", "", ""} << QList<unsigned>{4, 2, 0, 0}
            << 0x30 << 2 << TMB_ALIGNRIGHT << false;
        // 0x30000000 includes the centring bit 0x20000000, so this row fails if alignment is
        // tested as a single bit instead of as a field.
        QTest::newRow("other alignment counts as right")
            << 0x30000000LL << ok << QList<unsigned>{1, 0, 0, 0} << 0 << 0 << TMB_ALIGNRIGHT
            << false;
        // Index 4 has no slot in the four-entry arrays, so it falls back to 0, while 3 in the row
        // "yes no cancel" is kept.
        QTest::newRow("default out of range is first")
            << 0x00000400LL << ok << QList<unsigned>{1, 0, 0, 0} << 0 << 0 << TMB_ALIGNRIGHT
            << false;
    }
    void typeWord() {
        QFETCH(qlonglong, type);
        QFETCH(QStringList, names);
        QFETCH(QList<unsigned>, ids);
        QFETCH(int, icon);
        QFETCH(int, defaultButton);
        QFETCH(unsigned, alignment);
        QFETCH(bool, check);
        CTarvexMessageBox box;
        box.SetType(static_cast<long>(type));
        // GetContent gives the decoded settings without opening the box, so these rows need no
        // event loop.
        const grendal::MessageBoxContent c = box.GetContent();
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(c.names[i], names[i]);
            QCOMPARE(c.ids[i], ids[i]);
        }
        QCOMPARE(c.icon, icon);
        QCOMPARE(c.defaultButton, defaultButton);
        QCOMPARE(c.alignment, alignment);
        // QString compares a null and an empty string as equal, so a row without a check box
        // passes with either.
        QCOMPARE(c.checkText, check ? QStringLiteral("Don't show me again") : QString());
        QCOMPARE(box.GetChecked(), 0);
    }

    void setTypeKeepsButtonsAndCheck() {
        CTarvexMessageBox box;
        // Buttons and check box are set before SetType, because the point is what that call leaves
        // alone.
        box.SetButtonNames("&Later", "&Now");
        box.SetButtonIDs(100, 101);
        box.SetCheckBoxInfo("Remember", 1);
        box.SetType(0x0F |
                    0x40);  // button set 15 leaves the buttons, a clear sign bit the check box
        grendal::MessageBoxContent c = box.GetContent();
        QCOMPARE(c.names[0], QStringLiteral("&Later"));
        QCOMPARE(c.ids[1], 101u);
        QCOMPARE(c.checkText, QStringLiteral("Remember"));
        QCOMPARE(box.GetChecked(), 1);
        // Reset goes back to one "&Ok" but keeps the check box text.
        box.SetTitle("T");
        box.SetMessage("M");
        box.Reset();
        c = box.GetContent();
        QCOMPARE(c.names[0], QStringLiteral("&Ok"));
        QCOMPARE(c.names[1], QString());
        QCOMPARE(c.icon, 0);
        QCOMPARE(c.message, QString());
        QCOMPARE(box.GetTitle(), QString());
        QCOMPARE(c.checkText, QStringLiteral("Remember"));
        // Reset keeps the text but drops the tick: GetChecked was 1 above and is 0 here.
        QCOMPARE(box.GetChecked(), 0);
        // Font and icon are accepted and change nothing.
        box.SetFont(QFont("Serif", 30));
        box.SetIcon(QIcon());
        QCOMPARE(box.GetContent().icon, 0);
    }

    void pressingButtons() {
        CTarvexMessageBox box;
        box.SetMessage("Save the changes?");
        box.SetType(0x00000003);
        // The same box object is run several times, so closing it must leave its content ready for
        // the next DoModal. 7 is the id of "&No" in button set 3.
        QCOMPARE(
            Run(box, [](QWidget* dlg) { QTest::mouseClick(Button(dlg, "&No"), Qt::LeftButton); }),
            7u);
        // Escape answers with 2, the id of "&Cancel", though no button is clicked.
        QCOMPARE(Run(box, [](QWidget* dlg) { QTest::keyClick(dlg, Qt::Key_Escape); }), 2u);
        // The default button answers Enter.
        box.SetType(0x00000203);
        QCOMPARE(Run(box, [](QWidget* dlg) { QTest::keyClick(dlg, Qt::Key_Return); }), 2u);
        // Default index 2 above is Cancel, whose id 2 is also Escape's answer. Index 1 gives 7,
        // which shows that Enter really follows the default button.
        box.SetType(0x00000103);
        QCOMPARE(Run(box, [](QWidget* dlg) { QTest::keyClick(dlg, Qt::Key_Return); }), 7u);
    }

    void checkBoxState() {
        CTarvexMessageBox box;
        box.SetMessage("The tour starts now.");
        box.SetType(0xA0000040);
        const unsigned r = Run(box, [](QWidget* dlg) {
            auto* check = dlg->findChild<QCheckBox*>("check");
            QVERIFY(check);
            QCOMPARE(check->text(), QStringLiteral("Don't show me again"));
            QVERIFY(!check->isChecked());
            // The click goes 5 pixels in from the left edge, where the indicator is. The widget's
            // centre could miss it if the check box is wider than its caption.
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
            QTest::mouseClick(Button(dlg, "&Ok"), Qt::LeftButton);
        });
        QCOMPARE(r, 1u);
        // The tick is read after the box has closed, so it has to be carried over into the box
        // object.
        QCOMPARE(box.GetChecked(), 1);
    }

    void captionsWithoutIdsAreNotShown() {
        CTarvexMessageBox box;
        box.SetMessage("Pick one");
        box.SetButtonNames("&First", "&Second");
        // The second button has a caption but id 0, and that alone must keep it out of the box.
        box.SetButtonIDs(100, 0, 0, 0);
        // Starts at -1 so that a run in which the lambda was not called cannot pass for a count of
        // buttons.
        int shown = -1;
        const unsigned r = Run(box, [&](QWidget* dlg) {
            shown = int(dlg->findChildren<QPushButton*>().size());
            QTest::mouseClick(Button(dlg, "&First"), Qt::LeftButton);
        });
        QCOMPARE(shown, 1);
        QCOMPARE(r, 100u);
    }

    void linesNeverOverlap() {
        CTarvexMessageBox box;
        box.SetMessage(
            "First line of the message\nSecond line, a little longer than the first\n\nFourth");
        box.SetType(0x40);
        // Geometry is copied out while the dialog is up and checked after Run, when its widgets
        // can no longer be relied on.
        QList<QRect> lines;
        QRect ok;
        QSize size;
        Run(box, [&](QWidget* dlg) {
            for (QLabel* l : dlg->findChildren<QLabel*>())
                if (l->objectName() != "icon") lines << l->geometry();
            ok = Button(dlg, "&Ok")->geometry();
            size = dlg->size();
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QCOMPARE(lines.size(), 4);  // the empty middle line stays
        // Must be the font the box lays its lines out with, or the heights and widths compared
        // below mean nothing.
        const QFontMetrics fm(QApplication::font("QMessageBox"));
        // findChildren promises no order from top to bottom, and the checks below compare
        // neighbouring lines.
        std::sort(lines.begin(), lines.end(),
                  [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
        for (int i = 1; i < lines.size(); ++i)
            QVERIFY(lines[i].top() >= lines[i - 1].top() + fm.height());
        QVERIFY(lines[1].width() >=
                fm.horizontalAdvance("Second line, a little longer than the first"));
        QVERIFY(QRect(QPoint(0, 0), size).contains(ok));
        QVERIFY(ok.top() > lines.last().bottom());
        QVERIFY(size.width() > lines[1].right());
    }

    // A box is as wide as its widest line (or its buttons) needs, with a margin like the
    // left one on the right, whatever its alignment; its buttons stay inside and in order.
    void boxFitsItsText_data() {
        QTest::addColumn<qlonglong>("type");
        QTest::addColumn<QString>("message");
        QTest::newRow("centred, long lines") << qlonglong(0x20000000)
                                             << "If you are a FIRST TIME USER, click \"Run Tour\", "
                                                "which will help\nyou with instructions.";
        QTest::newRow("right, icon") << qlonglong(0x10000023) << "Do you want to save?";
        QTest::newRow("left, short") << qlonglong(0x40000001) << "Saved.";
    }
    void boxFitsItsText() {
        QFETCH(qlonglong, type);
        QFETCH(QString, message);
        CTarvexMessageBox box;
        box.SetMessage(message);
        box.SetType(type);
        // The minimums start far to the right and the maximums at 0, so the first widget found
        // replaces them.
        int widest = 0, textLeft = 1 << 20, buttonsLeft = 1 << 20, buttonsRight = 0, width = 0;
        Run(box, [&](QWidget* dlg) {
            const QFontMetrics fm(QApplication::font("QMessageBox"));
            for (QLabel* l : dlg->findChildren<QLabel*>()) {
                if (l->objectName() == "icon") continue;
                // Takes the end of the text itself, not the label's right edge, so a label wider
                // than its text cannot hide surplus width.
                widest = std::max(widest, l->x() + fm.horizontalAdvance(l->text()));
                textLeft = std::min(textLeft, l->x());
            }
            for (QPushButton* b : dlg->findChildren<QPushButton*>()) {
                buttonsLeft = std::min(buttonsLeft, b->x());
                buttonsRight = std::max(buttonsRight, b->x() + b->width());
            }
            width = dlg->width();
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QVERIFY(width >= widest);
        QVERIFY(buttonsLeft >= 0 && buttonsRight <= width);
        // No more room on the right than a margin, unless the buttons need the width.
        const int margin = 30;
        // Two things may set the width: the end of the longest text, or the button row plus the
        // left margin. With text ending at 300, buttons from 100 to 340 and a left margin of 20,
        // the larger of 300 and 260 allows a box up to 330 wide.
        QVERIFY2(width <= std::max(widest, buttonsRight - buttonsLeft + textLeft) + margin,
                 qPrintable(QString("%1 wide for text to %2").arg(width).arg(widest)));
    }
};

// QTEST_MAIN supplies a main with the QApplication that widgets need. The .moc include has to
// follow the class, because a Q_OBJECT class declared in a .cpp file gets its meta-object code
// that way.
QTEST_MAIN(MessageBoxTest)
#include "messagebox_test.moc"
