#include "jobs/checkcall.h"

#include <pomelor/cdr.h>

#include "jobs/jobrating.h"
#include "stringtable.h"
#include "tarvexshared/numbertext.h"

namespace {

// A whole number field: negative reads as 0, anything above 99999 as 99999 (no date or
// time field means more; the record refuses it).
unsigned Field(const QString& text) {
    const double value = tarvex::LeadingDouble(text);
    if (!(value > 0.0)) return 0;
    return value > 99999.0 ? 99999u : static_cast<unsigned>(value);
}

}  // namespace

CallEntryFields ReadCallEntry(const QString& minutes, const QString& time, const QString& date) {
    CallEntryFields fields;
    // A week of minutes is more than any call; the cap keeps the product an integer.
    const double seconds = tarvex::LeadingDouble(minutes) * 60.0;
    if (seconds > 0.0) fields.durationSec = static_cast<unsigned long>(qMin(seconds, 1.0e9));

    const int firstSlash = static_cast<int>(date.indexOf('/'));
    const int lastSlash = static_cast<int>(date.lastIndexOf('/'));
    fields.month = Field(firstSlash < 0 ? date : date.left(firstSlash));
    if (firstSlash >= 0) {
        fields.day = Field(date.mid(firstSlash + 1, qMax(0, lastSlash - firstSlash - 1)));
        fields.year = Field(date.mid(lastSlash + 1));
    }

    const int colon = static_cast<int>(time.indexOf(':'));
    fields.hour = Field(colon < 0 ? time : time.left(colon));
    if (colon >= 0) fields.minute = Field(time.mid(colon + 1));
    return fields;
}

int CheckEntryCall(CRatingService& rating, const QString& minutes, char residentialOrBusiness,
                   const QString& plan, const QString& time, bool pm, const QString& date,
                   const QString& from, const QString& to, bool longDistance, QString* errorText) {
    const CallEntryFields f = ReadCallEntry(minutes, time, date);
    // A duration that is no whole second (0.01 minutes) makes no call: said of the field,
    // as the what-if screen says it, not as the record's unknown-error code.
    if (f.durationSec == 0) {
        const bool positive = tarvex::LeadingDouble(minutes) > 0.0;
        if (errorText) *errorText = tarvex::LoadString(positive ? 61314 : 61313).arg(minutes);
        return CdrErrIllegalDuration;
    }
    CTarvexCdr record;
    int code = record.SetInfo(f.durationSec, residentialOrBusiness, plan.toStdString(), f.year,
                              f.month, f.day, f.hour, f.minute, pm ? 1 : 0, from.toStdString(),
                              to.toStdString(), longDistance ? 1 : 0);
    if (code == 0) code = rating.RateCall(record, nullptr);
    if (code >= 0) return 0;
    if (errorText) *errorText = rating.ErrorText(code);
    return code;
}
