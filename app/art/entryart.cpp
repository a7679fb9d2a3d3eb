// The pictures of the phone-line and invoice screens, the line dialog and the invoice
// wizard:
//   163  72 x 32  line icons: home, business (36 wide each, on red, the mask colour)
//   181  36 x 16  small line icons: home, business (18 wide each, on red)
//   173  48 x 16  tick states: unticked, ticked, ticked but gone (16 wide each, on red)
//   164 244 x 48  invoice icons: add new, rough estimate, typical day, all calls (61 wide
//                 each, on RGB(212, 223, 0), the mask colour)
//   191 110 x 190 line dialog picture
//   172, 180, 166 130 x 280 wizard pictures: Basic Setup, Invoice Summary, Fill Style

#include <QPainterPath>

#include "tarvexart/art.h"
#include "theme.h"

namespace tarvexpictures {

using namespace theme;

namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kInvoiceKey = qRgb(212, 223, 0);

// Cells of equal width drawn side by side on a transparent canvas, then keyed.
void drawStrip(QPainter& p, const QSize& size, int cells, QRgb key,
               const std::function<void(QPainter&, int, const QRectF&)>& cell) {
    // Divided as reals, so a width that is no multiple of the cell count is not cut short. The
    // invoice strip gives 244 / 4 = 61.
    const qreal w = qreal(size.width()) / cells;
    const QImage image = tarvexart::renderTransparent(size, [&](QPainter& q, const QSize& s) {
        // Cells draw in strip coordinates, not from zero: the second line icon gets a box starting
        // at x = 36. Nothing clips a cell, so its drawing has to stay inside the box it is handed.
        for (int i = 0; i < cells; ++i) cell(q, i, QRectF(i * w, 0, w, s.height()));
    });
    p.drawImage(0, 0, tarvexart::keyed(image, key));
}

// Draws by fractions of the box, so one function serves the small icons and the line dialog. The
// walls start at 0.46 of the height, just above the roof's base at 0.48, which leaves no gap
// between them. Walls and door both end at 0.92.
void drawHouse(QPainter& p, const QRectF& box) {
    const qreal w = box.width(), h = box.height();
    const QPointF o = box.topLeft();
    QPainterPath roof;
    roof.moveTo(o + QPointF(w * 0.08, h * 0.48));
    roof.lineTo(o + QPointF(w * 0.5, h * 0.08));
    roof.lineTo(o + QPointF(w * 0.92, h * 0.48));
    roof.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kTealDark);
    p.drawPath(roof);
    p.setBrush(kPaper);
    // The outline never gets thinner than one pixel. A small icon's house is 16 wide, and 16 / 24
    // would give 0.67.
    p.setPen(QPen(kTealDark, qMax(1.0, w / 24)));
    p.drawRect(QRectF(o + QPointF(w * 0.2, h * 0.46), QSizeF(w * 0.6, h * 0.46)));
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawRect(QRectF(o + QPointF(w * 0.42, h * 0.64), QSizeF(w * 0.16, h * 0.28)));
}

void drawOffice(QPainter& p, const QRectF& box) {
    const qreal w = box.width(), h = box.height();
    const QPointF o = box.topLeft();
    const QRectF tower(o + QPointF(w * 0.22, h * 0.08), QSizeF(w * 0.56, h * 0.86));
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    p.drawRect(tower);
    p.setBrush(kTealPale);
    const int rows = 4, cols = 3;
    // Windows and gaps share one size: three columns need 3 * 2 + 1 = 7 parts, with windows on
    // parts 1, 3 and 5 counted from 0. That leaves a gap at both walls; the four rows use 9 parts
    // in the same way.
    const qreal gw = tower.width() / (cols * 2 + 1), gh = tower.height() / (rows * 2 + 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            p.drawRect(
                QRectF(tower.left() + gw * (1 + 2 * c), tower.top() + gh * (1 + 2 * r), gw, gh));
    p.setBrush(kAmber);
    // The door is as wide as a window and stands in the middle column. It rises 1.6 parts from the
    // ground, so it must come after the windows: it covers the lower part of the bottom middle
    // one.
    p.drawRect(QRectF(tower.center().x() - gw / 2, tower.bottom() - gh * 1.6, gw, gh * 1.6));
}

void drawLineIcons(QPainter& p, const QSize& size) {
    drawStrip(p, size, 2, kRed, [](QPainter& q, int i, const QRectF& box) {
        // The inset keeps neighbouring icons apart: a 36 x 32 cell leaves 32 x 30 for the drawing.
        const QRectF inner = box.adjusted(2, 1, -2, -1);
        if (i == 0)
            drawHouse(q, inner);
        else
            drawOffice(q, inner);
    });
}

void drawTicks(QPainter& p, const QSize& size) {
    drawStrip(p, size, 3, kRed, [](QPainter& q, int i, const QRectF& box) {
        const QRectF square = box.adjusted(2, 2, -2, -2);
        q.setPen(QPen(i == 2 ? kAmberDark : kTealDark, 1));
        q.setBrush(kWhite);
        q.drawRect(square);
        // Cell 0 stays an empty square. Cells 1 and 2 share the tick and differ in colour alone.
        if (i > 0) drawCheck(q, square.adjusted(1, 1, -1, -1), i == 2 ? kAmberDark : kTeal, 2);
    });
}

// The same fold length is taken off the top and the right side, so the corner is cut at 45
// degrees. The outline pen and white brush stay set on return; callers that go on with plain fills
// must clear the pen.
void drawSheet(QPainter& p, const QRectF& sheet) {
    QPainterPath path;
    const qreal fold = sheet.width() * 0.28;
    path.moveTo(sheet.topLeft());
    path.lineTo(sheet.right() - fold, sheet.top());
    path.lineTo(sheet.right(), sheet.top() + fold);
    path.lineTo(sheet.bottomRight());
    path.lineTo(sheet.bottomLeft());
    path.closeSubpath();
    p.setPen(roundPen(kTealDark, 1.5));
    p.setBrush(kWhite);
    p.drawPath(path);
}

void drawInvoiceIcons(QPainter& p, const QSize& size) {
    drawStrip(p, size, 4, kInvoiceKey, [](QPainter& q, int i, const QRectF& box) {
        // The sheet is centred across the cell: 16 + 29 + 16 = 61. Its foot is at y = 43, which
        // leaves room for the badge of the first icon.
        const QRectF sheet(box.left() + 16, box.top() + 4, 29, 39);
        drawSheet(q, sheet);
        q.setPen(Qt::NoPen);
        switch (i) {
            case 0: {  // a new invoice: a plus badge
                q.setBrush(kTealSoft);
                for (int r = 0; r < 3; ++r)
                    q.drawRect(QRectF(sheet.left() + 5, sheet.top() + 12 + r * 6, 16, 2));
                q.setBrush(kAmber);
                // The badge hangs over the sheet's corner but stays in its cell: its centre is at
                // (43, 39) and its radius 8, so it reaches x = 51 of 61 and y = 47 of 48. A larger
                // radius would run off the bottom.
                const QPointF c(sheet.right() - 2, sheet.bottom() - 4);
                q.drawEllipse(c, 8, 8);
                q.setBrush(kWhite);
                q.drawRect(QRectF(c.x() - 5, c.y() - 1.2, 10, 2.4));
                q.drawRect(QRectF(c.x() - 1.2, c.y() - 5, 2.4, 10));
                break;
            }
            case 1:  // rough estimate: a few broad bars
                q.setBrush(kTeal);
                // The three bars share a foot 4 above the sheet's bottom, as offset less height is
                // 4 each time: 14 - 10, 24 - 20, 18 - 14. Change both numbers together.
                q.drawRect(QRectF(sheet.left() + 5, sheet.bottom() - 14, 5, 10));
                q.setBrush(kAmber);
                q.drawRect(QRectF(sheet.left() + 12, sheet.bottom() - 24, 5, 20));
                q.setBrush(kTealSoft);
                q.drawRect(QRectF(sheet.left() + 19, sheet.bottom() - 18, 5, 14));
                break;
            case 2: {  // a typical day: a sun over one line
                q.setBrush(kAmber);
                const QPointF c(sheet.center().x() - 1, sheet.top() + 18);
                q.drawEllipse(c, 6, 6);
                q.setPen(roundPen(kAmber, 1.5));
                for (int a = 0; a < 8; ++a) {
                    QTransform t;
                    // Turns a ray about the origin, and c then moves it to the sun. Rays run from
                    // 8.5 to 11 from the centre, clear of the disc of radius 6.
                    t.rotate(a * 45);
                    q.drawLine(c + t.map(QPointF(8.5, 0)), c + t.map(QPointF(11, 0)));
                }
                // The rays left a round pen set, which would put an amber outline on the line
                // below.
                q.setPen(Qt::NoPen);
                q.setBrush(kTeal);
                q.drawRect(QRectF(sheet.left() + 5, sheet.bottom() - 8, 19, 2.5));
                break;
            }
            default:  // all calls: many lines
                // The last line starts 10 + 5 * 4.6 = 33 below the sheet's top and ends at 35,
                // inside its height of 39.
                for (int r = 0; r < 6; ++r) {
                    q.setBrush(r % 2 ? kTealSoft : kTeal);
                    q.drawRect(QRectF(sheet.left() + 5, sheet.top() + 10 + r * 4.6, 19, 2));
                }
                break;
        }
    });
}

void drawSmallLineIcons(QPainter& p, const QSize& size) {
    drawStrip(p, size, 2, kRed, [](QPainter& q, int i, const QRectF& box) {
        if (i == 0)
            drawHouse(q, box.adjusted(1, 0, -1, 0));
        else
            drawOffice(q, box.adjusted(1, 0, -1, 0));
    });
}

// A tall panel of the wizard and the line dialog: the theme's mist with a band.
void panel(QPainter& p, const QSize& size) {
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, kTealMist);
    g.setColorAt(1, kTealPale);
    p.fillRect(QRect(QPoint(0, 0), size), g);
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    // Callers paint their motif over this and start with no pen and a teal brush. drawLineDialog
    // relies on that for its white disc, which would otherwise get an outline.
    p.drawRect(QRectF(0, size.height() - 10, size.width(), 10));
}

void drawLineDialog(QPainter& p, const QSize& size) {
    panel(p, size);
    const qreal cx = size.width() / 2.0;
    // A corner radius of half the side turns the square into a circle, matching the disc drawn
    // over it.
    drawShadow(p, QRectF(cx - 40, 24, 80, 80), 40, QPointF(3, 3));
    p.setBrush(kWhite);
    p.drawEllipse(QPointF(cx, 64), 40, 40);
    // The icon's 56 x 56 box just fits the disc: half its diagonal is about 39.6, against a radius
    // of 40.
    drawIcon(p, Icon::Phone, QRectF(cx - 28, 36, 56, 56));
    // House and office differ in height but both boxes end at y = 154, so they stand level.
    drawHouse(p, QRectF(cx - 42, 116, 40, 38));
    drawOffice(p, QRectF(cx + 2, 112, 40, 42));
}

void drawBasicSetup(QPainter& p, const QSize& size) {
    panel(p, size);
    // A calendar page.
    const QRectF page(20, 26, 90, 96);
    drawShadow(p, page, 6, QPointF(3, 3));
    p.setBrush(kWhite);
    p.setPen(roundPen(kTealDark, 2));
    p.drawRoundedRect(page, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    p.drawRoundedRect(QRectF(page.left(), page.top(), page.width(), 24), 6, 6);
    // Squares off the lower corners of the rounded header, so that its colour ends in a straight
    // edge while the top corners stay round.
    p.drawRect(QRectF(page.left(), page.top() + 12, page.width(), 12));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            p.setBrush(r == 2 && c == 3 ? kAmber : kTealPale);
            // Five columns end at 8 + 4 * 15.5 + 10 = 80 of the page's 90, four rows at 32 + 3 *
            // 15 + 9 = 86 of its 96.
            p.drawRect(QRectF(page.left() + 8 + c * 15.5, page.top() + 32 + r * 15, 10, 9));
        }
    // The lines that belong to the invoice.
    p.setBrush(kWhite);
    p.drawEllipse(QPointF(65, 188), 42, 42);
    drawIcon(p, Icon::Phone, QRectF(37, 160, 56, 56));
    // Comes last because the tick lies across the lower right edge of the white disc.
    drawCheck(p, QRectF(84, 214, 26, 26), kAmberDark, 5);
}

void drawSummary(QPainter& p, const QSize& size) {
    panel(p, size);
    const QRectF sheet(22, 26, 86, 130);
    drawShadow(p, sheet, 4, QPointF(3, 3));
    drawSheet(p, sheet);
    // Clears the outline pen that drawSheet left, so the bars are plain fills.
    p.setPen(Qt::NoPen);
    for (int r = 0; r < 6; ++r) {
        p.setBrush(kTealPale);
        // The sixth row ends 98 below the sheet's top; the total bar starts at 130 - 16 = 114, so
        // a seventh row would end at 110 and nearly touch it.
        p.drawRect(QRectF(sheet.left() + 10, sheet.top() + 34 + r * 12, 44, 4));
        p.setBrush(kTealSoft);
        p.drawRect(QRectF(sheet.left() + 60, sheet.top() + 34 + r * 12, 16, 4));
    }
    p.setBrush(kTeal);
    p.drawRect(QRectF(sheet.left() + 10, sheet.bottom() - 16, 66, 5));
    drawLabel(p, QRectF(sheet.left(), sheet.top() + 6, sheet.width() - 20, 24), "$", kTealDark,
              tarvexart::font(22, QFont::Bold), Qt::AlignCenter);
    drawCoin(p, QPointF(48, 200), 24);
    // The coins overlap slightly: their centres are about 42 apart and their radii add up to 44.
    // The smaller one lies on top because it is drawn second.
    drawCoin(p, QPointF(84, 222), 20);
}

void drawFillStyle(QPainter& p, const QSize& size) {
    panel(p, size);
    // Three cards, one a fill style each: few, one day, many.
    for (int i = 0; i < 3; ++i) {
        // Cards start at 22, 102 and 182. The last ends at 246, above the band that panel paints
        // from 270.
        const QRectF card(18, 22 + i * 80, 94, 64);
        drawShadow(p, card, 6, QPointF(3, 3));
        p.setBrush(kWhite);
        p.setPen(roundPen(kTealDark, 2));
        p.drawRoundedRect(card, 6, 6);
        p.setPen(Qt::NoPen);
        const int lines = i == 0 ? 2 : i == 1 ? 4 : 7;
        for (int r = 0; r < lines; ++r) {
            p.setBrush(r % 2 ? kTealSoft : kTeal);
            p.drawRect(QRectF(card.left() + 30, card.top() + 8 + r * (48.0 / lines), 54, 3));
        }
        drawNumberDisc(p, QPointF(card.left() + 16, card.top() + 18), 10, i + 1,
                       i == 1 ? kAmber : kTeal);
    }
}

// A strip's width has to stay a multiple of the cell count in its draw function, here 72 / 2 = 36.
// Otherwise cell edges fall between pixels.
const tarvexart::Picture lineIcons(163, {72, 32}, tarvexart::rgb24(), drawLineIcons);
const tarvexart::Picture smallLineIcons(181, {36, 16}, tarvexart::rgb24(), drawSmallLineIcons);
const tarvexart::Picture ticks(173, {48, 16}, tarvexart::rgb24(), drawTicks);
const tarvexart::Picture invoiceIcons(164, {244, 48}, tarvexart::rgb24(), drawInvoiceIcons);
const tarvexart::Picture lineDialog(191, {110, 190}, tarvexart::rgb24(), drawLineDialog);
// The tall pictures place their motifs at fixed coordinates, with panel alone following the
// height. A new size would move the band but not the motif.
const tarvexart::Picture basicSetup(172, {130, 280}, tarvexart::rgb24(), drawBasicSetup);
const tarvexart::Picture summary(180, {130, 280}, tarvexart::rgb24(), drawSummary);
const tarvexart::Picture fillStyle(166, {130, 280}, tarvexart::rgb24(), drawFillStyle);

}  // namespace

}  // namespace tarvexpictures
