#include "tarvexshared/launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tarvex {

namespace {
Launcher g_realLauncher;
Launcher* g_launcher = nullptr;
}  // namespace

bool Launcher::FileExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool Launcher::StartDetached(const QString& program) {
    return QProcess::startDetached(program, {});
}

bool Launcher::BrowserAvailable() {
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
}

bool Launcher::OpenUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

Launcher& Launcher::Get() {
    return g_launcher ? *g_launcher : g_realLauncher;
}

void Launcher::Install(Launcher* launcher) {
    g_launcher = launcher;
}

}  // namespace tarvex
