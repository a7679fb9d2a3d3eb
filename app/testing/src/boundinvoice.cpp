/*
 * Builds one rough-estimate invoice in steps: BoundTextsOf picks the names, BoundEstimate makes
 * the invoice with its line, BoundEstimateRows makes the rows, and CTarvexGm turns the rows into
 * calls priced by BoundPricer's pricer. WriteBoundInvoice runs these steps and saves the result.
 * The kind decides names, durations and prices, so one invoice needs the same kind throughout.
 */
#include "tarvextestsupport/boundinvoice.h"

#include <orbly/rating.h>
#include <orbly/ratingservice.h>

#include <QDateTime>

#include "tarvexcore/phonerules.h"

namespace tarvex {

namespace {
const QString kNumber = QStringLiteral("2125550100");

// Prices a call with an amount whose text is as long as an amount's gets.
int LongAmount(const CTarvexCallDetail& call, double& dollars) {
    // The sum is (3s + 7) / 21 for s seconds, and 3s + 7 is never a multiple of 3, so its decimals
    // never end: 3599 seconds give 514.476190..., which fills every digit a double's text can
    // have.
    dollars = call.GetDurationSec() / 7.0 + 1.0 / 3.0;
    return 0;
}
}  // namespace

QString LongestUtf8Text(const QStringList& texts) {
    QString longest;
    for (const QString& text : texts)
        if (text.toUtf8().size() > longest.toUtf8().size()) longest = text;
    return longest;
}

BoundTexts BoundTextsOf(BoundFile kind) {
    QStringList business, residential, countries;
    CRatingService::Get().GetPlanList(business, 1);
    CRatingService::Get().GetPlanList(residential, 0);
    CRatingService::Get().GetCountryList(countries);
    BoundTexts texts;
    if (kind == BoundFile::LongestNames) {
        texts.line = QString(kMaxNameLength, QChar(0x96FB));  // a CJK character
        texts.invoice = QString(kMaxNameLength, QChar(0x8ACB));
        texts.plan = LongestUtf8Text(business + residential);
        texts.country = LongestUtf8Text(countries);
    } else {
        texts.line = QStringLiteral("Office");
        texts.invoice = QStringLiteral("March 1998");
        texts.plan = business.value(0);
        texts.country = countries.contains(QStringLiteral("United Kingdom"))
                            ? QStringLiteral("United Kingdom")
                            : countries.value(0);
    }
    // Without business plans the plan is empty even if residential ones exist, and
    // WriteBoundInvoice then stops before building anything.
    if (business.isEmpty()) texts.plan.clear();
    return texts;
}

CTarvexInvoice BoundEstimate(const BoundTexts& texts) {
    CTarvexInvoice invoice;
    invoice.SetName(texts.invoice);
    invoice.SetInvoiceType(FillRoughEstimate);
    invoice.SetDateAsOf(1, 15, 1998);
    CTarvexPhoneHandler lines;
    lines.Add(CTarvexPhone(texts.line, kNumber, 'B', texts.plan));
    invoice.SetPhoneHandler(lines);
    return invoice;
}

CTarvexCallDetailHandler BoundEstimateRows(BoundFile kind, const BoundTexts& texts, int count,
                                           unsigned perMonth) {
    CTarvexCallDetailHandler rows;
    for (int i = 0; i < count; ++i) {
        CTarvexCallDetail row;
        row.SetCallName(texts.line);
        row.SetTnFrom(kNumber);
        row.SetBusResInd('B');
        row.SetUserPlan(texts.plan);
        const bool international = i % 2 == 1;
        row.SetCallType(international ? CallInternational : CallLongDistance);
        row.SetTnTo(international ? QStringLiteral("011441632960961")
                                  : QStringLiteral("3105550123"));
        if (international) row.SetCountry(texts.country);
        // Each row gets its own day of January, so count may be 31 at most before the date turns
        // invalid. The hour runs from 8 to 19 and starts over: row 19 falls on the 20th at
        // 15:59:59.
        row.SetTime(QDateTime(QDate(1998, 1, 1 + i), QTime(8 + i % 12, 59, 59)));
        // For 20 rows this is 3599 down to 3580 seconds, or 60 up to 630.
        row.SetDurationSec(kind == BoundFile::LongestNames ? 3599 - i : 60 + 30 * i);
        row.SetEstimateNumOfCalls(perMonth);
        rows.Add(row);
    }
    return rows;
}

CallPricer BoundPricer(BoundFile kind) {
    return kind == BoundFile::LongestNames ? CallPricer(LongAmount) : OrblyRatingPricer();
}

bool WriteBoundInvoice(BoundFile kind) {
    const BoundTexts texts = BoundTextsOf(kind);
    if (texts.plan.isEmpty() || texts.country.isEmpty()) return false;
    CTarvexInvoice invoice = BoundEstimate(texts);
    invoice.SetCallDetailHandler(BoundEstimateRows(kind, texts, 20, 9999), -1);
    CTarvexGm generator(BoundPricer(kind));
    // 20 rows of 9,999 calls make 199,980; another result means that the generator stopped short
    // or failed.
    if (generator.GenerateInvoice(&invoice, 1) != 199980) return false;
    CTarvexInvoiceHandler invoices;
    invoices.Add(invoice);
    return invoices.Save() == 0;
}

}  // namespace tarvex
