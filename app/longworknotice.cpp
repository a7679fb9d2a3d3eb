#include "longworknotice.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include "paint3d.h"
#include "tarvexcore/stringtable.h"

using namespace tarvex;

namespace {
constexpr int kWidth = 340;  // the panel's width with its shadow, on a screen of 581 x 397
constexpr int kMargin = 16;  // between the edge and the text
constexpr int kAccent = 5;   // the coloured band along the top
constexpr int kShadow = 3;   // the shadow's offset, right and down
constexpr unsigned kEscStops = 61666;  // "Esc stops it, and nothing of it is kept."
constexpr unsigned kStopping = 61667;  // "Stopping: nothing of it is kept."
const QColor kTeal(0, 128, 128);       // the screens' title colour
const QColor kEdge(0, 88, 88);

// The bar in the title colour.
QPalette TealPalette(QPalette palette) {
    palette.setColor(QPalette::Highlight, kTeal);
    return palette;
}
}  // namespace

CLongWorkNotice::CLongWorkNotice(QWidget* frame) : QFrame(frame) {
    setObjectName(QStringLiteral("LongWorkNotice"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setPalette(TealPalette(palette()));
    setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin + kAccent, kMargin + kShadow, kMargin + kShadow);
    layout->setSpacing(10);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("LongWorkText"));
    m_text->setWordWrap(true);
    m_text->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_text);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("LongWorkProgress"));
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(true);
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_bar->hide();
    layout->addWidget(m_bar);
    m_stop = new QLabel(this);
    m_stop->setObjectName(QStringLiteral("LongWorkStop"));
    m_stop->setWordWrap(true);
    m_stop->setFocusPolicy(Qt::NoFocus);
    m_stop->hide();
    layout->addWidget(m_stop);
    setFixedWidth(kWidth);
    hide();
}

bool CLongWorkNotice::SetWork(const QString& what, qint64 done, qint64 total, Stop stop) {
    bool resized = false;
    if (m_text->text() != what) {
        m_text->setText(what);
        resized = true;
    }
    if (total > 0) {
        const qint64 share = qBound<qint64>(0, done, total) * 100 / total;
        if (m_bar->value() != share) m_bar->setValue(static_cast<int>(share));
        resized |= m_bar->isHidden();
        m_bar->show();
    } else {
        resized |= !m_bar->isHidden();
        m_bar->hide();
    }
    const QString line = stop == Stop::Offered ? LoadString(kEscStops)
                         : stop == Stop::Asked ? LoadString(kStopping)
                                               : QString();
    if (m_stop->text() != line || m_stop->isHidden() != line.isEmpty()) {
        m_stop->setText(line);
        m_stop->setVisible(!line.isEmpty());
        resized = true;
    }
    return resized;
}

void CLongWorkNotice::FitHeight() {
    const int h = heightForWidth(width());
    setFixedHeight(h > 0 ? h : sizeHint().height());
}

QString CLongWorkNotice::Text() const {
    return m_text->text();
}

QString CLongWorkNotice::StopText() const {
    return m_stop->isHidden() ? QString() : m_stop->text();
}

int CLongWorkNotice::Percent() const {
    return m_bar->isHidden() ? -1 : m_bar->value();
}

void CLongWorkNotice::PlaceOver(const QRect& area) {
    setFixedWidth(qMin(kWidth, qMax(120, area.width() - 2 * kMargin)));
    FitHeight();
    move(area.center() - rect().center());
}

void CLongWorkNotice::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The panel stands over the screen: a soft shadow below and right of it, a frame of the
    // title colour, and that colour's band along the top.
    const QRect panel = rect().adjusted(0, 0, -kShadow, -kShadow);
    painter.fillRect(panel.translated(kShadow, kShadow), QColor(0, 0, 0, 48));
    painter.fillRect(panel.translated(kShadow - 1, kShadow - 1), QColor(0, 0, 0, 40));
    painter.fillRect(panel, QColor(0xFF, 0xFF, 0xFF));
    painter.fillRect(QRect(panel.left(), panel.top(), panel.width(), kAccent), kTeal);
    Draw3dRect(painter, panel.adjusted(0, 0, -1, -1), kEdge, kEdge);
}
