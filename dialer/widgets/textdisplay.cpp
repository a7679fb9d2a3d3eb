/*
 * Draws one line of green text over a picture and keeps the tooltip in step with it. ShownText is
 * the hub: it shortens the text to the current width and, as a side effect, picks the tip;
 * painting and tooltip events both go through it. CMoneyDisplay adds the conversion between
 * amounts and panel text.
 */
#include "widgets/textdisplay.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "calderinrules/callrules.h"
#include "widgets/dialerwidget.h"

namespace calderin {

CTextDisplay::CTextDisplay(QWidget* parent) : CTextDisplay(false, parent) {}

CTextDisplay::CTextDisplay(bool centred, QWidget* parent) : QWidget(parent), m_centred(centred) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CTextDisplay::~CTextDisplay() = default;

bool CTextDisplay::Create(int bitmapId, const QRect& rect, QWidget* parent, int controlId) {
    m_controlId = controlId;
    m_picture = std::make_unique<tarvex::ResourceDib>(static_cast<unsigned>(bitmapId & 0xFFFF));
    if (m_picture->IsNull()) return false;
    if (parent && parentWidget() != parent) setParent(parent);
    setGeometry(rect);
    show();
    return true;
}

void CTextDisplay::SetText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    update();
}

void CTextDisplay::SetTipText(const QString& tip) {
    m_tipText = tip;
    m_currentTip = tip;
}

QString CTextDisplay::ShownText() {
    bool fits = true;
    // 18 is the left margin of 10 plus 8 on the right: a display 200 wide leaves 182 for text, the
    // same width paintEvent draws in.
    const QString shown = FitTextToWidth(DialerFont(), m_text, width() - 18, &fits);
    m_currentTip = fits ? m_tipText : m_text;
    return shown;
}

void CTextDisplay::paintEvent(QPaintEvent*) {
    ++m_paints;
    QPainter painter(this);
    if (m_picture) PaintPicture(painter, *m_picture, rect());
    painter.setFont(DialerFont());
    painter.setPen(QColor(0, 255, 0));
    const int cy = QFontMetrics(painter.font()).height();
    const QRect textRect(10, (height() - cy) / 2, width() - 18, cy);
    painter.drawText(textRect, Qt::AlignVCenter | (m_centred ? Qt::AlignHCenter : Qt::AlignLeft),
                     ShownText());
}

bool CTextDisplay::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // Called for its side effect: the text may have changed since the last paint, and
        // SetTipText sets the current tip without checking the fit.
        ShownText();
        auto* help = static_cast<QHelpEvent*>(event);
        if (m_currentTip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), m_currentTip, this);
        return true;
    }
    return QWidget::event(event);
}

double CMoneyDisplay::GetValue() const {
    const QString text = GetText();
    // The first character is skipped unchecked; "$-1.20" gives -1.2, and text that does not parse
    // gives 0.0.
    if (text.isEmpty()) return 0.0;
    // "$12.34" and "$-1.20": the number after the dollar sign, in the C locale.
    return QStringView(text).mid(1).toDouble();
}

QString CMoneyDisplay::Format(double dollars) {
    return MoneyPanelText(dollars);
}

}  // namespace calderin
