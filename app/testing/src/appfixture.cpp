/*
 * Sets up a test's surroundings in the constructor and makes the document and the frame only when
 * they are first asked for. SwitchTo goes through Frame, Frame through FrameOnly and FrameOnly
 * through Document, so one call can bring up the whole chain. The data folder, rating service,
 * place lookup and text library are set for the whole process, so the destructor closes frame and
 * document before it resets them.
 */
#include "tarvextestsupport/appfixture.h"

#include <orbly/datafolder.h>
#include <orbly/rating.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include "appresources.h"
#include "tarvexcore/stringtable.h"
#include "tarvexshared/masks.h"
#include "vessany.h"

namespace tarvex {

AppFixture::AppFixture() : AppFixture(Options()) {}

AppFixture::AppFixture(const Options& options) : m_options(options) {
    TarvexInitResources();
    QCoreApplication::setApplicationName(ProgramName());
    QCoreApplication::setOrganizationName(QStringLiteral("Halvorix"));
    OrblySetDataFolder(m_data.path());
    // The fake answers every question of the program to the rating service; the screens'
    // masks look places up as the program's start-up makes them do.
    fakeRating.passOn = &m_realRating;
    // Install hands back the service it replaces, kept here for the destructor to put back.
    m_ratingBefore = CRatingService::Install(options.realRating ? nullptr : &fakeRating);
    CTarvexMasks::SetPlaceLookup(ServicePlaceLookup());
    VessanyLibrary::SetPath(options.vessany.isEmpty() ? FixtureVessany() : options.vessany);
    if (!options.showWelcome)
        settings.SetUserValue(ProgramName(), QStringLiteral("Settings/Show Welcome"), 0);
}

AppFixture::~AppFixture() {
    Close();
    VessanyLibrary::SetPath(QString());
    CTarvexMasks::SetPlaceLookup(nullptr);
    CRatingService::Install(m_ratingBefore);
    OrblySetDataFolder(QString());
}

void AppFixture::InstallRating(CRatingService* rating) {
    CRatingService::Install(rating ? rating : m_options.realRating ? nullptr : &fakeRating);
}

QString AppFixture::FixtureVessany() {
    return QStringLiteral(TARVEX_TEST_VESSANY);
}

CTarvexDoc& AppFixture::Document() {
    if (!m_document) {
        m_document = std::make_unique<CTarvexDoc>();
        m_document->OnNewDocument();
    }
    return *m_document;
}

CMainFrame& AppFixture::FrameOnly() {
    if (!m_frame) m_frame = std::make_unique<CMainFrame>(Document());
    return *m_frame;
}

CMainFrame& AppFixture::Frame() {
    CMainFrame& frame = FrameOnly();
    if (!m_created) {
        // Set before Create and the events below, so that a Frame() call made from one of those
        // events gets this frame and doesn't create it again.
        m_created = true;
        frame.Create();
        frame.show();
        ProcessEvents();
    }
    return frame;
}

bool AppFixture::SwitchTo(unsigned command) {
    Frame().OnCommand(command);
    ProcessEvents();
    return Frame().GetCurrentScreen() == command;
}

void AppFixture::ProcessEvents(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        // processEvents alone doesn't run deferred deletes when no event loop is running, so they
        // are sent by hand; later rounds catch what earlier ones posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

bool AppFixture::WaitCursorShown() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

void AppFixture::Close() {
    if (m_frame) {
        if (m_frame->isVisible()) m_frame->CloseWithoutAsking();
        m_frame.reset();
    }
    m_document.reset();
    ProcessEvents(1);
}

}  // namespace tarvex
