#include "tarvexcore/entryediting.h"

#include <utility>

namespace tarvex {

void EntryEditing::TakeOver(CTarvexInvoice* invoice) {
    m_invoice = invoice;
    m_calls = invoice ? invoice->GetCallDetailHandler(-1) : CTarvexCallDetailHandler();
}

void EntryEditing::Drop() {
    m_invoice = nullptr;
    m_calls.RemoveAll();
}

void EntryEditing::Changed() {
    m_modified = true;
    // Made from the entered calls as they were: no save may keep them beside the change.
    if (m_invoice) m_invoice->SetGeneratedCallDetailHandler(CTarvexCallDetailHandler());
}

void EntryEditing::SetLineRows(const QString& line, QList<CTarvexCallDetail> rows) {
    StoreRows(m_calls, line, std::move(rows));
}

bool EntryEditing::Store() {
    if (!m_invoice || !m_modified) return false;
    m_invoice->SetCallDetailHandler(m_calls, -1);
    m_invoice->SetGeneratedCallDetailHandler(CTarvexCallDetailHandler());
    return true;
}

ImportOutcome EntryEditing::Import(const CTarvexCallDetailHandler& calls, const QDate& typicalDay,
                                   const ImportOutcome& read) {
    if (!m_invoice) return read;
    const ImportOutcome outcome = AddRecordedCalls(*m_invoice, m_calls, calls, typicalDay, read);
    if (outcome.added > 0) {
        Changed();
        Store();
    }
    return outcome;
}

bool EntryEditing::ChooseSampleDay(const QDate& day) {
    if (!m_invoice || !SetSampleDay(*m_invoice, m_calls, day)) return false;
    Changed();
    Store();
    return true;
}

LeaveAction EntryEditing::Leave(CTarvexInvoiceHandler& invoices, UserQuestions& questions,
                                DocumentJobs& jobs) {
    if (!m_invoice) return LeaveAction::Post;
    Store();
    return LeaveEntryScreen(invoices, *m_invoice, m_calls, m_modified, questions, jobs);
}

}  // namespace tarvex
