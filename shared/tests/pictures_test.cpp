// Pictures (ResourceDib) of every stored depth and header, copy against stretch, the
// printer's destination; the splash window.
#include <QLineEdit>
#include <QPainter>
#include <QtEndian>
#include <QtTest>

#include "tarvexfakes/fakeservices.h"
#include "tarvexshared/resourcedib.h"
#include "tarvexshared/splashwindow.h"

using namespace tarvex;

namespace {
// A packed bitmap of w x h pixels whose pixel (x, y) (top-down) has colour index
// (x + y) % colours, or the colour itself at 24 bits; core: the old 12-byte header.
QByteArray MakeDib(int w, int h, int bits, bool core, const QList<QRgb>& table) {
    QByteArray data;
    auto put16 = [&](int v) {
        char b[2];
        qToLittleEndian<quint16>(quint16(v), b);
        data.append(b, 2);
    };
    auto put32 = [&](qint64 v) {
        char b[4];
        qToLittleEndian<quint32>(quint32(v), b);
        data.append(b, 4);
    };
    if (core) {
        put32(12);
        put16(w);
        put16(h);
        put16(1);
        put16(bits);
    } else {
        put32(40);
        put32(w);
        put32(h);
        put16(1);
        put16(bits);
        for (int i = 0; i < 6; ++i) put32(0);
    }
    for (QRgb c : table) {
        data.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
        if (!core) data.append(char(0));
    }
    const int stride = ((w * bits + 31) / 32) * 4;
    for (int row = h - 1; row >= 0; --row) {  // bottom-up
        QByteArray line(stride, 0);
        for (int x = 0; x < w; ++x) {
            const int index = (x + row) % qMax(1, int(table.size()));
            switch (bits) {
                case 1:
                    line[x / 8] = char(line[x / 8] | (index << (7 - x % 8)));
                    break;
                case 4:
                    line[x / 2] = char(line[x / 2] | (index << (x % 2 ? 0 : 4)));
                    break;
                case 8:
                    line[x] = char(index);
                    break;
                default:
                    line[3 * x] = char(x * 10);  // blue
                    line[3 * x + 1] = char(row * 20);
                    line[3 * x + 2] = char(200);
            }
        }
        data.append(line);
    }
    return data;
}

QList<QRgb> Table(int n) {
    QList<QRgb> t;
    for (int i = 0; i < n; ++i) t.append(qRgb(i * 7 % 256, 255 - i % 256, (i * 31) % 256));
    return t;
}
}  // namespace

class PicturesTest : public QObject {
    Q_OBJECT
private slots:
    void depths_data();
    void depths();
    void refusesDamaged();
    void copyAgainstStretch();
    void printDestination();
    void splashEatsAKey();
    void splashSwitches();
    void splashShowsOnce();
};

void PicturesTest::depths_data() {
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("core");
    QTest::addColumn<int>("colors");
    QTest::addColumn<int>("paletteSize");
    QTest::newRow("1 bit") << 1 << false << 2 << 8;
    QTest::newRow("4 bits") << 4 << false << 16 << 64;
    QTest::newRow("8 bits") << 8 << false << 256 << 1024;
    QTest::newRow("24 bits") << 24 << false << 0 << 0;
    QTest::newRow("8 bits core header") << 8 << true << 256 << 768;
    QTest::newRow("4 bits core header") << 4 << true << 16 << 48;
}

void PicturesTest::depths() {
    QFETCH(int, bits);
    QFETCH(bool, core);
    QFETCH(int, colors);
    const QList<QRgb> table = Table(colors);
    const int w = 13, h = 5;  // rows padded to 4 bytes
    QByteArray data = MakeDib(w, h, bits, core, table);
    for (const QByteArray& bytes : {data, QByteArray("BM") + QByteArray(12, 0) + data}) {
        const ResourceDib dib = ResourceDib::FromData(bytes);
        QVERIFY(!dib.IsNull());
        QCOMPARE(dib.Width(), w);
        QCOMPARE(dib.Height(), h);
        QCOMPARE(dib.NumColors(), colors);
        QTEST(dib.PaletteSize(), "paletteSize");
        QCOMPARE(dib.HasCoreHeader(), core);
        QList<QRgb> palette;
        QCOMPARE(dib.CreatePalette(palette), colors > 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb expected =
                    colors ? table[(x + y) % colors] : qRgb(200, (y * 20) & 0xFF, (x * 10) & 0xFF);
                QCOMPARE(dib.Image().pixel(x, y) & 0xFFFFFF, expected & 0xFFFFFF);
            }
    }
}

void PicturesTest::refusesDamaged() {
    const QByteArray good = MakeDib(8, 8, 8, false, Table(256));
    QVERIFY(ResourceDib::FromData(good.left(good.size() - 1)).IsNull());  // rows cut short
    QByteArray huge = good;
    qToLittleEndian<qint32>(1 << 30, huge.data() + 4);  // width
    QVERIFY(ResourceDib::FromData(huge).IsNull());
    QVERIFY(ResourceDib::FromData(QByteArray("BM")).IsNull());
    QVERIFY(ResourceDib(99999).IsNull());  // no such resource
    QImage image(4, 4, QImage::Format_RGB32);
    QPainter painter(&image);
    QVERIFY(!ResourceDib(99999).Paint(painter));
}

void PicturesTest::copyAgainstStretch() {
    const ResourceDib dib = ResourceDib::FromData(MakeDib(4, 2, 8, false, Table(256)));
    // Same size: the pixels copied; the source's top row is the picture's top row.
    QImage copy(6, 4, QImage::Format_RGB32);
    copy.fill(Qt::white);
    {
        QPainter p(&copy);
        const QRect source(1, 1, 2, 1), dest(3, 2, 2, 1);
        QVERIFY(dib.Paint(p, &source, &dest));
    }
    QCOMPARE(copy.pixel(3, 2), dib.Image().pixel(1, 1));
    QCOMPARE(copy.pixel(4, 2), dib.Image().pixel(2, 1));
    QCOMPARE(copy.pixel(3, 1), qRgb(255, 255, 255));
    // Another size: stretched, each picture pixel a block without smoothing.
    QImage stretched(8, 4, QImage::Format_RGB32);
    {
        QPainter p(&stretched);
        const QRect dest(0, 0, 8, 4);
        QVERIFY(dib.Paint(p, nullptr, &dest));
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            QCOMPARE(stretched.pixel(x, y), dib.Image().pixel(x / 2, y / 2));
}

void PicturesTest::printDestination() {
    // The page width, the height by the picture's proportions and the resolution ratio.
    QCOMPARE(ResourceDib::PrintDestination(QRect(0, 0, 400, 300), 4800, 600, 600),
             QRect(0, 0, 4800, 3600));
    QCOMPARE(ResourceDib::PrintDestination(QRect(0, 0, 400, 300), 4800, 600, 300),
             QRect(0, 0, 4800, 1800));
}

void PicturesTest::splashEatsAKey() {
    QWidget frame;
    QLineEdit edit(&frame);
    frame.show();
    edit.setFocus();
    SplashWindow::EnableSplash(true);
    SplashWindow::ShowSplash(&frame, SplashOptions{148, 100, 60000, true});
    SplashWindow* splash = SplashWindow::GetSplash();
    QVERIFY(splash);
    QCOMPARE(splash->size(), QSize(128, 100));  // the picture's top rows only
    QTest::keyClick(&edit, Qt::Key_A);
    QCOMPARE(edit.text(), QString());  // eaten
    QVERIFY(!SplashWindow::GetSplash());
    QTest::keyClick(&edit, Qt::Key_A);
    QCOMPARE(edit.text(), QString("a"));
    // The dialer's closes on its timer only (a run of its own: one splash a run).
    SplashWindow::EnableSplash(true);
    SplashWindow::ShowSplash(&frame, SplashOptions{148, 263, 50, false});
    QVERIFY(SplashWindow::GetSplash());
    QCOMPARE(SplashWindow::GetSplash()->height(), 128);
    QTest::keyClick(&edit, Qt::Key_B);
    QCOMPARE(edit.text(), QString("ab"));
    QTRY_VERIFY_WITH_TIMEOUT(!SplashWindow::GetSplash(), 20000);
    SplashWindow::EnableSplash(false);
    SplashWindow::ShowSplash(&frame);
    QVERIFY(!SplashWindow::GetSplash());
}

void PicturesTest::splashSwitches() {
    QVERIFY(SplashWindow::ArgumentsDisableSplash({"/Embedding"}));
    QVERIFY(SplashWindow::ArgumentsDisableSplash({"file.txt", "/Automation"}));
    QVERIFY(SplashWindow::ArgumentsDisableSplash({"--no-splash"}));
    QVERIFY(!SplashWindow::ArgumentsDisableSplash({"file.txt", "-x"}));
    QVERIFY(!SplashWindow::ArgumentsDisableSplash({}));
}

// One splash a run, for its time from when it first appeared, and at least until the frame
// comes: a frame that comes late finds it gone at once when its time has passed, one that
// comes early keeps it for the rest of its time. Closed by the window manager, it is gone.
void PicturesTest::splashShowsOnce() {
    FixedClock clock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    const SplashOptions options{148, 100, 2000, true};
    auto gone = [] { return !SplashWindow::GetSplash(); };
    QWidget frame;
    QLineEdit edit(&frame);
    frame.show();

    // The start reads for longer than the splash's time.
    SplashWindow::EnableSplash(true);
    SplashWindow::ShowSplash(nullptr, options);
    QVERIFY(SplashWindow::GetSplash());
    clock.AdvanceSeconds(3);
    QVERIFY2(!QTest::qWaitFor(gone, 300), "gone before its frame came: the screen is empty");
    SplashWindow::ShowSplash(&frame, options);
    QVERIFY(gone());
    SplashWindow::ShowSplash(&frame, options);  // not again
    QVERIFY(gone());

    // The frame comes within the splash's time: the rest of that time, not 2 s more.
    SplashWindow::EnableSplash(true);
    SplashWindow::ShowSplash(nullptr, options);
    clock.AdvanceSeconds(1);
    SplashWindow::ShowSplash(&frame, options);
    QVERIFY2(!QTest::qWaitFor(gone, 300), "gone before its time");
    clock.AdvanceSeconds(1);
    QTRY_VERIFY_WITH_TIMEOUT(gone(), 10000);

    // Closed by the window manager: gone, and keys reach the program again.
    SplashWindow::EnableSplash(true);
    SplashWindow::ShowSplash(&frame, options);
    QVERIFY(SplashWindow::GetSplash());
    SplashWindow::GetSplash()->close();
    QVERIFY(gone());
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_C);
    QCOMPARE(edit.text(), QString("c"));
    SplashWindow::EnableSplash(false);
}

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
