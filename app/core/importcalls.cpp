#include "tarvexcore/importcalls.h"

#include <orbly/billingperiod.h>
#include <orbly/generator.h>
#include <orbly/rating.h>
#include <orbly/ratingservice.h>
#include <pomelor/cdr.h>

#include <QSet>
#include <utility>

#include "tarvexcore/callcheck.h"
#include "tarvexcore/callrows.h"
#include "tarvexcore/invoicerules.h"
#include "tarvexcore/stringtable.h"

namespace tarvex {

namespace {
CallSources* g_installed = nullptr;
// The steps of an import's progress.
constexpr qint64 kImportProgressTotal = qint64(1) << 17;
}  // namespace

int CallSources::GetImportFromTypeList(QStringList& names) {
    return m_import.GetImportFromTypeList(names);
}
int CallSources::HasSingleFile(const QString& source) {
    return m_import.HasSingleFile(source);
}
int CallSources::ReadCalls(CTarvexCallDetailHandler& calls, const QString& source,
                           const QString& path, const std::atomic<bool>* stop, int* unreadable,
                           const CallProgress& progress) {
    return m_import.ImportCalls(calls, source, path, unreadable, stop, progress);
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
    const int rated = Service().RateCall(cdr, nullptr);
    return rated < 0 ? rated : 0;
}

QString ServiceImportRating::Remove10XXX(const QString& number) {
    return Service().Remove10XXX(number);
}

CRatingService& ServiceImportRating::Service() const {
    return m_service ? *m_service : CRatingService::Get();
}

int ImportSkips::Total() const {
    int total =
        outsidePeriod + noLine + duration + notTenDigits + international + otherDay + unreadable;
    for (const int count : refused) total += count;
    return total;
}

CTarvexCallDetailHandler FilterImportedCalls(const CTarvexInvoice* invoice,
                                             const QString& currentPhone,
                                             const CTarvexCallDetailHandler& imported,
                                             ImportRating& rating, ImportSkips* skips,
                                             const CallProgress& progress,
                                             const std::atomic<bool>* stop) {
    CTarvexCallDetailHandler passed;
    if (!invoice) return passed;
    ImportSkips none;
    ImportSkips& skipped = skips ? *skips : none;
    const int days = DaysInBillingPeriod(*invoice);
    const CTarvexPhoneHandler phones = invoice->GetPhoneHandler();
    const int current = phones.Find(currentPhone);
    qint64 looked = 0;
    for (CTarvexCallDetail call : imported.Calls()) {
        if (looked++ % kCallProgressStep == 0) {
            if (stop && stop->load()) break;
            if (progress) progress(looked - 1, imported.GetSize());
        }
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

ImportRead ReadRecordedCalls(CallSources& sources, const ImportRequest& request,
                             ImportRating& rating, const CallProgress& progress,
                             const std::atomic<bool>* stop) {
    ImportRead read;
    const auto stopped = [&read, stop] {
        if (!stop || !stop->load()) return false;
        read = ImportRead();  // nothing of a stopped import is kept
        read.stopped = true;
        return true;
    };
    // Each step's progress as its half of the whole.
    constexpr qint64 kHalf = kImportProgressTotal / 2;
    const auto half = [&progress](qint64 from) -> CallProgress {
        if (!progress) return {};
        return [&progress, from](qint64 done, qint64 total) {
            const qint64 share = total > 0 ? qBound<qint64>(0, done, total) * kHalf / total : kHalf;
            progress(from + share, kImportProgressTotal);
        };
    };
    CTarvexCallDetailHandler recorded;
    int unreadable = 0;
    const int r =
        sources.ReadCalls(recorded, request.source, request.path, stop, &unreadable, half(0));
    if (stopped()) return read;
    if (r < 0) {
        read.code = r;
        return read;
    }
    ImportSkips& skips = read.outcome.skips;
    skips.unreadable = unreadable;
    read.outcome.read = recorded.GetSize() + unreadable;
    CTarvexCallDetailHandler passed = FilterImportedCalls(
        &request.invoice, request.currentPhone, recorded, rating, &skips, half(kHalf), stop);
    // What grows with the file is freed here, on the thread that read it.
    recorded.RemoveAll();
    if (stopped()) return read;
    const CTarvexCallDetailHandler calls = BindToLines(&request.invoice, passed, &skips);
    passed.RemoveAll();
    read.matching = calls.GetSize();
    if (calls.IsEmpty() || stopped()) return read;
    read.working = request.working;
    read.outcome =
        AddRecordedCalls(request.invoice, read.working, calls, request.typicalDay, read.outcome);
    if (read.outcome.added == 0) read.working = CTarvexCallDetailHandler();
    if (progress) progress(kImportProgressTotal, kImportProgressTotal);
    return read;
}

namespace {
// An estimate row stands for its calls a month.
int CallsOf(const CTarvexCallDetail& call) {
    return call.GetEstimateNumOfCalls() > 0 ? static_cast<int>(call.GetEstimateNumOfCalls()) : 1;
}
}  // namespace

KnownCalls DropKnownCalls(CTarvexCallDetailHandler& imported,
                          const CTarvexCallDetailHandler& held) {
    // A call's line and key; an estimate row made of recorded calls holds each of theirs.
    using Key = std::pair<QString, QString>;
    QSet<Key> inInvoice, inFile;
    inInvoice.reserve(held.GetSize());
    inFile.reserve(imported.GetSize());
    for (const CTarvexCallDetail& call : held.Calls()) {
        if (call.GetRecordedCalls().isEmpty())
            inInvoice.insert({call.GetCallName(), RecordedCallKey(call)});
        for (const QString& key : call.GetRecordedCalls())
            inInvoice.insert({call.GetCallName(), key});
    }
    CTarvexCallDetailHandler kept;
    KnownCalls dropped;
    for (const CTarvexCallDetail& call : imported.Calls()) {
        const Key k{call.GetCallName(), RecordedCallKey(call)};
        // A repeat is counted as one; the first, as held when the invoice has it.
        if (inFile.contains(k)) {
            dropped.inFile += CallsOf(call);
            continue;
        }
        inFile.insert(k);
        if (inInvoice.contains(k))
            dropped.inInvoice += CallsOf(call);
        else
            kept.Add(call);
    }
    imported = kept;
    return dropped;
}

QString SkippedCallsText(const ImportSkips& skips, int read) {
    if (skips.Total() == 0) return QString();
    QString text = LoadString(61344).arg(skips.Total()).arg(read);
    const auto line = [&text](int count, unsigned id) {
        if (count > 0) text += QStringLiteral("\n   ") + LoadString(id).arg(count);
    };
    line(skips.outsidePeriod, 61345);
    line(skips.noLine, 61346);
    line(skips.duration, 61347);
    line(skips.notTenDigits, 61348);
    line(skips.international, 61349);
    line(skips.unreadable, 61354);
    if (skips.otherDay > 0)
        text += QStringLiteral("\n   ") +
                LoadString(61351).arg(skips.otherDay).arg(DateText(skips.typicalDay));
    for (auto it = skips.refused.cbegin(); it != skips.refused.cend(); ++it)
        text += QStringLiteral("\n   ") +
                LoadString(61350).arg(it.value()).arg(CRatingService::Get().ErrorText(it.key()));
    return text;
}

ImportOutcome AddRecordedCalls(const CTarvexInvoice& invoice, CTarvexCallDetailHandler& working,
                               CTarvexCallDetailHandler calls, const QDate& typicalDay,
                               ImportOutcome outcome) {
    const int style = invoice.GetInvoiceType();
    if (style == FillTypicalDay) {
        outcome.skips.typicalDay = typicalDay;
        outcome.skips.otherDay += ToSampleDay(calls, typicalDay);
    }
    outcome.imported = calls.GetSize();
    // Single recorded calls are compared, never rows made of them.
    outcome.known = DropKnownCalls(calls, working);
    if (calls.IsEmpty()) return outcome;
    if (style == FillRoughEstimate) {
        CondenseToEstimates(calls, true);
    } else {
        // Each call keeps the key it was recorded with, as a row keeps its calls' keys: the
        // user may change it, and the same file imported again still finds it held.
        for (int i = 0; i < calls.GetSize(); ++i) {
            CTarvexCallDetail& call = calls.ElementAt(i);
            if (call.GetRecordedCalls().isEmpty()) call.SetRecordedCalls({RecordedCallKey(call)});
        }
    }
    CTarvexCallDetailHandler together = working;
    together.Append(calls);
    if (const qint64 count = CTarvexGm::CountStoredCalls(invoice, together);
        !CallBoundAllows(count, CTarvexGm::CountStoredCalls(invoice, working))) {
        outcome.wouldHold = count;
        return outcome;
    }
    working = together;
    for (const CTarvexCallDetail& call : calls.Calls()) outcome.added += CallsOf(call);
    return outcome;
}

QString ImportOutcomeText(const ImportOutcome& outcome) {
    QString text = SkippedCallsText(outcome.skips, outcome.read);
    const auto paragraph = [&text](const QString& more) {
        text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + more;
    };
    if (outcome.known.inFile > 0)
        paragraph(LoadString(61245).arg(outcome.known.inFile).arg(outcome.imported));
    if (outcome.known.inInvoice > 0)
        paragraph(LoadString(61244).arg(outcome.known.inInvoice).arg(outcome.imported));
    if (outcome.wouldHold > 0)
        paragraph(LoadString(61321)
                      .arg(CTarvexGm::MaxCalls())
                      .arg(outcome.wouldHold)
                      .arg(outcome.imported - outcome.known.inFile - outcome.known.inInvoice));
    return text;
}

}  // namespace tarvex
