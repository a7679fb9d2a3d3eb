// libFuzzer target for the rating service's text entry points over the real engine and
// geography: the SetInfo forms (numbers, country texts, plan names, dates, durations),
// the number questions of the service, its error texts and CTime.
//
// An input is a first line of ten numbers: duration, customer letter (as a number, 82 is
// 'R'), year, month, day, hour, minute, PM flag, domestic flag, call type; then one line
// each for the from number, the to text, the plan name and the country.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "pomelor/service.h"

namespace {

// Any text after a rated call: a cost is a price (at least 0), never a marker.
void CheckCost(int result, double cost) {
    if (result == 0 && !(cost >= 0 && std::isfinite(cost))) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string head, from, to, plan, country;
    std::getline(in, head);
    std::getline(in, from);
    std::getline(in, to);
    std::getline(in, plan);
    std::getline(in, country);
    unsigned long n[10] = {};
    const char* p = head.c_str();
    for (unsigned long& v : n) {
        char* end = nullptr;
        v = std::strtoul(p, &end, 10);
        if (end == p) break;
        p = end;
    }
    const char customer = static_cast<char>(n[1]);
    const unsigned year = static_cast<unsigned>(n[2]), month = static_cast<unsigned>(n[3]),
                   day = static_cast<unsigned>(n[4]), hour = static_cast<unsigned>(n[5]),
                   minute = static_cast<unsigned>(n[6]);
    const int pm = static_cast<int>(n[7]), domestic = static_cast<int>(n[8]),
              callType = static_cast<int>(n[9]);

    CTarvexSh& sh = CTarvexSh::GetSh();
    CTarvexCdr call, byKind;
    call.SetInfo(n[0], customer, plan, year, month, day, hour, minute, pm, from, to, domestic);
    byKind.SetInfo(n[0], customer, plan, year, month, day, hour, minute, pm, from, callType,
                   country);
    const CTime start(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                      static_cast<int>(hour), static_cast<int>(minute), pm);
    const CTime::Parts parts = start.GetParts();
    if (parts.month < 1 || parts.month > 12) __builtin_trap();
    call.SetInfo(n[0], customer, plan, start, from, to, domestic);

    for (CTarvexCdr* cdr : {&call, &byKind}) {
        char buffer[128];
        cdr->GetBuffer(buffer);
        cdr->GetOcpFormat();
        if (!cdr->IsValid()) continue;
        double cost = -1.0;
        CheckCost(sh.GetRate(*cdr, &cost), cost);
        CMonResult preDial;
        if (sh.GetRate(*cdr, preDial) == 0 && cdr->GetOcpFormat().empty()) __builtin_trap();
        CWhatIfResult whatIf;
        sh.GetRate(*cdr, whatIf, plan.empty() ? nullptr : plan.c_str(), pm & 1);
        std::string number;
        sh.GetPhoneNumber(*cdr, number, callType);
    }

    std::string place, phone, carrier;
    sh.IsInternational(to);
    sh.Remove10XXX(to);
    sh.CicNumToCicName(to);
    sh.GetInternationalFormat(to);
    sh.GetCountry(to);
    sh.GetPlace(from, place, pm % 3 - 1);
    sh.GetCountryCode(country);
    sh.GetPlanNumber(plan);
    sh.GetHowToChange(plan, phone, carrier);
    sh.GetCic(plan, carrier);
    sh.GetStateIndex(from);
    sh.GetError(static_cast<int>(n[0]));
    call.GetError(static_cast<int>(n[0]));
    return 0;
}
