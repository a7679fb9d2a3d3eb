/*
 * Turns the texts of a call-entry row into numbers, refuses what no call can have, then fills a
 * rating record and rates it. Reading reports no errors: a missing or oversized part becomes 0 or
 * a cap, which the later checks must catch. CheckEntryCall stops at the first refusal, going from
 * single fields to the shape of the call, the record and the rating.
 */
#include "jobs/checkcall.h"

#include <orbly/ratingservice.h>
#include <pomelor/cdr.h>
#include <pomelor/service.h>

#include <QDate>

#include "tarvexcore/callcheck.h"
#include "tarvexcore/callrows.h"
#include "tarvexcore/jobrating.h"
#include "tarvexcore/stringtable.h"
#include "tarvexshared/masks.h"
#include "tarvexshared/numbertext.h"

namespace {

// A whole number field: negative reads as 0, anything above 99999 as 99999 (no date or
// time field means more; the record refuses it).
unsigned Field(const QString& text) {
    const double value = tarvex::LeadingDouble(text);
    // Written as a negated test so that a NaN reads as 0 too.
    if (!(value > 0.0)) return 0;
    // The cap comes before the cast: a double beyond the range of unsigned has no defined
    // conversion.
    return value > 99999.0 ? 99999u : static_cast<unsigned>(value);
}

}  // namespace

CallEntryFields ReadCallEntry(const QString& minutes, const QString& time, const QString& date) {
    CallEntryFields fields;
    // Far more than any call; the record refuses it.
    fields.durationSec = qMin(tarvex::SecondsOfMinutes(minutes), 1000000000u);

    // "7/4/98" has slashes at 1 and 3: month 7, day the one character at 2, year 98. In "7/4" both
    // positions are 1, so the day's length would be -1; held at 0, it leaves the day 0 and the 4
    // goes to the year.
    const int firstSlash = static_cast<int>(date.indexOf('/'));
    const int lastSlash = static_cast<int>(date.lastIndexOf('/'));
    fields.month = Field(firstSlash < 0 ? date : date.left(firstSlash));
    if (firstSlash >= 0) {
        fields.day = Field(date.mid(firstSlash + 1, qMax(0, lastSlash - firstSlash - 1)));
        fields.year = Field(date.mid(lastSlash + 1));
    }

    // Without a colon the whole text is the hour and the minute stays 0: "9" means 9:00.
    const int colon = static_cast<int>(time.indexOf(':'));
    fields.hour = Field(colon < 0 ? time : time.left(colon));
    if (colon >= 0) fields.minute = Field(time.mid(colon + 1));
    return fields;
}

using tarvex::whatif::FieldFault;

FieldFault CheckEntryFields(const QString& minutes, const QString& time, const QString& date) {
    const CallEntryFields fields = ReadCallEntry(minutes, time, date);
    if (fields.month < 1 || fields.month > 12) return FieldFault::Month;
    // Expanded for the calendar check alone, as February 29 depends on the full year; the record
    // gets the year as typed.
    const int year = fields.year < 100
                         ? tarvex::CTarvexMasks::ExpandYear(static_cast<int>(fields.year))
                         : static_cast<int>(fields.year);
    if (fields.day < 1 ||
        !QDate(year, static_cast<int>(fields.month), static_cast<int>(fields.day)).isValid())
        return FieldFault::Day;
    if (fields.hour < 1 || fields.hour > 12 || fields.minute > 59) return FieldFault::Time;
    // "0" stops here; "0.01" is above 0 but comes to 0.6 s, cut to 0 seconds, and falls to the
    // next test.
    if (!(tarvex::LeadingDouble(minutes) > 0.0)) return FieldFault::DurationNotMinutes;
    if (fields.durationSec == 0) return FieldFault::DurationTooShort;
    return FieldFault::None;
}

QString FieldFaultText(FieldFault fault, const QString& minutes, const QString& time,
                       const QString& date) {
    if (fault == FieldFault::None) return QString();
    // Texts 61310 to 61314 in the order of the faults, each with the field it names.
    const QString* const fields[] = {&date, &date, &time, &minutes, &minutes};
    // Counts on None being 0: Month gives index 0 and text 61310, Time index 2 and text 61312. A
    // new fault needs an entry in this array, in the string table and in kFieldCodes.
    const int i = static_cast<int>(fault) - 1;
    return tarvex::LoadString(61310u + static_cast<unsigned>(i)).arg(*fields[i]);
}

int CheckEntryCall(CRatingService& rating, const QString& minutes, char residentialOrBusiness,
                   const QString& plan, const QString& time, bool pm, const QString& date,
                   const QString& from, const QString& to, bool longDistance, QString* errorText) {
    // Passes the code through so that each refusal is one return; a success leaves *errorText
    // untouched.
    auto refuse = [errorText](int code, const QString& text) {
        if (errorText) *errorText = text;
        return code;
    };
    // The fields the record would refuse by a bare code are said of the field.
    static constexpr int kFieldCodes[] = {0,
                                          CdrErrIllegalMonth,
                                          CdrErrIllegalDay,
                                          CdrErrIllegalMinutes,
                                          CdrErrIllegalDuration,
                                          CdrErrIllegalDuration};
    if (const FieldFault fault = CheckEntryFields(minutes, time, date); fault != FieldFault::None)
        return refuse(kFieldCodes[static_cast<int>(fault)],
                      FieldFaultText(fault, minutes, time, date));
    const CallEntryFields f = ReadCallEntry(minutes, time, date);
    // A long-distance call skips the country lookup and passes 0 in its place.
    switch (tarvex::CheckCallShape(f.durationSec, longDistance, to,
                                   longDistance ? 0 : rating.GetCountryCode(to))) {
        case tarvex::CallShapeFault::None:
            break;
        case tarvex::CallShapeFault::NoDuration:  // said above already, as the field's
            return refuse(CdrErrIllegalDuration, tarvex::LoadString(61314).arg(minutes));
        case tarvex::CallShapeFault::TooLong:
            return refuse(CdrErrIllegalDuration, tarvex::LoadString(61340).arg(minutes));
        case tarvex::CallShapeFault::NotTenDigits:
            return refuse(RsErrUnknownTo, tarvex::LoadString(61341).arg(to));
        case tarvex::CallShapeFault::UnknownCountry:
            return refuse(RsErrUnknownCountry, tarvex::LoadString(61342).arg(to));
    }
    CTarvexCdr record;
    int code = record.SetInfo(f.durationSec, residentialOrBusiness, plan.toStdString(), f.year,
                              f.month, f.day, f.hour, f.minute, pm ? 1 : 0, from.toStdString(),
                              to.toStdString(), longDistance ? 1 : 0);
    if (code == 0) code = rating.RateCall(record, nullptr);
    // Results above 0 count as rated too and are returned as plain 0.
    if (code >= 0) return 0;
    QString text = rating.ErrorText(code);
    if (code == RsErrNoPlanRate) {
        // Why: the line's plan has no rate for calls to that place or country.
        QString place = to;
        // When the lookup fails, the number is put back over whatever the call left in `place`.
        if (longDistance && rating.GetPlace(to, place, -1) != 0) place = to;
        text += QLatin1Char('\n') + tarvex::LoadString(61343).arg(plan, place);
    }
    return refuse(code, text);
}
