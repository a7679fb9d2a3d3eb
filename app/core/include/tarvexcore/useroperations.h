#pragma once
// What a user does to his phone lines and invoices, each as one operation on the lists
// the document holds: the screens ask their questions and show the results, and these
// do the work in the order it must be done (store, save, build). The questions an
// operation puts go through UserQuestions (the screens answer with their boxes, tests
// with scripted answers), the saves and builds it starts through DocumentJobs.

#include <orbly/invoice.h>
#include <orbly/phone.h>

#include <QDate>
#include <QList>
#include <QString>

#include "tarvexcore/callrows.h"
#include "tarvexcore/importcalls.h"
#include "tarvexcore/wizardwriteback.h"

namespace tarvex {

// The questions of the operations; each answers true for Yes.
class UserQuestions {
public:
    virtual ~UserQuestions() = default;
    // "This phone is being used in one or more invoices, ..." ("Update phones").
    virtual bool UpdateInvoices() = 0;
    // Leaving an entry screen: "No calls Entered" or "Calls weren't entered" (kind).
    virtual bool LeaveAnyway(LeaveQuestion question, const QString& kind) = 0;
    // "This invoice already has calls from a different configuration, ..." ("Create
    // calls?").
    virtual bool CreateCalls() = 0;
    // "Invalid Calls": the dated calls outside a new billing period (text names them).
    virtual ShiftAnswer ShiftCalls(const QString& text) = 0;
    // An invoice past the call bound (from an older file): remove the calls entered in
    // its other fill styles (text says which and why)?
    virtual bool RemoveOtherCalls(const QString& text) = 0;
    // A box that only tells (what an import left out, why a change was refused).
    virtual void Tell(const QString& text) = 0;
};

// The saves and builds an operation starts.
class DocumentJobs {
public:
    virtual ~DocumentJobs() = default;
    // Starts the build of `invoice` (an element of the document's list). True: it runs,
    // and its end saves the invoice. False: nothing runs, and the caller saves the invoice
    // itself. openStyle: the entry screen of that fill style is to open when the build
    // ends (-1: none).
    virtual bool StartBuild(CTarvexInvoice& invoice, int openStyle = -1) = 0;
    // Writes invoice `index`; `report`: a failure is reported (else the build's own save
    // reports it).
    virtual void SaveInvoice(int index, bool report = true) = 0;
    virtual void SavePhoneLines() = 0;
};

// ---------------------------------------------------------------- phone lines

// The index of the invoice's own line that was made from phone line `before` (as the
// phone line was before an edit): the line of that name with that number. -1 when the
// invoice holds none: a line of that name with another number came from another phone
// line (or from this one before an edit whose update the user declined), and is not
// this line's to change.
int InvoiceLineFrom(const CTarvexInvoice& invoice, const CTarvexPhone& before);
// The invoices (indexes) whose line made from `before` differs from `after`.
QList<int> InvoicesToUpdate(const CTarvexInvoiceHandler& invoices, const CTarvexPhone& before,
                            const CTarvexPhone& after);
// Phone line `before` became `after`: when an invoice holds a line made from it that
// differs, asks once (UpdateInvoices); Yes gives each such invoice the line's values,
// its calls with them, and starts its build. Answers the invoices changed.
QList<int> UpdateInvoicesFromLine(CTarvexInvoiceHandler& invoices, const CTarvexPhone& before,
                                  const CTarvexPhone& after, UserQuestions& questions,
                                  DocumentJobs& jobs);

// A new phone line (the dialog's values, its name already unique): added and saved.
// False at the most lines kept.
bool AddPhoneLine(CTarvexPhoneHandler& phones, const CTarvexPhone& line, DocumentJobs& jobs);
// Phone Details closed with OK, or a rename in place: phone line `index` takes `after`
// (its name checked by the caller), is saved, and the invoices made from it are
// updated when the user agrees.
QList<int> ChangePhoneLine(CTarvexPhoneHandler& phones, CTarvexInvoiceHandler& invoices, int index,
                           const CTarvexPhone& after, UserQuestions& questions, DocumentJobs& jobs);
// A phone line deleted (the invoices keep their copies).
void DeletePhoneLine(CTarvexPhoneHandler& phones, int index, DocumentJobs& jobs);

// Edit Phone in the invoice sheet, on line `index` of the sheet's own lines: it takes
// `after`, and the edit is kept for the write-back (the line's calls follow it then).
// The phone line it was made from (its name and number before the edit) takes the
// values too and is saved; a phone line that only shares its name is left alone.
void EditSheetLine(CTarvexPhoneHandler& sheetLines, QList<LineEdit>& edits,
                   CTarvexPhoneHandler& phones, int index, const CTarvexPhone& after,
                   DocumentJobs& jobs);

// ---------------------------------------------------------------- entry screens

// "Import Calls..." on an entry screen, once the recorded calls were read, filtered and
// bound to the invoice's lines (`calls`; `read` counted the reading): AddRecordedCalls
// into the working calls, then the box that says what was left out or refused. True
// when calls were added.
bool ImportRecordedCalls(const CTarvexInvoice& invoice, CTarvexCallDetailHandler& working,
                         const CTarvexCallDetailHandler& calls, const QDate& typicalDay,
                         const ImportOutcome& read, UserQuestions& questions);

// Leaving an entry screen whose rows are stored in `working` (the working calls of the
// invoice's fill style; `modified`: the user changed something): the questions of
// DecideLeave, then, with a change, the calls written into the invoice, its build
// started and only then the invoice saved (the build first leaves it unbuilt, so the
// file never holds calls made from the rows before). Without a build (no calls, or none
// could start) the invoice is saved and the screen left at once. Answers what was done:
// Stay, Post (nothing to save), SaveAndPost (saved, leave now) or SaveAndBuild (leave
// when the build ends).
LeaveAction LeaveEntryScreen(CTarvexInvoiceHandler& invoices, CTarvexInvoice& invoice,
                             const CTarvexCallDetailHandler& working, bool modified,
                             UserQuestions& questions, DocumentJobs& jobs);

// "Calls were placed on:" on the typical-day screen: every working call moves to `day`,
// which becomes the invoice's sample day. True when anything changed (the screen then
// has a change to save on leaving, like any other).
bool SetSampleDay(CTarvexInvoice& invoice, CTarvexCallDetailHandler& working, const QDate& day);

// ---------------------------------------------------------------- invoice details

// The calls the invoice would hold with fill style `style`.
qint64 StoredCallsWithStyle(const CTarvexInvoice& invoice, int style);
// Why the invoice may not take fill style `style`: empty when it then stays within the
// call bound, or holds no more calls than now (a way out for an invoice an older file
// brought past it); else the reason.
QString FillStyleRefusal(const CTarvexInvoice& invoice, int style);
// The calls "Create calls?" would enter (EnteredFromGenerated), and why they may not: empty
// when the invoice then stays within the bound.
QString CreateCallsRefusal(const CTarvexInvoice& invoice);

enum class DetailsResult { Unchanged, Refused, Changed };
// Invoice Details closed with OK, with the sheet's values: written into invoice `index`
// ("Invalid Calls" through ShiftCalls). Refused, nothing changed and the reason told,
// when the invoice would then pass the call bound with more calls than before. An
// invoice that still passes it (an older file) is offered to drop the calls entered in
// its other fill styles. Then "Create calls?" when the style has no calls but calls were
// made before (not asked, and the reason told, when those calls would pass the bound),
// and the build; the new style's entry screen opens after it when the style changed.
DetailsResult ChangeInvoiceDetails(CTarvexInvoiceHandler& invoices, int index,
                                   const InvoiceSheetValues& values, UserQuestions& questions,
                                   DocumentJobs& jobs);

}  // namespace tarvex
