#pragma once
// Snapshot comparison for widget tests: a rendering is compared with a reference PNG
// committed beside the test, within a small tolerance. See shared/testing/README.md.
//
//   tarvex_add_test(NAME app_screens_test QT SOURCES tests/screens_test.cpp
//     LIBS ... TarvexSnapshot
//     DEFINES TARVEX_SNAPSHOT_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/snapshots")
//
//   QVERIFY(tarvex::pinSnapshotLook());        // once, in initTestCase()
//   TARVEX_COMPARE_SNAPSHOT(tarvex::render(&widget), "mainframe_empty");
#include <QImage>
#include <QString>
#include <QTest>

class QWidget;

namespace tarvex {

// A pixel differs when one of its channels (red, green, blue, alpha) differs by more
// than channelTolerance levels; the images match while no more than
// maxDifferingFraction of their pixels differ.
struct SnapshotTolerance {
    int channelTolerance = 16;
    double maxDifferingFraction = 0.002;
};

// Compares image with <referenceDir>/<name>.png. The rendering is always written to
// snapshotOutputDir()/<name>.png; on a difference <name>.diff.png (differing pixels
// red on a faded copy of the reference) is written beside it. With the environment
// variable TARVEX_UPDATE_SNAPSHOTS=1 the reference is written instead (when missing
// or not identical) and the comparison succeeds. A missing reference fails.
// name: lower case letters, digits, '_' and '-'. message (may be null) receives why
// the comparison failed, or what was written.
bool compareSnapshotIn(const QString& referenceDir, const QImage& image, const QString& name,
                       QString* message, const SnapshotTolerance& tolerance = {});

#ifdef TARVEX_SNAPSHOT_DIR
// Compares with the references of this test program (TARVEX_SNAPSHOT_DIR, set by
// the test's CMake to a folder of the source tree).
inline bool compareSnapshot(const QImage& image, const QString& name, QString* message,
                            const SnapshotTolerance& tolerance = {}) {
    return compareSnapshotIn(QStringLiteral(TARVEX_SNAPSHOT_DIR), image, name, message, tolerance);
}
#endif

// Where renderings and diff images go: <build>/snapshots/<test program name>/
// (next to the build's bin/ folder), or TARVEX_SNAPSHOT_OUTPUT when set.
QString snapshotOutputDir();

// Whether TARVEX_UPDATE_SNAPSHOTS asks for references to be written.
bool updatingSnapshots();

// Fixes everything a rendering depends on besides the code under test: the Fusion
// style with its standard palette and "DejaVu Sans" at pixelSize pixels as the
// application font. Fails (with a message) when that font does not resolve, as when
// the fonts-dejavu-core package is missing. Call it after QApplication exists and
// before the widgets are made.
bool pinSnapshotLook(QString* message = nullptr, int pixelSize = 12);

// The widget as it is drawn, at its current size, into an ARGB32 image (the widget
// is laid out and polished first; it need not be shown).
QImage render(QWidget* widget);

}  // namespace tarvex

// Qt Test form: fails the current test function with the comparison's message.
#define TARVEX_COMPARE_SNAPSHOT(image, name)                                           \
    do {                                                                               \
        QString tarvexSnapshotMessage_;                                                \
        if (!tarvex::compareSnapshot((image), QString(name), &tarvexSnapshotMessage_)) \
            QFAIL(qPrintable(tarvexSnapshotMessage_));                                 \
    } while (false)
