#pragma once
// The editing of one invoice's entered calls on an entry screen: the invoice taken over,
// its working calls (every line's, of the invoice's fill style), whether the user changed
// them, and the operations that change them (rows, an import, the typical day's sample
// day) and store them on leaving.
//
// A change is recorded here before any box says anything about it, and from the first
// change the invoice is unbuilt (without generated calls) until the build that leaving
// starts puts its calls in place. So whatever ends the program meanwhile (a termination
// signal while a box is open among them) keeps what the user did, and no save writes
// calls made from the rows as they were before.

#include <orbly/invoice.h>

#include <QDate>
#include <QList>
#include <QString>
#include <utility>

#include "tarvexcore/callrows.h"
#include "tarvexcore/importcalls.h"
#include "tarvexcore/useroperations.h"

namespace tarvex {

class EntryEditing {
public:
    // Edits `invoice` (an element of the document's list; null: none): its entered calls
    // become the working calls, unchanged.
    void TakeOver(CTarvexInvoice* invoice);
    // The invoice is gone (deleted meanwhile): nothing is edited any more.
    void Drop();
    CTarvexInvoice* Invoice() const { return m_invoice; }
    const CTarvexCallDetailHandler& Calls() const { return m_calls; }
    // Whether the user changed anything since the screen was entered.
    bool IsModified() const { return m_modified; }
    // The screen was entered again: what it shows now is what the invoice holds.
    void Entered() { m_modified = false; }

    // The user changed a row (added, updated, removed): the change is recorded and the
    // invoice is unbuilt until it is stored and built.
    void Changed();
    // The generated calls the first change took from the invoice (empty after): the caller
    // frees them where it likes, a built invoice at the bound holding many.
    CTarvexCallDetailHandler TakeDropped() { return std::exchange(m_dropped, {}); }
    // Line `line`'s working calls become `rows`, in order (the list's rows as stored).
    void SetLineRows(const QString& line, QList<CTarvexCallDetail> rows);
    // The calls the invoice would hold, entered and generated (CTarvexGm::CountStoredCalls),
    // once line `line`'s working calls were `rows` calls of `rowsPerMonth` calls a month
    // together: counted, no call copied, so a single change on a long line costs little.
    qint64 StoredCallsWithLine(const QString& line, qint64 rows, qint64 rowsPerMonth) const;
    // After a change: the working calls written into the invoice's entered calls (the
    // invoice unbuilt). False when nothing changed (nothing written).
    bool Store();

    // What an import reads (ReadRecordedCalls): the invoice, the working calls and the
    // typical day it adds to. The rows on show are to be in the working calls first.
    ImportRequest ImportRequestFor(const QString& source, const QString& path,
                                   const QString& currentPhone, const QDate& typicalDay) const;
    // "Import Calls..." read (`read`, made from ImportRequestFor): when calls were added,
    // the working calls take them and the change is recorded and stored at once. The caller
    // shows the list again and then ImportOutcomeText (a box) when not empty.
    ImportOutcome Import(const ImportRead& read);
    // "Calls were placed on:" chose `day`: every working call moves to it and it becomes
    // the invoice's sample day (SetSampleDay), recorded and stored at once when that
    // changed anything (true then).
    bool ChooseSampleDay(const QDate& day);

    // Leaving: LeaveEntryScreen with the working calls (stored first when changed).
    LeaveAction Leave(CTarvexInvoiceHandler& invoices, UserQuestions& questions,
                      DocumentJobs& jobs);

private:
    CTarvexInvoice* m_invoice = nullptr;
    CTarvexCallDetailHandler m_calls;
    CTarvexCallDetailHandler m_dropped;  // the generated calls Changed took
    bool m_modified = false;
};

}  // namespace tarvex
