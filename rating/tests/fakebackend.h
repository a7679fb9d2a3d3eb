// A small world for the rating service's tests: a catalogue of a few plans, a
// toy rating engine that keeps its results in shared state like the real one,
// and a geography of three prefixes and three countries. Every answer can be
// overridden to reach error paths.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backend.h"
#include "pomelor/cdr.h"

struct FakePlan {
    std::string name;
    std::string carrier;
    int kind;
    int customerClass;
    double perMinute;  // 0: the plan rates nothing
};

struct FakeRun {
    int mode, mask, plan, count;
};

class FakeBackend : public pomelor::RatingBackend {
public:
    FakeBackend();

    // Engine.
    std::vector<FakePlan> plans;  // plan number = index + 1
    std::vector<int> years{97, 98};
    int unratedRegion = 999;     // an international record with it gives -115
    int tariffError = 0;         // nonzero: a mode-1 run returns it after a total
    std::map<int, int> failRun;  // mode -> result forced for runs of that mode
    int failPosition = 0;        // KqGetResults refuses this position
    int refusedPlan = 0;         // GetGuiPlan refuses this plan with -100
    bool yieldInRuns = false;    // widen the window between a run and its reads
    // The log of runs (kept unless yieldInRuns is set).
    std::vector<FakeRun> runs;
    std::vector<std::vector<CallRecord>> records;  // the records of every run

    // Geography.
    std::map<std::string, std::string> places{
        {"201200", "Jersey City,NJ"}, {"212555", "New York,NY"}, {"415555", "San Francisco,CA"}};
    std::vector<std::pair<std::string, int>> countries{
        {"France", 33}, {"Mexico City", 52}, {"United Kingdom", 44}};
    int infoStatus = 0;
    std::string infoLine = "2500 2600 4 5 31";
    int stateStatus = 0;  // GetState's answer for a known number
    std::string lastQuery;
    int lastCustomer = 0, lastKind = 0, lastInterstate = -1;
    std::string lastCountry;

    int BrixHandler(int mode, int mask, int planNumber, int recordCount, const CallRecord* records,
                    int* outPlan, double* outCost) override;
    int KqGetResults(int position, PlanResultSummary* out) override;
    int GetGuiPlan(int planNumber, char* name, char* carrier, char* info) override;
    int GetPlanNumber(const char* name, char* carrier, char* info) override;
    int GetYearVec(int** out) override;
    int EngineVersion() override { return 603; }
    int GetPlace(char* number) override;
    int GetState(char* number, int role) override;
    int GetStateIndex(const char* number) override;
    int GetCountry(int row, char* buf) override;
    int GetInfo(const char* numbers, char* out, int customer, int kind) override;
    int GenerateInfo(const char* npaNxx, char* out, int customer, int kind, int interstate,
                     const char* country) override;
    int GeographyVersion() override { return 420; }

    // The cost of one record under a plan, as this engine rates it.
    double Cost(int plan, const CallRecord& record) const;

private:
    // Fixed storage, like the real engine's table: threads that are not kept apart
    // read each other's results instead of crashing.
    std::array<PlanResultSummary, 32> table_{};
    const char* FindPlace(const std::string& number) const;
};

// Installs a FakeBackend for the test's lifetime.
class FakeWorld : public ::testing::Test {
protected:
    void SetUp() override { previous_ = pomelor::SetRatingBackend(&fake); }
    void TearDown() override { pomelor::SetRatingBackend(previous_); }

    // A valid domestic call from Jersey City to New York on 5 March 1998, 10:15 AM.
    static int MakeCall(CTarvexCdr& cdr, const std::string& plan, unsigned long seconds = 120,
                        unsigned year = 98);

    FakeBackend fake;

private:
    pomelor::RatingBackend* previous_ = nullptr;
};
