#pragma once
// What the background jobs ask of the generator and the rating service, behind a small
// interface so that tests can answer it. The program uses CTarvexGm and
// CTarvexSh::GetSh(); every operation is called on the job worker thread.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct UnratedPlan;
class CQuorRecord;
class CQuorRecordHandler;
class CTarvexCdr;
class CTarvexCdrHandler;
class CTarvexInvoice;

// Fills the invoice's generated calls (priceCalls nonzero: each priced under its plan);
// the number generated or a negative code.
using InvoiceGenerator = std::function<int(CTarvexInvoice* invoice, int priceCalls)>;

class CJobRating {
public:
    virtual ~CJobRating() = default;
    // All-plans form: the row of the user's plan, or a negative code; leftOut gets the
    // plans left out of the ranking because they cannot rate every call.
    virtual int RateAllPlans(const CTarvexCdrHandler& records, CQuorRecordHandler& rows,
                             std::vector<UnratedPlan>& leftOut) = 0;
    // Own-plan form: the sums of every call under its own plan; 0 or a negative code.
    virtual int RateOwnPlans(const CTarvexCdrHandler& records, CQuorRecord& sum) = 0;
    // Single-call form: the call under its own plan; 0 (or positive) or a negative code.
    virtual int RateCall(const CTarvexCdr& record) = 0;
    // The user's text of a code.
    virtual QString ErrorText(int code) = 0;
};

// The rating service itself.
std::shared_ptr<CJobRating> ServiceJobRating();
// CTarvexGm with its default pricer.
InvoiceGenerator DefaultInvoiceGenerator();
