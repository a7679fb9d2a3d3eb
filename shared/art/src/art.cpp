/*
 * Gathers what static objects declare for the build and gives drawing code its fonts, canvases and
 * colour arithmetic. Picture, File and Palette keep nothing themselves: their constructors add to
 * one shared registry, where the drawing functions wait to be called.
 */
#include "tarvexart/art.h"

#include <QBuffer>

#include "registry.h"

namespace tarvexart {

// Built on the first call, so static objects in different source files can register in whatever
// order they are initialised.
Registry& registry() {
    static Registry r;
    return r;
}

Picture::Picture(int id, QSize size, Style style, DrawFunction draw) {
    registry().pictures.append({id, size, std::move(style), std::move(draw)});
}

File::File(const QString& name, std::function<QByteArray()> make) {
    registry().files.append({name, std::move(make)});
}

Palette::Palette(const QString& name, QList<QRgb> colours, bool fixed) {
    // Declaring a name again extends its entry: colours append in call order, and fixed stays set
    // once given.
    PaletteDef& def = registry().palettes[name];
    def.colours += colours;
    def.fixed = def.fixed || fixed;
}

QFont font(qreal pixelSize, int weight) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(qRound(pixelSize));
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QImage renderTransparent(const QSize& size, const DrawFunction& draw) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                     QPainter::SmoothPixmapTransform);
    draw(p, size);
    p.end();
    return image;
}

std::function<QByteArray()> pngFile(int pixels, DrawFunction draw) {
    // The closure owns draw, so it can run after pngFile returns; each call draws afresh.
    return [pixels, draw = std::move(draw)] {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        renderTransparent(QSize(pixels, pixels), draw).save(&buffer, "PNG");
        return data;
    };
}

QImage keyed(const QImage& argb, QRgb key, QRgb matte) {
    // Unpremultiplied, because over applies alpha itself; premultiplied channels would be darkened
    // twice.
    const QImage src = argb.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int a = qAlpha(in[x]);
            if (a < 128) {
                o[x] = key | 0xff000000u;
                continue;
            }
            // Adding 127 rounds to nearest: c = 100, m = 255, a = 129 gives 45157 / 255 = 177.
            auto over = [a](int c, int m) { return (c * a + m * (255 - a) + 127) / 255; };
            o[x] = qRgb(over(qRed(in[x]), qRed(matte)), over(qGreen(in[x]), qGreen(matte)),
                        over(qBlue(in[x]), qBlue(matte)));
        }
    }
    return out;
}

QColor mix(const QColor& a, const QColor& b, qreal t) {
    // A t outside 0..1 extrapolates, then clamps: 200 to 100 at t = 3 gives -100, hence 0.
    auto lerp = [t](int x, int y) { return qBound(0, qRound(x + (y - x) * t), 255); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

}  // namespace tarvexart
