#pragma once

#include <brix.h>

#include <cstdint>
#include <string>

#include "pomelor/cdr.h"

// The state of one call detail record.
class CTarvexCdrImpl {
public:
    std::int32_t rateClass = -1;
    std::uint32_t straightMiles = 0;
    std::uint32_t tariffMiles = 0;
    CTime time;  // set through SetStart, which keeps its local fields with it
    std::int32_t region = -1;
    std::int32_t firstIncrement = 0;
    std::int32_t nextIncrement = 0;
    std::uint32_t duration = 0;
    std::string planName;
    std::int32_t planNumber = -1;
    // What the display text is made of (made when asked: a record keeps no long text)
    enum class Shown : std::uint8_t { Nothing, Domestic, International };
    Shown shown = Shown::Nothing;
    std::int32_t dialCode = 0;       // International: the country's dial code
    std::string shownNumber;         // Domestic: the number; International: its local part
    std::int32_t customerClass = 0;  // 1 residential, 2 business (as the plan catalogue)
    std::int32_t startYear = 0;      // local fields of time
    std::int32_t startDate = 0;      // MMDD
    std::int32_t startTime = 0;      // HHMM

    // Sets the start and works out its local date and time once, so that rating the
    // record again and again (on any thread) never asks the time zone.
    void SetStart(const CTime& start);
    bool IsValid() const;
    // "-1-(212)-555-1234", "-011-(33)-1234567", or empty for a record with no number.
    std::string DisplayText() const;
    // The engine's input for this call; CdrErrUninitialized for an invalid record.
    int FillCallRecord(CallRecord& out) const;
};
