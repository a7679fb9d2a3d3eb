#include "telephony/dialertapihandler.h"

namespace {

const QString kUnableToMakeCall = QStringLiteral("Unable to make the call");

}  // namespace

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
