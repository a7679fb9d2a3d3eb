#pragma once
// The tour steps of the phone-line and invoice screens and of their dialogs.
//
// The frame sends a step to a view (CMainFrame::AdvanceTourStep); a dialog or wizard
// page is no view, so it keeps a TourStepProxy, a hidden view that hands the step and
// the tour window's Back and Continue to the dialog:
//
//   m_tour = new TourStepProxy(this, [this](int step) { return OnTourStep(step); });
//   frame->AdvanceTourStep(m_tour, 0);
//
// ShowTourSteps builds a screen's steps the way every one of them does: the tour window
// made over the parent, the texts loaded, the steps added, the tour moved on by one.

#include <grendal/tour.h>

#include <QList>
#include <QRect>
#include <QString>
#include <functional>

#include "view.h"

class CMainFrame;

namespace tarvex {

class TourStepProxy : public CTarvexView {
    Q_OBJECT
public:
    using StepHandler = std::function<int(int step)>;
    using NextHandler = std::function<int(int payload, CTarvexTour* tour)>;
    TourStepProxy(QWidget* parent, StepHandler onStep, NextHandler onNext = {});
    int OnTourStep(int step) override;
    int OnTourNext(int payload, CTarvexTour* tour) override;

private:
    StepHandler m_onStep;
    NextHandler m_onNext;
};

// Where an arrow of a direction points at a control: ArrowDown 2 pixels above the top
// centre, ArrowUp 2 below the bottom centre, ArrowRight 2 left of the left edge and
// ArrowLeft 2 right of the right edge at half the height, ArrowDownRight 2 up and left of
// the top-left corner; in `parent` coordinates.
QPoint ArrowTip(CTarvexArrow::ArrowDirection direction, const QWidget* control,
                const QWidget* parent);

// The control's rectangle in `parent` coordinates, with the labels that name it or go with
// it: a label whose buddy it is, and the labels just above, below or left of it.
QRect WithLabels(const QWidget* control, const QWidget* parent);

struct TourStepDef {
    unsigned text = 0;
    CTarvexArrow arrow{CTarvexArrow::ArrowNone, QPoint(-1, -1)};  // ArrowNone: no arrow
    QWidget* control = nullptr;
    QRect subject;  // what the step names, in the parent's coordinates; the text keeps clear
    int align = 0;
    QString back;
    QString next;
};
// A step whose arrow points at `control` (no arrow when control is null); the control and
// its labels are its subject.
TourStepDef StepAt(unsigned text, CTarvexArrow::ArrowDirection direction, QWidget* control,
                   QWidget* parent, int align, const QString& back, const QString& next,
                   bool focus = true);

// Makes the tour window over `parent`, loads every text, adds the steps, moves the tour
// on by one and sets the expected screen. 1 shown, -1 no frame or tour window, -2 a text
// could not be loaded (the tour has ended).
int ShowTourSteps(CMainFrame* frame, QWidget* parent, const QList<TourStepDef>& steps,
                  int expectedScreen);

// The captions of the tour window's buttons, each with its underlined letter: the keyboard
// reaches them with F6 and presses them with Alt and the letter.
extern const QString kTourBack;         // "< Back"
extern const QString kTourContinue;     // "Continue >"
extern const QString kTourAnotherCall;  // "Another Call"
extern const QString kTourEnd;          // "End Tour"

}  // namespace tarvex
