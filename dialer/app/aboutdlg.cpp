/*
 * Shows a picture with a version line drawn over it. The constructor fixes the size, text and text
 * rectangle once, and painting only reads them.
 */
#include "app/aboutdlg.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/calderindlg.h"
#include "widgets/dialerwidget.h"

#ifndef CALDERIN_VERSION
#define CALDERIN_VERSION ""
#endif

namespace calderin {

CCalderinAboutDlg::CCalderinAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_picture(232) {
    // Dialog units become pixels here: 293 by 196 gives 440 by 319.
    setFixedSize(DialogRect(0, 0, 293, 196).size());
    m_version = QStringLiteral("Version %1").arg(QStringLiteral(CALDERIN_VERSION));
    m_versionRect = DialogRect(84, 163, 124, 12);
}

void CCalderinAboutDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The picture goes first; drawn later, it would cover the text.
    PaintPicture(painter, m_picture, rect());
    painter.setFont(DialerFont());
    painter.setPen(Qt::black);
    painter.drawText(m_versionRect, Qt::AlignCenter, m_version);
}

void CCalderinAboutDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) accept();
}

}  // namespace calderin
