/*
 * Builds tour steps that point at controls of a dialog or wizard page and shows them in the
 * frame's tour window. StepAt turns one control into a TourStepDef: ArrowTip places the arrow, and
 * WithLabels gives the rectangle of the control with its labels. ShowTourSteps then loads the
 * texts, hands the steps to the tour and starts it. Positions are in the coordinates of the parent
 * passed in, so a caller gives StepAt and ShowTourSteps the same parent.
 */
#include "screens/dialogtour.h"

#include <QLabel>

#include "mainframe.h"

namespace tarvex {

const QString kTourBack = QStringLiteral("< &Back");
const QString kTourContinue = QStringLiteral("&Continue >");
const QString kTourAnotherCall = QStringLiteral("&Another Call");
const QString kTourEnd = QStringLiteral("&End Tour");

TourStepProxy::TourStepProxy(QWidget* parent, StepHandler onStep, NextHandler onNext)
    : CTarvexView(parent), m_onStep(std::move(onStep)), m_onNext(std::move(onNext)) {
    // A child widget appears along with its parent unless it was hidden explicitly, so this keeps
    // the proxy off the dialog.
    hide();
}

// Without a handler the answer is -1, the same as a screen gives for a step it doesn't know.
int TourStepProxy::OnTourStep(int step) {
    return m_onStep ? m_onStep(step) : -1;
}

int TourStepProxy::OnTourNext(int payload, CTarvexTour* tour) {
    return m_onNext ? m_onNext(payload, tour) : 0;
}

namespace {
// The control's rectangle in the coordinates of `parent` (which need not hold it: a wizard's
// buttons are pointed at from its pages' steps).
QRect RectIn(const QWidget* control, const QWidget* parent) {
    // The way through global coordinates works for a control outside `parent`, where mapTo would
    // need an ancestor.
    return QRect(parent->mapFromGlobal(control->mapToGlobal(QPoint(0, 0))), control->size());
}
}  // namespace

QRect WithLabels(const QWidget* control, const QWidget* parent) {
    if (!control || !parent) return QRect();
    QRect rect = RectIn(control, parent);
    const QWidget* holder = control->parentWidget();
    if (!holder) return rect;
    const QRect own = control->geometry();
    constexpr int kNear = 10;  // labels stand this close to their field, or closer
    // Direct children share the control's coordinate system, so the plain geometries can be
    // compared; RectIn converts a label once it is accepted.
    for (const QLabel* label : holder->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->isHidden()) continue;
        const QRect r = label->geometry();
        const bool acrossSame = r.left() < own.right() && r.right() > own.left();
        const bool alongSame = r.top() < own.bottom() && r.bottom() > own.top();
        // The label may overlap the field by 2 pixels or end up to kNear above it: for a field
        // with top 100, a label whose bottom is 90 to 102 counts.
        const bool above =
            acrossSame && r.bottom() <= own.top() + 2 && r.bottom() >= own.top() - kNear;
        const bool below =
            acrossSame && r.top() >= own.bottom() - 2 && r.top() <= own.bottom() + kNear;
        const bool before =
            alongSame && r.right() <= own.left() + 2 && r.right() >= own.left() - kNear;
        // A label to the right of the control is joined only if the control is its buddy.
        if (label->buddy() == control || above || below || before) rect |= RectIn(label, parent);
    }
    return rect;
}

QPoint ArrowTip(CTarvexArrow::ArrowDirection direction, const QWidget* control,
                const QWidget* parent) {
    if (!control || !parent) return QPoint(-1, -1);
    const QRect r = RectIn(control, parent);
    const int cx = r.left() + r.width() / 2, cy = r.top() + r.height() / 2;
    switch (direction) {
        case CTarvexArrow::ArrowUp:
            // QRect::bottom() is top + height - 1, so + 1 here is 2 pixels below the last row: top
            // 40 and height 20 end at row 59, and the tip is at 61.
            return QPoint(cx, r.top() + r.height() + 1);
        case CTarvexArrow::ArrowRight:
            return QPoint(r.left() - 2, cy);
        case CTarvexArrow::ArrowLeft:
            return QPoint(r.left() + r.width() + 1, cy);
        case CTarvexArrow::ArrowDownRight:
            return QPoint(r.left() - 2, r.top() - 2);
        default:
            return QPoint(cx, r.top() - 2);
    }
}

TourStepDef StepAt(unsigned text, CTarvexArrow::ArrowDirection direction, QWidget* control,
                   QWidget* parent, int align, const QString& back, const QString& next,
                   bool focus) {
    TourStepDef def;
    def.text = text;
    if (control && direction != CTarvexArrow::ArrowNone)
        def.arrow = CTarvexArrow(direction, ArrowTip(direction, control, parent));
    else
        def.arrow = CTarvexArrow(CTarvexArrow::ArrowNone, QPoint(-1, -1));
    def.subject = WithLabels(control, parent);
    // Without focus the step gets no control, yet its arrow and subject still come from it.
    def.control = focus ? control : nullptr;
    def.align = align;
    def.back = back;
    def.next = next;
    return def;
}

int ShowTourSteps(CMainFrame* frame, QWidget* parent, const QList<TourStepDef>& steps,
                  int expectedScreen) {
    if (!frame) return -1;
    CTarvexTour* tour = frame->CreateTourWindow(parent);
    if (!tour) return -1;
    for (const TourStepDef& def : steps) {
        QString text;
        // A text that fails to load returns before NextStep and leaves the expected screen as it
        // was.
        if (!frame->LoadTourText(def.text, text)) return -2;
        CTarvexTourStep step(text, def.arrow, def.control, def.align, nullptr, def.back, def.next);
        step.SetSubject(def.subject);
        tour->AddStep(step);
    }
    tour->NextStep(1);
    frame->SetExpectedScreen(expectedScreen);
    return 1;
}

}  // namespace tarvex
