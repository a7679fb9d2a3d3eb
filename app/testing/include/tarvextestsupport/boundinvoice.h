#pragma once
// The invoice at the call bound as a user's data folder holds it, for the tests and the
// benchmarks at the bound: 20 rough-estimate rows of 9,999 calls a month (long distance and
// international in turn) and the 199,980 calls generated from them, in one of two kinds:
// - Built: a user's invoice ("March 1998" of the line "Office"), its calls priced by the
//   rating service, about 36 MB;
// - LongestNames: the longest names the rules accept (64 three-byte characters for the
//   line and the invoice), the catalogue's longest plan and country, and amounts as long
//   as an amount's text gets.
// Widget-free: the core's tests link it (TarvexCoreTestSupport).
#include <orbly/calldetail.h>
#include <orbly/generator.h>
#include <orbly/invoice.h>

#include <QString>
#include <QStringList>

namespace tarvex {

enum class BoundFile { Built, LongestNames };

// The names of the invoice at the bound; plan and country are empty when the rating
// service lists no plans or countries.
struct BoundTexts {
    QString line;
    QString invoice;
    QString plan;
    QString country;
};
BoundTexts BoundTextsOf(BoundFile kind);

// The longest of `texts` in UTF-8 (the first of equal ones).
QString LongestUtf8Text(const QStringList& texts);

// The rough estimate as of 15 January 1998 with its one line (2125550100, business) and no
// rows yet.
CTarvexInvoice BoundEstimate(const BoundTexts& texts);

// `count` rows of `perMonth` calls a month each, long distance and international in turn.
CTarvexCallDetailHandler BoundEstimateRows(BoundFile kind, const BoundTexts& texts, int count,
                                           unsigned perMonth);

// The prices of the kind's calls: the rating service's, or amounts as long as an amount's
// text gets.
CallPricer BoundPricer(BoundFile kind);

// Writes the invoice at the bound, built and priced, into the current data folder
// ("invoice-0001.json"); false when the generator or the store refused.
bool WriteBoundInvoice(BoundFile kind);

}  // namespace tarvex
