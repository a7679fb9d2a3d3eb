/*
 * Answers rating questions from the lists and values that a test sets, or hands them to the
 * service in passOn. The number and country questions go to passOn whenever it is set, while a
 * place is looked up in the fake's own table first. The forms of rating and the question of how to
 * change plan go to passOn only while rateResult is unset, since a set result is the test's own
 * answer. Without either, they return -216 and leave their output arguments alone.
 */
#include "orblyfakes/fakerating.h"

#include <pomelor/service.h>

int FakeRatingService::GetCountryCode(const QString& country) {
    if (passOn) return passOn->GetCountryCode(country);
    // The position check comes first because indexOf gives -1 for a missing name, which would turn
    // into 0 here. With the default list France, at position 1, gives 2.
    return countries.contains(country) ? 1 + static_cast<int>(countries.indexOf(country)) : -214;
}

int FakeRatingService::GetPlace(const QString& number, QString& place, int role) {
    // The number must match a key exactly, with no normalising. On the fake's own unknown code,
    // place keeps its old value.
    const auto it = places.constFind(number);
    if (it == places.constEnd())
        return passOn ? passOn->GetPlace(number, place, role) : unknownPlaceCode;
    place = *it;
    return 0;
}

QString FakeRatingService::Remove10XXX(const QString& number) {
    return passOn ? passOn->Remove10XXX(number) : number;
}

int FakeRatingService::IsInternational(const QString& number) {
    if (passOn) return passOn->IsInternational(number);
    return number.startsWith(QLatin1String("011")) ? 1 : 0;
}

QString FakeRatingService::GetInternationalFormat(const QString& number) {
    return passOn ? passOn->GetInternationalFormat(number) : number;
}

QString FakeRatingService::GetCountry(const QString& number) {
    return passOn ? passOn->GetCountry(number) : QString();
}

QString FakeRatingService::CicNumToDefaultPlan(const QString& number) {
    return passOn ? passOn->CicNumToDefaultPlan(number) : QString();
}

// Each list through the one-list form, so that a fake deriving from this one answers
// every list its own way (and passOn each list the fake does not answer).
int FakeRatingService::RateAllPlans(const std::vector<const CTarvexCdrHandler*>& lists,
                                    std::vector<ListRating>& answers, unsigned) {
    // Clearing before the resize drops the answers of an earlier run, so each entry starts fresh.
    answers.clear();
    answers.resize(lists.size());
    // The call is virtual and passes one list, so an override of that form is used here too. A
    // null list gets the empty-list code without a call.
    for (std::size_t i = 0; i < lists.size(); ++i)
        answers[i].result = lists[i] ? RateAllPlans(*lists[i], answers[i].rows, answers[i].leftOut)
                                     : RsErrEmptyList;
    // Zero even if some lists failed; each list's own code is in its answer.
    return 0;
}

int FakeRatingService::GetHowToChange(const QString& plan, QString& phone, QString& carrier) {
    if (passOn && !rateResult) return passOn->GetHowToChange(plan, phone, carrier);
    return RateResult();
}

int FakeRatingService::RateAllPlans(const CTarvexCdrHandler& records, CQuorRecordHandler& rows,
                                    std::vector<UnratedPlan>& leftOut) {
    if (passOn && !rateResult) return passOn->RateAllPlans(records, rows, leftOut);
    return RateResult();
}

int FakeRatingService::RateOwnPlans(const CTarvexCdrHandler& records, CQuorRecord& sum) {
    if (passOn && !rateResult) return passOn->RateOwnPlans(records, sum);
    return RateResult();
}

int FakeRatingService::RateCall(const CTarvexCdr& record, double* cost) {
    if (passOn && !rateResult) return passOn->RateCall(record, cost);
    // The cost is written only on success and may be null. With rateResult unset the result is
    // -216, and the caller's value stays as it was.
    if (cost && RateResult() == 0) *cost = callCost;
    return RateResult();
}

int FakeRatingService::RatePreDial(const CTarvexCdr& record, CMonResult& result) {
    if (passOn && !rateResult) return passOn->RatePreDial(record, result);
    return RateResult();
}

int FakeRatingService::RateDialAround(const CTarvexCdr& record, const QString& plan, double* cost) {
    if (passOn && !rateResult) return passOn->RateDialAround(record, plan, cost);
    if (cost && RateResult() == 0) *cost = callCost;
    return RateResult();
}

int FakeRatingService::RateWhatIf(const DescribedCall& call, CWhatIfResult& result) {
    // Recorded before the question is passed on, so a test can inspect the call whichever service
    // answers it.
    whatIfAsked = call;
    if (passOn && !rateResult) return passOn->RateWhatIf(call, result);
    return RateResult();
}

QString FakeRatingService::ErrorText(int code) {
    return passOn ? passOn->ErrorText(code) : QStringLiteral("text of %1").arg(code);
}
