#pragma once
// What the invoice wizard writes into its invoice once the sheet closed with a change:
// name, "as of" date (with the dated calls kept inside the new billing period), phone
// lines (and the calls of lines edited on the way), totals and fill style.

#include <orbly/invoice.h>
#include <orbly/phone.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarvex {

// A line of the invoice that was edited in the sheet: its name before, its values after.
struct LineEdit {
    QString oldName;
    CTarvexPhone line;
};

// The pages' values.
struct InvoiceSheetValues {
    QString name;
    int asOfMonth = 0;
    int asOfDay = 0;
    int asOfYear = 0;
    CTarvexPhoneHandler phones;
    QList<LineEdit> lineEdits;  // in the order they were made
    QString ldText = QStringLiteral("$0.00");
    QString intlText = QStringLiteral("$0.00");
    int fillStyle = 0;
    // The sheet closed with OK and nothing changed: the values are not written.
    bool unchanged = false;
};

// The answer to "Invalid Calls": move the calls into the new period, remove them, or
// keep the old date.
enum class ShiftAnswer { Shift, Remove, KeepOldDate };
// The answer given in the "Invalid Calls" box (Yes, No or Cancel: IDYES, IDNO, IDCANCEL):
// Yes shifts, No removes, Cancel or a closed box keeps the old date.
ShiftAnswer ShiftAnswerOfBox(int boxAnswer);

// What the sheet's run answers: its result when something changed, else 2.
int WizardResult(int sheetResult, bool changed);
// Whether the invoice is written: the expected result (12325 as a wizard, 1 as
// properties) and a change.
bool WizardWrites(int sheetResult, bool changed, bool wizardMode);

// A start moved by the calendar days between two as-of dates, keeping its time of day,
// and clamped into the `days` days before the new as-of date. Unchanged when either
// date is missing.
QDateTime ShiftedStart(const QDateTime& start, const QDate& oldAsOf, const QDate& newAsOf,
                       int days);

// The entered calls that left an invoice with the lines taken out of it.
struct CallsTakenOut {
    QStringList lines;  // the names of the lines whose calls left, in the calls' order
    qint64 calls = 0;   // entered calls, all fill styles together (an estimate row: its
                        // calls a month)
};
// Removes the entered calls, in every fill style, of lines the invoice no longer holds (by
// name and number: a line of the same name and another number is another line).
CallsTakenOut DropCallsOfOtherLines(CTarvexInvoice& invoice);

// Writes the values into the invoice. `invoices` makes a changed name unique; `ask`
// puts the "Invalid Calls" question (text as argument) at most once. The calls of a line
// taken out of the invoice leave with it (answered); the others follow their line's
// edits, then the new billing period (the typical day keeps the day its screen showed,
// its own or the period's last).
CallsTakenOut WriteBackInvoice(CTarvexInvoice& invoice, const CTarvexInvoiceHandler& invoices,
                               const InvoiceSheetValues& values,
                               const std::function<ShiftAnswer(const QString&)>& ask);

// The two texts of the question: for all calls and for the typical day.
QString InvalidCallsText(bool typicalDay);

}  // namespace tarvex
