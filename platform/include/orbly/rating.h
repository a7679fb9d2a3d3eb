#pragma once

// The link between Orbly and the rating service (target OrblyRating, which
// links Pomelor): call details become rating records, the generator prices
// its calls, and the document asks the service for its lists.

#include <orbly/generator.h>
#include <orbly/invoice.h>
#include <orbly/ratingservice.h>

#include <functional>

// Fills a rating record from a stored call: 0 when the call makes a valid record, else a
// negative code.
int GetCdr(const CTarvexCallDetail& call, CTarvexCdr& cdr);

// Appends one rating record per call that makes a valid record and answers how many were
// appended. A call that makes no valid record (no duration, unknown country or number,
// now within one LATA, ...) is left out and counted in *skipped, so one bad call never
// fails a whole analysis; *codes, when given, gets GetCdr's code of each such call.
// progress, when given, is told the calls looked at of all.
int FillCdrHandler(const CTarvexCallDetailHandler& calls, CTarvexCdrHandler& records,
                   int* skipped = nullptr, QList<int>* codes = nullptr,
                   const CallProgress& progress = {});

// Prices a call under its own user plan through CRatingService::Get().
CallPricer OrblyRatingPricer();

// The rating service itself (CTarvexSh::GetSh()) behind the programs' one interface;
// CRatingService::Get() answers with it when no other is installed.
class CTarvexShRating : public CRatingService {
public:
    void GetCountryList(QStringList& countries) override;
    void GetPlanList(QStringList& plans, int business) override;
    unsigned GetEngineVersion() override;
    unsigned GetTorvikVersion() override;
    void GetVectorsYears(QList<unsigned>& years) override;
    int GetCountryCode(const QString& country) override;
    int GetPlace(const QString& number, QString& place, int role) override;
    QString Remove10XXX(const QString& number) override;
    int IsInternational(const QString& number) override;
    QString GetInternationalFormat(const QString& number) override;
    QString GetCountry(const QString& number) override;
    QString CicNumToDefaultPlan(const QString& number) override;
    int GetHowToChange(const QString& plan, QString& phone, QString& carrier) override;
    int RateAllPlans(const CTarvexCdrHandler& records, CQuorRecordHandler& rows,
                     std::vector<UnratedPlan>& leftOut) override;
    int RateAllPlans(const std::vector<const CTarvexCdrHandler*>& lists,
                     std::vector<ListRating>& answers, unsigned threads) override;
    int RateOwnPlans(const CTarvexCdrHandler& records, CQuorRecord& sum) override;
    int RateCall(const CTarvexCdr& record, double* cost) override;
    int RatePreDial(const CTarvexCdr& record, CMonResult& result) override;
    int RateDialAround(const CTarvexCdr& record, const QString& plan, double* cost) override;
    int RateWhatIf(const DescribedCall& call, CWhatIfResult& result) override;
    QString ErrorText(int code) override;
};

// The place of six digits (area code and exchange) as the input masks look it up: 0 and
// the place, or a code; asked of CRatingService::Get() at each lookup.
using PlaceLookup = std::function<int(const QString& sixDigits, QString& place)>;
PlaceLookup ServicePlaceLookup();

// True when an international call of the invoice names a country the rating service
// (CRatingService::Get()) does not know; false for an invoice without international charges.
bool HasUnknownCountries(const CTarvexInvoice& invoice);
