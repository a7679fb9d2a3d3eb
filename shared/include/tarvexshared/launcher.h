#pragma once
// What the programs start outside themselves: detached programs and the web browser.
// Programs that a program keeps and ends (the main program's dialer) are QProcess
// objects of their owner; tests start fake executables for them.

#include <QString>
#include <QUrl>

namespace tarvex {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Whether a file exists at path (a program to start).
    virtual bool FileExists(const QString& path);
    // Starts program without arguments and leaves it running: false when it could not start.
    virtual bool StartDetached(const QString& program);
    // Whether the desktop can open web pages at all (xdg-open on the search path).
    virtual bool BrowserAvailable();
    // Opens a web page (or a file: URL) in the user's browser through xdg-open: false when
    // there is no xdg-open or it could not start.
    virtual bool OpenUrl(const QUrl& url);

    static Launcher& Get();
    static void Install(Launcher* launcher);  // not owned; null: the real one
};

}  // namespace tarvex
