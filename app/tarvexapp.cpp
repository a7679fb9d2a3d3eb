#include "tarvexapp.h"

#include <grendal/messagebox.h>
#include <orbly/datafolder.h>
#include <orbly/document.h>
#include <orbly/generator.h>
#include <orbly/rating.h>
#include <orbly/readfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "appboxes.h"
#include "appresources.h"
#include "fileversion.h"
#include "helpwindow.h"
#include "mainframe.h"
#include "savefailures.h"
#include "tarvexcore/stringtable.h"
#include "tarvexshared/clock.h"
#include "tarvexshared/masks.h"
#include "tarvexshared/modalboxes.h"
#include "tarvexshared/settings.h"
#include "tarvexshared/singleinstance.h"
#include "tarvexshared/splashwindow.h"
#include "tarvexshared/worker.h"

using namespace tarvex;

namespace {
const QString kSupport = QStringLiteral("support@halvorix.example");
int g_signalFds[2] = {-1, -1};
// How often the start looks whether the worker has read the user's files.
constexpr int kLoadPollMs = 15;

// Said while the user's files are read and no splash is on show. It cannot be closed: the
// screen would be empty until the frame came. Closing it says that the program is still
// starting.
class StartBusyWindow : public QWidget {
public:
    StartBusyWindow()
        : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
        setObjectName(QStringLiteral("StartBusyWindow"));
        setWindowTitle(ProgramName());
        setCursor(Qt::BusyCursor);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 18, 24, 18);
        m_text = new QLabel(LoadString(61470), this);
        m_text->setObjectName(QStringLiteral("StartBusyText"));
        m_text->setWordWrap(true);
        layout->addWidget(m_text);
        // As wide as the longer text needs on one line, up to a third of the screen.
        const QFontMetrics metrics(m_text->font());
        int width = metrics.horizontalAdvance(LoadString(61470));
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            width = qMin(qMax(width, metrics.horizontalAdvance(LoadString(61580)) / 2),
                         screen->availableGeometry().width() / 3);
        m_text->setMinimumWidth(width);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        m_text->setText(LoadString(61580));
        setFixedSize(sizeHint());
    }

private:
    QLabel* m_text = nullptr;
};

std::unique_ptr<QWidget> MakeBusyWindow() {
    auto window = std::make_unique<StartBusyWindow>();
    window->setFixedSize(window->sizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    window->repaint();
    return window;
}

void OnSignal(int signalNumber) {
    const char c = static_cast<char>(signalNumber);
    if (g_signalFds[0] >= 0) {
        const ssize_t n = ::write(g_signalFds[0], &c, 1);
        static_cast<void>(n);
    }
}
}  // namespace

CTarvexApp::CTarvexApp() : CTarvexApp(Options()) {}

CTarvexApp::CTarvexApp(const Options& options) : m_options(options) {}

CTarvexApp::~CTarvexApp() {
    ExitInstance();
}

QString CTarvexApp::HelpFilePath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Tarvex!.hlp"));
}

bool CTarvexApp::InitInstance(const QStringList& arguments) {
    // 1. The application's names (the profile lives under Halvorix/Tarvex!Ovra).
    QCoreApplication::setApplicationName(ProgramName());
    QCoreApplication::setOrganizationName(QStringLiteral("Halvorix"));
    // 2. One copy per user: a second one raises the first and ends showing nothing.
    m_instance = std::make_unique<SingleInstance>(InstanceName(), m_options.instanceFolder);
    if (!m_instance->Acquire()) {
        m_exitCode = 0;
        return false;
    }
    // The settings file, before anything reads it: Qt would wait on a pipe there.
    const QString settingsFile =
        m_options.settingsFile.isEmpty() ? Settings::UserFilePath() : m_options.settingsFile;
    QString why;
    const OrblyFileRead settings = OrblyCheckFile(settingsFile, &why);
    if (settings != OrblyFileRead::Read && settings != OrblyFileRead::Missing) {
        ModalBoxes::Get().Message(
            nullptr, LoadString(61315).arg(QDir::toNativeSeparators(settingsFile), why),
            ProgramName(), MB_OK | MB_ICONHAND);
        m_exitCode = ExitBadSettings;
        return false;
    }
    // 3. The controls library this program was built against.
    if (CheckFileVersion(QStringLiteral("Grendal"), QStringLiteral("1.1"), ReadFileVersion) != 0) {
        ModalBoxes::Get().Message(
            nullptr,
            QStringLiteral("An incorrect version of a .DLL file, %1, is installed.\n\ntry "
                           "reinstalling Tarvex!Ovra.If this does not help contant our support "
                           "team: ")
                    .arg(QStringLiteral("Grendal")) +
                kSupport,
            QStringLiteral("Incorrect .DLL version"), MB_OK | MB_ICONEXCLAMATION);
        m_exitCode = 1;
        return false;
    }
    // 5. The command line decides the splash only.
    SplashWindow::EnableSplash(!SplashWindow::ArgumentsDisableSplash(arguments));
    RealModalBoxes::SetCustomRunner(&RunControlsMessageBox);
    AppModalBoxes::InstallOverRealBoxes();
    if (!Help::IsInstalled()) {
        m_help = std::make_unique<HelpWindow>();
        Help::Install(m_help.get());
    }
    // 7, 8. The document (the user's lines and invoices) and the frame.
    // The one road to the rating service: the document, the jobs (and the generator's
    // pricer they hand it), the screens and the masks' place lookup ask
    // CRatingService::Get() each time.
    CTarvexMasks::SetPlaceLookup(ServicePlaceLookup());
    m_document = std::make_unique<CTarvexDoc>();
    const bool opened = OpenDocument();
    // A box of the start stands alone: no picture over it, the frame comes after it.
    const bool phonesUnread = m_document->GetPhoneHandler().GetLoadError() != 0;
    if (!opened || phonesUnread) {
        if (SplashWindow* splash = SplashWindow::GetSplash()) splash->HideSplash();
    }
    if (!opened && m_document->IsDataFolderInUse()) {
        // Another copy (another session, another runtime folder) writes these files.
        ModalBoxes::Get().Message(
            nullptr, LoadString(61308).arg(QDir::toNativeSeparators(OrblyDataFolder())),
            ProgramName(), MB_OK | MB_ICONEXCLAMATION);
        m_exitCode = ExitFolderInUse;
        return false;
    }
    if (!AskAboutUnreadablePhoneLines()) return false;
    m_frame = std::make_unique<CMainFrame>(*m_document);
    QObject::connect(m_instance.get(), &SingleInstance::raiseRequested, m_frame.get(), [this] {
        m_frame->showNormal();
        m_frame->raise();
        m_frame->activateWindow();
    });
    if (!m_frame->Create()) {
        m_exitCode = 1;
        return false;
    }
    // A settings file that cannot be written is said once, where and why: in a box while
    // someone can answer one, else on standard error.
    Settings::SetWriteFailureHandler([this](const QString& file, const QString& reason) {
        // While the program ends nothing stays in effect: the change could not be kept.
        const bool ending = m_signal != 0 || !m_frame || m_frame->IsEnding();
        const QString text =
            LoadString(ending ? 61600 : 61322).arg(QDir::toNativeSeparators(file), reason);
        if (m_signal != 0 || !m_frame || !m_frame->isVisible())
            std::fprintf(stderr, "%s\n", qPrintable(text));
        else
            ModalBoxes::Get().Message(m_frame.get(), text, ProgramName(),
                                      MB_OK | MB_ICONEXCLAMATION);
    });
    // 9. Show.
    m_frame->show();
    if (m_options.handleSignals) InstallSignalHandlers();
    return true;
}

bool CTarvexApp::OpenDocument() {
    // The user's files are read on a worker while this thread shows the splash (or, when
    // there is none and the reading takes a while, a small window saying what happens),
    // so the program is seen to start at once whatever the files hold. Nothing on this
    // thread touches the document until the worker has ended.
    SplashWindow::ShowSplash(nullptr);
    QEventLoop loop;
    bool done = false, opened = false;
    Worker worker;
    worker.Start([this, &loop, &done, &opened] {
        const bool read = m_document->OnNewDocument();
        HandBack(&loop, [&loop, &done, &opened, read] {
            opened = read;
            done = true;
            loop.quit();
        });
    });
    std::unique_ptr<QWidget> busy;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!busy && !SplashWindow::GetSplash() && elapsed.elapsed() >= m_options.busyWindowDelayMs)
            busy = MakeBusyWindow();
    });
    poll.start(kLoadPollMs);
    if (!done) loop.exec();
    worker.Stop();
    return opened;
}

bool CTarvexApp::AskAboutUnreadablePhoneLines() {
    CTarvexPhoneHandler& phones = m_document->GetPhoneHandler();
    if (phones.GetLoadError() == 0) return true;
    // The phone-line file, or the file that stands where the data folder should be.
    const QString file = QDir::toNativeSeparators(phones.GetUnreadablePath());
    const int answer = ModalBoxes::Get().Message(
        nullptr,
        QStringLiteral("Tarvex!Ovra cannot read your phone lines: %1.\n%2\n\nDo you want to keep "
                       "that file aside under a new name and start with an empty list of "
                       "phone lines?\nNo ends Tarvex!Ovra without changing anything.")
            .arg(phones.GetLoadProblem(), file),
        ProgramName(), MB_YESNO | MB_ICONEXCLAMATION);
    // No: end without writing anything.
    if (answer != IDYES) {
        m_exitCode = ExitFailed;
        return false;
    }
    QString why;
    if (!phones.KeepUnreadableFile(&why).isEmpty()) return true;
    ModalBoxes::Get().Message(nullptr, LoadString(61307).arg(file, why), ProgramName(),
                              MB_OK | MB_ICONHAND);
    m_exitCode = ExitFileNotKept;
    return false;
}

void CTarvexApp::InstallSignalHandlers() {
    if (g_signalFds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds) != 0) return;
    m_signalNotifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, m_frame.get());
    QObject::connect(m_signalNotifier, &QSocketNotifier::activated, m_frame.get(), [this] {
        char c = 0;
        if (::read(g_signalFds[1], &c, 1) == 1) OnTerminationSignal(c != 0 ? c : SIGTERM);
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

void CTarvexApp::OnTerminationSignal(int signalNumber) {
    if (m_signal == 0) m_signal = signalNumber;
    if (m_frame) m_frame->CloseWithoutAsking();  // the Exit path, nobody to ask
}

int CTarvexApp::Run() {
    const int code = QApplication::exec();
    ExitInstance();
    return m_exitCode != 0 ? m_exitCode : code;
}

void CTarvexApp::ExitInstance() {
    if (m_frame) {
        if (m_frame->isVisible()) m_frame->CloseWithoutAsking();
        // A frame closed (its jobs idle, its settings written, the dialer ended) may be left
        // to the system; else its end writes the tooltip flag and ends the dialer.
        if (m_options.leaveMemoryAtEnd && !m_frame->isVisible())
            static_cast<void>(m_frame.release());
        else
            m_frame.reset();
    }
    if (m_document) {
        // Invoices, then phone lines, those that changed; what could not be written is
        // said, and tried again for as long as the user asks. Ended by the system (a
        // logout), nobody answers: it goes to standard error and the status says so.
        QList<OrblyFileFailure> failures;
        if (m_signal != 0) {
            failures = m_document->SaveForExit();
            if (!failures.isEmpty()) {
                std::fprintf(stderr, "%s\n%s", qPrintable(LoadString(61324)),
                             qPrintable(SaveFailureLines(failures)));
                m_exitCode = ExitSaveFailed;
            }
        } else {
            while (!(failures = m_document->SaveForExit()).isEmpty() &&
                   AskRetryFailedSave(failures)) {
            }
        }
        // Another program's changes that the last saves kept aside.
        const QList<OrblyKeptFile> kept = m_document->GetInvoiceHandler().TakeKeptFiles();
        if (m_signal != 0 && !kept.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(KeptFilesText(kept)));
        else if (m_signal == 0)
            ReportKeptFiles(nullptr, kept);
    }
    Settings::SetWriteFailureHandler(nullptr);
    // Saved: its data folder's lock goes with the process.
    if (m_options.leaveMemoryAtEnd)
        static_cast<void>(m_document.release());
    else
        m_document.reset();
    if (SplashWindow* splash = SplashWindow::GetSplash()) splash->HideSplash();
    if (m_help && &Help::Get() == m_help.get()) Help::Install(nullptr);
    m_help.reset();
    m_instance.reset();
}

int TarvexMain(int argc, char** argv) {
    tarvex::KeepLocalTimeZone();
    QApplication application(argc, argv);
    TarvexInitResources();
    // The icon and the desktop entry an installation gives the program (packaging/).
    QIcon icon;
    for (const char* size : {"48", "128"})
        icon.addFile(QStringLiteral(":/bitmaps/icon-%1.png").arg(QLatin1String(size)));
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("example.halvorix.TarvexOvra"));
    // Numbers are read and printed in the C locale, whatever the user's.
    std::setlocale(LC_NUMERIC, "C");
    CTarvexApp::Options options;
    options.leaveMemoryAtEnd = true;
    CTarvexApp app(options);
    if (!app.InitInstance(QCoreApplication::arguments().mid(1))) return app.ExitCode();
    const int code = app.Run();
    // Everything is written and every lock let go: what is left is memory (the calls of a
    // big session, the rating tables), which the system takes back at once.
    std::fflush(nullptr);
    std::_Exit(code);
}
