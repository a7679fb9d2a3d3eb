#pragma once

#include <orbly/invoice.h>

#include <functional>

// Prices one call under its own user plan: 0 and the cost in dollars, or a
// negative code when the call cannot be priced.
using CallPricer = std::function<int(const CTarvexCallDetail& call, double& dollars)>;

// How far long work over calls has come: done of total steps. Called on the thread that
// does the work, every kCallProgressStep steps or so, so it must be quick.
using CallProgress = std::function<void(qint64 done, qint64 total)>;
constexpr qint64 kCallProgressStep = 1024;

// Builds an invoice's generated calls (what the analysis and the reports use)
// from the calls entered for its current fill style. The rules are written at
// the top of generator.cpp.
class CTarvexGm {
public:
    enum Error { ErrNoInvoice = -1, ErrNoPeriod = -2, ErrFillStyle = -3, ErrTooManyCalls = -4 };
    // The most calls an invoice holds: its entered calls of every fill style and its
    // generated calls, counted together. Its file then stays within what the store
    // reads back (kOrblyMaxFileBytes), for every name and number the rules accept; the entry
    // screens refuse a call that would pass it, and the generator refuses to make more.
    static constexpr qint64 kMaxCalls = 200000;
    // The bound in force: kMaxCalls, or a smaller one that a test sets to reach the bound
    // with few calls (0 puts kMaxCalls back). Every check of the bound asks it.
    static qint64 MaxCalls();
    static void SetMaxCalls(qint64 bound);
    // The calls the invoice would hold once `entered` were its current fill style's
    // calls and it were built: the entered calls of every style plus those generated
    // (calls a month of the estimate rows; the typical day's calls on every day of the
    // period; one for each of all calls).
    static qint64 CountStoredCalls(const CTarvexInvoice& invoice,
                                   const CTarvexCallDetailHandler& entered);
    // The same from how many the entered calls are and their calls a month together.
    static qint64 CountStoredCalls(const CTarvexInvoice& invoice, qint64 entered,
                                   qint64 enteredPerMonth);

    CTarvexGm();  // prices with the default pricer, when one is installed
    explicit CTarvexGm(CallPricer pricer);
    virtual ~CTarvexGm() = default;

    // Replaces the invoice's generated calls; with priceCalls nonzero each one's
    // amount becomes its cost under its user plan, or it is marked unpriced. Answers the number of
    // calls generated (>= 0) or a negative Error; on failure the invoice is unchanged.
    int GenerateInvoice(CTarvexInvoice* invoice, int priceCalls);
    // Calls of the last generation that the pricer refused (marked, their amount kept).
    int GetUnpricedCalls() const { return m_unpriced; }
    // Told how far a generation has come: each call counts as it is made and, when calls
    // are priced, again as it is priced (a call made at its time of day, of an estimate
    // or a typical day, counts two steps: making it takes about twice as long).
    void SetProgress(CallProgress progress) { m_progress = std::move(progress); }

    // The pricer that default-constructed generators use (the programs install
    // one over the rating service at start-up).
    static void SetDefaultPricer(CallPricer pricer);

private:
    CallPricer m_pricer;
    CallProgress m_progress;
    int m_unpriced = 0;
};
