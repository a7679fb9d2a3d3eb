#pragma once
// CMainFrame: the one window of the main program. A fixed-size main window over a stack
// of screens keyed by command id; it switches screens, keeps the menus in step, drives
// the guided tour, starts the dialer, the updater and the browser, and offers the screens
// a few services (form size, title painter, background tile, tooltips, warnings).
//
// Commands: OnCommand(id) runs one now; PostCommand(id) queues it (the screens' buttons
// post, so a switch never runs inside the handler that asked for it).

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <functional>
#include <memory>

#include "commands.h"
#include "screenregistry.h"

class CFrameJobs;
class CLongWorkNotice;
class CTarvexBaseForm;
class CTarvexCallDetailHandler;
class CTarvexDoc;
class CTarvexInvoice;
class CTarvexMainMenu;
class CTarvexTour;
class CTarvexView;
class QAction;
class QMenu;
class QPainter;
class QStackedWidget;
class QTimer;
struct TourNotify;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CTarvexDoc& document, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Builds menus and form, sizes the frame, shows the splash, reads the tooltip flag
    // and posts the main menu command (OnCreate).
    bool Create();
    CTarvexDoc* GetDocument() const { return m_document; }
    // The program is ending: the frame is being closed (from the leaving of the screen on
    // show to the end), unless the user chose to stay.
    bool IsEnding() const { return m_bEnding || m_bClosing; }

    // ---- commands
    // Runs a command now: the screen on show first, then the frame. True when handled.
    bool OnCommand(unsigned id);
    // Queues a command: it runs from the event loop.
    void PostCommand(unsigned id);
    void SwitchScreen(unsigned command);

    // ---- screens
    // Tests replace a screen's factory here (else the registry's), and give a fake screen
    // a menu of its own (else the frame's and the registry's menus).
    void SetScreenFactory(unsigned command, tarvex::ScreenFactory factory);
    void SetMenu(unsigned id, const QList<tarvex::MenuPopup>& popups);
    // The made screen of a command, or null.
    CTarvexView* GetScreen(unsigned command) const;
    CTarvexView* GetActiveView() const;
    CTarvexMainMenu* GetMainMenuView() const;
    unsigned GetCurrentScreen() const { return m_nCurrentScreen; }

    // ---- services for the screens
    QSize GetFormSize() const { return m_formSize; }
    void DrawScreenTitle(QPainter& painter, const QString& title) const;
    void TileBackground(QPainter& painter) const;
    // The palette of the frame (the main menu picture's colours); empty when unknown.
    QList<QRgb> GetFramePalette() const;
    bool ToolTipsEnabled() const { return m_bToolTips; }
    void BroadcastToolTips();
    void WarnInvalidCountries(const CTarvexInvoice& invoice);
    // The menu bar's action of a command id (also the Options menu's items), or null.
    QAction* GetMenuAction(unsigned id) const;
    // The first pop-up of the bar (the screen's Options menu).
    QMenu* GetOptionsMenu() const { return m_optionsMenu; }
    // Menu resources by id: 128 and 130 are the frame's, the screens' own are rows of the
    // registry (screenregistry.cpp).
    QList<tarvex::MenuPopup> LoadMenu(unsigned id) const;

    // ---- guided tour
    CTarvexTour* CreateTourWindow(QWidget* parent);
    CTarvexTour* GetTourWindow() const;
    void AdvanceTourStep(CTarvexView* view, int add);
    void SetExpectedScreen(int command) { m_nExpectedScreen = command; }
    int GetExpectedScreen() const { return m_nExpectedScreen; }
    void AddTourSteps(int n) { m_nTourStep += n; }
    int GetTourId() const { return m_nTourId; }
    int GetTourStep() const { return m_nTourStep; }
    bool ConfirmEndTour(const QString& text);
    void EndTour();
    void MarkTourFinished() { m_nTourId = -1; }
    void StartTour();
    // A tour text of the text library by id: false (the tour has been ended, with a box)
    // when the library or the text is missing.
    bool LoadTourText(unsigned id, QString& text);
    void OnTour();

    // ---- programs outside
    void RunDialer();
    void DownloadRates();
    void OpenWebSite();
    // Enables the web-address commands that have an address (or, Download Rates, the
    // updater); the others are disabled, with a tooltip saying why.
    void UpdateWebCommands();
    // The dialer copy the frame keeps (null when none runs).
    QProcess* GetDialerProcess() const { return m_dialer; }
    // Ends the dialer at once: terminate, wait up to 10 s (it records and hangs up its
    // call), then kill.
    void EndDialer();
    // Ends the dialer without holding the window's thread: terminate now, long work (with
    // its notice) until every copy has ended, killed after 10 s; then `ended` runs. False
    // (and nothing runs) when no copy runs.
    bool EndDialerLater(std::function<void()> ended);
    // Whether the close waits for the dialer to end.
    bool IsWaitingForDialer() const { return m_dialerEndWork != 0; }

    // ---- background jobs (the registry's CFrameJobs; the frame starts the builds)
    CFrameJobs* GetJobs() const { return m_jobs.get(); }
    void SetJobs(std::unique_ptr<CFrameJobs> jobs);
    // A build of the invoice's generated calls; false (nothing started) without an invoice
    // or a job runner.
    bool StartInvoiceBuild(QWidget* requester, QWidget* resultWindow, CTarvexInvoice* invoice,
                           unsigned pendingCommand, bool showError, bool keepCommandOnCancel);
    // Removes every character that is not a decimal digit.
    static void KeepDigits(QString& text);

    // ---- long work the user waits for (a build, a rating, a save, a long list filled in
    // steps): while any runs the wait cursor shows at once (the application's, but while a
    // box asks the user) and the frame takes no keys and clicks; it is not greyed.
    // what: a short text of what runs; the returned ticket names the work in the calls
    // that follow. Progress: done of total (total 0: not known).
    // Once long work has run without a break for half a second (on tarvex::Clock, so tests
    // move it; not while a box asks the user something), a notice over the screen says
    // what runs, with a bar of the share done when the total is known: the work begun
    // last, or named again last. It goes when the last work ends; the frame takes input
    // again and the keyboard focus goes back to the field that had it.
    // Work on the window's thread that does not return to the event loop shows the
    // notice through its progress calls (painted at once, at most every 50 ms): call it
    // every few hundred items or so, not for each.
    int BeginLongWork(const QString& what);
    void LongWorkProgress(int ticket, qint64 done, qint64 total);
    // The work goes on with another step: its text changes, its progress is forgotten,
    // and it is the work the notice shows.
    void LongWorkText(int ticket, const QString& what);
    void EndLongWork(int ticket);
    // Work that can be stopped: Escape calls `cancel` (on the window's thread) while it
    // runs, once; the notice says so meanwhile, and that it stops once Escape was pressed.
    // Every other key is ignored while any long work runs.
    void SetLongWorkCancel(int ticket, std::function<void()> cancel);
    // Whether long work runs.
    bool IsWorkingLong() const { return !m_longWork.isEmpty(); }
    // The notice, while it is on show (else null).
    CLongWorkNotice* GetLongWorkNotice() const;

    // ---- help and boxes
    void OnAppAbout();
    void OnHelp();
    void WinHelp(unsigned data);
    void OnToggleToolTips();

    // Whether a switch is under way (commands that arrive meanwhile wait).
    bool IsSwitching() const { return m_bSwitching; }

    // Closes with nobody to answer (a termination signal, the end of the program): the
    // screen on show keeps what it holds without asking, and the close is not refused.
    // A plain close() leaves the screen as a switch does, with its questions; a screen
    // that keeps the program open posts the Exit command itself when it may go.
    void CloseWithoutAsking();

signals:
    // A switch finished with this screen on show.
    void screenSwitched(unsigned command);

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenuBar();
    void RebuildOptionsMenu();
    void SetMenuChecks(unsigned newCommand, unsigned oldCommand);
    CTarvexView* MakeScreen(unsigned command);
    // The steps of SwitchScreen, each a guard named for what it checks or does.
    // The tour on: false when the user keeps it rather than switch elsewhere; stepBack
    // set when the switch goes back to the main menu within the tour.
    bool TourLetsSwitchTo(unsigned command, bool* stepBack);
    // Invoice files that could not be read: asked once per run, before a data screen;
    // names the frame mended when it was made are told then too.
    void AskAboutFailedInvoicesOnce(unsigned command);
    // The screen of the command, made at its first switch; null when the command is done
    // without one (dialer, tips) or refused.
    CTarvexView* ScreenToShow(unsigned command);
    bool RunsWithoutScreen(unsigned command);
    // Before the first Analysis or Reports: false, with a box, when no invoice exists.
    bool InvoicesExistFor(unsigned command);
    bool ActiveScreenLetsGo(CTarvexView* old, unsigned command);
    void ShowScreen(CTarvexView* old, CTarvexView* next);
    // The menus, the tour counter and screenSwitched for the screen now on show.
    void MarkScreenShown(unsigned command, bool stepBack);
    // The welcome box at the first switch of a run: true when it asks for the tour.
    bool WelcomeStartsTour();
    // Lets the window system place the frame it shows (up to a second).
    void WaitUntilPlaced();
    void OnTourNotify(TourNotify* record);
    bool LaunchSibling(const QString& name, bool dialer, bool* missing);
    void OpenBrowser(const QString& web);
    QString ProgramFolder(const QString& name) const;

    CTarvexDoc* m_document;
    QStackedWidget* m_stack = nullptr;
    QMap<unsigned, CTarvexView*> m_screens;
    QMap<unsigned, tarvex::ScreenFactory> m_factories;
    QMap<unsigned, QList<tarvex::MenuPopup>> m_menus;
    QWidget* m_blankForm = nullptr;
    QMenu* m_optionsMenu = nullptr;
    QMap<unsigned, QAction*> m_actions;

    // tour
    QPointer<CTarvexView> m_pStepScreen;
    int m_nExpectedScreen = 0;
    int m_nTourStep = 0;
    int m_nTourId = -1;
    CTarvexTour* m_pTour = nullptr;  // owned; deleted later when ended from its own signal

    bool m_bCheckBadInvoices = true;
    QString m_mendedNames;  // the box telling what MendNames changed; empty once told
    bool m_bCheckNoInvoices = true;
    bool m_bWelcomeChecked = false;
    bool m_bTourAtMainMenu = false;  // Run Tour waits for the switch of a screen that leaves later
    QProcess* m_dialer = nullptr;
    bool m_bToolTips = true;
    QSize m_formSize;
    unsigned m_nCurrentScreen = tarvex::AFX_IDW_PANE_FIRST;

    bool m_bSwitching = false;
    QList<unsigned> m_queuedCommands;
    std::unique_ptr<CFrameJobs> m_jobs;
    struct LongWork {
        int ticket = 0;
        QString what;
        qint64 done = 0, total = 0;
        std::function<void()> cancel;  // Escape stops it (empty: it cannot be stopped)
        bool stopAsked = false;        // Escape stopped it: it ends soon
    };
    // The notice comes once the work has run for half a second without a box open;
    // paintNow: painted at once (the caller keeps the window's thread), at most every
    // 50 ms.
    void ShowNoticeWhenDue(bool paintNow);
    // The notice on show shows the last work of the list.
    void UpdateNotice(bool paintNow);
    // The notice takes the last work's text and progress; placed again when its size may
    // have changed, or with place.
    void FillNotice(bool place);
    // The application's wait cursor on or off (off while a box asks the user).
    void ShowWaitCursor(bool show);
    // Whether an event is the user's input (a key, a click, the wheel, a drop) to the frame
    // or one of its own windows; a box that asks the user is not the frame's.
    bool IsInputToTheFrame(QObject* watched, QEvent* event) const;
    QList<LongWork> m_longWork;  // the long work running, the one to show last
    int m_nextLongWork = 1;
    QDateTime m_longWorkSince;          // the work has run without a break since (Clock)
    QTimer* m_longWorkTimer = nullptr;  // looks whether the notice is due
    CLongWorkNotice* m_notice = nullptr;
    QElapsedTimer m_noticePaintClock;     // since the notice was last painted at once
    QPointer<QWidget> m_focusBeforeWork;  // the field that had the keyboard focus
    bool m_waitCursorShown = false;       // the application's wait cursor is this frame's
    bool m_bClosing = false;
    bool m_bEnding = false;
    int m_dialerEndWork = 0;  // the long work of waiting for the dialer to end (0: none)
    std::function<void()> m_dialerEnded;
    bool m_bNobodyToAsk = false;
};
