#pragma once
// What a user does to the list of invoices (create, rename, delete), each as one operation
// on the document's list: the invoices screen asks its questions and shows the result.

#include <orbly/datafolder.h>
#include <orbly/document.h>
#include <orbly/invoice.h>

#include <QList>
#include <QString>

#include "tarvexcore/useroperations.h"

namespace tarvex {

// A new invoice (the wizard's, its name already unique) is added and saved at once.
// Answers its index.
int CreateInvoice(CTarvexInvoiceHandler& invoices, const CTarvexInvoice& invoice,
                  DocumentJobs& jobs);
// Invoice `index` takes `name` (checked by the caller) and is saved; false when there is
// no such invoice or the name is its own.
bool RenameInvoice(CTarvexInvoiceHandler& invoices, int index, const QString& name,
                   DocumentJobs& jobs);
// Invoice `index` of the document and its file are removed; answers what could not be
// removed. The document hands the invoice to no entry screen any more (its current
// invoice is cleared when it was that one).
QList<OrblyFileFailure> DeleteInvoice(CTarvexDoc& document, int index);

}  // namespace tarvex
