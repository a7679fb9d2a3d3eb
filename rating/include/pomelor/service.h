// CTarvexSh: the rating service. One object, reached through CTarvexSh::GetSh,
// turns call detail records into engine input, rates them and answers questions
// on plans, carriers, dial-around codes, countries and places.
//
// Each engine run and the reads of its results belong to the call that made them (the
// engine writes them into the call's own table), so any number of threads may call the
// service at once and their results never mix; the form over several lists uses that to
// rate them on several threads.
#pragma once

#include <string>
#include <vector>

#include "pomelor/cdr.h"
#include "pomelor/export.h"
#include "pomelor/results.h"

// The service's codes; GetError turns them into texts.
enum RatingServiceError {
    RsErrNoRegionRate = -1000,  // engine -115
    RsErrNoPlanRate = -1001,    // engine -120, or no plan could be ranked
    RsErrUnknownBoth = -1002,
    RsErrUnknownFrom = -1003,
    RsErrUnknownTo = -1004,
    RsErrNoMemory = -1005,         // geography -310
    RsErrCaribbeanCanada = -1006,  // geography -330
    RsErrIntraLata = -1007,        // geography -335
    RsErrNoState = -1008,          // geography -325
    RsErrYearNotRated = -1009,     // engine -140
    RsErrPlanNotSupported = -1010,
    RsErrTariff = -1011,  // a rate table's own error marker
    RsErrNothingRated = -1020,

    RsErrUserPlanUnknown = -200,
    RsErrNoRecordMemory = -201,
    RsErrRankedPlan = -203,
    RsErrPreDialIncomplete = -204,
    RsErrResultPosition = -206,
    RsErrNumberTooShort = -208,
    RsErrNoPlans = -209,
    RsErrNoCountry = -210,
    RsErrSeveralPlans = -212,
    RsErrUserPlanNotRanked = -213,
    RsErrUnknownCountry = -214,
    RsErrEmptyList = -216,
    RsErrCarrierTableFull = -275,
    RsErrCarrierNotFound = -276,
    RsErrCarrierIndex = -277
};

class CUserPlanInfo;
class CTarvexShImpl;

// A plan that the all-plans form left out of its ranking: it cannot rate every call (some
// of them, or none), so its total is no price for them.
struct UnratedPlan {
    std::string plan;
    int unratedCalls = 0;  // calls of the list it cannot rate
};

// The all-plans answer for one list of several (the form of GetRate over lists).
struct ListRating {
    int result = 0;  // as the all-plans form returns it: the user's row, or a code
    CQuorRecordHandler rows;
    std::vector<UnratedPlan> leftOut;
};

class POMELOR_API CTarvexSh {
public:
    static CTarvexSh& GetSh();
    static CTarvexSh* NewSh();

    CTarvexSh(const CTarvexSh&) = delete;
    CTarvexSh& operator=(const CTarvexSh&) = delete;
    virtual ~CTarvexSh();

    // 1 for a number dialled internationally, 0 if not, -208 when shorter than 6.
    virtual int IsInternational(const std::string& number) const;
    // Single-call form: the record under its own plan; cost may be null.
    virtual int GetRate(const CTarvexCdr& cdr, double* cost) const;
    // All-plans form: one row per ranked plan; returns the row of the user's plan.
    virtual int GetRate(const CTarvexCdrHandler& cdrs, CQuorRecordHandler& rows) const;
    // Pre-dial form: the user's cost, the best dial-around plan and the number to dial.
    virtual int GetRate(const CTarvexCdr& cdr, CMonResult& result) const;
    // Dial-around form: the record's call under plan, a carrier's default rates, for a
    // user of the record's own plan, as the pre-dial form ranks it: the carrier's
    // surcharge for a user of another carrier included. -1001 when plan does not rate
    // the call (or is no carrier's default rates).
    virtual int GetDialAroundRate(const CTarvexCdr& cdr, const std::string& plan,
                                  double* cost) const;
    // What-if form: plan (may be null) chooses the dial-around answer, by plan name or,
    // with byCarrier nonzero, by carrier name.
    virtual int GetRate(const CTarvexCdr& cdr, CWhatIfResult& result, const char* plan,
                        int byCarrier) const;
    // Described-call form: the what-if form for a call given by its fields.
    virtual int GetRate(unsigned long duration, char customer, const std::string& userPlan,
                        unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                        int pm, const std::string& from, const std::string& to, int domestic,
                        CWhatIfResult& result, const char* plan, int byCarrier) const;
    // Own-plan form: the sums of every call under its own plan.
    virtual int GetRate(const CTarvexCdrHandler& cdrs, CQuorRecord& sum) const;
    // customer: -1 every class, 0 residential, any other value business.
    virtual int GetPlanList(std::vector<std::string>& plans, int customer) const;
    virtual int GetPlanNumber(const std::string& plan) const;
    virtual void GetCicList(std::vector<std::string>& carriers) const;
    virtual int GetCountryList(std::vector<std::string>& countries) const;
    // role -1 no check, 0 the number is a destination, other values an origin.
    virtual int GetPlace(const std::string& number, std::string& place, int role) const;
    virtual int GetHowToChange(const std::string& plan, std::string& phone,
                               std::string& carrier) const;
    virtual int GetCountryCode(const std::string& country) const;
    virtual std::string GetError(int code);
    virtual std::string GetInternationalFormat(const std::string& number);
    virtual int GetEngineVersion() const;
    virtual int GetTorvikVersion() const;
    virtual int GetVectorsYears(std::vector<unsigned>& years) const;
    // always 3: the dial-around number in any case; else only when it is cheaper.
    virtual int GetPhoneNumber(const CTarvexCdr& cdr, std::string& number, int always) const;
    virtual std::string GetCountry(const std::string& number);
    virtual std::string Remove10XXX(const std::string& number);
    virtual std::string CicNumToCicName(const std::string& number);
    // The default-rates (kind 2) plan of the first carrier whose dial-around code equals
    // the number's first seven characters and that has such a plan; empty when none.
    virtual std::string CicNumToDefaultPlan(const std::string& number);
    virtual int GetStateIndex(const std::string& number) const;
    virtual int GetPlanInfo(const std::string& plan, CUserPlanInfo& info) const;
    virtual int GetPlanInfo(int plan, CUserPlanInfo& info) const;
    virtual int GetContractType(const std::string& plan) const;
    virtual void AddContract(const CUserPlanInfo& info) const;
    virtual void RemoveContract(const std::string& plan) const;
    virtual int GetCic(const std::string& plan, std::string& carrier) const;
    virtual int GetContractsList(std::vector<std::string>& contracts) const;
    virtual int IsContract(const std::string& plan) const;
    virtual int IsContract(int plan) const;
    // All-plans form that also names the plans left out of the ranking because they
    // cannot rate every call of the list: every plan of the run's kinds and of the calls'
    // customer class (or of both), not the placeholder plan; catalogue order. The other
    // operations leave such plans out the same way.
    virtual int GetRate(const CTarvexCdrHandler& cdrs, CQuorRecordHandler& rows,
                        std::vector<UnratedPlan>& leftOut) const;
    // All-plans form over several lists (every line of every invoice, say): each list
    // rated as the form above rates it alone, on up to `threads` threads at once (0: one
    // per core), the answers in the order of the lists. A null list answers -216. Returns
    // 0, or -201 (answers left empty) when there is no memory for the answers.
    virtual int GetRate(const std::vector<const CTarvexCdrHandler*>& lists,
                        std::vector<ListRating>& answers, unsigned threads = 0) const;

    CTarvexShImpl* GetImpl() const { return impl_; }

private:
    CTarvexSh();

    CTarvexShImpl* impl_ = nullptr;
};

// Writes the geography version into torvikVersion and the engine version into
// engineVersion (either may be null) and returns the geography version.
extern "C" POMELOR_API int QuorGetVersion(int* torvikVersion, int* engineVersion);
