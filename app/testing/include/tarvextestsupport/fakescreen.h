#pragma once
// A screen for tests of the frame and of the tour: it counts what the frame asks of it,
// refuses to be left when told, and answers tour steps by a script.
//
//   app.FrameOnly().SetScreenFactory(ID_SCREEN_PHONE_LINES, [&] {
//       auto* s = new tarvex::FakeScreen("Phone Lines");
//       s->tourSteps[1] = {201, tarvex::ID_SCREEN_MAIN_MENU, 2};   // text, expect, skip
//       return s;
//   });

#include <QList>
#include <QMap>

#include "baseform.h"

namespace tarvex {

class FakeScreen : public CTarvexBaseForm {
    Q_OBJECT
public:
    // One step this screen shows: its text id, the screen it then expects (0 none), the
    // counter values it skips, and whether it is the tour's last step.
    struct Step {
        unsigned text = 0;
        int expect = 0;
        int skip = 0;
        bool last = false;
    };

    explicit FakeScreen(const QString& title, unsigned dialogId = 0, unsigned optionsMenu = 128);

    bool allowLeave = true;
    bool leaveLater = false;  // refuses the switch and posts it, as a screen that saves first
    int leaves = 0;
    int enters = 0;
    int activations = 0;
    int menuUpdates = 0;
    QList<int> stepsAsked;
    QList<unsigned> commands;
    QMap<int, Step> tourSteps;
    int nextAnswer = 0;  // the answer to Back or Continue

    bool OnLeaveScreen(unsigned next) override;
    void OnEnterScreen() override;
    void OnActivateView(bool activate) override;
    void UpdateOptionsMenu() override;
    unsigned GetOptionsMenuId() const override { return m_optionsMenu; }
    bool OnCommand(unsigned id) override;
    int OnTourStep(int step) override;
    int OnTourNext(int payload, CTarvexTour* tour) override;

private:
    unsigned m_optionsMenu;
};

}  // namespace tarvex
