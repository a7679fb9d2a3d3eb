// The small services and their fakes: settings scopes, scripted boxes.
#include <sched.h>
#include <sys/mount.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "tarvexfakes/scriptedboxes.h"
#include "tarvexfakes/temporarysettings.h"
#include "tarvexshared/installation.h"
#include "tarvexshared/launcher.h"
#include "tarvexshared/settings.h"

using namespace tarvex;

class ServicesTest : public QObject {
    Q_OBJECT
private slots:
    void settingsKeepUserAndMachineApart();
    void settingsThatCannotBeWrittenAreKeptAndSaidOnce_data();
    void settingsThatCannotBeWrittenAreKeptAndSaidOnce();
    void settingsWriteOnlyWhatDiffersFromTheFile();
    void installedTreeFindsItsOwnFilesAndValuesFirst();
    void launcherOpensPagesThroughTheDesktopsOpener();
    void scriptedBoxesAnswerInOrder();
    void messageBoxEnterPressesItsDefaultButton_data();
    void messageBoxEnterPressesItsDefaultButton();
    void messageBoxKeepsItsOwnLineBreaks();
    void messageBoxHoldsItsTextWhole();
    void messageBoxBreaksAWordWiderThanItself();
    void messageBoxIsAsWideAsItsTitle();
    void messageBoxSizedBeforeShownStaysWhole();
};

void ServicesTest::settingsKeepUserAndMachineApart() {
    QCoreApplication::setOrganizationName("Halvorix");
    QCoreApplication::setApplicationName("Tarvex!Ovra");
    TemporarySettings temp;
    temp.SetMachineString("", "Calderin!", "/opt/dialer");
    temp.SetMachineString("Tarvex!Ovra", "Settings/Web Site", "https://www.tarvex.example");
    Settings& s = Settings::Get();
    QCOMPARE(s.GetMachineString("", "Calderin!"), QString("/opt/dialer"));
    QCOMPARE(s.GetMachineString("Tarvex!Ovra", "Settings/Web Site"),
             QString("https://www.tarvex.example"));
    QCOMPARE(s.GetMachineString("", "Fennick!"), QString());
    // A machine value never answers a per-user question.
    QCOMPARE(s.GetProfileString("Settings", "Web Site", "none"), QString("none"));
    QCOMPARE(s.GetProfileInt("Settings", "ToolTips", 1), 1);
    s.WriteProfileInt("Settings", "ToolTips", 0);
    s.Sync();
    QCOMPARE(temp.UserValue("Tarvex!Ovra", "Settings/ToolTips").toInt(), 0);
    QCOMPARE(s.GetProfileInt("Settings", "ToolTips", 1), 0);
}

// A profile that cannot be written: what the user set is still read back for the rest of
// the run, the first failed write is said once with the file and the reason, and once the
// folder takes files again the values reach the file.
namespace {
enum Refusal { ReadOnlyFolder, FileInFoldersPlace, ReadOnlyFileSystem };

// The folder as a mount of its own, read-only: on a mount namespace of this process only,
// so nothing outside the test sees it. False where the system does not allow it.
bool MountReadOnly(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) ==
               0;
}
}  // namespace

void ServicesTest::settingsThatCannotBeWrittenAreKeptAndSaidOnce_data() {
    QTest::addColumn<int>("refusal");
    QTest::addColumn<int>("reason");  // an errno value, 0 for the file in the way
    QTest::newRow("read-only folder") << int(ReadOnlyFolder) << EACCES;
    QTest::newRow("a file in the folder's place") << int(FileInFoldersPlace) << 0;
    QTest::newRow("read-only file system") << int(ReadOnlyFileSystem) << EROFS;
}

void ServicesTest::settingsThatCannotBeWrittenAreKeptAndSaidOnce() {
    QFETCH(int, refusal);
    QFETCH(int, reason);
    QCoreApplication::setOrganizationName("Halvorix");
    QCoreApplication::setApplicationName("Calderin!");
    TemporarySettings temp;
    const QString folder = temp.Folder() + "/user/Halvorix";
    QVERIFY(QDir().mkpath(folder));
    Settings& s = Settings::Get();
    if (refusal == ReadOnlyFolder) {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        if (QFileInfo(folder).isWritable()) {  // the superuser writes anyway
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user writes into read-only folders");
        }
    } else if (refusal == FileInFoldersPlace) {
        QVERIFY(QDir(folder).removeRecursively());
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        // The profile is there already, and its file system is then mounted read-only.
        s.WriteProfileInt("Settings", "Speaker", 1);
        QVERIFY(s.Sync());
        if (!MountReadOnly(folder)) QSKIP("this user cannot mount a folder read-only");
    }
    QStringList said;
    Settings::SetWriteFailureHandler(
        [&said](const QString& file, const QString& why) { said << file + ": " + why; });
    s.WriteProfileString("QuickDial0", "Title", "Mom");
    s.WriteProfileString("QuickDial0", "PhoneNumber", "6172530000");
    QVERIFY(!s.Sync());
    s.WriteProfileInt("Settings", "ShowTips", 0);
    QVERIFY(!s.Sync());
    QCOMPARE(s.GetProfileString("QuickDial0", "Title"), QString("Mom"));
    QCOMPARE(s.GetProfileString("QuickDial0", "PhoneNumber"), QString("6172530000"));
    QCOMPARE(s.GetProfileInt("Settings", "ShowTips", 1), 0);
    const QString file = folder + "/Calderin!.conf";
    QCOMPARE(said, QStringList(file + ": " +
                               (reason != 0 ? qt_error_string(reason)
                                            : QString("a file stands where a folder of its path "
                                                      "should be"))));
    // The folder takes files again: the next Sync writes what was kept.
    if (refusal == ReadOnlyFolder)
        QVERIFY(
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    else if (refusal == FileInFoldersPlace)
        QVERIFY(QFile::remove(folder));
    else
        QCOMPARE(::umount(QFile::encodeName(folder).constData()), 0);
    QVERIFY(s.Sync());
    QCOMPARE(temp.UserValue("Calderin!", "QuickDial0/Title").toString(), QString("Mom"));
    QCOMPARE(temp.UserValue("Calderin!", "Settings/ShowTips").toInt(), 0);
    QCOMPARE(said.size(), 1);
    Settings::SetWriteFailureHandler(nullptr);
}

// A program that saves every value at its end leaves the file untouched when nothing
// changed (a read-only folder then has nothing to refuse), and writes what did.
void ServicesTest::settingsWriteOnlyWhatDiffersFromTheFile() {
    QCoreApplication::setOrganizationName("Halvorix");
    QCoreApplication::setApplicationName("Calderin!");
    TemporarySettings temp;
    Settings& s = Settings::Get();
    s.WriteProfileInt("Settings", "LdDuration", 3);
    s.WriteProfileString("Settings", "Plan", " Don't know");
    QVERIFY(s.Sync());
    const QString file = temp.Folder() + "/user/Halvorix/Calderin!.conf";
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    {
        QFile profile(file);
        QVERIFY(profile.open(QIODevice::ReadOnly));
        QVERIFY(profile.setFileTime(yesterday, QFileDevice::FileModificationTime));
    }
    const auto untouched = [&] {
        return QFileInfo(file).lastModified().toSecsSinceEpoch() == yesterday.toSecsSinceEpoch();
    };
    s.WriteProfileInt("Settings", "LdDuration", 3);
    s.WriteProfileString("Settings", "Plan", " Don't know");
    QVERIFY(s.Sync());
    QVERIFY(untouched());
    s.WriteProfileInt("Settings", "LdDuration", 4);
    QVERIFY(s.Sync());
    QVERIFY(!untouched());
    QCOMPARE(temp.UserValue("Calderin!", "Settings/LdDuration").toInt(), 4);
    QCOMPARE(temp.UserValue("Calderin!", "Settings/Plan").toString(), QString(" Don't know"));
}

namespace {
void WriteFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}
}  // namespace

void ServicesTest::installedTreeFindsItsOwnFilesAndValuesFirst() {
    // An installed tree: programs in bin/, data in share/TarvexOvra/, values in etc/xdg/;
    // a build tree: everything in one folder, no etc/xdg beside it.
    QTemporaryDir tree;
    const QString bin = tree.filePath("prefix/bin"), build = tree.filePath("build/bin");
    QDir().mkpath(bin);
    WriteFile(tree.filePath("prefix/share/TarvexOvra/Vessany.txt"), "version 2.03\n");
    WriteFile(tree.filePath("prefix/etc/xdg/Halvorix.conf"),
              "[General]\nCalderin!=\"/opt/tarvex/bin\"\nFennick!=\n");
    WriteFile(tree.filePath("prefix/etc/xdg/Halvorix/Tarvex!Ovra.conf"),
              "[Settings]\nWeb Site=\"https://www.halvorix.example/a,b\"\nUpdate Page=\n");
    WriteFile(build + "/Vessany.txt", "version 2.03\n");
    TemporarySettings temp;  // the system's values
    temp.SetMachineString("", "Calderin!", "/usr/lib/calderin");
    temp.SetMachineString("", "Fennick!", "/usr/lib/fennick");
    temp.SetMachineString("Tarvex!Ovra", "Settings/Update Page", "rates.html");

    using namespace installation;
    QCOMPARE(DataFilePath("Vessany.txt", build), build + "/Vessany.txt");
    QCOMPARE(DataFilePath("Vessany.txt", bin),
             tree.filePath("prefix/share/TarvexOvra/Vessany.txt"));
    QCOMPARE(DataFilePath("Calderin!.html", bin), bin + "/Calderin!.html");  // neither: beside
    QCOMPARE(ConfigFolder(build), QString());
    QCOMPARE(ConfigFolder(QString()), QString());  // never the current folder's parent
    QCOMPARE(ConfigFolder(bin), tree.filePath("prefix/etc/xdg"));
    struct Case {
        QString application, key, installed, built;
    };
    const Case cases[] = {
        {"", "Calderin!", "/opt/tarvex/bin", "/usr/lib/calderin"},  // the tree's own first
        {"", "Fennick!", "/usr/lib/fennick", "/usr/lib/fennick"},   // empty: the system's
        {"", "Tarvex!Ovra", "", ""},                                // nowhere
        {"Tarvex!Ovra", "Settings/Web Site", "https://www.halvorix.example/a,b", ""},
        {"Tarvex!Ovra", "Settings/Update Page", "rates.html", "rates.html"},
    };
    for (const Case& c : cases) {
        QCOMPARE(MachineValue(bin, c.application, c.key), c.installed);
        QCOMPARE(MachineValue(build, c.application, c.key), c.built);
    }
}

void ServicesTest::launcherOpensPagesThroughTheDesktopsOpener() {
    // The real launcher: without xdg-open on the search path there is no browser (the
    // programs say so); with one, a page goes to it.
    QTemporaryDir empty, desktop;
    const QString opened = desktop.filePath("opened");
    WriteFile(desktop.filePath("xdg-open"),
              "#!/bin/sh\necho \"$1\" > \"$0.tmp\"\n"
              "mv \"$0.tmp\" \"$(dirname \"$0\")/opened\"\n");
    QFile::setPermissions(desktop.filePath("xdg-open"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    Launcher launcher;
    qputenv("PATH", QFile::encodeName(empty.path()));
    const bool withoutOpener = launcher.BrowserAvailable();
    qputenv("PATH", QFile::encodeName(desktop.path()) + ":/usr/bin:/bin");
    const bool withOpener = launcher.BrowserAvailable();
    const bool accepted = launcher.OpenUrl(QUrl("https://www.halvorix.example/rates"));
    qputenv("PATH", path);
    QVERIFY(!withoutOpener);
    QVERIFY(withOpener);
    QVERIFY(accepted);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(opened), 20000);
    QFile file(opened);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().trimmed(), QByteArray("https://www.halvorix.example/rates"));
}

void ServicesTest::scriptedBoxesAnswerInOrder() {
    ScriptedBoxes boxes;
    boxes.Expect("First", IDYES).Expect("Second", IDNO).Always("Any", IDOK);
    QCOMPARE(ModalBoxes::Get().Message(nullptr, "text", "Any", MB_OK), IDOK);
    QCOMPARE(ModalBoxes::Get().Message(nullptr, "text", "First", MB_YESNO), IDYES);
    CustomBox box;
    box.title = "Second";
    QCOMPARE(ModalBoxes::Get().Custom(nullptr, box), unsigned(IDNO));
    QVERIFY(boxes.Done());
    QCOMPARE(boxes.Titles(), QStringList({"Any", "First", "Second"}));
}

void ServicesTest::messageBoxEnterPressesItsDefaultButton_data() {
    QTest::addColumn<unsigned>("type");
    QTest::addColumn<int>("answer");
    QTest::newRow("a message") << (MB_OK | MB_ICONINFORMATION) << IDOK;
    QTest::newRow("a question") << (MB_YESNO | MB_ICONQUESTION) << IDYES;
    QTest::newRow("a question that throws work away") << MB_DISCARD_QUESTION << IDNO;
    QTest::newRow("cancel named") << (MB_YESNOCANCEL | MB_DEFBUTTON3) << IDCANCEL;
    QTest::newRow("second of two named") << (MB_OKCANCEL | MB_DEFBUTTON2) << IDCANCEL;
    QTest::newRow("a button the box has not") << (MB_OK | MB_DEFBUTTON3) << IDOK;
}

void ServicesTest::messageBoxEnterPressesItsDefaultButton() {
    // Enter, as the user presses it once the box shows: the button the type word names
    // answers, and nothing else was pressed before.
    QFETCH(unsigned, type);
    QFETCH(int, answer);
    QTimer::singleShot(0, [] {
        if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }))
            return;  // no box showed: nothing to press
        QWidget* box = QApplication::activeModalWidget();
        QWidget* keys = QApplication::focusWidget();
        QTest::keyClick(keys && box->isAncestorOf(keys) ? keys : box, Qt::Key_Return);
    });
    QCOMPARE(
        RealModalBoxes().Message(nullptr, "Do you want to close this window?", "Question", type),
        answer);
}

void ServicesTest::messageBoxKeepsItsOwnLineBreaks() {
    // A box text of lines over 500 pixels wide: each line shows whole, none is broken
    // again (the label is as wide as its widest line).
    const QString line = QStringLiteral(
        "Note:  Halvorix is not affiliated with LCI and this analysis is based solely upon this "
        "single call.");
    const QString text = line + "\n" + line + "\n\nshort";
    int labelWidth = -1, widest = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            labelWidth = label->width();
            widest = QFontMetrics(label->font()).horizontalAdvance(line);
        }
        box->button(QMessageBox::Ok)->click();
    });
    QCOMPARE(RealModalBoxes().Message(nullptr, text, "Tarvex!Ovra", MB_OK | MB_ICONINFORMATION),
             IDOK);
    QVERIFY2(labelWidth >= widest && widest > 500,
             qPrintable(QString("label %1, line %2").arg(labelWidth).arg(widest)));
}

// Once the next message box shows, laid out: look(box, its text's label), then its first
// button.
void OnNextBox(const std::function<void(QMessageBox*, QLabel*)>& look) {
    QTimer::singleShot(0, [look] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        QApplication::sendPostedEvents(box, QEvent::LayoutRequest);
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            look(box, label);
        box->buttons().first()->click();
    });
}

void ServicesTest::messageBoxHoldsItsTextWhole() {
    // One line longer than a box may grow ("Cannot rename '...': ..."): the box is as
    // wide as it may be, and the label within it wraps instead of being cut at its edge.
    const QString text = QStringLiteral(
        "Cannot rename 'Invoice as of September 1998 (12)': An invoice with the name you "
        "specified already exists. Specify a different name.");
    QRect label, inside;
    int lines = 0;
    OnNextBox([&](QMessageBox* box, QLabel* l) {
        label = l->geometry();
        inside = box->rect();
        const QFontMetrics metrics(l->font());
        lines = metrics.boundingRect(QRect(0, 0, l->width(), 1 << 20), Qt::TextWordWrap, text)
                    .height() /
                metrics.lineSpacing();
        lines = l->height() >= lines * metrics.lineSpacing() ? lines : -lines;
    });
    QCOMPARE(RealModalBoxes().Message(nullptr, text, "Error Renaming Invoice", MB_OK | MB_ICONHAND),
             IDOK);
    QVERIFY2(inside.contains(label) && lines > 0,
             qPrintable(QString("label %1..%2 in a box %3 wide, %4 lines")
                            .arg(label.left())
                            .arg(label.right())
                            .arg(inside.width())
                            .arg(lines)));
}

void ServicesTest::messageBoxBreaksAWordWiderThanItself() {
    // A word wider than a box may grow (a name of 64 letters without a blank, on a screen
    // 800 pixels wide): the box stays on the screen and the word is broken where its line
    // ends, nothing of it cut.
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    const QFontMetrics metrics(QApplication::font("QMessageBox"));
    const QString name(screenWidth / metrics.horizontalAdvance(QLatin1Char('W')) + 8,
                       QLatin1Char('W'));
    const QString text = "Are you sure you want to delete '" + name + "'?";
    QString shown;
    int overhang = -1;
    QRect box, screen;
    OnNextBox([&](QMessageBox* b, QLabel* l) {
        shown = l->text();
        const QRect need = QFontMetrics(l->font()).boundingRect(QRect(0, 0, l->width(), 1 << 20),
                                                                Qt::TextWordWrap, shown);
        overhang = need.width() - l->width() + qMax(0, need.height() - l->height());
        box = b->geometry();
        screen = b->screen()->availableGeometry();
    });
    RealModalBoxes().Message(nullptr, text, "Confirm Invoice Delete", MB_YESNO | MB_ICONQUESTION);
    QCOMPARE(shown.remove(QChar(0x200B)), text);
    QVERIFY2(overhang <= 0 && box.width() <= screen.width(),
             qPrintable(
                 QString("text past its label by %1, box %2 wide").arg(overhang).arg(box.width())));
}

void ServicesTest::messageBoxIsAsWideAsItsTitle() {
    // A short text under a long title: the box is wide enough for the title to show
    // whole in its title bar ("Unabl...e call").
    const QString title = QStringLiteral("Unable to make the call");
    int boxWidth = -1, titleWidth = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        QFont bold = box->font();
        bold.setBold(true);
        titleWidth = QFontMetrics(bold).horizontalAdvance(title);
        boxWidth = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    QCOMPARE(RealModalBoxes().Message(nullptr, "The line is busy.", title, MB_OK), IDOK);
    QVERIFY2(boxWidth > titleWidth + 60 && titleWidth > 0,
             qPrintable(QString("box %1, title %2").arg(boxWidth).arg(titleWidth)));
}

// Hands each message box a layout request before it first sizes itself (as the event
// loop may do, between the box's making and its showing).
// Hands each message box, as it is about to show, the small first size a window can
// have under a window manager and a layout request.
class EarlyLayoutRequest : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Polish) {
            box->resize(100, 30);
            QEvent request(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(box, &request);
        }
        return false;
    }
};

void ServicesTest::messageBoxSizedBeforeShownStaysWhole() {
    // A box that handled a layout request while it was still small squeezed its text to
    // a sliver: a "How?" answer 118 pixels wide, "No calls Entered" with its title cut.
    EarlyLayoutRequest early;
    qApp->installEventFilter(&early);
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    struct Case {
        QString title, text;
    };
    const Case cases[] = {
        {"Tarvex!Ovra",
         "Dial 1010288 before the number.\nThe call costs $0.42 less.\n\nNote: "
         "Halvorix is not affiliated with this carrier."},
        {"No calls Entered", "You didn't enter any calls,\nwould you like to continue anyway?"},
    };
    for (const Case& c : cases) {
        int boxWidth = -1, labelWidth = -1, widest = 0, titleWidth = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                labelWidth = label->width();
                for (const QString& line : c.text.split('\n'))
                    widest = qMax(widest, QFontMetrics(label->font()).horizontalAdvance(line));
            }
            QFont bold = box->font();
            bold.setBold(true);
            titleWidth = QFontMetrics(bold).horizontalAdvance(c.title);
            boxWidth = box->width();
            box->buttons().first()->click();
        });
        RealModalBoxes().Message(
            nullptr, c.text, c.title,
            c.title == "Tarvex!Ovra" ? MB_OK | MB_ICONINFORMATION : MB_YESNO | MB_ICONQUESTION);
        QVERIFY2(labelWidth >= widest && boxWidth > titleWidth + 60 && widest > 0,
                 qPrintable(QString("%1: box %2, label %3, widest line %4, title %5")
                                .arg(c.title)
                                .arg(boxWidth)
                                .arg(labelWidth)
                                .arg(widest)
                                .arg(titleWidth)));
    }
    qApp->removeEventFilter(&early);
}

QTEST_MAIN(ServicesTest)
#include "services_test.moc"
