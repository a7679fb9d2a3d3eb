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
    if (invoice.GetName() == name) return false;
    invoice.SetName(name);
    jobs.SaveInvoice(index);
    return true;
}

QList<OrblyFileFailure> DeleteInvoice(CTarvexInvoiceHandler& invoices, int index) {
    QList<OrblyFileFailure> failures;
    if (index >= 0 && index < invoices.GetSize()) invoices.RemoveAt(index, 1, &failures);
    return failures;
}

}  // namespace tarvex
