#include "codes.h"

#include <brix.h>

#include <cstdio>

#include "backend.h"
#include "pomelor/cdr.h"
#include "pomelor/service.h"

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

int LookupPlan(const std::string& name, std::string* carrier, int* first, int* next) {
    char carrierBuf[128] = {0};
    char info[128] = {0};
    const int number = Backend().GetPlanNumber(name.c_str(), carrierBuf, info);
    if (number <= 0) return RsErrPlanNotSupported;
    int kind = 0, customerClass = 0, f = 0, n = 0;
    if (std::sscanf(info, "%d\t%d\t%d\t%d", &kind, &customerClass, &f, &n) != 4) {
        return CdrErrGetGuiPlan;
    }
    if (carrier != nullptr) *carrier = carrierBuf;
    if (first != nullptr) *first = f;
    if (next != nullptr) *next = n;
    return number;
}

}  // namespace pomelor
