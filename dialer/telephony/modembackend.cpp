/*
 * Drives voice modems on serial ports as telephony lines. lineInitialize takes a snapshot of the
 * devices, lineOpen pairs a port with an AtChannel, and lineMakeCall queues the set-up commands
 * whose handlers lead on to SendDial and OnDialResult. Lines and calls live in two maps keyed by
 * handle; handlers capture the handle and look it up again, so an answer that outlives its call
 * finds nothing and is dropped. Results reach the user's callback through Post, and a generation
 * number keeps those of a closed session from being delivered.
 */
#include "telephony/modembackend.h"

#include <sys/stat.h>

#include <QFileInfo>
#include <QMetaObject>

#include "telephony/serialport.h"

namespace {

const QString kCommClass = QStringLiteral("comm/datamodem");

// False also when the path is missing, since stat then fails. stat follows symbolic links, so a
// link to a serial device counts as the device.
bool IsCharacterDevice(const QString& path) {
    struct stat st {};
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

// Only dial characters may follow ATD: anything else could end the command
// and start another one.
bool IsDialString(const QByteArray& digits) {
    for (const char c : digits) {
        if (!IsModemDialCharacter(c)) return false;
    }
    return true;
}

// The value of S7 from the answer to ATS7?: one line of one to three digits,
// then OK. Anything else leaves the default.
std::optional<int> ReadS7(const AtResponse& response) {
    // For example "060" gives 60, while "300" is refused because S7 is a single byte. The length
    // is checked before toInt, so the number cannot overflow.
    if (response.result != AtResult::Ok || response.lines.size() != 1) return std::nullopt;
    const QString value = response.lines.first().trimmed();
    if (value.isEmpty() || value.size() > 3) return std::nullopt;
    for (const QChar c : value)
        if (!c.isDigit()) return std::nullopt;
    const int s7 = value.toInt();
    if (s7 > 255) return std::nullopt;
    return s7;
}

// Callers handle Ok, Connect and PortGone before they ask, so a dial that reaches the default is
// one whose time limit passed.
quint32 DisconnectMode(AtResult result) {
    switch (result) {
        case AtResult::Busy:
            return LINEDISCONNECTMODE_BUSY;
        case AtResult::NoDialtone:
            return LINEDISCONNECTMODE_NODIALTONE;
        case AtResult::NoAnswer:
            return LINEDISCONNECTMODE_NOANSWER;
        case AtResult::Error:
            return LINEDISCONNECTMODE_BADADDRESS;
        case AtResult::NoCarrier:
            return LINEDISCONNECTMODE_NORMAL;
        default:
            return LINEDISCONNECTMODE_UNAVAIL;
    }
}

}  // namespace

// Without a lister the default one is used. A null clock is kept as it is, because AtChannel takes
// null to mean the real clock.
ModemLineBackend::ModemLineBackend(std::shared_ptr<const DeviceLister> lister,
                                   TelephonyTimings timings, TelephonyClock* clock)
    : m_lister(lister ? std::move(lister) : std::make_shared<DefaultDeviceLister>()),
      m_timings(timings),
      m_clock(clock) {}

// The objects are deleted at once here: a deferred deletion would depend on an event loop that may
// no longer run. ReleaseLine erases the entry, which ends the loop.
ModemLineBackend::~ModemLineBackend() {
    while (!m_lines.empty()) ReleaseLine(m_lines.begin()->first, false);
}

// The test for 0 matters after lineShutdown, when m_app is 0 itself and a handle of 0 would
// otherwise match.
bool ModemLineBackend::ValidDevice(HLINEAPP app, quint32 deviceId) const {
    return app != 0 && app == m_app && deviceId < static_cast<quint32>(m_devices.size());
}

ModemLineBackend::Line* ModemLineBackend::FindLine(HLINE line) {
    auto it = m_lines.find(line);
    return it == m_lines.end() ? nullptr : &it->second;
}

ModemLineBackend::Call* ModemLineBackend::FindCall(HCALL call) {
    auto it = m_calls.find(call);
    return it == m_calls.end() ? nullptr : &it->second;
}

// Ids stay in 1 to 0x7FFFFFFF, as 0 means done and negative values are errors; after the highest
// id the count restarts at 1.
LONG ModemLineBackend::NextRequest() {
    const LONG id = m_nextRequest;
    m_nextRequest = m_nextRequest >= 0x7FFFFFFF ? 1 : m_nextRequest + 1;
    return id;
}

// Queues the callback, so the caller of an operation has its return value before the answer
// arrives. The generation is captured now and compared on delivery: a message posted under
// generation 5 is dropped once lineShutdown has made it 6.
void ModemLineBackend::Post(quint32 device, quint32 message, quint32 p1, quint32 p2, quint32 p3) {
    const quint32 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, device, message, p1, p2, p3] {
            if (generation == m_generation && m_callback)
                m_callback(device, message, 0, p1, p2, p3);
        },
        Qt::QueuedConnection);
}

// The stored state changes at once but the callback comes later, so lineGetCallStatus can be ahead
// of the last LINE_CALLSTATE received. A call already deallocated is ignored.
void ModemLineBackend::SetCallState(HCALL call, quint32 state, quint32 mode, quint32 features) {
    Call* c = FindCall(call);
    if (!c) return;
    c->state = state;
    c->mode = mode;
    c->features = features;
    Post(call, LINE_CALLSTATE, state, mode, 0);
}

LONG ModemLineBackend::lineInitialize(HLINEAPP* app, LINECALLBACK callback, const QString&,
                                      quint32* numDevs) {
    if (!app || !numDevs || !callback) return LINEERR_OPERATIONFAILED;
    // A second initialisation ends the running session first, which closes its lines and makes its
    // handle invalid.
    if (m_app != 0) lineShutdown(m_app);
    m_devices = m_lister->Devices();
    m_callback = callback;
    // The raised generation doubles as the application handle, so a handle from an earlier session
    // does not match this one.
    m_app = ++m_generation;
    *app = m_app;
    *numDevs = static_cast<quint32>(m_devices.size());
    return 0;
}

LONG ModemLineBackend::lineShutdown(HLINEAPP app) {
    if (app == 0 || app != m_app) return LINEERR_INVALAPPHANDLE;
    while (!m_lines.empty()) ReleaseLine(m_lines.begin()->first, true);
    m_app = 0;
    m_callback = nullptr;
    ++m_generation;  // callbacks still queued belong to the old session
    return 0;
}

LONG ModemLineBackend::lineNegotiateAPIVersion(HLINEAPP app, quint32 deviceId, quint32 lowVersion,
                                               quint32 highVersion, quint32* apiVersion) {
    if (!ValidDevice(app, deviceId)) return LINEERR_BADDEVICEID;
    // Only version 1.4 is granted, so the range asked for must contain it: 1.3 to 1.4 gives 1.4,
    // while 1.3 to 1.3 is refused.
    if (lowVersion > TAPI_VERSION_1_4 || highVersion < TAPI_VERSION_1_4)
        return LINEERR_INCOMPATIBLEAPIVERSION;
    if (apiVersion) *apiVersion = TAPI_VERSION_1_4;
    return 0;
}

LONG ModemLineBackend::lineGetDevCaps(HLINEAPP app, quint32 deviceId, quint32, LINEDEVCAPS* caps) {
    if (!ValidDevice(app, deviceId)) return LINEERR_BADDEVICEID;
    // The device is looked at again every time: it may have been unplugged.
    const QString& path = m_devices.at(static_cast<qsizetype>(deviceId));
    if (!IsCharacterDevice(path)) return LINEERR_NODEVICE;
    if (caps) {
        *caps = LINEDEVCAPS();
        caps->dwStringFormat = STRINGFORMAT_ASCII;
        // The added NUL is part of the array and counts in its size; a reader has to cut the name
        // there.
        caps->lineName = path.toLocal8Bit() + '\0';
        caps->dwDevCapFlags = kDevCapFlags;
        caps->dwBearerModes = LINEBEARERMODE_VOICE;
        caps->dwMediaModes = LINEMEDIAMODE_INTERACTIVEVOICE | LINEMEDIAMODE_DATAMODEM;
        caps->dwLineFeatures = LINEFEATURE_MAKECALL;
    }
    return 0;
}

LONG ModemLineBackend::lineGetAddressCaps(HLINEAPP app, quint32 deviceId, quint32 addressId,
                                          quint32, LINEADDRESSCAPS* caps) {
    if (!ValidDevice(app, deviceId)) return LINEERR_BADDEVICEID;
    if (addressId != 0) return LINEERR_OPERATIONFAILED;
    // Announces that a number may be given in pieces, with ';' at the end of an unfinished one.
    // Address 0 is the only address of a line.
    if (caps) caps->dwAddrCapFlags = LINEADDRCAPFLAGS_PARTIALDIAL;
    return 0;
}

LONG ModemLineBackend::lineOpen(HLINEAPP app, quint32 deviceId, HLINE* line, quint32, quint32,
                                quint32) {
    if (!ValidDevice(app, deviceId)) return LINEERR_BADDEVICEID;
    if (!line) return LINEERR_OPERATIONFAILED;
    // Neither the port nor the channel has a parent: each failure branch deletes the port itself,
    // and after success ReleaseLine is what frees both.
    auto* port = new SerialPort();
    switch (port->Open(m_devices.at(static_cast<qsizetype>(deviceId)))) {
        case SerialPort::OpenResult::Ok:
            break;
        case SerialPort::OpenResult::Locked:
            delete port;
            return LINEERR_ALLOCATED;
        case SerialPort::OpenResult::NotFound:
            delete port;
            return LINEERR_NODEVICE;
        default:
            delete port;
            return LINEERR_RESOURCEUNAVAIL;
    }
    // Lines and calls draw from the same counter, so the device value of a callback cannot mean
    // both a line and a call.
    const HLINE handle = m_nextHandle++;
    Line& l = m_lines[handle];
    l.deviceId = deviceId;
    l.port = port;
    l.channel = new AtChannel(port, nullptr, m_clock);
    l.channel->SetQuietMs(m_timings.quietMs);
    connect(l.channel, &AtChannel::Unsolicited, this,
            [this, handle](const QString& text) { OnUnsolicited(handle, text); });
    connect(port, &SerialPort::Vanished, this, [this, handle] { OnVanished(handle); });
    *line = handle;
    return 0;
}

// Takes the line and its call out of the maps first, so code that runs during the teardown no
// longer finds them. Both objects are disconnected before Close, so closing cannot come back as
// OnVanished. Pass deferred when a signal of the port or channel may still be on the stack, as in
// OnVanished. No callback is posted here, but ones already queued are still delivered unless the
// session ends.
void ModemLineBackend::ReleaseLine(HLINE line, bool deferred) {
    auto it = m_lines.find(line);
    if (it == m_lines.end()) return;
    Line l = it->second;
    m_lines.erase(it);
    if (l.call) m_calls.erase(l.call);
    l.channel->CancelAll(false);
    l.channel->disconnect(this);
    l.port->disconnect(this);
    l.port->Close();  // HUPCL drops DTR: the modem goes on-hook
    if (deferred) {
        l.channel->deleteLater();
        l.port->deleteLater();
    } else {
        delete l.channel;
        delete l.port;
    }
}

LONG ModemLineBackend::lineClose(HLINE line) {
    if (!FindLine(line)) return LINEERR_INVALLINEHANDLE;
    ReleaseLine(line, true);
    return 0;
}

// The masks are accepted but select nothing: the callbacks are posted whatever was asked for.
LONG ModemLineBackend::lineSetStatusMessages(HLINE line, quint32, quint32) {
    return FindLine(line) ? 0 : LINEERR_INVALLINEHANDLE;
}

LONG ModemLineBackend::lineGetAddressStatus(HLINE line, quint32 addressId,
                                            LINEADDRESSSTATUS* status) {
    Line* l = FindLine(line);
    if (!l) return LINEERR_INVALLINEHANDLE;
    if (addressId != 0) return LINEERR_OPERATIONFAILED;
    // A call occupies its line until lineDeallocateCall, even when it is already idle or has
    // failed, so a new call is possible only after that.
    if (status) status->dwAddressFeatures = l->call ? 0 : LINEADDRFEATURE_MAKECALL;
    return 0;
}

LONG ModemLineBackend::lineGetID(HLINE line, quint32, HCALL call, quint32 select, VARSTRING* id,
                                 const QString& deviceClass) {
    if (deviceClass != kCommClass) return LINEERR_OPERATIONUNAVAIL;
    if (select == LINECALLSELECT_CALL) {
        const Call* c = FindCall(call);
        if (!c) return LINEERR_INVALCALLHANDLE;
        line = c->line;
    }
    Line* l = FindLine(line);
    if (!l) return LINEERR_INVALLINEHANDLE;
    if (l->port->HasVanished()) return LINEERR_NODEVICE;
    if (id) {
        id->port = l->port;
        id->devicePath = l->port->Path();
    }
    return 0;
}

// Ends a call whose set-up failed. The failed flag limits this to one reply per call, and the
// entry stays so that the owner can still deallocate it. The error travels as unsigned:
// LINEERR_MODEMSILENT arrives as 0x80000100 and turns negative again when cast to LONG.
void ModemLineBackend::FailRequest(HCALL call, LONG request, LONG error) {
    Call* c = FindCall(call);
    if (!c || c->failed) return;
    c->failed = true;
    c->state = LINECALLSTATE_IDLE;
    c->features = 0;
    // The rest of the set-up is not sent.
    if (Line* l = FindLine(c->line)) l->channel->CancelAll(false);
    Post(0, LINE_REPLY, static_cast<quint32>(request), static_cast<quint32>(error), 0);
}

// Returns as soon as the set-up is queued; the reply follows when the dial command is written or
// the set-up fails. A trailing ';' is cut off and remembered as partial: "12;" gives the digits
// "12" with more to come, ";" alone is accepted, and an empty address is refused.
LONG ModemLineBackend::lineMakeCall(HLINE line, HCALL* call, const QByteArray& destAddress, quint32,
                                    const LINECALLPARAMS*) {
    Line* l = FindLine(line);
    if (!l || !call) return LINEERR_INVALLINEHANDLE;
    if (l->port->HasVanished()) return LINEERR_NODEVICE;
    if (l->call) return LINEERR_INVALCALLSTATE;
    const bool partial = destAddress.endsWith(';');
    const QByteArray digits = partial ? destAddress.chopped(1) : destAddress;
    if (!IsDialString(digits) || (digits.isEmpty() && !partial)) return LINEERR_INVALADDRESS;

    const HCALL handle = m_nextHandle++;
    Call& c = m_calls[handle];
    c.line = line;
    c.state = LINECALLSTATE_IDLE;
    l->call = handle;
    *call = handle;
    const LONG request = NextRequest();

    // Reset, set up (no echo, verbose results, all call progress results, hang
    // up on DTR loss), read the dial wait S7, then dial in voice mode. After
    // ATZ the modem is given a quiet moment: a reset modem may say more than
    // its OK, and none of it answers the set-up.
    AtChannel* channel = l->channel;
    // A profile restored by ATZ may keep the modem quiet (Q1): only the set-up
    // that follows decides whether the modem is there.
    channel->Send(
        "ATZ", m_timings.commandMs,
        [this, handle, request](const AtResponse& r) {
            if (r.result == AtResult::PortGone) FailRequest(handle, request);
        },
        {}, m_timings.quietMs);
    // Silence gets its own error here, so that a modem that is not answering can be told from one
    // that rejects the set-up.
    channel->Send("ATE0V1Q0X4&D2", m_timings.commandMs,
                  [this, handle, request](const AtResponse& r) {
                      if (r.result == AtResult::Timeout)
                          FailRequest(handle, request, LINEERR_MODEMSILENT);
                      else if (r.result != AtResult::Ok)
                          FailRequest(handle, request);
                  });
    // A failed read of S7 does not stop the call: the s7 value already in the call is kept and the
    // dial goes ahead.
    channel->Send("ATS7?", m_timings.commandMs,
                  [this, handle, request, digits, partial](const AtResponse& r) {
                      Call* c = FindCall(handle);
                      if (!c || c->failed || c->dropping) return;
                      if (r.result == AtResult::PortGone) return FailRequest(handle, request);
                      if (const std::optional<int> s7 = ReadS7(r))
                          c->s7 = *s7;
                      else if (Line* l = FindLine(c->line))
                          // Without its number this was not the answer to
                          // ATS7?, which may still come: it must not answer the dial.
                          l->channel->WaitForQuiet();
                      // The command ends in ';' even for a complete number: it brings the modem
                      // back to command mode after dialling, so a voice dial is answered with OK.
                      // Whether that OK completes the call is decided by partial, not by the
                      // command text.
                      SendDial(handle, "ATDT" + digits + ';', partial, request);
                  });
    return request;
}

void ModemLineBackend::SendDial(HCALL call, const QByteArray& command, bool partial, LONG request) {
    Call* c = FindCall(call);
    Line* l = c ? FindLine(c->line) : nullptr;
    if (!l) return;
    // The limit has to outlast the modem's own wait, or the channel would give up before the modem
    // reports NO CARRIER. With s7 at 60, a unit of 1000 ms and an extra of 5000 ms, for instance,
    // it is 65000 ms.
    const int limit = c->s7 * m_timings.s7UnitMs + m_timings.dialExtraMs;
    l->channel->Send(
        command, limit,
        [this, call, partial](const AtResponse& r) { OnDialResult(call, partial, r); },
        [this, call, request] {
            Call* c = FindCall(call);
            if (!c) return;
            c->state = LINECALLSTATE_DIALING;
            c->features = 0;
            Post(0, LINE_REPLY, static_cast<quint32>(request), 0, 0);
            Post(call, LINE_CALLSTATE, LINECALLSTATE_DIALING, 0, 0);
        });
}

// An OK after a partial number leaves the call proceeding and opens it to lineDial; after the last
// part it means connected. A lost port is left to OnVanished, and a call being dropped takes its
// next state from lineDrop.
void ModemLineBackend::OnDialResult(HCALL call, bool partial, const AtResponse& response) {
    Call* c = FindCall(call);
    if (!c || c->dropping || response.result == AtResult::PortGone) return;
    switch (response.result) {
        case AtResult::Ok:
            if (partial)
                SetCallState(call, LINECALLSTATE_PROCEEDING, 0, LINECALLFEATURE_DIAL);
            else
                SetCallState(call, LINECALLSTATE_CONNECTED, 0, 0);
            break;
        case AtResult::Connect:
            SetCallState(call, LINECALLSTATE_CONNECTED, 0, 0);
            break;
        default:
            SetCallState(call, LINECALLSTATE_DISCONNECTED, DisconnectMode(response.result), 0);
            break;
    }
}

LONG ModemLineBackend::lineDial(HCALL call, const QByteArray& destAddress, quint32) {
    Call* c = FindCall(call);
    if (!c) return LINEERR_INVALCALLHANDLE;
    if (c->dropping || !(c->features & LINECALLFEATURE_DIAL)) return LINEERR_INVALCALLSTATE;
    const bool partial = destAddress.endsWith(';');
    const QByteArray digits = partial ? destAddress.chopped(1) : destAddress;
    if (!IsDialString(digits)) return LINEERR_INVALADDRESS;
    // Cleared at once, so a second lineDial is refused until this part is answered; OnDialResult
    // sets it again if the part was partial. After "12;", dialling "34" sends ATD34; and its OK
    // connects the call. Empty digits are allowed here, to finish a number already sent.
    c->features &= ~LINECALLFEATURE_DIAL;
    const LONG request = NextRequest();
    SendDial(call, "ATD" + digits + ';', partial, request);
    return request;
}

LONG ModemLineBackend::lineDrop(HCALL call) {
    Call* c = FindCall(call);
    if (!c) return LINEERR_INVALCALLHANDLE;
    Line* l = FindLine(c->line);
    const LONG request = NextRequest();
    // Posted before any state change, so the reply precedes the idle state. A repeated drop gets
    // its own id and reply but sends nothing to the modem.
    Post(0, LINE_REPLY, static_cast<quint32>(request), 0, 0);
    if (c->dropping) return request;
    c->dropping = true;
    c->features = 0;
    if (!l || l->port->HasVanished()) {
        SetCallState(call, LINECALLSTATE_IDLE, 0, 0);
        return request;
    }
    // Stop a dial in progress, then hang up; a modem that does not answer is
    // hung up by dropping DTR (it was set to &D2).
    l->channel->CancelAll(true);
    const HLINE line = c->line;
    // NO CARRIER counts as hung up too. The line handle is captured separately so that DTR can
    // still be dropped when the call has been deallocated meanwhile. The call goes idle whatever
    // the answer, so its owner is not left waiting.
    l->channel->Send("ATH0", m_timings.hangUpMs, [this, call, line](const AtResponse& r) {
        if (r.result != AtResult::Ok && r.result != AtResult::NoCarrier) {
            if (Line* l = FindLine(line)) l->port->SetDtr(false);
        }
        SetCallState(call, LINECALLSTATE_IDLE, 0, 0);
    });
    return request;
}

LONG ModemLineBackend::lineGetCallStatus(HCALL call, LINECALLSTATUS* status) {
    const Call* c = FindCall(call);
    if (!c) return LINEERR_INVALCALLHANDLE;
    if (status) {
        status->dwCallState = c->state;
        status->dwCallStateMode = c->mode;
        status->dwCallFeatures = c->features;
    }
    return 0;
}

LONG ModemLineBackend::lineDeallocateCall(HCALL call) {
    const Call* c = FindCall(call);
    if (!c) return LINEERR_INVALCALLHANDLE;
    if (Line* l = FindLine(c->line)) {
        // Frees the line for the next lineMakeCall. Commands already in the channel are not
        // cancelled; their handlers find no call and change nothing.
        if (l->call == call) l->call = 0;
    }
    m_calls.erase(call);
    return 0;
}

// Catches the end of a call that comes after its dial was answered: NO CARRIER on a connected call
// disconnects it with LINEDISCONNECTMODE_NORMAL. Lines that are no final result are ignored, and
// so is a call still in set-up, whose state is idle.
void ModemLineBackend::OnUnsolicited(HLINE line, const QString& text) {
    Line* l = FindLine(line);
    Call* c = l ? FindCall(l->call) : nullptr;
    if (!c || c->dropping || c->state == LINECALLSTATE_IDLE ||
        c->state == LINECALLSTATE_DISCONNECTED)
        return;
    const auto result = ParseFinalResult(text);
    if (!result || *result == AtResult::Ok || *result == AtResult::Connect) return;
    SetCallState(l->call, LINECALLSTATE_DISCONNECTED, DisconnectMode(*result), 0);
}

// LINE_CLOSE names a handle that is already gone: the line and its call were released first, so a
// later lineClose or lineDrop on them returns an invalid handle error.
void ModemLineBackend::OnVanished(HLINE line) {
    if (!FindLine(line)) return;
    ReleaseLine(line, true);
    Post(line, LINE_CLOSE, 0, 0, 0);
}
