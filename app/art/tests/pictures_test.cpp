// The main program's pictures as the build drew them: ids, sizes and depths, the joins
// that the program relies on (hot spots over the menu, the navigator's heads over its
// hit areas, the tips bulb on its mask colour, the seamless tile), and a reference
// image of each.

#include <QFile>
#include <QtEndian>
#include <QtTest>

#include "tarvextesting/snapshot.h"

namespace {

struct PictureInfo {
    int id;
    QSize size;
    int bits;
};

// Every picture of the program, as the screens expect them.
const PictureInfo kPictures[] = {
    {103, {32, 32}, 24},   {130, {585, 401}, 8},  {131, {155, 98}, 8},   {132, {155, 98}, 8},
    {133, {155, 98}, 8},   {135, {175, 140}, 8},  {136, {175, 140}, 8},  {137, {175, 140}, 8},
    {138, {175, 140}, 8},  {139, {200, 150}, 24}, {140, {443, 323}, 24}, {141, {200, 150}, 24},
    {142, {200, 150}, 24}, {143, {200, 150}, 24}, {144, {200, 150}, 24}, {145, {200, 150}, 24},
    {146, {200, 150}, 24}, {147, {200, 150}, 24}, {148, {128, 128}, 24}, {155, {144, 108}, 24},
    {156, {144, 108}, 24}, {157, {144, 108}, 24}, {208, {175, 140}, 8},  {211, {155, 98}, 8},
    {212, {155, 98}, 8},   {213, {175, 140}, 8},  {214, {175, 140}, 8},  {215, {155, 98}, 8},
    {216, {175, 140}, 8},
};

QByteArray bytes(int id) {
    QFile f(QStringLiteral(":/bitmaps/%1.bmp").arg(id));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage picture(int id) {
    return QImage::fromData(bytes(id), "BMP").convertToFormat(QImage::Format_RGB32);
}

struct Spot {
    int lit, pressed;
    QRect rect;
    int command;
};

QList<Spot> spots() {
    QFile f(QStringLiteral(":/bitmaps/hotspots.txt"));
    f.open(QIODevice::ReadOnly);
    QList<Spot> out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QList<QByteArray> v = line.simplified().split(' ');
        out.append({v[0].toInt(), v[1].toInt(),
                    QRect(v[2].toInt(), v[3].toInt(), v[4].toInt(), v[5].toInt()), v[6].toInt()});
    }
    return out;
}

// The introduction's hit test of its navigator: 1 left head, 2 right head, 0 none.
int navigatorArea(int x, int y, int w, int h) {
    const int a = int(w * 0.38888888888882406 + 0.5), b = int(w * 0.361111111111081 + 0.5);
    if (x <= a && y >= b - x && x >= b - y && y >= b + x - h && x >= b + y - h) return 1;
    if (x >= w - a && y >= b + x - w && x <= w + y - b && y <= a + w - x && x <= h + w - y - b)
        return 2;
    return 0;
}

}  // namespace

class PicturesTest : public QObject {
    Q_OBJECT
private slots:
    void everyPictureWithItsSizeAndDepth();
    void hotSpotsMatchTheMenuAndShareItsPalette();
    void navigatorHeadsCoverTheirHitAreas();
    void tipBulbOnPureRed();
    void tileJoinsWithoutSeam();
    void splashShowsInItsTopRows();
    void references();
};

void PicturesTest::everyPictureWithItsSizeAndDepth() {
    for (const PictureInfo& info : kPictures) {
        const QByteArray data = bytes(info.id);
        QVERIFY2(data.startsWith("BM"), qPrintable(QString::number(info.id)));
        QCOMPARE(
            int(qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(data.constData()) + 28)),
            info.bits);
        QCOMPARE(picture(info.id).size(), info.size);
    }
}

// Each lit and pressed picture, drawn at its place over picture 130, changes nothing in
// its outer two pixels (no seam) and shows something inside; all share 130's colours.
void PicturesTest::hotSpotsMatchTheMenuAndShareItsPalette() {
    const QImage menu = picture(130);
    const QByteArray table = bytes(130).mid(54, 1024);
    const QList<Spot> list = spots();
    QCOMPARE(list.size(), 7);
    for (const Spot& s : list) {
        for (int id : {s.lit, s.pressed}) {
            QCOMPARE(bytes(id).mid(54, 1024), table);
            const QImage image = picture(id);
            const QPoint at = s.rect.topLeft() + (id == s.pressed ? QPoint(-2, -2) : QPoint());
            QCOMPARE(image.size(), s.rect.size());
            int inside = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const bool border =
                        x < 2 || y < 2 || x >= image.width() - 2 || y >= image.height() - 2;
                    const bool same = image.pixel(x, y) == menu.pixel(at + QPoint(x, y));
                    if (border && !same)
                        QFAIL(qPrintable(
                            QStringLiteral("picture %1 differs from 130 at its edge (%2, %3)")
                                .arg(id)
                                .arg(x)
                                .arg(y)));
                    inside += !same;
                }
            QVERIFY2(inside > image.width() * image.height() / 20, qPrintable(QString::number(id)));
        }
    }
}

void PicturesTest::navigatorHeadsCoverTheirHitAreas() {
    const QImage arrow = picture(155), left = picture(156), right = picture(157);
    const int w = arrow.width(), h = arrow.height();
    int areaPixels[3] = {0, 0, 0}, litPixels[3] = {0, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int area = navigatorArea(x, y, w, h);
            ++areaPixels[area];
            // A lit pixel lies in its head, or on its antialiased edge.
            auto near = [&](int want) {
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (navigatorArea(x + dx, y + dy, w, h) == want) return true;
                return false;
            };
            if (left.pixel(x, y) != qRgb(0, 0, 0)) {
                QVERIFY2(near(1), qPrintable(QStringLiteral("156 lit at (%1, %2)").arg(x).arg(y)));
                litPixels[1] += area == 1;
            }
            if (right.pixel(x, y) != qRgb(0, 0, 0)) {
                QVERIFY2(near(2), qPrintable(QStringLiteral("157 lit at (%1, %2)").arg(x).arg(y)));
                litPixels[2] += area == 2;
            }
            // The heads are drawn dark on the white that AND leaves alone.
            if (area != 0 && !near(0)) QVERIFY(qGray(arrow.pixel(x, y)) < 200);
        }
    QVERIFY(litPixels[1] >= areaPixels[1] * 95 / 100);
    QVERIFY(litPixels[2] >= areaPixels[2] * 95 / 100);
    QCOMPARE(arrow.pixel(w / 2, 2), qRgb(255, 255, 255));  // above the shaft
    QVERIFY(qGray(arrow.pixel(20, h / 2)) < 140);          // inside the left head
}

void PicturesTest::tipBulbOnPureRed() {
    const QImage bulb = picture(103);
    for (const QPoint& corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        QCOMPARE(bulb.pixel(corner), qRgb(255, 0, 0));
    int shown = 0;
    for (int y = 0; y < bulb.height(); ++y)
        for (int x = 0; x < bulb.width(); ++x) {
            const QRgb c = bulb.pixel(x, y);
            if (c == qRgb(255, 0, 0)) continue;
            ++shown;
            // No reddish edge pixel that the mask would leave as a red fringe.
            QVERIFY2(!(qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90),
                     qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
        }
    QVERIFY(shown > 200);
}

// Side by side or one above the other, the tile's edges differ no more than its
// neighbouring columns and rows inside do.
void PicturesTest::tileJoinsWithoutSeam() {
    const QImage tile = picture(148);
    auto lineDifference = [&](bool columns, int a, int b) {
        int sum = 0;
        for (int i = 0; i < 128; ++i) {
            const QRgb p = columns ? tile.pixel(a, i) : tile.pixel(i, a);
            const QRgb q = columns ? tile.pixel(b, i) : tile.pixel(i, b);
            sum += std::abs(qGray(p) - qGray(q));
        }
        return sum;
    };
    for (bool columns : {true, false}) {
        int largest = 0;
        for (int i = 0; i + 1 < 128; ++i)
            largest = std::max(largest, lineDifference(columns, i, i + 1));
        QVERIFY(lineDifference(columns, 127, 0) <= largest);
    }
}

// The splash window shows rows 0-262; below them lies the about box's plain band.
void PicturesTest::splashShowsInItsTopRows() {
    const QImage splash = picture(140);
    const QRgb band = splash.pixel(0, 300);
    for (int y = 266; y < splash.height(); ++y)
        for (int x = 0; x < splash.width(); ++x) QCOMPARE(splash.pixel(x, y), band);
    QVERIFY(qGray(splash.pixel(10, 10)) < 150);  // the splash itself is dark teal
}

void PicturesTest::references() {
    for (const PictureInfo& info : kPictures)
        TARVEX_COMPARE_SNAPSHOT(picture(info.id), QStringLiteral("picture_%1").arg(info.id));
}

QTEST_GUILESS_MAIN(PicturesTest)
#include "pictures_test.moc"
