// The dates the dialer rates under and its saving threshold. The dialer prices a call
// through the programs' one CRatingService (orbly/ratingservice.h), which tests replace
// with exact costs.
#pragma once

#include <pomelor/service.h>

#include <QDateTime>

namespace calderin {

// Best Rate's threshold: whether a saving in dollars on the whole expected call
// reaches minSaving cents. Costs are binary fractions (0.30 - 0.28 is a hair
// under 0.02), so the saving may fall short by a ten-thousandth of a cent.
bool SavingReaches(double saving, int minSavingCents);

// The rates cover 1997 and 1998 only. A call in another year is rated as of
// the same time of day on the day of 1998 with the same weekday nearest its
// month and day; calls of 1997 and 1998 are rated as they are.
QDateTime RatingTimeFor(const QDateTime& start);

// A local date and time as the rating service takes it.
CTime ToCTime(const QDateTime& time);

}  // namespace calderin
