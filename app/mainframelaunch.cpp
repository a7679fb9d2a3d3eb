// Starting the programs outside the main program: the dialer (kept, and ended with the
// frame), the updater (left running) and the web browser.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "mainframe.h"
#include "tarvexcore/stringtable.h"
#include "tarvexshared/installation.h"
#include "tarvexshared/launcher.h"
#include "tarvexshared/modalboxes.h"
#include "tarvexshared/settings.h"

using namespace tarvex;

namespace {
// The dialer records a running call at the termination signal, then hangs it up: it may
// wait up to 5 s for the modem's answer to its hang-up, after the quiet wait (2 s at most)
// that stops a dial in progress. It is given longer than that before it is killed.
constexpr int kDialerEndMs = 10000;
constexpr unsigned kWaitingForDialer = 61665;  // "Waiting for the dialer to hang up..."

void Inform(QWidget* parent, const QString& text) {
    ModalBoxes::Get().Message(parent, text, ProgramName(), MB_OK | MB_ICONINFORMATION);
}
void Refuse(QWidget* parent, const QString& text) {
    ModalBoxes::Get().Message(parent, text, ProgramName(), MB_OK | MB_ICONHAND);
}
}  // namespace

QString CMainFrame::ProgramFolder(const QString& name) const {
    Settings& settings = Settings::Get();
    QString folder = settings.GetMachineString(QString(), name);
    if (folder.isEmpty()) folder = settings.GetMachineString(QString(), ProgramName());
    // No folder means the program's own, never the current one.
    if (folder.isEmpty()) folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith('/')) folder += '/';
    return folder;
}

bool CMainFrame::LaunchSibling(const QString& name, bool dialer, bool* missing) {
    const QString path = ProgramFolder(name) + name;
    if (missing) *missing = false;
    if (!Launcher::Get().FileExists(path)) {
        if (missing) *missing = true;
        if (dialer) Inform(this, LoadString(61225));
        return false;
    }
    if (!dialer) {
        if (!Launcher::Get().StartDetached(path)) {
            Inform(this, LoadString(61230));
            return false;
        }
        return true;
    }
    auto* process = new QProcess(this);
    process->setProgram(path);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted(5000)) {
        delete process;
        Inform(this, LoadString(61226));
        return false;
    }
    if (m_dialer && m_dialer->state() != QProcess::NotRunning) {
        // The first copy still runs and stays the one the frame keeps; the new copy is
        // reaped when it ends.
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    if (m_dialer) m_dialer->deleteLater();
    m_dialer = process;
    return true;
}

void CMainFrame::RunDialer() {
    LaunchSibling(QStringLiteral("Calderin!"), true, nullptr);
}

void CMainFrame::EndDialer() {
    // The copy the frame keeps and any surplus copy still running.
    for (QProcess* process : findChildren<QProcess*>()) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(kDialerEndMs)) {
                process->kill();
                process->waitForFinished(kDialerEndMs);
            }
        }
        process->disconnect();
        delete process;
    }
    m_dialer = nullptr;
}

bool CMainFrame::EndDialerLater(std::function<void()> ended) {
    QList<QProcess*> running;
    for (QProcess* process : findChildren<QProcess*>())
        if (process->state() != QProcess::NotRunning) running.append(process);
    if (running.isEmpty()) return false;
    m_dialerEnded = std::move(ended);
    if (m_dialerEndWork != 0) return true;  // already asked to end
    m_dialerEndWork = BeginLongWork(LoadString(kWaitingForDialer));
    const auto allEnded = [this] {
        const QList<QProcess*> processes = findChildren<QProcess*>();
        if (m_dialerEndWork == 0 ||
            std::any_of(processes.cbegin(), processes.cend(),
                        [](QProcess* p) { return p->state() != QProcess::NotRunning; }))
            return;
        EndLongWork(std::exchange(m_dialerEndWork, 0));
        if (const std::function<void()> then = std::exchange(m_dialerEnded, nullptr)) then();
    };
    for (QProcess* process : running) {
        connect(process, &QProcess::finished, this, allEnded, Qt::QueuedConnection);
        process->terminate();
    }
    // A copy that does not end in time is killed (its finished signal follows).
    QTimer::singleShot(kDialerEndMs, this, [this] {
        for (QProcess* process : findChildren<QProcess*>())
            if (process->state() != QProcess::NotRunning) process->kill();
    });
    return true;
}

void CMainFrame::DownloadRates() {
    bool missing = false;
    if (LaunchSibling(QStringLiteral("Fennick!"), false, &missing) || !missing) return;
    // Without the updater: the update page in the browser.
    const QString web = Settings::Get().GetMachineString(ProgramName(), "Settings/Web Site");
    if (web.isEmpty()) {
        Refuse(this, QStringLiteral("Could not read Web Site location!, Please reinstall "
                                    "Tarvex!Ovra"));
        return;
    }
    const QString page = Settings::Get().GetMachineString(ProgramName(), "Settings/Update Page");
    if (page.isEmpty()) {
        Refuse(this, QStringLiteral("Could not read the update page location!, Please reinstall "
                                    "Tarvex!Ovra"));
        return;
    }
    OpenBrowser(web + '/' + page);
}

void CMainFrame::UpdateWebCommands() {
    // A build made without a web address has none to open: its commands say so instead of
    // asking for a reinstall that cannot help. Download Rates still starts the updater.
    const bool web = installation::HasWebAddress(
        Settings::Get().GetMachineString(ProgramName(), "Settings/Web Site"));
    const QString updater = QStringLiteral("Fennick!");
    const bool hasUpdater = Launcher::Get().FileExists(ProgramFolder(updater) + updater);
    const QString why = LoadString(61400);
    for (const auto& [id, usable] :
         {std::pair{ID_WEB_SITE, web}, std::pair{ID_DOWNLOAD_RATES, web || hasUpdater}}) {
        if (QAction* action = GetMenuAction(id)) {
            action->setEnabled(usable);
            action->setToolTip(usable ? QString() : why);
            action->setStatusTip(usable ? QString() : why);
        }
    }
}

void CMainFrame::OpenWebSite() {
    const QString web = Settings::Get().GetMachineString(ProgramName(), "Settings/Web Site");
    if (web.isEmpty()) {
        Refuse(this, QStringLiteral("Could not read Web Site location!, Please reinstall "
                                    "Tarvex!Ovra"));
        return;
    }
    OpenBrowser(web);
}

void CMainFrame::OpenBrowser(const QString& web) {
    Launcher& launcher = Launcher::Get();
    if (!launcher.BrowserAvailable()) {
        // The desktop's opener is what is missing: say which, and where it comes from.
        Inform(this, LoadString(61207) + QStringLiteral("\n\n") + LoadString(61231));
        return;
    }
    if (!launcher.OpenUrl(QUrl::fromUserInput(web))) Inform(this, LoadString(61208));
}
