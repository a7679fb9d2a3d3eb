/*
 * Finds out why calls carry no price, counts them by reason and words the counts as clauses joined
 * with "; ". CountUnpriced works from the calls themselves and CountUnrated from bare error codes,
 * and both sort a failure through ReasonOfCode. AddedUnpriced compares two results of
 * CountUnpriced, so that after a change of the calls the grown groups can be told apart.
 * UnpricedText and UnratedText turn the groups into text in list order, which is the order in
 * which the reasons were first met.
 */
#include "tarvexcore/userplan.h"

#include <orbly/calldetail.h>
#include <orbly/rating.h>
#include <pomelor/cdr.h>
#include <pomelor/service.h>

#include <QStringList>
#include <algorithm>

#include "tarvexcore/stringtable.h"

namespace tarvex {

// Both names are trimmed and compared without case, so " don't know " matches "Don't know". A
// blank plan counts as unknown whatever dontKnow holds.
bool IsUnknownPlan(const QString& plan, const QString& dontKnow) {
    const QString name = plan.trimmed();
    return name.isEmpty() || name.compare(dontKnow.trimmed(), Qt::CaseInsensitive) == 0;
}

namespace {

// The geography's code of a prefix it does not know, which the service passes on as it is.
constexpr int kUnknownPrefix = -305;

// The clauses of a reason: the build's and the reports' of the calls ("1 call is now a
// local call"), and the analysis's of the user's calls ("1 of your calls ...").
struct ReasonTexts {
    unsigned one, many, yoursOne, yoursMany;
};
// The default branch serves NotRated. NoRate would land there too, so UnpricedText words that
// reason itself, from texts that name the plan.
ReasonTexts TextsOf(UnpricedReason reason) {
    switch (reason) {
        case UnpricedReason::LocalCall:
            return {61369, 61370, 61375, 61376};
        case UnpricedReason::UnknownPlace:
            return {61371, 61372, 61377, 61378};
        default:
            return {61373, 61374, 61379, 61380};
    }
}

// The text for one call is used as loaded; the number goes into the plural text alone.
QString Clause(unsigned one, unsigned many, int calls) {
    return calls == 1 ? LoadString(one) : LoadString(many).arg(calls);
}

}  // namespace

// False means that the call is to be left out of the counts, and *reason is then untouched. The
// default branch takes in 0 as well, so a caller that can hold a success code must test for it
// first, as CountUnpriced does.
bool ReasonOfCode(int code, UnpricedReason* reason) {
    switch (code) {
        case CdrErrIllegalDuration:
            return false;
        case RsErrIntraLata:
            *reason = UnpricedReason::LocalCall;
            return true;
        case RsErrUnknownBoth:
        case RsErrUnknownFrom:
        case RsErrUnknownTo:
        case RsErrNoState:
        case RsErrUnknownCountry:
        case kUnknownPrefix:
            *reason = UnpricedReason::UnknownPlace;
            return true;
        default:
            *reason = UnpricedReason::NotRated;
            return true;
    }
}

// Groups are keyed by reason and plan. Two calls without a rate under plan A and one local call
// under plan B give {A, 2, NoRate} and {"", 1, LocalCall}.
QList<UnpricedCalls> CountUnpriced(const CTarvexCallDetailHandler& calls, const QString& dontKnow) {
    QList<UnpricedCalls> counts;
    for (const CTarvexCallDetail& call : calls.Calls()) {
        if (!call.IsUnpriced()) continue;
        CTarvexCdr record;
        UnpricedReason reason = UnpricedReason::NoRate;
        const int code = GetCdr(call, record);
        // Code 0 keeps the preset NoRate: a record could be made of the call, so what it lacks is
        // a rate under its plan.
        if (code != 0 && !ReasonOfCode(code, &reason)) continue;
        // Without a known plan there is no plan to name as lacking the rate, so such a call is not
        // counted. The other reasons do not depend on the plan and count all the same.
        if (reason == UnpricedReason::NoRate && IsUnknownPlan(call.GetUserPlan(), dontKnow))
            continue;
        // The plan stays empty for the other reasons, so that calls under different plans fall
        // into one group.
        const QString plan = reason == UnpricedReason::NoRate ? call.GetUserPlan() : QString();
        auto it = std::find_if(counts.begin(), counts.end(), [&](const UnpricedCalls& c) {
            return c.reason == reason && c.plan == plan;
        });
        if (it == counts.end())
            counts.append({plan, 1, reason});
        else
            ++it->calls;
    }
    return counts;
}

// A group is returned with its full new count, not with the increase: 2 calls before and 5 now
// give 5. Groups that shrank, stayed equal or vanished are left out.
QList<UnpricedCalls> AddedUnpriced(const QList<UnpricedCalls>& before,
                                   const QList<UnpricedCalls>& after) {
    QList<UnpricedCalls> added;
    for (const UnpricedCalls& now : after) {
        const auto was = std::find_if(before.begin(), before.end(), [&](const UnpricedCalls& c) {
            return c.reason == now.reason && c.plan == now.plan;
        });
        if (was == before.end() || was->calls < now.calls) added.append(now);
    }
    return added;
}

QString UnpricedText(const QList<UnpricedCalls>& unpriced, const QString& one,
                     const QString& many) {
    QStringList clauses;
    for (const UnpricedCalls& c : unpriced) {
        if (c.reason != UnpricedReason::NoRate) {
            const ReasonTexts texts = TextsOf(c.reason);
            clauses << Clause(texts.one, texts.many, c.calls);
        } else {
            // The text for one call takes the plan as %1; the plural takes the count as %1 and the
            // plan as %2.
            clauses << (c.calls == 1 ? one.arg(c.plan)
                                     : many.arg(QString::number(c.calls), c.plan));
        }
    }
    return clauses.join(QStringLiteral("; "));
}

QList<UnratedCalls> CountUnrated(const QList<int>& codes) {
    QList<UnratedCalls> counts;
    for (const int code : codes) {
        // Has no value until ReasonOfCode returns true, so it must not be read before that test.
        UnpricedReason reason;
        if (!ReasonOfCode(code, &reason)) continue;
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&](const UnratedCalls& c) { return c.reason == reason; });
        if (it == counts.end())
            counts.append({reason, 1});
        else
            ++it->calls;
    }
    return counts;
}

QString UnratedText(const QList<UnratedCalls>& unrated) {
    QStringList clauses;
    for (const UnratedCalls& c : unrated) {
        const ReasonTexts texts = TextsOf(c.reason);
        clauses << Clause(texts.yoursOne, texts.yoursMany, c.calls);
    }
    return clauses.join(QStringLiteral("; "));
}

}  // namespace tarvex
