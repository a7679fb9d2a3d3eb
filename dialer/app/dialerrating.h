// The dates the dialer rates under. The dialer prices a call through the programs' one
// CRatingService (orbly/ratingservice.h), which tests replace with exact costs; Best
// Rate's threshold is a number rule (calderinrules/numberrules.h).
#pragma once

#include <pomelor/service.h>

#include <QDateTime>

namespace calderin {

// The rates cover 1997 and 1998 only. A call in another year is rated as of
// the same time of day on the day of 1998 with the same weekday nearest its
// month and day; calls of 1997 and 1998 are rated as they are.
QDateTime RatingTimeFor(const QDateTime& start);

// A local date and time as the rating service takes it.
CTime ToCTime(const QDateTime& time);

}  // namespace calderin
