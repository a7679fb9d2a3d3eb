// The picture generator: draws every picture that its drawing sources registered and
// writes them, with a resource collection file naming them, into one folder.
//
//   <generator> --out DIR [--prefix bitmaps] [--qrc FILE] [--preview DIR]
//
// --preview also writes each finished picture as a PNG (for looking at it); with the
// environment variable TARVEX_ART_ZOOM=n also one n times as large.

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMap>
#include <QSet>
#include <cstdio>

#include "bmp.h"
#include "quantize.h"
#include "registry.h"

using namespace tarvexart;

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "art: %s\n", qPrintable(message));
    return 1;
}

// A write that takes fewer bytes than given counts as a failure, as does a file that cannot be
// opened. An existing file is replaced.
bool writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(data) == data.size();
}

// Only PNG pictures keep transparency. The BMP formats are painted on white, so antialiased edges
// blend into white, and the final conversion to RGB32 leaves no alpha for the palette or the
// encoder to deal with.
QImage draw(const PictureDef& def) {
    if (def.style.format == Format::Png) return renderTransparent(def.size, def.draw);
    QImage image(def.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                     QPainter::SmoothPixmapTransform);
    p.setFont(font(12));
    def.draw(p, def.size);
    // The painter must let go of the image before it is converted.
    p.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

// Picture 7 becomes "7.png" or "7.bmp", the latter for both BMP depths. The duplicate check
// compares these names, so one id may serve a PNG and a BMP, but not an 8-bit and a 24-bit BMP.
QString fileName(const PictureDef& def) {
    return QStringLiteral("%1.%2").arg(def.id).arg(def.style.format == Format::Png ? "png" : "bmp");
}

// Refuses what would make a broken or ambiguous resource set.
QString checkRegistry(const Registry& r) {
    // Pictures and files share this set because they land in the same folder: a file named "1.bmp"
    // clashes with a BMP picture whose id is 1.
    QSet<QString> names;
    for (const PictureDef& def : r.pictures) {
        if (def.id <= 0) return QStringLiteral("picture id %1 is not positive").arg(def.id);
        if (def.size.isEmpty()) return QStringLiteral("picture %1 has no size").arg(def.id);
        if (!def.draw) return QStringLiteral("picture %1 has no drawing").arg(def.id);
        if (def.style.format == Format::Bmp8 && def.style.palette.isEmpty())
            return QStringLiteral("8-bit picture %1 names no palette").arg(def.id);
        if (names.contains(fileName(def)))
            return QStringLiteral("picture %1 is registered twice").arg(def.id);
        names.insert(fileName(def));
    }
    for (const FileDef& file : r.files) {
        // The name is joined to the output folder and also serves as the resource alias, so it may
        // not contain a folder part.
        if (file.name.isEmpty() || file.name.contains(QLatin1Char('/')) || !file.make)
            return QStringLiteral("file \"%1\" needs a plain name and a maker").arg(file.name);
        if (names.contains(file.name))
            return QStringLiteral("file %1 is registered twice").arg(file.name);
        names.insert(file.name);
    }
    // A pixel of an 8-bit picture is a one-byte index, which reaches 256 entries at most.
    for (auto it = r.palettes.cbegin(); it != r.palettes.cend(); ++it)
        if (it->colours.size() > 256)
            return QStringLiteral("palette %1 has more than 256 colours").arg(it.key());
    return {};
}

// The names are sorted so that the text does not depend on the order of registration. The alias
// sets the resource path: prefix "bitmaps" and name "1.bmp" give ":/bitmaps/1.bmp". The absolute
// source path lets the collection file lie in a different folder from the pictures.
QByteArray qrcText(const QString& prefix, const QString& dir, QStringList names) {
    names.sort();
    QByteArray text =
        "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/" + prefix.toUtf8() + "\">\n";
    for (const QString& name : names)
        text += "  <file alias=\"" + name.toUtf8() + "\">" +
                QDir(dir).absoluteFilePath(name).toUtf8() + "</file>\n";
    text += "</qresource>\n</RCC>\n";
    return text;
}

}  // namespace

// Runs in a fixed order: environment, options, checks, drawing, palettes, writing. The first
// failure ends the run with exit code 1, and files written up to then stay where they are.
int main(int argc, char** argv) {
    // Qt reads the platform name while the application object is built, so it has to be set before
    // that. The offscreen platform needs no display; a value set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // A private runtime folder, so Qt does not warn about a missing one on build machines.
        const QString runtime = QDir::temp().filePath(QStringLiteral("tarvexart-%1").arg(getuid()));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    QGuiApplication app(argc, argv);
    QString outDir, prefix = QStringLiteral("bitmaps"), qrcPath, previewDir;
    const QStringList args = app.arguments();
    // Each option is followed by its value.
    for (int i = 1; i < args.size(); i += 2) {
        const QString& a = args[i];
        // An option at the end without a value gets an empty string, so a bare "--out" ends in the
        // "no --out folder" message below.
        const QString value = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--out"))
            outDir = value;
        else if (a == QLatin1String("--prefix"))
            prefix = value;
        else if (a == QLatin1String("--qrc"))
            qrcPath = value;
        else if (a == QLatin1String("--preview"))
            previewDir = value;
        else
            return fail(QStringLiteral("unknown argument %1").arg(a));
    }
    if (outDir.isEmpty()) return fail(QStringLiteral("no --out folder"));
    // QFontInfo tells which font was really matched, not which was asked for. A silent substitute
    // would change the text in the pictures, so the run stops instead. This needs the application
    // object to exist.
    if (QFontInfo(font(12)).family() != QLatin1String("DejaVu Sans"))
        return fail(QStringLiteral("the font DejaVu Sans is missing (fonts-dejavu-core)"));

    // The registry is checked before the output folders are made, so a bad registration leaves
    // nothing on disk.
    const Registry& r = registry();
    if (const QString problem = checkRegistry(r); !problem.isEmpty()) return fail(problem);
    if (!QDir().mkpath(outDir) || (!previewDir.isEmpty() && !QDir().mkpath(previewDir)))
        return fail(QStringLiteral("cannot make the output folders"));

    // All pictures are drawn before any is written, because a palette is chosen from all the 8-bit
    // pictures that name it. Entry i of drawn belongs to entry i of r.pictures, which the writing
    // loop relies on.
    QList<QImage> drawn;
    QMap<QString, QList<QImage>> byPalette;
    for (const PictureDef& def : r.pictures) {
        drawn.append(draw(def));
        if (def.style.format == Format::Bmp8) byPalette[def.style.palette].append(drawn.last());
    }
    QMap<QString, QList<QRgb>> palettes;
    for (auto it = byPalette.cbegin(); it != byPalette.cend(); ++it) {
        // A palette name that was never registered yields an empty definition that is not fixed,
        // so its colours come from the pictures alone. A fixed palette is taken as it stands;
        // otherwise the given colours are pinned at the front and the rest is chosen.
        const PaletteDef given = r.palettes.value(it.key());
        palettes[it.key()] = given.fixed ? given.colours : choosePalette(it.value(), given.colours);
    }

    QStringList names;
    for (int i = 0; i < r.pictures.size(); ++i) {
        const PictureDef& def = r.pictures[i];
        QImage finished = drawn[i];
        QByteArray data;
        // The BMP cases fill data, which is written after the switch. The PNG case saves its file
        // directly and leaves data empty, so that later write is skipped.
        switch (def.style.format) {
            case Format::Bmp8:
                // The mapped image replaces the drawn one, so the preview shows the reduced
                // colours too.
                finished = mapToPalette(finished, palettes[def.style.palette]);
                data = encodeBmp8(finished);
                break;
            case Format::Bmp24:
                data = encodeBmp24(finished);
                break;
            case Format::Png:
                if (!finished.save(QDir(outDir).filePath(fileName(def)), "PNG"))
                    return fail(QStringLiteral("cannot write %1").arg(fileName(def)));
                break;
        }
        if (!data.isEmpty() && !writeFile(QDir(outDir).filePath(fileName(def)), data))
            return fail(QStringLiteral("cannot write %1").arg(fileName(def)));
        if (!previewDir.isEmpty()) {
            finished.save(QDir(previewDir).filePath(QStringLiteral("%1.png").arg(def.id)), "PNG");
            // TARVEX_ART_ZOOM=n also writes each preview n times as large, pixels kept.
            const int zoom = qEnvironmentVariableIntValue("TARVEX_ART_ZOOM");
            // An unset or unreadable variable counts as 0 and gives no enlarged copy. With 3,
            // picture 1 of 40 x 30 is also saved as "1x3.png" of 120 x 90; the default scaling
            // mode does not smooth.
            if (zoom > 1)
                finished.scaled(finished.size() * zoom)
                    .save(QDir(previewDir)
                              .filePath(QStringLiteral("%1x%2.png").arg(def.id).arg(zoom)),
                          "PNG");
        }
        names.append(fileName(def));
    }
    for (const FileDef& file : r.files) {
        if (!writeFile(QDir(outDir).filePath(file.name), file.make()))
            return fail(QStringLiteral("cannot write %1").arg(file.name));
        names.append(file.name);
    }
    // The collection file comes last, so it is written only after every file it names.
    if (!qrcPath.isEmpty() && !writeFile(qrcPath, qrcText(prefix, outDir, names)))
        return fail(QStringLiteral("cannot write %1").arg(qrcPath));
    return 0;
}
