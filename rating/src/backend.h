// The seam between the rating service and the libraries below it. Every call
// that the service makes to the rate engine or to the geography library goes
// through the current RatingBackend; by default that is the production backend,
// which calls the exported C functions. Tests install a fake to reach the error
// paths that real data cannot produce.
#pragma once

#include <brix.h>

#include "pomelor/export.h"

namespace pomelor {

class POMELOR_API RatingBackend {
public:
    virtual ~RatingBackend() = default;

    // Rate engine.
    virtual int BrixHandler(int mode, int mask, int planNumber, int recordCount,
                            const CallRecord* records, int* outPlan, double* outCost) = 0;
    virtual int KqGetResults(int position, PlanResultSummary* out) = 0;
    virtual int GetGuiPlan(int planNumber, char* name, char* carrier, char* info) = 0;
    virtual int GetPlanNumber(const char* name, char* carrier, char* info) = 0;
    virtual int GetYearVec(int** out) = 0;
    virtual int EngineVersion() = 0;
    // Records of the last run that the plan could not rate (BrixUnratedCount).
    virtual int UnratedCount(int /*planNumber*/) { return 0; }
    // True when Rate keeps every run's results in the caller's BrixRunResults (BrixRate),
    // so that runs may go on several threads at once. A backend that keeps one table for
    // the last run (BrixHandler, KqGetResults) answers false, and the service holds the
    // engine lock over each run and its reads.
    virtual bool KeepsRunsApart() const { return false; }
    virtual int Rate(BrixRunResults& /*results*/, int /*mode*/, int /*mask*/, int /*planNumber*/,
                     int /*recordCount*/, const CallRecord* /*records*/, int* /*outPlan*/,
                     double* /*outCost*/) {
        return RateErrBadArgument;
    }

    // Geography.
    virtual int GetPlace(char* number) = 0;
    virtual int GetState(char* number, int role) = 0;
    virtual int GetStateIndex(const char* number) = 0;
    virtual int GetCountry(int row, char* buf) = 0;
    virtual int GetInfo(const char* numbers, char* out, int customer, int kind) = 0;
    virtual int GenerateInfo(const char* npaNxx, char* out, int customer, int kind, int interstate,
                             const char* country) = 0;
    virtual int GeographyVersion() = 0;
};

// The backend every service call uses now.
POMELOR_API RatingBackend& Backend();

// Installs a backend (nullptr restores the production one) and returns the previous
// one. Meant for tests; not to be switched while another thread rates.
POMELOR_API RatingBackend* SetRatingBackend(RatingBackend* backend);

}  // namespace pomelor
