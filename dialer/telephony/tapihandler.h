// The dialer's line handler: starts the telephony layer, finds the lines that
// can place voice calls, places, watches and ends calls, and turns call events
// into its own messages (connected, idle, busy, no dial tone). Everything runs
// on the thread that created it, driven by its event loop; the waits of a dial
// and of a hang-up run nested event loops with time limits, during which the
// callbacks of the telephony layer and the user's requests are handled.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "telephony/serialport.h"
#include "telephony/telephonylibrary.h"
#include "telephony/telephonyservices.h"

// Private messages of the handler, sent (handled at once) to itself.
constexpr quint32 UM_TAPI_CONNECTED = 0x0400 + 10000;
constexpr quint32 UM_TAPI_IDLE = 0x0400 + 10001;
constexpr quint32 UM_TAPI_BUSY = 0x0400 + 10002;
constexpr quint32 UM_TAPI_NODIALTONE = 0x0400 + 10003;

constexpr quint32 kNoLineInUse = 0xFFFF;

// One row of the partial-dial table: a dial modifier that a line may not
// handle itself, the error with which the line refuses it, the capability
// flag with which it says it can dial it (0: none can) and the prompt shown
// while dialling pauses at it.
struct PartialDialEntry {
    LONG errorCode;
    quint32 capabilityFlag;
    QString character;
    QString prompt;
};

class CTapiHandler : public QObject {
    Q_OBJECT
public:
    CTapiHandler();
    ~CTapiHandler() override;

    // Surroundings, set before Create. The back end factory defaults to the
    // modem back end; message boxes default to the log.
    void SetBackendFactory(TelephonyLibrary::Factory factory);
    void SetMessageBoxes(MessageBoxes* boxes) { m_boxes = boxes; }
    void SetTimings(const TelephonyTimings& timings) { m_timings = timings; }
    // The clock that the waits count on (null: the real one); the back end takes its own.
    void SetClock(TelephonyClock* clock);
    // The line that the user chose (the setting DeviceName). The first usable
    // line stands in when no usable line has that name.
    void SetDeviceName(const QString& name);

    virtual bool Create(const QString& appName, QObject* owner);
    virtual void OnConnected() {}
    virtual void OnIdle() {}
    // The call (or the dial) ends now: called at the start of a hang-up, before the modem is
    // asked to hang up and waited for, so that the owner takes the call as it stands.
    virtual void OnCallEnding() {}
    virtual void OnBusy() {}
    virtual void OnNoDialTone() {}
    // A dial ended before the call connected, for another reason than busy or no dial
    // tone (mode: a LINEDISCONNECTMODE_ value: NORMAL for NO CARRIER, BADADDRESS for ERROR).
    virtual void OnNotConnected(quint32 mode) { Q_UNUSED(mode) }
    virtual void OnNoUsableLine() {}

    bool StartTelephony(const QString& appName, QObject* owner);
    bool Initialize();
    // While no line is usable (none at the start, or none that nobody held), the devices
    // are listed and tried again: a modem plugged in, or let go by another program, is
    // found. True when a line is usable; a line found now is reported by
    // LineDeviceChanged(true). Quiet: it shows no box. Also done every kDeviceWatchMs
    // while no line is usable.
    bool LookForLines();
    int GetLineNames(QStringList& names) const;

    static void LineCallback(quint32 hDevice, quint32 dwMessage, quintptr dwInstance,
                             quint32 dwParam1, quint32 dwParam2, quint32 dwParam3);

    std::optional<LINEDEVCAPS> GetDevCaps(quint32 deviceId, quint32 apiVersion);
    std::optional<LINEADDRESSSTATUS> GetAddressStatus(HLINE line, quint32 addressId);
    std::optional<LINECALLSTATUS> GetCallStatus(HCALL call);
    std::optional<LINEADDRESSCAPS> GetAddressCaps(quint32 deviceId, quint32 addressId,
                                                  quint32 apiVersion, quint32 extVersion);

    bool Dial(const QString& number);
    bool DialNumber(const LINEDEVCAPS& caps, const QString& number, const QString& displayable);
    LINECALLPARAMS CreateCallParams(const QString& displayable) const;
    LONG WaitForReply(LONG value);
    int WaitForCallState(quint32 state);
    bool HangUp();
    bool Shutdown();
    // Ends any call (as HangUp does, waiting for the modem) and releases the
    // telephony layer. The owner calls it before it destroys the handler,
    // whose destructor only frees what is left.
    void Close();

    // Serial-port service of a connected call.
    bool OpenCommPort(SerialPort* port);
    void StopCommThreads();
    // Sends bytes to the modem during a connected call; false when no port is held.
    bool PostCommWrite(const QByteArray& bytes);

    bool IsInCall() const { return m_inCall; }
    bool IsReady() const { return m_ready; }
    // The device of the line in use has gone (unplugged) and has not come back yet. It
    // is looked for again every kDeviceWatchMs until it is there.
    bool LineDeviceMissing() const { return m_deviceMissing; }
    static constexpr int kDeviceWatchMs = 500;
    HCALL CallHandle() const { return m_hCall; }
    HLINE LineHandle() const { return m_hLine; }
    quint32 LineInUse() const { return m_lineInUse; }
    quint32 DeviceCount() const { return m_deviceCount; }
    bool HoldsCommPort() const { return !m_commPort.isNull(); }
    SerialPort* CommPort() const { return m_commPort; }

signals:
    // The device of the line in use went away (false) or came back (true); true also when
    // a usable line is found where there was none.
    void LineDeviceChanged(bool present);

protected:
    int ShowMessage(const QString& text, const QString& caption, int buttons = MB_OK);
    void SendTapiMessage(quint32 message);
    // Starts the system's modem set-up; there is none here, so false.
    virtual bool LaunchModemControlPanel() { return false; }

    QObject* m_pOwner = nullptr;
    bool m_dataModem = false;

private:
    void OnReply(quint32 requestId, quint32 result);
    void OnLineClose();
    void OnLineDevState(quint32 state, quint32 param2, quint32 param3);
    void OnLineCreate(quint32 deviceId);
    void OnCallState(HCALL call, quint32 state, quint32 mode, quint32 privilege);
    // Ends the call, then shows text (saying that the call was closed when there was one).
    void HangUpAndSay(const QString& text);
    // Whether the device of the line in use is there; when it is not, it is watched for
    // until it comes back (LineDeviceChanged).
    bool LineDevicePresent();
    void SetLineDeviceMissing(bool missing);
    void WatchLineDevice();
    void WatchForLines();
    void OfferModemControlPanel();
    quint32 NegotiateApiVersion(quint32 deviceId);
    quint32 NegotiateApiVersion14(quint32 deviceId);
    quint32 NegotiateVersionFrom(quint32 deviceId, quint32 lowVersion);
    void BuildDeviceList();
    int VerifyUsableLine(quint32 deviceId);
    void ChooseLineInUse();
    void RequestHangUpFromPort();
    // Serves the event loop until WakeWaits or the deadline (a time of the clock).
    void WaitForEvent(qint64 deadlineMs);
    void WakeWaits();

    TelephonyLibrary m_lib;
    MessageBoxes* m_boxes = nullptr;
    TelephonyTimings m_timings;
    TelephonyClock* m_clock = &TelephonyClock::Real();
    QString m_deviceName;

    bool m_inCall = false;
    bool m_ready = false;
    bool m_hangingUp = false;
    QString m_appName;
    QList<quint32> m_lineIds;
    QStringList m_lineNames;
    HLINEAPP m_hLineApp = 0;
    HCALL m_hCall = 0;
    HLINE m_hLine = 0;
    quint32 m_deviceCount = 0;
    quint32 m_lineInUse = kNoLineInUse;
    QList<PartialDialEntry> m_partialDial;
    quint32 m_lineApiVersion = 0;
    quint32 m_callState = 0;
    LONG m_dialFailure = 0;  // why the last DialNumber failed: a line error, or 0
    bool m_connectedHandled = false;
    bool m_shuttingDown = false;
    bool m_replyReceived = false;
    LONG m_awaitedRequest = 0;
    LONG m_replyResult = 0;
    bool m_stateChanged = false;
    bool m_replyWaitFinished = false;
    bool m_stateWaitFinished = false;

    bool m_deviceMissing = false;
    std::unique_ptr<TelephonyClock::Timer> m_deviceWatch;
    std::unique_ptr<TelephonyClock::Timer> m_lineSearch;  // while no line is usable

    QPointer<SerialPort> m_commPort;
    QList<QMetaObject::Connection> m_commConnections;
    QList<bool*> m_waitFlags;  // one per running wait

    static CTapiHandler* s_current;
};
