#pragma once
// What the invoice wizard writes into its invoice once the sheet closed with a change:
// name, "as of" date (with the dated calls kept inside the new billing period), phone
// lines (and the calls of lines edited on the way), totals and fill style.

#include <orbly/invoice.h>
#include <orbly/phone.h>

#include <QList>
#include <QString>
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

// Writes the values into the invoice. `invoices` makes a changed name unique; `ask`
// puts the "Invalid Calls" question (text as argument) at most once.
void WriteBackInvoice(CTarvexInvoice& invoice, const CTarvexInvoiceHandler& invoices,
                      const InvoiceSheetValues& values,
                      const std::function<ShiftAnswer(const QString&)>& ask);

// The two texts of the question: for all calls and for the typical day.
QString InvalidCallsText(bool typicalDay);

}  // namespace tarvex
