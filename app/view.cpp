/*
 * Gives a screen its defaults, which decline tour steps, commands and keys, and queues commands
 * for later delivery.
 */
#include "view.h"

#include <QPointer>

#include "mainframe.h"

CTarvexView::CTarvexView(QWidget* parent) : QWidget(parent) {}

CTarvexDoc* CTarvexView::GetDocument() const {
    return m_frame ? m_frame->GetDocument() : nullptr;
}

int CTarvexView::OnTourStep(int) {
    return -1;
}

int CTarvexView::OnTourNext(int, CTarvexTour*) {
    return 0;
}

bool CTarvexView::OnCommand(unsigned) {
    return false;
}

void CTarvexView::OnActivateView(bool) {}

bool CTarvexView::PreTranslateKey(QObject*, QKeyEvent*) {
    return false;
}

void CTarvexView::PostCommand(unsigned id) {
    QPointer<CTarvexView> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, id] {
            // OnCommand may delete this view, so self is tested again before m_frame is read; a
            // command the view declines goes to the frame.
            if (self && !self->OnCommand(id) && self->m_frame) self->m_frame->OnCommand(id);
        },
        Qt::QueuedConnection);
}
