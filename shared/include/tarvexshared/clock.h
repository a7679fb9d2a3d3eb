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

}  // namespace tarvex
