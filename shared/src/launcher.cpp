#include "tarvexshared/launcher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tarvex {

namespace {
Launcher g_realLauncher;
Launcher* g_launcher = nullptr;
// The desktop's opener of web pages and files (xdg-utils).
const QString kOpener = QStringLiteral("xdg-open");
}  // namespace

bool Launcher::FileExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool Launcher::StartDetached(const QString& program) {
    return QProcess::startDetached(program, {});
}

bool Launcher::BrowserAvailable() {
    return !QStandardPaths::findExecutable(kOpener).isEmpty();
}

bool Launcher::OpenUrl(const QUrl& url) {
    // The opener that BrowserAvailable looks for, started directly: the same answer on
    // every platform plugin (some, like offscreen, open nothing themselves).
    const QString opener = QStandardPaths::findExecutable(kOpener);
    return !opener.isEmpty() && QProcess::startDetached(opener, {url.toString(QUrl::FullyEncoded)});
}

Launcher& Launcher::Get() {
    return g_launcher ? *g_launcher : g_realLauncher;
}

void Launcher::Install(Launcher* launcher) {
    g_launcher = launcher;
}

}  // namespace tarvex
