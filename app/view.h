#pragma once
// CTarvexView: what every screen of the main program is to the frame. The frame makes a
// screen at its first switch (from the screen registry), shows and hides it, routes menu
// commands and tour messages to it. CTarvexBaseForm (baseform.h) builds on it; the
// picture main menu is a plain view.

#include <QWidget>

class CMainFrame;
class CTarvexDoc;
class CTarvexTour;

class CTarvexView : public QWidget {
    Q_OBJECT
public:
    explicit CTarvexView(QWidget* parent = nullptr);

    // The frame that shows this screen (null until the frame adopted it).
    CMainFrame* GetFrame() const { return m_frame; }
    CTarvexDoc* GetDocument() const;
    // The command that shows this screen (0 for a screen the frame did not make).
    unsigned GetCommandId() const { return m_command; }

    // The tour asks this screen to build and show step `step`: 1 shown, -1 the step is
    // not one of this screen's (or no tour window could be made), -2 a step text could
    // not be loaded.
    virtual int OnTourStep(int step);
    // Back (payload 0) or Continue (1) was pressed in the tour window while this screen
    // showed the step: nonzero stops the tour's own step change.
    virtual int OnTourNext(int payload, CTarvexTour* tour);
    // A command of the menus or keys while this screen is on show: true when handled
    // (else the frame handles it).
    virtual bool OnCommand(unsigned id);
    // The frame shows (true) or hides (false) this screen.
    virtual void OnActivateView(bool activate);
    // Every key press meant for this screen or one of its controls, before the control
    // sees it: true consumes it.
    virtual bool PreTranslateKey(QObject* receiver, class QKeyEvent* event);
    // Writes the choices of this screen that the user's profile keeps. The frame calls it
    // as it closes (the program then ends without taking its screens apart), a screen
    // also as it goes.
    virtual void WriteSettings() {}

    // Posts a command to this screen: it runs later, from the event loop.
    void PostCommand(unsigned id);

private:
    friend class CMainFrame;
    CMainFrame* m_frame = nullptr;
    unsigned m_command = 0;
};
