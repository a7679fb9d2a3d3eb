#include "tarvexcore/phonerules.h"

namespace tarvex {

QString UniqueName(const QString& base, const std::function<bool(const QString&)>& taken) {
    QString name = base;
    for (unsigned counter = 2; taken(name); ++counter) {
        const QString suffix = QStringLiteral(" (%1)").arg(counter);
        // The counter fits within the longest name: the base gives way.
        name = base.left(qMax(1, kMaxNameLength - static_cast<int>(suffix.size()))) + suffix;
    }
    return name;
}

QString UniquePhoneName(const QString& base, const CTarvexPhoneHandler& phones) {
    return UniqueName(base, [&](const QString& n) { return phones.Find(n) != -1; });
}

QString UniqueInvoiceName(const QString& base, const CTarvexInvoiceHandler& invoices) {
    return UniqueName(base, [&](const QString& n) { return invoices.Find(n) != -1; });
}

bool IsWholeLineNumber(const QString& digits) {
    constexpr int kDigits = 10;
    return digits.size() == kDigits;
}

bool IsBlankName(const QString& name) {
    return CheckName(name) == NameFault::Blank;
}

NameFault CheckName(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return NameFault::Blank;
    return trimmed.size() > kMaxNameLength ? NameFault::TooLong : NameFault::None;
}

QString LineDialogComplaint(const QString& location, const QString& plan,
                            const QString& unknownPlace, const QString& chooseEntry) {
    const bool noPlace = location.isEmpty() || location == unknownPlace;
    const bool noPlan = plan.isEmpty() || plan == chooseEntry;
    if (!noPlace && !noPlan) return QString();
    QString text = QStringLiteral("You must ");
    if (noPlace)
        text += QStringLiteral("enter ") +
                (location == unknownPlace ? QStringLiteral("a valid") : QStringLiteral("your")) +
                QStringLiteral(" Phone Number");
    if (noPlan) {
        if (noPlace) text += QStringLiteral(" and ");
        text += QStringLiteral("choose your Carrier and Plan or check 'My plan is not listed.'");
    }
    return text;
}

bool InvoiceLineDiffers(const CTarvexInvoice& invoice, const QString& oldName,
                        const CTarvexPhone& line) {
    const CTarvexPhoneHandler phones = invoice.GetPhoneHandler();
    const int index = phones.Find(oldName);
    return index != -1 && !(phones.GetAt(index) == line);
}

bool ApplyLineToCalls(CTarvexInvoice& invoice, const QString& oldName, const CTarvexPhone& line) {
    bool changed = false;
    for (int style = FillRoughEstimate; style <= FillAllCalls; ++style) {
        CTarvexCallDetailHandler calls = invoice.GetCallDetailHandler(style);
        bool styleChanged = false;
        for (int i = 0; i < calls.GetSize(); ++i) {
            CTarvexCallDetail& call = calls.ElementAt(i);
            if (call.GetCallName() != oldName) continue;
            const CTarvexCallDetail before = call;
            call.SetCallName(line.GetName());
            call.SetTnFrom(line.GetNumber());
            call.SetBusResInd(line.GetType());
            call.SetUserPlan(line.GetPlanName());
            styleChanged = styleChanged || !(before == call);
        }
        if (styleChanged) {
            invoice.SetCallDetailHandler(calls, style);
            changed = true;
        }
    }
    return changed;
}

bool ApplyLineToInvoice(CTarvexInvoice& invoice, const QString& oldName, const CTarvexPhone& line) {
    CTarvexPhoneHandler phones = invoice.GetPhoneHandler();
    const int index = phones.Find(oldName);
    if (index == -1) return false;
    phones.SetAt(index, line);
    invoice.SetPhoneHandler(phones);
    ApplyLineToCalls(invoice, oldName, line);
    return true;
}

}  // namespace tarvex
