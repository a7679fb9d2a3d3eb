/*
 * Answers the rating questions of the public service: what a call costs, how plans rank for a list
 * of calls, which carrier to dial and what plan to change to. A question turns its records into
 * engine input, opens an EngineSession, runs the engine, reads the ranked positions before another
 * run can replace them, and maps engine codes to the service's own. Carrier codes and phones come
 * from a table filled when the service is built; plan names, places and countries come from the
 * backend. One service object is shared by all callers, and sessions rate in parallel when the
 * backend keeps runs apart.
 */
#include "pomelor/service.h"

#include <brix/planinfo.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#include "backend.h"
#include "carrierrows.h"
#include "cdrimpl.h"
#include "codes.h"
#include "lists.h"
#include "pomelor/carriertable.h"
#include "text.h"

using namespace pomelor;

// What the service keeps between calls: the carrier table, filled once from the built-in rows. The
// methods below look things up in it and add nothing.
class CTarvexShImpl {
public:
    CTarvexShImpl() {
        for (int i = 0; i < kCarrierRowCount; ++i)
            carriers.AddCarrier(kCarrierRows[i].name, kCarrierRows[i].code, kCarrierRows[i].phone);
    }

    CarrierTable carriers;
};

namespace {

// A backend that keeps one table for the last run: every run and the reads of its
// results happen under this lock.
std::recursive_mutex& EngineMutex() {
    // Recursive because the what-if GetRate calls the single-call GetRate while its own session is
    // open; with a plain mutex that second session on the same thread would wait for itself.
    static std::recursive_mutex mutex;
    return mutex;
}

// Engine runs and the reads of their results, with the backend's names. With a backend
// that keeps runs apart (the engine's BrixRate) each run goes into this session's own
// table and nothing is locked, so sessions on several threads rate at once; with any
// other the session holds the engine lock, as every run shares the backend's one table.
class EngineSession {
public:
    // Holds the lock for the whole life of the session, so that another thread's run cannot come
    // between a run and the reads of its results. When runs are kept apart lock_ stays empty and
    // the destructor releases nothing.
    explicit EngineSession(RatingBackend& backend)
        : backend_(backend), apart_(backend.KeepsRunsApart()) {
        if (!apart_) lock_ = std::unique_lock<std::recursive_mutex>(EngineMutex());
    }

    int BrixHandler(int mode, int mask, int planNumber, int recordCount, const CallRecord* records,
                    int* outPlan, double* outCost) {
        if (!apart_)
            return backend_.BrixHandler(mode, mask, planNumber, recordCount, records, outPlan,
                                        outCost);
        return backend_.Rate(results_, mode, mask, planNumber, recordCount, records, outPlan,
                             outCost);
    }
    int KqGetResults(int position, PlanResultSummary* out) {
        if (!apart_) return backend_.KqGetResults(position, out);
        // results_ is indexed directly here, so the range is checked first. Positions count from
        // 1: position 1 is element 0.
        if (position < 1 || position > BrixResultPositions || out == nullptr)
            return RateErrBadArgument;
        *out = results_.positions[position - 1];
        return 0;
    }
    int UnratedCount(int planNumber) {
        if (!apart_) return backend_.UnratedCount(planNumber);
        if (planNumber < 1 || planNumber > BrixPlanCount) return RateErrBadArgument;
        return results_.unrated[planNumber - 1];
    }
    int GetGuiPlan(int planNumber, char* name, char* carrier, char* info) {
        return backend_.GetGuiPlan(planNumber, name, carrier, info);
    }
    int GetPlanNumber(const char* name, char* carrier, char* info) {
        return backend_.GetPlanNumber(name, carrier, info);
    }

private:
    RatingBackend& backend_;
    const bool apart_;
    std::unique_lock<std::recursive_mutex> lock_;
    BrixRunResults results_{};
};

// One ranked position of the last run with its catalogue row.
struct RankedPlan {
    PlanResultSummary summary{};
    int number = 0;
    std::string name;
    std::string carrier;
};

// Reads a ranked position: -206 when the engine refuses it, the catalogue's own code
// when the catalogue refuses its plan.
int ReadPosition(EngineSession& backend, int position, RankedPlan& out) {
    if (backend.KqGetResults(position, &out.summary) < 0) return RsErrResultPosition;
    out.number = static_cast<int>(out.summary.plan);
    char name[128] = {0}, carrier[128] = {0}, info[128] = {0};
    const int status = backend.GetGuiPlan(out.number, name, carrier, info);
    if (status != 0) return status;
    out.name = name;
    out.carrier = carrier;
    return 0;
}

// ReadPosition's failure as the list questions report it: -206, or -203 for a plan
// that the catalogue refuses.
int ListReadError(int status) {
    return status == RsErrResultPosition ? status : RsErrRankedPlan;
}

// The record's plan and engine input; the record's code when it is not valid.
int BuildInput(const CTarvexCdr& cdr, int& plan, CallRecord& record) {
    // A negative plan number is itself the error code and is returned as it is. It also stays in
    // plan, so callers must look at the status before they use plan or record.
    plan = cdr.GetUserPlanNum();
    if (plan < 0) return plan;
    return cdr.GetImpl()->FillCallRecord(record);
}

// One engine run over one record; the run's result.
int RunOne(EngineSession& backend, int mode, int mask, int plan, const CallRecord& record,
           double* cost = nullptr) {
    int outPlan = 0;
    double outCost = 0.0;
    const int result = backend.BrixHandler(mode, mask, plan, 1, &record, &outPlan, &outCost);
    if (cost != nullptr) *cost = outCost;
    return result;
}

// The record under the user's own plan: the run's result, where a negative cost (the
// placeholder plan's -999.0) counts as no rate for the plan (-120), never as a price.
int RunUserPlan(EngineSession& backend, int plan, const CallRecord& record, double& cost) {
    // cost is written before this test, so it still holds the negative amount when -120 comes
    // back; callers must check the result first. Result 1 with cost -999.0 becomes
    // RateErrZeroCost, while result 1 with 0.0 stays 1, a call that costs nothing.
    const int result = RunOne(backend, RateOnePlan, PlanKindMaskAll, plan, record, &cost);
    return result == 1 && cost < 0 ? RateErrZeroCost : result;
}

// A record made from a call type has no number: nothing can be dialled for it.
bool HasNumberToDial(const CTarvexCdr& cdr) {
    return cdr.GetImpl()->shown != CTarvexCdrImpl::Shown::Nothing;
}

// The digits to dial for a carrier's code and a record's display text.
std::string DialAroundText(const std::string& code, const CTarvexCdr& cdr) {
    return code + cdr.GetImpl()->DisplayText();
}

// A failed part of a what-if answer: -140 ends the whole answer (returned nonzero);
// -115 and -120 become the answer's result should every part fail.
int NoteFailedRun(int run, int& result) {
    // Later parts overwrite result, so the last part that fails with -115 or -120 decides. Other
    // codes leave it alone, and it then keeps the value the caller started with.
    if (run == RateErrYearNotRated) return RsErrYearNotRated;
    if (run == RateErrRegionNotRated) result = RsErrNoRegionRate;
    if (run == RateErrZeroCost) result = RsErrNoPlanRate;
    return 0;
}

}  // namespace

CTarvexSh& CTarvexSh::GetSh() {
    static CTarvexSh service;
    return service;
}

// Hands out the address of the one static object, so a caller must not delete it.
CTarvexSh* CTarvexSh::NewSh() {
    return &GetSh();
}

namespace {
// Builds the service when the library is loaded.
[[maybe_unused]] CTarvexSh& g_loaded = CTarvexSh::GetSh();
}  // namespace

CTarvexSh::CTarvexSh() : impl_(new CTarvexShImpl()) {}

CTarvexSh::~CTarvexSh() {
    delete impl_;
}

// Needs at least six characters, counted before a dial-around code is stripped. What remains is
// international when it starts with 001 or 011; 2125550100 gives 0. A number that is too short
// gives an error code, so callers cannot treat the answer as a plain yes or no.
int CTarvexSh::IsInternational(const std::string& number) const {
    if (number.size() < 6) return RsErrNumberTooShort;
    const std::string text = StripDialAround(number);
    return StartsWith(text, "001") || StartsWith(text, "011") ? 1 : 0;
}

// Rates a single call under the plan in its record. Returns 0 with *cost filled, or a code with
// *cost untouched. The engine answers 1 when the one plan was rated; any other result is mapped to
// a service code.
int CTarvexSh::GetRate(const CTarvexCdr& cdr, double* cost) const {
    int plan = 0;
    CallRecord record;
    const int status = BuildInput(cdr, plan, record);
    if (status != 0) return status;
    EngineSession engine(Backend());
    double total = 0.0;
    // Without a cost to answer the question is only whether the call is valid, which the
    // engine's result 1 says for the placeholder plan too.
    const int result = cost == nullptr ? RunOne(engine, RateOnePlan, PlanKindMaskAll, plan, record)
                                       : RunUserPlan(engine, plan, record, total);
    if (result != 1) return MapEngineCode(result);
    if (cost != nullptr) *cost = total;
    return 0;
}

int CTarvexSh::GetRate(const CTarvexCdrHandler& cdrs, CQuorRecordHandler& rows) const {
    std::vector<UnratedPlan> leftOut;
    return GetRate(cdrs, rows, leftOut);
}

// Ranks the plans for a list of calls and returns the row of the user's own plan, counted from 0,
// or a code. rows is filled in rank order, and leftOut names the plans that left calls unrated,
// with the number of those calls. An empty list returns before rows is cleared, so older rows
// remain; leftOut is emptied in any case.
int CTarvexSh::GetRate(const CTarvexCdrHandler& cdrs, CQuorRecordHandler& rows,
                       std::vector<UnratedPlan>& leftOut) const {
    leftOut.clear();
    const std::vector<CTarvexCdr>& calls = cdrs.GetImpl()->Items();
    if (calls.empty()) return RsErrEmptyList;
    rows.RemoveAll();
    const int plan = calls.front().GetUserPlanNum();
    if (plan < 0) return plan;
    std::string planName;
    calls.front().GetUserPlan(planName);
    std::vector<CallRecord> records;
    try {
        records.resize(calls.size());
    } catch (const std::bad_alloc&) {
        return RsErrNoRecordMemory;
    }
    // Each call must have the plan of the first, since the run gets one plan number for the whole
    // list. The records are checked and converted before the session opens, so a bad call ends the
    // question without a run and without holding the engine lock.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const int callPlan = calls[i].GetUserPlanNum();
        if (callPlan < 0) return callPlan;
        if (callPlan != plan) return RsErrSeveralPlans;
        const int status = calls[i].GetImpl()->FillCallRecord(records[i]);
        if (status != 0) return status;
    }

    EngineSession backend(Backend());
    int outPlan = 0;
    double outCost = 0.0;
    const int ranked =
        backend.BrixHandler(RateAllPlansWithFees, PlanKindMaskBasic | PlanKindMaskNamed, plan,
                            static_cast<int>(records.size()), records.data(), &outPlan, &outCost);
    if (ranked <= 0) return MapRankedCode(ranked);
    char carrier[128] = {0}, info[128] = {0};
    const int userPlan = backend.GetPlanNumber(planName.c_str(), carrier, info);
    if (userPlan <= 0) return RsErrUserPlanUnknown;
    // Every plan of the line's customer class that the run left out, also one that rates
    // none of the calls (Canada on a plan without Canada rates); not the placeholder, nor
    // plans of the other class, whose rate classes the calls never have.
    unsigned classes = 0;
    // One bit for each customer class met among the calls: classes 1 and 2 give 2 | 4 = 6. A plan
    // of class 2 then passes, since 6 & 4 is not 0; a plan of class 3 passes whatever the calls
    // are.
    for (const CTarvexCdr& call : calls) classes |= 1u << call.GetImpl()->customerClass;
    for (int plan = 1; plan <= BrixPlanCount; ++plan) {
        const int unrated = backend.UnratedCount(plan);
        if (unrated <= 0) continue;
        char name[128] = {0}, planInfo[128] = {0};
        PlanInfo kind;
        if (backend.GetGuiPlan(plan, name, carrier, planInfo) != 0 || IsDontKnowPlan(name) ||
            !BrixReadPlanInfo(planInfo, &kind))
            continue;
        if (kind.customerClass == 3 || (classes & (1u << kind.customerClass)) != 0)
            leftOut.push_back({name, unrated});
    }
    // Stays at this code when the user's plan is not among the ranked positions; the rows are
    // filled all the same. Otherwise position 3, say, gives row 2.
    int userRow = RsErrUserPlanNotRanked;
    for (int position = 1; position <= ranked; ++position) {
        RankedPlan row;
        const int status = ReadPosition(backend, position, row);
        if (status != 0) return ListReadError(status);
        CQuorRecord* record = rows.CreateNew();
        int set = record->SetPlan(row.name);
        // Ld and Intl take categories A and C of the summary. The total is the engine's own
        // figure, not the sum of these two. A refused value ends the answer with the rows read so
        // far, the last one half filled.
        if (set == 0) set = record->SetLd(row.summary.categoryA);
        if (set == 0) set = record->SetIntl(row.summary.categoryC);
        if (set == 0) set = record->SetTotal(row.summary.total);
        if (set != 0) return set;
        if (row.number == userPlan) userRow = position - 1;
    }
    return userRow;
}

// Rates several lists at once, each into the answer of the same index. Returns 0 even when lists
// fail, so callers have to look at the result in each answer. The lists must stay alive and
// unchanged until the call returns, as the workers read them through the pointers.
int CTarvexSh::GetRate(const std::vector<const CTarvexCdrHandler*>& lists,
                       std::vector<ListRating>& answers, unsigned threads) const {
    answers.clear();
    try {
        answers.resize(lists.size());
    } catch (const std::bad_alloc&) {
        answers.clear();
        return RsErrNoRecordMemory;
    }
    const std::size_t count = lists.size();
    std::atomic<std::size_t> next{0};
    auto work = [&]() {
        // The atomic counter gives each index to one worker, so no two threads write the same
        // answer and the answers need no lock. With three workers and five lists, the first to
        // finish takes index 3 and the next takes 4.
        for (std::size_t i = next++; i < count; i = next++) {
            ListRating& answer = answers[i];
            // An exception that leaves a thread's function ends the program, so running out of
            // memory becomes this list's result and the worker goes on with the next list.
            try {
                answer.result = lists[i] == nullptr
                                    ? RsErrEmptyList
                                    : GetRate(*lists[i], answer.rows, answer.leftOut);
            } catch (const std::bad_alloc&) {
                answer.result = RsErrNoRecordMemory;
            }
        }
    };
    // hardware_concurrency may answer 0, hence the floor of 1; more workers than lists would find
    // nothing to do. For 8 threads and 3 lists workers is 3: two helpers are started and the
    // calling thread is the third.
    std::size_t workers = threads != 0 ? threads : std::thread::hardware_concurrency();
    workers = std::min(std::max<std::size_t>(workers, 1), count);
    std::vector<std::thread> helpers;
    try {
        for (std::size_t w = 1; w < workers; ++w) helpers.emplace_back(work);
    } catch (const std::exception&) {
        // fewer threads than asked for: those started and this one share the lists
    }
    work();
    // The join must come before the return: the helpers use next, count and answers by reference,
    // and destroying a thread that is still joinable ends the program.
    for (std::thread& helper : helpers) helper.join();
    return 0;
}

// Fills result with the call's cost under the user's plan, the best ranked carrier default and the
// digits to dial for it. All of these are needed, so a failing part ends the question with a code;
// parts stored before it stay in result.
int CTarvexSh::GetRate(const CTarvexCdr& cdr, CMonResult& result) const {
    int plan = 0;
    CallRecord record;
    const int status = BuildInput(cdr, plan, record);
    if (status != 0) return status;
    if (!HasNumberToDial(cdr)) return RsErrPreDialIncomplete;
    EngineSession backend(Backend());
    double userCost = 0.0;
    int run = RunUserPlan(backend, plan, record, userCost);
    if (run != 1) return MapEngineCode(run);
    result.SetUserRate(userCost);
    run = RunOne(backend, RateAllPlans, PlanKindMaskDefault, plan, record);
    if (run <= 0) return MapRankedCode(run);
    RankedPlan best;
    const int read = ReadPosition(backend, 1, best);
    if (read != 0) return read;
    result.SetBest10xxxPlan(best.name);
    result.SetBest10xxxRate(best.summary.total);
    std::string code;
    if (impl_->carriers.FindCodeByName(best.carrier, code) != 0) return RsErrCarrierNotFound;
    // Lenient, so that signs other than digits in the display text are dropped. If no digit is
    // left the store still succeeds with an empty number, which the IsValid test in the return
    // catches.
    const int stored = result.SetReal10xxxNum(DialAroundText(code, cdr), 1);
    if (stored != 0) return stored;
    return result.IsValid() ? 0 : RsErrPreDialIncomplete;
}

int CTarvexSh::GetDialAroundRate(const CTarvexCdr& cdr, const std::string& plan,
                                 double* cost) const {
    int userPlan = 0;
    CallRecord record;
    const int status = BuildInput(cdr, userPlan, record);
    if (status != 0) return status;
    EngineSession backend(Backend());
    const int ranked = RunOne(backend, RateAllPlans, PlanKindMaskDefault, userPlan, record);
    if (ranked <= 0) return MapRankedCode(ranked);
    for (int position = 1; position <= ranked; ++position) {
        RankedPlan row;
        const int read = ReadPosition(backend, position, row);
        if (read != 0) return ListReadError(read);
        if (!EqualsNoCase(row.name, plan)) continue;
        if (cost != nullptr) *cost = row.summary.total;
        return 0;
    }
    return RsErrNoPlanRate;
}

int CTarvexSh::GetRate(const CTarvexCdr& cdr, CWhatIfResult& result, const char* plan,
                       int byCarrier) const {
    // The code to return if no part can be answered; NoteFailedRun may replace it with a more
    // exact one. One part that succeeds is enough for a 0 at the end.
    int answer = RsErrNothingRated;
    int userPlan = 0;
    CallRecord record;
    // A record that cannot be converted does not end the question. The runs that need it are
    // skipped, but a plan asked for by name is still tried further down, on a copy of the record
    // with that plan put in.
    const bool built = BuildInput(cdr, userPlan, record) == 0;
    EngineSession backend(Backend());

    // The call under the user's own plan.
    bool userDone = false;
    if (built) {
        double cost = 0.0;
        const int run = RunUserPlan(backend, userPlan, record, cost);
        if (run > 0) {
            result.SetUserRate(cost);
            userDone = true;
        } else if (const int end = NoteFailedRun(run, answer)) {
            return end;
        }
    }
    if (!userDone) result.SetUserRate(-1.0);

    // The best plan of any carrier to change to.
    bool changeDone = false;
    // Declared outside the block because the search for a named plan further down walks the
    // positions of this same run. It stays 0 when the record was not converted, and that search
    // then does nothing.
    int ranked = 0;
    if (built) {
        ranked =
            RunOne(backend, RateAllPlans, PlanKindMaskBasic | PlanKindMaskNamed, userPlan, record);
        RankedPlan best;
        if (ranked <= 0) {
            if (const int end = NoteFailedRun(ranked, answer)) return end;
        } else if (ReadPosition(backend, 1, best) == 0) {
            result.SetBestOcpPlan(best.name);
            result.SetBestOcpRate(best.summary.total);
            std::string phone;
            if (impl_->carriers.FindPhoneByName(best.carrier, phone) == 0) {
                result.SetHowToChange(phone);
                changeDone = true;
            }
        }
    }
    if (!changeDone) result.SetBestOcpRate(-1.0);

    // The dial-around plan: the cheapest carrier default, or the plan or carrier asked for.
    bool dialDone = false;
    RankedPlan chosen;
    if (plan == nullptr) {
        if (built) {
            const int run = RunOne(backend, RateAllPlans, PlanKindMaskDefault, userPlan, record);
            if (run <= 0) {
                if (const int end = NoteFailedRun(run, answer)) return end;
            } else {
                dialDone = ReadPosition(backend, 1, chosen) == 0;
            }
        }
    } else {
        const std::string wanted = plan;
        // Reads the positions of the plan-change run above, so no other run may be put between
        // them. The first match is the best ranked: asking by carrier gives that carrier's best
        // plan.
        for (int position = 1; position <= ranked && !dialDone; ++position) {
            const int read = ReadPosition(backend, position, chosen);
            if (read != 0) return ListReadError(read);
            dialDone = EqualsNoCase(byCarrier != 0 ? chosen.carrier : chosen.name, wanted);
        }
        if (!dialDone) {
            if (byCarrier != 0) return RsErrUserPlanNotRanked;
            std::string carrier;
            const int number = LookupPlan(wanted, &carrier, nullptr, nullptr);
            if (number <= 0) return number;
            CTarvexCdr other(cdr);
            other.SetPlanName(wanted);
            double cost = 0.0;
            // Opens a second session while this one is open, which the recursive lock allows. On a
            // shared table its run replaces the ranked positions; nothing reads them after this
            // point.
            const int rated = GetRate(other, &cost);
            if (rated != 0) return rated;
            chosen.name = wanted;
            chosen.carrier = carrier;
            chosen.summary.total = cost;
            dialDone = true;
        }
    }
    if (dialDone) {
        result.SetBest10xxxPlan(chosen.name);
        result.SetBest10xxxRate(chosen.summary.total);
        std::string code;
        if (impl_->carriers.FindCodeByName(chosen.carrier, code) == 0) {
            result.SetHowToCall(DialAroundText(code, cdr));
        } else {
            dialDone = false;
        }
    } else {
        result.SetBest10xxxRate(-1.0);
    }
    return userDone || changeDone || dialDone ? 0 : answer;
}

int CTarvexSh::GetRate(unsigned long duration, char customer, const std::string& userPlan,
                       unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                       int pm, const std::string& from, const std::string& to, int domestic,
                       CWhatIfResult& result, const char* plan, int byCarrier) const {
    CTarvexCdr cdr;
    const int status = cdr.SetInfo(duration, customer, userPlan, year, month, day, hour, minute, pm,
                                   from, to, domestic);
    if (status != 0) return status;
    return GetRate(cdr, result, plan, byCarrier);
}

// Adds up what the calls cost under their own plans, which may differ from call to call. sum grows
// group by group, so after an error it may hold the groups rated so far. Two plans with totals
// 10.00 and 5.50 give 15.50.
int CTarvexSh::GetRate(const CTarvexCdrHandler& cdrs, CQuorRecord& sum) const {
    const std::vector<CTarvexCdr>& calls = cdrs.GetImpl()->Items();
    if (calls.empty()) return RsErrEmptyList;
    sum.Empty();
    // Groups of calls by their plan, in the order in which each plan first occurs.
    std::vector<std::pair<int, std::vector<CallRecord>>> groups;
    try {
        for (const CTarvexCdr& call : calls) {
            int plan = 0;
            CallRecord record;
            const int status = BuildInput(call, plan, record);
            if (status != 0) return status;
            auto group = std::find_if(groups.begin(), groups.end(),
                                      [plan](const auto& g) { return g.first == plan; });
            if (group == groups.end()) {
                groups.emplace_back(plan, std::vector<CallRecord>());
                // Adding a group may move the vector's storage, so the iterator is taken afresh
                // instead of kept from the search.
                group = groups.end() - 1;
            }
            group->second.push_back(record);
        }
    } catch (const std::bad_alloc&) {
        return RsErrNoRecordMemory;
    }

    EngineSession backend(Backend());
    for (const auto& [plan, records] : groups) {
        int outPlan = 0;
        double outCost = 0.0;
        const int ranked = backend.BrixHandler(RateOnePlanWithFees, PlanKindMaskAll, plan,
                                               static_cast<int>(records.size()), records.data(),
                                               &outPlan, &outCost);
        if (ranked != 1) return MapRankedCode(ranked);
        PlanResultSummary summary{};
        if (backend.KqGetResults(1, &summary) < 0) return RsErrResultPosition;
        int set = sum.SetLd(sum.GetLd() + summary.categoryA);
        if (set == 0) set = sum.SetIntl(sum.GetIntl() + summary.categoryC);
        if (set == 0) set = sum.SetTotal(sum.GetTotal() + summary.total);
        if (set != 0) return set;
    }
    return 0;
}

// Lists the catalogue plans of kinds 1 and 3 for a customer: -1 takes every class, 0 takes class 1
// and any other value class 2, with class 3 in either case. The first number the catalogue refuses
// ends the walk, while a plan with unreadable info or another kind is passed over. The sort
// compares bytes, so capitals come before small letters.
int CTarvexSh::GetPlanList(std::vector<std::string>& plans, int customer) const {
    plans.clear();
    RatingBackend& backend = Backend();
    for (int number = 1; number <= BrixPlanCount + 1; ++number) {
        char name[128] = {0}, carrier[128] = {0}, info[128] = {0};
        if (backend.GetGuiPlan(number, name, carrier, info) != 0) break;
        const std::string planName = name;
        if (IsDontKnowPlan(planName)) continue;
        PlanInfo plan;
        if (!BrixReadPlanInfo(info, &plan)) continue;
        if (plan.kind != 1 && plan.kind != 3) continue;
        if (customer == -1 || plan.customerClass == 3 ||
            plan.customerClass == (customer == 0 ? 1 : 2)) {
            plans.push_back(planName);
        }
    }
    if (plans.empty()) return RsErrNoPlans;
    std::sort(plans.begin(), plans.end());
    return 0;
}

int CTarvexSh::GetPlanNumber(const std::string& plan) const {
    char carrier[128] = {0}, info[128] = {0};
    const int number = Backend().GetPlanNumber(plan.c_str(), carrier, info);
    return number > 0 ? number : RsErrPlanNotSupported;
}

void CTarvexSh::GetCicList(std::vector<std::string>& carriers) const {
    carriers.clear();
    std::string name;
    for (int row = 0; impl_->carriers.GetNameAt(row, name) == 0; ++row) carriers.push_back(name);
}

int CTarvexSh::GetCountryList(std::vector<std::string>& countries) const {
    countries.clear();
    RatingBackend& backend = Backend();
    // Rows count from 1, and the first answer of 0 or less ends the list. The name is the text
    // before a tab, or the whole row when there is none, as find then gives npos. A name shared by
    // several rows is added once, at its first place.
    for (int row = 1;; ++row) {
        char buffer[128] = {0};
        if (backend.GetCountry(row, buffer) <= 0) break;
        std::string name = buffer;
        name = name.substr(0, name.find('\t'));
        if (std::find(countries.begin(), countries.end(), name) == countries.end()) {
            countries.push_back(name);
        }
    }
    return countries.empty() ? RsErrNoCountry : 0;
}

// GetState writes its answer over the number, hence the copy in buffer. An unknown location also
// sets place, to a text that can be shown, and returns -1; the codes mapped at the end leave place
// alone.
int CTarvexSh::GetPlace(const std::string& number, std::string& place, int role) const {
    std::vector<char> buffer = Buffer(number);
    const int status = Backend().GetState(buffer.data(), role);
    if (status == 0) {
        place = Text(buffer);
        return 0;
    }
    if (status == -1) {
        place = "Unknown location";
        return -1;
    }
    return MapGeographyCode(status);
}

int CTarvexSh::GetHowToChange(const std::string& plan, std::string& phone,
                              std::string& carrier) const {
    if (GetPlanNumber(plan) <= 0) return RsErrPlanNotSupported;
    std::string planCarrier;
    const int number = LookupPlan(plan, &planCarrier, nullptr, nullptr);
    if (number <= 0) return number;
    const int result = impl_->carriers.FindPhoneByName(planCarrier, phone);
    carrier = planCarrier;
    return result;
}

// Row -1 asks by name: the country goes in through the buffer and its code is the answer.
int CTarvexSh::GetCountryCode(const std::string& country) const {
    std::vector<char> buffer = Buffer(country);
    const int code = Backend().GetCountry(-1, buffer.data());
    return code == -1 ? RsErrUnknownCountry : code;
}

std::string CTarvexSh::GetError(int code) {
    switch (code) {
        case RsErrNoRegionRate:
            return "Sorry, we currently do not support a rate for this State or Country.";
        case RsErrNoPlanRate:
            return "Sorry,  we currently do not support a rate for this operation or plan";
        case RsErrUnknownBoth:
            return "Unknown locations for the phone the call is placed from and to.";
        case RsErrUnknownFrom:
            return "Unknown location for the phone the call is placed from.";
        case RsErrUnknownTo:
            return "Unknown location for the phone the call is placed to.";
        case RsErrNoMemory:
            return "Not enough memory";
        case RsErrCaribbeanCanada:
            return "Sorry, we currently support only US originated long distance calls.\n"
                   "Calls to and from the Caribbeans and from Canada are not supported at this "
                   "time.";
        case RsErrIntraLata:
            return "Sorry, we currently support only US originated long distance calls.\n"
                   "Calls made within the same zone (IntraLATA) are not supported at this "
                   "time.  ";
        case RsErrNoState:
            return "Sorry, an error occurred and this call cannot be used.";
        // The message names the first and last entry of the backend's year list. The braces give
        // the variables a scope of their own; without them the later case labels would jump past
        // an initialization, which does not compile.
        case RsErrYearNotRated: {
            int* years = nullptr;
            const int count = Backend().GetYearVec(&years);
            if (count < 1 || years == nullptr)
                return "Sorry, the year you have entered is not supported";
            return Format("Sorry, we currently support only the years %d to %d", years[0],
                          years[count - 1]);
        }
        case RsErrPlanNotSupported:
            return "Sorry, your plan is no longer supported";
        case RsErrTariff:
            return "Sorry, the rate tables cannot rate this call.";
        case RsErrNothingRated:
            return "Sorry, an unknown error has occured";
        case -300:
            return "Sorry, a phone number is missing or too short.";
        case -305:
            return "Sorry, the area code and exchange or the country of this number are not known.";
        case -320:
            return "Sorry, this kind of call is not supported.";
        default:
            // negated in 64 bits: -INT_MIN does not fit an int
            return Format("Sorry, an unknown error has occured (code %lld)",
                          code < 0 ? -static_cast<long long>(code) : static_cast<long long>(code));
    }
}

std::string CTarvexSh::GetInternationalFormat(const std::string& number) {
    std::vector<char> buffer = Buffer(number);
    Backend().GetPlace(buffer.data());
    return Format("%s=%s", buffer.data(), number.c_str());
}

int CTarvexSh::GetEngineVersion() const {
    return Backend().EngineVersion();
}

int CTarvexSh::GetTorvikVersion() const {
    return Backend().GeographyVersion();
}

int CTarvexSh::GetVectorsYears(std::vector<unsigned>& years) const {
    int* vector = nullptr;
    const int count = Backend().GetYearVec(&vector);
    if (count < 1 || vector == nullptr) return -1;
    years.assign(vector, vector + count);
    return 0;
}

// Gives the digits to dial for the best ranked carrier default. With always equal to 3 they are
// given without a comparison; otherwise number changes only when that plan costs less than the
// user's own. At the same or a higher price the answer is 0 too and number keeps its old content,
// so a caller who must tell these cases apart has to clear it first.
int CTarvexSh::GetPhoneNumber(const CTarvexCdr& cdr, std::string& number, int always) const {
    int plan = 0;
    CallRecord record;
    const int status = BuildInput(cdr, plan, record);
    if (status != 0) return status;
    if (!HasNumberToDial(cdr)) return RsErrPreDialIncomplete;
    EngineSession backend(Backend());
    int run = RunOne(backend, RateAllPlans, PlanKindMaskDefault, plan, record);
    if (run <= 0) return MapRankedCode(run);
    RankedPlan best;
    const int read = ReadPosition(backend, 1, best);
    if (read != 0) return read;
    std::string code;
    if (impl_->carriers.FindCodeByName(best.carrier, code) != 0) return RsErrCarrierNotFound;
    const std::string dial = DigitsOnly(DialAroundText(code, cdr));
    if (always == 3) {
        number = dial;
        return 0;
    }
    double userCost = 0.0;
    // This run may replace the positions of the one above; best was copied out before it, so its
    // total can still be compared.
    run = RunOne(backend, RateOnePlan, PlanKindMaskAll, plan, record, &userCost);
    if (run != 1) return MapEngineCode(run);
    if (best.summary.total < userCost) number = dial;
    return 0;
}

std::string CTarvexSh::GetCountry(const std::string& number) {
    if (IsInternational(number) == 0) return "";
    std::vector<char> buffer = Buffer(number);
    return Backend().GetPlace(buffer.data()) == 1 ? Text(buffer) : std::string();
}

std::string CTarvexSh::Remove10XXX(const std::string& number) {
    return StripDialAround(number);
}

std::string CTarvexSh::CicNumToCicName(const std::string& number) {
    std::string name;
    if (impl_->carriers.FindNameByCode(Left(number, 7), name) != 0) return "";
    return name;
}

// Goes from code to carrier and from carrier to its plan of kind 2. A matching carrier without
// such a plan does not end the search, as a later row may have the same code. The carrier names
// must match exactly, case included. An empty text means that nothing was found.
std::string CTarvexSh::CicNumToDefaultPlan(const std::string& number) {
    const std::string code = Left(number, 7);
    std::string carrier, carrierCode;
    for (int row = 0; impl_->carriers.GetNameAt(row, carrier) == 0; ++row) {
        if (impl_->carriers.FindCodeByName(carrier, carrierCode) != 0 || carrierCode != code)
            continue;
        RatingBackend& backend = Backend();
        for (int plan = 1; plan <= BrixPlanCount + 1; ++plan) {
            char name[128] = {0}, planCarrier[128] = {0}, info[128] = {0};
            if (backend.GetGuiPlan(plan, name, planCarrier, info) != 0) break;
            PlanInfo read;
            if (BrixReadPlanInfo(info, &read) && read.kind == 2 && carrier == planCarrier)
                return name;
        }
    }
    return "";
}

int CTarvexSh::GetStateIndex(const std::string& number) const {
    return Backend().GetStateIndex(number.c_str());
}

int CTarvexSh::GetPlanInfo(const std::string&, CUserPlanInfo&) const {
    return -1;
}
int CTarvexSh::GetPlanInfo(int, CUserPlanInfo&) const {
    return -1;
}
int CTarvexSh::GetContractType(const std::string&) const {
    return -1;
}
void CTarvexSh::AddContract(const CUserPlanInfo&) const {}
void CTarvexSh::RemoveContract(const std::string&) const {}

int CTarvexSh::GetCic(const std::string& plan, std::string& carrier) const {
    std::string planCarrier;
    const int number = LookupPlan(plan, &planCarrier, nullptr, nullptr);
    if (number <= 0) return RsErrPlanNotSupported;
    carrier = planCarrier;
    return 0;
}

int CTarvexSh::GetContractsList(std::vector<std::string>&) const {
    return -1;
}
int CTarvexSh::IsContract(const std::string&) const {
    return 0;
}
int CTarvexSh::IsContract(int) const {
    return 0;
}

// C linkage lets callers find it by its plain name. Either pointer may be null; the geography
// version is also the return value, so it can be had with both null.
extern "C" int QuorGetVersion(int* torvikVersion, int* engineVersion) {
    CTarvexSh& service = CTarvexSh::GetSh();
    const int geography = service.GetTorvikVersion();
    if (engineVersion != nullptr) *engineVersion = service.GetEngineVersion();
    if (torvikVersion != nullptr) *torvikVersion = geography;
    return geography;
}
