#pragma once
// Image lists cut from one picture of the resources: images of equal width side by
// side, a mask colour drawn as transparent.

#include <QColor>
#include <QList>
#include <QPixmap>

namespace tarvex {

// The images of picture `id`, each `width` pixels wide; pixels of `mask` are clear.
// Empty when the picture is missing.
QList<QPixmap> LoadImageList(unsigned id, int width, QColor mask);

}  // namespace tarvex
