#include <orbly/billingperiod.h>
#include <orbly/generator.h>

#include <QMutex>
#include <atomic>
#include <cmath>

// How the calls of an invoice are generated from what the user entered:
//
// * Rough estimate: each row stands for its number of calls a month
//   (GetEstimateNumOfCalls). Exactly that many calls are made, each with the
//   row's duration and at the row's time of day, spread evenly over the days
//   of the billing period: call k of n falls on day floor(k * days / n).
// * Typical day: every entered call is repeated on every day of the billing
//   period at its own time of day (days x entered calls).
// * All calls: one generated call for each entered call, unchanged.
//
// A time of day that the zone skips on some day of the period (daylight-saving
// time begins) moves forward by the skipped span on that day (CallLocalTime).
// A generated call keeps the entered call's numbers, type, country, line
// name, user plan and customer class; its calls-a-month count is 0. The
// estimate and typical-day forms need the billing period, so an invoice
// without an as-of date cannot be generated (ErrNoPeriod). When asked to, the
// generator prices each call under its own user plan; a call that cannot be
// priced (refused, or a cost below zero) is marked unpriced (IsUnpriced) and
// keeps the amount it had (0 for estimate and typical-day calls), which is then
// no cost: the reports leave it out of their sums.
// An invoice that would then hold more than kMaxCalls calls, entered and
// generated together, is refused (the entry screens never ask for it).

namespace {

std::atomic<qint64> g_maxCalls{CTarvexGm::kMaxCalls};
QMutex g_pricerMutex;
CallPricer g_defaultPricer;

QTime TimeOfDay(const CTarvexCallDetail& call) {
    const QDateTime t = call.GetTime();
    return t.isValid() ? t.time() : QTime(10, 0);
}

CTarvexCallDetail Generated(const CTarvexCallDetail& entered, const QDateTime& start) {
    CTarvexCallDetail call = entered;
    call.SetTime(start);
    call.SetEstimateNumOfCalls(0);
    call.SetAmount(0.0);
    call.SetUnpriced(false);
    call.SetRecordedCalls({});
    return call;
}

}  // namespace

CTarvexGm::CTarvexGm() {
    QMutexLocker lock(&g_pricerMutex);
    m_pricer = g_defaultPricer;
}

CTarvexGm::CTarvexGm(CallPricer pricer) : m_pricer(std::move(pricer)) {}

void CTarvexGm::SetDefaultPricer(CallPricer pricer) {
    QMutexLocker lock(&g_pricerMutex);
    g_defaultPricer = std::move(pricer);
}

qint64 CTarvexGm::MaxCalls() {
    return g_maxCalls.load();
}

void CTarvexGm::SetMaxCalls(qint64 bound) {
    g_maxCalls.store(bound > 0 ? bound : kMaxCalls);
}

qint64 CTarvexGm::CountStoredCalls(const CTarvexInvoice& invoice,
                                   const CTarvexCallDetailHandler& entered) {
    qint64 perMonth = 0;
    if (invoice.GetInvoiceType() == FillRoughEstimate)
        for (const CTarvexCallDetail& row : entered.Calls())
            perMonth += row.GetEstimateNumOfCalls();
    return CountStoredCalls(invoice, entered.GetSize(), perMonth);
}

qint64 CTarvexGm::CountStoredCalls(const CTarvexInvoice& invoice, qint64 entered,
                                   qint64 enteredPerMonth) {
    const int style = invoice.GetInvoiceType();
    qint64 total = 0;
    for (int other = FillRoughEstimate; other <= FillAllCalls; ++other)
        if (other != style) total += invoice.GetNumberOfCalls(other);
    total += entered;
    if (style == FillRoughEstimate)
        total += enteredPerMonth;
    else if (style == FillTypicalDay)
        total += qint64(qMax(0, DaysInBillingPeriod(invoice))) * entered;
    else
        total += entered;
    return total;
}

int CTarvexGm::GenerateInvoice(CTarvexInvoice* invoice, int priceCalls) {
    m_unpriced = 0;
    if (!invoice) return ErrNoInvoice;
    const int style = invoice->GetInvoiceType();
    const CTarvexCallDetailHandler entered = invoice->GetCallDetailHandler(style);
    CTarvexCallDetailHandler generated;
    // Progress: the calls to make, each counted again as it is priced. Making a call at its
    // time of day takes about twice as long as pricing it: it counts two steps.
    const bool pricing = priceCalls && m_pricer;
    qint64 steps = 0, done = 0, next = kCallProgressStep, made = 1;
    auto step = [&](qint64 weight) {
        done += weight;
        if (done < next || !m_progress) return;
        m_progress(done, steps);
        next = done + kCallProgressStep;
    };
    auto tellSteps = [&](qint64 calls, qint64 weight) {
        made = weight;
        steps = calls * made + (pricing ? calls : 0);
        if (m_progress) m_progress(0, steps);
    };

    if (style == FillAllCalls) {
        if (CountStoredCalls(*invoice, entered) > MaxCalls()) return ErrTooManyCalls;
        generated = entered;
        tellSteps(generated.GetSize(), 1);
        for (int i = 0; i < generated.GetSize(); ++i) {
            generated.ElementAt(i).SetEstimateNumOfCalls(0);
            generated.ElementAt(i).SetUnpriced(false);
            generated.ElementAt(i).SetRecordedCalls({});
            step(made);
        }
    } else if (style == FillRoughEstimate || style == FillTypicalDay) {
        const int days = DaysInBillingPeriod(*invoice);
        if (days <= 0) return ErrNoPeriod;
        const QDate first = invoice->GetDateAsOf().addDays(-days);
        if (CountStoredCalls(*invoice, entered) > MaxCalls()) return ErrTooManyCalls;
        if (style == FillRoughEstimate) {
            qint64 calls = 0;
            for (const CTarvexCallDetail& row : entered.Calls())
                calls += row.GetEstimateNumOfCalls();
            tellSteps(calls, 2);
            for (const CTarvexCallDetail& row : entered.Calls()) {
                const qint64 n = row.GetEstimateNumOfCalls();
                for (qint64 k = 0; k < n; ++k) {
                    generated.Add(
                        Generated(row, CallLocalTime(first.addDays(k * days / n), TimeOfDay(row))));
                    step(made);
                }
            }
        } else {
            tellSteps(qint64(days) * entered.GetSize(), 2);
            for (int d = 0; d < days; ++d)
                for (const CTarvexCallDetail& call : entered.Calls()) {
                    generated.Add(
                        Generated(call, CallLocalTime(first.addDays(d), TimeOfDay(call))));
                    step(made);
                }
        }
    } else {
        return ErrFillStyle;
    }

    if (pricing) {
        for (int i = 0; i < generated.GetSize(); ++i) {
            step(1);
            CTarvexCallDetail& call = generated.ElementAt(i);
            double dollars = 0.0;
            // A cost below zero (a "no price" figure) is no amount to keep.
            const bool priced =
                m_pricer(call, dollars) == 0 && dollars >= 0.0 && std::isfinite(dollars);
            if (priced) call.SetAmount(dollars);
            call.SetUnpriced(!priced);
            if (!priced) ++m_unpriced;
        }
    }
    if (m_progress) m_progress(steps, steps);
    invoice->SetGeneratedCallDetailHandler(generated);
    return generated.GetSize();
}
