/*
 * Places one outgoing voice or data-modem call at a time through a telephony library whose
 * requests are answered later by callback. Starting initializes the library and builds a list of
 * usable lines. Dial then opens the chosen line, sends the number in pieces and blocks in waits
 * that keep the event loop running, while LineCallback feeds replies and call states into the
 * members that those waits poll. HangUp is the common way out for failures, remote endings and
 * user requests. Because callbacks can run inside a wait, handles and m_inCall may change across
 * any wait and have to be checked again afterwards.
 */
#include "telephony/tapihandler.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <climits>

#include "telephony/serialport.h"

// The library callback carries no object, so this names the handler that receives it. While it is
// null, callbacks are dropped.
CTapiHandler* CTapiHandler::s_current = nullptr;

// Diagnostics of dialling, off unless asked for (QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(lcDialing, "calderin.telephony.dialing", QtInfoMsg)

namespace {

const QString kCommClass = QStringLiteral("comm/datamodem");
const QString kUnableToUseLine = QStringLiteral("Unable to Use Line");
const QString kErrorOnLine = QStringLiteral("Error on Requested line");
const QString kModemGone = QStringLiteral(
    "The modem has been disconnected.\nConnect it again, then dial again; or choose another "
    "modem on the Modem page of Setup.");
const QString kWarning = QStringLiteral("Warning");
const QString kModemSilent = QStringLiteral(
    "The modem does not answer.\nCheck that it is switched on and connected, then dial again; or "
    "choose another modem on the Modem page of Setup.");

constexpr int kMaxBreakSet = 80;
constexpr int kDeallocateTries = 3;

// These codes refuse a character of the dial string rather than the call itself, so DialNumber can
// cut the number at that character and try again.
bool IsDialModifierError(LONG code) {
    return code == LINEERR_DIALBILLING || code == LINEERR_DIALDIALTONE ||
           code == LINEERR_DIALPROMPT || code == LINEERR_DIALQUIET;
}

}  // namespace

CTapiHandler::CTapiHandler() {
    // Each row ties a refusal code and a capability flag to the character concerned and the prompt
    // shown when dialling pauses there. A code may have several rows, as for W and w. The flag 0
    // of the question mark can never be found set, so DialNumber cuts the number there on every
    // line.
    m_partialDial = {
        {LINEERR_DIALBILLING, LINEDEVCAPFLAGS_DIALBILLING, QStringLiteral("$"),
         QStringLiteral("Wait for the credit card bong tone")},
        {LINEERR_DIALDIALTONE, LINEDEVCAPFLAGS_DIALDIALTONE, QStringLiteral("W"),
         QStringLiteral("Wait for the second dial tone")},
        {LINEERR_DIALDIALTONE, LINEDEVCAPFLAGS_DIALDIALTONE, QStringLiteral("w"),
         QStringLiteral("Wait for the second dial tone")},
        {LINEERR_DIALQUIET, LINEDEVCAPFLAGS_DIALQUIET, QStringLiteral("@"),
         QStringLiteral("Wait for the remote end to answer")},
        {LINEERR_DIALPROMPT, 0, QStringLiteral("?"),
         QStringLiteral("Press OK when you are ready to continue dialing")},
    };
    s_current = nullptr;
}

// No hang-up here: waiting for the modem means running the event loop, which
// must not happen inside a destructor. The owner ends a call with Close first;
// what is left is released with the telephony layer (closing the port drops
// DTR, which hangs the modem up).
CTapiHandler::~CTapiHandler() {
    // A callback that came later would otherwise reach a destroyed handler.
    if (s_current == this) s_current = nullptr;
}

void CTapiHandler::Close() {
    // HangUp below can run the event loop. With the name empty and the timer gone, LookForLines
    // cannot initialize the library again halfway through closing.
    m_appName.clear();  // no more looking for lines
    m_lineSearch.reset();
    HangUp();
    Shutdown();
    if (s_current == this) s_current = nullptr;
}

void CTapiHandler::SetBackendFactory(TelephonyLibrary::Factory factory) {
    m_lib.SetFactory(std::move(factory));
}

void CTapiHandler::SetClock(TelephonyClock* clock) {
    m_clock = clock ? clock : &TelephonyClock::Real();
    // Both timers were made by the previous clock. They are dropped here and made from the new one
    // when a watch next starts; a watch that was running does not resume by itself.
    m_deviceWatch.reset();
    m_lineSearch.reset();
}

void CTapiHandler::SetDeviceName(const QString& name) {
    m_deviceName = name;
    // Before the list exists the name is just kept, and ChooseLineInUse applies it once lines have
    // been found.
    if (!m_lineIds.isEmpty()) ChooseLineInUse();
}

int CTapiHandler::ShowMessage(const QString& text, const QString& caption, int buttons) {
    static LogMessageBoxes logBoxes;
    MessageBoxes* boxes = m_boxes ? m_boxes : &logBoxes;
    return boxes->Show(m_pOwner, text, caption, buttons);
}

// The handlers run directly inside this call, so a receiver may hang up before it returns. Callers
// that go on working with the call must check it again, as OnCallState does after
// UM_TAPI_CONNECTED.
void CTapiHandler::SendTapiMessage(quint32 message) {
    switch (message) {
        case UM_TAPI_CONNECTED:
            OnConnected();
            break;
        case UM_TAPI_IDLE:
            OnIdle();
            break;
        case UM_TAPI_BUSY:
            OnBusy();
            break;
        case UM_TAPI_NODIALTONE:
            OnNoDialTone();
            break;
        default:
            break;
    }
}

bool CTapiHandler::Create(const QString& appName, QObject* owner) {
    return StartTelephony(appName, owner);
}

bool CTapiHandler::StartTelephony(const QString& appName, QObject* owner) {
    m_pOwner = owner;
    m_appName = appName;
    // False is not final: the search started here keeps trying, and LookForLines announces a later
    // success with LineDeviceChanged(true).
    if (!Initialize() || m_lineInUse == kNoLineInUse) {
        m_ready = false;
        WatchForLines();
        return false;
    }
    s_current = this;
    m_ready = true;
    return true;
}

// Gets the library handle and the list of usable lines, and does nothing if a handle is already
// held. On LINEERR_REINIT it waits and tries once more, then gives up with a message. After any
// library error the handle is set back to 0, so that the next Dial starts here again.
bool CTapiHandler::Initialize() {
    if (m_hLineApp != 0) return true;
    for (bool retried = false;;) {
        const LONG result = m_lib.lineInitialize(&m_hLineApp, &CTapiHandler::LineCallback,
                                                 m_appName, &m_deviceCount);
        if (result == LINEERR_REINIT) {
            m_hLineApp = 0;
            if (!retried) {
                retried = true;
                WaitForEvent(m_clock->NowMs() + m_timings.reinitWaitMs);
                continue;
            }
            ShowMessage(
                QStringLiteral("The Telephony is in use by other application.\nIf you can't find "
                               "this application then reboot your computer and try again."),
                kWarning);
            return false;
        }
        if (result == LINEERR_NODEVICE) {
            m_hLineApp = 0;
            OfferModemControlPanel();
            return false;
        }
        if (result != 0) {  // no telephony at all: not ready, and asked again at the next dial
            m_hLineApp = 0;
            return false;
        }
        break;
    }
    m_hCall = 0;
    m_hLine = 0;
    BuildDeviceList();
    // The handle stays open in this case although the result is false. A later Initialize would
    // then return true at once, so Dial also goes through LookForLines, which shuts the library
    // down and counts the devices afresh.
    if (m_lineIds.isEmpty()) {
        m_lineInUse = kNoLineInUse;
        OnNoUsableLine();
        return false;
    }
    ChooseLineInUse();
    return true;
}

// The quiet counterpart of Initialize, run from the search timer and from Dial: it shows no boxes
// and makes no second attempt. Once a line has been found, m_ready makes it return true without
// touching the library.
bool CTapiHandler::LookForLines() {
    if (m_ready) return true;
    // Shutting the library down during a call would end that call, so the search holds off until
    // the call is over.
    if (m_inCall || m_appName.isEmpty()) return false;  // not started yet
    if (m_hLineApp != 0) m_lib.lineShutdown(m_hLineApp);
    m_hLineApp = 0;
    // The device list is made again, from the devices there now.
    if (m_lib.lineInitialize(&m_hLineApp, &CTapiHandler::LineCallback, m_appName, &m_deviceCount) !=
        0) {
        m_hLineApp = 0;
        return false;
    }
    BuildDeviceList();
    if (m_lineIds.isEmpty()) {
        m_lineInUse = kNoLineInUse;
        return false;
    }
    ChooseLineInUse();
    // From here on callbacks reach this handler. It is set before the signal, so a receiver that
    // dials at once gets its replies.
    s_current = this;
    m_ready = true;
    emit LineDeviceChanged(true);
    return true;
}

void CTapiHandler::WatchForLines() {
    if (!m_lineSearch)
        m_lineSearch = m_clock->NewTimer([this] {
            // The timer is started again after each failed look, so the search goes on until a
            // line is found or the timer is reset.
            if (!LookForLines()) m_lineSearch->Start(kDeviceWatchMs);
        });
    m_lineSearch->Start(kDeviceWatchMs);
}

void CTapiHandler::ChooseLineInUse() {
    // Needs a list that is not empty. If two lines share the name, the last one is taken; if none
    // has it, lastIndexOf gives -1 and the first line is used.
    const qsizetype chosen = m_lineNames.lastIndexOf(m_deviceName);
    m_lineInUse = m_lineIds.at(chosen >= 0 ? chosen : 0);
    m_lineApiVersion = NegotiateApiVersion(m_lineInUse);
}

void CTapiHandler::OfferModemControlPanel() {
    const int answer = ShowMessage(
        QStringLiteral("There are no devices configured for Telephony use.\nWould you like to run "
                       "the Modem Control Panel to add a modem driver?"),
        kWarning, MB_YESNO);
    if (answer == IDYES && !LaunchModemControlPanel())
        ShowMessage(QStringLiteral("Unable to launch the Modem Control Panel"), kWarning);
}

// Accepts either version 1.3 or 1.4, which is enough to list a device. NegotiateApiVersion14
// insists on 1.4, which VerifyUsableLine and Dial ask for before they open a line. Both give 0
// when no version can be agreed, and callers take 0 as unusable.
quint32 CTapiHandler::NegotiateApiVersion(quint32 deviceId) {
    return NegotiateVersionFrom(deviceId, TAPI_VERSION_1_3);
}

quint32 CTapiHandler::NegotiateApiVersion14(quint32 deviceId) {
    return NegotiateVersionFrom(deviceId, TAPI_VERSION_1_4);
}

quint32 CTapiHandler::NegotiateVersionFrom(quint32 deviceId, quint32 lowVersion) {
    quint32 version = 0;
    if (m_lib.lineNegotiateAPIVersion(m_hLineApp, deviceId, lowVersion, TAPI_VERSION_1_4,
                                      &version) != 0)
        return 0;
    return version;
}

// Like the three queries after it, this turns any error code into an empty result. The cause is
// lost, so a caller that must tell an absent device from another failure asks LineDevicePresent.
std::optional<LINEDEVCAPS> CTapiHandler::GetDevCaps(quint32 deviceId, quint32 apiVersion) {
    LINEDEVCAPS caps;
    if (m_lib.lineGetDevCaps(m_hLineApp, deviceId, apiVersion, &caps) != 0) return std::nullopt;
    return caps;
}

std::optional<LINEADDRESSSTATUS> CTapiHandler::GetAddressStatus(HLINE line, quint32 addressId) {
    LINEADDRESSSTATUS status;
    if (m_lib.lineGetAddressStatus(line, addressId, &status) != 0) return std::nullopt;
    return status;
}

std::optional<LINECALLSTATUS> CTapiHandler::GetCallStatus(HCALL call) {
    LINECALLSTATUS status;
    if (m_lib.lineGetCallStatus(call, &status) != 0) return std::nullopt;
    return status;
}

std::optional<LINEADDRESSCAPS> CTapiHandler::GetAddressCaps(quint32 deviceId, quint32 addressId,
                                                            quint32 apiVersion,
                                                            quint32 extVersion) {
    Q_UNUSED(extVersion)
    LINEADDRESSCAPS caps;
    if (m_lib.lineGetAddressCaps(m_hLineApp, deviceId, addressId, apiVersion, &caps) != 0)
        return std::nullopt;
    return caps;
}

// Fills two parallel lists: the name at index i belongs to the device id at index i. An index is
// not a device id. If device 1 of devices 0, 1 and 2 is unusable, the ids are 0 and 2, and index 1
// means device 2.
void CTapiHandler::BuildDeviceList() {
    m_lineIds.clear();
    m_lineNames.clear();
    for (quint32 id = 0; id < m_deviceCount; ++id) {
        const quint32 version = NegotiateApiVersion(id);
        if (version == 0) continue;
        std::optional<LINEDEVCAPS> caps = GetDevCaps(id, version);
        // The emptiness test has to come before front(), which needs at least one byte.
        if (!caps || caps->lineName.isEmpty() || caps->dwStringFormat != STRINGFORMAT_ASCII ||
            caps->lineName.front() == '\0')
            continue;
        QByteArray name = caps->lineName;
        name.back() = '\0';  // a name without its NUL loses its last character
        // Cuts at the first NUL, so bytes behind it stay out of the name: five bytes holding COM1
        // and a NUL become the four characters COM1.
        name.truncate(qstrnlen(name.constData(), static_cast<uint>(name.size())));
        if (VerifyUsableLine(id) == 0) {
            m_lineIds << id;
            m_lineNames << QString::fromLocal8Bit(name);
        }
    }
}

// Gives 0 for a line that can be dialled on, otherwise a reason: 1 a failed query or open, 2 no
// voice bearer, 3 no data modem, 4 no interactive voice or no calls, 5 held by someone else, 6 an
// address that cannot call now, 7 no comm device. The line is really opened for the last tests, so
// a port in use elsewhere does not get into the list.
int CTapiHandler::VerifyUsableLine(quint32 deviceId) {
    const quint32 version = NegotiateApiVersion14(deviceId);
    if (version == 0) return 1;
    const std::optional<LINEDEVCAPS> caps = GetDevCaps(deviceId, version);
    if (!caps) return 1;
    if (!(caps->dwBearerModes & LINEBEARERMODE_VOICE)) return 2;
    if (m_dataModem && !(caps->dwMediaModes & LINEMEDIAMODE_DATAMODEM)) return 3;
    if (!m_dataModem && !(caps->dwMediaModes & LINEMEDIAMODE_INTERACTIVEVOICE)) return 4;
    if (!(caps->dwLineFeatures & LINEFEATURE_MAKECALL)) return 4;
    HLINE line = 0;
    const LONG opened =
        m_lib.lineOpen(m_hLineApp, deviceId, &line, version, LINECALLPRIVILEGE_NONE,
                       m_dataModem ? LINEMEDIAMODE_DATAMODEM : LINEMEDIAMODE_INTERACTIVEVOICE);
    if (opened == LINEERR_ALLOCATED) return 5;
    if (opened != 0) return 1;
    int reason = 0;
    const std::optional<LINEADDRESSSTATUS> status = GetAddressStatus(line, 0);
    VARSTRING id;
    if (!status)
        reason = 1;
    else if (!(status->dwAddressFeatures & LINEADDRFEATURE_MAKECALL))
        reason = 6;
    else if (m_lib.lineGetID(line, 0, 0, LINECALLSELECT_LINE, &id, kCommClass) != 0)
        reason = 7;
    // Reached with every outcome after a successful open. A line left open here would keep its
    // port taken, and Dial could not open it later.
    m_lib.lineClose(line);
    return reason;
}

int CTapiHandler::GetLineNames(QStringList& names) const {
    names = m_lineNames;
    return static_cast<int>(names.size());
}

void CTapiHandler::LineCallback(quint32 hDevice, quint32 dwMessage, quintptr, quint32 dwParam1,
                                quint32 dwParam2, quint32 dwParam3) {
    CTapiHandler* handler = s_current;
    if (!handler) return;
    switch (dwMessage) {
        // For this message hDevice is the call handle, and the parameters are the state, its mode
        // and the privilege.
        case LINE_CALLSTATE:
            handler->OnCallState(hDevice, dwParam1, dwParam2, dwParam3);
            break;
        case LINE_CLOSE:
            handler->OnLineClose();
            break;
        case LINE_LINEDEVSTATE:
            handler->OnLineDevState(dwParam1, dwParam2, dwParam3);
            break;
        case LINE_REPLY:
            handler->OnReply(dwParam1, dwParam2);
            break;
        case LINE_CREATE:
            handler->OnLineCreate(dwParam1);
            break;
        default:
            break;
    }
}

void CTapiHandler::OnReply(quint32 requestId, quint32 result) {
    // Request ids are positive, so 0 means that nobody is waiting. A reply to an earlier request,
    // or one that comes before WaitForReply has stored the id, is dropped; replies must therefore
    // arrive after the request function has returned.
    if (m_awaitedRequest <= 0 || static_cast<LONG>(requestId) != m_awaitedRequest) return;
    m_replyReceived = true;
    // The code travels unsigned. The cast restores the signed value that is compared with the
    // LINEERR constants.
    m_replyResult = static_cast<LONG>(result);
    WakeWaits();
}

// A call that the line ends is over when the line says so: it is ended (its
// time fixed, its record written) before any box explains why, so a box left
// open does not lengthen it.
void CTapiHandler::OnLineClose() {
    // The line has already been closed from below. With both handles at 0, HangUp skips the drop
    // and lineClose and just ends the call on this side.
    m_hLine = 0;
    m_hCall = 0;
    // The modem unplugged: the line is not ready until it comes back, and the box says
    // what happened and what to do.
    const bool gone = !LineDevicePresent();
    // Set ahead of HangUp, so that code run by its idle message already finds the device marked as
    // missing.
    if (gone) m_deviceMissing = true;
    HangUp();
    if (gone) {
        SetLineDeviceMissing(true);
        ShowMessage(kModemGone, kWarning);
        return;
    }
    ShowMessage(QStringLiteral("Call was shut down."), kWarning);
}

bool CTapiHandler::LineDevicePresent() {
    if (m_hLineApp == 0 || m_lineInUse == kNoLineInUse) return true;  // nothing to look at
    LINEDEVCAPS caps;
    // LINEERR_NODEVICE alone counts as absence. Any other error leaves the device present, so a
    // passing failure is not reported as an unplugged modem.
    return m_lib.lineGetDevCaps(m_hLineApp, m_lineInUse, TAPI_VERSION_1_4, &caps) !=
           LINEERR_NODEVICE;
}

// The signal goes out on every call, even if nothing changed, so Dial tests m_deviceMissing before
// calling this.
void CTapiHandler::SetLineDeviceMissing(bool missing) {
    m_deviceMissing = missing;
    if (missing) WatchLineDevice();
    emit LineDeviceChanged(!missing);
}

void CTapiHandler::WatchLineDevice() {
    if (!m_deviceWatch) {
        m_deviceWatch = m_clock->NewTimer([this] {
            // Dial may have found the device back already. The watch then ends here without a
            // second signal.
            if (!m_deviceMissing) return;
            if (LineDevicePresent())
                SetLineDeviceMissing(false);
            else
                m_deviceWatch->Start(kDeviceWatchMs);
        });
    }
    m_deviceWatch->Start(kDeviceWatchMs);
}

void CTapiHandler::HangUpAndSay(const QString& text) {
    // Worded before HangUp, which sets m_hCall to 0 and would hide that a call was being closed.
    const QString message = m_hCall ? text + QStringLiteral("\nClosing existing call.") : text;
    HangUp();
    ShowMessage(message, kWarning);
}

void CTapiHandler::OnLineDevState(quint32 state, quint32 param2, quint32 param3) {
    switch (state) {
        case LINEDEVSTATE_DISCONNECTED:
            HangUpAndSay(QStringLiteral("Line selected is now disconnected."));
            break;
        case LINEDEVSTATE_OUTOFSERVICE:
            HangUpAndSay(QStringLiteral("Line selected is now Out of Service."));
            break;
        case LINEDEVSTATE_MAINTENANCE:
            HangUpAndSay(QStringLiteral("Line selected is now out for maintenance."));
            break;
        case LINEDEVSTATE_REINIT:
            // A REINIT can wrap another message: param2 names it and param3 holds its first
            // parameter. Zero means a real reinitialization, for which the library is shut down;
            // the next Dial initializes it again because the handle is 0.
            if (param2 == 0) {
                Shutdown();
                ShowMessage(QStringLiteral("Tapi line configuration has changed."), kWarning);
            } else if (param2 == LINE_CREATE) {
                OnLineCreate(param3);
            } else if (param2 == LINE_LINEDEVSTATE) {
                OnLineDevState(param3, 0, 0);
            }
            break;
        default:
            break;
    }
}

void CTapiHandler::OnLineCreate(quint32 deviceId) {
    // Ids count from 0, so device 2 needs a count of 3. The lists of usable lines are not rebuilt
    // here.
    if (m_deviceCount <= deviceId) m_deviceCount = deviceId + 1;
}

void CTapiHandler::OnCallState(HCALL call, quint32 state, quint32 mode, quint32 privilege) {
    // Late states of a call already given up are ignored. States that come during a hang-up still
    // pass, because HangUp keeps m_hCall until the drop is done.
    if (call == 0 || call != m_hCall) return;
    // Recorded before anything below calls HangUp. If a hang-up is already waiting for IDLE, the
    // nested HangUp returns at once and the outer wait sees the new state.
    m_callState = state;
    m_stateChanged = true;
    WakeWaits();
    // The owner privilege of a new call is ours: handled like no privilege change.
    if (privilege != 0 && privilege != LINECALLPRIVILEGE_OWNER) {
        HangUp();
        return;
    }
    switch (state) {
        case LINECALLSTATE_BUSY:
            // Busy looks the same whichever way the line reports it.
            HangUp();
            // Unless a hang-up was already running, HangUp has sent UM_TAPI_IDLE by now, so the
            // receiver hears idle first and busy second.
            SendTapiMessage(UM_TAPI_BUSY);
            break;
        case LINECALLSTATE_IDLE:
        case LINECALLSTATE_SPECIALINFO:
            HangUp();
            break;
        case LINECALLSTATE_DISCONNECTED: {
            // Read before HangUp, which clears the flag. It separates a call that ended after
            // talking from a dial that never got through.
            const bool wasConnected = m_connectedHandled;
            HangUp();
            if (mode == LINEDISCONNECTMODE_BUSY)
                SendTapiMessage(UM_TAPI_BUSY);
            else if (mode == LINEDISCONNECTMODE_NODIALTONE)
                SendTapiMessage(UM_TAPI_NODIALTONE);
            else if (!wasConnected)
                OnNotConnected(mode);  // the dial ended without a call: say why
            break;
        }
        case LINECALLSTATE_CONNECTED: {
            // The line may report CONNECTED more than once, but the port is to be opened and the
            // message sent once per call.
            if (m_connectedHandled) break;
            m_connectedHandled = true;
            VARSTRING id;
            if (m_lib.lineGetID(0, 0, m_hCall, LINECALLSELECT_CALL, &id, kCommClass) != 0) {
                HangUp();
                break;
            }
            SendTapiMessage(UM_TAPI_CONNECTED);
            if (!m_inCall || call != m_hCall) break;  // hung up by the receiver of the message
            // A connected call whose port cannot be watched is not kept.
            if (!OpenCommPort(id.port)) HangUp();
            break;
        }
        default:
            break;
    }
}

// Runs the whole dial and returns when the last piece has been accepted or the dial has failed.
// The result is whether a call is still in progress, not whether it has connected; that is told by
// UM_TAPI_CONNECTED. The event loop runs meanwhile, so m_inCall also refuses a second Dial started
// from inside the first.
bool CTapiHandler::Dial(const QString& rawNumber) {
    if (m_inCall) return false;
    if (m_hLineApp == 0 && !Initialize()) return false;
    if (!LookForLines() || m_lineInUse == kNoLineInUse) {
        OnNoUsableLine();
        return false;
    }
    if (m_deviceCount < 1) {
        OfferModemControlPanel();
        return false;
    }
    // Set before the first step that can fail: HangUp does nothing without it, and the waits take
    // a cleared m_inCall as an abort.
    m_inCall = true;

    m_lineApiVersion = NegotiateApiVersion14(m_lineInUse);
    if (m_lineApiVersion == 0) {
        HangUp();
        return m_inCall;
    }
    const std::optional<LINEDEVCAPS> caps = GetDevCaps(m_lineInUse, m_lineApiVersion);
    if (!caps) {
        HangUp();
        if (!LineDevicePresent()) {
            if (!m_deviceMissing) SetLineDeviceMissing(true);
            ShowMessage(kModemGone, kUnableToUseLine);
        } else {
            ShowMessage(kErrorOnLine, kUnableToUseLine);
        }
        return m_inCall;
    }
    if (m_deviceMissing) SetLineDeviceMissing(false);  // back before the watch saw it
    const auto refuse = [this](const char* caption) {
        HangUp();
        ShowMessage(kErrorOnLine, QString::fromLatin1(caption));
        return m_inCall;
    };
    if (!(caps->dwBearerModes & LINEBEARERMODE_VOICE))
        return refuse("The selected line doesn't support VOICE capabilities");
    if (m_dataModem && !(caps->dwMediaModes & LINEMEDIAMODE_DATAMODEM))
        return refuse("The selected line doesn't support DATAMODEM capabilities");
    if (!m_dataModem && !(caps->dwMediaModes & LINEMEDIAMODE_INTERACTIVEVOICE))
        return refuse("The selected line doesn't support VOICEMODEM capabilities");
    if (!(caps->dwLineFeatures & LINEFEATURE_MAKECALL))
        return refuse("The selected line doesn't support MAKECALL capabilities");

    const LONG opened =
        m_lib.lineOpen(m_hLineApp, m_lineInUse, &m_hLine, m_lineApiVersion, LINECALLPRIVILEGE_NONE,
                       m_dataModem ? LINEMEDIAMODE_DATAMODEM : LINEMEDIAMODE_INTERACTIVEVOICE);
    if (opened == LINEERR_ALLOCATED) {
        // Nothing was opened, so HangUp must not find a handle to close.
        m_hLine = 0;
        HangUp();
        ShowMessage(QStringLiteral("Line is already in use by a non-TAPI application or by another "
                                   "TAPI Service Provider."),
                    kUnableToUseLine);
        return m_inCall;
    }
    if (opened != 0) {
        m_hLine = 0;
        ShowMessage(kErrorOnLine, kUnableToUseLine);
        HangUp();
        return m_inCall;
    }
    m_lib.lineSetStatusMessages(m_hLine, 0x00BFFFFF, 0x1FF);

    const std::optional<LINEADDRESSSTATUS> status = GetAddressStatus(m_hLine, 0);
    if (!status) {
        HangUp();
        ShowMessage(kErrorOnLine, kUnableToUseLine);
        return m_inCall;
    }
    if (!(status->dwAddressFeatures & LINEADDRFEATURE_MAKECALL)) {
        HangUp();
        ShowMessage(QStringLiteral("Requested line is already in use"), kUnableToUseLine);
        return m_inCall;
    }
    const QString number = CleanDialString(rawNumber);
    // DialNumber leaves the result of its last request here, which lets a silent modem get its own
    // message below.
    m_dialFailure = 0;
    if (!DialNumber(*caps, number, number)) {
        // A call ended while it was being dialled was ended by someone else: the user's
        // hang-up (a cancel, not a failure), or the line, which has said why. Only a dial
        // that failed on its own is reported as such.
        if (!m_inCall) return false;
        HangUp();
        if (m_dialFailure == LINEERR_MODEMSILENT)
            ShowMessage(kModemSilent, kUnableToUseLine);
        else
            ShowMessage(QStringLiteral("Failed to dial, cannot make the call"), kWarning);
    }
    return m_inCall;
}

LINECALLPARAMS CTapiHandler::CreateCallParams(const QString& displayable) const {
    LINECALLPARAMS params;
    params.dwBearerMode = LINEBEARERMODE_VOICE;
    // The same choice as in lineOpen, so the call asks for the media mode the line was opened
    // with.
    params.dwMediaMode = m_dataModem ? LINEMEDIAMODE_DATAMODEM : LINEMEDIAMODE_INTERACTIVEVOICE;
    params.dwCallParamFlags = LINECALLPARAMFLAGS_IDLE;
    params.dwAddressMode = LINEADDRESSMODE_ADDRESSID;
    params.dwAddressID = 0;
    params.displayableAddress = displayable.toLatin1();
    return params;
}

// Sends the number in pieces, cut at the characters the line cannot handle itself, and returns
// true once the last request has succeeded. With a line that handles W and @, the break set is $
// and ?. The number 9?555 then goes out as "9;" by lineMakeCall, pauses with the prompt for ?, and
// continues with "555" by lineDial.
bool CTapiHandler::DialNumber(const LINEDEVCAPS& caps, const QString& number,
                              const QString& displayable) {
    const std::optional<LINEADDRESSCAPS> addressCaps =
        GetAddressCaps(m_lineInUse, 0, m_lineApiVersion, 0);
    if (!addressCaps) return false;
    const LINECALLPARAMS params = CreateCallParams(displayable);

    QString breakSet;
    for (const PartialDialEntry& row : m_partialDial) {
        if ((caps.dwDevCapFlags & row.capabilityFlag) == 0) breakSet += row.character;
    }

    bool firstPiece = true;
    qsizetype position = 0;
    const qsizetype length = number.size();
    for (;;) {
        // Kept so that a refused piece can be cut again from its beginning.
        const qsizetype pieceStart = position;
        qsizetype run = 0;
        while (position + run < length && !breakSet.contains(number.at(position + run))) ++run;

        QString piece;
        QChar pause;
        qsizetype next = length;
        if (position + run >= length) {
            piece = number.mid(position);
        } else {
            if (!(addressCaps->dwAddrCapFlags & LINEADDRCAPFLAGS_PARTIALDIAL)) {
                ShowMessage(QStringLiteral("This line doesn't support partial dialing.\n"),
                            kWarning);
                return false;
            }
            pause = number.at(position + run);
            // The semicolon tells the line that more digits follow. The break character itself is
            // not sent, and next points behind it.
            piece = number.mid(position, run) + QLatin1Char(';');
            next = position + run + 1;
        }

        // The wait of an earlier round may have let a hang-up through, after which the handles are
        // no longer valid.
        if (!m_inCall) return false;
        LONG result;
        if (firstPiece)
            result = m_lib.lineMakeCall(m_hLine, &m_hCall, piece.toLatin1(), 0, &params);
        else
            result = m_lib.lineDial(m_hCall, piece.toLatin1(), 0);
        result = WaitForReply(result);
        m_dialFailure = result;

        // The line claimed a character that it now refuses. For 9W555 refused with
        // LINEERR_DIALDIALTONE, both W and w join the break set and the same stretch is tried
        // again, this time as "9;". Each retry must add a character from the finite table, so the
        // loop ends.
        if (IsDialModifierError(result)) {
            qCDebug(lcDialing, "Service Provider incorrectly sets dwDevCapFlags");
            bool added = false;
            for (const PartialDialEntry& row : m_partialDial) {
                if (row.errorCode == result && !breakSet.contains(row.character) &&
                    breakSet.size() < kMaxBreakSet) {
                    breakSet += row.character;
                    added = true;
                }
            }
            // A refused first piece leaves no call; the same refusal again ends the dial.
            if (firstPiece && m_hCall) {
                m_lib.lineDeallocateCall(m_hCall);
                m_hCall = 0;
            }
            if (!added) return false;
            position = pieceStart;
            continue;
        }
        if (result != 0) return false;
        firstPiece = false;
        position = next;

        if (!pause.isNull()) {
            for (;;) {
                // The next piece may go out when the call offers the DIAL feature. Until then each
                // change of state leads to another look, and an abort or a timeout ends the dial.
                const std::optional<LINECALLSTATUS> status = GetCallStatus(m_hCall);
                if (!status) return false;
                if (status->dwCallFeatures & LINECALLFEATURE_DIAL) break;
                qCDebug(lcDialing, "Waiting for dialing to be enabled.");
                if (WaitForCallState(0) != 0) return false;
            }
            qCDebug(lcDialing, "Ok to continue dialing.");
            QString prompt;
            for (const PartialDialEntry& row : m_partialDial) {
                if (row.character == QString(pause)) prompt = row.prompt;
            }
            ShowMessage(prompt, QStringLiteral("Dialing Paused"));
        }
        if (position >= length) return true;
    }
}

// The waits serve the event loop with processEvents rather than a nested
// QEventLoop: once the program is quitting (QCoreApplication::exit, after a
// termination signal) a new QEventLoop returns at once, and a wait built on it
// would spin until its limit. processEvents keeps blocking until something
// happens, so the modem is still heard and the limits still hold.
void CTapiHandler::WaitForEvent(qint64 deadlineMs) {
    const qint64 remaining = deadlineMs - m_clock->NowMs();
    if (remaining <= 0) return;
    bool woken = false;
    // The limit comes from m_clock, so a clock given to SetClock governs the waits as well.
    const std::unique_ptr<TelephonyClock::Timer> limit =
        m_clock->NewTimer([&woken] { woken = true; });
    limit->Start(static_cast<int>(qMin<qint64>(remaining, INT_MAX)));
    // The list holds the address of a local variable, which must be taken out again before
    // returning. Waits can nest, and each has its own flag.
    m_waitFlags.append(&woken);
    while (!woken) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    m_waitFlags.removeOne(&woken);
}

void CTapiHandler::WakeWaits() {
    for (bool* woken : std::as_const(m_waitFlags)) *woken = true;
}

// Turns the return value of a request into its final result. Zero or a negative error is final and
// comes back as it is; a positive value is a request id to wait for. A wait that is aborted gives
// 1, and one that runs out of time gives LINEERR_OPERATIONFAILED.
LONG CTapiHandler::WaitForReply(LONG value) {
    m_replyWaitFinished = false;
    if (value <= 0) {
        m_replyWaitFinished = true;
        return value;
    }
    m_awaitedRequest = value;
    m_replyReceived = false;
    m_replyResult = LINEERR_OPERATIONFAILED;
    const qint64 deadline = m_clock->NowMs() + m_timings.replyWaitMs;
    LONG result = 0;
    for (;;) {
        if (m_replyReceived) {
            result = m_replyResult;
            break;
        }
        WaitForEvent(deadline);
        // Looked at before the abort and the deadline, so a reply that arrives together with
        // either still counts.
        if (m_replyReceived) continue;
        if (!m_inCall || m_replyWaitFinished) {
            result = 1;
            break;
        }
        if (m_clock->NowMs() >= deadline) {
            result = LINEERR_OPERATIONFAILED;
            break;
        }
    }
    m_awaitedRequest = 0;
    m_replyWaitFinished = true;
    // An outer wait further up the stack sleeps on its own flag. Waking it lets it notice that
    // this one has finished.
    WakeWaits();
    return result;
}

// Waits for the given state, or for any change if state is 0. Gives 0 on success, 1 when the call
// or the wait was ended, and 2 on a timeout.
int CTapiHandler::WaitForCallState(quint32 state) {
    m_stateWaitFinished = false;
    const qint64 deadline = m_clock->NowMs() + m_timings.idleWaitMs;
    m_stateChanged = false;
    int result = 0;
    for (;;) {
        // The state may have arrived during an earlier wait, as IDLE can while HangUp still waits
        // for the reply to the drop. Without this test the wait would run to its limit.
        if (state != 0 && m_callState == state) break;
        WaitForEvent(deadline);
        if (state == 0 && m_stateChanged) break;
        if (state != 0 && m_callState == state) break;
        if (!m_inCall || m_stateWaitFinished) {
            qCDebug(lcDialing, "WAITABORTED");
            result = 1;
            break;
        }
        if (m_clock->NowMs() >= deadline) {
            result = 2;
            break;
        }
    }
    m_stateWaitFinished = true;
    WakeWaits();
    return result;
}

// Ends the call and releases its handles; harmless to repeat, since it returns true at once when
// no call is on or a hang-up is already running. False means that the call state could not be read
// and the whole library was shut down instead.
bool CTapiHandler::HangUp() {
    if (m_hangingUp || !m_inCall) return true;
    m_hangingUp = true;
    OnCallEnding();
    // Done before the drop, so a port failure while the modem hangs up does not ask for another
    // hang-up.
    StopCommThreads();
    if (m_hCall) {
        const std::optional<LINECALLSTATUS> status = GetCallStatus(m_hCall);
        if (!status) {
            // Shutdown calls HangUp in turn, which returns immediately because m_hangingUp is
            // still set. The flag may be cleared only afterwards.
            Shutdown();
            m_hangingUp = false;
            // The window still learns that the call has ended.
            SendTapiMessage(UM_TAPI_IDLE);
            return false;
        }
        if (!(status->dwCallState & LINECALLSTATE_IDLE)) {
            // Overwrites whatever was recorded before. A leftover IDLE would make the wait below
            // finish before this call has really become idle.
            m_callState = status->dwCallState;
            WaitForReply(m_lib.lineDrop(m_hCall));
            // The line may have closed during the wait for the reply, in which case OnLineClose
            // has set the handle to 0 and there is no state left to wait for.
            if (m_hCall) WaitForCallState(LINECALLSTATE_IDLE);
        }
        for (int i = 0; m_hCall && i < kDeallocateTries; ++i) {
            if (m_lib.lineDeallocateCall(m_hCall) == 0) break;
        }
    }
    if (m_hLine) m_lib.lineClose(m_hLine);
    m_hCall = 0;
    m_hLine = 0;
    m_connectedHandled = false;
    // Cleared only now, because the waits above would abort on it. It must precede WakeWaits, so
    // that a Dial still waiting further up the stack wakes, sees that the call is over and
    // returns.
    m_inCall = false;
    m_hangingUp = false;
    WakeWaits();
    SendTapiMessage(UM_TAPI_IDLE);
    return true;
}

bool CTapiHandler::Shutdown() {
    if (m_hLineApp == 0 || m_shuttingDown) return true;
    // HangUp calls Shutdown when it cannot read the call state. This flag stops the two from
    // calling each other without end.
    m_shuttingDown = true;
    HangUp();
    m_lib.lineShutdown(m_hLineApp);
    // Repeated here because HangUp may have returned without doing its work, when this was called
    // from inside a hang-up.
    m_inCall = false;
    m_connectedHandled = false;
    m_hLineApp = 0;
    m_hCall = 0;
    m_hLine = 0;
    m_shuttingDown = false;
    WakeWaits();
    return true;
}

// Serial-port service of a connected call: watches the modem's port for
// failures while the call lasts and writes what is asked of it. The port's
// reading is the event loop's (the Hayes channel reads and drops what the
// modem sends during the call); a failure asks for the hang-up through a
// queued call, never from inside the port's own handlers.
bool CTapiHandler::OpenCommPort(SerialPort* port) {
    if (!port || !port->IsOpen() || port->HasVanished() || !::isatty(port->Handle())) return false;
    // One port at a time: StopCommThreads has to run before another can be attached.
    if (m_commPort) return false;
    m_commPort = port;
    // A port that has gone away ends the service quietly: the line itself
    // reports that it was closed. Any other failure hangs up.
    m_commConnections << connect(port, &SerialPort::Failed, this,
                                 [this](int) { RequestHangUpFromPort(); });
    return true;
}

void CTapiHandler::StopCommThreads() {
    for (const QMetaObject::Connection& c : std::as_const(m_commConnections)) disconnect(c);
    m_commConnections.clear();
    m_commPort.clear();
}

// True means that the write was queued, not that the bytes went out. By the time it runs the call
// may have ended, so the port is compared with m_commPort again, and bytes meant for a port no
// longer attached are dropped.
bool CTapiHandler::PostCommWrite(const QByteArray& bytes) {
    if (!m_commPort || bytes.isEmpty()) return false;
    QPointer<SerialPort> port = m_commPort;
    QMetaObject::invokeMethod(
        this,
        [this, port, bytes] {
            // A port that has gone since is not an error of the write.
            if (port && port == m_commPort && !port->HasVanished() && !port->Write(bytes))
                RequestHangUpFromPort();
        },
        Qt::QueuedConnection);
    return true;
}

void CTapiHandler::RequestHangUpFromPort() {
    // HangUp waits for the modem, so it must start from the event loop and not inside the port's
    // signal. If the call has ended by then, it does nothing.
    QMetaObject::invokeMethod(
        this, [this] { HangUp(); }, Qt::QueuedConnection);
}
