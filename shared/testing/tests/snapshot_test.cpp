// The snapshot comparison: tolerance, diff images, missing references, the update
// mode, and one committed reference that shows the pinned font renders as it did.
#include "tarvextesting/snapshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

QImage Pattern() {
    QImage image(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 8, (x + y) * 3));
    return image;
}
}  // namespace

class SnapshotCompareTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir refs_, out_;

private slots:
    void initTestCase() {
        QVERIFY(refs_.isValid() && out_.isValid());
        QString message;
        QVERIFY2(tarvex::pinSnapshotLook(&message), qPrintable(message));
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    }

    // Differences within the tolerance pass; beyond it (in channel levels or in the
    // share of pixels) they fail and leave a diff image with the differing pixels red.
    void tolerance_data() {
        QTest::addColumn<int>("pixels");  // pixels changed
        QTest::addColumn<int>("delta");   // by this many levels of green
        QTest::addColumn<bool>("match");
        QTest::newRow("identical") << 0 << 0 << true;
        QTest::newRow("all pixels a few levels off") << 1200 << 16 << true;
        QTest::newRow("two pixels far off (within the share)") << 2 << 200 << true;
        QTest::newRow("three pixels far off") << 3 << 200 << false;
        QTest::newRow("many pixels just beyond") << 100 << 17 << false;
    }
    void tolerance() {
        QFETCH(int, pixels);
        QFETCH(int, delta);
        QFETCH(bool, match);
        ScopedEnv update("TARVEX_UPDATE_SNAPSHOTS", QByteArray());
        ScopedEnv output("TARVEX_SNAPSHOT_OUTPUT", out_.path().toUtf8());
        const QImage reference = Pattern();
        QVERIFY(reference.save(refs_.filePath(QStringLiteral("pattern.png"))));
        QImage changed = reference;
        for (int i = 0; i < pixels; ++i) {
            const QPoint at(i % changed.width(), i / changed.width());
            const QRgb c = changed.pixel(at);
            changed.setPixel(at, qRgb(qRed(c), (qGreen(c) + delta) % 256, qBlue(c)));
        }
        QString message;
        QCOMPARE(
            tarvex::compareSnapshotIn(refs_.path(), changed, QStringLiteral("pattern"), &message),
            match);
        // The rendering is always written beside where a diff would go.
        QImage written(out_.filePath(QStringLiteral("pattern.png")));
        QCOMPARE(written.convertToFormat(QImage::Format_ARGB32), changed);
        const QString diffPath = out_.filePath(QStringLiteral("pattern.diff.png"));
        QCOMPARE(QFileInfo::exists(diffPath), !match);
        if (!match) {
            QVERIFY2(
                message.contains(diffPath) && message.contains(QStringLiteral("update-snapshots")),
                qPrintable(message));
            const QImage diff(diffPath);
            QCOMPARE(diff.pixel(0, 0), qRgb(255, 0, 0));
            QVERIFY(diff.pixel(39, 29) != qRgb(255, 0, 0));
        }
    }

    void sizeMismatchFails() {
        ScopedEnv update("TARVEX_UPDATE_SNAPSHOTS", QByteArray());
        ScopedEnv output("TARVEX_SNAPSHOT_OUTPUT", out_.path().toUtf8());
        QVERIFY(Pattern().save(refs_.filePath(QStringLiteral("sized.png"))));
        QString message;
        QVERIFY(!tarvex::compareSnapshotIn(refs_.path(), Pattern().copy(0, 0, 40, 29),
                                           QStringLiteral("sized"), &message));
        QVERIFY2(message.contains(QStringLiteral("40 x 29")), qPrintable(message));
    }

    // A missing reference fails and says how to make it; the update mode writes it
    // (and rewrites it only when the pixels changed), after which it compares.
    void missingReferenceAndUpdate() {
        ScopedEnv output("TARVEX_SNAPSHOT_OUTPUT", out_.path().toUtf8());
        const QString subdir = refs_.filePath(QStringLiteral("new/snapshots"));
        const QString reference = subdir + QStringLiteral("/fresh.png");
        QString message;
        {
            ScopedEnv update("TARVEX_UPDATE_SNAPSHOTS", QByteArray());
            QVERIFY(
                !tarvex::compareSnapshotIn(subdir, Pattern(), QStringLiteral("fresh"), &message));
            QVERIFY2(message.contains(reference) &&
                         message.contains(QStringLiteral("TARVEX_UPDATE_SNAPSHOTS=1")),
                     qPrintable(message));
            QVERIFY(!QFileInfo::exists(reference));
        }
        {
            ScopedEnv update("TARVEX_UPDATE_SNAPSHOTS", "1");
            QVERIFY(tarvex::updatingSnapshots());
            QVERIFY2(
                tarvex::compareSnapshotIn(subdir, Pattern(), QStringLiteral("fresh"), &message),
                qPrintable(message));
            QVERIFY(QFileInfo::exists(reference));
            // Same pixels: the reference is left alone.
            const QDateTime written = QFileInfo(reference).lastModified();
            QTest::qSleep(20);
            QVERIFY2(
                tarvex::compareSnapshotIn(subdir, Pattern(), QStringLiteral("fresh"), &message),
                qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("unchanged")), qPrintable(message));
            QCOMPARE(QFileInfo(reference).lastModified(), written);
            QImage other = Pattern();
            other.fill(Qt::white);
            QVERIFY(tarvex::compareSnapshotIn(subdir, other, QStringLiteral("fresh"), &message));
            QCOMPARE(QImage(reference).convertToFormat(QImage::Format_ARGB32),
                     other.convertToFormat(QImage::Format_ARGB32));
        }
        {
            ScopedEnv update("TARVEX_UPDATE_SNAPSHOTS", "0");
            QVERIFY(!tarvex::updatingSnapshots());
            QVERIFY(
                !tarvex::compareSnapshotIn(subdir, Pattern(), QStringLiteral("fresh"), &message));
        }
    }

    void badInputFails() {
        ScopedEnv output("TARVEX_SNAPSHOT_OUTPUT", out_.path().toUtf8());
        ScopedEnv update("TARVEX_UPDATE_SNAPSHOTS", "1");
        QString message;
        for (const char* name : {"../escape", "Upper", "", "a b", "sub/dir"}) {
            QVERIFY2(!tarvex::compareSnapshotIn(refs_.path(), Pattern(), QString::fromUtf8(name),
                                                &message),
                     name);
        }
        QVERIFY(!QFileInfo::exists(refs_.filePath(QStringLiteral("../escape.png"))));
        QVERIFY(
            !tarvex::compareSnapshotIn(refs_.path(), QImage(), QStringLiteral("empty"), &message));
    }

    // The default output folder sits beside the build's bin/ folder, one per program.
    void defaultOutputDir() {
        ScopedEnv output("TARVEX_SNAPSHOT_OUTPUT", QByteArray());
        const QString dir = tarvex::snapshotOutputDir();
        QVERIFY2(dir.endsWith(QStringLiteral("/snapshots/tarvexsnapshot_compare_test")),
                 qPrintable(dir));
    }

    // A small form in the pinned look, against its committed reference: fails when the
    // fonts or the style render differently from the machine that wrote it.
    void pinnedLook() {
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(new QLabel(QStringLiteral("Phone bill for May: $42.17")));
        layout->addWidget(new QLineEdit(QStringLiteral("(503) 555-0142")));
        auto* check = new QCheckBox(QStringLiteral("Business line"));
        check->setChecked(true);
        layout->addWidget(check);
        layout->addWidget(new QPushButton(QStringLiteral("Continue >")));
        form.resize(220, 130);
        TARVEX_COMPARE_SNAPSHOT(tarvex::render(&form), "pinnedlook");
    }
};

QTEST_MAIN(SnapshotCompareTest)
#include "snapshot_test.moc"
