#pragma once
// The time of day as the programs read it; tests install a fixed clock.

#include <QDateTime>

namespace tarvex {

class Clock {
public:
    virtual ~Clock() = default;
    // Local date and time now.
    virtual QDateTime Now() const;

    static Clock& Get();
    static void Install(Clock* clock);  // not owned; null: the system clock
};

// Every call of an invoice is a local time, and each conversion asks the C library for
// the zone. Without TZ in the environment it looks at /etc/localtime again on every
// conversion (a file-system lookup each, a third of the time of filling a long list);
// with the same zone named in TZ it reads the zone once. Called first thing in main,
// before any thread starts: sets TZ to the system's zone file when TZ is not set, and
// leaves a TZ the user chose alone. The programs then follow a change of the system's
// zone at their next start.
void KeepLocalTimeZone();

}  // namespace tarvex
