// Plan catalogue exports, the rated years and the version.
#include <strings.h>

#include <cstdio>

#include "brix.h"
#include "brix/planinfo.h"
#include "tables.h"

using namespace brix;

namespace {

// GetYearVec hands out this array's address, so it needs static storage. The entries are years
// less 1900: 97 matches the 1997 a rating run accepts.
int32_t g_yearVector[2] = {97, 98};

void CopyText(char* out, const char* text, size_t room) {
    std::snprintf(out, room, "%s", text);
}

void WriteInfo(char* info, const PlanRecord& p) {
    // the caller's buffer is not sized by the interface; the text is at most 4 short numbers
    const PlanInfo text{p.kind, p.customerClass, p.firstIncrement, p.nextIncrement};
    BrixWritePlanInfo(info, 32, &text);
}

}  // namespace

extern "C" {

// The number and the empty slot are checked before the pointers, so a plan number can be probed
// with null buffers. Success writes at most 100, 50 and 32 bytes.
BRIX_API int GetGuiPlan(int planNumber, char* name, char* carrier, char* info) {
    if (planNumber < 1) return RateErrBadArgument;
    if (planNumber > kPlanCount) return RateErrUnknownPlan;
    const PlanRecord& p = kPlans[planNumber - 1];
    if (p.name[0] == '\0') return RateErrEmptyPlan;
    if (!name || !carrier || !info) return RateErrBadArgument;
    CopyText(name, p.name, 100);
    CopyText(carrier, p.carrier, 50);
    WriteInfo(info, p);
    return 0;
}

// Case is ignored and the first match wins. The plan number is returned even when carrier or info
// is null, but then neither is filled.
BRIX_API int GetPlanNumber(const char* name, char* carrier, char* info) {
    if (!name) return RateErrUnknownPlan;
    for (int i = 0; i < kPlanCount; ++i) {
        if (strcasecmp(name, kPlans[i].name) != 0) continue;
        if (kPlans[i].name[0] == '\0') return RateErrEmptyPlan;
        if (carrier && info) {
            CopyText(carrier, kPlans[i].carrier, 50);
            WriteInfo(info, kPlans[i]);
        }
        return i + 1;
    }
    return RateErrUnknownPlan;
}

// The count comes back even for a null out.
BRIX_API int GetYearVec(int** out) {
    if (out) *out = g_yearVector;
    return 2;
}

BRIX_API int zembra(int x) {
    return x < 6 ? 603 : 10;
}

}  // extern "C"
