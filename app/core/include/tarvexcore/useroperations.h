#pragma once
// What a user does to his phone lines and invoices, each as one operation on the lists
// the document holds: the screens ask their questions and show the results, and these
// do the work in the order it must be done (store, save, build). The questions an
// operation puts go through UserQuestions (the screens answer with their boxes, tests
// with scripted answers), the saves and builds it starts through DocumentJobs.

#include <orbly/generator.h>
#include <orbly/invoice.h>
#include <orbly/phone.h>

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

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
    // The same questions, kept to be asked once long work that an operation started has
    // ended (DocumentJobs::StartWork); null when they cannot be kept: the operation then
    // does that work at once.
    virtual std::shared_ptr<UserQuestions> LaterQuestions() const { return nullptr; }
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
    // These jobs, kept for an operation that goes on once its long work has ended; null
    // when they cannot be kept (the operation then does that work at once).
    virtual std::shared_ptr<DocumentJobs> LaterJobs() const { return nullptr; }
    // Long work of an operation, off the window's thread: `work` runs on its own copies
    // (never the document), told how far it has come, while the frame says `what` and
    // takes no input; then `done` runs on the window's thread, unless the program ends
    // first. False when nothing was started: the operation does the work at once.
    virtual bool StartWork(const QString& what, std::function<void(const CallProgress&)> work,
                           std::function<void()> done) {
        static_cast<void>(what);
        static_cast<void>(work);
        static_cast<void>(done);
        return false;
    }
};

// ---------------------------------------------------------------- phone lines

// The index of the invoice's own line that was made from phone line `before` (as the
// phone line was before an edit): the line of that name with that number. -1 when the
// invoice holds none: a line of that name with another number came from another phone
// line (or from this one before an edit whose update the user declined), and is not
// this line's to change.
int InvoiceLineFrom(const CTarvexInvoice& invoice, const CTarvexPhone& before);
// The invoices (indexes) whose line made from `before` differs from `after`; invoice
// `except` (-1: none) is left out.
QList<int> InvoicesToUpdate(const CTarvexInvoiceHandler& invoices, const CTarvexPhone& before,
                            const CTarvexPhone& after, int except = -1);
// Phone line `before` became `after`: when an invoice (other than `except`) holds a line
// made from it that differs, asks once (UpdateInvoices); Yes gives each such invoice the
// line's values, its calls with them, and starts its build. Answers the invoices changed.
QList<int> UpdateInvoicesFromLine(CTarvexInvoiceHandler& invoices, const CTarvexPhone& before,
                                  const CTarvexPhone& after, UserQuestions& questions,
                                  DocumentJobs& jobs, int except = -1);

// A new phone line (the dialog's values, its name already unique): added and saved.
// False at the most lines kept.
bool AddPhoneLine(CTarvexPhoneHandler& phones, const CTarvexPhone& line, DocumentJobs& jobs);
// Phone Details closed with OK (on Phone Lines, or in Basic Setup on a line the invoice
// does not hold), or a rename in place: phone line `index` takes `after` (its name checked
// by the caller), is saved, and the invoices made from it (but `except`) are updated when
// the user agrees.
QList<int> ChangePhoneLine(CTarvexPhoneHandler& phones, CTarvexInvoiceHandler& invoices, int index,
                           const CTarvexPhone& after, UserQuestions& questions, DocumentJobs& jobs,
                           int except = -1);
// A phone line deleted (the invoices keep their copies).
void DeletePhoneLine(CTarvexPhoneHandler& phones, int index, DocumentJobs& jobs);

// Edit Phone in the invoice sheet, on line `index` of the sheet's own lines: it takes
// `after`, and the edit is kept for the write-back (the line's calls follow it then).
// The phone line it was made from (its name and number before the edit) changes as
// ChangePhoneLine changes it (the other invoices made from it updated when the user
// agrees; `sheetInvoice`, the index of the sheet's invoice or -1 for a new one, is left
// to its write-back); a phone line that only shares its name is left alone. Answers the
// invoices updated.
QList<int> EditSheetLine(CTarvexPhoneHandler& sheetLines, QList<LineEdit>& edits,
                         CTarvexPhoneHandler& phones, CTarvexInvoiceHandler& invoices,
                         int sheetInvoice, int index, const CTarvexPhone& after,
                         UserQuestions& questions, DocumentJobs& jobs);

// ---------------------------------------------------------------- entry screens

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
// Why the invoice may not take fill style `style`: empty when the call bound allows it
// (CallBoundAllows); else the reason.
QString FillStyleRefusal(const CTarvexInvoice& invoice, int style);
// The calls "Create calls?" enters into the invoice's fill style, which has none: those of
// `formerStyle` as the invoice holds them now (its lines, its period), made as a build
// would make them and taken into the style (EnteredFromGenerated; the typical day keeps
// those of its day). `refusal` says why there are none: the invoice would then pass the
// call bound, they could not be made, or none falls on the typical day.
// `progress` is told how far the making has come.
struct CreatedCalls {
    CTarvexCallDetailHandler calls;
    QString refusal;
};
CreatedCalls CallsForNewStyle(const CTarvexInvoice& invoice, int formerStyle,
                              const CallProgress& progress = {});

enum class DetailsResult { Unchanged, Refused, Changed };
// Invoice Details closed with OK, with the sheet's values: written into invoice `index`
// (WriteBackInvoice; "Invalid Calls" through ShiftCalls). Refused, nothing changed and the
// reason told, when the call bound does not allow the invoice then (CallBoundAllows). The
// calls of lines taken out leave with them, and the user is told. An invoice that still
// passes the bound (an older file) is offered to drop the calls entered in its other
// fill styles. Then, when the style changed to one without calls, "Create calls?"
// (CallsForNewStyle; not asked, and the reason told, when none can be created), and the
// build; the new style's entry screen opens after it when the style changed. Details
// that did not change start the build of an unbuilt invoice all the same.
// The calls for "Create calls?" are made as long work (DocumentJobs::StartWork) when the
// questions and jobs can be kept: the sheet's values are written at once (the invoice
// unbuilt), and the question, or why there are none, the build and the save come once
// they are made. Changed is answered then before the question is asked.
DetailsResult ChangeInvoiceDetails(CTarvexInvoiceHandler& invoices, int index,
                                   const InvoiceSheetValues& values, UserQuestions& questions,
                                   DocumentJobs& jobs);

}  // namespace tarvex
