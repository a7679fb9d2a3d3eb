// libFuzzer target for the engine's text exports: every input is tried as one record
// given as text (BrixOneRate) and as the call file CDR_FILE.DAT (BrixHandlerVb), under a
// few rating modes, plans and counts, and as a plan name (GetPlanNumber).
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "brix.h"
#include "brix/planinfo.h"

namespace {

struct Run {
    int mode, mask, plan, count;
};

const Run kRuns[] = {{1, 7, 52, 0}, {4, 7, 3, 0}, {3, 2, 81, 2}, {2, 5, 1, INT_MAX}};

// The answer text is "%d %f" in the caller's 64 bytes, or untouched.
void CheckAnswer(const char* out) {
    if (std::memchr(out, '\0', 64) == nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::FILE* f = std::fopen("CDR_FILE.DAT", "wb");
    if (f == nullptr) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    for (const Run& r : kRuns) {
        char out[64] = "";
        BrixOneRate(r.mode, r.mask, r.plan, text.c_str(), out);
        CheckAnswer(out);
        char file[64] = "";
        BrixHandlerVb(r.mode, r.mask, r.plan, r.count, file);
        CheckAnswer(file);
    }

    char carrier[64] = "", info[BrixPlanInfoSize] = "";
    const int plan = GetPlanNumber(text.c_str(), carrier, info);
    if (plan > 0) {
        PlanInfo parsed;
        if (plan > BrixPlanCount || !BrixReadPlanInfo(info, &parsed)) __builtin_trap();
    }
    return 0;
}
