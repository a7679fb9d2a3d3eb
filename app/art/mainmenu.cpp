// The main menu: picture 130 (the resting look of every hot spot, and the source of the
// frame palette) and, for each hot spot, its lit and its pressed picture. All are crops
// of one scene drawn with one spot lit or pressed, so the pictures join seamlessly; all
// share the 8-bit palette "frame".

#include <QFile>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QTextStream>

#include "tarvexart/art.h"
#include "theme.h"

namespace tarvexpictures {

using namespace theme;

namespace {

// The size of picture 130 and of the scene behind every crop. The positions in drawScene are fixed
// pixels laid out for it and don't follow a change here, apart from the width of the header.
constexpr QSize kMenuSize(585, 401);
// A pressed picture is cropped from 2 pixels further up and left than its hot spot but keeps the
// hot spot's size, so it has to be shown at rect.topLeft() + (-2, -2) to line up with the menu.
constexpr int kPressedOffset = -2;

// One row of the table. The position of a spot in the list is the index that crop and drawScene
// use; command selects what its card shows.
struct Spot {
    int lit = 0;
    int pressed = 0;
    QRect rect;
    int command = 0;
};

// The hot spots, from hotspots.txt beside this file (the one copy of the table).
const QList<Spot>& spots() {
    // Built on the first call, which comes from the constructor of menuPictures at start-up, and
    // kept after that, so the drawing functions later see the same list and indexes.
    static const QList<Spot> list = [] {
        QList<Spot> out;
        QFile file(QStringLiteral(TARVEX_HOTSPOTS_FILE));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            qFatal("cannot read %s", TARVEX_HOTSPOTS_FILE);
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            // The line is already trimmed, so an indented # also starts a comment and a line of
            // blanks counts as empty.
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            // Several spaces in a row count as one separator, so the columns may be aligned. A tab
            // doesn't separate: it stays inside a field and makes the count below wrong.
            const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (f.size() != 7) qFatal("hotspots.txt: bad line \"%s\"", qPrintable(line));
            // The order is lit id, pressed id, x, y, width, height, command: "1 2 10 20 155 98
            // 32774" gives lit 1, pressed 2 and a 155 x 98 rectangle with its corner at (10, 20).
            out.append({f[0].toInt(), f[1].toInt(),
                        QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt()),
                        f[6].toInt()});
        }
        return out;
    }();
    return list;
}

// What a card shows. A line break in title or subtitle is split only by the small layout; the
// large one gives each text a box one line high, so its texts stay on one line.
struct Face {
    Icon icon;
    QString title;
    QString subtitle;
    int step;  // 0: not one of the four steps
};

// Keyed by command and not by position, so rows of the table can change places freely. A new
// command needs a case here, or drawing the menu ends the program.
Face faceOf(int command) {
    switch (command) {
        case 32772:
            return {Icon::Phone, QStringLiteral("Phone Lines"),
                    QStringLiteral("Your telephone lines"), 1};
        case 32773:
            return {Icon::Invoice, QStringLiteral("Invoices"), QStringLiteral("Your phone bills"),
                    2};
        case 32776:
            return {Icon::Analysis, QStringLiteral("Analysis"), QStringLiteral("Your best plan"),
                    3};
        case 32778:
            return {Icon::Reports, QStringLiteral("Reports"),
                    QStringLiteral("Graphs of your calls"), 4};
        case 32774:
            return {Icon::WhatIf, QStringLiteral("What If\nI Called...?"),
                    QStringLiteral("Cost of a call\nbefore you dial"), 0};
        case 32775:
            return {Icon::Dialer, QStringLiteral("Dialer"),
                    QStringLiteral("Dial and save\nas you talk"), 0};
        case 32779:
            return {Icon::Tips, QStringLiteral("Tips"),
                    QStringLiteral("Learn about\nlong distance"), 0};
    }
    qFatal("no face for command %d", command);
}

enum class Look { Rest, Lit, Pressed };

// Draws one card in menu coordinates. The three looks share one layout and differ in colours, line
// widths, shadow and a small shift, so the contents keep their places within the card.
void drawSpot(QPainter& p, const Spot& spot, Look look) {
    const Face face = faceOf(spot.command);
    // The hot spots are 140 or 98 pixels high, on either side of this limit: 140 gets the layout
    // with icon above text, 98 the one with icon beside it.
    const bool large = spot.rect.height() > 120;
    // The card, its shadow and its glow stay 4 pixels inside the hot spot and inside its
    // pressed rectangle, so the pictures join the menu without a seam.
    QRectF card = QRectF(spot.rect).adjusted(8, 8, -8, -8);
    const qreal radius = large ? 12 : 10;
    // The shift leaves the card 6 pixels above the bottom of the hot spot, and 4 above the end of
    // the pressed picture, which stops 2 pixels sooner. A larger shift would bring the border into
    // the edge that must match picture 130.
    if (look == Look::Pressed) card.translate(1, 2);
    if (look == Look::Rest) drawShadow(p, card, radius, QPointF(2, 3));
    if (look == Look::Lit) {
        drawShadow(p, card, radius, QPointF(2, 3), 55);
        // The 3 pixel line runs 2 pixels outside the card, so the glow covers 0.5 to 3.5 pixels
        // beyond it, within the margin of 8. The card is painted afterwards, over its inner side.
        p.setPen(QPen(QColor(kTealSoft.red(), kTealSoft.green(), kTealSoft.blue(), 150), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    }
    const QColor fill = look == Look::Rest  ? kWhite
                        : look == Look::Lit ? QColor(238, 250, 247)
                                            : kTealPale;
    const QColor border = look == Look::Rest  ? kTealSoft
                          : look == Look::Lit ? kTealBright
                                              : kTealDark;
    p.setPen(QPen(border, look == Look::Rest ? 1.5 : 2.5));
    p.setBrush(fill);
    p.drawRoundedRect(card, radius, radius);
    // True for the pressed look as well, so the icon keeps its bright form while the button is
    // down.
    const bool lit = look != Look::Rest;
    const QColor titleColour = look == Look::Lit ? kTeal : kTealDeep;
    if (large) {
        // Rows from the top of the card: icon 12 to 78, title 80 to 102, subtitle 102 to 118. A
        // spot 140 high has a card of 124, which leaves 6 below.
        drawIcon(p, face.icon, QRectF(card.center().x() - 33, card.top() + 12, 66, 66), lit);
        // Drawn without a test for step 0, so a command with a large spot needs a step number in
        // faceOf. With radius 11 the disc spans 7 to 29 pixels from the corner.
        drawNumberDisc(p, card.topLeft() + QPointF(18, 18), 11, face.step,
                       look == Look::Rest  ? kTeal
                       : look == Look::Lit ? kAmber
                                           : kAmberDark);
        drawLabel(p, QRectF(card.left(), card.top() + 80, card.width(), 22), face.title,
                  titleColour, tarvexart::font(17, QFont::Bold), Qt::AlignCenter);
        drawLabel(p, QRectF(card.left(), card.top() + 102, card.width(), 16), face.subtitle,
                  kTealDark, tarvexart::font(12), Qt::AlignCenter);
        return;
    }
    const qreal iconSize = 42;
    drawIcon(p, face.icon,
             QRectF(card.left() + 8, card.center().y() - iconSize / 2, iconSize, iconSize), lit);
    // The text starts 8 + 42 + 8 = 58 pixels in, past the icon and its gaps, and ends 5 before the
    // right edge. A 155 x 98 spot has a 139 x 82 card, which leaves 76 x 70 for text.
    const QRectF text(card.left() + 58, card.top() + 6, card.right() - card.left() - 63,
                      card.height() - 12);
    // Each line as large as fits, up to 14 pixels for the title and 11 for the rest.
    const QStringList titleLines = face.title.split('\n');
    const QStringList subLines = face.subtitle.split('\n');
    QFont titleFont = tarvexart::font(14, QFont::Bold);
    for (const QString& line : titleLines) {
        const QFont f = fittedFont(line, text.width(), 14, QFont::Bold);
        // The smallest fit wins, so all title lines share one size; the subtitle lines do the same
        // among themselves below.
        if (f.pixelSize() < titleFont.pixelSize()) titleFont = f;
    }
    QFont subFont = tarvexart::font(11);
    for (const QString& line : subLines) {
        const QFont f = fittedFont(line, text.width(), 11, QFont::Normal);
        if (f.pixelSize() < subFont.pixelSize()) subFont = f;
    }
    const qreal titleStep = QFontMetricsF(titleFont).lineSpacing();
    const qreal subStep = QFontMetricsF(subFont).lineSpacing();
    const qreal gap = 4;
    // Centres the whole block. With two title lines of 16 and two subtitle lines of 13 it is 32 +
    // 4 + 26 = 62 high, so in 70 pixels it starts 4 below the top.
    qreal y = text.top() +
              (text.height() - titleStep * titleLines.size() - gap - subStep * subLines.size()) / 2;
    p.setPen(titleColour);
    p.setFont(titleFont);
    for (const QString& line : titleLines) {
        p.drawText(QRectF(text.left(), y, text.width(), titleStep),
                   Qt::AlignLeft | Qt::AlignVCenter, line);
        y += titleStep;
    }
    y += gap;
    p.setPen(kTealDark);
    p.setFont(subFont);
    for (const QString& line : subLines) {
        p.drawText(QRectF(text.left(), y, text.width(), subStep), Qt::AlignLeft | Qt::AlignVCenter,
                   line);
        y += subStep;
    }
}

// The whole menu with spot `active` (an index, -1 none) drawn in `look`.
void drawScene(QPainter& p, int active, Look look) {
    // The background, header and panel come before the spots, because each fill covers what lies
    // under it; the cards go on last.
    p.fillRect(QRect(QPoint(0, 0), kMenuSize), kTealMist);
    // Header with the product's mark.
    p.fillRect(QRect(0, 0, kMenuSize.width(), 46), kTeal);
    // The strip takes rows 44 and 45, the last two of the header, which is why the header's labels
    // are only 44 high.
    p.fillRect(QRect(0, 44, kMenuSize.width(), 2), kTealDark);
    drawLogo(p, QPointF(30, 23), 16);
    drawLabel(p, QRectF(54, 0, 300, 44), QStringLiteral("Tarvex!Ovra"), kWhite,
              tarvexart::font(24, QFont::Bold));
    // The box ends at 300 + 269 = 569, 16 pixels from the right edge, in line with the help text
    // in the footer.
    drawLabel(p, QRectF(300, 0, 269, 44), QStringLiteral("Main Menu"), kTealPale,
              tarvexart::font(15), Qt::AlignRight | Qt::AlignVCenter);
    // The four steps of an analysis, and the column of tools.
    drawLabel(p, QRectF(16, 54, 360, 34),
              QStringLiteral("Four steps to the plan that costs you least"), kTealDark,
              tarvexart::font(14, QFont::Bold));
    p.setPen(Qt::NoPen);
    p.setBrush(kTealPale);
    p.drawRoundedRect(QRectF(406, 51, 173, 324), 12, 12);
    p.setPen(QPen(kTealSoft, 2, Qt::SolidLine, Qt::RoundCap));
    // Each point gives a small arrowhead pointing right: for (194, 161), strokes from (192, 156)
    // to (196, 161) and on to (192, 166).
    for (const QPointF& at : {QPointF(194, 161), QPointF(194, 311)}) {
        p.drawLine(at + QPointF(-2, -5), at + QPointF(2, 0));
        p.drawLine(at + QPointF(2, 0), at + QPointF(-2, 5));
    }
    // Footer.
    drawLabel(p, QRectF(16, 376, 400, 18),
              QStringLiteral("Point at a picture to see what it does, then click it."), kTealDark,
              tarvexart::font(11));
    drawLabel(p, QRectF(400, 376, 169, 18), QStringLiteral("F1: Help"), kTealDark,
              tarvexart::font(11), Qt::AlignRight | Qt::AlignVCenter);
    const QList<Spot>& all = spots();
    // With active -1 no index matches, so all spots are drawn at rest.
    for (int i = 0; i < all.size(); ++i) drawSpot(p, all[i], i == active ? look : Look::Rest);
}

// Index and look are captured by value, since the function can run long after the loop that made
// it. It draws the whole scene and lets what lies outside the picture fall away.
tarvexart::DrawFunction crop(int index, Look look) {
    return [index, look](QPainter& p, const QSize&) {
        QPoint origin = spots()[index].rect.topLeft();
        // A spot at (20, 90) has origin (20, 90) when lit and (18, 88) when pressed; moving the
        // painter by the negative brings that point to (0, 0).
        if (look == Look::Pressed) origin += QPoint(kPressedOffset, kPressedOffset);
        p.translate(-origin);
        drawScene(p, index, look);
    };
}

// Registers 130 and the two pictures of every spot.
struct MenuPictures {
    MenuPictures() {
        // The name has to match that of framePalette below, which ties these pictures to its
        // colours.
        const tarvexart::Style frame = tarvexart::indexed(QStringLiteral("frame"));
        pictures.emplace_back(130, kMenuSize, frame,
                              [](QPainter& p, const QSize&) { drawScene(p, -1, Look::Rest); });
        for (int i = 0; i < spots().size(); ++i) {
            const Spot& s = spots()[i];
            pictures.emplace_back(s.lit, s.rect.size(), frame, crop(i, Look::Lit));
            pictures.emplace_back(s.pressed, s.rect.size(), frame, crop(i, Look::Pressed));
        }
    }
    // Keeps the pictures alive as long as menuPictures itself, that is until the program ends.
    std::vector<tarvexart::Picture> pictures;
};

// Stands before menuPictures because objects in one source file are built from top to bottom, so
// the palette exists before the pictures that name it.
const tarvexart::Palette framePalette(QStringLiteral("frame"),
                                      {kTeal.rgb(), kTealDark.rgb(), kTealDeep.rgb(),
                                       kTealBright.rgb(), kTealSoft.rgb(), kTealPale.rgb(),
                                       kTealMist.rgb(), kWhite.rgb(), kAmber.rgb(),
                                       kAmberDark.rgb(), qRgb(0, 0, 0)});
const MenuPictures menuPictures;
// The table itself, for the program's hot spots.
const tarvexart::File hotspotTable(QStringLiteral("hotspots.txt"), [] {
    // Opened without the Text flag, so the bytes are passed on as they are, line endings included.
    // A file that can't be opened gives an empty array.
    QFile file(QStringLiteral(TARVEX_HOTSPOTS_FILE));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
});

}  // namespace

}  // namespace tarvexpictures
