#pragma once
// The rules of phone lines that need no window: the name rule and names made unique
// with a counter, the line dialog's complaint about what is missing, a line's new
// values carried into an invoice (its copy of the line and the entered calls of that
// line), and names mended in what a file holds.
//
// A line's name is its key: unique among the phone lines and within every invoice's own
// lines, whichever road gives it (the line dialog, renaming in place, the wizard, the
// update of the invoices, a file read at start).

#include <orbly/invoice.h>
#include <orbly/phone.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarvex {

// Most phone lines the program keeps.
constexpr int MAX_PHONE_LINES = 5;
// The name a new line is offered, and a nameless line read from a file gets.
QString DefaultPhoneName();

// `base` when it is free, else "<base> (2)", "<base> (3)", ... the first that is free.
QString UniqueName(const QString& base, const std::function<bool(const QString&)>& taken);
// As above, the counters tried from `counter` on; `counter` is left at the next one to
// try (as given when `base` was free).
QString UniqueName(const QString& base, const std::function<bool(const QString&)>& taken,
                   unsigned& counter);
QString UniquePhoneName(const QString& base, const CTarvexPhoneHandler& phones);
QString UniqueInvoiceName(const QString& base, const CTarvexInvoiceHandler& invoices);

// A line's number: all ten digits of a US/Canada number (its first six may already name
// a place).
bool IsWholeLineNumber(const QString& digits);
// A name of blanks is no name.
bool IsBlankName(const QString& name);
// The names of phone lines and invoices, whichever road gives them (the dialogs, the
// wizard, renaming in place): stored trimmed, never blank, without control characters
// (a line break or a tab cuts the name in every list), at most kMaxNameLength
// characters.
constexpr int kMaxNameLength = 64;
enum class NameFault { None, Blank, ControlCharacter, TooLong };
NameFault CheckName(const QString& name);  // of the name trimmed
// `name` without what the rule refuses in it: control characters become blanks, then it
// is trimmed and cut to kMaxNameLength characters (trimmed again); `fallback` when that
// leaves it blank.
QString MendName(const QString& name, const QString& fallback);
// The box of the dialogs and the wizard for a name with a control character or one too
// long; empty for any other fault (a blank one has each road's own answer).
QString NameFaultText(NameFault fault);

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
// calls. True when the invoice holds the line; false, and nothing changes, when it does
// not or when another of its lines already has the line's new name.
bool ApplyLineToInvoice(CTarvexInvoice& invoice, const QString& oldName, const CTarvexPhone& line);

// The invoices (names, in the handler's order) that hold line `oldName` and another line
// named `newName`: renaming the line there would give two of their lines one name.
QStringList InvoicesRefusingRename(const CTarvexInvoiceHandler& invoices, const QString& oldName,
                                   const QString& newName);
// Whether phone line `oldName` may be named `newName` (the same name is no rename and
// always may): the name rule, no other phone line of that name, no invoice refusing it.
struct LineRenameCheck {
    NameFault fault = NameFault::None;
    bool lineExists = false;  // another phone line has the name
    QStringList invoices;     // InvoicesRefusingRename
    bool Allowed() const { return fault == NameFault::None && !lineExists && invoices.isEmpty(); }
};
LineRenameCheck CheckLineRename(const CTarvexPhoneHandler& phones,
                                const CTarvexInvoiceHandler& invoices, const QString& oldName,
                                const QString& newName);
// The box of a rename that invoices refuse (empty when none does): names them.
QString InvoicesRefusingText(const QString& oldName, const QString& newName,
                             const QStringList& invoices);

// A name a file held that the rule refuses or that its list already has, and the name it
// was given.
struct NameChange {
    enum Kind { PhoneLine, InvoiceLine, Invoice };
    Kind kind = PhoneLine;
    QString invoice;  // InvoiceLine: the invoice (by its name after the mending)
    QString from;
    QString to;
    bool operator==(const NameChange&) const = default;
};
// Mends the names read from the files: each becomes MendName(name, DefaultPhoneName()) (a
// line) or MendName(name, "Invoice"); a name an earlier entry of the same list has takes the
// first free counter ("Office (2)"), except that of an invoice's lines that share a name
// the one with the number of the phone line of that name keeps it. The lists are the
// phone lines, every invoice's own lines, and the invoices. An invoice's calls follow
// their line: a call named as lines that shared a name goes to the one with its calling
// number (the first of them when none has it). An invoice two of whose lines shared both
// name and number loses its generated calls (no call told which line it was: the invoice
// is then not built, and is built again from the calls it holds). Answers the changes, in
// order; nothing else is touched.
QList<NameChange> MendNames(CTarvexPhoneHandler& phones, CTarvexInvoiceHandler& invoices);
// The box that tells the user of the mended names (empty when nothing changed).
QString NameChangesText(const QList<NameChange>& changes);

}  // namespace tarvex
