/*
 * Keeps a working list of an invoice's entered calls, which edits change and Store writes back.
 * Store does nothing until Changed has marked an edit, so a change to the list must be followed by
 * Changed before Store or Leave can write it. Import and ChooseSampleDay run both themselves,
 * while SetLineRows only alters the list. Without an invoice, nothing is written.
 */
#include "tarvexcore/entryediting.h"

#include <orbly/generator.h>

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
    if (m_invoice && m_invoice->GetNumberOfGeneratedCalls() > 0) {
        if (m_dropped.IsEmpty())
            m_dropped = m_invoice->GetGeneratedCallDetailHandler();  // shared, not copied
        else
            m_dropped.Append(m_invoice->GetGeneratedCallDetailHandler());
        // Emptied so that the next Changed finds no generated calls and does not append the same
        // ones to m_dropped again.
        m_invoice->SetGeneratedCallDetailHandler(CTarvexCallDetailHandler());
    }
}

void EntryEditing::SetLineRows(const QString& line, QList<CTarvexCallDetail> rows) {
    StoreRows(m_calls, line, std::move(rows));
}

qint64 EntryEditing::StoredCallsWithLine(const QString& line, qint64 rows,
                                         qint64 rowsPerMonth) const {
    if (!m_invoice) return 0;
    qint64 entered = rows, perMonth = rowsPerMonth;
    // The line's held calls are left out because its new rows replace them: with rows 3,
    // rowsPerMonth 40 and one other call estimated at 10, the count is made from 4 and 50.
    for (const CTarvexCallDetail& call : m_calls.Calls())
        if (call.GetCallName() != line) {
            ++entered;
            perMonth += call.GetEstimateNumOfCalls();
        }
    return CTarvexGm::CountStoredCalls(*m_invoice, entered, perMonth);
}

bool EntryEditing::Store() {
    if (!m_invoice || !m_modified) return false;
    m_invoice->SetCallDetailHandler(m_calls, -1);
    m_invoice->SetGeneratedCallDetailHandler(CTarvexCallDetailHandler());
    return true;
}

ImportRequest EntryEditing::ImportRequestFor(const QString& source, const QString& path,
                                             const QString& currentPhone,
                                             const QDate& typicalDay) const {
    ImportRequest request;
    request.source = source;
    request.path = path;
    if (m_invoice) request.invoice = *m_invoice;
    request.currentPhone = currentPhone;
    request.working = m_calls;
    request.typicalDay = typicalDay;
    return request;
}

ImportOutcome EntryEditing::Import(const ImportRead& read) {
    if (!m_invoice || read.outcome.added == 0) return read.outcome;
    // Replaces the whole list with the one the read built on the calls ImportRequestFor handed
    // out, so an edit made in between would be lost.
    m_calls = read.working;
    Changed();
    Store();
    return read.outcome;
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
    // Writes pending edits first, so LeaveEntryScreen gets an invoice that already holds them.
    Store();
    return LeaveEntryScreen(invoices, *m_invoice, m_calls, m_modified, questions, jobs);
}

}  // namespace tarvex
