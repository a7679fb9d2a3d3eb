// Picture 140: the start-up splash (its top 263 rows show) and the about box (all 323
// rows: the band below the splash holds the version line and the button).

#include <QLinearGradient>

#include "tarvexart/art.h"
#include "theme.h"

namespace tarvexpictures {

using namespace theme;

namespace {

constexpr int kSplashRows = 263;

void drawSplash(QPainter& p, const QSize& size) {
    const QRectF top(0, 0, size.width(), kSplashRows);
    QLinearGradient shade(top.topLeft(), top.bottomRight());
    shade.setColorAt(0, kTeal);
    shade.setColorAt(1, kTealDeep);
    p.fillRect(top, shade);
    // Quiet rings on the right.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 16));
    p.drawEllipse(QPointF(400, 40), 120, 120);
    p.drawEllipse(QPointF(430, 230), 70, 70);

    drawLogo(p, QPointF(78, 86), 46);
    drawLabel(p, QRectF(140, 40, 290, 52), QStringLiteral("Tarvex!Ovra"), kWhite,
              tarvexart::font(40, QFont::Bold));
    drawLabel(p, QRectF(142, 92, 290, 26), QStringLiteral("Phone bill analyser"), kTealPale,
              tarvexart::font(17));

    // What it does, in three steps.
    const struct {
        Icon icon;
        const char* text;
    } steps[] = {{Icon::Invoice, "Enter your bill"},
                 {Icon::Analysis, "Compare the plans"},
                 {Icon::Phone, "Call for less"}};
    const qreal slot = (size.width() - 48) / 3.0;
    // One size for the three captions: the largest at which each fits its card.
    QFont caption = tarvexart::font(13, QFont::Bold);
    for (const auto& step : steps) {
        const QFont f = fittedFont(QString::fromLatin1(step.text), slot - 20, 13, QFont::Bold);
        if (f.pixelSize() < caption.pixelSize()) caption = f;
    }
    for (int i = 0; i < 3; ++i) {
        const QRectF card(24 + i * slot + 4, 150, slot - 8, 86);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawRoundedRect(card, 10, 10);
        drawIcon(p, steps[i].icon, QRectF(card.center().x() - 20, card.top() + 10, 40, 40));
        drawLabel(p, QRectF(card.left(), card.top() + 56, card.width(), 20),
                  QString::fromLatin1(steps[i].text), kTealDeep, caption, Qt::AlignCenter);
    }
    drawLabel(p, QRectF(0, 240, size.width() - 14, 20), QStringLiteral("Version 2.03"), kTealPale,
              tarvexart::font(11), Qt::AlignRight | Qt::AlignVCenter);

    // The about box's band: plain, for the version line and the button.
    const QRectF band(0, kSplashRows, size.width(), size.height() - kSplashRows);
    p.fillRect(band, kPaper);
    p.fillRect(QRectF(0, kSplashRows, size.width(), 3), kAmber);
}

const tarvexart::Picture splash(140, {443, 323}, tarvexart::rgb24(), drawSplash);

}  // namespace

}  // namespace tarvexpictures
