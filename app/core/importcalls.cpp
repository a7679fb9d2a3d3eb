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

// The store's sources: the dialer's call file read a part at a time.
class StoreCallSources : public CallSources {
public:
    int ReadCallsInParts(const QString& source, const QString& path, const std::atomic<bool>* stop,
                         int* unreadable, const CallProgress& progress,
                         const CallPart& take) override {
        return m_reader.ImportCallsInParts(take, source, path, unreadable, stop, progress);
    }

private:
    CTarvexImport m_reader;
};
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

int CallSources::ReadCallsInParts(const QString& source, const QString& path,
                                  const std::atomic<bool>* stop, int* unreadable,
                                  const CallProgress& progress, const CallPart& take) {
    // Read whole, the first half of the way; then handed on a part at a time.
    const auto half = [&progress](qint64 from) -> CallProgress {
        if (!progress) return {};
        return [&progress, from](qint64 done, qint64 total) {
            progress(from + (total > 0 ? qBound<qint64>(0, done, total) * 50 / total : 50), 100);
        };
    };
    CTarvexCallDetailHandler calls;
    const int r = ReadCalls(calls, source, path, stop, unreadable, half(0));
    if (r < 0) return r;
    const CallProgress handed = half(50);
    for (int from = 0; from < calls.GetSize(); from += int(kCallProgressStep)) {
        if (stop && stop->load()) break;
        CTarvexCallDetailHandler part(
            calls.Calls().mid(from, qMin<qsizetype>(kCallProgressStep, calls.GetSize() - from)));
        const bool more = take(part);
        if (handed) handed(from + part.GetSize(), calls.GetSize());
        if (!more) break;
    }
    return r;
}

CallSources& CallSources::Get() {
    static StoreCallSources store;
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

namespace {

// An estimate row stands for its calls a month.
int CallsOf(const CTarvexCallDetail& call) {
    return call.GetEstimateNumOfCalls() > 0 ? static_cast<int>(call.GetEstimateNumOfCalls()) : 1;
}

// The filter of FilterImportedCalls, a call at a time.
class CallFilter {
public:
    CallFilter(const CTarvexInvoice& invoice, const QString& currentPhone, ImportRating& rating,
               ImportSkips& skips)
        : m_invoice(invoice),
          m_days(DaysInBillingPeriod(invoice)),
          m_phones(invoice.GetPhoneHandler()),
          m_current(m_phones.Find(currentPhone)),
          m_rating(rating),
          m_skips(skips) {}

    // Whether `call` belongs to the invoice (made ready for it then); else it is counted.
    bool Pass(CTarvexCallDetail& call) {
        if (!IsInPeriod(m_invoice, m_days, call.GetTime().date())) {
            ++m_skips.outsidePeriod;
            return false;
        }
        if (call.GetTnFrom().isEmpty() && m_phones.GetSize() > 0 && m_current != -1) {
            const CTarvexPhone line = m_phones.GetAt(m_current);
            call.SetTnFrom(line.GetNumber());
            call.SetBusResInd(line.GetType());
            call.SetCallName(line.GetName());
            call.SetUserPlan(line.GetPlanName());
        }
        if (call.GetTnFrom().isEmpty()) {
            ++m_skips.noLine;
            return false;
        }
        if (call.GetCallType() != CallLongDistance) {
            ++m_skips.international;
            return false;
        }
        const QString to = m_rating.Remove10XXX(call.GetTnTo());
        switch (CheckCallShape(call.GetDurationSec(), true, to, 0)) {
            case CallShapeFault::None:
                break;
            case CallShapeFault::NoDuration:
            case CallShapeFault::TooLong:
                ++m_skips.duration;
                return false;
            default:
                ++m_skips.notTenDigits;
                return false;
        }
        if (const int code = m_rating.Rate(call); code != 0) {
            ++m_skips.refused[code];
            return false;
        }
        call.SetTnTo(to);
        call.SetTnFrom(m_rating.Remove10XXX(call.GetTnFrom()));
        return true;
    }

private:
    const CTarvexInvoice& m_invoice;
    const int m_days;
    const CTarvexPhoneHandler m_phones;
    const int m_current;
    ImportRating& m_rating;
    ImportSkips& m_skips;
};

// BindToLines, a call at a time.
class LineBinder {
public:
    LineBinder(const CTarvexInvoice& invoice, ImportSkips* skips)
        : m_phones(invoice.GetPhoneHandler()), m_skips(skips) {}

    // Whether a line of the invoice placed `call` (which takes its values then); else it is
    // counted.
    bool Bind(CTarvexCallDetail& call) const {
        // How well a line matches a call: its plan counts more than its customer class.
        auto score = [](const CTarvexCallDetail& c, const CTarvexPhone& line) {
            return (c.GetUserPlan() == line.GetPlanName() ? 2 : 0) +
                   (c.GetBusResInd() == line.GetType() ? 1 : 0);
        };
        int candidate = -1;
        for (int i = 0; i < m_phones.GetSize(); ++i) {
            const CTarvexPhone line = m_phones.GetAt(i);
            if (!call.GetTnFrom().isEmpty() && call.GetTnFrom() != line.GetNumber()) continue;
            if (candidate == -1 || score(call, line) > score(call, m_phones.GetAt(candidate)))
                candidate = i;
        }
        if (candidate == -1) {
            if (m_skips) ++m_skips->noLine;
            return false;
        }
        const CTarvexPhone line = m_phones.GetAt(candidate);
        call.SetTnFrom(line.GetNumber());
        call.SetUserPlan(line.GetPlanName());
        call.SetBusResInd(line.GetType());
        call.SetCallName(line.GetName());
        return true;
    }

private:
    const CTarvexPhoneHandler m_phones;
    ImportSkips* m_skips;
};

// The keys of DropKnownCalls: those `held` has, and those of the imported calls seen.
class KnownKeys {
public:
    explicit KnownKeys(const CTarvexCallDetailHandler& held) {
        m_inInvoice.reserve(held.GetSize());
        for (const CTarvexCallDetail& call : held.Calls()) {
            if (call.GetRecordedCalls().isEmpty())
                m_inInvoice.insert({call.GetCallName(), RecordedCallKey(call)});
            for (const QString& key : call.GetRecordedCalls())
                m_inInvoice.insert({call.GetCallName(), key});
        }
    }

    // Whether the imported `call` is new; else it is counted in `known`: a repeat as one,
    // the first as held when the invoice has it.
    bool IsNew(const CTarvexCallDetail& call, KnownCalls& known) {
        Key k{call.GetCallName(), RecordedCallKey(call)};
        if (m_inFile.contains(k)) {
            known.inFile += CallsOf(call);
            return false;
        }
        const bool held = m_inInvoice.contains(k);
        m_inFile.insert(std::move(k));
        if (held) known.inInvoice += CallsOf(call);
        return !held;
    }

private:
    // A call's line and key; an estimate row made of recorded calls holds each of theirs.
    using Key = std::pair<QString, QString>;
    QSet<Key> m_inInvoice, m_inFile;
};

// The steps of an import and their shares of the bar, in thousandths, as measured on the
// dialer's 100,000 calls imported into an empty rough estimate (bench importpeak): the
// reading, each part of the file filtered, bound and sorted out as it is read (4.1 s of
// 4.5 s); the calls condensed into rows, or each given its key (0.47 s); the working calls
// and the new ones joined (2 ms); the bound counted (under 1 ms).
enum class ImportStep { Read, Condense, Join, Bound, Count };
constexpr qint64 kShare[int(ImportStep::Count)] = {895, 100, 4, 1};
constexpr qint64 kBarTotal = 1000;

// The bar of an import: each step tells its progress, the bar moves through its share.
class ImportBar {
public:
    explicit ImportBar(const CallProgress& progress) : m_progress(progress) {}

    // What step `step` tells its progress to (empty without a bar).
    CallProgress Step(ImportStep step) const {
        if (!m_progress) return {};
        qint64 from = 0;
        for (int i = 0; i < int(step); ++i) from += kShare[i];
        const qint64 share = kShare[int(step)];
        return [this, from, share](qint64 done, qint64 total) {
            const qint64 part = total > 0 ? qBound<qint64>(0, done, total) * share / total : 0;
            m_progress(from + part, kBarTotal);
        };
    }
    void Done() const {
        if (m_progress) m_progress(kBarTotal, kBarTotal);
    }

private:
    const CallProgress& m_progress;
};

// What an import adds to the working calls, a call at a time: the typical day's, then the
// calls not known; each is held only while the invoice may still take them all.
class RecordedCallsAdder {
public:
    RecordedCallsAdder(const CTarvexInvoice& invoice, const CTarvexCallDetailHandler& working,
                       const QDate& typicalDay, ImportOutcome& outcome)
        : m_invoice(invoice),
          m_style(invoice.GetInvoiceType()),
          m_typicalDay(typicalDay),
          m_outcome(outcome),
          m_known(working),
          m_rows(working.GetSize()),
          m_before(CTarvexGm::CountStoredCalls(invoice, working)) {
        for (const CTarvexCallDetail& row : working.Calls())
            m_perMonth += row.GetEstimateNumOfCalls();
        if (m_style == FillTypicalDay) m_outcome.skips.typicalDay = typicalDay;
    }

    // Takes a call bound to its line. False once the invoice would pass the call bound
    // whatever else were taken (wouldHold is set then): each call taken adds at least one
    // row's worth, and rows are only ever made of calls taken.
    bool Take(const CTarvexCallDetail& call) {
        if (m_style == FillTypicalDay &&
            !(call.GetTime().isValid() && call.GetTime().date() == m_typicalDay)) {
            ++m_outcome.skips.otherDay;
            return true;
        }
        ++m_outcome.imported;
        // Single recorded calls are compared, never rows made of them.
        if (!m_known.IsNew(call, m_outcome.known)) return true;
        m_taken.append(call);
        const qint64 taken = m_taken.size();
        const qint64 least = CTarvexGm::CountStoredCalls(
            m_invoice, m_rows + (m_style == FillRoughEstimate ? 1 : taken), m_perMonth + taken);
        if (CallBoundAllows(least, m_before)) return true;
        m_outcome.wouldHold = least;
        m_taken.clear();
        return false;
    }

    // The calls taken added to `working` when the invoice may hold them (added counts
    // them), each step telling `bar`. A stop request, looked at after each step, ends it
    // with nothing added.
    void Finish(CTarvexCallDetailHandler& working, const ImportBar* bar,
                const std::atomic<bool>* stop) {
        const auto step = [bar](ImportStep s) { return bar ? bar->Step(s) : CallProgress(); };
        const auto stopped = [stop] { return stop && stop->load(); };
        if (m_taken.isEmpty() || m_outcome.wouldHold > 0) return;
        CTarvexCallDetailHandler calls(std::exchange(m_taken, {}));
        const CallProgress condensing = step(ImportStep::Condense);
        if (m_style == FillRoughEstimate) {
            CondenseToEstimates(calls, true, condensing);
        } else {
            // Each call keeps the key it was recorded with, as a row keeps its calls' keys:
            // the user may change it, and the same file imported again still finds it held.
            for (int i = 0; i < calls.GetSize(); ++i) {
                if (condensing && i % kCallProgressStep == 0) condensing(i, calls.GetSize());
                CTarvexCallDetail& call = calls.ElementAt(i);
                if (call.GetRecordedCalls().isEmpty())
                    call.SetRecordedCalls({RecordedCallKey(call)});
            }
        }
        if (stopped()) return;
        const CallProgress joining = step(ImportStep::Join);
        QList<CTarvexCallDetail> joined;
        const qint64 all = qint64(working.GetSize()) + calls.GetSize();
        joined.reserve(all);
        for (const CTarvexCallDetailHandler* from : {&working, &calls})
            for (const CTarvexCallDetail& call : from->Calls()) {
                if (joining && joined.size() % kCallProgressStep == 0) joining(joined.size(), all);
                joined.append(call);
            }
        if (stopped()) return;
        const CallProgress counting = step(ImportStep::Bound);
        if (counting) counting(0, 1);
        CTarvexCallDetailHandler together(std::move(joined));
        if (const qint64 count = CTarvexGm::CountStoredCalls(m_invoice, together);
            !CallBoundAllows(count, m_before)) {
            m_outcome.wouldHold = count;
            return;
        }
        if (counting) counting(1, 1);
        if (stopped()) return;
        working = std::move(together);
        for (const CTarvexCallDetail& call : calls.Calls()) m_outcome.added += CallsOf(call);
    }

private:
    const CTarvexInvoice& m_invoice;
    const int m_style;
    const QDate m_typicalDay;
    ImportOutcome& m_outcome;
    KnownKeys m_known;
    QList<CTarvexCallDetail> m_taken;
    const qint64 m_rows;
    qint64 m_perMonth = 0;
    const qint64 m_before;
};

}  // namespace

CTarvexCallDetailHandler FilterImportedCalls(const CTarvexInvoice* invoice,
                                             const QString& currentPhone,
                                             const CTarvexCallDetailHandler& imported,
                                             ImportRating& rating, ImportSkips* skips,
                                             const CallProgress& progress,
                                             const std::atomic<bool>* stop) {
    CTarvexCallDetailHandler passed;
    if (!invoice) return passed;
    ImportSkips none;
    CallFilter filter(*invoice, currentPhone, rating, skips ? *skips : none);
    qint64 looked = 0;
    for (CTarvexCallDetail call : imported.Calls()) {
        if (looked++ % kCallProgressStep == 0) {
            if (stop && stop->load()) break;
            if (progress) progress(looked - 1, imported.GetSize());
        }
        if (filter.Pass(call)) passed.Add(call);
    }
    return passed;
}

CTarvexCallDetailHandler BindToLines(const CTarvexInvoice* invoice,
                                     const CTarvexCallDetailHandler& passed, ImportSkips* skips) {
    CTarvexCallDetailHandler calls;
    if (!invoice) return calls;
    const LineBinder binder(*invoice, skips);
    for (CTarvexCallDetail call : passed.Calls())
        if (binder.Bind(call)) calls.Add(call);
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
    const ImportBar bar(progress);
    ImportOutcome& outcome = read.outcome;
    CallFilter filter(request.invoice, request.currentPhone, rating, outcome.skips);
    const LineBinder binder(request.invoice, &outcome.skips);
    RecordedCallsAdder adder(request.invoice, request.working, request.typicalDay, outcome);
    // Each part of the file goes through every check as it is read: only the calls the
    // invoice can take are held, and the reading ends once the bound is certainly passed.
    int unreadable = 0;
    const int r =
        sources.ReadCallsInParts(request.source, request.path, stop, &unreadable,
                                 bar.Step(ImportStep::Read), [&](CTarvexCallDetailHandler& part) {
                                     for (int i = 0; i < part.GetSize(); ++i) {
                                         CTarvexCallDetail& call = part.ElementAt(i);
                                         if (!filter.Pass(call) || !binder.Bind(call)) continue;
                                         ++read.matching;
                                         if (!adder.Take(call)) return false;
                                     }
                                     return !(stop && stop->load());
                                 });
    if (stopped()) return read;
    if (r < 0) {
        read = ImportRead();
        read.code = r;
        return read;
    }
    outcome.skips.unreadable = unreadable;
    outcome.read = r + unreadable;
    if (read.matching > 0) {
        read.working = request.working;
        adder.Finish(read.working, &bar, stop);
        if (stopped()) return read;
        if (outcome.added == 0) read.working = CTarvexCallDetailHandler();
    }
    bar.Done();
    stopped();
    return read;
}

KnownCalls DropKnownCalls(CTarvexCallDetailHandler& imported,
                          const CTarvexCallDetailHandler& held) {
    KnownKeys keys(held);
    CTarvexCallDetailHandler kept;
    KnownCalls dropped;
    for (const CTarvexCallDetail& call : imported.Calls())
        if (keys.IsNew(call, dropped)) kept.Add(call);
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
    RecordedCallsAdder adder(invoice, working, typicalDay, outcome);
    for (const CTarvexCallDetail& call : calls.Calls())
        if (!adder.Take(call)) break;
    adder.Finish(working, nullptr, nullptr);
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
