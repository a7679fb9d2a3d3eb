/*
 * Counts and records the frame's calls in public fields, and takes its answers from other fields
 * that a test sets beforehand. Tour steps come from tourSteps, keyed by the step number the frame
 * asks for.
 */
#include "tarvextestsupport/fakescreen.h"

#include <grendal/tour.h>

#include <utility>

#include "mainframe.h"

namespace tarvex {

FakeScreen::FakeScreen(const QString& title, unsigned dialogId, unsigned optionsMenu)
    : CTarvexBaseForm(dialogId), m_optionsMenu(optionsMenu) {
    m_strTitle = title;
    setObjectName(title);
}

bool FakeScreen::OnLeaveScreen(unsigned next) {
    ++leaves;
    // leaveLater works once: the exchange clears it, so the posted command finds it false and can
    // pass, with leaves then at 2. While allowLeave is false it isn't touched and stays set.
    if (allowLeave && std::exchange(leaveLater, false)) {
        PostCommand(next);
        return false;
    }
    return allowLeave && CTarvexBaseForm::OnLeaveScreen(next);
}

void FakeScreen::OnEnterScreen() {
    ++enters;
}

void FakeScreen::OnActivateView(bool activate) {
    if (activate) ++activations;
    CTarvexBaseForm::OnActivateView(activate);
}

void FakeScreen::UpdateOptionsMenu() {
    ++menuUpdates;
}

bool FakeScreen::OnCommand(unsigned id) {
    commands.append(id);
    return id >= 1063 && id <= 1066;  // the keys' commands are the screen's
}

// Answers -1 for a step without a script or without a tour window, -2 when its text can't be
// loaded, and 1 once shown.
int FakeScreen::OnTourStep(int step) {
    stepsAsked.append(step);
    if (!tourSteps.contains(step)) return -1;
    CMainFrame* frame = GetFrame();
    CTarvexTour* tour = frame ? frame->CreateTourWindow(this) : nullptr;
    if (!tour) return -1;
    const Step s = tourSteps.value(step);
    QString text;
    if (!frame->LoadTourText(s.text, text)) return -2;
    tour->AddStep(CTarvexTourStep(text, CTarvexArrow(), nullptr, 0, nullptr, QString(), QString()));
    tour->NextStep(1);
    frame->SetExpectedScreen(s.expect);
    frame->AddTourSteps(s.skip);
    if (s.last) frame->MarkTourFinished();
    return 1;
}

int FakeScreen::OnTourNext(int, CTarvexTour*) {
    return nextAnswer;
}

}  // namespace tarvex
