/*
 * Each entry point goes through Bind and then hands its arguments to the back end's method of the
 * same name, returning that method's result unchanged. The state moves once, from NotLoaded to
 * Loaded or Failed, and nothing here moves it back, so the back end stays bound after lineShutdown
 * until the library object is destroyed. Callers need no load step, but must be ready for
 * LINEERR_OPERATIONUNAVAIL from any of these calls.
 */
#include "telephony/telephonylibrary.h"

#include "telephony/modembackend.h"

// The lambda is only stored here; no modem back end exists until Bind runs it.
TelephonyLibrary::TelephonyLibrary()
    : m_factory([] { return std::unique_ptr<LineBackend>(new ModemLineBackend()); }) {}

// An empty factory is accepted; the first telephony call then ends in Failed.
TelephonyLibrary::TelephonyLibrary(Factory factory) : m_factory(std::move(factory)) {}

TelephonyLibrary::~TelephonyLibrary() = default;

// The state, not the pointer, decides whether to try, so a factory that returned null is not run
// again.
LineBackend* TelephonyLibrary::Bind() {
    if (m_state == State::NotLoaded) {
        if (m_factory) m_backend = m_factory();
        m_state = m_backend ? State::Loaded : State::Failed;
    }
    return m_state == State::Loaded ? m_backend.get() : nullptr;
}

// The macro declares a local and returns on both paths, so it has to be the whole body of a
// function.
#define TELEPHONY_FORWARD(call)                    \
    LineBackend* backend = Bind();                 \
    if (!backend) return LINEERR_OPERATIONUNAVAIL; \
    return backend->call

LONG TelephonyLibrary::lineClose(HLINE line) {
    TELEPHONY_FORWARD(lineClose(line));
}

LONG TelephonyLibrary::lineDeallocateCall(HCALL call) {
    TELEPHONY_FORWARD(lineDeallocateCall(call));
}

LONG TelephonyLibrary::lineDial(HCALL call, const QByteArray& destAddress, quint32 countryCode) {
    TELEPHONY_FORWARD(lineDial(call, destAddress, countryCode));
}

LONG TelephonyLibrary::lineDrop(HCALL call) {
    TELEPHONY_FORWARD(lineDrop(call));
}

LONG TelephonyLibrary::lineGetAddressCaps(HLINEAPP app, quint32 deviceId, quint32 addressId,
                                          quint32 apiVersion, LINEADDRESSCAPS* caps) {
    TELEPHONY_FORWARD(lineGetAddressCaps(app, deviceId, addressId, apiVersion, caps));
}

LONG TelephonyLibrary::lineGetAddressStatus(HLINE line, quint32 addressId,
                                            LINEADDRESSSTATUS* status) {
    TELEPHONY_FORWARD(lineGetAddressStatus(line, addressId, status));
}

LONG TelephonyLibrary::lineGetCallStatus(HCALL call, LINECALLSTATUS* status) {
    TELEPHONY_FORWARD(lineGetCallStatus(call, status));
}

LONG TelephonyLibrary::lineGetDevCaps(HLINEAPP app, quint32 deviceId, quint32 apiVersion,
                                      LINEDEVCAPS* caps) {
    TELEPHONY_FORWARD(lineGetDevCaps(app, deviceId, apiVersion, caps));
}

LONG TelephonyLibrary::lineGetID(HLINE line, quint32 addressId, HCALL call, quint32 select,
                                 VARSTRING* id, const QString& deviceClass) {
    TELEPHONY_FORWARD(lineGetID(line, addressId, call, select, id, deviceClass));
}

// Without a back end the early return leaves app and numDevs unwritten, so the caller must check
// the result before it reads them. The same holds for the other calls that fill in a result.
LONG TelephonyLibrary::lineInitialize(HLINEAPP* app, LINECALLBACK callback, const QString& appName,
                                      quint32* numDevs) {
    TELEPHONY_FORWARD(lineInitialize(app, callback, appName, numDevs));
}

LONG TelephonyLibrary::lineMakeCall(HLINE line, HCALL* call, const QByteArray& destAddress,
                                    quint32 countryCode, const LINECALLPARAMS* params) {
    TELEPHONY_FORWARD(lineMakeCall(line, call, destAddress, countryCode, params));
}

LONG TelephonyLibrary::lineNegotiateAPIVersion(HLINEAPP app, quint32 deviceId, quint32 lowVersion,
                                               quint32 highVersion, quint32* apiVersion) {
    TELEPHONY_FORWARD(lineNegotiateAPIVersion(app, deviceId, lowVersion, highVersion, apiVersion));
}

LONG TelephonyLibrary::lineOpen(HLINEAPP app, quint32 deviceId, HLINE* line, quint32 apiVersion,
                                quint32 privileges, quint32 mediaModes) {
    TELEPHONY_FORWARD(lineOpen(app, deviceId, line, apiVersion, privileges, mediaModes));
}

LONG TelephonyLibrary::lineSetStatusMessages(HLINE line, quint32 lineStates,
                                             quint32 addressStates) {
    TELEPHONY_FORWARD(lineSetStatusMessages(line, lineStates, addressStates));
}

LONG TelephonyLibrary::lineShutdown(HLINEAPP app) {
    TELEPHONY_FORWARD(lineShutdown(app));
}

#undef TELEPHONY_FORWARD
