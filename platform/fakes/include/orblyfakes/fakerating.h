#pragma once
// The tests' one stand-in for the rating service: fixed lists and versions, places from
// a table, and set answers for every form of rating. Tests that need more (a recorded
// question, rows of their own) derive from it and answer those forms themselves.
//
// With passOn set, every question but the lists and versions goes to that service unless
// the test gave this fake its own answer (a number of places, rateResult): the program
// fixture's fake passes the rest on to the real service that way.

#include <orbly/ratingservice.h>

#include <QMap>
#include <optional>

class FakeRatingService : public CRatingService {
public:
    void GetCountryList(QStringList& countries) override { countries = this->countries; }
    void GetPlanList(QStringList& plans, int business) override {
        plans = business ? businessPlans : residentialPlans;
    }
    unsigned GetEngineVersion() override { return engineVersion; }
    unsigned GetTorvikVersion() override { return placeVersion; }
    void GetVectorsYears(QList<unsigned>& years) override { years = this->years; }
    // 1 + the country's position in countries, -214 for another.
    int GetCountryCode(const QString& country) override;
    // The place of places, or unknownPlaceCode.
    int GetPlace(const QString& number, QString& place, int role) override;
    // Numbers as dialled: no prefix to strip, international when they start with 011
    // (their form unchanged, country unknown), no carrier's default plan.
    QString Remove10XXX(const QString& number) override;
    int IsInternational(const QString& number) override;
    QString GetInternationalFormat(const QString& number) override;
    QString GetCountry(const QString& number) override;
    QString CicNumToDefaultPlan(const QString& number) override;
    int GetHowToChange(const QString& plan, QString& phone, QString& carrier) override;
    int RateAllPlans(const CTarvexCdrHandler& records, CQuorRecordHandler& rows,
                     std::vector<UnratedPlan>& leftOut) override;
    // The lists one after another through the one-list form, on this thread.
    int RateAllPlans(const std::vector<const CTarvexCdrHandler*>& lists,
                     std::vector<ListRating>& answers, unsigned threads) override;
    int RateOwnPlans(const CTarvexCdrHandler& records, CQuorRecord& sum) override;
    int RateCall(const CTarvexCdr& record, double* cost) override;
    int RatePreDial(const CTarvexCdr& record, CMonResult& result) override;
    // The single-call form's answer (callCost).
    int RateDialAround(const CTarvexCdr& record, const QString& plan, double* cost) override;
    int RateWhatIf(const DescribedCall& call, CWhatIfResult& result) override;
    // "text of N".
    QString ErrorText(int code) override;

    QStringList countries = {"Canada", "France", "Germany", "Mexico", "United Kingdom"};
    QStringList residentialPlans = {"AT&T Basic", "MCI Basic", " Don't know"};
    QStringList businessPlans = {"AT&T Basic", "Sprint Basic", " Don't know"};
    unsigned engineVersion = 603;
    unsigned placeVersion = 420;
    QList<unsigned> years = {97, 98};
    QMap<QString, QString> places;  // number -> place
    int unknownPlaceCode = -305;
    // The answer of every form of rating and of how to change plan (unset: -216, or
    // passOn's answers).
    std::optional<int> rateResult;
    double callCost = 0.0;             // the single-call form's cost when rateResult is 0
    DescribedCall whatIfAsked;         // the call RateWhatIf was last asked about
    CRatingService* passOn = nullptr;  // not owned

private:
    int RateResult() const { return rateResult.value_or(-216); }
};
