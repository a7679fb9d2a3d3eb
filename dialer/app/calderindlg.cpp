#include "app/calderindlg.h"

#include <orbly/callimport.h>
#include <orbly/datafolder.h>
#include <orbly/ratingservice.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "app/aboutdlg.h"
#include "app/browser.h"
#include "app/callslogdlg.h"
#include "app/dialerrating.h"
#include "app/setupsheet.h"
#include "calderinrules/callrules.h"
#include "calderinrules/numberrules.h"
#include "calderinrules/programname.h"
#include "tarvexshared/clock.h"
#include "tarvexshared/installation.h"
#include "tarvexshared/modalboxes.h"
#include "tarvexshared/namedcontrols.h"
#include "tarvexshared/settings.h"
#include "tarvexshared/splashwindow.h"
#include "telephony/dialertapihandler.h"
#include "widgets/calltimerdisplay.h"
#include "widgets/dialerwidget.h"
#include "widgets/phonedisplay.h"
#include "widgets/quickdialbutton.h"
#include "widgets/roundbutton.h"
#include "widgets/textdisplay.h"

namespace calderin {

namespace {

const QString kAppName = ProgramName();
const QString kLineBusy =
    QStringLiteral("The line is busy.\nHangup the current call first and try again");
const QString kLineInUse = QStringLiteral("Line in use");
const QString kCannotMonitor = QStringLiteral("Call cannot be monitored");
const QString kYourPlanIsBest = QStringLiteral("Your plan is the best");
const QString kNotRecorded = QStringLiteral(
    "The call could not be recorded: the call file cannot be written.\nCalls are not recorded "
    "until it can be written again.");
const QString kNotRecordedThroughLink = QStringLiteral(
    "The call could not be recorded: the call file %1 is a link to a file outside the data "
    "folder, and calls are not written through such a link.\nPut the file itself in its "
    "place; calls are not recorded until then.");

// A web-address command of a build made without a web address (disabled, as its tooltip).
const QString kNoWebAddress = QStringLiteral("This installation has no web address.");

constexpr int kFirstKey = 2025;
constexpr int kFirstQuickDial = 4024;
constexpr int kQuickDialCount = 9;

std::function<void(CDialerTapiHandler&)> g_telephonySetup;

QString Str(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

// The line handler's boxes, shown through the programs' modal boxes. While the
// window starts, a plain message (no modem) is held, to be shown over the
// window once it is up.
class WindowBoxes : public MessageBoxes {
public:
    struct Held {
        QWidget* parent;
        QString text, caption;
    };
    int Show(QObject* parent, const QString& text, const QString& caption, int buttons) override {
        if (holding && (buttons & 0x0F) == int(tarvex::MB_OK)) {
            held.append({qobject_cast<QWidget*>(parent), text, caption});
            return tarvex::IDOK;
        }
        return tarvex::ModalBoxes::Get().Message(qobject_cast<QWidget*>(parent), text, caption,
                                                 static_cast<unsigned>(buttons));
    }
    bool holding = false;
    QList<Held> held;
};

QRect DialogRect(int x, int y, int width, int height) {
    return QRect(qRound(x * 6 / 4.0), qRound(y * 13 / 8.0), qRound(width * 6 / 4.0),
                 qRound(height * 13 / 8.0));
}

// The telephone's face: the background picture and the three labels.
class DialerFace : public QWidget {
public:
    explicit DialerFace(CCalderinDlg* dialog) : QWidget(dialog), m_dialog(dialog) {
        setFixedSize(DialogRect(0, 0, 300, 210).size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_dialog->PaintFace(painter);
    }

private:
    CCalderinDlg* m_dialog;
};

CCalderinDlg::CCalderinDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kAppName);
    setWindowIcon(QIcon(QStringLiteral(":/bitmaps/128.png")));
    setFont(DialerFont());
    m_face = new DialerFace(this);
    m_menu = new QMenuBar(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menu);
    layout->addWidget(m_face);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setFocusPolicy(Qt::StrongFocus);
}

// The handler was closed (the call hung up) before: its destructor only releases.
CCalderinDlg::~CCalderinDlg() = default;

void CCalderinDlg::SetTelephonySetup(std::function<void(CDialerTapiHandler&)> setup) {
    g_telephonySetup = std::move(setup);
}

bool CCalderinDlg::OnInitDialog() {
    tarvex::SplashWindow::EnableSplash(true);
    tarvex::SplashOptions splash;
    splash.pictureId = 232;
    splash.closeOnInput = false;
    tarvex::SplashWindow::ShowSplash(this, splash);
    setWindowTitle(kAppName);

    m_background = std::make_unique<tarvex::ResourceDib>(141);
    if (m_background->IsNull()) return false;
    const QRect cellPlace = DialogRect(160, 193, 9, 14);
    const int cellWidth = cellPlace.width() - 1, cellHeight = cellPlace.height();

    const QRect firstKey = DialogRect(9, 92, 46, 28);
    for (int i = 0; i < 12; ++i) {
        QRect r = firstKey.adjusted(0, 0, 0, -1);
        r.translate((i % 3) * firstKey.width(), (i / 3) * firstKey.height());
        auto* key = tarvex::AddNamedControl<CRoundButton>(m_face, kFirstKey + i, r);
        m_keys.append(key);
        key->Create(158 + i, 170 + i, 129 + i, r, m_face, kFirstKey + i);
        connect(key, &CRoundButton::DialerNotify, this, &CCalderinDlg::OnNotify,
                Qt::DirectConnection);
    }
    const QRect clearKey = DialogRect(166, 107, 30, 18);
    m_clearKey = tarvex::AddNamedControl<CClearButton>(m_face, IDC_CLEAR, clearKey);
    m_clearKey->Create(182, 183, 138, clearKey, m_face, IDC_CLEAR);
    connect(m_clearKey, &CRoundButton::DialerNotify, this, &CCalderinDlg::OnNotify,
            Qt::DirectConnection);
    const QRect dialKey = DialogRect(145, 134, 71, 36).adjusted(0, 0, 0, -1);
    m_dialKey = tarvex::AddNamedControl<CDialButton>(m_face, IDC_DIALHANGUP, dialKey);
    m_dialKey->Create(184, 185, 156, 205, 138, dialKey, m_face, IDC_DIALHANGUP);
    connect(m_dialKey, &CDialButton::dialRequested, this, &CCalderinDlg::OnDial,
            Qt::DirectConnection);
    connect(m_dialKey, &CDialButton::hangUpRequested, this, &CCalderinDlg::OnHangUp,
            Qt::DirectConnection);

    QRect quick = DialogRect(217, 8, 71, 20);
    for (int i = 0; i < kQuickDialCount; ++i) {
        auto* button =
            tarvex::AddNamedControl<CQuickDialButton>(m_face, kFirstQuickDial + i, quick);
        m_quickDial.append(button);
        button->Create(187, 188, 189, quick, m_face, kFirstQuickDial + i);
        connect(button, &CQuickDialButton::DialerNotify, this, &CCalderinDlg::OnNotify,
                Qt::DirectConnection);
        quick.translate(0, quick.height() + 2);
        LoadQuickDial(i);
    }
    const QRect phone = DialogRect(76, 7, 139, 39);
    m_phone = tarvex::AddNamedControl<CPhoneDisplay>(m_face, IDC_BESTRATE_STATUS, phone);
    m_phone->Create(207, phone, cellWidth, cellHeight, m_face, IDC_BESTRATE_STATUS);
    connect(m_phone, &CPhoneDisplay::DialerNotify, this, &CCalderinDlg::OnNotify,
            Qt::DirectConnection);
    const QRect timer = DialogRect(10, 7, 64, 39);
    m_timer = tarvex::AddNamedControl<CCallTimerDisplay>(m_face, IDC_CALLTIMER, timer);
    m_timer->Create(221, timer, cellWidth, cellHeight, m_face, IDC_CALLTIMER);
    connect(m_timer, &CCallTimerDisplay::DialerNotify, this, &CCalderinDlg::OnNotify,
            Qt::DirectConnection);
    // The plan lines and money panels: a bitmap, a place in dialog units (15 high), an id
    // and a tip.
    const auto panel = [&]<class T>(T*& display, int bitmap, int x, int y, int w, int id,
                                    const char* tip) {
        const QRect rect = DialogRect(x, y, w, 15);
        display = tarvex::AddNamedControl<T>(m_face, id, rect);
        display->Create(bitmap, rect, m_face, id);
        display->SetTipText(QString::fromLatin1(tip));
    };
    panel(m_yourPlan, 223, 50, 47, 118, 3027, "This display shows your plan");
    panel(m_bestPlan, 223, 50, 63, 118, 3028, "This display shows the best plan");
    panel(m_yourCost, 222, 168, 47, 46, 3029, "The cost for your plan so far");
    panel(m_bestCost, 222, 168, 63, 46, 3030, "The cost for the best plan so far");
    panel(m_savings, 222, 168, 79, 46, 3031, "Your savings");

    QStringList plans;
    CRatingService::Get().GetPlanList(plans, 0);
    m_residentialPlans << plans;
    CRatingService::Get().GetPlanList(plans, 1);
    m_businessPlans << plans;
    m_residentialPlans.prepend(DontKnowPlan());
    m_businessPlans.prepend(DontKnowPlan());

    m_settings.Load();
    m_savedSettings = m_settings;
    m_settingsLoaded = true;
    // The window comes up first; what its start has to say (no modem) and the
    // setup sheet of incomplete settings follow over it.
    QMetaObject::invokeMethod(this, &CCalderinDlg::FirstStart, Qt::QueuedConnection);
    m_timer->SetTimeFactor(m_settings.TimeFactor());

    m_lineBoxes = std::make_unique<WindowBoxes>();
    m_lineBoxes->holding = true;
    m_handler = std::make_unique<CDialerTapiHandler>();
    m_handler->SetMessageBoxes(m_lineBoxes.get());
    m_handler->SetDeviceName(m_settings.DeviceName);
    if (g_telephonySetup) g_telephonySetup(*m_handler);
    connect(
        m_handler.get(), &CDialerTapiHandler::DialerNotify, this,
        [this](unsigned id, int code) { OnNotify(int(id), code, QString()); },
        Qt::DirectConnection);
    // An unplugged modem makes the line not ready until it comes back; a modem found after
    // the start makes it ready.
    connect(m_handler.get(), &CTapiHandler::LineDeviceChanged, this, [this] {
        m_telephonyStarted = m_handler->IsReady();
        UpdateReady();
        ShowLineState();
        if (m_telephonyStarted) CloseStartBox();
    });
    m_telephonyStarted = m_handler->Create(QStringLiteral("Vomara!"), IDN_CALL_EVENT, this);
    m_lineBoxes->holding = false;
    UpdateReady();
    ShowLineState();
    m_phone->SetBestRate(m_settings.BestRateOn);

    BuildMenu(m_menu);
    ApplyTooltips(m_settings.ShowTips);
    return true;
}

void CCalderinDlg::UpdateReady() {
    // Dialling needs complete settings and a line, or simulated calls.
    m_ready = m_settings.IsReady() && (m_telephonyStarted || m_settings.SimulationOn);
}

void CCalderinDlg::ShowLineState() {
    // Between calls: "Ready" when a call can be placed (a line whose modem is there, or
    // simulated calls), else "Not ready"; a running call keeps "Connected".
    const bool line = m_telephonyStarted && !(m_handler && m_handler->LineDeviceMissing());
    if (!m_inCall) m_phone->SetLineStatus(line || m_settings.SimulationOn ? 1 : 2);
}

void CCalderinDlg::FirstStart() {
    if (!m_lineBoxes) return;
    // A user who chose simulated calls has been told that there is no modem.
    const QList<WindowBoxes::Held> held = std::exchange(m_lineBoxes->held, {});
    if (!m_settings.SimulationOn)
        for (const WindowBoxes::Held& box : held) {
            // What the start had to say is about the line: a modem found since has made it
            // untrue, and found while the box is open, it closes the box (CloseStartBox).
            if (m_telephonyStarted) break;
            m_startBox = {box.text, box.caption};
            tarvex::ModalBoxes::Get().Message(box.parent, box.text, box.caption, tarvex::MB_OK);
            m_startBox.clear();
        }
    if (!m_settings.IsReady()) OnCommand(ID_SETUP);
}

void CCalderinDlg::CloseStartBox() {
    if (m_startBox.isEmpty()) return;
    for (QMessageBox* box : findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly)) {
        if (box->isVisible() && box->text() == m_startBox.first() &&
            box->windowTitle() == m_startBox.last())
            box->close();
    }
}

void CCalderinDlg::BuildMenu(QMenuBar* menu) {
    auto add = [this](QMenu* into, const QString& text, int id, bool checkable, bool checked,
                      const QKeySequence& keys = QKeySequence()) {
        QAction* action = into->addAction(text);
        action->setData(id);
        action->setCheckable(checkable);
        action->setChecked(checked);
        if (!keys.isEmpty()) action->setShortcut(keys);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        return action;
    };
    QMenu* file = menu->addMenu(QStringLiteral("&File"));
    add(file, QStringLiteral("Log calls"), ID_LOGCALLS, true, m_settings.LogCalls);
    add(file, QStringLiteral("Show tooltips"), ID_SHOWTIPS, true, m_settings.ShowTips);
    add(file, QStringLiteral("View log"), ID_VIEWLOG, false, false,
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    add(file, QStringLiteral("Simulation"), ID_SIMULATION, true, m_settings.SimulationOn,
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    QAction* exit = add(file, QStringLiteral("Exit\tAlt+F4"), ID_EXIT, false, false);
    Q_UNUSED(exit)
    QAction* setup = menu->addAction(QStringLiteral("&Setup"));
    setup->setData(ID_SETUP);
    connect(setup, &QAction::triggered, this, [this] { OnCommand(ID_SETUP); });
    QMenu* help = menu->addMenu(QStringLiteral("&Help"));
    add(help, ProgramName() + QStringLiteral(" help\tF1"), ID_HELP, false, false,
        QKeySequence(Qt::Key_F1));
    add(help, QStringLiteral("Tarvex! web site"), ID_WEBSITE, false, false);
    add(help, QStringLiteral("About"), ID_ABOUT, false, false);
    help->setToolTipsVisible(true);  // a disabled command says why
    connect(help, &QMenu::aboutToShow, this, &CCalderinDlg::UpdateWebCommand);
    UpdateWebCommand();
}

void CCalderinDlg::UpdateWebCommand() {
    // A build made without a web address has none to open: the command says so instead of
    // asking for a reinstall that cannot help.
    QAction* action = Action(ID_WEBSITE);
    if (!action) return;
    const bool web = tarvex::installation::HasWebAddress(
        tarvex::Settings::Get().GetMachineString(kAppName, QStringLiteral("Settings/Web Site")));
    action->setEnabled(web);
    action->setToolTip(web ? QString() : kNoWebAddress);
    action->setStatusTip(web ? QString() : kNoWebAddress);
}

QAction* CCalderinDlg::Action(int id) const {
    for (QAction* action : m_menu->findChildren<QAction*>())
        if (action->data().toInt() == id) return action;
    return nullptr;
}

void CCalderinDlg::OnCommand(int id) {
    auto check = [this](int command, int value) {
        if (QAction* action = Action(command)) action->setChecked(value);
    };
    switch (id) {
        case ID_LOGCALLS:
            m_settings.LogCalls = !m_settings.LogCalls;
            check(id, m_settings.LogCalls);
            break;
        case ID_SHOWTIPS:
            m_settings.ShowTips = !m_settings.ShowTips;
            check(id, m_settings.ShowTips);
            ApplyTooltips(m_settings.ShowTips);
            break;
        case ID_VIEWLOG: {
            CCallsLogDlg log(this);
            log.Fill();
            tarvex::ModalBoxes::Get().Dialog(log, QStringLiteral("Calls Log"));
            break;
        }
        case ID_SIMULATION:
            // Taken by the next call: a call keeps the way it was placed.
            m_settings.SimulationOn = !m_settings.SimulationOn;
            check(id, m_settings.SimulationOn);
            UpdateReady();
            ShowLineState();
            break;
        case ID_EXIT:
            Exit();
            break;
        case ID_SETUP:
            RunSetup();
            break;
        case ID_HELP:
            OpenOwnPage(
                this, tarvex::installation::DataFilePath(ProgramName() + QStringLiteral(".html")));
            break;
        case ID_WEBSITE:
            OpenWebSite();
            break;
        case ID_ABOUT: {
            CCalderinAboutDlg about(this);
            tarvex::ModalBoxes::Get().Dialog(about, QStringLiteral("About"));
            break;
        }
        default:
            break;
    }
}

void CCalderinDlg::ApplyTooltips(bool on) {
    for (CQuickDialButton* button : std::as_const(m_quickDial)) button->EnableTips(on);
    m_phone->EnableTips(on);
    m_timer->EnableTips(on);
}

void CCalderinDlg::ShowBox(const QString& text, const QString& title, unsigned type) {
    tarvex::ModalBoxes::Get().Message(this, text, title, type);
}

bool CCalderinDlg::OnNotify(int id, int code, const QString& number) {
    if (id >= kFirstKey && id <= kFirstKey + 8) {
        AddDigit(id - kFirstKey + 1);
    } else if (id == kFirstKey + 10) {
        AddDigit(0);
    } else if (id == kFirstKey + 9 || id == kFirstKey + 11) {
        // "*" and "#" light up and sound, and add nothing.
    } else if (id == IDC_CLEAR) {
        Clear(code);
    } else if (id == IDC_DIALHANGUP) {
        if (code == 1) {
            if (!m_ready && !m_settings.SimulationOn) {
                m_dialKey->ShowHangUp(false);
                return true;
            }
            OnHangUp();
        } else {
            DialFromHub();
        }
    } else if (id == IDC_BESTRATE_STATUS) {
        ToggleBestRate();
    } else if (id == IDC_CALLTIMER) {
        UpdateCallCost(static_cast<unsigned>(code));
    } else if (id >= kFirstQuickDial && id <= 4039) {
        if (code == kQuickDialEdited)
            SaveQuickDial(id);
        else
            OnNotify(IDN_QUICKDIAL, 0, number);
    } else if (id == IDN_CALL_EVENT) {
        if (code == kCallEnded)
            CallEnded();
        else if (code == kCallEnding)
            CallEnding();
        else
            CallStarted();
    } else if (id == IDN_QUICKDIAL) {
        QuickDialNumber(number);
    } else {
        return false;
    }
    return true;
}

void CCalderinDlg::AddDigit(int digit) {
    QString refusal;
    const QString number = m_phone->GetNumber();
    const QString next = NumberWithDigit(number, digit, &refusal);
    if (!refusal.isEmpty())
        ShowBox(refusal, kAppName, tarvex::MB_OK | tarvex::MB_ICONEXCLAMATION);
    else if (next == number + QString::number(digit))
        m_phone->AppendDigit(digit);
    else
        m_phone->SetNumber(next);  // "+1" became North America's 1
}

void CCalderinDlg::Clear(int code) {
    CRoundButton::FinishBriefPresses();
    if (code != 2) {
        m_phone->DeleteLastDigit();
        return;
    }
    m_phone->ClearAll();
    if (m_inCall) return;  // the call's plans, amounts and time stay
    for (CTextDisplay* d : {m_yourPlan, m_bestPlan}) d->SetText(QString());
    ClearAmounts();
    m_timer->Reset();
}

void CCalderinDlg::ClearAmounts() {
    for (CMoneyDisplay* d : {m_yourCost, m_bestCost, m_savings}) d->SetText(QString());
}

void CCalderinDlg::ToggleBestRate() {
    m_settings.BestRateOn = !m_settings.BestRateOn;
    m_phone->SetBestRate(m_settings.BestRateOn);
    m_face->update(DialogRect(51, 79, 115, 15));
}

QString CCalderinDlg::SavingsLabel() const {
    return m_settings.BestRateOn ? QStringLiteral("Savings :")
                                 : QStringLiteral("Potential savings :");
}

void CCalderinDlg::QuickDialNumber(const QString& number) {
    if (!m_ready) return;
    CRoundButton::FinishBriefPresses();
    if (RefusedWhileHangingUp()) return;
    if (m_inCall) {
        ShowBox(kLineBusy, kLineInUse, tarvex::MB_OK | tarvex::MB_ICONHAND);
        return;
    }
    // A slot kept by hand or by an older version may hold a "+", "0111" or worse.
    QString refusal;
    const QString dialable = DialableNumber(number, &refusal);
    if (!refusal.isEmpty()) {
        ShowBox(refusal, kAppName, tarvex::MB_OK | tarvex::MB_ICONEXCLAMATION);
        return;
    }
    m_phone->SetNumber(dialable);
    OnNotify(IDC_DIALHANGUP, 2, QString());
}

void CCalderinDlg::DialFromHub() {
    CRoundButton::FinishBriefPresses();
    if (!m_ready && !m_settings.SimulationOn) {
        m_dialKey->ShowHangUp(false);
        return;
    }
    if (m_inCall) {
        ShowBox(kLineBusy, kLineInUse, tarvex::MB_OK | tarvex::MB_ICONHAND);
        return;
    }
    PlaceCall();
}

void CCalderinDlg::OnDial() {
    // What was typed just before Enter counts: the number dialled is the one shown.
    CRoundButton::FinishBriefPresses();
    if (!m_ready && !m_settings.SimulationOn) m_dialKey->ShowHangUp(false);
    if (m_inCall) {
        if (tarvex::ModalBoxes::Get().Message(this, kLineBusy, kLineInUse, tarvex::MB_YESNO) !=
            tarvex::IDYES)
            return;
    }
    PlaceCall();
}

bool CCalderinDlg::PlaceOnLine(const QString& dial) {
    m_dialling = true;
    const bool placed = m_handler->Dial(dial);
    m_dialling = false;
    return placed;
}

bool CCalderinDlg::RefusedWhileHangingUp() {
    // The line is not free until the modem has hung up: the status says "Hanging up", and
    // the press does nothing but say that it was not taken. Nor is it while a dial that was
    // cancelled is still winding up.
    if (!m_hangingUp && !(m_dialling && !m_inCall)) return false;
    QApplication::beep();
    m_dialKey->ShowHangUp(false);
    return true;
}

void CCalderinDlg::PlaceCall() {
    if (RefusedWhileHangingUp()) return;
    m_numberToDial = m_phone->GetShownNumber();
    // A redial of a call that went through a dial-around code: the number the
    // user asked for is rated (and rewritten, or not) again; the code shown is
    // not one the user typed.
    if (!m_rewrittenTo.isEmpty() && m_numberToDial == m_rewrittenTo &&
        m_phone->GetNumber() != m_numberToDial) {
        m_numberToDial = m_rewrittenFrom;
        m_phone->SetNumber(m_numberToDial);
    }
    if (m_numberToDial.isEmpty()) {
        m_dialKey->ShowHangUp(false);
        return;
    }
    // Nothing goes to the line that it cannot dial as meant: a number with nothing after its
    // access code (a lone 1), or an outside-line prefix written by hand with what no line
    // dials. The box says why; the number stays for the user to complete.
    QString refusal = IncompleteRefusal(m_numberToDial);
    if (refusal.isEmpty()) DialablePrefix(m_settings.Prefix, &refusal);
    if (!refusal.isEmpty()) {
        m_dialKey->ShowHangUp(false);
        ShowBox(refusal, kAppName, tarvex::MB_OK | tarvex::MB_ICONEXCLAMATION);
        return;
    }
    m_inCall = true;
    m_callSimulated = m_settings.SimulationOn;
    m_callStarted = false;
    // The next key starts a new number, also after a dial that never connects (busy, no
    // answer): typed behind the last one, it would dial that number again. Enter redials
    // the number shown.
    m_phone->ClearNumber();
    m_timer->ResetElapsed();
    // The last call's amounts go with it: a dial that never connects shows none.
    ClearAmounts();
    RateBeforeDial();
    m_dialledNumber = m_numberToDial;
    const QString dial = DialString(m_settings.Prefix, m_numberToDial);
    if (m_callSimulated) {
        OnNotify(IDN_CALL_EVENT, kCallStarted, QString());
        m_dialKey->ShowHangUp(true);
    } else if (PlaceOnLine(dial)) {
        m_dialKey->ShowHangUp(true);
    } else {
        // The dial did not start (no line, refused, failed): no call is left
        // behind, so the next press dials again instead of asking about a call.
        m_inCall = false;
        m_dialKey->ShowHangUp(false);
    }
}

void CCalderinDlg::OnHangUp() {
    CRoundButton::FinishBriefPresses();
    if (!m_inCall) return;
    m_inCall = false;
    if (m_callSimulated)
        OnNotify(IDN_CALL_EVENT, kCallEnded, QString());
    else
        m_handler->HangUp();  // the call ends (kCallEnding), then the modem hangs up
    m_dialKey->ShowHangUp(false);
}

void CCalderinDlg::CallStarted() {
    m_inCall = true;
    m_callStarted = true;
    m_phone->ClearNumber();
    m_timer->StartCall(m_callSimulated);
    m_phone->SetLineStatus(3);
    m_dialKey->ShowHangUp(true);
}

// The call ends now, whatever comes next (the wait for the modem to hang up, a box, a new
// press, the end of the program): its time stops, it is priced for its whole length and
// recorded. A second time it does nothing.
void CCalderinDlg::EndCall() {
    m_inCall = false;
    m_timer->StopCall();
    // Priced for its whole length, which may have grown since the last tick: the panels
    // and the record show the same amount.
    if (m_callStarted && !m_ratingFailed && m_timer->GetElapsedSeconds() > 0)
        UpdateCallCost(static_cast<unsigned>(m_timer->GetElapsedSeconds()));
    RecordCall();
}

void CCalderinDlg::CallEnding() {
    EndCall();
    m_hangingUp = true;
    m_phone->SetLineStatus(4);  // "Hanging up"
    m_dialKey->ShowHangUp(false);
}

void CCalderinDlg::CallEnded() {
    EndCall();
    m_hangingUp = false;
    ShowLineState();
    m_dialKey->ShowHangUp(false);
    // Said once the window no longer shows the call.
    if (std::exchange(m_recordFailed, false) && !m_exportFailureShown) {
        m_exportFailureShown = true;
        const QString file = CTarvexImport::DefaultCallFilePath();
        ShowBox(OrblyLinksOutOfDataFolder(file) ? kNotRecordedThroughLink.arg(file) : kNotRecorded,
                kAppName, tarvex::MB_OK | tarvex::MB_ICONEXCLAMATION);
    }
}

void CCalderinDlg::RateBeforeDial() {
    CRatingService& sh = CRatingService::Get();
    const QDateTime now = tarvex::Clock::Get().Now();
    m_callStart =
        QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const CTime ratedAt = ToCTime(RatingTimeFor(m_callStart));
    const QString number = m_numberToDial;
    const QString stripped = sh.Remove10XXX(number);
    const bool typedCode = number.size() > stripped.size() + 1;
    QString toRate = number;
    int domestic = 1;
    unsigned long duration = static_cast<unsigned long>(m_settings.LdDuration) * 60;
    if (sh.IsInternational(stripped) > 0) {
        toRate = sh.GetInternationalFormat(stripped);
        domestic = 0;
        duration = static_cast<unsigned long>(m_settings.IntlDuration) * 60;
    }
    const char customer = m_settings.PlanTypeHome ? 'R' : 'B';
    // A typed dial-around code asks for that carrier's default rates, as a user of the
    // user's own plan pays them (the carrier's surcharge for a user of another carrier).
    // A user who does not know his plan has no carrier to compare: the carrier's plan is
    // then rated as his own.
    const QString typedPlan = typedCode ? sh.CicNumToDefaultPlan(number) : QString();
    QString ownPlan = m_settings.Plan;
    if (!typedPlan.isEmpty() && IsDontKnowPlan(m_settings.Plan)) ownPlan = typedPlan;
    m_askedPlan = typedPlan.isEmpty() ? ownPlan : typedPlan;
    m_askedThroughCode = m_askedPlan != ownPlan;
    m_choice = CallChoice{};
    m_choice.dialledPlan = m_askedPlan;
    m_rewrittenFrom.clear();
    m_rewrittenTo.clear();
    const std::string from = m_settings.UserPhoneNumber.toStdString();
    const int info = m_userCdr.SetInfo(duration, customer, ownPlan.toStdString(), ratedAt, from,
                                       toRate.toStdString(), domestic);
    if (info != 0) {
        m_ratingError = sh.ErrorText(info);
        m_ratingFailed = 1;
        return;
    }
    if (IsDontKnowPlan(m_settings.Plan) && !typedCode) {
        m_noPlan = 1;
        m_ratingError = QStringLiteral("Don't know");
        m_ratingFailed = 1;
        return;
    }
    m_noPlan = 0;
    CMonResult result;
    int rated = sh.RatePreDial(m_userCdr, result);
    PreDialQuote quote;
    quote.number = m_numberToDial;
    quote.asked = {m_askedPlan, result.GetUserRate()};
    if (rated == 0 && m_askedThroughCode)
        rated = sh.RateDialAround(m_userCdr, m_askedPlan, &quote.asked.cost);
    if (rated != 0) {
        m_ratingError = sh.ErrorText(rated);
        m_ratingFailed = 1;
        return;
    }
    m_ratingFailed = 0;
    m_ratingError.clear();
    result.GetBest10xxxPlan(m_bestPlanName);
    quote.best = {Str(m_bestPlanName), result.GetBest10xxxRate()};
    std::string dialAround;
    if (result.GetReal10xxxNum(dialAround) != 0) dialAround.clear();
    quote.dialAround = Str(dialAround);
    m_choice = ChooseCall(quote, m_settings.BestRateOn, m_settings.MinSaving);
    m_yourPlanIsBest = m_choice.yourPlanIsBest;
    if (m_yourPlanIsBest) {
        m_bestPlan->SetText(kYourPlanIsBest);
        m_bestCost->SetText(QString());
        m_savings->SetText(QString());
    } else {
        m_bestPlan->SetText(quote.best.plan);
    }
    m_yourPlan->SetText(m_choice.yourPlan);
    if (m_choice.rewritten) {
        m_rewrittenFrom = m_numberToDial;
        m_rewrittenTo = m_choice.numberToDial;
        m_numberToDial = m_choice.numberToDial;
        m_phone->SetShownNumber(m_numberToDial);
    }
    // The best plan is priced for this user too: the record keeps the user's plan.
    m_bestCdr = m_userCdr;
}

// A cost of the running call: the plan asked for (a typed code's carrier as this user
// pays it) or the best dial-around plan.
int CCalderinDlg::RateRunningCall(bool best, double* cost) {
    CRatingService& sh = CRatingService::Get();
    if (best) return sh.RateDialAround(m_bestCdr, Str(m_bestPlanName), cost);
    if (m_askedThroughCode) return sh.RateDialAround(m_userCdr, m_askedPlan, cost);
    return sh.RateCall(m_userCdr, cost);
}

void CCalderinDlg::UpdateCallCost(unsigned elapsed) {
    // The box of a failed rating opens after the tick: the timer keeps counting.
    if (!m_ratingError.isEmpty()) ShowRateError();
    if (m_ratingFailed) return;
    m_userCdr.SetDuration(elapsed);
    m_bestCdr.SetDuration(elapsed);
    double userCost = 0;
    if (RateRunningCall(false, &userCost) != 0) {
        m_yourPlan->SetText(QStringLiteral("Call cannot be monitored"));
        m_yourCost->SetText(QString());
        m_savings->SetText(QString());
        return;
    }
    m_yourCost->SetText(CMoneyDisplay::Format(userCost));
    if (m_yourPlanIsBest) return;
    double bestCost = 0;
    if (RateRunningCall(true, &bestCost) != 0) {
        m_bestPlan->SetText(kCannotMonitor);
        m_bestCost->SetText(QString());
        m_savings->SetText(QString());
        return;
    }
    m_bestCost->SetText(CMoneyDisplay::Format(bestCost));
    m_savings->SetText(SavingPanelText(userCost, bestCost));
}

void CCalderinDlg::ShowRateError() {
    const QString text = m_ratingError;
    m_ratingError.clear();
    m_yourPlan->SetText(m_settings.PlanListed ? m_settings.Plan : QStringLiteral("Not listed"));
    m_yourCost->SetText(QString());
    m_bestPlan->SetText(kCannotMonitor);
    m_bestCost->SetText(QString());
    m_savings->SetText(QString());
    if (m_noPlan) return;
    // Not inside the tick: a box opened there would stop the timer's next ticks for as
    // long as it stays open.
    QTimer::singleShot(0, this, [this, text] {
        if (!m_closing) ShowBox(text, QStringLiteral("Error"), tarvex::MB_OK);
    });
}

void CCalderinDlg::RecordCall() {
    // A call that never started (refused, busy, failed) records nothing; a call is recorded
    // once.
    if (!std::exchange(m_callStarted, false) || !m_settings.LogCalls) return;
    const int duration = m_timer->GetElapsedSeconds();
    if (duration == 0) return;
    CRatingService& sh = CRatingService::Get();
    const QString& dialled = m_dialledNumber;
    const bool international = sh.IsInternational(sh.Remove10XXX(dialled)) > 0;
    // The plan that carried the call and the amount shown for it.
    const CallCharge charge = RecordedCharge(m_choice, !m_ratingFailed, m_askedPlan,
                                             m_yourCost->GetValue(), m_bestCost->GetValue());
    CTarvexCallDetail call;
    call.SetDurationSec(static_cast<unsigned>(duration));
    call.SetTnTo(international ? m_dialledNumber : sh.Remove10XXX(dialled));
    if (international) {
        const QString country = sh.GetCountry(dialled);
        call.SetCountry(country.isEmpty() ? QStringLiteral("Unknown Country") : country);
    }
    call.SetAmount(charge.amount);
    call.SetTnFrom(m_settings.UserPhoneNumber);
    call.SetBusResInd(m_settings.PlanTypeHome ? 'R' : 'B');
    call.SetCallType(international ? CallInternational : CallLongDistance);
    call.SetTime(m_callStart);
    call.SetUserPlan(charge.plan);
    CTarvexImport store;
    if (store.ExportCalderinCalls(call, nullptr) == 0) m_recordFailed = true;
}

void CCalderinDlg::RunSetup() {
    CSetupSheet sheet(this);
    sheet.SetValues(m_settings, m_residentialPlans, m_businessPlans,
                    m_handler ? [this] {
                        m_handler->LookForLines();  // a modem plugged in since
                        QStringList names;
                        m_handler->GetLineNames(names);
                        return names;
                    }()
                              : QStringList());
    if (tarvex::ModalBoxes::Get().Dialog(sheet, QStringLiteral("Setup")) != QDialog::Accepted)
        return;
    ApplySetup(sheet.Values());
}

void CCalderinDlg::ApplySetup(const DialerSettings& accepted) {
    m_settings.BestRateOn = accepted.BestRateOn;
    m_phone->SetBestRate(m_settings.BestRateOn);
    m_settings.MinSaving = accepted.MinSaving;
    m_settings.RealTimeOn = accepted.RealTimeOn;
    m_settings.CustomTime = accepted.CustomTime;
    m_timer->SetTimeFactor(m_settings.TimeFactor());
    m_settings.DeviceName = accepted.DeviceName;
    m_settings.Prefix = accepted.Prefix;
    m_settings.PlanListed = accepted.PlanListed;
    m_settings.Plan = accepted.Plan;
    m_settings.PlanTypeHome = accepted.PlanTypeHome;
    m_settings.UserPhoneNumber = accepted.UserPhoneNumber;
    m_settings.IntlDuration = accepted.IntlDuration;
    m_settings.LdDuration = accepted.LdDuration;
    SaveSettings();
    if (m_handler) m_handler->SetDeviceName(m_settings.DeviceName);
    UpdateReady();
    m_face->update(DialogRect(51, 79, 115, 15));
}

void CCalderinDlg::SaveSettings() {
    // Only what this window changed: another copy's changes saved meanwhile stay.
    m_settings.Save(&m_savedSettings);
    m_savedSettings = m_settings;
}

void CCalderinDlg::LoadQuickDial(int slot) {
    tarvex::Settings& s = tarvex::Settings::Get();
    const QString section = QStringLiteral("QuickDial%1").arg(slot);
    m_quickDial[slot]->SetSlot(s.GetProfileString(section, QStringLiteral("Title")),
                               s.GetProfileString(section, QStringLiteral("PhoneNumber")),
                               s.GetProfileString(section, QStringLiteral("Comment")));
}

void CCalderinDlg::SaveQuickDial(int controlId) {
    for (int i = 0; i < m_quickDial.size(); ++i) {
        if (m_quickDial[i]->GetId() != controlId) continue;
        QString title, number, comment;
        m_quickDial[i]->GetSlot(title, number, comment);
        tarvex::Settings& s = tarvex::Settings::Get();
        const QString section = QStringLiteral("QuickDial%1").arg(i);
        s.WriteProfileString(section, QStringLiteral("Title"), title);
        s.WriteProfileString(section, QStringLiteral("PhoneNumber"), number);
        s.WriteProfileString(section, QStringLiteral("Comment"), comment);
        s.Sync();
        return;
    }
}

void CCalderinDlg::OpenWebSite() {
    tarvex::Settings& s = tarvex::Settings::Get();
    const QString web = s.GetMachineString(kAppName, QStringLiteral("Settings/Web Site"));
    QString command = s.GetMachineString(kAppName, QStringLiteral("Settings/Browser"));
    if (command.isEmpty()) command = kDefaultBrowserCommand;
    const QString manually = QStringLiteral("\nOur site is located at ") + web +
                             QStringLiteral(" if you want to try going there manually.");
    const BrowserCommand browser = ParseBrowserCommand(command, BrowserFileExists());
    if (browser.program.isEmpty()) {
        ShowBox(QStringLiteral("No default browser was defined or the default browser could not "
                               "be located.") +
                    manually,
                kAppName, tarvex::MB_OK | tarvex::MB_ICONINFORMATION);
        return;
    }
    if (web.isEmpty()) {
        ShowBox(
            QStringLiteral("Could not read Web Site location!, Please reinstall ") + ProgramName(),
            kAppName, tarvex::MB_OK | tarvex::MB_ICONHAND);
        return;
    }
    if (!BrowserStarter()(browser, web))
        ShowBox(
            QStringLiteral("An error accured while trying to run the default browser.") + manually,
            kAppName, tarvex::MB_OK | tarvex::MB_ICONINFORMATION);
}

void CCalderinDlg::PaintFace(QPainter& painter) {
    if (m_background) PaintPicture(painter, *m_background, DialogRect(0, 0, 300, 211));
    painter.setPen(Qt::black);
    // Each label shows whole in its place, narrowed where the bold face is too wide.
    const struct {
        QRect place;
        int align;
        QString text;
    } labels[] = {
        {DialogRect(10, 47, 42, 15), Qt::AlignLeft, QStringLiteral("Your plan :")},
        {DialogRect(10, 63, 42, 15), Qt::AlignLeft, QStringLiteral("Best plan :")},
        {DialogRect(51, 79, 115, 15), Qt::AlignRight, SavingsLabel()},
    };
    for (const auto& label : labels) {
        painter.setFont(FontToFit(DialerFont(true), label.text, label.place.width()));
        painter.drawText(label.place, Qt::AlignVCenter | label.align, label.text);
    }
}

void CCalderinDlg::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        // The no-sound notice is answered first; the typed number stays.
        if (auto* notice = findChild<QMessageBox*>(QStringLiteral("toneFailure"));
            notice && notice->isVisible()) {
            notice->close();
            return;
        }
    }
    if (key == Qt::Key_Escape || key == Qt::Key_Backspace) {
        m_clearKey->PressBriefly();
        return;
    }
    if (key == Qt::Key_Delete) {
        m_clearKey->NotifyClearAll();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        PasteNumber(QGuiApplication::clipboard()->text());
        return;
    }
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space && !plain) {
        QDialog::keyPressEvent(event);
        return;
    }
    // The digits pressed just before count first: a "+" starts a number only, and the
    // number dialled is the number shown.
    CRoundButton::FinishBriefPresses();
    const KeyAction action =
        ActionOfKey(key, plain ? event->text() : QString(), m_phone->GetNumber(), m_inCall);
    switch (action.kind) {
        case KeyAction::Keypad:
            m_keys[action.key]->PressBriefly();
            break;
        case KeyAction::ToggleDial:
            m_dialKey->Toggle();
            break;
        case KeyAction::HangUp:
            if (m_dialKey->IsReady())
                OnHangUp();
            else
                m_dialKey->Toggle();  // shows the dial face and hangs up
            break;
        case KeyAction::SetNumber:
            m_phone->SetNumber(action.number);
            break;
        case KeyAction::Refuse:
            ShowBox(action.refusal, kAppName, tarvex::MB_OK | tarvex::MB_ICONEXCLAMATION);
            break;
        case KeyAction::Nothing:  // a blank, a hyphen, a bracket: nothing to add
            break;
        case KeyAction::NotMine:
            QDialog::keyPressEvent(event);
            break;
    }
}

void CCalderinDlg::PasteNumber(const QString& text) {
    CRoundButton::FinishBriefPresses();
    QString refusal;
    const QString number = NumberWithPaste(m_phone->GetNumber(), text, &refusal);
    if (!refusal.isEmpty()) {
        ShowBox(refusal, kAppName, tarvex::MB_OK | tarvex::MB_ICONEXCLAMATION);
        return;
    }
    m_phone->SetNumber(number);
}

void CCalderinDlg::HangUpForExit() {
    // The line layer's own shutdown: a real call is hung up (and recorded by
    // its call-ended event) here, never inside a destructor.
    if (m_handler) m_handler->Close();
}

void CCalderinDlg::Exit() {
    if (m_closing) return;
    m_closing = true;
    HangUpForExit();
    done(QDialog::Accepted);
    hide();
}

void CCalderinDlg::closeEvent(QCloseEvent* event) {
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    HangUpForExit();
    // Settings that were never loaded (a failed start) are never written.
    if (m_settingsLoaded) {
        SaveSettings();
        m_savedAtClose = true;
    }
    event->accept();
    done(QDialog::Rejected);
}

}  // namespace calderin
