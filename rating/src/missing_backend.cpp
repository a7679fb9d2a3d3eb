// Stands in for the production backend while the engine or the geography library
// is not part of the build: every call fails, so only a test backend can rate.
#include "production_backend.h"

namespace pomelor {
namespace {

class MissingBackend final : public RatingBackend {
public:
    int BrixHandler(int, int, int, int, const CallRecord*, int*, double*) override {
        return RateErrBadArgument;
    }
    int KqGetResults(int, PlanResultSummary*) override { return RateErrBadArgument; }
    int GetGuiPlan(int, char*, char*, char*) override { return RateErrUnknownPlan; }
    int GetPlanNumber(const char*, char*, char*) override { return RateErrUnknownPlan; }
    int GetYearVec(int**) override { return 0; }
    int EngineVersion() override { return 0; }
    int GetPlace(char*) override { return -1; }
    int GetState(char*, int) override { return -1; }
    int GetStateIndex(const char*) override { return -1; }
    int GetCountry(int, char*) override { return -1; }
    int GetInfo(const char*, char*, int, int) override { return -300; }
    int GenerateInfo(const char*, char*, int, int, int, const char*) override { return -300; }
    int GeographyVersion() override { return 0; }
};

}  // namespace

RatingBackend& ProductionBackend() {
    static MissingBackend backend;
    return backend;
}

}  // namespace pomelor
