/*
 * Answers the rating backend's calls from small in-memory tables, so prices and codes are known in
 * advance. BrixHandler rates call records and leaves result rows in table_, which KqGetResults
 * reads by position; the next run overwrites them, so a run and its reads must stay together.
 * GetGuiPlan and GetPlanNumber translate between plan numbers and names. The geography calls share
 * FindPlace and write their answer over the caller's input buffer.
 */
#include "fakebackend.h"

#include <brix/planinfo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Digits(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c >= '0' && c <= '9') out += c;
    }
    return out;
}

}  // namespace

// A plan's number is its row counted from 1, so reordering shifts numbers the tests use, such as 4
// for MCI and 6 for Delta Business.
FakeBackend::FakeBackend()
    : plans{{"Alpha Basic", "AT&T", 1, 3, 0.20},   {"Beta Basic", "MCI", 1, 3, 0.15},
            {"AT&T", "AT&T", 2, 3, 0.25},          {"MCI", "MCI", 2, 3, 0.12},
            {"Gamma Saver", "Sprint", 3, 1, 0.10}, {"Delta Business", "LCI", 3, 2, 0.08},
            {"Zero Plan", "Excel", 3, 3, 0.0},     {" Don't Know", "DUMMY", 3, 3, 0.0}} {}

// Started minutes count whole: 61 seconds at 0.20 cost 0.40, or 4.00 when rateClass is above 20.
double FakeBackend::Cost(int plan, const CallRecord& record) const {
    const double minutes = std::ceil(record.duration / 60.0);
    const double factor = record.rateClass > 20 ? 10.0 : 1.0;
    return minutes * plans[static_cast<std::size_t>(plan - 1)].perMinute * factor;
}

// Modes 1 and 2 rate planNumber alone; 3 and 4 rate the plans whose kind the mask admits. Mode 1
// returns a status, the others the number of ranked rows.
int FakeBackend::BrixHandler(int mode, int mask, int planNumber, int recordCount,
                             const CallRecord* recs, int* outPlan, double* outCost) {
    // These vectors have no lock, so the log is skipped when concurrent runs are expected.
    if (!yieldInRuns) {
        runs.push_back(FakeRun{mode, mask, planNumber, recordCount});
        records.emplace_back(recs, recs + (recordCount > 0 ? recordCount : 0));
    }
    // Forced results come after the log, so tests still see the run; table_ and the outputs keep
    // their old values.
    if (auto forced = failRun.find(mode); forced != failRun.end()) return forced->second;
    const int planCount = std::min(static_cast<int>(plans.size()), 31);
    if (mode < 1 || mode > 4 || planNumber < 1 || planNumber > planCount || recordCount < 1) {
        return RateErrBadArgument;
    }
    if (mode <= 2) mask = 7;
    table_.fill(PlanResultSummary{});
    for (int i = 0; i < recordCount; ++i) {
        const CallRecord& r = recs[i];
        if (r.rateClass > 20 && r.region == unratedRegion) return RateErrRegionNotRated;
        if (r.rateClass < 1 || r.rateClass > 28 || r.duration < 1) return RateErrBadArgument;
        // Records carry full years, the list two digits: 1998 - 1900 = 98.
        if (std::find(years.begin(), years.end(), r.year - 1900) == years.end()) {
            return RateErrYearNotRated;
        }
        for (int p = 1; p <= planCount; ++p) {
            if (mode <= 2 && p != planNumber) continue;
            const FakePlan& plan = plans[static_cast<std::size_t>(p - 1)];
            // Kind 1 is bit 4, kind 2 bit 2, others bit 1, so mask 5 leaves out kind 2.
            if ((mask & (plan.kind == 1 ? 4 : plan.kind == 2 ? 2 : 1)) == 0) continue;
            PlanResultSummary& row = table_[static_cast<std::size_t>(p - 1)];
            row.plan = p;
            const double cost = Cost(p, r);
            (r.rateClass > 20 ? row.categoryC : row.categoryA) += cost;
            row.total += cost;
        }
        if (yieldInRuns) std::this_thread::yield();
    }
    // A negative total keeps the placeholder out of the ranking below, while mode 1 hands the
    // -999.0 to the caller.
    if (Lower(plans[static_cast<std::size_t>(planNumber - 1)].name) == " don't know") {
        table_[static_cast<std::size_t>(planNumber - 1)].total = -999.0;
    }
    if (mode == 1) {
        const double total = table_[static_cast<std::size_t>(planNumber - 1)].total;
        *outPlan = planNumber;
        *outCost = total;
        if (total == 0.0) return RateErrZeroCost;
        return tariffError != 0 ? tariffError : 1;
    }
    // Rows move from plan order to rank order, with the cheapest at position 1. Equal totals keep
    // plan order; totals of zero or less drop out.
    std::vector<PlanResultSummary> ranked;
    for (const PlanResultSummary& row : table_) {
        if (row.total > 0.0) ranked.push_back(row);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.total < b.total; });
    std::fill(table_.begin(), table_.end(), PlanResultSummary{});
    std::copy(ranked.begin(), ranked.end(), table_.begin());
    *outPlan = ranked.empty() ? 0 : static_cast<int>(ranked[0].plan);
    *outCost = ranked.empty() ? 0.0 : ranked[0].total;
    if (yieldInRuns) std::this_thread::yield();
    return static_cast<int>(ranked.size());
}

int FakeBackend::KqGetResults(int position, PlanResultSummary* out) {
    if (position < 1 || position > static_cast<int>(table_.size()) || position == failPosition) {
        return RateErrBadArgument;
    }
    if (yieldInRuns) std::this_thread::yield();
    *out = table_[static_cast<std::size_t>(position - 1)];
    return 0;
}

int FakeBackend::GetGuiPlan(int planNumber, char* name, char* carrier, char* info) {
    if (planNumber < 1) return RateErrBadArgument;
    if (planNumber > static_cast<int>(plans.size())) return RateErrUnknownPlan;
    if (planNumber == refusedPlan) return RateErrEmptyPlan;
    const FakePlan& plan = plans[static_cast<std::size_t>(planNumber - 1)];
    std::snprintf(name, 100, "%s", plan.name.c_str());
    std::snprintf(carrier, 50, "%s", plan.carrier.c_str());
    const PlanInfo text{plan.kind, plan.customerClass, 60, 60};
    BrixWritePlanInfo(info, BrixPlanInfoSize, &text);
    return 0;
}

// Ignores case and takes the first match. The texts are filled when both buffers are given.
int FakeBackend::GetPlanNumber(const char* name, char* carrier, char* info) {
    for (std::size_t i = 0; i < plans.size(); ++i) {
        if (Lower(plans[i].name) != Lower(name)) continue;
        if (carrier != nullptr && info != nullptr) {
            char scratch[128];
            GetGuiPlan(static_cast<int>(i) + 1, scratch, carrier, info);
        }
        return static_cast<int>(i) + 1;
    }
    return RateErrUnknownPlan;
}

int FakeBackend::GetYearVec(int** out) {
    *out = years.data();
    return static_cast<int>(years.size());
}

// Reduces a number to area code and exchange: 101022212125551234 loses 1010222, then the leading
// 1, and 212555 is looked up. The returned text still belongs to places.
const char* FakeBackend::FindPlace(const std::string& number) const {
    std::string digits = Digits(number);
    if (digits.rfind("101", 0) == 0) digits.erase(0, 7);
    if (digits.rfind("1", 0) == 0) digits.erase(0, 1);
    auto place = places.find(digits.substr(0, 6));
    return place == places.end() ? nullptr : place->second.c_str();
}

// Returns 1 for a country, 0 for a domestic place and -1 for neither, which leaves number
// unchanged.
int FakeBackend::GetPlace(char* number) {
    const std::string text = number;
    if (text.rfind("011", 0) == 0) {
        for (const auto& [name, code] : countries) {
            if (text.compare(3, std::to_string(code).size(), std::to_string(code)) == 0) {
                std::strcpy(number, name.c_str());
                return 1;
            }
        }
        return -1;
    }
    const char* place = FindPlace(text);
    if (place == nullptr) return -1;
    std::strcpy(number, place);
    return 0;
}

int FakeBackend::GetState(char* number, int) {
    const char* place = FindPlace(number);
    if (place == nullptr) return -1;
    std::strcpy(number, place);
    return stateStatus;
}

int FakeBackend::GetStateIndex(const char* number) {
    return FindPlace(number) ? 31 : -1;
}

// A row from 1 up writes name and code to buf; row -1 instead reads a country name from buf. Past
// the last row the answer is -1.
int FakeBackend::GetCountry(int row, char* buf) {
    if (row >= 1 && row <= static_cast<int>(countries.size())) {
        const auto& [name, code] = countries[static_cast<std::size_t>(row - 1)];
        std::sprintf(buf, "%s\t%d\t", name.c_str(), code);
        return code;
    }
    if (row == -1) {
        for (const auto& [name, code] : countries) {
            if (Lower(name) == Lower(buf)) return code;
        }
    }
    return -1;
}

// The arguments are kept before infoStatus is checked, so a test can inspect a refused query too.
int FakeBackend::GetInfo(const char* numbers, char* out, int customer, int kind) {
    lastQuery = numbers;
    lastCustomer = customer;
    lastKind = kind;
    if (infoStatus != 0) return infoStatus;
    std::strcpy(out, infoLine.c_str());
    return 0;
}

int FakeBackend::GenerateInfo(const char* npaNxx, char* out, int customer, int kind, int interstate,
                              const char* country) {
    lastQuery = npaNxx;
    lastCustomer = customer;
    lastKind = kind;
    lastInterstate = interstate;
    lastCountry = country != nullptr ? country : "(none)";
    if (infoStatus != 0) return infoStatus;
    std::strcpy(out, infoLine.c_str());
    return 0;
}

int FakeWorld::MakeCall(CTarvexCdr& cdr, const std::string& plan, unsigned long seconds,
                        unsigned year) {
    return cdr.SetInfo(seconds, 'R', plan, year, 3, 5, 10, 15, 0, "2012001234", "12125551234", 1);
}
