#pragma once
// What the drawing sources registered (tarvexart::Picture, File, Palette).

#include <QList>
#include <QMap>
#include <QString>

#include "tarvexart/art.h"

namespace tarvexart {

struct FileSpec {
    QString name;
    std::function<QByteArray()> make;
};

struct PaletteSpec {
    QList<QRgb> colours;
    bool fixed = false;
};

struct Registry {
    QList<PictureSpec> pictures;
    QList<FileSpec> files;
    QMap<QString, PaletteSpec> palettes;
};

Registry& registry();

}  // namespace tarvexart
