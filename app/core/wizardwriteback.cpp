#include "tarvexcore/wizardwriteback.h"

#include <orbly/billingperiod.h>

#include <utility>

#include "tarvexcore/callrows.h"
#include "tarvexcore/phonerules.h"
#include "tarvexcore/stringtable.h"
#include "tarvexshared/boxcodes.h"
#include "tarvexshared/numbertext.h"

namespace tarvex {

namespace {
constexpr int kFinish = 12325;
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr unsigned kInvalidCalls = 61458;       // "This invoice contains calls with dates ..."
constexpr unsigned kInvalidCallsOfDay = 61459;  // the same, "... the dates of these calls ..."
}  // namespace

int WizardResult(int sheetResult, bool changed) {
    return changed ? sheetResult : kCancel;
}

bool WizardWrites(int sheetResult, bool changed, bool wizardMode) {
    return changed && sheetResult == (wizardMode ? kFinish : kOk);
}

QDateTime ShiftedStart(const QDateTime& start, const QDate& oldAsOf, const QDate& newAsOf,
                       int days) {
    if (!start.isValid() || !oldAsOf.isValid() || !newAsOf.isValid() || days <= 0) return start;
    QDate date = start.date().addDays(oldAsOf.daysTo(newAsOf));
    const QDate first = newAsOf.addDays(-days), last = newAsOf.addDays(-1);
    if (date < first) date = first;
    if (date > last) date = last;
    return CallLocalTime(date, start.time());
}

ShiftAnswer ShiftAnswerOfBox(int boxAnswer) {
    return boxAnswer == IDYES  ? ShiftAnswer::Shift
           : boxAnswer == IDNO ? ShiftAnswer::Remove
                               : ShiftAnswer::KeepOldDate;
}

CallsTakenOut DropCallsOfOtherLines(CTarvexInvoice& invoice) {
    CallsTakenOut out;
    const CTarvexPhoneHandler lines = invoice.GetPhoneHandler();
    for (int style = FillRoughEstimate; style <= FillAllCalls; ++style) {
        const CTarvexCallDetailHandler calls = invoice.GetCallDetailHandler(style);
        // The calls stay shared with the invoice unless one of them leaves: a list at the
        // bound is copied only for a line taken out.
        QList<CTarvexCallDetail> kept;
        bool dropped = false;
        for (int i = 0; i < calls.GetSize(); ++i) {
            const CTarvexCallDetail& call = calls.ElementAt(i);
            const int line = lines.Find(call.GetCallName());
            if (line != -1 && lines.GetAt(line).GetNumber() == call.GetTnFrom()) {
                if (dropped) kept.append(call);
                continue;
            }
            if (!dropped) {
                dropped = true;
                kept = calls.Calls().mid(0, i);
                kept.reserve(calls.GetSize());
            }
            // A rough estimate's row stands for its calls a month.
            out.calls += style == FillRoughEstimate ? qint64(call.GetEstimateNumOfCalls()) : 1;
            if (!out.lines.contains(call.GetCallName())) out.lines.append(call.GetCallName());
        }
        if (dropped) invoice.SetCallDetailHandler(CTarvexCallDetailHandler(kept), style);
    }
    return out;
}

QString InvalidCallsText(bool typicalDay) {
    return LoadString(typicalDay ? kInvalidCallsOfDay : kInvalidCalls);
}

CallsTakenOut WriteBackInvoice(CTarvexInvoice& invoice, const CTarvexInvoiceHandler& invoices,
                               const InvoiceSheetValues& values,
                               const std::function<ShiftAnswer(const QString&)>& ask) {
    // Name.
    // As the name rule takes it; a blank one keeps the invoice's name (the page refills
    // it anyway).
    QString name = MendName(values.name, invoice.GetName()).left(kMaxNameLength);
    if (name != invoice.GetName()) name = UniqueInvoiceName(name, invoices);
    invoice.SetName(name);

    // Phone lines, the calls of the lines edited in the sheet, and those of the lines taken
    // out, which leave with them (before the dates: no question is put about them).
    invoice.SetPhoneHandler(values.phones);
    for (const LineEdit& edit : values.lineEdits)
        ApplyLineToCalls(invoice, edit.oldName, edit.line);
    const CallsTakenOut takenOut = DropCallsOfOtherLines(invoice);

    // Date, with the dated calls kept inside the new period.
    const QDate oldAsOf = invoice.GetDateAsOf();
    const QDate oldShownDay = ShownSampleDay(invoice);
    int oldMonth = 0, oldDay = 0, oldYear = 0;
    invoice.GetDateAsOf(oldMonth, oldDay, oldYear);
    invoice.SetDateAsOf(values.asOfMonth, values.asOfDay, values.asOfYear);
    const QDate newAsOf = invoice.GetDateAsOf();
    const int days = DaysInBillingPeriod(invoice);
    bool asked = false;
    ShiftAnswer answer = ShiftAnswer::KeepOldDate;
    auto restore = [&] { invoice.SetDateAsOf(oldMonth, oldDay, oldYear); };
    bool cancelled = false;

    CTarvexCallDetailHandler all = invoice.GetCallDetailHandler(FillAllCalls);
    bool allChanged = false;
    for (int i = 0; i < all.GetSize() && !cancelled;) {
        // Read without copying the list: it is copied only for a call that changes.
        if (IsInPeriod(invoice, days, std::as_const(all).ElementAt(i).GetTime().date())) {
            ++i;
            continue;
        }
        if (!asked) {
            asked = true;
            answer = ask(InvalidCallsText(false));
            if (answer == ShiftAnswer::KeepOldDate) {
                cancelled = true;
                break;
            }
        }
        allChanged = true;
        if (answer == ShiftAnswer::Remove) {
            all.RemoveAt(i);
        } else {
            // The list is copied here (it is shared with the invoice as it was), once the
            // user has chosen to move the calls: a Cancel copies nothing.
            CTarvexCallDetail& call = all.ElementAt(i);
            call.SetTime(ShiftedStart(call.GetTime(), oldAsOf, newAsOf, days));
            ++i;
        }
    }
    if (cancelled) {
        restore();
    } else {
        if (allChanged) invoice.SetCallDetailHandler(all, FillAllCalls);
        CTarvexCallDetailHandler typical = invoice.GetCallDetailHandler(FillTypicalDay);
        // The typical day is the day its screen showed (its own, or the period's last when
        // it has none in the period): its calls lie there.
        const QDate sample = oldShownDay;
        if (!typical.IsEmpty() && sample.isValid() && newAsOf != oldAsOf)
            invoice.SetSampleDayDate(sample.month(), sample.day(), sample.year());
        if (!typical.IsEmpty() && sample.isValid() && !IsInPeriod(invoice, days, sample)) {
            if (!asked) {
                asked = true;
                answer = ask(InvalidCallsText(true));
            }
            if (answer == ShiftAnswer::KeepOldDate) {
                restore();
            } else if (answer == ShiftAnswer::Remove) {
                typical.RemoveAll();
                invoice.SetCallDetailHandler(typical, FillTypicalDay);
            } else {
                const QDate day =
                    ShiftedStart(QDateTime(sample, QTime(12, 0)), oldAsOf, newAsOf, days).date();
                invoice.SetSampleDayDate(day.month(), day.day(), day.year());
                for (int i = 0; i < typical.GetSize(); ++i) PutOnDay(typical.ElementAt(i), day);
                invoice.SetCallDetailHandler(typical, FillTypicalDay);
            }
        }
    }

    invoice.SetLdTotalCharges(LeadingDouble(values.ldText.mid(1)));
    invoice.SetIntlTotalCharges(LeadingDouble(values.intlText.mid(1)));
    invoice.SetInvoiceType(values.fillStyle);
    return takenOut;
}

}  // namespace tarvex
