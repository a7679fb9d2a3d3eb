/*
 * Adds, renames and removes invoices in a handler. Adding and renaming ask for a save by index
 * only once the handler holds the change.
 */
#include "tarvexcore/invoiceoperations.h"

namespace tarvex {

int CreateInvoice(CTarvexInvoiceHandler& invoices, const CTarvexInvoice& invoice,
                  DocumentJobs& jobs) {
    const int index = invoices.Add(invoice);
    jobs.SaveInvoice(index);
    return index;
}

bool RenameInvoice(CTarvexInvoiceHandler& invoices, int index, const QString& name,
                   DocumentJobs& jobs) {
    if (index < 0 || index >= invoices.GetSize()) return false;
    CTarvexInvoice& invoice = invoices.ElementAt(index);
    // An unchanged name returns false just as a bad index does, so false means that nothing was
    // saved.
    if (invoice.GetName() == name) return false;
    invoice.SetName(name);
    jobs.SaveInvoice(index);
    return true;
}

QList<OrblyFileFailure> DeleteInvoice(CTarvexDoc& document, int index) {
    QList<OrblyFileFailure> failures;
    CTarvexInvoiceHandler& invoices = document.GetInvoiceHandler();
    if (index < 0 || index >= invoices.GetSize()) return failures;
    // Compared by address and cleared before RemoveAt, so the document does not keep pointing at a
    // removed element.
    if (document.GetCurrentInvoice() == &invoices.ElementAt(index))
        document.SetCurrentInvoice(nullptr);
    invoices.RemoveAt(index, 1, &failures);
    return failures;
}

}  // namespace tarvex
