// The telephony interface that the line handler drives. A back end answers
// every operation; one that does not offer an operation keeps the default,
// which refuses it with LINEERR_OPERATIONUNAVAIL. Asynchronous operations
// (make call, dial, drop) return a positive request id and answer later with
// LINE_REPLY through the callback; all callbacks arrive through the event
// loop of the thread that initialised the back end, never from inside the
// operation that caused them.
#pragma once

#include "telephony/linedefs.h"

// Return values share one scheme: negative is a LINEERR_ code, 0 means done, positive is the id
// that a later LINE_REPLY repeats. The defaults below leave their output arguments untouched, so a
// caller must check the result before it reads a handle, a count or a structure.
class LineBackend {
public:
    // Lets a back end be destroyed through a LineBackend pointer with its own destructor run,
    // which for the modem closes the open lines.
    virtual ~LineBackend() = default;

    // Has to succeed first: the handle stored in app is what the device queries and lineOpen ask
    // for. Device ids run from 0 to numDevs - 1, so with 2 devices the valid ids are 0 and 1.
    virtual LONG lineInitialize(HLINEAPP* app, LINECALLBACK callback, const QString& appName,
                                quint32* numDevs) {
        Q_UNUSED(app)
        Q_UNUSED(callback)
        Q_UNUSED(appName)
        Q_UNUSED(numDevs)
        return LINEERR_OPERATIONUNAVAIL;
    }
    virtual LONG lineShutdown(HLINEAPP app) {
        Q_UNUSED(app)
        return LINEERR_OPERATIONUNAVAIL;
    }
    virtual LONG lineNegotiateAPIVersion(HLINEAPP app, quint32 deviceId, quint32 lowVersion,
                                         quint32 highVersion, quint32* apiVersion) {
        Q_UNUSED(app)
        Q_UNUSED(deviceId)
        Q_UNUSED(lowVersion)
        Q_UNUSED(highVersion)
        Q_UNUSED(apiVersion)
        return LINEERR_OPERATIONUNAVAIL;
    }
    virtual LONG lineGetDevCaps(HLINEAPP app, quint32 deviceId, quint32 apiVersion,
                                LINEDEVCAPS* caps) {
        Q_UNUSED(app)
        Q_UNUSED(deviceId)
        Q_UNUSED(apiVersion)
        Q_UNUSED(caps)
        return LINEERR_OPERATIONUNAVAIL;
    }
    virtual LONG lineGetAddressCaps(HLINEAPP app, quint32 deviceId, quint32 addressId,
                                    quint32 apiVersion, LINEADDRESSCAPS* caps) {
        Q_UNUSED(app)
        Q_UNUSED(deviceId)
        Q_UNUSED(addressId)
        Q_UNUSED(apiVersion)
        Q_UNUSED(caps)
        return LINEERR_OPERATIONUNAVAIL;
    }
    virtual LONG lineOpen(HLINEAPP app, quint32 deviceId, HLINE* line, quint32 apiVersion,
                          quint32 privileges, quint32 mediaModes) {
        Q_UNUSED(app)
        Q_UNUSED(deviceId)
        Q_UNUSED(line)
        Q_UNUSED(apiVersion)
        Q_UNUSED(privileges)
        Q_UNUSED(mediaModes)
        return LINEERR_OPERATIONUNAVAIL;
    }
    virtual LONG lineClose(HLINE line) {
        Q_UNUSED(line)
        return LINEERR_OPERATIONUNAVAIL;
    }
    virtual LONG lineSetStatusMessages(HLINE line, quint32 lineStates, quint32 addressStates) {
        Q_UNUSED(line)
        Q_UNUSED(lineStates)
        Q_UNUSED(addressStates)
        return LINEERR_OPERATIONUNAVAIL;
    }
    virtual LONG lineGetAddressStatus(HLINE line, quint32 addressId, LINEADDRESSSTATUS* status) {
        Q_UNUSED(line)
        Q_UNUSED(addressId)
        Q_UNUSED(status)
        return LINEERR_OPERATIONUNAVAIL;
    }
    // With LINECALLSELECT_CALL in select, the modem back end finds the line through call and
    // ignores the line argument; otherwise it uses line.
    virtual LONG lineGetID(HLINE line, quint32 addressId, HCALL call, quint32 select, VARSTRING* id,
                           const QString& deviceClass) {
        Q_UNUSED(line)
        Q_UNUSED(addressId)
        Q_UNUSED(call)
        Q_UNUSED(select)
        Q_UNUSED(id)
        Q_UNUSED(deviceClass)
        return LINEERR_OPERATIONUNAVAIL;
    }
    // A positive result means only that the request was accepted. A destAddress ending in ';'
    // keeps the number open for lineDial: "12;" followed by lineDial with "34" dials 1234 in two
    // steps.
    virtual LONG lineMakeCall(HLINE line, HCALL* call, const QByteArray& destAddress,
                              quint32 countryCode, const LINECALLPARAMS* params) {
        Q_UNUSED(line)
        Q_UNUSED(call)
        Q_UNUSED(destAddress)
        Q_UNUSED(countryCode)
        Q_UNUSED(params)
        return LINEERR_OPERATIONUNAVAIL;
    }
    virtual LONG lineDial(HCALL call, const QByteArray& destAddress, quint32 countryCode) {
        Q_UNUSED(call)
        Q_UNUSED(destAddress)
        Q_UNUSED(countryCode)
        return LINEERR_OPERATIONUNAVAIL;
    }
    // The reply answers the request, not the hang-up: the modem back end reports the end of the
    // call separately, as LINECALLSTATE_IDLE. The handle stays valid until lineDeallocateCall.
    virtual LONG lineDrop(HCALL call) {
        Q_UNUSED(call)
        return LINEERR_OPERATIONUNAVAIL;
    }
    virtual LONG lineGetCallStatus(HCALL call, LINECALLSTATUS* status) {
        Q_UNUSED(call)
        Q_UNUSED(status)
        return LINEERR_OPERATIONUNAVAIL;
    }
    // Only forgets the handle and hangs nothing up, so a call still running needs lineDrop first.
    virtual LONG lineDeallocateCall(HCALL call) {
        Q_UNUSED(call)
        return LINEERR_OPERATIONUNAVAIL;
    }
};
