#pragma once
// CTarvexApp: the start and the end of the main program. InitInstance refuses a second
// copy (raising the first), checks the controls library's version, reads the command
// line for the splash, shows it, makes the document (loading the user's lines and
// invoices on a worker while the splash is on show) and the frame; ExitInstance ends the frame
// first, then the document (invoices saved, then lines). Close, SIGTERM, SIGINT and SIGHUP all take
// the frame's Exit path.

#include <QString>
#include <QStringList>
#include <memory>

class CMainFrame;
class CTarvexDoc;
class QSocketNotifier;

namespace tarvex {
class SingleInstance;
class HelpWindow;
}  // namespace tarvex

class CTarvexApp {
public:
    struct Options {
        // Where the single-instance lock and socket live (empty: the runtime folder).
        QString instanceFolder;
        // Take the termination signals to the Exit path.
        bool handleSignals = true;
        // The per-user settings file checked at start (empty: the real one).
        QString settingsFile;
        // How long the reading of the user's files may go on without a splash before a
        // window says that the program is reading them, in milliseconds.
        int busyWindowDelayMs = 300;
        // The program (not a test of it): at the end, once everything is written and the
        // locks are let go, the frame and the document are left to the system, which takes
        // back the memory of a big session at once instead of freeing it piece by piece.
        bool leaveMemoryAtEnd = false;
    };

    CTarvexApp();
    explicit CTarvexApp(const Options& options);
    ~CTarvexApp();

    // How the program ended when InitInstance refused to go on.
    enum ExitStatus {
        ExitNormal = 0,       // a second copy handed over to the first
        ExitFailed = 1,       // wrong library version, no window, phone lines left unread
        ExitFileNotKept = 3,  // an unreadable phone-line file could not be put aside
        ExitFolderInUse = 4,  // another copy uses the data folder
        ExitBadSettings = 5,  // the settings file is a folder, a pipe or far too large
        ExitSaveFailed = 6,   // ended by a termination signal, and changes could not be saved
    };
    // False when the program ends at once; ExitCode() then says how (and after Run, how
    // the end went: ExitSaveFailed when a termination signal left changes unsaved).
    bool InitInstance(const QStringList& arguments);
    int ExitCode() const { return m_exitCode; }
    // Runs the event loop until the frame closed, then ExitInstance.
    int Run();
    // Ends the frame, then the document.
    void ExitInstance();
    // The termination signal that ends the run (the signal handlers take it to the Exit
    // path); tests call it in their place.
    void OnTerminationSignal(int signalNumber);

    CMainFrame* GetMainFrame() const { return m_frame.get(); }
    CTarvexDoc* GetDocument() const { return m_document.get(); }

    static QString InstanceName() { return QStringLiteral("Tarvex!Ovra2.03"); }
    // The full path of the help (the program's own folder).
    static QString HelpFilePath();

private:
    void InstallSignalHandlers();
    // Makes the document read the user's files on a worker, the splash or a busy window
    // on show meanwhile; answers what OnNewDocument answered.
    bool OpenDocument();
    bool AskAboutUnreadablePhoneLines();

    Options m_options;
    int m_exitCode = 0;
    std::unique_ptr<tarvex::SingleInstance> m_instance;
    std::unique_ptr<CTarvexDoc> m_document;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<tarvex::HelpWindow> m_help;
    QSocketNotifier* m_signalNotifier = nullptr;
    int m_signal = 0;  // the termination signal that ends the program; 0 none
};

// The program's entry: QApplication, locale, CTarvexApp.
int TarvexMain(int argc, char** argv);
