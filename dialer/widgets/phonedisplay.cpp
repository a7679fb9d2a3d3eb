/*
 * Shows a phone number as a right-aligned row of 14 digit pictures with two status texts under it.
 * Two numbers are kept: m_typed is what the user edits, and m_shown is what CellImages turns into
 * picture indexes for paintEvent. Create loads the pictures and has Layout compute the three
 * areas, which painting, partial updates, clicks and tips all rely on. A click on the best-rate
 * text just sends a notification; the text changes when SetBestRate is called.
 */
#include "widgets/phonedisplay.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "calderinrules/numberrules.h"
#include "widgets/dialerwidget.h"

namespace calderin {

namespace {

constexpr int kCells = 14;
constexpr int kOverflowImage = 10;
constexpr int kEmptyImage = 11;
const QString kPanelTip =
    QStringLiteral("Call information: phone number, modem status and best rate status");
const QString kBestRateTip = QStringLiteral("Best rate status (click to change)");

}  // namespace

CPhoneDisplay::CPhoneDisplay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CPhoneDisplay::~CPhoneDisplay() = default;

bool CPhoneDisplay::Create(int bitmapId, const QRect& rect, int cellWidth, int cellHeight,
                           QWidget* parent, int controlId) {
    m_controlId = controlId;
    m_cellWidth = cellWidth;
    m_cellHeight = cellHeight;
    m_background = std::make_unique<tarvex::ResourceDib>(static_cast<unsigned>(bitmapId));
    if (m_background->IsNull()) return false;
    if (parent && parentWidget() != parent) setParent(parent);
    setGeometry(rect);
    show();
    // Comes after the cell sizes are stored, since the areas are computed from them.
    Layout();
    return true;
}

void CPhoneDisplay::Layout() {
    m_digits.clear();
    // Pictures 208 to 217 land on indexes 0 to 9, 218 on kOverflowImage and 219 on kEmptyImage, so
    // an entry of CellImages is directly an index into this list.
    for (unsigned id = 208; id <= 219; ++id) m_digits.append(tarvex::ResourceDib(id));
    const double w0 = m_digits[0].IsNull() ? m_cellWidth : m_digits[0].Width();
    const double h0 = m_digits[0].IsNull() ? m_cellHeight : m_digits[0].Height();
    const double sx = m_cellWidth / w0, sy = m_cellHeight / h0;
    const int mx = int(15 * sx);
    const int my = int(15 * sy);
    const QFontMetrics metrics(DialerFont());
    // With 13 x 23 cells at scale 1 the margins are 15, so right is 14 * 13 + 15 = 197 and top is
    // 38. The number area then runs from 15 to 196 across and from 15 to 37 down, exactly 14 cells
    // of 13 x 23.
    const int right = kCells * m_cellWidth + mx;
    const int top = m_cellHeight + my;
    // Measured on "OFF", the longer of the two texts, so that the area holds either one and does
    // not move when the status changes.
    const int bw = metrics.horizontalAdvance(QStringLiteral("Best rate OFF"));
    // The status row is the strip under the digits (3 pixels below them, 16 high
    // in the picture): its texts are centred in it, not hung from its top edge.
    const int rowTop = top + int(3 * sy);
    const int rowBottom = qMax(rowTop + metrics.height(), rowTop + int(16 * sy)) - 1;
    m_bestRateArea = QRect(QPoint(right - bw - 3, rowTop), QPoint(right - 3 - 1, rowBottom));
    const int nw = qMax(metrics.horizontalAdvance(QStringLiteral(" Not Ready ")),
                        metrics.horizontalAdvance(QStringLiteral(" Hanging up ")));
    m_lineStatusArea = QRect(QPoint(mx, rowTop), QPoint(mx + nw - 1, rowBottom));
    m_numberArea = QRect(QPoint(mx, mx), QPoint(right - 1, m_cellHeight + int(mx * sy) - 1));
}

// The digit must be 0 to 9, because a larger value would add several characters. The typed number
// replaces whatever SetShownNumber had put on the panel.
void CPhoneDisplay::AppendDigit(int digit) {
    m_typed += QString::number(digit);
    m_shown = m_typed;
    update(m_numberArea);
}

void CPhoneDisplay::DeleteLastDigit() {
    // With nothing typed the panel stays as it is, even when it shows a number from
    // SetShownNumber.
    if (m_typed.isEmpty()) return;
    m_typed.chop(1);
    m_shown = m_typed;
    update(m_numberArea);
}

void CPhoneDisplay::ClearAll() {
    m_shown.clear();
    m_typed.clear();
    update();
}

void CPhoneDisplay::SetNumber(const QString& number) {
    m_typed = DigitsOnly(number);
    m_shown = m_typed;
    update();
}

// Leaves m_typed alone, so the next AppendDigit or effective DeleteLastDigit brings the typed
// number back to the panel.
void CPhoneDisplay::SetShownNumber(const QString& number) {
    m_shown = DigitsOnly(number);
    update();
}

void CPhoneDisplay::SetLineStatus(int code) {
    if (code == m_lineStatus) return;
    m_lineStatus = code;
    static const char* const texts[] = {"Ready", "Not ready", "Connected", "Hanging up"};
    // A code outside 1 to 4 is already stored at this point, but the text and the screen stay as
    // they were. The check also keeps the index into texts in range.
    if (code < 1 || code > 4) return;
    m_lineStatusText = QString::fromLatin1(texts[code - 1]);
    update(m_lineStatusArea);
}

void CPhoneDisplay::SetBestRate(bool on) {
    m_bestRate = on;
    m_bestRateText = on ? QStringLiteral("Best rate ON") : QStringLiteral("Best rate OFF");
    update(m_bestRateArea);
}

QList<int> CPhoneDisplay::CellImages() const {
    // Filled from the right: the last 14 digits; a longer number shows the
    // overflow mark followed by its last 13.
    QList<int> cells(kCells, kEmptyImage);
    qsizetype remaining = m_shown.size();
    // "5551234" fills cells 7 to 13 and leaves 0 to 6 empty. With 15 digits the loop fills all 14
    // cells, and the overflow mark then replaces the leftmost one.
    for (int k = 0; k < kCells; ++k) {
        if (remaining > 0) {
            --remaining;
            cells[kCells - 1 - k] = m_shown.at(remaining).digitValue();
        }
    }
    if (m_shown.size() >= kCells + 1) cells[0] = kOverflowImage;
    return cells;
}

void CPhoneDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_background) PaintPicture(painter, *m_background, rect());
    const QList<int> cells = CellImages();
    const int right = m_numberArea.right() + 1;
    for (int k = 0; k < kCells; ++k) {
        // k counts from the right edge here, so the cell index is turned round: k = 0 draws
        // cells[13] in the rightmost place.
        const int image = cells[kCells - 1 - k];
        const QRect cell(right - (k + 1) * m_cellWidth, m_numberArea.top(), m_cellWidth,
                         m_numberArea.height());
        // digitValue gives -1 for a character that is not a digit, and such a cell shows just the
        // background.
        if (image >= 0 && image < m_digits.size())
            PaintPicturePart(painter, m_digits[image], QSize(m_cellWidth, m_cellHeight), cell);
    }
    painter.setFont(DialerFont());
    painter.setPen(QColor(0, 0, 255));
    painter.drawText(m_lineStatusArea, Qt::AlignVCenter | Qt::AlignLeft, m_lineStatusText);
    painter.setPen(m_bestRate ? QColor(0, 0, 255) : QColor(255, 0, 0));
    painter.drawText(m_bestRateArea, Qt::AlignVCenter | Qt::AlignLeft, m_bestRateText);
}

// The id goes out as the code as well. The empty mouseDoubleClickEvent keeps the second press of a
// double click from arriving here, so a double click switches once.
void CPhoneDisplay::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_bestRateArea.contains(event->position().toPoint()))
        emit DialerNotify(m_controlId, m_controlId, QString());
}

QString CPhoneDisplay::TipAt(const QPoint& point) const {
    // Wider than the click area: everything right of and below the text's top left corner counts,
    // out to the panel's edges.
    if (point.y() >= m_bestRateArea.top() && point.x() >= m_bestRateArea.left())
        return kBestRateTip;
    return kPanelTip;
}

bool CPhoneDisplay::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (m_tips)
            QToolTip::showText(help->globalPos(), TipAt(help->pos()), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

}  // namespace calderin
