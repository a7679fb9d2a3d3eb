// Late binding of the telephony back end. The dialer starts and runs without
// telephony when no back end can be had: the back end is made on the first
// telephony call of the run, once only; when that fails, every entry point
// answers LINEERR_OPERATIONUNAVAIL for the rest of the run.
#pragma once

#include <functional>
#include <memory>

#include "telephony/linebackend.h"

class TelephonyLibrary {
public:
    using Factory = std::function<std::unique_ptr<LineBackend>()>;

    // The default factory makes the modem back end (modembackend.h).
    TelephonyLibrary();
    explicit TelephonyLibrary(Factory factory);
    ~TelephonyLibrary();

    // Replaces the factory; only before the first telephony call.
    void SetFactory(Factory factory) {
        if (m_state == State::NotLoaded) m_factory = std::move(factory);
    }
    // The bound back end, or null (not yet loaded, or failed).
    LineBackend* Backend() const { return m_backend.get(); }

    LONG lineClose(HLINE line);
    LONG lineDeallocateCall(HCALL call);
    LONG lineDial(HCALL call, const QByteArray& destAddress, quint32 countryCode);
    LONG lineDrop(HCALL call);
    LONG lineGetAddressCaps(HLINEAPP app, quint32 deviceId, quint32 addressId, quint32 apiVersion,
                            LINEADDRESSCAPS* caps);
    LONG lineGetAddressStatus(HLINE line, quint32 addressId, LINEADDRESSSTATUS* status);
    LONG lineGetCallStatus(HCALL call, LINECALLSTATUS* status);
    LONG lineGetDevCaps(HLINEAPP app, quint32 deviceId, quint32 apiVersion, LINEDEVCAPS* caps);
    LONG lineGetID(HLINE line, quint32 addressId, HCALL call, quint32 select, VARSTRING* id,
                   const QString& deviceClass);
    LONG lineInitialize(HLINEAPP* app, LINECALLBACK callback, const QString& appName,
                        quint32* numDevs);
    LONG lineMakeCall(HLINE line, HCALL* call, const QByteArray& destAddress, quint32 countryCode,
                      const LINECALLPARAMS* params);
    LONG lineNegotiateAPIVersion(HLINEAPP app, quint32 deviceId, quint32 lowVersion,
                                 quint32 highVersion, quint32* apiVersion);
    LONG lineOpen(HLINEAPP app, quint32 deviceId, HLINE* line, quint32 apiVersion,
                  quint32 privileges, quint32 mediaModes);
    LONG lineSetStatusMessages(HLINE line, quint32 lineStates, quint32 addressStates);
    LONG lineShutdown(HLINEAPP app);

private:
    enum class State { NotLoaded, Loaded, Failed };
    LineBackend* Bind();

    Factory m_factory;
    State m_state = State::NotLoaded;
    std::unique_ptr<LineBackend> m_backend;
};
