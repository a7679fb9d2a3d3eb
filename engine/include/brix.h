/* Brix: the rate engine. Plain C interface; every function returns a status code
 * (negative on failure) or fills caller-supplied buffers. Nothing crosses the boundary
 * allocated. BrixHandler keeps its result table in process-wide state: one run at a time;
 * BrixRate writes the same results into the caller's BrixRunResults and touches nothing
 * else, so any number of threads may rate at once, each into results of its own. */
#pragma once

#include <stdint.h>

#include "brix/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One call as the engine rates it: ten signed 32-bit fields, in this order. */
typedef struct CallRecord {
    int32_t rateClass;      /* 1..28 */
    int32_t straightMiles;  /* straight-line V&H miles, 0 for international calls */
    int32_t tariffMiles;    /* tariff V&H miles, 0 for international calls */
    int32_t time;           /* HHMM */
    int32_t date;           /* MMDD */
    int32_t year;           /* four digits */
    int32_t region;         /* state index (domestic) or country identifier (international) */
    int32_t firstIncrement; /* seconds */
    int32_t nextIncrement;  /* seconds */
    int32_t duration;       /* seconds, at least 1 */
} CallRecord;

/* One ranked position: plan number, total, category A, categories B + D, category C. */
typedef struct PlanResultSummary {
    double plan;
    double total;
    double categoryA;
    double categoryBD;
    double categoryC;
} PlanResultSummary;

/* Engine status codes. */
enum {
    RateErrEmptyPlan = -100,
    RateErrBadArgument = -105,
    RateErrPeriodNotRated = -110,
    RateErrNoSchedule = -111,
    RateErrNoCalendar = -112,
    RateErrRegionNotRated = -115,
    RateErrZeroCost = -120,
    RateErrCallFileMissing = -125,
    RateErrUnknownPlan = -135,
    RateErrYearNotRated = -140
};

/* Rating modes of BrixHandler. */
enum { RateOnePlan = 1, RateOnePlanWithFees = 2, RateAllPlans = 3, RateAllPlansWithFees = 4 };

/* Plan-kind mask bits: 4 basic plans, 2 carrier default rates, 1 named plans. */
enum { PlanKindMaskBasic = 4, PlanKindMaskDefault = 2, PlanKindMaskNamed = 1, PlanKindMaskAll = 7 };

enum { BrixPlanCount = 81, BrixRateClassCount = 28, BrixResultPositions = 82 };

/* The results of one run as its readers see them: what KqGetResults (positions),
 * handlengine and BrixUnratedCount (unrated) read of BrixHandler's last run. */
typedef struct BrixRunResults {
    PlanResultSummary positions[BrixResultPositions]; /* ranked position p at index p - 1 */
    int32_t unrated[BrixPlanCount];                   /* plan p at index p - 1 */
} BrixRunResults;

/* Rates records under one plan (modes 1, 2) or every switched-on plan (modes 3, 4). */
BRIX_API int BrixHandler(int mode, int mask, int planNumber, int recordCount,
                         const CallRecord* records, int* outPlan, double* outCost);

/* BrixHandler with its results written into *results (left as they were when the arguments
 * are refused, as BrixHandler leaves its table) instead of the process-wide table, which it
 * neither reads nor writes: safe on any thread. A null results answers -105. */
BRIX_API int BrixRate(BrixRunResults* results, int mode, int mask, int planNumber, int recordCount,
                      const CallRecord* records, int* outPlan, double* outCost);

/* Reads ranked position 1..82 of the last run. */
BRIX_API int KqGetResults(int position, PlanResultSummary* out);

/* Field 1 plan, 2 total, 3 A, 4 B + D, 5 C of ranked position 1..82. */
BRIX_API double handlengine(int position, int field);

/* How many records of the last run plan 1..81 could not rate (no tariff for the record's
 * rate class, or the tariff's error); 0 for a plan the run did not rate; -105 for another
 * number. A plan that could not rate every record of a ranking run is not ranked. */
BRIX_API int BrixUnratedCount(int planNumber);

/* Version: 603 for x below 6, else 10. */
BRIX_API int zembra(int x);

/* Plan data: name (>= 100 bytes), carrier (>= 50 bytes), info "kind\tclass\tfirst\tnext". */
BRIX_API int GetGuiPlan(int planNumber, char* name, char* carrier, char* info);

/* Plan number 1..81 of a plan name (any case); fills carrier and info when both are given. */
BRIX_API int GetPlanNumber(const char* name, char* carrier, char* info);

/* The rated years minus 1900 (97, 98); returns their count. */
BRIX_API int GetYearVec(int** out);

/* Text interface: one record as ten integers; the answer "%d %f" goes to out. */
BRIX_API int BrixOneRate(int mode, int mask, int planNumber, const char* record, char* out);

/* Text interface over the file "CDR_FILE.DAT" in the current directory. */
BRIX_API int BrixHandlerVb(int mode, int mask, int planNumber, int count, char* out);

/* Rates one call with the named tariff (a RateFunction name such as "AttBasicResInterstate")
 * as a cell of plan index planIndex would, without the post-rating rule. Returns the tariff's
 * result, or -135.0 when no tariff has that name. For tests and diagnostics. */
BRIX_API double BrixRateTariff(const char* tariffName, int rateClassIndex, int straightMiles,
                               int tariffMiles, int time, int date, int year, int region,
                               int firstIncrement, int nextIncrement, int duration, int planIndex);

#ifdef __cplusplus
}
#endif
