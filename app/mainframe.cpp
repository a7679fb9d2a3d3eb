#include "mainframe.h"

#include <grendal/layout.h>
#include <grendal/tour.h>
#include <orbly/document.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <algorithm>

#include "appresources.h"
#include "baseform.h"
#include "framejobs.h"
#include "longworknotice.h"
#include "savefailures.h"
#include "screens/about.h"
#include "screens/blankform.h"
#include "screens/mainmenu.h"
#include "screens/tips.h"
#include "tarvexcore/phonerules.h"
#include "tarvexcore/stringtable.h"
#include "tarvexshared/clock.h"
#include "tarvexshared/help.h"
#include "tarvexshared/modalboxes.h"
#include "tarvexshared/resourcedib.h"
#include "tarvexshared/settings.h"
#include "tarvexshared/splashwindow.h"

using namespace tarvex;

namespace {
constexpr int kFormWidth = 581;
constexpr int kFormHeight = 397;
// Long work is said on the screen once it has run this long; the notice is looked at (and
// painted at once for work that keeps the window's thread) this often.
constexpr int kNoticeAfterMs = 500;
constexpr int kNoticeLookMs = 50;

const QMap<unsigned, QList<MenuPopup>>& FrameMenus() {
    static const QMap<unsigned, QList<MenuPopup>> menus = {
        {IDR_MAINFRAME,
         {{QStringLiteral("&Options"),
           {{ID_TOGGLE_TOOLTIPS, QStringLiteral("&Enable Tool-Tips")},
            {0, QString()},
            {ID_APP_EXIT, QStringLiteral("E&xit\tAlt+F4")}}},
          {QStringLiteral("F&eatures"),
           {{ID_SCREEN_PHONE_LINES, QStringLiteral("&Phone Lines")},
            {ID_SCREEN_INVOICES, QStringLiteral("&Invoices")},
            {ID_SCREEN_ANALYSIS, QStringLiteral("&Analysis")},
            {ID_SCREEN_REPORTS, QStringLiteral("&Reports")},
            {0, QString()},
            {ID_SCREEN_WHAT_IF, QStringLiteral("&What If I Called...?")},
            {ID_RUN_DIALER, QStringLiteral("&Dialer")},
            {ID_SHOW_TIPS, QStringLiteral("&Tips")}}},
          {QStringLiteral("&Tools"), {{ID_DOWNLOAD_RATES, QStringLiteral("&Download Rates")}}},
          {QStringLiteral("&Help"),
           {{ID_HELP_FINDER, QStringLiteral("&Contents")},
            {ID_HELP, QStringLiteral("&Help\tF1")},
            {0, QString()},
            {ID_RUN_TOUR, QStringLiteral("Tarvex! t&our...")},
            {ID_SCREEN_INTRODUCTION, QStringLiteral("&Introduction")},
            {ID_WEB_SITE, QStringLiteral("&Tarvex! Web Site")},
            {0, QString()},
            {ID_APP_ABOUT, QStringLiteral("&About Tarvex!")}}}}},
        {IDR_GOTO,
         {{QStringLiteral("Goto"),
           {{ID_SCREEN_PHONE_LINES, QStringLiteral("&Phone Lines")},
            {ID_SCREEN_INVOICES, QStringLiteral("&Invoices")},
            {ID_SCREEN_ANALYSIS, QStringLiteral("&Analysis")},
            {ID_SCREEN_REPORTS, QStringLiteral("&Reports")}}}}},
    };
    return menus;
}

// An action of a menu item; the text after a tab is its shortcut.
QAction* MakeAction(const MenuItem& item, QObject* parent) {
    auto* action = new QAction(parent);
    if (item.id == 0) {
        action->setSeparator(true);
        return action;
    }
    const int tab = item.text.indexOf('\t');
    action->setText(tab < 0 ? item.text : item.text.left(tab));
    if (tab >= 0) {
        action->setShortcut(QKeySequence(item.text.mid(tab + 1)));
        action->setShortcutContext(Qt::WindowShortcut);
    }
    action->setData(item.id);
    return action;
}

bool IsDataScreen(unsigned command) {
    return command == ID_SCREEN_PHONE_LINES || command == ID_SCREEN_INVOICES ||
           command == ID_SCREEN_ANALYSIS || command == ID_SCREEN_REPORTS;
}
}  // namespace

CMainFrame::CMainFrame(CTarvexDoc& document, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_document(&document),
      m_formSize(kFormWidth, kFormHeight) {
    TarvexInitResources();
    setWindowTitle(ProgramName());
    m_jobs = ScreenRegistry::MakeJobs(*this);
    // Names the files broke the rule with (two lines of one name, a line break in a name)
    // are mended before any screen reads them, and told at the first data screen.
    const QList<NameChange> changes =
        MendNames(document.GetPhoneHandler(), document.GetInvoiceHandler());
    QStringList& invalidCountries = document.GetInvoicesWithInvalidCountries();
    for (const NameChange& change : changes)
        if (change.kind == NameChange::Invoice)
            if (const qsizetype i = invalidCountries.indexOf(change.from); i >= 0)
                invalidCountries[i] = change.to;
    m_mendedNames = NameChangesText(changes);
}

CMainFrame::~CMainFrame() {
    // The jobs end their long work while the frame is whole.
    m_jobs.reset();
    qApp->removeEventFilter(this);
    ShowWaitCursor(false);
    EndDialer();
    delete m_pTour;
    m_pTour = nullptr;
}

bool CMainFrame::Create() {
    m_stack = new QStackedWidget(this);
    m_stack->setFixedSize(m_formSize);
    setCentralWidget(m_stack);
    m_blankForm = new CTarvexBlankDialog(this);
    m_stack->addWidget(m_blankForm);
    BuildMenuBar();
    adjustSize();
    setFixedSize(sizeHint());
    // Centred by the program, so that the boxes of the first switch (the welcome box)
    // are centred on the frame where it will stand.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    qApp->installEventFilter(this);

    SplashWindow::ShowSplash(this);
    m_bToolTips = Settings::Get().GetProfileInt("Settings", "ToolTips", 1) > 0;
    if (QAction* a = GetMenuAction(ID_TOGGLE_TOOLTIPS)) a->setChecked(m_bToolTips);
    PostCommand(ID_SCREEN_MAIN_MENU);
    return true;
}

// ---------------------------------------------------------------- commands

void CMainFrame::PostCommand(unsigned id) {
    QPointer<CMainFrame> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, id] {
            if (self) self->OnCommand(id);
        },
        Qt::QueuedConnection);
}

bool CMainFrame::OnCommand(unsigned id) {
    if (ScreenRegistry::IsScreen(id) || id == ID_RUN_DIALER || id == ID_SHOW_TIPS) {
        SwitchScreen(id);
        return true;
    }
    if (CTarvexView* view = GetActiveView(); view && view->OnCommand(id)) return true;
    switch (id) {
        case ID_TOGGLE_TOOLTIPS:
            OnToggleToolTips();
            return true;
        case ID_RUN_TOUR:
            OnTour();
            return true;
        case ID_DOWNLOAD_RATES:
            DownloadRates();
            return true;
        case ID_WEB_SITE:
            OpenWebSite();
            return true;
        case ID_APP_ABOUT:
            OnAppAbout();
            return true;
        case ID_APP_EXIT:
            close();
            return true;
        case ID_HELP_FINDER:
        case ID_DEFAULT_HELP:
            Help::Get().ShowHelp(kHelpContents);
            return true;
        case ID_HELP:
        case ID_CONTEXT_HELP:
            OnHelp();
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------- screens

void CMainFrame::SetScreenFactory(unsigned command, ScreenFactory factory) {
    m_factories[command] = std::move(factory);
}

CTarvexView* CMainFrame::GetScreen(unsigned command) const {
    return m_screens.value(command);
}

CTarvexView* CMainFrame::GetActiveView() const {
    return m_stack ? qobject_cast<CTarvexView*>(m_stack->currentWidget()) : nullptr;
}

CTarvexMainMenu* CMainFrame::GetMainMenuView() const {
    return qobject_cast<CTarvexMainMenu*>(GetScreen(ID_SCREEN_MAIN_MENU));
}

CTarvexView* CMainFrame::MakeScreen(unsigned command) {
    ScreenFactory factory = m_factories.value(command);
    if (!factory) factory = ScreenRegistry::Find(command);
    CTarvexView* view = factory ? factory() : nullptr;
    if (!view) return nullptr;
    view->m_frame = this;
    view->m_command = command;
    view->setFixedSize(m_formSize);
    m_stack->addWidget(view);
    m_screens.insert(command, view);
    return view;
}

void CMainFrame::SwitchScreen(unsigned command) {
    if (m_bSwitching) {  // a box of this switch is open: the command waits its turn
        m_queuedCommands.append(command);
        return;
    }
    m_bSwitching = true;
    bool startTour = false;
    auto finish = qScopeGuard([this, &startTour] {
        m_bSwitching = false;
        const QList<unsigned> queued = std::exchange(m_queuedCommands, {});
        for (unsigned c : queued) PostCommand(c);
        if (startTour) StartTour();
    });

    const bool tourWaits = std::exchange(m_bTourAtMainMenu, false);
    bool stepBack = false;
    if (!TourLetsSwitchTo(command, &stepBack)) return;
    if (command == m_nCurrentScreen) return;
    AskAboutFailedInvoicesOnce(command);
    CTarvexView* next = ScreenToShow(command);
    if (!next) return;
    CTarvexView* old = GetActiveView();
    if (!ActiveScreenLetsGo(old, command)) return;
    ShowScreen(old, next);
    MarkScreenShown(command, stepBack);
    if (WelcomeStartsTour() || (tourWaits && command == ID_SCREEN_MAIN_MENU)) {
        startTour = true;  // once this switch is done
        return;
    }
    AdvanceTourStep(nullptr, 0);  // the new screen's tour step
}

bool CMainFrame::TourLetsSwitchTo(unsigned command, bool* stepBack) {
    if (m_nTourId == -1 && m_pTour) EndTour();
    if (m_nTourId == -1) return true;
    *stepBack = command == ID_SCREEN_MAIN_MENU;
    QString question;
    if (m_nExpectedScreen == 0)
        question = QStringLiteral("You have not finished with this screen yet.");
    else if (command != static_cast<unsigned>(m_nExpectedScreen) && command != ID_SCREEN_MAIN_MENU)
        question = QStringLiteral("You did not choose the correct screen to change to.");
    if (question.isEmpty()) return true;
    if (!ConfirmEndTour(question + QStringLiteral("\nDo you want to continue anyway?")))
        return false;
    *stepBack = false;  // the tour has ended
    return true;
}

void CMainFrame::AskAboutFailedInvoicesOnce(unsigned command) {
    if (!IsDataScreen(command)) return;
    if (!m_mendedNames.isEmpty())
        ModalBoxes::Get().Message(this, std::exchange(m_mendedNames, QString()), ProgramName(),
                                  MB_OK | MB_ICONINFORMATION);
    if (!m_bCheckBadInvoices || m_document->GetFailedInvoiceFiles().isEmpty()) return;
    m_bCheckBadInvoices = false;
    AskAboutFailedInvoiceFiles(this, m_document->GetInvoiceHandler(),
                               m_document->GetFailedInvoiceFiles());
}

CTarvexView* CMainFrame::ScreenToShow(unsigned command) {
    if (CTarvexView* made = GetScreen(command)) return made;
    if (RunsWithoutScreen(command) || !InvoicesExistFor(command)) return nullptr;
    CTarvexView* next = MakeScreen(command);
    if (!next)
        ModalBoxes::Get().Message(this, LoadString(61204), ProgramName(),
                                  MB_OK | MB_ICONINFORMATION);
    return next;
}

bool CMainFrame::RunsWithoutScreen(unsigned command) {
    if (command == ID_RUN_DIALER) {
        RunDialer();
        return true;
    }
    if (command == ID_SHOW_TIPS) {
        TipsDialog tips(this);
        ModalBoxes::Get().Dialog(tips, QStringLiteral("Tips"));
        return true;
    }
    return false;
}

bool CMainFrame::InvoicesExistFor(unsigned command) {
    if ((command != ID_SCREEN_ANALYSIS && command != ID_SCREEN_REPORTS) || !m_bCheckNoInvoices)
        return true;
    m_bCheckNoInvoices = false;
    if (m_document->GetInvoiceHandler().GetSize() != 0) return true;
    ModalBoxes::Get().Message(
        this,
        QStringLiteral("No invoice's exist, you can create an invoice by following these "
                       "steps:\n\n1) Create a new phone in 'Phone Lines'.\n2) Create a new "
                       "invoice in 'Invoices'.\n3) Fill in your calls for that invoice.\n4) "
                       "Go to 'Analyze' to analyze your calls and recieve information about "
                       "them.\n4) Go to 'Reports' to see graphical reports of your calls."),
        QStringLiteral("No invoice's exist"), MB_OK | MB_ICONINFORMATION);
    return false;
}

bool CMainFrame::ActiveScreenLetsGo(CTarvexView* old, unsigned command) {
    auto* form = qobject_cast<CTarvexBaseForm*>(old);
    return !form || form->OnLeaveScreen(command);
}

void CMainFrame::ShowScreen(CTarvexView* old, CTarvexView* next) {
    // The keyboard focus leaves the old screen with it.
    if (QWidget* focus = QApplication::focusWidget(); focus && old && old->isAncestorOf(focus))
        focus->clearFocus();
    m_stack->setCurrentWidget(next);
    if (auto* form = qobject_cast<CTarvexBaseForm*>(next)) form->OnEnterScreen();
    if (old) old->OnActivateView(false);
    next->OnActivateView(true);
    if (!next->isAncestorOf(QApplication::focusWidget())) next->setFocus();
}

void CMainFrame::MarkScreenShown(unsigned command, bool stepBack) {
    const unsigned previous = m_nCurrentScreen;
    m_nCurrentScreen = command;
    SetMenuChecks(command, previous);
    RebuildOptionsMenu();
    if (stepBack) m_nTourStep -= 1;
    emit screenSwitched(command);
}

bool CMainFrame::WelcomeStartsTour() {
    if (m_bWelcomeChecked) return false;
    m_bWelcomeChecked = true;  // marked before the box opens
    if (Settings::Get().GetProfileInt("Settings", "Show Welcome", 1) == 0) return false;
    WaitUntilPlaced();  // the box is centred on the frame
    CustomBox box;
    box.title = QStringLiteral("Welcome to Tarvex!Ovra");
    box.text = QStringLiteral(
        "Thank you for choosing Tarvex!Ovra.\n\nIf you are a FIRST TIME USER, click "
        "\"Run Tour\", which will help\nyou with instructions and the steps you will be "
        "taking.\n\nFor ADVANCED USERS, click \"Main Menu\" and enjoy your own "
        "process\nusing Tarvex!Ovra in the way that fits your skill level.\n\nYou can "
        "use the guided tour at any time by choosing \"Help\"\nthen \"Tarvex! Tour...\" "
        "from the menu.");
    box.type = static_cast<long>(0xA0000000u);
    box.buttonNames[0] = QStringLiteral("&Run Tour");
    box.buttonNames[1] = QStringLiteral("&Main Menu");
    box.buttonIds[0] = 1;
    box.buttonIds[1] = 2;
    const unsigned answer = ModalBoxes::Get().Custom(this, box);
    Settings::Get().WriteProfileInt("Settings", "Show Welcome", box.checked ? 0 : 1);
    return answer == 1;
}

void CMainFrame::WaitUntilPlaced() {
    // The window manager may still move the frame it was just asked to show (a title bar
    // pushes it down): a box centred before that stands off centre.
    QWindow* window = windowHandle();
    if (!window || !isVisible()) return;
    QElapsedTimer waited;
    waited.start();
    while (!window->isExposed() && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void CMainFrame::SetMenuChecks(unsigned newCommand, unsigned oldCommand) {
    for (QAction* action : menuBar()->findChildren<QAction*>()) {
        const unsigned id = action->data().toUInt();
        if (id == newCommand) {
            action->setCheckable(true);
            action->setChecked(true);
            action->setEnabled(false);
        } else if (id == oldCommand && oldCommand != 0) {
            action->setChecked(false);
            action->setEnabled(true);
        }
    }
}

// ---------------------------------------------------------------- menus

void CMainFrame::SetMenu(unsigned id, const QList<MenuPopup>& popups) {
    m_menus[id] = popups;
}

QList<MenuPopup> CMainFrame::LoadMenu(unsigned id) const {
    if (const auto it = m_menus.constFind(id); it != m_menus.cend()) return *it;
    const auto it = FrameMenus().constFind(id);
    return it != FrameMenus().cend() ? *it : ScreenRegistry::Menu(id);
}

namespace {
// The menus' look, with one difference: the keyboard may highlight a disabled item, so
// that the reason it cannot be chosen shows (below) for the keyboard as for the mouse.
class MenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// A disabled item that says why shows it beside itself while it is highlighted, whether
// the mouse or the keyboard went there.
void SayWhyDisabled(QMenu* menu, QAction* action) {
    if (!action || action->isEnabled() || action->toolTip().isEmpty() ||
        action->toolTip() == QString(action->text()).remove('&')) {
        QToolTip::hideText();
        return;
    }
    const QRect item = menu->actionGeometry(action);
    QToolTip::showText(menu->mapToGlobal(QPoint(item.right() + 1, item.top())), action->toolTip(),
                       menu, item);
}

// The keyboard's road to a disabled item, which the menu does not report as hovered: after
// each key, and as the menu opens (on its first item when none can be chosen), the item
// the keyboard is on says why it is disabled.
constexpr int kOpenedMenuSettles = 200;  // ms
class KeyOnDisabledItem : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu || (event->type() != QEvent::KeyPress && event->type() != QEvent::Show))
            return false;
        const bool opening = event->type() == QEvent::Show;
        QPointer<QMenu> shown(menu);
        // (As it opens, once the menu's own opening has hidden any tip.)
        QTimer::singleShot(opening ? kOpenedMenuSettles : 0, menu, [shown, opening] {
            if (!shown || !shown->isVisible()) return;
            const QList<QAction*> actions = shown->actions();
            const bool noneEnabled = std::none_of(actions.cbegin(), actions.cend(),
                                                  [](const QAction* a) { return a->isEnabled(); });
            if (opening && !shown->activeAction() && noneEnabled && !actions.isEmpty())
                shown->setActiveAction(actions.first());
            if (QAction* active = shown->activeAction(); active && !active->isEnabled())
                SayWhyDisabled(shown, active);
        });
        return false;
    }
};
}  // namespace

void CMainFrame::BuildMenuBar() {
    const QList<MenuPopup> popups = LoadMenu(IDR_MAINFRAME);
    auto* menuStyle = new MenuStyle;
    menuStyle->setParent(this);
    for (const MenuPopup& popup : popups) {
        QMenu* menu = menuBar()->addMenu(popup.caption);
        if (!m_optionsMenu) m_optionsMenu = menu;
        menu->setToolTipsVisible(true);  // a disabled command says why
        menu->setStyle(menuStyle);
        connect(menu, &QMenu::hovered, menu,
                [menu](QAction* action) { SayWhyDisabled(menu, action); });
        menu->installEventFilter(new KeyOnDisabledItem(menu));
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateWebCommands);
        for (const MenuItem& item : popup.items) {
            QAction* action = MakeAction(item, menu);
            menu->addAction(action);
            if (item.id == ID_TOGGLE_TOOLTIPS) action->setCheckable(true);
        }
    }
    connect(menuBar(), &QMenuBar::triggered, this, [this](QAction* action) {
        if (const unsigned id = action->data().toUInt()) OnCommand(id);
    });
    // Shortcuts of the items reach the frame even with the menu closed.
    for (QAction* action : menuBar()->findChildren<QAction*>())
        if (!action->shortcut().isEmpty()) addAction(action);
    UpdateWebCommands();
}

QAction* CMainFrame::GetMenuAction(unsigned id) const {
    for (QAction* action : menuBar()->findChildren<QAction*>())
        if (action->data().toUInt() == id && !action->isSeparator()) return action;
    return nullptr;
}

void CMainFrame::RebuildOptionsMenu() {
    if (!m_optionsMenu) return;
    auto* form = qobject_cast<CTarvexBaseForm*>(GetActiveView());
    const QString caption = form ? form->GetOptionsMenuCaption() : QStringLiteral("&Options");
    const unsigned menuId = form ? form->GetOptionsMenuId() : IDR_MAINFRAME;
    m_optionsMenu->setTitle(caption);
    for (QAction* action : m_optionsMenu->actions()) {
        removeAction(action);
        m_optionsMenu->removeAction(action);
        delete action;
    }
    const QList<MenuPopup> popups = LoadMenu(menuId);
    if (!popups.isEmpty()) {
        for (const MenuItem& item : popups.first().items) {
            QAction* action = MakeAction(item, m_optionsMenu);
            m_optionsMenu->addAction(action);
            if (!action->shortcut().isEmpty()) addAction(action);
            if (item.id == ID_TOGGLE_TOOLTIPS) {
                action->setCheckable(true);
                action->setChecked(m_bToolTips);
            }
        }
    }
    if (form) form->UpdateOptionsMenu();
}

// ---------------------------------------------------------------- services

void CMainFrame::DrawScreenTitle(QPainter& painter, const QString& title) const {
    const double sx = m_document->GetScaleX();
    const double sy = m_document->GetScaleY();
    painter.save();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(qMax(1, qRound(30 * sy * 0.85)));  // a character cell 30 units high
    painter.setFont(font);
    QRect rect(qRound(34 * sx), qRound(12 * sy), qRound((557 - 34) * sx), qRound((42 - 12) * sy));
    painter.setPen(QColor(0, 0, 0));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
    rect.translate(-1, -1);
    painter.setPen(QColor(0, 128, 128));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
    painter.restore();
}

void CMainFrame::TileBackground(QPainter& painter) const {
    static const ResourceDib tile(148);
    if (tile.IsNull()) {
        painter.fillRect(QRect(QPoint(0, 0), m_formSize), QColor(0, 128, 128));
        return;
    }
    const int w = tile.Width(), h = tile.Height();
    for (int y = 0; y <= m_formSize.height(); y += h)
        for (int x = 0; x <= m_formSize.width(); x += w) {
            const QRect dest(x, y, w, h);
            tile.Paint(painter, nullptr, &dest);
        }
}

QList<QRgb> CMainFrame::GetFramePalette() const {
    QList<QRgb> palette;
    ResourceDib(130).CreatePalette(palette);
    return palette;
}

void CMainFrame::BroadcastToolTips() {
    for (CTarvexView* view : m_screens)
        if (auto* form = qobject_cast<CTarvexBaseForm*>(view)) form->ShowToolTips(m_bToolTips);
}

void CMainFrame::OnToggleToolTips() {
    m_bToolTips = !m_bToolTips;
    if (QAction* a = GetMenuAction(ID_TOGGLE_TOOLTIPS)) a->setChecked(m_bToolTips);
    BroadcastToolTips();
}

void CMainFrame::WarnInvalidCountries(const CTarvexInvoice& invoice) {
    QStringList& names = m_document->GetInvoicesWithInvalidCountries();
    const QString name = invoice.GetName();
    if (!names.contains(name)) return;
    names.removeAll(name);  // the warning comes once per invoice and run
    ModalBoxes::Get().Message(
        this,
        QStringLiteral("The invoice '%1' contains calls with invalid countries,\nall "
                       "calculations on this invoice will exclude these calls")
            .arg(name),
        QStringLiteral("Invalid invoice"), MB_OK | MB_ICONINFORMATION);
}

// ---------------------------------------------------------------- help and boxes

void CMainFrame::OnAppAbout() {
    AboutDialog about(this);
    ModalBoxes::Get().Dialog(about, QStringLiteral("About"));
}

void CMainFrame::OnHelp() {
    if (auto* form = qobject_cast<CTarvexBaseForm*>(GetActiveView())) {
        form->OnHelp();
        return;
    }
    WinHelp(HID_FRAME);
}

void CMainFrame::WinHelp(unsigned data) {
    if (data == HID_FRAME) data = HID_BASE_COMMAND + m_nCurrentScreen;
    Help::Get().ShowHelp(data);
}

// ---------------------------------------------------------------- jobs

int CMainFrame::BeginLongWork(const QString& what) {
    const int ticket = m_nextLongWork++;
    if (m_longWork.isEmpty()) {
        // The field that had the keyboard focus has it again at the end.
        QWidget* focus = QApplication::focusWidget();
        m_focusBeforeWork = focus && focus != this && focus->window() == this ? focus : nullptr;
        m_longWorkSince = Clock::Get().Now();
        // The frame is not disabled (that greys every control, and a disabled window shows
        // no cursor of its own): the wait cursor is the application's, and eventFilter
        // keeps the user's keys and clicks from the frame.
        ShowWaitCursor(!QApplication::activeModalWidget());
        if (!m_longWorkTimer) {
            m_longWorkTimer = new QTimer(this);
            m_longWorkTimer->setObjectName(QStringLiteral("LongWorkTimer"));
            m_longWorkTimer->setInterval(kNoticeLookMs);
            connect(m_longWorkTimer, &QTimer::timeout, this, [this] { ShowNoticeWhenDue(false); });
        }
        m_longWorkTimer->start();
    }
    m_longWork.append({ticket, what, 0, 0, {}});
    UpdateNotice(false);
    return ticket;
}

void CMainFrame::LongWorkProgress(int ticket, qint64 done, qint64 total) {
    for (LongWork& work : m_longWork)
        if (work.ticket == ticket) {
            work.done = done;
            work.total = total;
            if (work.ticket == m_longWork.last().ticket) UpdateNotice(true);
            ShowNoticeWhenDue(true);
            return;
        }
}

void CMainFrame::LongWorkText(int ticket, const QString& what) {
    for (qsizetype i = 0; i < m_longWork.size(); ++i)
        if (m_longWork[i].ticket == ticket) {
            // Its progress starts again; it can be stopped as before.
            m_longWork.append({ticket, what, 0, 0, m_longWork[i].cancel, m_longWork[i].stopAsked});
            m_longWork.removeAt(i);
            UpdateNotice(true);
            return;
        }
}

void CMainFrame::EndLongWork(int ticket) {
    const auto it = std::find_if(m_longWork.begin(), m_longWork.end(),
                                 [ticket](const LongWork& w) { return w.ticket == ticket; });
    if (it == m_longWork.end()) return;
    m_longWork.erase(it);
    if (!m_longWork.isEmpty()) {
        UpdateNotice(false);
        return;
    }
    m_longWorkTimer->stop();
    if (m_notice) m_notice->hide();
    m_noticePaintClock.invalidate();
    ShowWaitCursor(false);
    // The field the user was in has the focus again, unless the work took him elsewhere
    // (another screen) or something else has it by now.
    QWidget* focus = QApplication::focusWidget();
    if (QWidget* field = m_focusBeforeWork.data();
        field && field->isVisible() && field->isEnabled() && (!focus || focus == this))
        field->setFocus(Qt::OtherFocusReason);
    m_focusBeforeWork = nullptr;
}

void CMainFrame::ShowWaitCursor(bool show) {
    if (show == m_waitCursorShown) return;
    m_waitCursorShown = show;
    if (show)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool CMainFrame::IsInputToTheFrame(QObject* watched, QEvent* event) const {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            break;
        default:
            return false;
    }
    // The widget the input goes to (an action: the widget that holds it), or the one of
    // the window it goes to.
    const QWidget* widget = nullptr;
    for (QObject* o = watched; o && !widget; o = o->parent()) {
        widget = qobject_cast<const QWidget*>(o);
        if (const auto* window = qobject_cast<QWindow*>(o)) {
            const QWidgetList windows = QApplication::topLevelWidgets();
            const auto it = std::find_if(windows.cbegin(), windows.cend(), [window](QWidget* w) {
                return w->windowHandle() == window;
            });
            if (it == windows.cend()) return false;
            widget = *it;
        }
    }
    // The frame and its own windows (the tour, a menu), but not a box that asks the user
    // and what it holds.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == this) return true;
        if (w->isWindow() && w->isModal()) return false;
    }
    return false;
}

void CMainFrame::SetLongWorkCancel(int ticket, std::function<void()> cancel) {
    for (LongWork& work : m_longWork)
        if (work.ticket == ticket) work.cancel = std::move(cancel);
    UpdateNotice(false);
}

CLongWorkNotice* CMainFrame::GetLongWorkNotice() const {
    return m_notice && m_notice->isVisible() ? m_notice : nullptr;
}

void CMainFrame::ShowNoticeWhenDue(bool paintNow) {
    if (m_longWork.isEmpty() || !isVisible()) return;
    const QDateTime now = Clock::Get().Now();
    ShowWaitCursor(!QApplication::activeModalWidget());
    if (QApplication::activeModalWidget()) {
        // A box asks the user: he is not waiting for the program. The half second starts
        // again once it is answered.
        if (m_notice) m_notice->hide();
        m_longWorkSince = now;
        return;
    }
    if (m_notice && m_notice->isVisible()) return;
    if (m_longWorkSince.msecsTo(now) < kNoticeAfterMs) return;
    if (!m_notice) m_notice = new CLongWorkNotice(this);
    m_noticePaintClock.invalidate();
    FillNotice(true);
    m_notice->raise();
    m_notice->show();
    if (paintNow) UpdateNotice(true);
}

void CMainFrame::FillNotice(bool place) {
    const LongWork& shown = m_longWork.last();
    // Placed again only when its size may change: progress alone costs little.
    const CLongWorkNotice::Stop stop = shown.cancel      ? CLongWorkNotice::Stop::Offered
                                       : shown.stopAsked ? CLongWorkNotice::Stop::Asked
                                                         : CLongWorkNotice::Stop::None;
    if (m_notice->SetWork(shown.what, shown.done, shown.total, stop) || place) {
        const QWidget* screen = centralWidget();
        m_notice->PlaceOver(screen ? screen->geometry() : rect());
    }
}

void CMainFrame::UpdateNotice(bool paintNow) {
    if (!m_notice || !m_notice->isVisible() || m_longWork.isEmpty()) return;
    FillNotice(false);
    if (!paintNow) return;
    // The caller may hold the window's thread: the notice is painted now, not later.
    if (m_noticePaintClock.isValid() && m_noticePaintClock.elapsed() < kNoticeLookMs) return;
    m_noticePaintClock.start();
    m_notice->repaint();
}

void CMainFrame::SetJobs(std::unique_ptr<CFrameJobs> jobs) {
    m_jobs = std::move(jobs);
}

bool CMainFrame::StartInvoiceBuild(QWidget* requester, QWidget* resultWindow,
                                   CTarvexInvoice* invoice, unsigned pendingCommand, bool showError,
                                   bool keepCommandOnCancel) {
    return m_jobs && invoice &&
           m_jobs->StartInvoiceBuild(requester, resultWindow, invoice, pendingCommand, showError,
                                     keepCommandOnCancel);
}

void CMainFrame::KeepDigits(QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= '0' && c <= '9') digits += c;
    text = digits;
}

// ---------------------------------------------------------------- window

void CMainFrame::CloseWithoutAsking() {
    m_bNobodyToAsk = true;
    close();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_dialerEndWork != 0) {
        // The close goes on by itself once the dialer has hung up and ended.
        event->ignore();
        return;
    }
    // The screen on show is left as for a switch, so that what it holds is stored and
    // saved (its invoice build then runs below, before the jobs stop).
    m_bEnding = true;
    if (auto* form = qobject_cast<CTarvexBaseForm*>(GetActiveView()); form && !m_bClosing) {
        if (m_bNobodyToAsk) {
            form->OnEndWithoutAsking();
        } else if (!form->OnLeaveScreen(ID_APP_EXIT)) {
            m_bEnding = false;  // the user keeps the program open
            event->ignore();
            return;
        }
    }
    // The dialer records its call and hangs it up (a modem may take seconds to answer)
    // while the jobs end; the window's thread is not held for it.
    QPointer<CMainFrame> self(this);
    const bool dialerEnding = EndDialerLater([self] {
        if (self) self->close();
    });
    if (m_jobs) m_jobs->WaitUntilIdle();
    m_bClosing = true;
    EndTour();
    Settings::Get().WriteProfileInt("Settings", "ToolTips", m_bToolTips ? 1 : 0);
    // The program ends without taking its screens apart: each writes its choices now.
    for (CTarvexView* view : findChildren<CTarvexView*>()) view->WriteSettings();
    Settings::Get().Sync();
    if (dialerEnding) {
        event->ignore();
        return;
    }
    EndDialer();
    event->accept();
    QCoreApplication::quit();  // even while a help or tour window is open
}

void CMainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (CTarvexTour* tour = GetTourWindow()) {
        const QRect client(mapToGlobal(QPoint(0, 0)), size());
        tour->SetAlignWindow(-1, &client);
    }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // Each key press is announced by a shortcut override: a key event seen again in the
    // same round is the press passed on to the parents of its first receiver.
    static unsigned keyRound = 0;
    // While long work runs the user's keys and clicks do not reach the frame: the screen
    // waits for the work, and its keys (Del, Escape, Alt+Enter) would act on what is not
    // there yet. Escape stops the last work that can be stopped.
    if (IsWorkingLong() && IsInputToTheFrame(watched, event)) {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            for (qsizetype i = m_longWork.size() - 1; i >= 0; --i)
                if (const std::function<void()> cancel = m_longWork[i].cancel) {
                    m_longWork[i].cancel = nullptr;  // once
                    m_longWork[i].stopAsked = true;
                    cancel();
                    UpdateNotice(true);
                    break;
                }
        event->accept();
        return true;
    }
    switch (event->type()) {
        case QEvent::ToolTip:
            // One flag shows or hides every tooltip but those that show a text cut for
            // want of room whole.
            return !m_bToolTips && !watched->property(grendal::kWholeTextTips).toBool();
        case QEvent::ShortcutOverride: {
            ++keyRound;
            // An underlined letter of the screen on show is the screen's, not the menu
            // bar's: it comes back as a key press for the screen.
            auto* widget = qobject_cast<QWidget*>(watched);
            auto* form = qobject_cast<CTarvexBaseForm*>(GetActiveView());
            if (!widget || !form || widget->window() != this || QApplication::activeModalWidget() ||
                (widget != this && widget != form && !form->isAncestorOf(widget)) ||
                !form->MnemonicTarget(static_cast<QKeyEvent*>(event)))
                return false;
            event->accept();
            return true;
        }
        case QEvent::KeyPress: {
            auto* widget = qobject_cast<QWidget*>(watched);
            CTarvexView* view = GetActiveView();
            if (!widget || !view || widget->window() != this || QApplication::activeModalWidget())
                return false;
            // With the focus nowhere (after a dialog closed, say) the frame itself receives
            // the key: it is the screen's as well.
            if (widget != this && widget != view && !view->isAncestorOf(widget)) return false;
            // A key the receiver passed on to its parents was seen at its first receiver.
            // A new press may come in the same memory as the last one: the round tells.
            static QEvent* lastEvent = nullptr;
            static unsigned lastRound = 0;
            static QPointer<QWidget> lastReceiver;
            if (event == lastEvent && lastRound == keyRound && lastReceiver &&
                lastReceiver != widget && widget->isAncestorOf(lastReceiver))
                return false;
            lastEvent = event;
            lastRound = keyRound;
            lastReceiver = widget;
            // Esc closes a tip on show (a text shown whole by Shift+F1) before it is the
            // screen's key.
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
                QToolTip::isVisible()) {
                QToolTip::hideText();
                return true;
            }
            return view->PreTranslateKey(watched, key);
        }
        default:
            return false;
    }
}
