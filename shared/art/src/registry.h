#pragma once
// What the drawing sources registered (tarvexart::Picture, File, Palette).

#include <QList>
#include <QMap>
#include <QString>

#include "tarvexart/art.h"

namespace tarvexart {

struct FileDef {
    QString name;
    std::function<QByteArray()> make;
};

struct PaletteDef {
    QList<QRgb> colours;
    bool fixed = false;
};

struct Registry {
    QList<PictureDef> pictures;
    QList<FileDef> files;
    QMap<QString, PaletteDef> palettes;
};

Registry& registry();

}  // namespace tarvexart
