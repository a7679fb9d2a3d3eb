#pragma once
// What the user is told when the store could not write his invoices or phone lines.

#include <orbly/datafolder.h>

#include <QList>
#include <QString>

class CTarvexInvoiceHandler;
class QWidget;

namespace tarvex {

// One paragraph a failure: what could not be saved, then where and why.
QString SaveFailureLines(const QList<OrblyFileFailure>& failures);
// A save during the run: the failures and that the changes are kept and saved again.
// Shows nothing for an empty list; answers whether the list was empty.
bool ReportSaveFailures(QWidget* owner, const QList<OrblyFileFailure>& failures);
// Invoice files that could not be deleted: named with the reason, and that the invoice
// comes back at the next start.
void ReportDeleteFailures(QWidget* owner, const QList<OrblyFileFailure>& failures);
// Saves one invoice (and again what earlier saves could not write) and reports what
// failed; true when everything was written.
bool SaveInvoice(CTarvexInvoiceHandler& invoices, int index, QWidget* owner);
// The question about invoice files that could not be read at start: it names them and
// what is wrong with each; Yes puts them aside (nothing is deleted), and what could
// not be moved is said.
void AskAboutFailedInvoiceFiles(QWidget* owner, CTarvexInvoiceHandler& invoices,
                                QList<unsigned>& failed);
// The save at the end of the run: asks whether to try again; true for yes.
bool AskRetryFailedSave(const QList<OrblyFileFailure>& failures);

}  // namespace tarvex
