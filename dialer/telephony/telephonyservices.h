// What the telephony layer asks of its surroundings, behind small interfaces
// that tests replace: message boxes, time limits, the clock they count on and
// the list of devices.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "tarvexshared/boxcodes.h"

class QObject;

// Buttons and answers of a message box.
using tarvex::IDNO;
using tarvex::IDOK;
using tarvex::IDYES;
using tarvex::MB_OK;
using tarvex::MB_YESNO;

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows a modal box owned by parent (may be null) and returns the answer
    // (IDOK, IDYES or IDNO).
    virtual int Show(QObject* parent, const QString& text, const QString& caption, int buttons) = 0;
};

// Used when nothing else was given: writes the box to the log and answers OK
// (No for a question).
class LogMessageBoxes : public MessageBoxes {
public:
    int Show(QObject* parent, const QString& text, const QString& caption, int buttons) override;
};

// Time limits of the telephony layer, in milliseconds.
struct TelephonyTimings {
    int commandMs = 2000;     // a simple modem command (ATZ, initialisation, S7 query)
    int quietMs = 500;        // the modem's silence after ATZ, a late answer or an interruption
    int dialExtraMs = 10000;  // added to the modem's S7 for a dial command
    int s7UnitMs = 1000;      // one unit of S7 (seconds)
    int hangUpMs = 5000;      // the modem's answer to ATH0
    int idleWaitMs = 30000;   // a wait for a call state
    int replyWaitMs = 30000;  // a wait for the answer to a request
    int reinitWaitMs = 5000;  // the pause before asking again after "re-initialise"
};

// The time that the layer's limits and pauses count on. The real clock is the
// machine's steady clock, its timers Qt's; a test hands in a clock that it moves
// itself. A clock outlives everything it was handed to.
class TelephonyClock {
public:
    // A single-shot timer: its action runs from the event loop of the thread that
    // started it, once the time has passed.
    class Timer {
    public:
        virtual ~Timer() = default;
        // Starts anew: the action runs once ms have passed (at once for 0 or less).
        virtual void Start(int ms) = 0;
        virtual void Stop() = 0;
        virtual bool IsActive() const = 0;
    };

    virtual ~TelephonyClock() = default;
    // Milliseconds since a fixed moment of this clock.
    virtual qint64 NowMs() const = 0;
    virtual std::unique_ptr<Timer> NewTimer(std::function<void()> action) = 0;

    // The machine's steady clock (the clock of a layer given none).
    static TelephonyClock& Real();
};

// Candidate modem devices, in the order in which they become line ids.
class DeviceLister {
public:
    virtual ~DeviceLister() = default;
    virtual QStringList Devices() const = 0;
};

// The devices given (a setting), else those of the environment variable
// CALDERIN_MODEMS (paths separated by ':'), else /dev/serial/by-id/*, then
// /dev/ttyACM* and /dev/ttyUSB* that no by-id name already stands for.
class DefaultDeviceLister : public DeviceLister {
public:
    explicit DefaultDeviceLister(QStringList configured = {},
                                 QString deviceRoot = QStringLiteral("/dev"))
        : m_configured(std::move(configured)), m_deviceRoot(std::move(deviceRoot)) {}
    QStringList Devices() const override;

private:
    QStringList m_configured;
    QString m_deviceRoot;
};

// Characters that a Hayes modem accepts in a dial command: digits, '*', '#',
// A-D, ',' (pause), 'T' and 'P' (tone, pulse), 'W' (wait for dial tone), '@'
// (wait for quiet answer) and '$' (wait for the billing tone).
bool IsModemDialCharacter(char c);

// A number made fit for a Hayes dial command: blanks, brackets and dashes go,
// and so do the modifiers that the dialer does not handle itself (';' return
// to command mode, '!' hook flash, 'R' reverse mode, 'S=n' stored number) and
// every character that is not a dial character. Kept: the modem's dial
// characters and '?', at which the line handler pauses.
QString CleanDialString(const QString& number);
