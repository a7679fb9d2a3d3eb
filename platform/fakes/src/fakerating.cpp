#include "orblyfakes/fakerating.h"

#include <pomelor/service.h>

int FakeRatingService::GetCountryCode(const QString& country) {
    return countries.contains(country) ? 1 + static_cast<int>(countries.indexOf(country)) : -214;
}

int FakeRatingService::GetPlace(const QString& number, QString& place, int) {
    const auto it = places.constFind(number);
    if (it == places.constEnd()) return unknownPlaceCode;
    place = *it;
    return 0;
}

int FakeRatingService::IsInternational(const QString& number) {
    return number.startsWith(QLatin1String("011")) ? 1 : 0;
}

int FakeRatingService::GetHowToChange(const QString&, QString&, QString&) {
    return rateResult;
}

int FakeRatingService::RateAllPlans(const CTarvexCdrHandler&, CQuorRecordHandler&,
                                    std::vector<UnratedPlan>&) {
    return rateResult;
}

int FakeRatingService::RateAllPlans(const std::vector<const CTarvexCdrHandler*>& lists,
                                    std::vector<ListRating>& answers, unsigned) {
    answers.clear();
    answers.resize(lists.size());
    for (std::size_t i = 0; i < lists.size(); ++i)
        answers[i].result = lists[i] ? RateAllPlans(*lists[i], answers[i].rows, answers[i].leftOut)
                                     : RsErrEmptyList;
    return 0;
}

int FakeRatingService::RateOwnPlans(const CTarvexCdrHandler&, CQuorRecord&) {
    return rateResult;
}

int FakeRatingService::RateCall(const CTarvexCdr&, double* cost) {
    if (cost && rateResult == 0) *cost = callCost;
    return rateResult;
}

int FakeRatingService::RatePreDial(const CTarvexCdr&, CMonResult&) {
    return rateResult;
}

int FakeRatingService::RateWhatIf(const DescribedCall&, CWhatIfResult&) {
    return rateResult;
}

QString FakeRatingService::ErrorText(int code) {
    return QStringLiteral("text of %1").arg(code);
}
