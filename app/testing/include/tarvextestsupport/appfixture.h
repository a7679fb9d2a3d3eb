#pragma once
// A main program for tests: temporary settings and data folder, boxes answered by
// script, recording launcher, help and beeper, the text library of the tests, a
// document and a frame made offscreen. Screen tests of every helper build on it:
//
//   tarvex::AppFixture app;                       // nothing real is touched
//   app.boxes.Expect("No invoice's exist", tarvex::IDOK);
//   CMainFrame& frame = app.Frame();              // made, shown, main menu on show
//   QVERIFY(app.SwitchTo(tarvex::ID_SCREEN_INVOICES));
//   auto* screen = app.Screen<CTarvexInvoiceMgr>(tarvex::ID_SCREEN_INVOICES);
//   ...
//   QVERIFY2(app.boxes.Done(), qPrintable(app.boxes.Report()));

#include <orbly/document.h>
#include <orbly/rating.h>
#include <orblyfakes/fakerating.h>

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "mainframe.h"
#include "tarvexfakes/fakeservices.h"
#include "tarvexfakes/scriptedboxes.h"
#include "tarvexfakes/temporarysettings.h"

namespace tarvex {

class AppFixture {
public:
    struct Options {
        // The real rating service answers the whole program (else fakeRating, installed
        // as CRatingService::Get() while the fixture lives, so the document, every screen,
        // the jobs and the masks ask it: a few countries, plans of both kinds, engine
        // version 603, place-data version 420, years 97, 98; the other questions it passes
        // on to the real service unless the test answers them: places, rateResult).
        bool realRating = false;
        // Leave "Settings"/"Show Welcome" unset, so the welcome box comes (else 0).
        bool showWelcome = false;
        // The text library (empty: the one beside the program).
        QString vessany;
    };

    AppFixture();
    explicit AppFixture(const Options& options);
    ~AppFixture();

    // The data folder of this fixture (phone lines and invoices live here).
    QString DataFolder() const { return m_data.path(); }
    // The document, made and loaded on first use.
    CTarvexDoc& Document();
    // The frame, made on first use: created, shown, its first switch (the main menu)
    // done. Replace screen factories before with SetScreenFactory on FrameOnly().
    CMainFrame& Frame();
    // The frame made but not created yet (to set factories first).
    CMainFrame& FrameOnly();
    // Runs the command and the events it posts; true when command is then on show.
    bool SwitchTo(unsigned command);
    // Lets posted commands and deferred deletes run.
    static void ProcessEvents(int rounds = 3);
    // Whether the pointer shows the wait cursor over every window (the application's).
    static bool WaitCursorShown();
    template <class T>
    T* Screen(unsigned command) {
        return qobject_cast<T*>(FrameOnly().GetScreen(command));
    }
    // Ends the frame and then the document (the document saves then).
    void Close();

    // The stand-in services (installed while the fixture lives).
    TemporarySettings settings;
    ScriptedBoxes boxes;
    RecordingLauncher launcher;
    CountingBeeper beeper;
    RecordingHelp help;
    FakeRatingService fakeRating;
    // Installs another fake for the whole program in place of fakeRating (not owned;
    // null puts fakeRating back, or the real service with realRating).
    void InstallRating(CRatingService* rating);
    // The real rating service, for a fake's passOn.
    CRatingService& RealRating() { return m_realRating; }

    // The text library beside the program (the build checks and copies it).
    static QString FixtureVessany();

private:
    Options m_options;
    CRatingService* m_ratingBefore = nullptr;
    CTarvexShRating m_realRating;
    QTemporaryDir m_data;
    std::unique_ptr<CTarvexDoc> m_document;
    std::unique_ptr<CMainFrame> m_frame;
    bool m_created = false;
};

}  // namespace tarvex
