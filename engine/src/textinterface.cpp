// Text interface: a run over one record given as text, or over the call file.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "brix.h"

namespace {

constexpr const char* kCallFile = "CDR_FILE.DAT";
constexpr int kLineLimit = 255;
constexpr int kRoomForCountZero = 5;

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// One decimal field of a record: an optional sign and digits that fit 32 bits. Moves p
// past it; false for anything else.
bool ParseField(const char*& p, const char* end, int32_t& value) {
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    if (p == end || *p < '0' || *p > '9') return false;
    int64_t v = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > int64_t{INT32_MAX} + 1) return false;
    }
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}

// Ten integers separated by blanks, nothing else but blanks and the line end; false for
// anything else (a field beyond 32 bits, a NUL byte, any other character).
bool ParseRecord(const char* text, size_t length, CallRecord& r) {
    int32_t* fields[10] = {&r.rateClass,     &r.straightMiles, &r.tariffMiles, &r.time,
                           &r.date,          &r.year,          &r.region,      &r.firstIncrement,
                           &r.nextIncrement, &r.duration};
    int32_t values[10];
    const char* p = text;
    const char* end = text + length;
    for (int i = 0; i < 10; ++i) {
        const char* start = p;
        while (p < end && Blank(*p)) ++p;
        if (i > 0 && p == start) return false;  // fields are separated by blanks
        if (!ParseField(p, end, values[i])) return false;
    }
    for (; p < end; ++p)
        if (!Blank(*p)) return false;
    for (int i = 0; i < 10; ++i) *fields[i] = values[i];
    return true;
}

void WriteAnswer(char* out, int plan, double cost) {
    // "%d %f" of an int and a cost: well under 64 characters for any cost the engine gives
    if (out) std::snprintf(out, 64, "%d %f", plan, cost);
}

enum class Line { End, Read, Bad };

// Reads one line of at most kLineLimit bytes (the line end not counted) into line and
// *length. A longer line is bad; so is a line that holds a NUL byte, which a text of that
// line would end early.
Line ReadLine(std::FILE* f, char* line, size_t* length) {
    size_t n = 0;
    bool bad = false;
    int c;
    while ((c = std::getc(f)) != EOF && c != '\n') {
        if (c == '\0' || n == kLineLimit) bad = true;
        if (!bad) line[n++] = static_cast<char>(c);
    }
    if (c == EOF && n == 0 && !bad) return Line::End;
    *length = n;
    return bad ? Line::Bad : Line::Read;
}

int RateFile(int mode, int mask, int planNumber, int count, char* out) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(kCallFile, "r"), &std::fclose);
    if (!file) {
        std::printf("Error openning CDR_FILE.DAT\n");
        std::fflush(stdout);
        return RateErrCallFileMissing;
    }
    if (count < 0) return RateErrBadArgument;
    // the records read, at most count of them: never sized from the count itself
    size_t limit = count > 0 ? static_cast<size_t>(count) : kRoomForCountZero;
    std::vector<CallRecord> records;
    char line[kLineLimit];
    bool bad = false;
    while (records.size() < limit) {
        size_t length = 0;
        Line got = ReadLine(file.get(), line, &length);
        if (got == Line::End) break;
        CallRecord r{};
        if (got == Line::Bad || !ParseRecord(line, length, r)) {
            bad = true;
            break;
        }
        records.push_back(r);
    }
    file.reset();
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

}  // namespace

extern "C" {

BRIX_API int BrixOneRate(int mode, int mask, int planNumber, const char* record, char* out) {
    CallRecord r{};
    if (!record || !ParseRecord(record, std::strlen(record), r)) {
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
    // no exception leaves the library: a failed allocation is a bad argument
    try {
        return RateFile(mode, mask, planNumber, count, out);
    } catch (...) {
        WriteAnswer(out, 0, 0.0);
        return RateErrBadArgument;
    }
}

}  // extern "C"
