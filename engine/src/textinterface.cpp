// Text interface: a run over one record given as text, or over the call file.
#include <cstdio>
#include <cstring>
#include <vector>

#include "brix.h"

namespace {

constexpr const char* kCallFile = "CDR_FILE.DAT";
constexpr int kLineLimit = 255;
constexpr int kRoomForCountZero = 5;

// Ten integers, nothing else but blanks and the line end; false for anything else.
bool ParseRecord(const char* text, CallRecord& r) {
    int32_t* fields[10] = {&r.rateClass,     &r.straightMiles, &r.tariffMiles, &r.time,
                           &r.date,          &r.year,          &r.region,      &r.firstIncrement,
                           &r.nextIncrement, &r.duration};
    int values[10];
    int used = 0;
    if (std::sscanf(text, "%d %d %d %d %d %d %d %d %d %d %n", &values[0], &values[1], &values[2],
                    &values[3], &values[4], &values[5], &values[6], &values[7], &values[8],
                    &values[9], &used) != 10)
        return false;
    for (const char* p = text + used; *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return false;
    for (int i = 0; i < 10; ++i) *fields[i] = values[i];
    return true;
}

void WriteAnswer(char* out, int plan, double cost) {
    // "%d %f" of an int and a cost: well under 64 characters for any cost the engine gives
    if (out) std::snprintf(out, 64, "%d %f", plan, cost);
}

// Reads one line of at most kLineLimit characters; a longer line is an error. Returns
// 1 for a line, 0 at the end of the file, -1 for a line that is too long.
int ReadLine(std::FILE* f, char* buf) {
    if (!std::fgets(buf, kLineLimit + 2, f)) return 0;
    size_t n = std::strlen(buf);
    return n > kLineLimit && buf[n - 1] != '\n' ? -1 : 1;
}

}  // namespace

extern "C" {

BRIX_API int BrixOneRate(int mode, int mask, int planNumber, const char* record, char* out) {
    CallRecord r{};
    if (!record || !ParseRecord(record, r)) {
        WriteAnswer(out, 0, 0.0);
        return RateErrBadArgument;
    }
    int plan = 0;
    double cost = 0.0;
    int result = BrixHandler(mode, mask, planNumber, 1, &r, &plan, &cost);
    WriteAnswer(out, plan, cost);
    return result;
}

BRIX_API int BrixHandlerVb(int mode, int mask, int planNumber, int count, char* out) {
    std::FILE* f = std::fopen(kCallFile, "r");
    if (!f) {
        std::printf("Error openning CDR_FILE.DAT\n");
        std::fflush(stdout);
        return RateErrCallFileMissing;
    }
    if (count < 0) {
        std::fclose(f);
        return RateErrBadArgument;
    }
    size_t limit = count > 0 ? static_cast<size_t>(count) : kRoomForCountZero;
    std::vector<CallRecord> records;
    records.reserve(limit);
    char line[kLineLimit + 2];
    bool bad = false;
    while (records.size() < limit) {
        int got = ReadLine(f, line);
        if (got == 0) break;
        CallRecord r{};
        if (got < 0 || !ParseRecord(line, r)) {
            bad = true;
            break;
        }
        records.push_back(r);
    }
    std::fclose(f);
    if (bad) {
        WriteAnswer(out, 0, 0.0);
        return RateErrBadArgument;
    }
    int plan = 0;
    double cost = 0.0;
    int result = BrixHandler(mode, mask, planNumber, static_cast<int>(records.size()),
                             records.data(), &plan, &cost);
    WriteAnswer(out, plan, cost);
    return result;
}

}  // extern "C"
