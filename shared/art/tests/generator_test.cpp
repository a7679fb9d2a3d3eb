// The picture generator: BMP encoding, palettes, and the resources that a build of
// the sample drawings (tests/sampleart.cpp) compiled in.

#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

#include "bmp.h"
#include "quantize.h"

namespace {

// Reads four little-endian bytes at any offset, aligned or not; the caller sees to it that they
// exist.
quint32 u32(const QByteArray& d, int at) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(d.constData()) + at);
}
quint16 u16(const QByteArray& d, int at) {
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(d.constData()) + at);
}

// A missing resource gives an empty array, the same as an empty one, so the tests check the
// content or its size.
QByteArray readResource(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The seed comes from the size alone, so the same arguments give the same picture in every run.
// Colours is an upper limit: the pool may repeat a colour, and a small picture may not use them
// all.
QImage randomImage(int w, int h, int colours) {
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(w * 1000 + h);
    QList<QRgb> pool;
    for (int i = 0; i < colours; ++i) pool.append(rng.generate() | 0xff000000u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, pool[rng.bounded(colours)]);
    return image;
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration; the slot ending in _data
// supplies the rows for the test of the same name.
class GeneratorTest : public QObject {
    Q_OBJECT
private slots:
    void encodedHeadersAndRowPadding_data();
    void encodedHeadersAndRowPadding();
    void palettesKeepFewColoursExactly();
    void palettesShareOutManyColours();
    void sampleResources();
};

void GeneratorTest::encodedHeadersAndRowPadding_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("bits");
    // These widths cover every amount of padding. At 8 bits they need 3, 2, 1, 3 and 0 bytes; at
    // 24 bits the rows of 3, 6, 9, 15 and 24 bytes need 1, 2, 3, 1 and 0.
    for (int w : {1, 2, 3, 5, 8}) {
        QTest::addRow("8-bit width %d", w) << w << 8;
        QTest::addRow("24-bit width %d", w) << w << 24;
    }
}

// Every width pads its rows to 4 bytes, the rows run bottom-up, and a standard reader
// gets the pixels back.
void GeneratorTest::encodedHeadersAndRowPadding() {
    QFETCH(int, width);
    QFETCH(int, bits);
    const int height = 3;
    const QImage source = randomImage(width, height, 7);
    QImage expected = source;
    QByteArray data;
    if (bits == 8) {
        // Seven colours fit into the table, so the mapping loses nothing. The indexed image
        // becomes the expected one because the stored indexes are compared with it below.
        expected = tarvexart::mapToPalette(source, tarvexart::choosePalette({source}, {}));
        data = tarvexart::encodeBmp8(expected);
    } else {
        data = tarvexart::encodeBmp24(source);
    }
    // Worked out here again instead of taken from the encoder: width 5 gives 8 bytes at 8 bits and
    // 16 at 24 bits.
    const int row = (width * bits / 8 + 3) & ~3;
    const int table = bits == 8 ? 256 * 4 : 0;
    QCOMPARE(data.left(2), QByteArray("BM"));
    // The offsets are those of the BMP format: 2 file size, 10 start of the pixels, 14 size of the
    // info header, 18 width, 22 height, 28 bits per pixel, 30 compression.
    QCOMPARE(int(u32(data, 2)), data.size());
    QCOMPARE(int(u32(data, 10)), 14 + 40 + table);
    QCOMPARE(int(u32(data, 14)), 40);
    QCOMPARE(int(u32(data, 18)), width);
    QCOMPARE(int(u32(data, 22)), height);
    QCOMPARE(int(u16(data, 28)), bits);
    QCOMPARE(int(u32(data, 30)), 0);
    QCOMPARE(data.size(), 14 + 40 + table + row * height);
    // The first stored row is the picture's bottom row.
    const int first = 14 + 40 + table;
    if (bits == 24) {
        const QRgb bottomLeft = source.pixel(0, height - 1);
        // Pixels are stored blue, green, red, so blue is at the first byte and red two bytes on.
        QCOMPARE(uchar(data[first]), uchar(qBlue(bottomLeft)));
        QCOMPARE(uchar(data[first + 2]), uchar(qRed(bottomLeft)));
    } else {
        QCOMPARE(uchar(data[first]), uchar(expected.pixelIndex(0, height - 1)));
    }
    // Qt's own BMP reader serves as the independent check of padding, row order and colour table
    // together.
    const QImage read = QImage::fromData(data, "BMP").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(read.size(), source.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) QCOMPARE(read.pixel(x, y), expected.pixel(x, y));
}

// At most 100 + 50 colours and 2 pinned ones make 152, which fits into 256. No colour may
// therefore change, and the pinned ones must stand first in their given order.
void GeneratorTest::palettesKeepFewColoursExactly() {
    const QImage a = randomImage(20, 20, 100);
    const QImage b = randomImage(9, 7, 50);
    const QList<QRgb> pinned = {qRgb(255, 0, 0), qRgb(1, 2, 3)};
    const QList<QRgb> palette = tarvexart::choosePalette({a, b}, pinned);
    QVERIFY(palette.size() <= 256);
    QCOMPARE(palette.mid(0, 2), pinned);
    for (const QImage& image : {a, b}) {
        const QImage mapped = tarvexart::mapToPalette(image, palette);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) QCOMPARE(mapped.pixel(x, y), image.pixel(x, y));
    }
    QCOMPARE(tarvexart::choosePalette({a, b}, pinned), palette);  // the same every time
}

void GeneratorTest::palettesShareOutManyColours() {
    // A smooth gradient of 64 x 64 colours and one large flat area.
    QImage image(256, 256, QImage::Format_RGB32);
    // The upper half has 64 red and 64 green steps, so 4096 colours of 8 pixels each. The flat
    // lower half has 32768 pixels of one colour. With 65536 pixels the threshold for exact colours
    // is 32, so only the flat colour passes it and the gradient goes to the median cut.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y, y < 128 ? qRgb(x & ~3, y * 2 & ~3, 90) : qRgb(0, 128, 128));
    const QList<QRgb> palette = tarvexart::choosePalette({image}, {qRgb(255, 0, 255)});
    // The table must be full: one pinned colour, one exact colour and 254 from the median cut.
    QCOMPARE(palette.size(), 256);
    QCOMPARE(palette.first(), qRgb(255, 0, 255));
    QVERIFY(palette.contains(qRgb(0, 128, 128)));
    const QImage mapped = tarvexart::mapToPalette(image, palette);
    // Collects the largest difference in a single channel over all pixels. About 4096 / 254, or 16
    // gradient colours, share an entry, which is roughly a 4 x 4 patch with steps of 4, so the
    // limit of 24 leaves some slack.
    int worst = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const QRgb a = image.pixel(x, y), b = mapped.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    QVERIFY2(worst <= 24, qPrintable(QString::number(worst)));
}

// The build drew the sample pictures and compiled them in under ":/sample".
void GeneratorTest::sampleResources() {
    // The file name comes from the picture's id, 1 for the badge and 2 for the strip.
    const QByteArray badge = readResource(QStringLiteral(":/sample/1.bmp"));
    QVERIFY(!badge.isEmpty());
    QCOMPARE(int(u16(badge, 28)), 8);
    QCOMPARE(int(u32(badge, 18)), 40);
    QCOMPARE(int(u32(badge, 22)), 30);
    // The pinned colours open the colour table (blue, green, red, 0).
    QCOMPARE(u32(badge, 54), 0x00ff0000u);
    // Read as a little-endian number, the bytes blue, green, red, 0 put red in the third byte:
    // pure red is 0x00ff0000, and (0, 128, 128) is 0x00008080. The table starts at 14 + 40 = 54.
    QCOMPARE(u32(badge, 58), 0x00008080u);
    const QImage badgeImage = QImage::fromData(badge, "BMP");
    QCOMPARE(badgeImage.pixel(0, 0), qRgb(255, 0, 0));
    // The point lies inside the square that starts at (10, 5) but outside the ellipse that starts
    // at (14, 9), so it shows the square's plain colour.
    QCOMPARE(badgeImage.pixel(11, 6), qRgb(0, 128, 128));

    const QByteArray strip = readResource(QStringLiteral(":/sample/2.bmp"));
    QCOMPARE(int(u16(strip, 28)), 24);
    const QImage stripImage = QImage::fromData(strip, "BMP");
    QCOMPARE(stripImage.size(), QSize(33, 17));
    // Column 1 is drawn with (1 * 7, 255 - 1 * 7, 100), and the corner lies clear of the centred
    // text. The exact match shows that 24-bit pictures skip the palette.
    QCOMPARE(stripImage.pixel(1, 0), qRgb(7, 248, 100));

    QCOMPARE(readResource(QStringLiteral(":/sample/note.txt")), QByteArray("sample\n"));
}

// No GUI application is needed, since the pictures were drawn during the build and QImage works
// without one.
QTEST_GUILESS_MAIN(GeneratorTest)
#include "generator_test.moc"
