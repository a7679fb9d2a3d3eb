// Names and values of the line telephony layer: result codes, call states,
// capability bits, callback messages and the structures that the line
// handler reads. The back end (modembackend.h) speaks in these terms.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

using HLINEAPP = quint32;
using HLINE = quint32;
using HCALL = quint32;
using LONG = qint32;

// Callback of the telephony layer: device (line or call handle), message,
// callback instance, three parameters.
using LINECALLBACK = void (*)(quint32 hDevice, quint32 dwMessage, quintptr dwInstance,
                              quint32 dwParam1, quint32 dwParam2, quint32 dwParam3);

// Result codes (negative as signed 32-bit values).
constexpr LONG lineErr(quint32 v) {
    return static_cast<LONG>(v);
}
constexpr LONG LINEERR_ALLOCATED = lineErr(0x80000001);
constexpr LONG LINEERR_DIALBILLING = lineErr(0x80000008);
constexpr LONG LINEERR_DIALDIALTONE = lineErr(0x80000009);
constexpr LONG LINEERR_DIALPROMPT = lineErr(0x8000000A);
constexpr LONG LINEERR_DIALQUIET = lineErr(0x8000000B);
constexpr LONG LINEERR_BADDEVICEID = lineErr(0x80000002);
constexpr LONG LINEERR_INCOMPATIBLEAPIVERSION = lineErr(0x8000000C);
constexpr LONG LINEERR_INVALADDRESS = lineErr(0x80000015);
constexpr LONG LINEERR_INVALCALLHANDLE = lineErr(0x8000001D);
constexpr LONG LINEERR_INVALLINEHANDLE = lineErr(0x8000002B);
constexpr LONG LINEERR_INVALAPPHANDLE = lineErr(0x80000017);
constexpr LONG LINEERR_NODEVICE = lineErr(0x80000042);
constexpr LONG LINEERR_OPERATIONFAILED = lineErr(0x80000048);
constexpr LONG LINEERR_OPERATIONUNAVAIL = lineErr(0x80000049);
constexpr LONG LINEERR_RESOURCEUNAVAIL = lineErr(0x80000047);
constexpr LONG LINEERR_INVALCALLSTATE = lineErr(0x8000001E);
constexpr LONG LINEERR_REINIT = lineErr(0x80000052);
// The modem answered nothing to its set-up (the modem back end's own reply code).
constexpr LONG LINEERR_MODEMSILENT = lineErr(0x80000100);

// Callback messages.
constexpr quint32 LINE_CALLSTATE = 2;
constexpr quint32 LINE_CLOSE = 3;
constexpr quint32 LINE_LINEDEVSTATE = 8;
constexpr quint32 LINE_REPLY = 12;
constexpr quint32 LINE_CREATE = 19;

// Call states.
constexpr quint32 LINECALLSTATE_IDLE = 0x1;
constexpr quint32 LINECALLSTATE_DIALTONE = 0x8;
constexpr quint32 LINECALLSTATE_DIALING = 0x20;
constexpr quint32 LINECALLSTATE_BUSY = 0x40;
constexpr quint32 LINECALLSTATE_SPECIALINFO = 0x80;
constexpr quint32 LINECALLSTATE_CONNECTED = 0x100;
constexpr quint32 LINECALLSTATE_PROCEEDING = 0x200;
constexpr quint32 LINECALLSTATE_DISCONNECTED = 0x4000;

// Reasons of a disconnection.
constexpr quint32 LINEDISCONNECTMODE_NORMAL = 0x1;
constexpr quint32 LINEDISCONNECTMODE_BUSY = 0x20;
constexpr quint32 LINEDISCONNECTMODE_NOANSWER = 0x40;
constexpr quint32 LINEDISCONNECTMODE_BADADDRESS = 0x80;
constexpr quint32 LINEDISCONNECTMODE_UNAVAIL = 0x800;
constexpr quint32 LINEDISCONNECTMODE_NODIALTONE = 0x1000;

// Line device states.
constexpr quint32 LINEDEVSTATE_DISCONNECTED = 0x8;
constexpr quint32 LINEDEVSTATE_OUTOFSERVICE = 0x80;
constexpr quint32 LINEDEVSTATE_MAINTENANCE = 0x100;
constexpr quint32 LINEDEVSTATE_REINIT = 0x40000;

// Call privileges.
constexpr quint32 LINECALLPRIVILEGE_NONE = 1;
constexpr quint32 LINECALLPRIVILEGE_MONITOR = 2;
constexpr quint32 LINECALLPRIVILEGE_OWNER = 4;

// Capabilities.
constexpr quint32 LINEBEARERMODE_VOICE = 0x1;
constexpr quint32 LINEMEDIAMODE_INTERACTIVEVOICE = 0x4;
constexpr quint32 LINEMEDIAMODE_DATAMODEM = 0x10;
constexpr quint32 LINEFEATURE_MAKECALL = 0x8;
constexpr quint32 LINEADDRFEATURE_MAKECALL = 0x2;
constexpr quint32 LINEADDRCAPFLAGS_PARTIALDIAL = 0x10000;
constexpr quint32 LINECALLFEATURE_DIAL = 0x40;
constexpr quint32 LINEDEVCAPFLAGS_DIALBILLING = 0x40;
constexpr quint32 LINEDEVCAPFLAGS_DIALQUIET = 0x80;
constexpr quint32 LINEDEVCAPFLAGS_DIALDIALTONE = 0x100;
constexpr quint32 STRINGFORMAT_ASCII = 1;
constexpr quint32 LINECALLPARAMFLAGS_IDLE = 0x2;
constexpr quint32 LINEADDRESSMODE_ADDRESSID = 1;
constexpr quint32 LINECALLSELECT_LINE = 1;
constexpr quint32 LINECALLSELECT_CALL = 4;

constexpr quint32 TAPI_VERSION_1_3 = 0x00010003;
constexpr quint32 TAPI_VERSION_1_4 = 0x00010004;

struct LINEDEVCAPS {
    quint32 dwStringFormat = STRINGFORMAT_ASCII;
    QByteArray lineName;  // raw bytes as the device gives them, normally NUL-terminated
    quint32 dwDevCapFlags = 0;
    quint32 dwBearerModes = 0;
    quint32 dwMediaModes = 0;
    quint32 dwLineFeatures = 0;
};

struct LINEADDRESSCAPS {
    quint32 dwAddrCapFlags = 0;
};

struct LINEADDRESSSTATUS {
    quint32 dwAddressFeatures = 0;
};

struct LINECALLSTATUS {
    quint32 dwCallState = 0;
    quint32 dwCallStateMode = 0;
    quint32 dwCallFeatures = 0;
};

struct LINECALLPARAMS {
    quint32 dwBearerMode = 0;
    quint32 dwMinRate = 0;
    quint32 dwMaxRate = 0;
    quint32 dwMediaMode = 0;
    quint32 dwCallParamFlags = 0;
    quint32 dwAddressMode = 0;
    quint32 dwAddressID = 0;
    QByteArray displayableAddress;
};

class SerialPort;

// What lineGetID hands out for the device class "comm/datamodem": the open
// serial port of the line (owned by the back end) and its device path.
struct VARSTRING {
    SerialPort* port = nullptr;
    QString devicePath;
};
