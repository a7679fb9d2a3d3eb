#pragma once

#include <QDate>
#include <QDateTime>

class CTarvexInvoice;

// The billing period of an invoice runs from the same day-of-month of the
// previous month up to the day before the invoice's "as of" date (15 March:
// 15 February to 14 March). All counting is in calendar days, so daylight-saving
// changes move nothing. Two-digit years are taken as 1950-2049.

// Days in the period; 0 when the invoice has no usable as-of date.
int DaysInBillingPeriod(const CTarvexInvoice& invoice);
int DaysInBillingPeriod(int asOfMonth, int asOfDay, int asOfYear);

// Index of a date in the period: 0 for its first day up to `days` for the as-of
// day itself (one past the last day); -1 outside; -2 when a month or day is 0.
int DayIndexInPeriod(const CTarvexInvoice& invoice, int days, int month, int day, int year);

// Weekday of a date (0 Sunday .. 6 Saturday), or -1 when a month or day is 0
// or the date lies before the period. Dates after the as-of date are allowed.
int WeekdayInPeriod(const CTarvexInvoice& invoice, int days, int month, int day, int year);

// How often a weekday (1 Sunday .. 7 Saturday) occurs in the `days` days
// before `origin` (the as-of date).
int CountWeekdayInPeriod(const QDate& origin, int days, int weekday);
int CountWeekdayInPeriod(const QDateTime& origin, int days, int weekday);

// 49 -> 2049, 50 -> 1950, four-digit years unchanged.
int BillingExpandYear(int year);
