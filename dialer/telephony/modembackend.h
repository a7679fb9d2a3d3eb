// The telephony interface on a Hayes-compatible voice modem. Each candidate
// serial device is one line with one address. Opening a line takes the port
// exclusively; a call resets and sets up the modem (ATZ, ATE0V1Q0X4&D2),
// reads S7 and dials in voice mode: the first piece with ATDT<piece>;, later
// pieces with ATD<piece>; (the modem stays off-hook in command mode). The OK
// of a piece that ends the number is the connection; BUSY, NO DIALTONE and
// the other final results disconnect the call with their reason. Dropping a
// call sends ATH0 and falls back to dropping DTR.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <map>
#include <memory>

#include "telephony/atchannel.h"
#include "telephony/linebackend.h"
#include "telephony/telephonyservices.h"

class SerialPort;

class ModemLineBackend : public QObject, public LineBackend {
    Q_OBJECT
public:
    // The time limits count on clock (null: the real one).
    explicit ModemLineBackend(std::shared_ptr<const DeviceLister> lister = {},
                              TelephonyTimings timings = {}, TelephonyClock* clock = nullptr);
    ~ModemLineBackend() override;

    // The dial-modifier characters that a Hayes modem handles itself ('W', 'w'
    // and '@'); the line handler cuts the number at the others.
    static constexpr quint32 kDevCapFlags =
        LINEDEVCAPFLAGS_DIALDIALTONE | LINEDEVCAPFLAGS_DIALQUIET;

    LONG lineInitialize(HLINEAPP* app, LINECALLBACK callback, const QString& appName,
                        quint32* numDevs) override;
    LONG lineShutdown(HLINEAPP app) override;
    LONG lineNegotiateAPIVersion(HLINEAPP app, quint32 deviceId, quint32 lowVersion,
                                 quint32 highVersion, quint32* apiVersion) override;
    LONG lineGetDevCaps(HLINEAPP app, quint32 deviceId, quint32 apiVersion,
                        LINEDEVCAPS* caps) override;
    LONG lineGetAddressCaps(HLINEAPP app, quint32 deviceId, quint32 addressId, quint32 apiVersion,
                            LINEADDRESSCAPS* caps) override;
    LONG lineOpen(HLINEAPP app, quint32 deviceId, HLINE* line, quint32 apiVersion,
                  quint32 privileges, quint32 mediaModes) override;
    LONG lineClose(HLINE line) override;
    LONG lineSetStatusMessages(HLINE line, quint32 lineStates, quint32 addressStates) override;
    LONG lineGetAddressStatus(HLINE line, quint32 addressId, LINEADDRESSSTATUS* status) override;
    LONG lineGetID(HLINE line, quint32 addressId, HCALL call, quint32 select, VARSTRING* id,
                   const QString& deviceClass) override;
    LONG lineMakeCall(HLINE line, HCALL* call, const QByteArray& destAddress, quint32 countryCode,
                      const LINECALLPARAMS* params) override;
    LONG lineDial(HCALL call, const QByteArray& destAddress, quint32 countryCode) override;
    LONG lineDrop(HCALL call) override;
    LONG lineGetCallStatus(HCALL call, LINECALLSTATUS* status) override;
    LONG lineDeallocateCall(HCALL call) override;

private:
    struct Line {
        quint32 deviceId = 0;
        SerialPort* port = nullptr;
        AtChannel* channel = nullptr;
        HCALL call = 0;
    };
    struct Call {
        HLINE line = 0;
        quint32 state = LINECALLSTATE_IDLE;
        quint32 mode = 0;
        quint32 features = 0;
        int s7 = 50;
        bool failed = false;  // the set-up before the dial failed
        bool dropping = false;
    };

    bool ValidDevice(HLINEAPP app, quint32 deviceId) const;
    Line* FindLine(HLINE line);
    Call* FindCall(HCALL call);
    LONG NextRequest();
    void Post(quint32 device, quint32 message, quint32 p1, quint32 p2, quint32 p3);
    void SetCallState(HCALL call, quint32 state, quint32 mode, quint32 features);
    void SendDial(HCALL call, const QByteArray& command, bool partial, LONG request);
    void OnDialResult(HCALL call, bool partial, const AtResponse& response);
    void FailRequest(HCALL call, LONG request, LONG error = LINEERR_OPERATIONFAILED);
    void OnUnsolicited(HLINE line, const QString& text);
    void OnVanished(HLINE line);
    void ReleaseLine(HLINE line, bool deferred);

    std::shared_ptr<const DeviceLister> m_lister;
    TelephonyTimings m_timings;
    TelephonyClock* m_clock = nullptr;
    HLINEAPP m_app = 0;
    quint32 m_generation = 0;
    LINECALLBACK m_callback = nullptr;
    QStringList m_devices;
    std::map<HLINE, Line> m_lines;
    std::map<HCALL, Call> m_calls;
    quint32 m_nextHandle = 1;
    LONG m_nextRequest = 1;
};
