#include "codes.h"

#include <brix.h>
#include <brix/catalogue.h>
#include <brix/planinfo.h>

#include "backend.h"
#include "pomelor/cdr.h"
#include "pomelor/service.h"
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

int MapRankedCode(int status) {
    return status == 0 ? RsErrNoPlanRate : MapEngineCode(status);
}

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
    char carrierBuf[128] = {0};
    char info[128] = {0};
    const int number = Backend().GetPlanNumber(name.c_str(), carrierBuf, info);
    if (number <= 0) return RsErrPlanNotSupported;
    PlanInfo plan;
    if (!BrixReadPlanInfo(info, &plan)) return CdrErrGetGuiPlan;
    if (carrier != nullptr) *carrier = carrierBuf;
    if (first != nullptr) *first = plan.firstIncrement;
    if (next != nullptr) *next = plan.nextIncrement;
    return number;
}

}  // namespace pomelor
