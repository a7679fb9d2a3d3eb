/*
 * Translates the status codes of the geography library and the rate engine into the service's own,
 * and holds the year, placeholder-plan and plan-lookup rules. The mappers are plain switches
 * without state; LookupPlan alone asks the backend, and it remembers one plan per thread.
 */
#include "codes.h"

#include <brix.h>
#include <brix/catalogue.h>
#include <brix/planinfo.h>

#include "backend.h"
#include "pomelor/cdr.h"
#include "pomelor/service.h"
#include "productionbackend.h"
#include "text.h"

namespace pomelor {

int MapGeographyCode(int status) {
    switch (status) {
        case -335:
            return RsErrIntraLata;
        case -330:
            return RsErrCaribbeanCanada;
        case -325:
            return RsErrNoState;
        case -310:
            return RsErrNoMemory;
        default:
            return status;
    }
}

int MapEngineCode(int status) {
    switch (status) {
        case RateErrRegionNotRated:
            return RsErrNoRegionRate;
        case RateErrZeroCost:
            return RsErrNoPlanRate;
        case RateErrYearNotRated:
            return RsErrYearNotRated;
        case RateErrEmptyPlan:
        case RateErrBadArgument:
        case RateErrPeriodNotRated:
        case RateErrNoSchedule:
        case RateErrNoCalendar:
        case RateErrCallFileMissing:
        case RateErrUnknownPlan:
            return status;
        default:
            return RsErrTariff;
    }
}

// MapEngineCode has no case for 0 and would turn it into RsErrTariff, so an empty ranking is taken
// out first.
int MapRankedCode(int status) {
    return status == 0 ? RsErrNoPlanRate : MapEngineCode(status);
}

// 49 gives 2049, 50 gives 1950 and 1999 stays 1999.
int ExpandYear(unsigned year) {
    if (year > 99) return static_cast<int>(year);
    return year < 50 ? 2000 + static_cast<int>(year) : 1900 + static_cast<int>(year);
}

bool IsDontKnowPlan(const std::string& name) {
    const std::string placeholder = BRIX_DONT_KNOW_PLAN_NAME;
    const std::string bare = StartsWith(placeholder, " ") ? placeholder.substr(1) : placeholder;
    return EqualsNoCase(name, placeholder) || EqualsNoCase(name, bare);
}

int LookupPlan(const std::string& name, std::string* carrier, int* first, int* next) {
    // The engine's catalogue never changes: the last plan found on this thread is kept,
    // as a list's calls name the same plan one after another. Another backend is asked
    // every time (a test's catalogue may change).
    struct Found {
        std::string name;
        int number = 0;
        std::string carrier;
        PlanInfo plan{};
    };
    thread_local Found last;
    auto answer = [carrier, first, next](const Found& found) {
        if (carrier != nullptr) *carrier = found.carrier;
        if (first != nullptr) *first = found.plan.firstIncrement;
        if (next != nullptr) *next = found.plan.nextIncrement;
        return found.number;
    };
    RatingBackend& backend = Backend();
    const bool keep = &backend == &ProductionBackend();
    // The number test keeps the initial, still empty entry from matching an empty name.
    if (keep && last.number > 0 && last.name == name) return answer(last);
    char carrierBuf[128] = {0};
    char info[128] = {0};
    // A braced list is evaluated left to right, so GetPlanNumber has filled carrierBuf before the
    // carrier string is made from it.
    Found found{name, backend.GetPlanNumber(name.c_str(), carrierBuf, info), carrierBuf, {}};
    if (found.number <= 0) return RsErrPlanNotSupported;
    if (!BrixReadPlanInfo(info, &found.plan)) return CdrErrGetGuiPlan;
    // Only a plan whose data could be read gets here, so a failed lookup is asked again next time
    // and leaves the caller's outputs alone.
    if (keep) last = found;
    return answer(found);
}

}  // namespace pomelor
