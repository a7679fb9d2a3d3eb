/*
 * Builds and edits the call detail record that the rate engine is fed from. The SetInfo forms
 * check their arguments, put the question to the geography through the current backend, and let
 * Complete read the answer and look up the plan; this fills a local CTarvexCdrImpl that replaces
 * the record's state only on success. The smaller setters change the state in place, and
 * FillCallRecord and the plan getters refuse a record until IsValid holds. Answers of the
 * production geography are cached per thread.
 */
#include "pomelor/cdr.h"

#include <torvik.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "backend.h"
#include "cdrimpl.h"
#include "codes.h"
#include "pomelor/service.h"
#include "productionbackend.h"
#include "text.h"

using namespace pomelor;

namespace {

// unsigned long may be 64 bits wide, and a bare cast would wrap: 4294967296 would become 0 instead
// of 4294967295.
std::uint32_t ClampSeconds(unsigned long seconds) {
    return seconds > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(seconds);
}

// Checks the date fields of the year/month/day forms and builds the local time.
int BuildStart(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, int pm,
               CTime& start) {
    if (year > 9999) return CdrErrIllegalYear;
    if (month == 0 || month > 12) return CdrErrIllegalMonth;
    if (day == 0 || day > 31) return CdrErrIllegalDay;
    if (hour == 0 || hour > 12) return CdrErrIllegalHour;
    if (minute > 59) return CdrErrIllegalMinutes;
    // The hour comes on the 12-hour clock: 12 with pm 0 gives 0, 12 with pm set gives 12, and 3
    // with pm set gives 15.
    int hour24 = hour == 12 ? 0 : static_cast<int>(hour);
    if (pm != 0) hour24 += 12;
    start = CTime(ExpandYear(year), static_cast<int>(month), static_cast<int>(day), hour24,
                  static_cast<int>(minute), 0);
    // A time of 0 counts as no start at all, here as in IsValid and SetDate; at this point it is
    // reported as a bad year.
    return start.GetTime() == 0 ? CdrErrIllegalYear : 0;
}

// The five numbers of a call-information line as the geography writes it: decimal
// numbers of one to nine digits one blank apart, the last of them maybe negative (what
// follows them does not count, as for sscanf). False for any other line, which sscanf
// then reads.
bool ReadPlainNumbers(const char* line, long (&fields)[5]) {
    const char* p = line;
    for (int i = 0; i < 5; ++i) {
        if (i > 0 && *p++ != ' ') return false;
        const bool negative = i == 4 && *p == '-';
        if (negative) ++p;
        long value = 0;
        int digits = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            // Nine digits reach 999999999 at most, which fits a long even where it has 32 bits, so
            // value cannot overflow.
            if (++digits > 9) return false;
            value = value * 10 + (*p - '0');
        }
        if (digits == 0) return false;
        fields[i] = negative ? -value : value;
    }
    return true;
}

// Takes over a successful call-information line and the user's plan.
int Complete(CTarvexCdrImpl& next, const char* infoLine, const std::string& plan,
             unsigned long duration, const CTime& start) {
    unsigned long straight = 0, tariff = 0;
    int rateClass = 0, region = 0;
    unsigned jurisdiction = 0;
    long fields[5];
    // The plain reader is tried first; when it refuses, its partly filled fields are ignored and
    // sscanf must find all five numbers itself.
    if (ReadPlainNumbers(infoLine, fields)) {
        straight = static_cast<unsigned long>(fields[0]);
        tariff = static_cast<unsigned long>(fields[1]);
        rateClass = static_cast<int>(fields[2]);
        jurisdiction = static_cast<unsigned>(fields[3]);
        region = static_cast<int>(fields[4]);
    } else if (std::sscanf(infoLine, "%lu %lu %d %u %d", &straight, &tariff, &rateClass,
                           &jurisdiction, &region) != 5) {
        return CdrErrGetInfo;
    }
    int first = 0, nextIncrement = 0;
    const int number = LookupPlan(plan, nullptr, &first, &nextIncrement);
    if (number <= 0) return number;
    next.straightMiles = static_cast<std::uint32_t>(straight);
    next.tariffMiles = static_cast<std::uint32_t>(tariff);
    next.rateClass = rateClass;
    next.region = region;
    next.planName = plan;
    next.planNumber = number;
    next.firstIncrement = first;
    next.nextIncrement = nextIncrement;
    next.duration = ClampSeconds(duration);
    next.SetStart(start);
    return 0;
}

// The geography keeps no state and its tables never change, so the same question always
// gets the same answer: a thread keeps its last answers, as a bill's calls come from one
// line and go to the same numbers again and again. Only the geography's own answers are
// kept; another backend (a test's) is asked every time.
class GeographyAnswers {
public:
    // Torvik_GetPlace's status for the number (up to a NUL, as the library reads it).
    int Place(RatingBackend& backend, const std::string& number) {
        // The letter starts the cache key, so a place, a country and an info query with the same
        // text never share an answer.
        return Status(backend, 'P', number,
                      [&] { return backend.GetPlace(Buffer(number).data()); });
    }
    // Torvik_GetCountry's dial code for the country named (up to a NUL).
    int Country(RatingBackend& backend, const std::string& name) {
        return Status(backend, 'C', name,
                      [&] { return backend.GetCountry(-1, Buffer(name).data()); });
    }
    // Torvik_GetInfo's status, and on success its line in out (128 bytes).
    int Info(RatingBackend& backend, const std::string& query, int customer, int kind, char* out) {
        // The key holds customer and kind as one character each, so a value outside 0 to 9 skips
        // the cache and lets the backend write to out directly.
        if (!Keeps(backend) || customer < 0 || customer > 9 || kind < 0 || kind > 9)
            return backend.GetInfo(query.c_str(), out, customer, kind);
        key_.clear();
        key_.push_back('I');
        key_.push_back(static_cast<char>('0' + customer));
        key_.push_back(static_cast<char>('0' + kind));
        key_.append(query.c_str());
        const Answer* kept = Find();
        if (kept == nullptr) {
            char line[128] = {0};
            const int status = backend.GetInfo(query.c_str(), line, customer, kind);
            kept = &Keep(status, line);
        }
        // On a kept failure out stays as the caller set it. The copy is capped at 127 characters
        // so that the NUL still fits the 128 bytes.
        if (kept->status == 0) {
            const std::size_t length = std::min<std::size_t>(kept->text.size(), 127);
            std::memcpy(out, kept->text.data(), length);
            out[length] = '\0';
        }
        return kept->status;
    }

    // A text for the thread's next query.
    std::string& Query() { return query_; }

private:
    // key is the full question and is compared on lookup, since different questions can hash to
    // the same set.
    struct Answer {
        bool used = false;
        std::string key;
        int status = 0;
        std::string text;
    };
    // Two answers a set; a new one takes the place of the one of its set used longer ago.
    static constexpr std::size_t kSets = 256;

    // The kept status of a question that answers with a status alone.
    template <typename Ask>
    int Status(RatingBackend& backend, char kind, const std::string& text, Ask ask) {
        if (!Keeps(backend)) return ask();
        key_.clear();
        key_.push_back(kind);
        key_.append(text.c_str());
        if (const Answer* kept = Find()) return kept->status;
        // ask runs between Find and Keep, which both work on key_, so ask must not change it.
        const int status = ask();
        Keep(status, std::string());
        return status;
    }
    static bool Keeps(RatingBackend& backend) { return &backend == &ProductionBackend(); }
    std::size_t Set() const { return std::hash<std::string>{}(key_) % kSets; }
    // A hit also marks its way as the recent one, which is what protects it from the next Keep in
    // that set.
    const Answer* Find() {
        const std::size_t set = Set();
        for (int way = 0; way < 2; ++way) {
            const Answer& answer = answers_[set * 2 + static_cast<std::size_t>(way)];
            if (answer.used && answer.key == key_) {
                recent_[set] = way;
                return &answer;
            }
        }
        return nullptr;
    }
    const Answer& Keep(int status, std::string text) {
        const std::size_t set = Set();
        // In a fresh set recent_ is 0, so the first answer goes to way 1 and the second to way 0.
        // After a hit on way 1, a third answer replaces way 0.
        const int way = 1 - recent_[set];
        Answer& answer = answers_[set * 2 + static_cast<std::size_t>(way)];
        answer.key = key_;
        answer.status = status;
        answer.text = std::move(text);
        answer.used = true;
        recent_[set] = way;
        return answer;
    }

    std::string key_;
    std::string query_;
    Answer answers_[kSets * 2];
    int recent_[kSets] = {};
};

// Each thread has its own 512 answers, so lookups take no lock and a pointer from Find cannot be
// overwritten by another thread.
thread_local GeographyAnswers t_geography;

// 0 to 9 count as one digit, 33 as two and 358 as three; a minus sign is not counted, so -1 gives
// 1.
int CountDigits(int value) {
    int digits = 1;
    for (long v = value < 0 ? -static_cast<long>(value) : value; v >= 10; v /= 10) ++digits;
    return digits;
}

}  // namespace

// A start of 14:05 on 9 March 2024 gives startTime 1405, startDate 309 and startYear 2024.
void CTarvexCdrImpl::SetStart(const CTime& start) {
    time = start;
    const CTime::Parts parts = time.GetParts();
    startTime = parts.hour * 100 + parts.minute;
    startDate = parts.month * 100 + parts.day;
    startYear = parts.year;
}

std::string CTarvexCdrImpl::DisplayText() const {
    std::string text;
    if (shown == Shown::Domestic) {
        // "-1-(%s)-%s-%s" of the area code, the exchange and the rest (to a NUL, as %s)
        const std::string& number = shownNumber;
        text = "-1-(";
        text += Left(number, 3).c_str();
        text += ")-";
        text += Mid(number, 3, 3).c_str();
        text += "-";
        // A number of six digits or fewer has no last part, so 212555 shows as -1-(212)-555-XXXX.
        text += number.size() > 6 ? Mid(number, 6).c_str() : "XXXX";
    } else if (shown == Shown::International) {
        // "-011-(%d)-%s", the local part up to a NUL
        text.assign("-011-(").append(std::to_string(dialCode)).append(")-");
        text.append(shownNumber.c_str());
    }
    return text;
}

// Tests the fields against their unset values, such as -1 for the rate class and 0 for the
// increments. The miles are left out, so a call of 0 miles passes.
bool CTarvexCdrImpl::IsValid() const {
    return rateClass != -1 && region != -1 && firstIncrement != 0 && nextIncrement != 0 &&
           duration != 0 && time.GetTime() != 0 && planNumber > 0 && !planName.empty();
}

int CTarvexCdrImpl::FillCallRecord(CallRecord& out) const {
    if (!IsValid()) return CdrErrUninitialized;
    out.rateClass = rateClass;
    out.straightMiles =
        static_cast<std::int32_t>(straightMiles > INT32_MAX ? INT32_MAX : straightMiles);
    out.tariffMiles = static_cast<std::int32_t>(tariffMiles > INT32_MAX ? INT32_MAX : tariffMiles);
    out.time = startTime;
    out.date = startDate;
    out.year = startYear;
    out.region = region;
    out.firstIncrement = firstIncrement;
    out.nextIncrement = nextIncrement;
    out.duration = static_cast<std::int32_t>(duration > INT32_MAX ? INT32_MAX : duration);
    return 0;
}

CTarvexCdr::CTarvexCdr() {
    Init();
}

CTarvexCdr::CTarvexCdr(const CTarvexCdr& other) {
    Init();
    Copy(other);
}

CTarvexCdr& CTarvexCdr::operator=(const CTarvexCdr& other) {
    Copy(other);
    return *this;
}

// Takes the pointer and leaves other with null, which keeps the two destructors from freeing the
// same state.
CTarvexCdr::CTarvexCdr(CTarvexCdr&& other) noexcept : impl_(other.impl_) {
    other.impl_ = nullptr;
}

CTarvexCdr& CTarvexCdr::operator=(CTarvexCdr&& other) noexcept {
    // Without the self test, delete would free the very state about to be taken.
    if (this != &other) {
        delete impl_;
        impl_ = std::exchange(other.impl_, nullptr);
    }
    return *this;
}

CTarvexCdr::~CTarvexCdr() {
    delete impl_;
}

void CTarvexCdr::Init() {
    impl_ = new CTarvexCdrImpl();
}

// Gives a record whose impl_ is null, such as a moved-from one, a fresh default state. It
// overwrites impl_ without freeing it, so it may be called only while impl_ is null.
CTarvexCdrImpl* CTarvexCdr::Revive() const {
    impl_ = new CTarvexCdrImpl();
    return impl_;
}

// Turns the split date into a CTime first, so a bad date field is reported before a bad customer
// letter or call type.
int CTarvexCdr::SetInfo(unsigned long duration, char customer, const std::string& plan,
                        unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                        int pm, const std::string& ownNumber, int callType,
                        const std::string& country) {
    CTime start;
    const int status = BuildStart(year, month, day, hour, minute, pm, start);
    if (status != 0) return status;
    return SetInfo(duration, customer, plan, start, ownNumber, callType, country);
}

// Call type 3 asks for kind 3 with the country's name; types 1 and 2 both ask for kind 1 and
// differ in the interstate flag, 1 and 0. shown stays Nothing, so the display text of such a
// record is empty.
int CTarvexCdr::SetInfo(unsigned long duration, char customer, const std::string& plan,
                        const CTime& start, const std::string& ownNumber, int callType,
                        const std::string& country) {
    if (customer != 'R' && customer != 'B') return CdrErrIllegalResBusInd;
    if (callType < 1 || callType > 3) return CdrErrIllegalCallType;
    if (HasInnerSpace(ownNumber)) return TORVIK_BAD_INPUT;
    char out[128] = {0};
    const int status = Backend().GenerateInfo(ownNumber.c_str(), out, customer == 'R' ? 1 : 2,
                                              callType == 3 ? 3 : 1, callType == 1 ? 1 : 0,
                                              callType == 3 ? country.c_str() : nullptr);
    if (status != 0) return MapGeographyCode(status);
    CTarvexCdrImpl next;  // nothing of an earlier SetInfo stays, the number least of all
    next.customerClass = customer == 'R' ? 1 : 2;
    const int result = Complete(next, out, plan, duration, start);
    if (result == 0) Impl() = std::move(next);
    return result;
}

int CTarvexCdr::SetInfo(unsigned long duration, char customer, const std::string& plan,
                        const CTime& start, const std::string& from, const std::string& to,
                        int domestic) {
    if (customer != 'R' && customer != 'B') return CdrErrIllegalResBusInd;
    // a blank inside a number would split the query into other numbers than those shown
    const std::size_t equals = domestic != 0 ? std::string::npos : to.find('=');
    // An international to has the form country=number, with the number optional:
    // France=011331234567 gives the dialled number 011331234567, and France alone leaves dialled
    // empty.
    const std::string dialled = domestic != 0                 ? to
                                : equals == std::string::npos ? std::string()
                                                              : to.substr(equals + 1);
    if (HasInnerSpace(from) || HasInnerSpace(dialled)) return TORVIK_BAD_INPUT;
    RatingBackend& backend = Backend();
    CTarvexCdrImpl next;  // nothing of an earlier SetInfo stays
    next.customerClass = customer == 'R' ? 1 : 2;
    bool toUnknown = false;
    GeographyAnswers& geography = t_geography;
    // The Place, Country and Info calls rewrite only key_, so the text built in the thread's query
    // string stays whole until Info has used it.
    std::string& query = geography.Query();  // kept: it needs no new memory
    if (domestic != 0) {
        // to is looked up first but not reported yet, because an unknown from as well turns the
        // answer into RsErrUnknownBoth.
        toUnknown = geography.Place(backend, to) != 0;
        query.assign(from).append(" ").append(to);
        next.shown = CTarvexCdrImpl::Shown::Domestic;
        next.shownNumber = StripDialAround(Trim(to));
    } else {
        const int dialCode = geography.Country(backend, to.substr(0, equals));
        toUnknown = dialCode == -1;
        std::string local = "XXXXXXXX";
        if (equals != std::string::npos) {
            // Skips 011 and the dial code: with dial code 33, 011331234567 leaves 1234567.
            local = Mid(StripDialAround(Trim(dialled)),
                        3 + static_cast<std::size_t>(CountDigits(dialCode)));
        }
        next.shown = CTarvexCdrImpl::Shown::International;
        next.dialCode = dialCode;
        next.shownNumber = std::move(local);
        // "%s 011%d1234", from up to a NUL as %s takes it
        query.assign(from.c_str()).append(" 011").append(std::to_string(dialCode)).append("1234");
    }
    if (geography.Place(backend, from) != 0) {
        return toUnknown ? RsErrUnknownBoth : RsErrUnknownFrom;
    }
    if (toUnknown) return RsErrUnknownTo;
    char out[128] = {0};
    const int status =
        geography.Info(backend, query, customer == 'R' ? 1 : 2, domestic != 0 ? 1 : 3, out);
    if (status != 0) return MapGeographyCode(status);
    const int result = Complete(next, out, plan, duration, start);
    if (result == 0) Impl() = std::move(next);
    return result;
}

int CTarvexCdr::SetInfo(unsigned long duration, char customer, const std::string& plan,
                        unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                        int pm, const std::string& from, const std::string& to, int domestic) {
    CTime start;
    const int status = BuildStart(year, month, day, hour, minute, pm, start);
    if (status != 0) return status;
    return SetInfo(duration, customer, plan, start, from, to, domestic);
}

// hour is on the 24-hour clock here, without a pm flag. Only the date is taken from time; its own
// hour, minute and seconds are dropped.
int CTarvexCdr::SetDate(const CTime& time, unsigned hour, unsigned minute) {
    if (time.GetTime() == 0) return CdrErrIllegalDate;
    const CTime::Parts parts = time.GetParts();
    Impl().SetStart(CTime(parts.year, parts.month, parts.day, static_cast<int>(hour),
                          static_cast<int>(minute), 0));
    return 0;
}

int CTarvexCdr::SetDate(const CTime& time) {
    if (time.GetTime() == 0) return CdrErrIllegalDate;
    Impl().SetStart(time);
    return 0;
}

// A duration too long for 32 bits is held at the maximum; 0 is refused, since IsValid treats it as
// unset.
int CTarvexCdr::SetDuration(unsigned long seconds) {
    if (seconds == 0) return CdrErrIllegalDuration;
    Impl().duration = ClampSeconds(seconds);
    return 0;
}

// Number and name change together, so they keep naming one plan; a name that is not found changes
// neither, and the caller is not told.
void CTarvexCdr::SetPlanName(const std::string& name) {
    const int number = CTarvexSh::GetSh().GetPlanNumber(name);
    if (number > 0) {
        Impl().planNumber = number;
        Impl().planName = name;
    }
}

// out needs room for 128 bytes and stays unwritten on an error. Miles and duration are printed
// from the state, without the INT32_MAX limit of the call record, and the year is taken modulo
// 100, so 2024 prints as 24 and 2005 as 5.
int CTarvexCdr::GetBuffer(char* out) {
    CallRecord record;
    const int status = Impl().FillCallRecord(record);
    if (status != 0) return status;
    std::snprintf(
        out, 128, "%d %lu %lu %d %d %d %u %u %u %lu", record.rateClass,
        static_cast<unsigned long>(Impl().straightMiles),
        static_cast<unsigned long>(Impl().tariffMiles), record.time, record.date, record.year % 100,
        static_cast<unsigned>(record.region), static_cast<unsigned>(record.firstIncrement),
        static_cast<unsigned>(record.nextIncrement), static_cast<unsigned long>(Impl().duration));
    return 0;
}

std::string CTarvexCdr::GetOcpFormat() {
    return Impl().DisplayText();
}

int CTarvexCdr::IsValid() const {
    return Impl().IsValid() ? 1 : 0;
}

int CTarvexCdr::IsInternational() {
    return Impl().shown == CTarvexCdrImpl::Shown::International ? 1 : 0;
}

void CTarvexCdr::Copy(const CTarvexCdr& other) {
    if (&other == this) return;
    Impl() = other.Impl();
}

int CTarvexCdr::GetUserPlanNum() const {
    return Impl().IsValid() ? Impl().planNumber : CdrErrUninitialized;
}

int CTarvexCdr::GetUserPlan(std::string& plan) const {
    if (!Impl().IsValid()) return CdrErrUninitialized;
    plan = Impl().planName;
    return 0;
}

// A code without a case here, the success status 0 included, gives Unknown error.
std::string CTarvexCdr::GetError(int code) {
    switch (code) {
        case CdrErrIllegalDate:
            return "Illegal Date";
        case CdrErrIllegalYear:
            return "Illegal Year";
        case CdrErrIllegalMonth:
            return "Illegal Month";
        case CdrErrIllegalDay:
            return "Illegal Day";
        case CdrErrIllegalHour:
            return "Illegal Hour";
        case CdrErrIllegalMinutes:
            return "Illegal Minutes";
        case CdrErrGetInfo:
            return "Torvik: GetInfo error";
        case CdrErrGetGuiPlan:
            return "GetGuiPlan error";
        case CdrErrIllegalResBusInd:
            return "Illegal ResBusInd";
        case CdrErrUninitialized:
            return "Trying to use uninitialized Cdr object";
        case CdrErrIllegalDuration:
            return "Illegal Duration";
        default:
            return "Unknown error";
    }
}

CTime CTarvexCdr::GetDate() {
    return Impl().time;
}
