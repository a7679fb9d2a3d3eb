#include "tarvexcore/importcalls.h"

#include <orbly/billingperiod.h>
#include <orbly/rating.h>
#include <orbly/ratingservice.h>
#include <pomelor/cdr.h>

#include <set>
#include <tuple>

#include "tarvexcore/callcheck.h"
#include "tarvexcore/callrows.h"

namespace tarvex {

namespace {
CallSources* g_installed = nullptr;
}

int CallSources::GetImportFromTypeList(QStringList& names) {
    return m_import.GetImportFromTypeList(names);
}
int CallSources::HasSingleFile(const QString& source) {
    return m_import.HasSingleFile(source);
}
int CallSources::ImportCalls(CTarvexCallDetailHandler& calls, const QString& source,
                             const QString& path) {
    return m_import.ImportCalls(calls, source, path);
}
QString CallSources::GetErrorMessage(int code) {
    return m_import.GetErrorMessage(code);
}
QString CallSources::GetDefaultPath(const QString& source) {
    return m_import.GetDefaultPath(source);
}
QString CallSources::GetDefaultFile(const QString& source) {
    return m_import.GetDefaultFile(source);
}
QString CallSources::GetDefaultExt(const QString& source) {
    return m_import.GetDefaultExt(source);
}

CallSources& CallSources::Get() {
    static CallSources store;
    return g_installed ? *g_installed : store;
}

void CallSources::Install(CallSources* sources) {
    g_installed = sources;
}

int ServiceImportRating::Rate(const CTarvexCallDetail& call) {
    CTarvexCdr cdr;
    const int made = GetCdr(call, cdr);
    if (made != 0) return made < 0 ? made : -1;
    // Valid under its own plan, the placeholder plan of a user who does not know his
    // included: the service's question without a cost.
    const int rated = CRatingService::Get().RateCall(cdr, nullptr);
    return rated < 0 ? rated : 0;
}

QString ServiceImportRating::Remove10XXX(const QString& number) {
    return CRatingService::Get().Remove10XXX(number);
}

int ImportSkips::Total() const {
    int total = outsidePeriod + noLine + duration + notTenDigits + international + otherDay;
    for (const int count : refused) total += count;
    return total;
}

CTarvexCallDetailHandler FilterImportedCalls(const CTarvexInvoice* invoice,
                                             const QString& currentPhone,
                                             const CTarvexCallDetailHandler& imported,
                                             ImportRating& rating, ImportSkips* skips) {
    CTarvexCallDetailHandler passed;
    if (!invoice) return passed;
    ImportSkips none;
    ImportSkips& skipped = skips ? *skips : none;
    const int days = DaysInBillingPeriod(*invoice);
    const CTarvexPhoneHandler phones = invoice->GetPhoneHandler();
    const int current = phones.Find(currentPhone);
    for (CTarvexCallDetail call : imported.Calls()) {
        if (!IsInPeriod(*invoice, days, call.GetTime().date())) {
            ++skipped.outsidePeriod;
            continue;
        }
        if (call.GetTnFrom().isEmpty() && phones.GetSize() > 0 && current != -1) {
            const CTarvexPhone line = phones.GetAt(current);
            call.SetTnFrom(line.GetNumber());
            call.SetBusResInd(line.GetType());
            call.SetCallName(line.GetName());
            call.SetUserPlan(line.GetPlanName());
        }
        if (call.GetTnFrom().isEmpty()) {
            ++skipped.noLine;
            continue;
        }
        if (call.GetCallType() != CallLongDistance) {
            ++skipped.international;
            continue;
        }
        const QString to = rating.Remove10XXX(call.GetTnTo());
        switch (CheckCallShape(call.GetDurationSec(), true, to, 0)) {
            case CallShapeFault::None:
                break;
            case CallShapeFault::NoDuration:
            case CallShapeFault::TooLong:
                ++skipped.duration;
                continue;
            default:
                ++skipped.notTenDigits;
                continue;
        }
        if (const int code = rating.Rate(call); code != 0) {
            ++skipped.refused[code];
            continue;
        }
        call.SetTnTo(to);
        call.SetTnFrom(rating.Remove10XXX(call.GetTnFrom()));
        passed.Add(call);
    }
    return passed;
}

CTarvexCallDetailHandler BindToLines(const CTarvexInvoice* invoice,
                                     const CTarvexCallDetailHandler& passed, ImportSkips* skips) {
    CTarvexCallDetailHandler calls;
    if (!invoice) return calls;
    const CTarvexPhoneHandler phones = invoice->GetPhoneHandler();
    // How well a line matches a call: its plan counts more than its customer class.
    auto score = [](const CTarvexCallDetail& call, const CTarvexPhone& line) {
        return (call.GetUserPlan() == line.GetPlanName() ? 2 : 0) +
               (call.GetBusResInd() == line.GetType() ? 1 : 0);
    };
    for (const CTarvexCallDetail& call : passed.Calls()) {
        int candidate = -1;
        for (int i = 0; i < phones.GetSize(); ++i) {
            const CTarvexPhone line = phones.GetAt(i);
            if (!call.GetTnFrom().isEmpty() && call.GetTnFrom() != line.GetNumber()) continue;
            if (candidate == -1 || score(call, line) > score(call, phones.GetAt(candidate)))
                candidate = i;
        }
        if (candidate == -1) {
            if (skips) ++skips->noLine;
            continue;
        }
        const CTarvexPhone line = phones.GetAt(candidate);
        CTarvexCallDetail bound = call;
        bound.SetTnFrom(line.GetNumber());
        bound.SetUserPlan(line.GetPlanName());
        bound.SetBusResInd(line.GetType());
        bound.SetCallName(line.GetName());
        calls.Add(bound);
    }
    return calls;
}

namespace {
// An estimate row stands for its calls a month.
int CallsOf(const CTarvexCallDetail& call) {
    return call.GetEstimateNumOfCalls() > 0 ? static_cast<int>(call.GetEstimateNumOfCalls()) : 1;
}
}  // namespace

KnownCalls DropKnownCalls(CTarvexCallDetailHandler& imported,
                          const CTarvexCallDetailHandler& held) {
    using Key = std::tuple<QString, QString, qint64, unsigned>;
    const auto key = [](const CTarvexCallDetail& call) {
        return Key{call.GetCallName(), call.GetTnTo(), call.GetTime().toSecsSinceEpoch(),
                   call.GetDurationSec()};
    };
    std::set<Key> inInvoice, inFile;
    for (const CTarvexCallDetail& call : held.Calls()) inInvoice.insert(key(call));
    CTarvexCallDetailHandler kept;
    KnownCalls dropped;
    for (const CTarvexCallDetail& call : imported.Calls()) {
        const Key k = key(call);
        if (inInvoice.count(k))
            dropped.inInvoice += CallsOf(call);
        else if (!inFile.insert(k).second)
            dropped.inFile += CallsOf(call);
        else
            kept.Add(call);
    }
    imported = kept;
    return dropped;
}

}  // namespace tarvex
