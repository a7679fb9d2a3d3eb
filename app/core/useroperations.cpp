#include "tarvexcore/useroperations.h"

#include <orbly/generator.h>

#include <QLocale>
#include <memory>

#include "tarvexcore/invoicebuild.h"
#include "tarvexcore/invoicerules.h"
#include "tarvexcore/phonerules.h"
#include "tarvexcore/stringtable.h"

namespace tarvex {

// ---------------------------------------------------------------- phone lines

int InvoiceLineFrom(const CTarvexInvoice& invoice, const CTarvexPhone& before) {
    const CTarvexPhoneHandler phones = invoice.GetPhoneHandler();
    const int index = phones.Find(before.GetName());
    if (index == -1 || phones.GetAt(index).GetNumber() != before.GetNumber()) return -1;
    return index;
}

QList<int> InvoicesToUpdate(const CTarvexInvoiceHandler& invoices, const CTarvexPhone& before,
                            const CTarvexPhone& after, int except) {
    QList<int> found;
    for (int i = 0; i < invoices.GetSize(); ++i) {
        if (i == except) continue;
        const CTarvexInvoice invoice = invoices.GetAt(i);
        const int own = InvoiceLineFrom(invoice, before);
        if (own != -1 && !(invoice.GetPhoneHandler().GetAt(own) == after)) found.append(i);
    }
    return found;
}

QList<int> UpdateInvoicesFromLine(CTarvexInvoiceHandler& invoices, const CTarvexPhone& before,
                                  const CTarvexPhone& after, UserQuestions& questions,
                                  DocumentJobs& jobs, int except) {
    const QList<int> found = InvoicesToUpdate(invoices, before, after, except);
    QList<int> changed;
    if (found.isEmpty() || !questions.UpdateInvoices()) return changed;
    for (const int i : found) {
        CTarvexInvoice& invoice = invoices.ElementAt(i);
        // Refused where the invoice holds another line of the new name (the rename was
        // refused before; nothing here may give it two).
        if (!ApplyLineToInvoice(invoice, before.GetName(), after)) continue;
        changed.append(i);
        if (!jobs.StartBuild(invoice)) jobs.SaveInvoice(i);
    }
    return changed;
}

bool AddPhoneLine(CTarvexPhoneHandler& phones, const CTarvexPhone& line, DocumentJobs& jobs) {
    if (phones.GetSize() >= MAX_PHONE_LINES) return false;
    phones.Add(line);
    jobs.SavePhoneLines();
    return true;
}

QList<int> ChangePhoneLine(CTarvexPhoneHandler& phones, CTarvexInvoiceHandler& invoices, int index,
                           const CTarvexPhone& after, UserQuestions& questions, DocumentJobs& jobs,
                           int except) {
    if (index < 0 || index >= phones.GetSize()) return {};
    const CTarvexPhone before = phones.GetAt(index);
    phones.SetAt(index, after);
    jobs.SavePhoneLines();
    return UpdateInvoicesFromLine(invoices, before, after, questions, jobs, except);
}

void DeletePhoneLine(CTarvexPhoneHandler& phones, int index, DocumentJobs& jobs) {
    if (index < 0 || index >= phones.GetSize()) return;
    phones.RemoveAt(index);
    jobs.SavePhoneLines();
}

QList<int> EditSheetLine(CTarvexPhoneHandler& sheetLines, QList<LineEdit>& edits,
                         CTarvexPhoneHandler& phones, CTarvexInvoiceHandler& invoices,
                         int sheetInvoice, int index, const CTarvexPhone& after,
                         UserQuestions& questions, DocumentJobs& jobs) {
    if (index < 0 || index >= sheetLines.GetSize()) return {};
    const CTarvexPhone before = sheetLines.GetAt(index);
    sheetLines.SetAt(index, after);
    edits.append({before.GetName(), after});
    const int phone = phones.Find(before.GetName());
    if (phone == -1 || phones.GetAt(phone).GetNumber() != before.GetNumber()) return {};
    // The phone line it was made from changes as on Phone Lines; the sheet's own invoice
    // takes the edit when the sheet is written.
    return ChangePhoneLine(phones, invoices, phone, after, questions, jobs, sheetInvoice);
}

// ---------------------------------------------------------------- entry screens

LeaveAction LeaveEntryScreen(CTarvexInvoiceHandler& invoices, CTarvexInvoice& invoice,
                             const CTarvexCallDetailHandler& working, bool modified,
                             UserQuestions& questions, DocumentJobs& jobs) {
    const LeaveAction action =
        DecideLeave(working, invoice.GetLdTotalCharges(), invoice.GetIntlTotalCharges(), modified,
                    [&questions](LeaveQuestion question, const QString& kind) {
                        return questions.LeaveAnyway(question, kind);
                    });
    if (action == LeaveAction::Stay || action == LeaveAction::Post) return action;
    invoice.SetCallDetailHandler(working, -1);
    const int index = invoices.Find(invoice.GetName());
    if (action == LeaveAction::SaveAndBuild && jobs.StartBuild(invoice)) {
        // The build has left the invoice unbuilt: the calls entered are saved at once
        // without the calls made from older ones. A failure is said by the build's own
        // save, which tries this file again when the build is in place.
        jobs.SaveInvoice(index, false);
        return LeaveAction::SaveAndBuild;
    }
    jobs.SaveInvoice(index, true);
    return LeaveAction::SaveAndPost;
}

bool SetSampleDay(CTarvexInvoice& invoice, CTarvexCallDetailHandler& working, const QDate& day) {
    if (!day.isValid()) return false;
    bool changed = false;
    for (int i = 0; i < working.GetSize(); ++i) {
        CTarvexCallDetail& call = working.ElementAt(i);
        const CTarvexCallDetail before = call;
        PutOnDay(call, day);
        changed = changed || !(before == call);
    }
    int month = 0, dayOfMonth = 0, year = 0;
    invoice.GetSampleDayDate(month, dayOfMonth, year);
    if (QDate(year, month, dayOfMonth) != day) {
        invoice.SetSampleDayDate(day.month(), day.day(), day.year());
        changed = true;
    }
    return changed;
}

// ---------------------------------------------------------------- invoice details

namespace {
constexpr unsigned kStyleRefused = 61500;
constexpr unsigned kCreateRefused = 61501;
constexpr unsigned kRemoveOther = 61502;
constexpr unsigned kDetailsRefused = 61503;
constexpr unsigned kLinesTakenOut = 61504;
constexpr unsigned kNoneOnSampleDay = 61505;
constexpr unsigned kNoneCreated = 61506;
constexpr unsigned kMakingCalls = 61664;  // "Making the calls of '%1' for its new ..."

constexpr unsigned kRoughEstimateName = 61450;
constexpr unsigned kTypicalDayName = 61451;
constexpr unsigned kDetailedInvoiceName = 61452;

QString StyleName(int style) {
    return LoadString(style == FillRoughEstimate ? kRoughEstimateName
                      : style == FillTypicalDay  ? kTypicalDayName
                                                 : kDetailedInvoiceName);
}

// The end of Invoice Details on invoice `index` (-1: gone meanwhile), its values written:
// the calls made for its new style offered (`created`; null: none to offer), then its
// build, which opens the style's entry screen when it changed from `formerStyle`.
void EndDetails(CTarvexInvoiceHandler& invoices, int index, int formerStyle,
                const CreatedCalls* created, UserQuestions& questions, DocumentJobs& jobs) {
    if (index < 0 || index >= invoices.GetSize()) return;
    CTarvexInvoice& invoice = invoices.ElementAt(index);
    if (created) {
        if (!created->refusal.isEmpty())
            questions.Tell(created->refusal);
        else if (!created->calls.IsEmpty() && questions.CreateCalls())
            invoice.SetCallDetailHandler(created->calls, -1);
    }
    const int style = invoice.GetInvoiceType();
    if (!jobs.StartBuild(invoice, style != formerStyle ? style : -1)) jobs.SaveInvoice(index);
}

// The invoice unbuilt with calls entered: its build is started again.
bool IsUnbuilt(const CTarvexInvoice& invoice) {
    return invoice.GetNumberOfGeneratedCalls() == 0 && invoice.GetNumberOfCalls(-1) > 0;
}
}  // namespace

qint64 StoredCallsWithStyle(const CTarvexInvoice& invoice, int style) {
    CTarvexInvoice styled = invoice;
    styled.SetInvoiceType(style);
    return StoredCalls(styled);
}

QString FillStyleRefusal(const CTarvexInvoice& invoice, int style) {
    const qint64 count = StoredCallsWithStyle(invoice, style);
    if (CallBoundAllows(count, StoredCalls(invoice))) return QString();
    return LoadString(kStyleRefused).arg(CTarvexGm::MaxCalls()).arg(count).arg(StyleName(style));
}

CreatedCalls CallsForNewStyle(const CTarvexInvoice& invoice, int formerStyle,
                              const CallProgress& progress) {
    CreatedCalls created;
    // The calls of the former style as the invoice holds them now, made as its build would.
    CTarvexInvoice former = invoice;
    former.SetInvoiceType(formerStyle);
    CTarvexGm generator{CallPricer()};
    generator.SetProgress(progress);
    if (const int result = generator.GenerateInvoice(&former, 0); result < 0) {
        created.refusal =
            result == CTarvexGm::ErrTooManyCalls
                ? LoadString(kCreateRefused).arg(CTarvexGm::MaxCalls()).arg(StoredCalls(former))
                : LoadString(kNoneCreated);
        return created;
    }
    CTarvexInvoice made = invoice;
    made.SetGeneratedCallDetailHandler(former.GetGeneratedCallDetailHandler());
    created.calls = EnteredFromGenerated(made);
    if (created.calls.IsEmpty()) {
        if (invoice.GetInvoiceType() == FillTypicalDay)
            created.refusal = LoadString(kNoneOnSampleDay)
                                  .arg(QLocale::c().toString(ShownSampleDay(invoice),
                                                             QStringLiteral("MM/dd/yyyy")));
        return created;
    }
    const qint64 count = CTarvexGm::CountStoredCalls(invoice, created.calls);
    if (!CallBoundAllows(count, StoredCalls(invoice))) {
        created.refusal = LoadString(kCreateRefused).arg(CTarvexGm::MaxCalls()).arg(count);
        created.calls = CTarvexCallDetailHandler();
    }
    return created;
}

DetailsResult ChangeInvoiceDetails(CTarvexInvoiceHandler& invoices, int index,
                                   const InvoiceSheetValues& values, UserQuestions& questions,
                                   DocumentJobs& jobs) {
    if (index < 0 || index >= invoices.GetSize()) return DetailsResult::Unchanged;
    CTarvexInvoice& invoice = invoices.ElementAt(index);
    const CTarvexInvoice before = invoice;
    CTarvexInvoice changed = before;
    CallsTakenOut takenOut;
    if (!values.unchanged)
        takenOut = WriteBackInvoice(changed, invoices, values, [&questions](const QString& text) {
            return questions.ShiftCalls(text);
        });
    if (changed == before) {
        // OK on details that did not change: an unbuilt invoice is built all the same.
        if (IsUnbuilt(invoice)) jobs.StartBuild(invoice);
        return DetailsResult::Unchanged;
    }
    const qint64 count = StoredCalls(changed);
    if (!CallBoundAllows(count, StoredCalls(before))) {
        questions.Tell(LoadString(kDetailsRefused).arg(CTarvexGm::MaxCalls()).arg(count));
        return DetailsResult::Refused;
    }
    if (takenOut.calls > 0)
        questions.Tell(LoadString(kLinesTakenOut)
                           .arg(takenOut.calls)
                           .arg(takenOut.lines.join(QStringLiteral(", "))));
    if (count > CTarvexGm::MaxCalls()) {
        // Past the bound before (an older file): the calls of the other styles may go.
        qint64 others = 0;
        for (int style = FillRoughEstimate; style <= FillAllCalls; ++style)
            if (style != changed.GetInvoiceType()) others += changed.GetNumberOfCalls(style);
        if (others > 0 &&
            questions.RemoveOtherCalls(LoadString(kRemoveOther)
                                           .arg(CTarvexGm::MaxCalls())
                                           .arg(count)
                                           .arg(others)
                                           .arg(StyleName(changed.GetInvoiceType())))) {
            for (int style = FillRoughEstimate; style <= FillAllCalls; ++style)
                if (style != changed.GetInvoiceType())
                    changed.SetCallDetailHandler(CTarvexCallDetailHandler(), style);
        }
    }
    // "Create calls?": the new style has none, the one before has calls (as the sheet left
    // them: their lines, their period).
    const int formerStyle = before.GetInvoiceType();
    const bool offerCalls = changed.GetInvoiceType() != formerStyle &&
                            changed.GetNumberOfCalls(-1) == 0 &&
                            changed.GetNumberOfCalls(formerStyle) > 0;
    if (offerCalls) {
        const std::shared_ptr<UserQuestions> laterQuestions = questions.LaterQuestions();
        const std::shared_ptr<DocumentJobs> laterJobs = jobs.LaterJobs();
        if (laterQuestions && laterJobs) {
            // The details stand at once; the invoice is unbuilt until the calls are made
            // (its generated calls are those of the style before), as its build leaves it.
            invoice = changed;
            invoice.SetGeneratedCallDetailHandler(CTarvexCallDetailHandler());
            const quint64 key = invoices.GetKey(&invoice);
            auto created = std::make_shared<CreatedCalls>();
            CTarvexInvoiceHandler* list = &invoices;
            if (jobs.StartWork(
                    LoadString(kMakingCalls).arg(changed.GetName()),
                    [created, changed, formerStyle](const CallProgress& progress) {
                        *created = CallsForNewStyle(changed, formerStyle, progress);
                    },
                    [list, key, formerStyle, created, laterQuestions, laterJobs] {
                        EndDetails(*list, list->FindKey(key), formerStyle, created.get(),
                                   *laterQuestions, *laterJobs);
                    }))
                return DetailsResult::Changed;
        }
        const CreatedCalls created = CallsForNewStyle(changed, formerStyle);
        invoice = changed;
        EndDetails(invoices, index, formerStyle, &created, questions, jobs);
        return DetailsResult::Changed;
    }
    invoice = changed;
    EndDetails(invoices, index, formerStyle, nullptr, questions, jobs);
    return DetailsResult::Changed;
}

}  // namespace tarvex
