#pragma once
// What the user is told when the store could not write his invoices or phone lines.

#include <orbly/datafolder.h>

#include <QList>
#include <QString>

class CTarvexDoc;
class CTarvexInvoiceHandler;
class QWidget;

namespace tarvex {

// One paragraph a failure: what could not be saved, then where and why.
QString SaveFailureLines(const QList<OrblyFileFailure>& failures);
// What the user can do about the failures: a retry with the next change, and for a file
// too large for the readers that it waits until the invoice is smaller.
QString SaveFailureAdvice(const QList<OrblyFileFailure>& failures);
// A save during the run: the failures and SaveFailureAdvice.
// Shows nothing for an empty list; answers whether the list was empty.
bool ReportSaveFailures(QWidget* owner, const QList<OrblyFileFailure>& failures);
// Invoice files that could not be deleted: named with the reason, and that the invoice
// comes back at the next start.
void ReportDeleteFailures(QWidget* owner, const QList<OrblyFileFailure>& failures);
// After a save of the data folder (its failures given): every file an earlier save
// could not write is tried again (CTarvexDoc::SaveUnsaved, when a document is given),
// and what still fails is reported, after the invoice files another program had changed
// that were kept aside (ReportKeptFiles). A file's failure is said once: not again while
// it keeps failing for the same reason, again after it was written in between.
// True when everything was written.
bool RetryAndReportSave(CTarvexDoc* document, QList<OrblyFileFailure> failures, QWidget* owner);
// Invoice files another program changed that a save kept aside: one paragraph each (empty
// for none), and the box that says it.
QString KeptFilesText(const QList<OrblyKeptFile>& kept);
void ReportKeptFiles(QWidget* owner, const QList<OrblyKeptFile>& kept);
// Saves one invoice, then as RetryAndReportSave.
bool SaveInvoice(CTarvexDoc& document, int index, QWidget* owner);
// The question about invoice files that could not be read at start: it names them and
// what is wrong with each; Yes puts them aside (nothing is deleted), and what could
// not be moved is said.
void AskAboutFailedInvoiceFiles(QWidget* owner, CTarvexInvoiceHandler& invoices,
                                QList<unsigned>& failed);
// The save at the end of the run: asks whether to try again; true for yes. With only files
// too large for the readers left, says that their changes are lost and answers false.
bool AskRetryFailedSave(const QList<OrblyFileFailure>& failures);

}  // namespace tarvex
