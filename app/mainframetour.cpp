// The frame's side of the guided tour: the one tour window, the step counter, the
// screens' steps and the texts of the text library.
#include <grendal/tour.h>

#include <QApplication>
#include <QDir>

#include "fileversion.h"
#include "mainframe.h"
#include "tarvexcore/stringtable.h"
#include "tarvexshared/modalboxes.h"
#include "vessany.h"
#include "view.h"

using namespace tarvex;

namespace {
// Handed to Create as the window's notification id and compared with idFrom in OnTourNotify: with
// two different values every notification would be dropped.
constexpr unsigned kTourNotifyId = 50001;
}

CTarvexTour* CMainFrame::GetTourWindow() const {
    return m_pTour;
}

// Replaces the tour window rather than adding one. The old window's place is read before it goes,
// and m_pTour is cleared before the new one is made, so a failed Create returns null and leaves
// the frame with no window.
CTarvexTour* CMainFrame::CreateTourWindow(QWidget* parent) {
    // Where the user put the text window holds for the rest of the tour.
    std::optional<QPoint> userPlace;
    if (m_pTour) {
        userPlace = m_pTour->GetUserPlace();
        // The old window may be the one whose notification is running: deleted later.
        m_pTour->disconnect(this);
        m_pTour->ShowWindow(false);
        m_pTour->deleteLater();
        m_pTour = nullptr;
    }
    auto* tour = new CTarvexTour;
    const QRect client(mapToGlobal(QPoint(0, 0)), size());
    if (!tour->Create(&client, 0, parent ? parent : this, this, kTourNotifyId,
                      QStringLiteral("Tarvex!Ovra Tour"))) {
        delete tour;
        return nullptr;
    }
    tour->SetFont(QApplication::font());
    tour->SetUserPlace(userPlace);
    connect(tour, &CTarvexTour::tourNotify, this, &CMainFrame::OnTourNotify);
    m_pTour = tour;
    return tour;
}

// The counter names the step that comes next. From 0 with add 0 the screen is given step 0 and the
// counter ends at 1; a following call with add 1 gives step 2 and leaves 3. Without a view the
// active one takes the step, and without a running tour nothing happens.
void CMainFrame::AdvanceTourStep(CTarvexView* view, int add) {
    if (m_nTourId == -1) return;
    if (m_pTour) m_pTour->ShowWindow(false);
    m_nTourStep += add;
    m_pStepScreen = view ? view : GetActiveView();
    if (m_pStepScreen) m_pStepScreen->OnTourStep(m_nTourStep);
    m_nTourStep += 1;
}

// True means the user chose Yes and EndTour has already run, so m_pTour is null when the caller
// goes on.
bool CMainFrame::ConfirmEndTour(const QString& text) {
    const int answer = ModalBoxes::Get().Message(
        this,
        text + QStringLiteral("\n\nDoing so will end the tour!\nYou can run the tour later from "
                              "the 'Help' menu"),
        QStringLiteral("Close tour"), MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES) return false;
    EndTour();
    return true;
}

// -1 in m_nTourId marks that no tour runs. The window part is skipped when there is none, so a
// second call changes nothing more.
void CMainFrame::EndTour() {
    m_nTourId = -1;
    m_nTourStep = 0;
    m_nExpectedScreen = 0;
    if (m_pTour) {
        m_pTour->disconnect(this);
        m_pTour->ShowWindow(false);
        m_pTour->deleteLater();  // it may be inside its own notification
        m_pTour = nullptr;
    }
}

void CMainFrame::StartTour() {
    OnCommand(ID_SCREEN_MAIN_MENU);
    if (m_nCurrentScreen != ID_SCREEN_MAIN_MENU) {
        // Refused, or left later: a screen that saves first switches by a posted command.
        // The tour then starts once the main menu shows; a switch elsewhere drops it.
        m_bTourAtMainMenu = true;
        return;
    }
    // Set only once the main menu is on show, since AdvanceTourStep hands step 0 to the active
    // view.
    m_nTourId = 1;
    m_nTourStep = 0;
    m_nExpectedScreen = 0;
    AdvanceTourStep(nullptr, 0);
}

void CMainFrame::OnTour() {
    if (m_nTourId != -1) {
        if (ModalBoxes::Get().Message(
                this, QStringLiteral("The tour is already running!\nDo you want to restart it?"),
                QStringLiteral("Restart tour"), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // The running tour ends here, before the welcome box: Cancel in that box does not bring it
        // back.
        EndTour();
    }
    CustomBox box;
    box.title = QStringLiteral("Tarvex!Ovra tour");
    box.text = QStringLiteral(
        "Welcome to the Tarvex!Ovra Tour.\nThis tour will guide you through the steps "
        "needed\nto produce a recommendation for the best carrier\nand plan based on Your "
        "unique long distance\ncalling habits.\n");
    box.type = 0x20000000;
    box.buttonNames[0] = QStringLiteral("&Run Tour");
    box.buttonNames[1] = QStringLiteral("&Cancel");
    box.buttonIds[0] = 1;
    box.buttonIds[1] = 2;
    if (ModalBoxes::Get().Custom(this, box) == 1) StartTour();
}

// The answer goes back in record->result: for a close request 0 when the tour has ended and -1
// when the user says No; for a button -1 when the screen's OnTourNext returns anything but 0.
void CMainFrame::OnTourNotify(TourNotify* record) {
    if (!record || record->idFrom != kTourNotifyId) return;
    switch (record->code) {
        case TOURN_CLOSE:
            if (m_nTourId == -1 && m_pTour) {  // after the last step: no question
                EndTour();
                record->result = 0;
            } else {
                record->result =
                    ConfirmEndTour(QStringLiteral("Are you sure you want to close the tour?")) ? 0
                                                                                               : -1;
            }
            break;
        case TOURN_MOVED:
            record->result = 0;
            break;
        case TOURN_BUTTON: {
            record->result = 0;
            // Held locally, as the screen's step may put a new window into m_pTour; the old one
            // then stays alive until the event loop deletes it.
            CTarvexTour* tour = m_pTour;
            QPointer<CTarvexView> screen = m_pStepScreen;
            if (tour && screen && screen->OnTourNext(record->data[0], tour) != 0)
                record->result = -1;
            break;
        }
        default:
            break;
    }
}

// Loads the library anew on each call and tests it in order: readable, version 1.0, holds the id.
// text is written only after all three pass.
bool CMainFrame::LoadTourText(unsigned id, QString& text) {
    const QString path = VessanyLibrary::Path();
    const QString name = VessanyLibrary::FileName();
    auto fail = [this](const QString& message) {
        EndTour();
        ModalBoxes::Get().Message(this, message, QStringLiteral("Error in tour"),
                                  MB_OK | MB_ICONEXCLAMATION);
        return false;
    };
    VessanyLibrary library;
    QString why;
    if (!library.Load(path, &why))
        return fail(library.LastRead() == OrblyFileRead::Missing
                        ? QStringLiteral("A required .DLL file, %1, was not found.").arg(name)
                        : LoadString(61309).arg(QDir::toNativeSeparators(path), why));
    if (CompareFileVersion(library.Version(), QStringLiteral("1.0")) != 0)
        return fail(QStringLiteral("An incorrect version of %1 is installed!").arg(name));
    if (!library.Has(id))
        return fail(QStringLiteral("A required .DLL file, %1, has invalid entries.").arg(name));
    text = library.Text(id);
    return true;
}
