/*
 * Forwards the RatingBackend calls to the exported functions of the rating engine and the Torvik
 * geography library, passing arguments and answers through unchanged. It keeps no state of its
 * own. The results of BrixHandler are read back through KqGetResults and UnratedCount, while Rate
 * puts them in the table that the caller passes.
 */
#include "productionbackend.h"

#include <torvik.h>

namespace pomelor {
namespace {

class LibraryBackend final : public RatingBackend {
public:
    int BrixHandler(int mode, int mask, int planNumber, int recordCount, const CallRecord* records,
                    int* outPlan, double* outCost) override {
        // The leading :: is needed: without it the name would find this member function, which
        // would call itself without end.
        return ::BrixHandler(mode, mask, planNumber, recordCount, records, outPlan, outCost);
    }
    int KqGetResults(int position, PlanResultSummary* out) override {
        return ::KqGetResults(position, out);
    }
    int UnratedCount(int planNumber) override { return ::BrixUnratedCount(planNumber); }
    // True tells callers that Rate keeps a run's results in the given table, so they need not lock
    // around it.
    bool KeepsRunsApart() const override { return true; }
    int Rate(BrixRunResults& results, int mode, int mask, int planNumber, int recordCount,
             const CallRecord* records, int* outPlan, double* outCost) override {
        return ::BrixRate(&results, mode, mask, planNumber, recordCount, records, outPlan, outCost);
    }
    int GetGuiPlan(int planNumber, char* name, char* carrier, char* info) override {
        return ::GetGuiPlan(planNumber, name, carrier, info);
    }
    int GetPlanNumber(const char* name, char* carrier, char* info) override {
        return ::GetPlanNumber(name, carrier, info);
    }
    int GetYearVec(int** out) override { return ::GetYearVec(out); }
    int EngineVersion() override { return ::zembra(3); }

    int GetPlace(char* number) override { return Torvik_GetPlace(number); }
    int GetState(char* number, int role) override { return Torvik_GetState(number, role); }
    int GetStateIndex(const char* number) override { return Torvik_GetStateIndex(number); }
    int GetCountry(int row, char* buf) override { return Torvik_GetCountry(row, buf); }
    int GetInfo(const char* numbers, char* out, int customer, int kind) override {
        return Torvik_GetInfo(numbers, out, customer, kind);
    }
    int GenerateInfo(const char* npaNxx, char* out, int customer, int kind, int interstate,
                     const char* country) override {
        return Torvik_GenerateInfo(npaNxx, out, customer, kind, interstate, country);
    }
    int GeographyVersion() override { return Torvik_GetDate(); }
};

}  // namespace

RatingBackend& ProductionBackend() {
    // Built on the first call and shared by later ones; if threads arrive together, one builds it
    // while the others wait.
    static LibraryBackend backend;
    return backend;
}

}  // namespace pomelor
