#include "tarvexcore/userplan.h"

#include <orbly/calldetail.h>

#include <QStringList>
#include <algorithm>

namespace tarvex {

bool IsUnknownPlan(const QString& plan, const QString& dontKnow) {
    const QString name = plan.trimmed();
    return name.isEmpty() || name.compare(dontKnow.trimmed(), Qt::CaseInsensitive) == 0;
}

QList<UnpricedCalls> CountUnpriced(const CTarvexCallDetailHandler& calls, const QString& dontKnow) {
    QList<UnpricedCalls> counts;
    for (const CTarvexCallDetail& call : calls.Calls()) {
        if (!call.IsUnpriced() || IsUnknownPlan(call.GetUserPlan(), dontKnow)) continue;
        auto it = std::find_if(counts.begin(), counts.end(), [&](const UnpricedCalls& c) {
            return c.plan == call.GetUserPlan();
        });
        if (it == counts.end())
            counts.append({call.GetUserPlan(), 1});
        else
            ++it->calls;
    }
    return counts;
}

QString UnpricedText(const QList<UnpricedCalls>& unpriced, const QString& one,
                     const QString& many) {
    QStringList clauses;
    for (const UnpricedCalls& c : unpriced)
        clauses << (c.calls == 1 ? one.arg(c.plan) : many.arg(QString::number(c.calls), c.plan));
    return clauses.join(QStringLiteral("; "));
}

}  // namespace tarvex
