#pragma once
// The rules of phone lines that need no window: names made unique with a counter, the
// line dialog's complaint about what is missing, and a line's new values carried into
// an invoice (its copy of the line and the entered calls of that line).

#include <orbly/invoice.h>
#include <orbly/phone.h>

#include <QString>
#include <functional>

namespace tarvex {

// Most phone lines the program keeps.
constexpr int MAX_PHONE_LINES = 5;

// `base` when it is free, else "<base> (2)", "<base> (3)", ... the first that is free.
QString UniqueName(const QString& base, const std::function<bool(const QString&)>& taken);
QString UniquePhoneName(const QString& base, const CTarvexPhoneHandler& phones);
QString UniqueInvoiceName(const QString& base, const CTarvexInvoiceHandler& invoices);

// A line's number: all ten digits of a US/Canada number (its first six may already name
// a place).
bool IsWholeLineNumber(const QString& digits);
// A name of blanks is no name.
bool IsBlankName(const QString& name);
// The names of phone lines and invoices, whichever road gives them (the dialogs, the
// wizard, renaming in place): stored trimmed, never blank, at most kMaxNameLength
// characters.
constexpr int kMaxNameLength = 64;
enum class NameFault { None, Blank, TooLong };
NameFault CheckName(const QString& name);  // of the name trimmed

// The line dialog's sentence when the number has no known place (location empty or
// `unknownPlace`) or no plan is chosen (plan empty or `chooseEntry`); empty when both
// are given.
QString LineDialogComplaint(const QString& location, const QString& plan,
                            const QString& unknownPlace, const QString& chooseEntry);

// Whether the invoice's copy of the line `oldName` differs from `line` (false when the
// invoice holds no such line).
bool InvoiceLineDiffers(const CTarvexInvoice& invoice, const QString& oldName,
                        const CTarvexPhone& line);
// Gives the entered calls of line `oldName`, in all three fill styles, the line's new
// name, number, type and plan. True when a call changed.
bool ApplyLineToCalls(CTarvexInvoice& invoice, const QString& oldName, const CTarvexPhone& line);
// Overwrites the invoice's copy of line `oldName` with `line` and carries it into the
// calls. True when the invoice holds the line.
bool ApplyLineToInvoice(CTarvexInvoice& invoice, const QString& oldName, const CTarvexPhone& line);

}  // namespace tarvex
