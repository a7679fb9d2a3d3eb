/*
 * Finds and starts a web browser, and opens local pages. ParseBrowserCommand splits a command line
 * into the parts that BrowserStarter's function runs, asking a caller-supplied FileTest what
 * exists. OpenOwnPage uses neither: it goes through the shared launcher.
 */
#include "app/browser.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "calderinrules/programname.h"
#include "tarvexshared/launcher.h"
#include "tarvexshared/modalboxes.h"

namespace calderin {

BrowserCommand ParseBrowserCommand(const QString& rawCommand, const FileTest& exists) {
    QString command = rawCommand;
    command.replace(QLatin1Char('"'), QLatin1Char(' '));
    command = command.trimmed();
    BrowserCommand browser;
    // Tests ever longer prefixes, each ending before a separator, so a path may contain blanks:
    // "/opt/my browser/run %1" tries "/opt/my", then "/opt/my browser/run". The shortest match
    // wins.
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command.at(i);
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')) continue;
        const QString prefix = command.left(i);
        if (exists(prefix)) {
            browser.program = prefix;
            break;
        }
    }
    if (browser.program.isEmpty()) return browser;
    qsizetype cut = browser.program.lastIndexOf(QLatin1Char('\\'));
    // A slash counts only when there is no backslash: "/usr/bin/firefox" gives folder "/usr/bin"
    // and file "firefox".
    if (cut < 0) cut = browser.program.lastIndexOf(QLatin1Char('/'));
    browser.folder = cut < 0 ? QString() : browser.program.left(cut);
    browser.file = cut < 0 ? browser.program : browser.program.mid(cut + 1);
    return browser;
}

FileTest BrowserFileExists() {
    return [](const QString& path) {
        if (path.isEmpty()) return false;
        // A path with a slash must be a file itself; a bare name is looked up on the search path.
        if (path.contains(QLatin1Char('/'))) return QFileInfo(path).isFile();
        return !QStandardPaths::findExecutable(path).isEmpty();
    };
}

StartBrowser& BrowserStarter() {
    // One shared function, returned by reference: assigning to it changes the starter for later
    // callers.
    static StartBrowser start = [](const BrowserCommand& browser, const QString& address) {
        const QString program =
            browser.folder.isEmpty() ? browser.file : browser.folder + '/' + browser.file;
        // The address is a single argument and no shell parses it.
        return QProcess::startDetached(program, {address}, browser.folder);
    };
    return start;
}

void OpenOwnPage(QWidget* parent, const QString& path) {
    tarvex::Launcher& launcher = tarvex::Launcher::Get();
    QString failure;
    if (!launcher.BrowserAvailable())
        failure = QStringLiteral(
            "No default browser was defined or the default browser could not be located.");
    else if (!launcher.OpenUrl(QUrl::fromLocalFile(path)))
        failure = QStringLiteral("An error accured while trying to run the default browser.");
    if (failure.isEmpty()) return;
    tarvex::ModalBoxes::Get().Message(
        parent,
        failure + QStringLiteral("\nThe help is located at ") + path +
            QStringLiteral(" if you want to try opening it manually."),
        ProgramName(), tarvex::MB_OK | tarvex::MB_ICONINFORMATION);
}

}  // namespace calderin
