// Serial-port service of a connected call: watches the modem's port for
// failures while the call lasts and writes what is asked of it. The port's
// reading is the event loop's (the Hayes channel reads and drops what the
// modem sends during the call); a failure asks for the hang-up through a
// queued call, never from inside the port's own handlers.
#include "telephony/tapihandler.h"

#include <unistd.h>

#include "telephony/serialport.h"

bool CTapiHandler::OpenCommPort(SerialPort* port) {
  if (!port || !port->IsOpen() || port->HasVanished() || !::isatty(port->Handle())) return false;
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
  QMetaObject::invokeMethod(this, [this] { HangUp(); }, Qt::QueuedConnection);
}
