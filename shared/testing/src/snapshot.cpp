/*
 * Judges a rendered image against a stored PNG and sets up Qt so that renderings can be repeated.
 * compareSnapshotIn saves the rendering first, then either refreshes the reference or compares
 * size and then pixels, explaining the result through an optional message. Both images are brought
 * to ARGB32 beforehand, because the pixel loop reads raw 32-bit scan lines. The environment is
 * read anew on each call, so a test can switch modes or folders between comparisons.
 */
#include "tarvextesting/snapshot.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLayout>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <cstdlib>

namespace tarvex {
namespace {

void setMessage(QString* message, const QString& text) {
    if (message) *message = text;
}

bool validName(const QString& name) {
    // The name becomes part of several file paths. With no dot or slash allowed, "../escape" and
    // "sub/dir" are refused, and so is an empty name, because the first character must be a letter
    // or digit.
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9][a-z0-9_-]*$"));
    return pattern.match(name).hasMatch();
}

QString updateHint() {
    return QStringLiteral(
        "run scripts/update-snapshots (or the test with TARVEX_UPDATE_SNAPSHOTS=1) to write "
        "the reference, then look at it and commit it");
}

// Takes the largest channel difference, not the sum: 10 levels in red and 12 in green give 12.
// Alpha counts like a colour.
int channelDifference(QRgb a, QRgb b) {
    const int dr = std::abs(qRed(a) - qRed(b));
    const int dg = std::abs(qGreen(a) - qGreen(b));
    const int db = std::abs(qBlue(a) - qBlue(b));
    const int da = std::abs(qAlpha(a) - qAlpha(b));
    return std::max(std::max(dr, dg), std::max(db, da));
}

struct Difference {
    qint64 differing = 0;  // pixels beyond the channel tolerance
    int largest = 0;       // largest channel difference seen
    QImage diff;           // the reference faded, differing pixels red
};

// Both images ARGB32 and of one size.
Difference compareImages(const QImage& actual, const QImage& expected, int channelTolerance) {
    Difference d;
    // The new image starts with undefined pixels; the loop below writes each of them in one of its
    // two branches.
    d.diff = QImage(actual.size(), QImage::Format_ARGB32);
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(d.diff.scanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            const int delta = channelDifference(a[x], e[x]);
            d.largest = std::max(d.largest, delta);
            // The limit itself still passes: with a tolerance of 16, a difference of 16 is
            // accepted and 17 is counted.
            if (delta > channelTolerance) {
                ++d.differing;
                out[x] = qRgb(255, 0, 0);
            } else {
                const int grey = qGray(e[x]);
                // Squeezes the grey range 0..255 into 160..255 so that red stands out: 0 becomes
                // 160, 128 becomes 207 and 255 stays 255.
                out[x] = qRgb(160 + grey * 95 / 255, 160 + grey * 95 / 255, 160 + grey * 95 / 255);
            }
        }
    }
    return d;
}

bool sameImage(const QImage& a, const QImage& b) {
    // The size test has to come first, because compareImages walks the second image using the
    // dimensions of the first.
    return a.size() == b.size() && compareImages(a, b, 0).largest == 0;
}

}  // namespace

bool updatingSnapshots() {
    const QByteArray value = qgetenv("TARVEX_UPDATE_SNAPSHOTS");
    // Unset, empty and "0" mean off; any other value, even "no", turns updating on.
    return !value.isEmpty() && value != "0";
}

QString snapshotOutputDir() {
    const QString configured = qEnvironmentVariable("TARVEX_SNAPSHOT_OUTPUT");
    if (!configured.isEmpty()) return QDir::cleanPath(configured);
    const QFileInfo program(QCoreApplication::applicationFilePath());
    QString name = program.completeBaseName();
    if (name.isEmpty()) name = QStringLiteral("unnamed");
    // A program at /b/bin/foo_test gets /b/snapshots/foo_test; cleanPath folds away the "..".
    return QDir::cleanPath(program.absolutePath() + QStringLiteral("/../snapshots/") + name);
}

bool compareSnapshotIn(const QString& referenceDir, const QImage& image, const QString& name,
                       QString* message, const SnapshotTolerance& tolerance) {
    if (!validName(name)) {
        setMessage(message, QStringLiteral("snapshot name \"%1\": use lower case letters, "
                                           "digits, '_' and '-'")
                                .arg(name));
        return false;
    }
    if (image.isNull()) {
        setMessage(message, QStringLiteral("snapshot %1: the rendering is empty").arg(name));
        return false;
    }
    // Conversion also detaches the comparison from the caller's format, so an RGB32 rendering can
    // be compared with an ARGB32 reference.
    const QImage actual = image.convertToFormat(QImage::Format_ARGB32);
    const QString outDir = snapshotOutputDir();
    const QString actualPath = outDir + u'/' + name + QStringLiteral(".png");
    const QString diffPath = outDir + u'/' + name + QStringLiteral(".diff.png");
    const QString referencePath =
        QDir::cleanPath(referenceDir) + u'/' + name + QStringLiteral(".png");
    QDir().mkpath(outDir);
    // A diff left by an earlier failure would otherwise still lie there after this comparison
    // passes.
    QFile::remove(diffPath);
    // Saved before the reference is looked at, so the failure messages below can point to an
    // existing file. If it cannot be saved the comparison fails, in update mode too.
    if (!actual.save(actualPath, "PNG")) {
        setMessage(message, QStringLiteral("snapshot %1: cannot write %2").arg(name, actualPath));
        return false;
    }

    QImage expected;
    // A reference that exists but cannot be decoded counts as missing: a normal run fails, and
    // update mode writes over it.
    const bool haveReference = QFileInfo::exists(referencePath) && expected.load(referencePath);
    if (haveReference) expected = expected.convertToFormat(QImage::Format_ARGB32);

    if (updatingSnapshots()) {
        // Equality is exact here and ignores the tolerance, so even a one-level change is written.
        // An identical reference is left untouched and keeps its modification time.
        if (haveReference && sameImage(actual, expected)) {
            setMessage(message, QStringLiteral("snapshot %1: reference unchanged").arg(name));
            return true;
        }
        QDir().mkpath(QFileInfo(referencePath).absolutePath());
        if (!actual.save(referencePath, "PNG")) {
            setMessage(message,
                       QStringLiteral("snapshot %1: cannot write %2").arg(name, referencePath));
            return false;
        }
        setMessage(message, QStringLiteral("snapshot %1: wrote %2").arg(name, referencePath));
        // Logged as well, because TARVEX_COMPARE_SNAPSHOT shows the message only on failure and
        // this path succeeds.
        qInfo("%s", qPrintable(QStringLiteral("wrote %1").arg(referencePath)));
        return true;
    }

    if (!haveReference) {
        setMessage(message, QStringLiteral("snapshot %1: no reference image %2 (the rendering is "
                                           "%3); %4")
                                .arg(name, referencePath, actualPath, updateHint()));
        return false;
    }
    // Returns before compareImages, which needs equal sizes; no diff image is made in this case.
    if (actual.size() != expected.size()) {
        setMessage(message, QStringLiteral("snapshot %1: the rendering is %2 x %3, the reference "
                                           "%4 x %5 (rendering %6, reference %7); if the change "
                                           "is meant, %8")
                                .arg(name)
                                .arg(actual.width())
                                .arg(actual.height())
                                .arg(expected.width())
                                .arg(expected.height())
                                .arg(actualPath, referencePath, updateHint()));
        return false;
    }
    const Difference d = compareImages(actual, expected, tolerance.channelTolerance);
    const qint64 pixels = qint64(actual.width()) * actual.height();
    // With the default fraction 0.002, a 40 x 30 image has 1200 pixels and a limit of 2.4, so two
    // differing pixels pass and three fail. The failure text shows that limit cut down to 2.
    if (double(d.differing) <= tolerance.maxDifferingFraction * double(pixels)) {
        setMessage(message, QString());
        return true;
    }
    d.diff.save(diffPath, "PNG");
    // The paths are filled in by one arg call, so a percent sign followed by a digit inside one
    // path is not taken for the next placeholder.
    setMessage(message,
               QStringLiteral("snapshot %1: %2 of %3 pixels differ by more than %4 levels (up to "
                              "%5); allowed %6. Rendering %7, diff %8, reference %9; if the "
                              "change is meant, %10")
                   .arg(name)
                   .arg(d.differing)
                   .arg(pixels)
                   .arg(tolerance.channelTolerance)
                   .arg(d.largest)
                   .arg(qint64(tolerance.maxDifferingFraction * double(pixels)))
                   .arg(actualPath, diffPath, referencePath, updateHint()));
    return false;
}

bool pinSnapshotLook(QString* message, int pixelSize) {
    if (!qApp) {
        setMessage(message, QStringLiteral("pinSnapshotLook: no QApplication"));
        return false;
    }
    QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!style) {
        setMessage(message, QStringLiteral("pinSnapshotLook: the Fusion style is missing"));
        return false;
    }
    // The application takes ownership of the style here, so it is not deleted in this function;
    // the pointer stays usable for the palette below.
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
    QApplication::setFont(font);
    // QFontInfo tells which font is really used, whereas QFont only repeats the request. Without
    // this check a substituted font would surface later as unexplained pixel differences. On
    // failure the style, palette and font set above stay in place.
    const QFontInfo resolved(QApplication::font());
    if (resolved.family() != QStringLiteral("DejaVu Sans") || resolved.pixelSize() != pixelSize) {
        setMessage(message, QStringLiteral("pinSnapshotLook: the font resolved to \"%1\" at %2 "
                                           "pixels, not \"DejaVu Sans\" at %3 (install "
                                           "fonts-dejavu-core; scripts/setup does)")
                                .arg(resolved.family())
                                .arg(resolved.pixelSize())
                                .arg(pixelSize));
        return false;
    }
    setMessage(message, QString());
    return true;
}

QImage render(QWidget* widget) {
    // The null image returned here makes compareSnapshotIn fail with "the rendering is empty".
    if (!widget) return QImage();
    // A widget that was never shown may not have had its style applied or its layout run, so both
    // are forced before grabbing; otherwise children could be drawn at outdated positions.
    widget->ensurePolished();
    if (widget->layout()) widget->layout()->activate();
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace tarvex
