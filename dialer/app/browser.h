// The web browser of the "web site" command: the program is found in the
// browser command that the installation stores (default "xdg-open %1") the way
// the system's own registered command was read: quotes become blanks, and the
// first text before a blank, tab or line end that names an existing program is
// the browser; the rest of the command is not used.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace calderin {

const QString kDefaultBrowserCommand = QStringLiteral("xdg-open %1");

struct BrowserCommand {
    QString program;  // empty: none found
    QString folder;   // before its last "\" (or "/"), empty without one
    QString file;     // after it
};

using FileTest = std::function<bool(const QString& path)>;
BrowserCommand ParseBrowserCommand(const QString& command, const FileTest& exists);
// A program on disk or on the search path.
FileTest BrowserFileExists();

// Starts the browser's file in its folder with the address; false when it
// could not be started. Tests replace it.
using StartBrowser = std::function<bool(const BrowserCommand& browser, const QString& address)>;
StartBrowser& BrowserStarter();

// Opens a page of the program's own (the help) with the desktop's opener. When
// there is no opener (xdg-open), or it refuses, a box says so and where the
// page lies, instead of nothing happening.
void OpenOwnPage(QWidget* parent, const QString& path);

}  // namespace calderin
