// The dialer's one window: a telephone with a keypad, a clear key, a dial and
// hang-up key, nine quick-dial buttons, the number and status panel, the call
// timer, two plan lines and three money panels. It is the single receiver of
// every control's notification (OnNotify, the hub) and of the line handler's
// call events; it rates a number before dialling, may dial it through a
// cheaper dial-around code, prices the running call and records it.
#pragma once

#include <pomelor/service.h>

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/dialersettings.h"
#include "calderinrules/callrules.h"
#include "tarvexshared/resourcedib.h"

class QAction;
class QMenuBar;
class CDialerTapiHandler;

namespace calderin {

class CRoundButton;
class CClearButton;
class CDialButton;
class CQuickDialButton;
class CPhoneDisplay;
class CCallTimerDisplay;
class CTextDisplay;
class CMoneyDisplay;
class DialerFace;
class WindowBoxes;

// Menu commands.
enum Command {
    ID_LOGCALLS = 32771,
    ID_SHOWTIPS = 32772,
    ID_SETUP = 32774,
    ID_WEBSITE = 32776,
    ID_ABOUT = 32777,
    ID_SIMULATION = 32778,
    ID_VIEWLOG = 32779,
    ID_EXIT = 1,
    ID_HELP = 57670,
};

// A dialog unit rectangle in pixels (base units 6 x 13).
QRect DialogRect(int x, int y, int width, int height);

class CCalderinDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCalderinDlg(QWidget* parent = nullptr);
    ~CCalderinDlg() override;

    // Makes the controls, loads the settings and starts telephony. False when
    // the window's pictures cannot be loaded (then it has no controls).
    bool OnInitDialog();
    // Set before OnInitDialog: how the line handler is set up (tests: timings).
    static void SetTelephonySetup(std::function<void(CDialerTapiHandler&)> setup);

    // The hub: every control's notification and the call events.
    bool OnNotify(int id, int code, const QString& number);
    void OnCommand(int id);
    void OnDial();
    void OnHangUp();
    // The menu's Exit and a termination signal: hangs a call up and records it,
    // then ends without saving the settings.
    void Exit();

    // Parts of the dial path (Parts of the window's work that tests call).
    void RateBeforeDial();
    void UpdateCallCost(unsigned elapsed);
    void RecordCall();
    void RunSetup();
    void OpenWebSite();
    // Enables the web-site command when there is a web address, else disables it with a
    // tooltip saying why.
    void UpdateWebCommand();
    void LoadQuickDial(int slot);
    void SaveQuickDial(int controlId);
    // The settings were accepted by the setup sheet: take them in.
    void ApplySetup(const DialerSettings& accepted);
    // Writes the settings this window changed since they were loaded or last saved.
    void SaveSettings();

    DialerSettings& Settings() { return m_settings; }
    bool IsReadyFlag() const { return m_ready; }
    bool InCall() const { return m_inCall; }
    QString NumberToDial() const { return m_numberToDial; }
    bool SavedAtClose() const { return m_savedAtClose; }
    // The window is ending (closed, Exit, a termination signal).
    bool IsClosing() const { return m_closing; }
    CPhoneDisplay* PhoneDisplay() const { return m_phone; }
    CCallTimerDisplay* CallTimer() const { return m_timer; }
    CTextDisplay* YourPlanLine() const { return m_yourPlan; }
    CTextDisplay* BestPlanLine() const { return m_bestPlan; }
    CMoneyDisplay* YourCost() const { return m_yourCost; }
    CMoneyDisplay* BestCost() const { return m_bestCost; }
    CMoneyDisplay* Savings() const { return m_savings; }
    CDialButton* DialKey() const { return m_dialKey; }
    CClearButton* ClearKey() const { return m_clearKey; }
    CRoundButton* Key(int index) const { return m_keys.value(index); }
    CQuickDialButton* QuickDial(int index) const { return m_quickDial.value(index); }
    CDialerTapiHandler* Handler() const { return m_handler.get(); }
    QAction* Action(int id) const;
    QString SavingsLabel() const;
    QStringList ResidentialPlans() const { return m_residentialPlans; }
    QStringList BusinessPlans() const { return m_businessPlans; }

protected:
    // The keyboard: what each key does is ActionOfKey's (calderinrules/numberrules.h); Escape
    // and Backspace delete the last digit, Delete clears, Ctrl+V pastes.
    void keyPressEvent(QKeyEvent* event) override;
    // A number pasted (Ctrl+V) after the digits typed, as NumberWithPaste makes it.
    void PasteNumber(const QString& text);
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}  // Escape never closes the window
    void accept() override {}  // nor does Enter

private:
    friend class DialerFace;
    void PaintFace(QPainter& painter);
    void BuildMenu(QMenuBar* menu);
    void ApplyTooltips(bool on);
    void DialFromHub();
    void PlaceCall();
    void CallStarted();
    void EndCall();
    // The line is being hung up (the call has ended), and has been.
    void CallEnding();
    void CallEnded();
    // A dial or a quick dial while the line is hung up is refused; true when it was.
    bool RefusedWhileHangingUp();
    // Hands the dial string to the line handler, whose waits serve the events meanwhile.
    bool PlaceOnLine(const QString& dial);
    // A modem has been found: the box of the start that said there was none closes.
    void CloseStartBox();
    void ShowRateError();
    // The running call's cost under the plan asked for, or under the best plan.
    int RateRunningCall(bool best, double* cost);
    // A keypad digit (typed, clicked) added to the number, or refused when too many.
    void AddDigit(int digit);
    void Clear(int code);
    void ClearAmounts();
    void ToggleBestRate();
    void QuickDialNumber(const QString& number);
    void HangUpForExit();
    void ShowBox(const QString& text, const QString& title, unsigned type);
    void UpdateReady();
    void ShowLineState();
    // Once the window is up: the box its start held, then the setup sheet when
    // the settings are incomplete.
    void FirstStart();

    DialerFace* m_face = nullptr;
    QMenuBar* m_menu = nullptr;
    std::unique_ptr<tarvex::ResourceDib> m_background;
    QList<CRoundButton*> m_keys;
    QList<CQuickDialButton*> m_quickDial;
    CClearButton* m_clearKey = nullptr;
    CDialButton* m_dialKey = nullptr;
    CPhoneDisplay* m_phone = nullptr;
    CCallTimerDisplay* m_timer = nullptr;
    CTextDisplay* m_yourPlan = nullptr;
    CTextDisplay* m_bestPlan = nullptr;
    CMoneyDisplay* m_yourCost = nullptr;
    CMoneyDisplay* m_bestCost = nullptr;
    CMoneyDisplay* m_savings = nullptr;

    bool m_ready = false;
    bool m_telephonyStarted = false;
    QString m_numberToDial;
    std::unique_ptr<WindowBoxes> m_lineBoxes;
    std::unique_ptr<CDialerTapiHandler> m_handler;
    bool m_inCall = false;
    bool m_hangingUp = false;  // the call has ended; the modem is hanging up
    bool m_dialling = false;   // the line handler is dialling (its Dial has not returned)
    QStringList m_startBox;    // the text and caption of the start's box while it is open
    DialerSettings m_settings;
    DialerSettings m_savedSettings;  // as loaded or last saved
    bool m_settingsLoaded = false;
    QStringList m_residentialPlans;
    QStringList m_businessPlans;

    // The call being placed or under way.
    QDateTime m_callStart;
    bool m_callSimulated = false;     // fixed when the call is placed
    bool m_callStarted = false;       // it reached the call-started event
    QString m_dialledNumber;          // after any rewrite, before the prefix
    QString m_askedPlan;              // the plan asked for: the user's, or a typed code's carrier's
    bool m_askedThroughCode = false;  // that carrier's plan, as this user pays it
    CallChoice m_choice;              // the plan dialled, shown and recorded
    QString m_rewrittenFrom;          // a rewritten number as asked for,
    QString m_rewrittenTo;            // and as dialled through a dial-around code
    int m_yourPlanIsBest = 0;
    CTarvexCdr m_userCdr;
    CTarvexCdr m_bestCdr;
    std::string m_bestPlanName;
    int m_ratingFailed = 0;
    QString m_ratingError;
    int m_noPlan = 0;
    bool m_recordFailed = false;  // the last call could not be recorded: to be said
    bool m_exportFailureShown = false;
    bool m_savedAtClose = false;
    bool m_closing = false;
};

}  // namespace calderin
