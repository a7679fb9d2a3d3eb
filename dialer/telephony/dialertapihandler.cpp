/*
 * Translates the events of the base line handler for the dialer: progress goes out as DialerNotify
 * with the id stored by Create, and a failed dial becomes a ShowMessage text under one common
 * title. Busy, no dial tone and no usable line have fixed texts; other failures hand their
 * disconnect mode to NotConnectedText, which picks the wording. Create has to run first, since
 * until then the events carry id 0.
 */
#include "telephony/dialertapihandler.h"

namespace {

const QString kUnableToMakeCall = QStringLiteral("Unable to make the call");

// Why a dial ended before the call connected, by the line's disconnect mode.
QString NotConnectedText(quint32 mode);

}  // namespace

// The id and m_dataModem are set before the base Create runs, so an event raised during it already
// carries the right id.
bool CDialerTapiHandler::Create(const QString& appName, unsigned notificationId, QObject* owner) {
    m_notificationId = notificationId;
    m_dataModem = false;
    return CTapiHandler::Create(appName, owner);
}

void CDialerTapiHandler::OnConnected() {
    emit DialerNotify(m_notificationId, kCallStarted);
}

void CDialerTapiHandler::OnIdle() {
    emit DialerNotify(m_notificationId, kCallEnded);
}

void CDialerTapiHandler::OnCallEnding() {
    emit DialerNotify(m_notificationId, kCallEnding);
}

void CDialerTapiHandler::OnBusy() {
    ShowMessage(QStringLiteral("The line is busy."), kUnableToMakeCall);
}

void CDialerTapiHandler::OnNoDialTone() {
    ShowMessage(QStringLiteral(
                    "No dial tone detected, please verify that the phone is currently available."),
                kUnableToMakeCall);
}

void CDialerTapiHandler::OnNoUsableLine() {
    ShowMessage(
        QStringLiteral("No available modem found.   Please verify that no other application "
                       "is currently using the modem."),
        kUnableToMakeCall);
}

void CDialerTapiHandler::OnNotConnected(quint32 mode) {
    ShowMessage(NotConnectedText(mode), kUnableToMakeCall);
}

// ---- Texts of dials that ended without a call (the modem's answer in brackets)
namespace {

// Busy and no dial tone have no case here because they have handlers of their own. A dial that
// timed out arrives as LINEDISCONNECTMODE_UNAVAIL and gets the default text.
QString NotConnectedText(quint32 mode) {
    switch (mode) {
        case LINEDISCONNECTMODE_NORMAL:
            return QStringLiteral(
                "The call could not be connected (NO CARRIER).\nPlease verify the number "
                "and try again.");
        case LINEDISCONNECTMODE_BADADDRESS:
            return QStringLiteral(
                "The modem refused to dial the number (ERROR).\nPlease verify the number "
                "and the modem's settings.");
        case LINEDISCONNECTMODE_NOANSWER:
            return QStringLiteral("There was no answer (NO ANSWER).");
        default:
            return QStringLiteral(
                "The call could not be connected.\nPlease verify that the modem is "
                "connected to the phone line.");
    }
}

}  // namespace
