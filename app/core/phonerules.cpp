#include "tarvexcore/phonerules.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "tarvexcore/stringtable.h"

namespace tarvex {

namespace {

// A line break, a tab or another control character (the line and paragraph separators
// break a line too).
bool IsControl(QChar c) {
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

}  // namespace

QString DefaultPhoneName() {
    return QStringLiteral("My Phone");
}

QString UniqueName(const QString& base, const std::function<bool(const QString&)>& taken) {
    unsigned counter = 2;
    return UniqueName(base, taken, counter);
}

QString UniqueName(const QString& base, const std::function<bool(const QString&)>& taken,
                   unsigned& counter) {
    QString name = base;
    for (; taken(name); ++counter) {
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
    if (std::any_of(trimmed.cbegin(), trimmed.cend(), IsControl))
        return NameFault::ControlCharacter;
    return trimmed.size() > kMaxNameLength ? NameFault::TooLong : NameFault::None;
}

QString MendName(const QString& name, const QString& fallback) {
    QString mended = name;
    for (QChar& c : mended)
        if (IsControl(c)) c = QLatin1Char(' ');
    mended = mended.trimmed();
    if (mended.size() > kMaxNameLength) {
        qsizetype cut = kMaxNameLength;
        if (mended[cut - 1].isHighSurrogate()) --cut;  // never half a character
        mended = mended.left(cut).trimmed();
    }
    return mended.isEmpty() ? fallback : mended;
}

QString NameFaultText(NameFault fault) {
    switch (fault) {
        case NameFault::ControlCharacter:
            return LoadString(61411);
        case NameFault::TooLong:
            return LoadString(61681).arg(kMaxNameLength);
        default:
            return QString();
    }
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
    // Two lines of one name: one of them would lose its calls.
    if (const int holder = phones.Find(line.GetName()); holder != -1 && holder != index)
        return false;
    phones.SetAt(index, line);
    invoice.SetPhoneHandler(phones);
    ApplyLineToCalls(invoice, oldName, line);
    return true;
}

QStringList InvoicesRefusingRename(const CTarvexInvoiceHandler& invoices, const QString& oldName,
                                   const QString& newName) {
    QStringList refusing;
    if (newName == oldName) return refusing;
    for (int i = 0; i < invoices.GetSize(); ++i) {
        const CTarvexInvoice invoice = invoices[i];
        const CTarvexPhoneHandler phones = invoice.GetPhoneHandler();
        if (phones.Find(oldName) != -1 && phones.Find(newName) != -1)
            refusing.append(invoice.GetName());
    }
    return refusing;
}

LineRenameCheck CheckLineRename(const CTarvexPhoneHandler& phones,
                                const CTarvexInvoiceHandler& invoices, const QString& oldName,
                                const QString& newName) {
    LineRenameCheck check;
    if (newName == oldName) return check;
    check.fault = CheckName(newName);
    if (check.fault != NameFault::None) return check;
    check.lineExists = phones.Find(newName) != -1;
    check.invoices = InvoicesRefusingRename(invoices, oldName, newName);
    return check;
}

QString InvoicesRefusingText(const QString& oldName, const QString& newName,
                             const QStringList& invoices) {
    if (invoices.isEmpty()) return QString();
    if (invoices.size() == 1) return LoadString(61412).arg(oldName, newName, invoices.first());
    QStringList quoted;
    for (const QString& name : invoices)
        quoted.append(QLatin1Char('\'') + name + QLatin1Char('\''));
    return LoadString(61413).arg(oldName, newName, quoted.join(QStringLiteral(", ")));
}

// ---------------------------------------------------------------- names read from files

namespace {

// Mends the names of one list in place (names[i] is entry i's), the entries taken in
// the order of `first` and then in their own: an entry keeps its name when the rule
// takes it and no entry taken before has it; else it takes the rule's name, with the
// first counter that no other entry has. Answers the indexes renamed.
//
// Linear in the names: the names held are counted, and each rule's name keeps the
// counter it reached. A name another entry holds stays held to the end (its holder
// keeps it, or an earlier one kept it), so no counter passed over comes free again.
QList<int> MendList(QStringList& names, const QString& fallback, const QList<int>& first = {}) {
    QList<int> order;
    order.reserve(names.size());
    QList<bool> ordered(names.size(), false);
    for (int i : first)
        if (i >= 0 && i < names.size() && !ordered[i]) {
            ordered[i] = true;
            order.append(i);
        }
    for (int i = 0; i < names.size(); ++i)
        if (!ordered[i]) order.append(i);
    QHash<QString, int> held;  // name -> how many entries have it now
    for (const QString& name : names) ++held[name];
    QSet<QString> kept;
    QHash<QString, unsigned> counters;  // rule's name -> the counter to try next
    QList<int> renamed;
    for (int i : order) {
        const QString original = names[i];
        const QString base = MendName(original, fallback);
        if (base == original && !kept.contains(base)) {
            kept.insert(base);
            continue;
        }
        auto counter = counters.find(base);
        if (counter == counters.end()) counter = counters.insert(base, 2);
        names[i] = UniqueName(
            base, [&](const QString& n) { return held.value(n) > (n == original ? 1 : 0); },
            *counter);
        if (--held[original] == 0) held.remove(original);
        ++held[names[i]];
        kept.insert(names[i]);
        renamed.append(i);
    }
    std::sort(renamed.begin(), renamed.end());
    return renamed;
}

// Gives the calls of lines renamed in one invoice their line's new name. `before` holds
// the lines as they were.
void FollowLines(CTarvexInvoice& invoice, const CTarvexPhoneHandler& before,
                 const CTarvexPhoneHandler& after) {
    // Old name -> the lines that had it, in order.
    QHash<QString, QList<int>> holders;
    for (int i = 0; i < before.GetSize(); ++i) holders[before.ElementAt(i).GetName()].append(i);
    const auto newName = [&](const CTarvexCallDetail& call) {
        const QList<int> lines = holders.value(call.GetCallName());
        if (lines.isEmpty()) return call.GetCallName();
        int chosen = lines.first();
        for (int i : lines)
            if (before.ElementAt(i).GetNumber() == call.GetTnFrom()) {
                chosen = i;
                break;
            }
        return after.ElementAt(chosen).GetName();
    };
    const auto follow = [&](CTarvexCallDetailHandler& calls) {
        bool changed = false;
        for (int i = 0; i < calls.GetSize(); ++i) {
            CTarvexCallDetail& call = calls.ElementAt(i);
            const QString name = newName(call);
            if (name == call.GetCallName()) continue;
            call.SetCallName(name);
            changed = true;
        }
        return changed;
    };
    for (int style = FillRoughEstimate; style <= FillAllCalls; ++style) {
        CTarvexCallDetailHandler calls = invoice.GetCallDetailHandler(style);
        if (follow(calls)) invoice.SetCallDetailHandler(calls, style);
    }
    CTarvexCallDetailHandler generated = invoice.GetGeneratedCallDetailHandler();
    if (follow(generated)) invoice.SetGeneratedCallDetailHandler(generated);
}

}  // namespace

QList<NameChange> MendNames(CTarvexPhoneHandler& phones, CTarvexInvoiceHandler& invoices) {
    QList<NameChange> changes;
    QStringList names;
    for (int i = 0; i < phones.GetSize(); ++i) names.append(phones.ElementAt(i).GetName());
    for (int i : MendList(names, DefaultPhoneName())) {
        changes.append({NameChange::PhoneLine, QString(), phones.ElementAt(i).GetName(), names[i]});
        phones.ElementAt(i).SetName(names[i]);
    }

    QStringList invoiceNames;
    for (int i = 0; i < invoices.GetSize(); ++i)
        invoiceNames.append(invoices.ElementAt(i).GetName());
    for (int i : MendList(invoiceNames, QStringLiteral("Invoice"))) {
        CTarvexInvoice& invoice = invoices.ElementAt(i);
        changes.append({NameChange::Invoice, QString(), invoice.GetName(), invoiceNames[i]});
        invoice.SetName(invoiceNames[i]);
    }

    // The phone lines by name (their names are unique now).
    QHash<QString, int> phoneIndex;
    for (int i = 0; i < phones.GetSize(); ++i) phoneIndex.insert(phones.ElementAt(i).GetName(), i);
    for (int i = 0; i < invoices.GetSize(); ++i) {
        CTarvexInvoice& invoice = invoices.ElementAt(i);
        const CTarvexPhoneHandler before = invoice.GetPhoneHandler();
        CTarvexPhoneHandler after = before;
        QStringList lineNames;
        // Of lines that share a name, the one that is the phone line of that name keeps it.
        QList<int> phoneLines;
        for (int j = 0; j < after.GetSize(); ++j) {
            const CTarvexPhone& line = after.ElementAt(j);
            lineNames.append(line.GetName());
            if (const int k = phoneIndex.value(line.GetName(), -1);
                k != -1 && phones.ElementAt(k).GetNumber() == line.GetNumber())
                phoneLines.append(j);
        }
        const QList<int> renamed = MendList(lineNames, DefaultPhoneName(), phoneLines);
        if (renamed.isEmpty()) continue;
        for (int j : renamed) {
            changes.append({NameChange::InvoiceLine, invoice.GetName(),
                            after.ElementAt(j).GetName(), lineNames[j]});
            after.ElementAt(j).SetName(lineNames[j]);
        }
        invoice.SetPhoneHandler(after);
        // Lines of one name and one number: no call tells which of them it is. Their calls
        // go to the first, and the calls made for the analysis, made while the lines could
        // not be told apart, go: the invoice is built again from what it holds now.
        QSet<std::pair<QString, QString>> lines;
        bool apart = true;
        for (int j = 0; j < before.GetSize() && apart; ++j) {
            const CTarvexPhone& line = before.ElementAt(j);
            const auto key = std::make_pair(line.GetName(), line.GetNumber());
            apart = !lines.contains(key);
            lines.insert(key);
        }
        if (!apart) invoice.SetGeneratedCallDetailHandler(CTarvexCallDetailHandler());
        FollowLines(invoice, before, after);
    }
    return changes;
}

QString NameChangesText(const QList<NameChange>& changes) {
    if (changes.isEmpty()) return QString();
    // A control character shows as a dot: the old name is told from the new one. A name
    // past the length rule shows its start and an ellipsis.
    const auto shown = [](const QString& from) {
        QString name = from.left(kMaxNameLength);
        for (QChar& c : name)
            if (IsControl(c)) c = QChar(0x00B7);
        if (from.size() > kMaxNameLength) name += QChar(0x2026);
        return name;
    };
    // The box stays readable however many names a damaged file repeats: the first
    // changes, then how many more.
    constexpr qsizetype kListed = 10;
    QString text = LoadString(61414);
    for (const NameChange& c : changes.first(qMin(kListed, changes.size()))) {
        text += QStringLiteral("\n   ");
        switch (c.kind) {
            case NameChange::PhoneLine:
                text += LoadString(61415).arg(shown(c.from), c.to);
                break;
            case NameChange::InvoiceLine:
                text += LoadString(61416).arg(c.invoice, shown(c.from), c.to);
                break;
            case NameChange::Invoice:
                text += LoadString(61417).arg(shown(c.from), c.to);
                break;
        }
    }
    if (changes.size() > kListed)
        text += QStringLiteral("\n   ") + LoadString(61540).arg(changes.size() - kListed);
    return text;
}

}  // namespace tarvex
