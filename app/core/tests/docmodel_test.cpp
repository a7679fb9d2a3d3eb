// Seeded random sequences of what a user does to his phone lines and invoices, each step
// taken through the same operations of the core that the screens call (useroperations.h,
// invoiceoperations.h, and an entry screen's EntryEditing for its rows, imports, sample
// day and leaving), with the real store and generator; the questions those operations put are
// answered by the steps, the saves and builds they start run here: phone lines added, renamed,
// renumbered and deleted (with or without updating the invoices); invoices created,
// renamed, their dates, lines (Edit Phone in the sheet among them) and fill styles
// changed, with every answer to "Invalid Calls", "Create calls?" and the calls of other
// styles; calls added, changed, removed, left with every answer; recorded calls imported
// into each kind of invoice, with overlaps and repeats; the typical day's day changed;
// builds that end, fail or ask with every discrepancy choice; saves and exits that fail
// while a folder stands in a file's place; damaged invoice files at start; the program
// ended and started again. The call bound is small here, so that steps reach it. After
// every step (and every build that ends) the invariants are checked:
// - names: unique and within the name rule among the phone lines, within every invoice's
//   lines, and among the invoices; calls are made only of the invoice's own lines;
// - built calls: an invoice's generated calls are none (unbuilt) or exactly what the
//   generator makes of its current period, lines and entered calls, in memory and in
//   every file;
// - files: once no build runs and every file can be written, each reads back equal to
//   memory, and a new start reads the same and mends no name;
// - nothing entered lost: the calls entered are those the user's steps left, as the test
//   works them out from what the user entered, not as the program holds them;
// - the bound: every invoice can be built (within the bound) and a build the test does
//   not make fail succeeds, or the change that would have made it unbuildable was
//   refused; an entry screen's check of a row (EntryEditing::StoredCallsWithLine and
//   CallBoundAllows, as the screens call them) counts and decides as the test does, also
//   where a row brings the invoice exactly to the bound (the bound is moved there);
// - line identity: an invoice's line takes new values only from the phone line it was
//   made from (or from an edit of that invoice line itself);
// - recorded calls: each counts once in an invoice, however often and in whatever order
//   files holding it are imported.
// What the steps leave (an import's calls bound to their lines, estimate rows condensed
// from them, rows stored, the calls an invoice holds) the test works out by small rules
// of its own, never by the functions it checks. A failure prints the seed and the steps
// that led to it. Steps that once found a fault are kept below as cases of their own.

#include <gtest/gtest.h>
#include <orbly/billingperiod.h>
#include <orbly/datafolder.h>
#include <orbly/document.h>
#include <orbly/generator.h>
#include <orbly/invoice.h>
#include <orbly/ratingservice.h>
#include <orblyfakes/fakerating.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <random>

#include "tarvexcore/callrows.h"
#include "tarvexcore/entryediting.h"
#include "tarvexcore/importcalls.h"
#include "tarvexcore/invoicebuild.h"
#include "tarvexcore/invoiceoperations.h"
#include "tarvexcore/invoicerules.h"
#include "tarvexcore/phonerules.h"
#include "tarvexcore/useroperations.h"
#include "tarvexcore/wizarddates.h"
#include "tarvexcore/wizardwriteback.h"
#include "testsupport.h"  // DataFolderTest

namespace {

using namespace tarvex;

const QStringList kNames = {
    QStringLiteral("Home"),      QStringLiteral("Office"),      QStringLiteral("Home (2)"),
    QStringLiteral(" Shop "),    QStringLiteral("B\u00fcro"),   QStringLiteral("\u96fb\u8a71"),
    QStringLiteral("Fax\tline"), QString(70, QLatin1Char('n')), QStringLiteral("Invoice")};
const QStringList kNumbers = {QStringLiteral("2012001234"), QStringLiteral("2125550100"),
                              QStringLiteral("3105550123"), QStringLiteral("2015550111")};
const QStringList kPlans = {QStringLiteral("AT&T Basic"), QStringLiteral(" Don't know")};
const QStringList kCalled = {QStringLiteral("2125551234"), QStringLiteral("3105559876"),
                             QStringLiteral("4155550000")};
// The bound of these steps: a typical day of a few calls over a month reaches it.
constexpr qint64 kSmallBound = 300;

// The generator as the builds run it, without prices (no rating service needed); a build
// the user's data makes fail (a bound, a missing period) answers as the generator does.
int Generate(CTarvexInvoice* invoice, int) {
    CTarvexGm generator{CallPricer()};
    return generator.GenerateInvoice(invoice, 0);
}
int FailToGenerate(CTarvexInvoice*, int) {
    return CTarvexGm::ErrTooManyCalls;
}

// Every imported call is a valid one.
class AcceptAll : public ImportRating {
public:
    int Rate(const CTarvexCallDetail&) override { return 0; }
    QString Remove10XXX(const QString& number) override { return number; }
};

// A file of recorded calls, as a source reads it.
class RecordedFile : public CallSources {
public:
    explicit RecordedFile(CTarvexCallDetailHandler calls) : m_calls(std::move(calls)) {}
    int ReadCalls(CTarvexCallDetailHandler& calls, const QString&, const QString&,
                  const std::atomic<bool>*, int*, const CallProgress&) override {
        for (const CTarvexCallDetail& call : m_calls.Calls()) calls.Add(call);
        return m_calls.GetSize();
    }

private:
    CTarvexCallDetailHandler m_calls;
};

QString Describe(const CTarvexCallDetailHandler& calls) {
    QStringList rows;
    for (const CTarvexCallDetail& c : calls.Calls())
        rows << QStringLiteral("%1 (%6 %7 %8)>%2 %3s x%4 %5")
                    .arg(c.GetCallName(), c.GetTnTo())
                    .arg(c.GetDurationSec())
                    .arg(c.GetEstimateNumOfCalls())
                    .arg(c.GetTime().toString(Qt::ISODate), c.GetTnFrom())
                    .arg(QChar::fromLatin1(c.GetBusResInd()))
                    .arg(c.GetUserPlan());
    return rows.join(QStringLiteral("; "));
}

// The calls the entered calls of a style stand for: an estimate row its calls a month.
qint64 CountedCalls(const CTarvexCallDetailHandler& calls, int style) {
    qint64 total = 0;
    for (const CTarvexCallDetail& call : calls.Calls())
        total += style == FillRoughEstimate ? call.GetEstimateNumOfCalls() : 1;
    return total;
}

// ---------------------------------------------------------------- the test's own rules
// What the user expects of the program, worked out here by rules of the test's own (as the
// user and the documents state them), never by the functions the steps check.

// The billing period: the `days` days (DaysInBillingPeriod) before the as-of day.
bool InPeriod(const CTarvexInvoice& invoice, const QDate& day) {
    const QDate asOf = invoice.GetDateAsOf();
    const int days = DaysInBillingPeriod(invoice);
    return day.isValid() && days > 0 && day >= asOf.addDays(-days) && day < asOf;
}
// Its days, the last first.
QList<QDate> PeriodDays(const CTarvexInvoice& invoice) {
    QList<QDate> days;
    for (int i = 1; i <= DaysInBillingPeriod(invoice) && invoice.GetDateAsOf().isValid(); ++i)
        days.append(invoice.GetDateAsOf().addDays(-i));
    return days;
}
// The typical day the screen shows: the sample day when it lies in the period, else the
// period's last day.
QDate TypicalDayOf(const CTarvexInvoice& invoice) {
    int month = 0, day = 0, year = 0;
    invoice.GetSampleDayDate(month, day, year);
    const QDate sample(year, month, day);
    if (DaysInBillingPeriod(invoice) <= 0 || !invoice.GetDateAsOf().isValid()) return QDate();
    return year != 1970 && InPeriod(invoice, sample) ? sample : invoice.GetDateAsOf().addDays(-1);
}

// A line's rows stored into the working calls: the other lines' calls as they were, then
// the rows in their order.
CTarvexCallDetailHandler WithRows(const CTarvexCallDetailHandler& working, const QString& line,
                                  const QList<CTarvexCallDetail>& rows) {
    CTarvexCallDetailHandler stored;
    for (const CTarvexCallDetail& call : working.Calls())
        if (call.GetCallName() != line) stored.Add(call);
    for (const CTarvexCallDetail& row : rows) stored.Add(row);
    return stored;
}

// The calls the invoice would hold with `entered` as the calls of its style, once built:
// every call entered in any style, and those a build makes: an estimate row's calls a
// month, a typical day's call on every day of the period, one for each of all calls.
qint64 StoredWith(const CTarvexInvoice& invoice, const CTarvexCallDetailHandler& entered) {
    const int style = invoice.GetInvoiceType();
    qint64 count = entered.GetSize();
    for (int other = FillRoughEstimate; other <= FillAllCalls; ++other)
        if (other != style) count += invoice.GetCallDetailHandler(other).GetSize();
    for (const CTarvexCallDetail& call : entered.Calls())
        count += style == FillRoughEstimate ? qint64(call.GetEstimateNumOfCalls())
                 : style == FillTypicalDay  ? qint64(qMax(0, DaysInBillingPeriod(invoice)))
                                            : 1;
    return count;
}
qint64 StoredNow(const CTarvexInvoice& invoice) {
    return StoredWith(invoice, invoice.GetCallDetailHandler(-1));
}
// The bound allows a change from `before` calls to `after`: within it, or no more calls
// than an invoice an older program let past it had.
bool BoundAllows(qint64 after, qint64 before) {
    return after <= CTarvexGm::MaxCalls() || after <= before;
}
qint64 PerMonth(const QList<CTarvexCallDetail>& rows) {
    qint64 calls = 0;
    for (const CTarvexCallDetail& row : rows) calls += row.GetEstimateNumOfCalls();
    return calls;
}

// Single calls condensed into estimate rows: each call joins the first row of its type,
// destination (number, or country; other types join none), calling number, plan, line,
// customer class and period of the day (Day from 06:00, Evening from 17:00, Night from
// 21:00), whose duration becomes (duration x n + the call's) / (n + 1) whole seconds;
// else it starts a row of its own of 1 call. `keys`: each row knows its calls' keys.
CTarvexCallDetailHandler Condensed(const CTarvexCallDetailHandler& calls, bool keys) {
    const auto period = [](const CTarvexCallDetail& call) {
        const QTime t = call.GetTime().time();
        const int minute = t.hour() * 60 + t.minute();
        return minute >= 360 && minute < 1020 ? 1 : minute >= 1020 && minute < 1260 ? 2 : 3;
    };
    const auto together = [&](const CTarvexCallDetail& a, const CTarvexCallDetail& b) {
        if (a.GetCallType() != b.GetCallType()) return false;
        if (a.GetCallType() == CallLongDistance && a.GetTnTo() != b.GetTnTo()) return false;
        if (a.GetCallType() == CallInternational && a.GetCountry() != b.GetCountry()) return false;
        if (a.GetCallType() != CallLongDistance && a.GetCallType() != CallInternational)
            return false;
        return a.GetTnFrom() == b.GetTnFrom() && a.GetUserPlan() == b.GetUserPlan() &&
               a.GetCallName() == b.GetCallName() && a.GetBusResInd() == b.GetBusResInd() &&
               period(a) == period(b);
    };
    QList<CTarvexCallDetail> rows;
    QList<QStringList> rowKeys;
    for (const CTarvexCallDetail& call : calls.Calls()) {
        qsizetype r = 0;
        while (r < rows.size() && !together(rows[r], call)) ++r;
        if (r == rows.size()) {
            rows.append(call);
            rows.last().SetEstimateNumOfCalls(1);
            rowKeys.append(QStringList());
        } else {
            const unsigned long long n = rows[r].GetEstimateNumOfCalls();
            rows[r].SetDurationSec(
                unsigned((rows[r].GetDurationSec() * n + call.GetDurationSec()) / (n + 1)));
            rows[r].SetEstimateNumOfCalls(unsigned(n + 1));
        }
        if (keys) rowKeys[r].append(RecordedCallKey(call));
    }
    CTarvexCallDetailHandler condensed;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        rows[r].SetRecordedCalls(rowKeys[r]);
        condensed.Add(rows[r]);
    }
    return condensed;
}

// The entered calls of a fill style made from generated calls: condensed, those of the
// typical day, or all of them.
CTarvexCallDetailHandler FromGenerated(const CTarvexInvoice& invoice) {
    const CTarvexCallDetailHandler generated = invoice.GetGeneratedCallDetailHandler();
    if (invoice.GetInvoiceType() == FillRoughEstimate) return Condensed(generated, false);
    if (invoice.GetInvoiceType() != FillTypicalDay) return generated;
    CTarvexCallDetailHandler day;
    for (const CTarvexCallDetail& call : generated.Calls())
        if (call.GetTime().date() == TypicalDayOf(invoice)) day.Add(call);
    return day;
}

// The recorded calls of a file that belong to the invoice, as an import reads them: dated
// in its billing period (these are all long-distance calls of ten digits, each rated);
// one without a calling number is placed from line `current`; each then goes to the line
// of its calling number that shares most with it, its plan counting before its customer
// class, the first of equal ones, and takes that line's number, plan, class and name.
CTarvexCallDetailHandler Belonging(const CTarvexInvoice& invoice, const QString& current,
                                   const CTarvexCallDetailHandler& recorded) {
    const CTarvexPhoneHandler lines = invoice.GetPhoneHandler();
    CTarvexCallDetailHandler calls;
    for (CTarvexCallDetail call : recorded.Calls()) {
        if (!InPeriod(invoice, call.GetTime().date())) continue;
        if (call.GetTnFrom().isEmpty() && lines.Find(current) != -1) {
            const CTarvexPhone line = lines.GetAt(lines.Find(current));
            call.SetTnFrom(line.GetNumber());
            call.SetBusResInd(line.GetType());
            call.SetCallName(line.GetName());
            call.SetUserPlan(line.GetPlanName());
        }
        int best = -1, bestScore = -1;
        for (int l = 0; l < lines.GetSize(); ++l) {
            const CTarvexPhone line = lines.GetAt(l);
            if (!call.GetTnFrom().isEmpty() && line.GetNumber() != call.GetTnFrom()) continue;
            const int score = (line.GetPlanName() == call.GetUserPlan() ? 2 : 0) +
                              (line.GetType() == call.GetBusResInd() ? 1 : 0);
            if (score > bestScore) best = l, bestScore = score;
        }
        if (best == -1) continue;
        const CTarvexPhone line = lines.GetAt(best);
        call.SetTnFrom(line.GetNumber());
        call.SetUserPlan(line.GetPlanName());
        call.SetBusResInd(line.GetType());
        call.SetCallName(line.GetName());
        calls.Add(call);
    }
    return calls;
}

// The calls a recorded-call file may hold: three numbers called at three hours on four
// days of the period, so that files overlap and an estimate row takes several. Their durations are
// never whole minutes, unlike the calls the user types, so that a recorded call is told apart from
// a typed one.
CTarvexCallDetail PoolCall(int index, const QDate& firstDay, const QString& from) {
    CTarvexCallDetail call;
    call.SetTnFrom(from);
    call.SetTnTo(kCalled.at(index % 3));
    call.SetCallType(CallLongDistance);
    call.SetBusResInd('R');
    call.SetUserPlan(kPlans.at(0));
    const int hours[] = {9, 18, 23};
    call.SetTime(CallLocalTime(firstDay.addDays(index / 9 % 4), QTime(hours[index / 3 % 3], 5)));
    call.SetDurationSec(61 + 60 * static_cast<unsigned>(index % 2));
    return call;
}
constexpr int kPoolSize = 36;

class Session : public UserQuestions, public DocumentJobs {
public:
    Session(unsigned seed, const QString& folder)
        : m_rng(seed), m_inner(seed + 1000003u), m_folder(folder) {
        CTarvexGm::SetMaxCalls(kSmallBound);
        Start();
    }
    ~Session() override { CTarvexGm::SetMaxCalls(0); }

    // One step of the user's, chosen at random (a step that cannot be taken does nothing).
    void Step() {
        const int pick = Pick(100);
        const int line = Pick(qMax(1, Phones().GetSize()));
        const int which = Pick(qMax(1, Invoices().GetSize()));
        const int own = Pick(qMax(1, Invoices().GetAt(which).GetPhoneHandler().GetSize()));
        if (pick < 7)
            AddLine(Any(kNames), Any(kNumbers), Pick(2) ? 'R' : 'B', Any(kPlans));
        else if (pick < 13)
            RenameLine(line, Any(kNames), Pick(4) != 0);
        else if (pick < 19)
            ChangeLine(line, Any(kNumbers), Any(kPlans), Pick(4) != 0);
        else if (pick < 21)
            DeleteLine(line);
        else if (pick < 28)
            CreateInvoice(Pick(3), AnyDate(), Pick(32));
        else if (pick < 30)
            RenameInvoice(which, Any(kNames));
        else if (pick < 31)
            DeleteInvoice(which);
        else if (pick < 40)
            InvoiceDetails(which, AnyDate(), Pick(3), Pick(256), Pick(3), Pick(2) == 0,
                           Pick(2) == 0, Pick(3) == 0 ? own : -1);
        else if (pick < 58)
            EditCalls(which, own, Pick(4) + 1, Pick(6) != 0);
        else if (pick < 60)
            AddRowsAtTheBound(which, own);
        else if (pick < 76)
            Import(which, own, Pick(1 << 12), Pick(4) == 0);
        else if (pick < 79)
            SampleDay(which, Pick(40));
        else if (pick < 83)
            BlockFile(which);
        else if (pick < 85)
            BlockPhones();
        else if (pick < 89)
            UnblockFiles();
        else if (pick < 90)
            DamageFile(Pick(2) == 0);
        else if (pick < 91)
            DamageNames(Pick(6), kMaxNameLength + 1 + Pick(60), Pick(2) == 0);
        else if (pick < 93)
            FailedExit();
        else
            Restart(Pick(2) == 0);
    }

    // ------------------------------------------------------------------ the user's steps

    // The line dialog: the name as the rule takes it, unique, at most five lines.
    void AddLine(const QString& name, const QString& number, char type, const QString& plan) {
        Log(QStringLiteral("AddLine(\"%1\", \"%2\", '%3', \"%4\")")
                .arg(name, number)
                .arg(type)
                .arg(plan));
        CTarvexPhoneHandler& phones = Phones();
        const QString trimmed = name.trimmed();
        if (CheckName(trimmed) != NameFault::None || phones.Find(trimmed) != -1) return;
        if (AddPhoneLine(phones, CTarvexPhone(trimmed, number, type, plan), *this))
            m_phoneIds.append(m_nextPhoneId++);
    }

    // Renaming in place on Phone Lines; the invoices updated when the user says yes.
    void RenameLine(int which, const QString& name, bool updateInvoices) {
        Log(QStringLiteral("RenameLine(%1, \"%2\", %3)").arg(which).arg(name).arg(updateInvoices));
        CTarvexPhoneHandler& phones = Phones();
        if (which >= phones.GetSize()) return;
        const QString oldName = phones.GetAt(which).GetName();
        const QString newName = name.trimmed();
        if (newName == oldName || !CheckLineRename(phones, Invoices(), oldName, newName).Allowed())
            return;
        CTarvexPhone line = phones.GetAt(which);
        line.SetName(newName);
        Change(which, line, updateInvoices);
    }

    // Phone Details: another number and plan.
    void ChangeLine(int which, const QString& number, const QString& plan, bool updateInvoices) {
        Log(QStringLiteral("ChangeLine(%1, \"%2\", \"%3\", %4)")
                .arg(which)
                .arg(number, plan)
                .arg(updateInvoices));
        if (which >= Phones().GetSize()) return;
        CTarvexPhone line = Phones().GetAt(which);
        line.SetNumber(number);
        line.SetPlanName(plan);
        Change(which, line, updateInvoices);
    }

    void DeleteLine(int which) {
        Log(QStringLiteral("DeleteLine(%1)").arg(which));
        if (which >= Phones().GetSize()) return;
        DeletePhoneLine(Phones(), which, *this);
        m_phoneIds.removeAt(which);
    }

    // The wizard: a name, a date, the lines of `lineMask` (of the phone lines), a style.
    void CreateInvoice(int style, const QDate& asOf, int lineMask) {
        Log(QStringLiteral("CreateInvoice(%1, QDate(%2, %3, %4), %5)")
                .arg(style)
                .arg(asOf.year())
                .arg(asOf.month())
                .arg(asOf.day())
                .arg(lineMask));
        InvoiceSheetValues values;
        values.name = DefaultName(asOf);
        values.asOfMonth = asOf.month();
        values.asOfDay = asOf.day();
        values.asOfYear = asOf.year();
        values.fillStyle = style;
        const CTarvexPhoneHandler phones = Phones();
        QList<int> origins;
        for (int i = 0; i < phones.GetSize(); ++i)
            if (lineMask & (1 << i)) {
                values.phones.Add(phones.GetAt(i));
                origins.append(m_phoneIds.at(i));
            }
        if (values.phones.GetSize() == 0) return;  // the wizard asks for a line
        CTarvexInvoice invoice;
        invoice.SetInvoiceType(FillRoughEstimate);
        WriteBackInvoice(invoice, Invoices(), values,
                         [](const QString&) { return ShiftAnswer::Shift; });
        const int count = Invoices().GetSize();
        const int index = tarvex::CreateInvoice(Invoices(), invoice, *this);
        ASSERT_EQ(index, count) << Steps();
        EXPECT_EQ(Invoices().GetAt(index).GetName(), invoice.GetName()) << Steps();
        m_entered.append(EnteredOf(invoice));  // the wizard enters no calls
        m_origins.append(origins);
    }

    void RenameInvoice(int which, const QString& name) {
        Log(QStringLiteral("RenameInvoice(%1, \"%2\")").arg(which).arg(name));
        if (which >= Invoices().GetSize()) return;
        const QString trimmed = name.trimmed();
        if (CheckName(trimmed) != NameFault::None || Invoices().Find(trimmed) != -1) return;
        EXPECT_TRUE(tarvex::RenameInvoice(Invoices(), which, trimmed, *this)) << Steps();
        EXPECT_EQ(Invoices().GetAt(which).GetName(), trimmed) << Steps();
    }

    // Deleted on Invoices (a file that cannot be deleted would come back: not here).
    void DeleteInvoice(int which) {
        Log(QStringLiteral("DeleteInvoice(%1)").arg(which));
        if (which >= Invoices().GetSize() ||
            m_blocked.contains(FileName(Invoices().GetAt(which).GetFileNumber())))
            return;
        const unsigned number = Invoices().GetAt(which).GetFileNumber();
        const int count = Invoices().GetSize();
        EXPECT_TRUE(tarvex::DeleteInvoice(*m_doc, which).isEmpty()) << Steps();
        EXPECT_EQ(Invoices().GetSize(), count - 1) << Steps();
        EXPECT_FALSE(number != 0 && QFileInfo::exists(QDir(m_folder).filePath(FileName(number))))
            << "the deleted invoice's file stayed\n"
            << Steps();
        m_entered.removeAt(which);
        m_origins.removeAt(which);
    }

    // Invoice Details: the date (refused past the bound, as the page does), the lines (the
    // invoice's own of `keepMask`, then the phone lines it lacks), Edit Phone on line
    // `editLine` of the sheet (another number and plan), the style (refused past the
    // bound, as the page does); the answers to "Invalid Calls" (shift: Shift, Remove,
    // KeepOldDate), "Create calls?" and to removing the calls of other styles; then the
    // build.
    void InvoiceDetails(int which, const QDate& asOf, int style, int keepMask, int shift,
                        bool createCalls, bool removeOther, int editLine) {
        Log(QStringLiteral("InvoiceDetails(%1, QDate(%2, %3, %4), %5, %6, %7, %8, %9, %10)")
                .arg(which)
                .arg(asOf.year())
                .arg(asOf.month())
                .arg(asOf.day())
                .arg(style)
                .arg(keepMask)
                .arg(shift)
                .arg(createCalls)
                .arg(removeOther)
                .arg(editLine));
        if (which >= Invoices().GetSize()) return;
        const CTarvexInvoice before = Invoices().GetAt(which);
        InvoiceSheetValues values;
        values.name = before.GetName();
        QDate date = asOf;
        if (!AsOfDateRefusal(before, asOf).isEmpty()) date = before.GetDateAsOf();
        values.asOfMonth = date.month();
        values.asOfDay = date.day();
        values.asOfYear = date.year();
        values.fillStyle =
            FillStyleRefusal(before, style).isEmpty() ? style : before.GetInvoiceType();
        const CTarvexPhoneHandler own = before.GetPhoneHandler();
        QList<int> origins;
        for (int i = 0; i < own.GetSize(); ++i)
            if (keepMask & (1 << i)) {
                values.phones.Add(own.GetAt(i));
                origins.append(m_origins[which].value(i, -1));
            }
        const CTarvexPhoneHandler phones = Phones();
        for (int i = 0; i < phones.GetSize(); ++i)
            if (values.phones.Find(phones.GetAt(i).GetName()) == -1 &&
                !(keepMask & (1 << (i + 4)))) {
                values.phones.Add(phones.GetAt(i));
                origins.append(m_phoneIds.at(i));
            }
        if (values.phones.GetSize() == 0) return;
        // Edit Phone in the sheet: this invoice's line, and the phone line it came from
        // (the other invoices made from that one updated when the user says yes).
        m_updateInvoices = Pick(4) != 0;
        int edited = -1;
        if (editLine >= 0 && editLine < values.phones.GetSize()) {
            edited = editLine;
            CTarvexPhone line = values.phones.GetAt(editLine);
            line.SetNumber(kNumbers.at(Choose(4)));
            line.SetPlanName(kPlans.at(Choose(2)));
            const CTarvexPhoneHandler phonesBefore = Phones();
            const CTarvexPhone lineBefore = values.phones.GetAt(editLine);
            const QList<int> updated =
                EditSheetLine(values.phones, values.lineEdits, Phones(), Invoices(), which,
                              editLine, line, *this, *this);
            // A phone line changed by the sheet's edit is the one the line came from (where
            // that is known: not of lines read from damaged files), or one of its name and
            // number (deleted and made again: the same line to the user).
            for (int i = 0; i < Phones().GetSize(); ++i)
                if (!(Phones().GetAt(i) == phonesBefore.GetAt(i)) &&
                    origins.value(editLine, -1) != -1) {
                    const bool same = phonesBefore.GetAt(i).GetName() == lineBefore.GetName() &&
                                      phonesBefore.GetAt(i).GetNumber() == lineBefore.GetNumber();
                    EXPECT_TRUE(same || m_phoneIds.at(i) == origins.value(editLine, -2))
                        << "Edit Phone in the sheet changed a phone line the invoice's line was "
                           "not made from\n"
                        << Steps();
                }
            // The other invoices made from that phone line took the edit (when the user said
            // yes), whether or not the phone line itself had the values already.
            const int phone = phonesBefore.Find(lineBefore.GetName());
            if (!updated.isEmpty()) {
                ASSERT_NE(phone, -1) << Steps();
                ExpectLineUpdates(updated, lineBefore, line, m_phoneIds.at(phone));
            }
            EXPECT_FALSE(updated.contains(which)) << Steps();
        }
        m_shift = static_cast<ShiftAnswer>(shift);
        m_createCalls = createCalls;
        m_removeOther = removeOther;
        m_shiftQuestions = 0;
        const Expected expected = Predict(Invoices().GetAt(which), m_entered[which], values);
        const DetailsResult result = ChangeInvoiceDetails(Invoices(), which, values, *this, *this);
        if (result == DetailsResult::Changed) {
            const CTarvexInvoice& invoice = Invoices().GetAt(which);
            m_entered[which] = expected.entered;
            EXPECT_EQ(invoice.GetDateAsOf(), expected.asOf) << Steps();
            EXPECT_EQ(m_shiftQuestions, expected.asked ? 1 : 0) << Steps();
            // The lines as the sheet left them; WriteBackInvoice keeps their order.
            if (invoice.GetPhoneHandler().GetSize() == origins.size()) m_origins[which] = origins;
            if (edited >= 0) m_sheetEdited = {which, values.phones.GetAt(edited).GetName()};
        } else {
            EXPECT_EQ(result, expected.refused ? DetailsResult::Refused : DetailsResult::Unchanged)
                << Steps();
        }
        Forget(which);
        RunBuilds();
    }

    // What Invoice Details leave in an invoice, as the user expects it from the calls he
    // entered (`entered`, by style) and the sheet's values, with the step's answers.
    struct Expected {
        QList<CTarvexCallDetailHandler> entered;
        QDate asOf;
        bool asked = false;    // "Invalid Calls"
        bool refused = false;  // past the bound with more calls than before
    };
    Expected Predict(const CTarvexInvoice& before, QList<CTarvexCallDetailHandler> entered,
                     const InvoiceSheetValues& values) {
        Expected e;
        // The lines: each edit carried into its calls, the calls of lines taken out gone.
        QSet<std::pair<QString, QString>> kept;
        for (int l = 0; l < values.phones.GetSize(); ++l)
            kept.insert({values.phones.GetAt(l).GetName(), values.phones.GetAt(l).GetNumber()});
        for (CTarvexCallDetailHandler& calls : entered) {
            CTarvexCallDetailHandler left;
            for (CTarvexCallDetail call : calls.Calls()) {
                for (const LineEdit& edit : values.lineEdits)
                    if (call.GetCallName() == edit.oldName) {
                        call.SetCallName(edit.line.GetName());
                        call.SetTnFrom(edit.line.GetNumber());
                        call.SetBusResInd(edit.line.GetType());
                        call.SetUserPlan(edit.line.GetPlanName());
                    }
                if (kept.contains({call.GetCallName(), call.GetTnFrom()})) left.Add(call);
            }
            calls = left;
        }
        // The period: the calls outside the new one moved (as many days as the date
        // moved, kept inside it), removed, or the old date kept, as the user answers.
        const QDate oldAsOf = before.GetDateAsOf();
        const QDate newAsOf(values.asOfYear, values.asOfMonth, values.asOfDay);
        CTarvexInvoice after = before;
        after.SetDateAsOf(values.asOfMonth, values.asOfDay, values.asOfYear);
        const int days = DaysInBillingPeriod(after);
        QDate sample = TypicalDayOf(before);
        CTarvexCallDetailHandler& all = entered[FillAllCalls];
        CTarvexCallDetailHandler& typical = entered[FillTypicalDay];
        const bool hadTypical = !typical.IsEmpty();
        bool allOut = false;
        for (const CTarvexCallDetail& call : all.Calls())
            allOut = allOut || !InPeriod(after, call.GetTime().date());
        const bool typicalOut = !typical.IsEmpty() && !InPeriod(after, sample);
        e.asked = allOut || typicalOut;
        e.asOf = e.asked && m_shift == ShiftAnswer::KeepOldDate ? oldAsOf : newAsOf;
        if (e.asked && m_shift != ShiftAnswer::KeepOldDate) {
            CTarvexCallDetailHandler moved;
            for (CTarvexCallDetail call : all.Calls()) {
                if (!InPeriod(after, call.GetTime().date())) {
                    if (m_shift == ShiftAnswer::Remove) continue;
                    const int shift = static_cast<int>(oldAsOf.daysTo(newAsOf));
                    QDate day = call.GetTime().date().addDays(shift);
                    day = qBound(newAsOf.addDays(-days), day, newAsOf.addDays(-1));
                    call.SetTime(CallLocalTime(day, call.GetTime().time()));
                }
                moved.Add(call);
            }
            all = moved;
            if (typicalOut && m_shift == ShiftAnswer::Remove) typical = CTarvexCallDetailHandler();
            if (typicalOut && m_shift == ShiftAnswer::Shift) {
                sample = qBound(newAsOf.addDays(-days), sample.addDays(oldAsOf.daysTo(newAsOf)),
                                newAsOf.addDays(-1));
                for (int c = 0; c < typical.GetSize(); ++c)
                    typical.ElementAt(c).SetTime(
                        CallLocalTime(sample, typical.GetAt(c).GetTime().time()));
            }
        }
        if (e.asOf == oldAsOf) after.SetDateAsOf(oldAsOf.month(), oldAsOf.day(), oldAsOf.year());
        // A typical day with calls keeps the day it showed as its own.
        if (hadTypical && e.asOf != oldAsOf)
            after.SetSampleDayDate(sample.month(), sample.day(), sample.year());
        after.SetPhoneHandler(values.phones);
        after.SetInvoiceType(values.fillStyle);
        for (int style = FillRoughEstimate; style <= FillAllCalls; ++style)
            after.SetCallDetailHandler(entered[style], style);
        // The bound: refused past it with more calls than before; an invoice that was past
        // it already may drop the calls of its other styles.
        const qint64 count = StoredNow(after);
        if (count > CTarvexGm::MaxCalls() && count > StoredNow(before)) {
            e.refused = true;
            e.entered = EnteredOf(before);
            return e;
        }
        if (count > CTarvexGm::MaxCalls() && m_removeOther)
            for (int style = FillRoughEstimate; style <= FillAllCalls; ++style)
                if (style != values.fillStyle) entered[style] = CTarvexCallDetailHandler();
        // "Create calls?": the calls of the style before, as the user now has them, made
        // for the new style.
        const int former = before.GetInvoiceType();
        if (values.fillStyle != former && entered[values.fillStyle].IsEmpty() &&
            !entered[former].IsEmpty() && m_createCalls) {
            CTarvexInvoice made = after;
            made.SetCallDetailHandler(entered[former], former);
            made.SetInvoiceType(former);
            if (Generate(&made, 0) >= 0) {
                made.SetInvoiceType(values.fillStyle);
                const CTarvexCallDetailHandler created = FromGenerated(made);
                CTarvexInvoice with = after;
                with.SetCallDetailHandler(entered[former], former);
                if (StoredWith(with, created) <= CTarvexGm::MaxCalls())
                    entered[values.fillStyle] = created;
            }
        }
        e.entered = entered;
        return e;
    }

    // An entry screen of the invoice's style on one of its lines: `edits` calls added,
    // changed or removed, then leaving it (saved, then built). With leaveAnyway false the
    // user stays at the first question and leaves at the next try.
    void EditCalls(int which, int lineIndex, int edits, bool leaveAnyway) {
        Log(QStringLiteral("EditCalls(%1, %2, %3, %4)")
                .arg(which)
                .arg(lineIndex)
                .arg(edits)
                .arg(leaveAnyway));
        if (which >= Invoices().GetSize()) return;
        CTarvexInvoice& invoice = Invoices().ElementAt(which);
        const CTarvexPhoneHandler lines = invoice.GetPhoneHandler();
        if (lineIndex >= lines.GetSize()) return;
        const CTarvexPhone line = lines.GetAt(lineIndex);
        const int style = invoice.GetInvoiceType();
        EntryEditing editing = EnterScreen(invoice);
        const CTarvexCallDetailHandler before = invoice.GetCallDetailHandler(-1);
        CTarvexCallDetailHandler working = before;
        bool changed = false;
        QList<CTarvexCallDetail> rows;
        for (const CTarvexCallDetail& call : working.Calls())
            if (call.GetCallName() == line.GetName()) rows.append(call);
        for (int e = 0; e < edits; ++e) {
            QList<CTarvexCallDetail> next = rows;
            const int what = Choose(4);
            if (what <= 1 || next.isEmpty()) {
                CallEntry entry;
                entry.callType = CallTypeText(CallLongDistance);
                entry.number = kCalled.at(Choose(3));
                entry.minutes = QString::number(Choose(20) + 1);
                entry.callsPerMonth = QString::number(Choose(30) + 1);
                entry.timeOfDay = DayPeriodName(Choose(3) + 1);
                entry.time = QStringLiteral("%1:%2")
                                 .arg(Choose(12) + 1)
                                 .arg(Choose(60), 2, 10, QLatin1Char('0'));
                entry.pm = Choose(2) == 0;
                const QList<QDate> days = PeriodDays(invoice);
                const QDate day = style == FillTypicalDay ? TypicalDayOf(invoice)
                                  : days.isEmpty()        ? QDate()
                                                          : days.at(Choose(days.size()));
                entry.date = DateText(day);
                next.append(CallFromEntry(entry, line, style));
            } else if (what == 2) {
                CTarvexCallDetail& call = next[Choose(next.size())];
                call.SetDurationSec(call.GetDurationSec() + 60);
                call.SetTnTo(kCalled.at(Choose(3)));
            } else {
                next.removeAt(Choose(next.size()));
            }
            if (!RowsFit(editing, invoice, line.GetName(), rows, next)) continue;
            rows = next;
            changed = true;
            editing.Changed();
            ExpectUnbuilt(invoice, "a row changed");
        }
        editing.SetLineRows(line.GetName(), rows);
        // Without a change the calls stay as they were, in their order.
        Leave(which, editing, changed ? WithRows(before, line.GetName(), rows) : before,
              leaveAnyway);
        Forget(which);
    }

    // The entry screen's check of a change of line `line`'s rows from `rows` to `next`
    // (FitsInInvoice): the calls the invoice would hold with the rows as they are and as
    // they would be, counted by the editing from the rows' number and calls a month
    // (StoredCallsWithLine), the change refused past the bound unless it brings the
    // invoice nearer (CallBoundAllows). The test counts and decides for itself.
    bool RowsFit(const EntryEditing& editing, const CTarvexInvoice& invoice, const QString& line,
                 const QList<CTarvexCallDetail>& rows, const QList<CTarvexCallDetail>& next) {
        const qint64 shownNow = editing.StoredCallsWithLine(line, rows.size(), PerMonth(rows));
        const qint64 shownNext = editing.StoredCallsWithLine(line, next.size(), PerMonth(next));
        const qint64 now = StoredWith(invoice, WithRows(editing.Calls(), line, rows));
        const qint64 count = StoredWith(invoice, WithRows(editing.Calls(), line, next));
        EXPECT_EQ(shownNow, now) << "the screen counted the calls of the rows on show otherwise\n"
                                 << Steps();
        EXPECT_EQ(shownNext, count) << "the screen counted the calls of a change otherwise\n"
                                    << Steps();
        const bool fits = CallBoundAllows(shownNext, shownNow);
        EXPECT_EQ(fits, BoundAllows(count, now))
            << "a change to " << count << " calls from " << now << " was "
            << (fits ? "taken" : "refused") << " at the bound of " << CTarvexGm::MaxCalls() << "\n"
            << Steps();
        return fits;
    }

    // Rows added on an entry screen of invoice `which`, line `lineIndex`, with the bound
    // where the first brings the invoice exactly: it is taken, the next refused. (Not
    // where another invoice holds more: it would pass the bound.)
    void AddRowsAtTheBound(int which, int lineIndex) {
        Log(QStringLiteral("AddRowsAtTheBound(%1, %2)").arg(which).arg(lineIndex));
        if (which >= Invoices().GetSize()) return;
        CTarvexInvoice& invoice = Invoices().ElementAt(which);
        const CTarvexPhoneHandler lines = invoice.GetPhoneHandler();
        if (lineIndex >= lines.GetSize() || PeriodDays(invoice).isEmpty()) return;
        const CTarvexPhone line = lines.GetAt(lineIndex);
        const int style = invoice.GetInvoiceType();
        CallEntry entry;
        entry.callType = CallTypeText(CallLongDistance);
        entry.number = kCalled.at(1);
        entry.minutes = QStringLiteral("3");
        entry.callsPerMonth = QStringLiteral("17");
        entry.timeOfDay = DayPeriodName(PeriodEvening);
        entry.time = QStringLiteral("7:45");
        entry.pm = true;
        entry.date =
            DateText(style == FillTypicalDay ? TypicalDayOf(invoice) : PeriodDays(invoice).at(2));
        const CTarvexCallDetail row = CallFromEntry(entry, line, style);
        EntryEditing editing = EnterScreen(invoice);
        QList<CTarvexCallDetail> rows;
        for (const CTarvexCallDetail& call : editing.Calls().Calls())
            if (call.GetCallName() == line.GetName()) rows.append(call);
        QList<CTarvexCallDetail> next = rows;
        next.append(row);
        const qint64 bound = StoredWith(invoice, WithRows(editing.Calls(), line.GetName(), next));
        for (int i = 0; i < Invoices().GetSize(); ++i)
            if (StoredNow(Invoices().GetAt(i)) > bound) return;
        SetBound(bound);
        EXPECT_TRUE(RowsFit(editing, invoice, line.GetName(), rows, next)) << Steps();
        QList<CTarvexCallDetail> more = next;
        more.append(row);
        EXPECT_FALSE(RowsFit(editing, invoice, line.GetName(), next, more)) << Steps();
        editing.Changed();
        editing.SetLineRows(line.GetName(), next);
        Leave(which, editing, WithRows(editing.Calls(), line.GetName(), next), true);
        Forget(which);
    }

    // "Import Calls..." on the entry screen of an invoice of any style, on one of its
    // lines: the file holds the recorded calls of `poolMask` (of a pool shared by every
    // file, so files overlap), some twice when `repeats`; then the screen is left.
    void Import(int which, int lineIndex, int poolMask, bool repeats) {
        Log(QStringLiteral("Import(%1, %2, %3, %4)")
                .arg(which)
                .arg(lineIndex)
                .arg(poolMask)
                .arg(repeats));
        if (which >= Invoices().GetSize()) return;
        CTarvexInvoice& invoice = Invoices().ElementAt(which);
        const CTarvexPhoneHandler lines = invoice.GetPhoneHandler();
        const QList<QDate> days = PeriodDays(invoice);
        if (lineIndex >= lines.GetSize() || days.isEmpty()) return;
        const int style = invoice.GetInvoiceType();
        const QDate typicalDay = TypicalDayOf(invoice);
        const QDate firstDay = style == FillTypicalDay ? typicalDay.addDays(-1) : days.last();
        CTarvexCallDetailHandler recorded;
        for (int i = 0; i < kPoolSize; ++i) {
            if (!(poolMask & (1 << (i % 12)))) continue;
            // The first day's calls have no calling number: they take the line the screen
            // shows. The others of one number, hour and line come on three days: an
            // estimate row takes them together.
            const QString from = i / 9 == 0 ? QString() : kNumbers.at(i % 9 % 4);
            recorded.Add(PoolCall(i, firstDay, from));
            if (repeats && i % 5 == 0) recorded.Add(PoolCall(i, firstDay, from));
        }
        const QString current = lines.GetAt(lineIndex).GetName();
        const CTarvexCallDetailHandler calls = Belonging(invoice, current, recorded);
        if (calls.IsEmpty()) return;  // "Could not find any calls matching ..."
        // What the test expects: each call of the file on the screen's day (the typical
        // day), once, unless the invoice already counts it.
        QSet<std::pair<QString, QString>> fresh;
        for (const CTarvexCallDetail& call : calls.Calls())
            if (style != FillTypicalDay || call.GetTime().date() == typicalDay)
                fresh.insert({call.GetCallName(), RecordedCallKey(call)});
        // What the invoice counted before, as the test last knew it (after a step that
        // changed its calls otherwise, as it holds them).
        const auto key = std::make_pair(invoice.GetFileNumber(), style);
        if (!m_imported.contains(key)) m_imported.insert(key, HeldRecorded(invoice, style));
        fresh.subtract(m_imported.value(key));
        // The calls that arrive: each new recorded call once, in the file's order.
        CTarvexCallDetailHandler arriving;
        QSet<std::pair<QString, QString>> taken;
        for (const CTarvexCallDetail& call : calls.Calls()) {
            const std::pair<QString, QString> known{call.GetCallName(), RecordedCallKey(call)};
            if (fresh.contains(known) && !taken.contains(known)) arriving.Add(call);
            taken.insert(known);
        }
        // They come after the calls held: an estimate condenses them into rows that know
        // their calls; a list of single calls takes each, keeping the key it was recorded
        // with. Nothing comes when the invoice would then pass the bound.
        const CTarvexCallDetailHandler before = invoice.GetCallDetailHandler(-1);
        CTarvexCallDetailHandler predicted = before;
        if (style == FillRoughEstimate) {
            predicted.Append(Condensed(arriving, true));
        } else {
            for (CTarvexCallDetail call : arriving.Calls()) {
                call.SetRecordedCalls({RecordedCallKey(call)});
                predicted.Add(call);
            }
        }
        const bool fits =
            !arriving.IsEmpty() && BoundAllows(StoredWith(invoice, predicted), StoredNow(invoice));
        const CTarvexCallDetailHandler working = fits ? predicted : before;
        EntryEditing editing = EnterScreen(invoice);
        const qint64 countedBefore = CountedCalls(before, style);
        RecordedFile file(recorded);
        AcceptAll rating;
        const ImportOutcome outcome = editing.Import(ReadRecordedCalls(
            file,
            editing.ImportRequestFor(QStringLiteral("Dialer"), QString(), current, typicalDay),
            rating));
        Tell(ImportOutcomeText(outcome));
        EXPECT_EQ(outcome.added > 0, fits)
            << "an import " << (fits ? "refused" : "took") << " calls that the bound "
            << (fits ? "allows" : "refuses") << "\n"
            << Steps();
        EXPECT_EQ(editing.Calls(), working)
            << "the import added other calls than the file's new ones\n"
            << "  before: " << Describe(before).toStdString()
            << "\n  expected: " << Describe(working).toStdString()
            << "\n  after: " << Describe(editing.Calls()).toStdString() << "\n"
            << Steps();
        if (fits) {
            // Held before its box says anything: a program ended meanwhile keeps them.
            EXPECT_EQ(invoice.GetCallDetailHandler(style), working)
                << "the imported calls were not held in the invoice\n"
                << Steps();
            ExpectUnbuilt(invoice, "an import added calls");
            EXPECT_EQ(CountedCalls(editing.Calls(), style) - countedBefore, fresh.size())
                << "the import counted its recorded calls otherwise than once each\n"
                << Steps();
            m_imported[key].unite(fresh);
        }
        Leave(which, editing, working, true);
    }

    // "Calls were placed on:" of a typical-day invoice: the `dayIndex`-th day of its
    // period, then the screen is left.
    void SampleDay(int which, int dayIndex) {
        Log(QStringLiteral("SampleDay(%1, %2)").arg(which).arg(dayIndex));
        if (which >= Invoices().GetSize()) return;
        CTarvexInvoice& invoice = Invoices().ElementAt(which);
        const QList<QDate> days = PeriodDays(invoice);
        if (invoice.GetInvoiceType() != FillTypicalDay || days.isEmpty()) return;
        const QDate day = days.at(dayIndex % days.size());
        const CTarvexCallDetailHandler before = invoice.GetCallDetailHandler(-1);
        int month = 0, dayOfMonth = 0, year = 0;
        invoice.GetSampleDayDate(month, dayOfMonth, year);
        const bool otherDay = QDate(year, month, dayOfMonth) != day;
        // What the user expects: every call of the day at its own time on the new day.
        CTarvexCallDetailHandler expected = before;
        for (int i = 0; i < expected.GetSize(); ++i) {
            CTarvexCallDetail& call = expected.ElementAt(i);
            call.SetTime(CallLocalTime(day, call.GetTime().time()));
        }
        EntryEditing editing = EnterScreen(invoice);
        EXPECT_EQ(editing.ChooseSampleDay(day), otherDay || expected != before) << Steps();
        EXPECT_EQ(editing.Calls(), expected) << Steps();
        invoice.GetSampleDayDate(month, dayOfMonth, year);
        EXPECT_EQ(QDate(year, month, dayOfMonth), day) << Steps();
        if (otherDay || expected != before) {
            // Kept at once, before the screen is left.
            EXPECT_EQ(invoice.GetCallDetailHandler(-1), expected) << Steps();
            ExpectUnbuilt(invoice, "the sample day changed");
        }
        Leave(which, editing, expected, true);
        Forget(which);
    }

    // A folder in the place of an invoice's file: its saves fail until it goes.
    void BlockFile(int which) {
        Log(QStringLiteral("BlockFile(%1)").arg(which));
        if (which >= Invoices().GetSize()) return;
        const unsigned number = Invoices().GetAt(which).GetFileNumber();
        if (number != 0) Block(FileName(number));
    }
    // The same for the phone lines' file.
    void BlockPhones() {
        Log(QStringLiteral("BlockPhones()"));
        Block(QStringLiteral("phones.json"));
    }

    // The folders go, and the next save of the program writes what waited.
    void UnblockFiles() {
        Log(QStringLiteral("UnblockFiles()"));
        FreeFiles();
        AfterUserSave();
    }

    // An invoice file that cannot be read waits in the folder for the next start (cut
    // short, or of a newer format).
    void DamageFile(bool newer) {
        Log(QStringLiteral("DamageFile(%1)").arg(newer));
        // A number no invoice and no file has (new invoices take the numbers after it).
        QDir data(m_folder);
        unsigned number = 9000 + m_damaged++;
        for (int i = 0; i < Invoices().GetSize(); ++i)
            number = qMax(number, Invoices().GetAt(i).GetFileNumber() + 1);
        while (data.exists(FileName(number)) || data.exists(FileName(number) + ".aside")) ++number;
        QFile file(data.filePath(FileName(number)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(newer ? QByteArray("{\"format\":\"invoice\",\"version\":999}")
                         : QByteArray("{\"format\":\"invoice\",\"version\":1,\"name\":"));
        ++m_damagedWaiting;
    }

    // The program ends while files cannot be written: the last save fails and says so;
    // the user frees the files and the program tries again, which writes everything.
    void FailedExit() {
        Log(QStringLiteral("FailedExit()"));
        if (m_blocked.isEmpty()) return;
        m_doc->SaveForExit();  // fails where a changed file waits to be written
        FreeFiles();
        Ended();
    }

    // The program ends (its last save with every file writable) and starts again; files
    // it could not read are put aside when the user says so (`removeDamaged`).
    void Restart(bool removeDamaged = true) {
        Log(QStringLiteral("Restart(%1)").arg(removeDamaged));
        UnblockFiles();
        m_removeDamaged = removeDamaged;
        Ended();
    }

    // The program ends, and another program writes names the rule refuses into its files:
    // the phone lines' file gets `repeats` more lines named "Home" and two of a name
    // `length` characters long; every invoice takes that long name, for itself and for
    // each of its lines of a number of their own (their calls with them), and with
    // `sharedNumbers` for its lines that share a number too. The program starts again and
    // mends the names before anything reads them, as it does at every start; its next save
    // writes them. Every name is then unique in its list and within the rule, every call
    // that tells its line stays with it, no entered call is lost, an invoice with two lines
    // of one name and one number is no longer built (its generated calls were made while
    // their calls could not be told apart), and a second mending changes nothing.
    void DamageNames(int repeats, int length, bool sharedNumbers = false) {
        Log(QStringLiteral("DamageNames(%1, %2, %3)").arg(repeats).arg(length).arg(sharedNumbers));
        UnblockFiles();
        EXPECT_TRUE(m_doc->SaveForExit().isEmpty()) << Steps();
        m_doc.reset();
        const QString longName(length, QLatin1Char('n'));
        CTarvexPhoneHandler stored;
        stored.Load();
        CTarvexPhoneHandler phones = stored;  // a copy: written once, below
        for (int i = 0; i < repeats; ++i)
            phones.Add(CTarvexPhone(QStringLiteral("Home"), kNumbers.at(i % 4), 'R', kPlans.at(0)));
        for (int i = 0; i < 2; ++i)
            phones.Add(CTarvexPhone(longName, kNumbers.at(i), 'B', kPlans.at(0)));
        ASSERT_EQ(phones.Save(), 0);
        // The line of each call (by index; -1 where the file cannot tell: its calling
        // number is not that of exactly one line), by file number.
        QHash<unsigned, QList<QList<int>>> lineOfCall;
        QSet<unsigned> unbuilt;  // invoices with two lines of one name and one number
        CTarvexInvoiceHandler invoices;
        QList<unsigned> failed;
        invoices.Load(failed);
        for (int i = 0; i < invoices.GetSize(); ++i) {
            CTarvexInvoice& invoice = invoices.ElementAt(i);
            CTarvexPhoneHandler lines = invoice.GetPhoneHandler();
            QList<CTarvexCallDetailHandler> calls = CallsOf(invoice);
            QList<QList<int>>& owners = lineOfCall[invoice.GetFileNumber()];
            // Lines of a number of their own take the long name; lines that share a number
            // only with `sharedNumbers`: their calls can then be told apart in no file.
            const auto ownNumber = [&](int l) {
                int sharing = 0;
                for (int o = 0; o < lines.GetSize(); ++o)
                    sharing += lines.GetAt(o).GetNumber() == lines.GetAt(l).GetNumber() ? 1 : 0;
                return sharing == 1;
            };
            const auto takesName = [&](int l) { return sharedNumbers || ownNumber(l); };
            for (int l = 0; l < lines.GetSize(); ++l)
                if (!ownNumber(l) && sharedNumbers) unbuilt.insert(invoice.GetFileNumber());
            for (CTarvexCallDetailHandler& handler : calls) {
                owners.append(QList<int>());
                for (int c = 0; c < handler.GetSize(); ++c) {
                    CTarvexCallDetail& call = handler.ElementAt(c);
                    int owner = lines.Find(call.GetCallName());
                    int sharing = 0;
                    for (int l = 0; l < lines.GetSize(); ++l)
                        sharing += lines.GetAt(l).GetNumber() == call.GetTnFrom() ? 1 : 0;
                    if (owner != -1 &&
                        (sharing != 1 || lines.GetAt(owner).GetNumber() != call.GetTnFrom()))
                        owner = -1;
                    owners.last().append(owner);
                    if (const int l = lines.Find(call.GetCallName()); l != -1 && takesName(l))
                        call.SetCallName(longName);
                }
            }
            for (int l = 0; l < lines.GetSize(); ++l)
                if (takesName(l)) lines.ElementAt(l).SetName(longName);
            invoice.SetName(longName);
            invoice.SetPhoneHandler(lines);
            for (int style = FillRoughEstimate; style <= FillAllCalls; ++style)
                invoice.SetCallDetailHandler(calls[style], style);
            invoice.SetGeneratedCallDetailHandler(calls.last());
            ASSERT_EQ(invoices.Save(i), 0);
        }
        Start();
        m_imported.clear();  // the calls' lines have other names now
        const QList<NameChange> changes = MendNames(Phones(), Invoices());
        EXPECT_FALSE(changes.isEmpty()) << Steps();
        CheckNames(Phones(), Invoices(), "mended at start");
        for (int i = 0; i < Invoices().GetSize(); ++i) {
            const CTarvexInvoice invoice = Invoices().GetAt(i);
            const CTarvexPhoneHandler lines = invoice.GetPhoneHandler();
            const QList<QList<int>> owners = lineOfCall.value(invoice.GetFileNumber());
            const QList<CTarvexCallDetailHandler> calls = CallsOf(invoice);
            const bool built = !unbuilt.contains(invoice.GetFileNumber());
            if (!built) {
                EXPECT_EQ(invoice.GetNumberOfGeneratedCalls(), 0)
                    << "invoice " << i << " kept calls made while two of its lines could not "
                    << "be told apart\n"
                    << Steps();
                if (invoice.GetNumberOfCalls(-1) > 0) {
                    EXPECT_FALSE(UnbuiltInvoiceText(invoice).isEmpty()) << Steps();
                }
            }
            for (int h = 0; h < owners.size() && h < calls.size(); ++h) {
                if (h == calls.size() - 1 && !built) continue;  // the generated calls, gone
                EXPECT_EQ(calls[h].GetSize(), owners[h].size()) << Steps();
                for (int c = 0; c < calls[h].GetSize() && c < owners[h].size(); ++c) {
                    if (owners[h][c] == -1) continue;
                    EXPECT_EQ(calls[h].GetAt(c).GetCallName(), lines.GetAt(owners[h][c]).GetName())
                        << "a call of invoice " << i << " left its line\n"
                        << Steps();
                }
            }
        }
        CTarvexPhoneHandler again = Phones();
        CTarvexInvoiceHandler againInvoices = Invoices();
        EXPECT_TRUE(MendNames(again, againInvoices).isEmpty()) << "a second mending changed names\n"
                                                               << Steps();
        SavePhoneLines();
        for (int i = 0; i < Invoices().GetSize(); ++i) {
            m_entered[i] = EnteredOf(Invoices().GetAt(i));
            SaveInvoice(i, true);
        }
        Snapshot();
    }

    // Invoice Details with keys typed over its date lists (the lists show the invoice's
    // date): each of `keys` goes to one list, key by key, the list's row moving as the
    // type-ahead finds it (TypeAheadRow from the row shown); the row found is taken when
    // the keys stop. Then OK with the date shown, and `yes` the answer to "Invalid Calls"
    // (move the calls, or keep the old date). One question at most; the date stored is
    // the one typed, or the old one on No.
    void TypeDate(int which, const QList<std::pair<InvoiceDateLists::List, QString>>& keys,
                  bool yes, const QDate& expected) {
        Log(QStringLiteral("TypeDate(%1, ..., %2)").arg(which).arg(yes));
        if (which >= Invoices().GetSize()) return;
        const CTarvexInvoice before = Invoices().GetAt(which);
        const QDate today(2026, 12, 13);
        QList<unsigned> years = m_doc->GetYears();
        if (years.isEmpty()) years = {1997, 1998, 1999};
        InvoiceDateLists lists;
        StoredDate stored{before.GetDateAsOf().month(), before.GetDateAsOf().day(),
                          before.GetDateAsOf().year()};
        lists.Refresh(today, years, stored);
        ASSERT_EQ(lists.Date(), before.GetDateAsOf()) << Steps();
        for (const auto& [list, typed] : keys) {
            int row = lists.Selected(list);
            for (int k = 1; k <= typed.size(); ++k)
                if (const int found = TypeAheadRow(lists.Items(list), row, typed.left(k));
                    found >= 0)
                    row = found;
            ASSERT_TRUE(lists.Select(list, lists.Items(list).at(row))) << Steps();
            StoredDate none;
            lists.Refresh(today, years, none);
        }
        EXPECT_EQ(lists.Date(), expected) << Steps();
        InvoiceSheetValues values;
        values.name = before.GetName();
        values.asOfMonth = lists.Date().month();
        values.asOfDay = lists.Date().day();
        values.asOfYear = lists.Date().year();
        values.fillStyle = before.GetInvoiceType();
        values.phones = before.GetPhoneHandler();
        m_shift = yes ? ShiftAnswer::Shift : ShiftAnswer::KeepOldDate;
        m_createCalls = false;
        m_removeOther = false;
        m_shiftQuestions = 0;
        const Expected predicted = Predict(before, m_entered[which], values);
        const DetailsResult result = ChangeInvoiceDetails(Invoices(), which, values, *this, *this);
        EXPECT_LE(m_shiftQuestions, 1) << Steps();
        EXPECT_EQ(Invoices().GetAt(which).GetDateAsOf(),
                  yes || m_shiftQuestions == 0 ? lists.Date() : before.GetDateAsOf())
            << Steps();
        if (result == DetailsResult::Changed) m_entered[which] = predicted.entered;
        Forget(which);
        RunBuilds();
    }

    // ------------------------------------------------------------------ the invariants

    void Check(const char* where) {
        SCOPED_TRACE(where);
        CheckNames(Phones(), Invoices(), "memory");
        CheckLines();
        Snapshot();
        for (int i = 0; i < Invoices().GetSize(); ++i) {
            const CTarvexInvoice invoice = Invoices().GetAt(i);
            CheckBuilt(invoice, "memory");
            const QStringList faults = InvoiceRuleFaults(invoice, Generate);
            EXPECT_TRUE(faults.isEmpty())
                << "invoice " << i << " breaks the rules of an invoice:\n  "
                << faults.join(QStringLiteral("\n  ")).toStdString() << "\n"
                << Steps();
            if (StoredNow(invoice) <= CTarvexGm::MaxCalls())
                m_pastBound.remove(invoice.GetFileNumber());
            EXPECT_TRUE(StoredNow(invoice) <= CTarvexGm::MaxCalls() ||
                        m_pastBound.contains(invoice.GetFileNumber()))
                << "invoice " << i << " cannot be built: it would hold " << StoredNow(invoice)
                << " calls\n"
                << Steps();
            for (int style = FillRoughEstimate; style <= FillAllCalls; ++style)
                EXPECT_EQ(invoice.GetCallDetailHandler(style), m_entered[i][style])
                    << "the calls entered in style " << style << " of invoice " << i
                    << " changed\n  now: "
                    << Describe(invoice.GetCallDetailHandler(style)).toStdString()
                    << "\n  entered: " << Describe(m_entered[i][style]).toStdString() << "\n"
                    << Steps();
        }
        // Every file, whatever waits to be written: its generated calls fit what it holds.
        CTarvexInvoiceHandler stored;
        QList<unsigned> failed;
        stored.Load(failed);
        for (int i = 0; i < stored.GetSize(); ++i) CheckBuilt(stored.GetAt(i), "file");
        if (!m_builds.empty() || !m_blocked.isEmpty()) return;
        // Nothing waits: the files are what memory holds (files damaged on purpose aside).
        EXPECT_EQ(failed.size(), m_damagedWaiting) << Steps();
        ASSERT_EQ(stored.GetSize(), Invoices().GetSize()) << Steps();
        for (int i = 0; i < stored.GetSize(); ++i)
            EXPECT_TRUE(stored.GetAt(i) == Invoices().GetAt(i))
                << "the file of invoice " << i << " differs from memory\n"
                << Steps();
        CTarvexPhoneHandler lines;
        lines.Load();
        EXPECT_EQ(lines, Phones()) << Steps();
    }

    std::string Steps() const { return m_steps.join(QLatin1Char('\n')).toStdString(); }

    // ------------------------------------------------------------------ questions, jobs

    bool UpdateInvoices() override { return m_updateInvoices; }
    bool LeaveAnyway(LeaveQuestion, const QString&) override { return m_leaveAnyway; }
    bool CreateCalls() override { return m_createCalls; }
    ShiftAnswer ShiftCalls(const QString&) override {
        ++m_shiftQuestions;
        return m_shift;
    }
    bool RemoveOtherCalls(const QString&) override { return m_removeOther; }
    void Tell(const QString&) override {}

    bool StartBuild(CTarvexInvoice& invoice, int) override {
        auto job = std::make_unique<InvoiceBuild>();
        job->dontKnowPlan = kPlans.at(1);
        BeginBuild(*job, &invoice);
        m_fails.push_back(Choose(8) == 0);
        m_builds.push_back(std::move(job));
        return true;
    }
    // A save of the user-interface thread: then every earlier failure is tried again
    // (a build's own save reports its failure, and tries again, when it is in place).
    void SaveInvoice(int index, bool report) override {
        Invoices().Save(index);
        if (report) AfterUserSave();
    }
    void SavePhoneLines() override {
        Phones().Save();
        AfterUserSave();
    }

    // The call bound of the program the steps run (an older one had a larger bound).
    void SetBound(qint64 bound) {
        Log(QStringLiteral("SetBound(%1)").arg(bound));
        CTarvexGm::SetMaxCalls(bound);
        for (int i = 0; i < Invoices().GetSize(); ++i)
            if (StoredNow(Invoices().GetAt(i)) > bound)
                m_pastBound.insert(Invoices().GetAt(i).GetFileNumber());
    }
    // The calls invoice `which` would hold with fill style `style` and its calls alone.
    qint64 StoredWithOnly(int which, int style) {
        CTarvexInvoice invoice = Invoices().GetAt(which);
        invoice.SetInvoiceType(style);
        for (int other = FillRoughEstimate; other <= FillAllCalls; ++other)
            if (other != style) invoice.SetCallDetailHandler(CTarvexCallDetailHandler(), other);
        return StoredNow(invoice);
    }

private:
    CTarvexPhoneHandler& Phones() { return m_doc->GetPhoneHandler(); }
    CTarvexInvoiceHandler& Invoices() { return m_doc->GetInvoiceHandler(); }

    void Start() {
        m_doc = std::make_unique<CTarvexDoc>();
        ASSERT_TRUE(m_doc->OnNewDocument());
        // Files that could not be read: put aside when the user says so.
        QList<unsigned>& failed = m_doc->GetFailedInvoiceFiles();
        if (!failed.isEmpty()) Invoices().RemoveAt(failed, m_removeDamaged ? 1 : 0);
        m_damagedWaiting = static_cast<int>(failed.size());
        m_entered.clear();
        m_origins.clear();
        for (int i = 0; i < Invoices().GetSize(); ++i) {
            m_entered.append(EnteredOf(Invoices().GetAt(i)));
            m_origins.append(QList<int>());
        }
        m_phoneIds.clear();
        for (int i = 0; i < Phones().GetSize(); ++i) m_phoneIds.append(m_nextPhoneId++);
        Snapshot();
    }

    // The program's end (its last save; a failure was reported and retried) and a new
    // start, which reads back what it wrote.
    void Ended() {
        EXPECT_TRUE(m_doc->SaveForExit().isEmpty()) << Steps();
        QList<unsigned> numbers;
        for (int i = 0; i < Invoices().GetSize(); ++i)
            numbers << Invoices().GetAt(i).GetFileNumber();
        const QList<QList<CTarvexCallDetailHandler>> entered = m_entered;
        const QList<QList<int>> origins = m_origins;
        const QList<int> phoneIds = m_phoneIds;
        const CTarvexPhoneHandler phones = Phones();
        QList<CTarvexInvoice> invoices;
        for (int i = 0; i < Invoices().GetSize(); ++i) invoices << Invoices().GetAt(i);
        m_doc.reset();
        Start();
        EXPECT_EQ(Phones(), phones) << Steps();
        m_phoneIds = phoneIds;
        ASSERT_EQ(Invoices().GetSize(), invoices.size()) << Steps();
        m_entered.clear();
        m_origins.clear();
        for (int i = 0; i < Invoices().GetSize(); ++i) {
            const int was = static_cast<int>(numbers.indexOf(Invoices().GetAt(i).GetFileNumber()));
            ASSERT_NE(was, -1) << Steps();
            EXPECT_TRUE(Invoices().GetAt(i) == invoices[was])
                << "invoice " << i << " read back otherwise\n"
                << Steps();
            m_entered.append(entered[was]);
            m_origins.append(origins[was]);
        }
        m_imported.clear();
        Snapshot();
        CTarvexPhoneHandler mendedPhones = Phones();
        CTarvexInvoiceHandler mendedInvoices = Invoices();
        EXPECT_TRUE(MendNames(mendedPhones, mendedInvoices).isEmpty())
            << "names read back that the rule mends\n"
            << Steps();
    }

    // The calls entered in each fill style, then the generated ones.
    static QList<CTarvexCallDetailHandler> CallsOf(const CTarvexInvoice& invoice) {
        QList<CTarvexCallDetailHandler> calls;
        for (int style = FillRoughEstimate; style <= FillAllCalls; ++style)
            calls.append(invoice.GetCallDetailHandler(style));
        calls.append(invoice.GetGeneratedCallDetailHandler());
        return calls;
    }
    static QList<CTarvexCallDetailHandler> EnteredOf(const CTarvexInvoice& invoice) {
        return {invoice.GetCallDetailHandler(FillRoughEstimate),
                invoice.GetCallDetailHandler(FillTypicalDay),
                invoice.GetCallDetailHandler(FillAllCalls)};
    }

    // The invoice as the sheet's values would make it (the "Invalid Calls" answer aside).
    CTarvexInvoice WithValues(const CTarvexInvoice& invoice, const InvoiceSheetValues& values) {
        CTarvexInvoice changed = invoice;
        WriteBackInvoice(changed, Invoices(), values, [this](const QString&) { return m_shift; });
        return changed;
    }

    // The step's choice, and a choice inside a step (the edits of an entry screen, a build
    // that fails) from a generator of its own: the steps printed with their seed replay
    // exactly.
    int Pick(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }
    int Choose(int n) { return static_cast<int>(m_inner() % static_cast<unsigned>(n)); }
    QString Any(const QStringList& list) { return list.at(Pick(static_cast<int>(list.size()))); }
    QDate AnyDate() { return QDate(1998, 1 + Pick(6), 1 + Pick(28)); }
    static QString DefaultName(const QDate& asOf) {
        return QLocale::c().toString(asOf, QStringLiteral("MMMM yyyy"));
    }
    static QString FileName(unsigned number) {
        return QStringLiteral("invoice-%1.json").arg(number, 4, 10, QLatin1Char('0'));
    }
    void Log(const QString& step) { m_steps << QStringLiteral("  ") + step; }

    void Block(const QString& name) {
        QDir data(m_folder);
        if (m_blocked.contains(name) || !data.exists(name)) return;
        // The file waits aside (as a full disk keeps it) while a folder takes its place.
        ASSERT_TRUE(data.rename(name, name + QStringLiteral(".aside")));
        ASSERT_TRUE(data.mkpath(name + QStringLiteral("/in the way")));
        m_blocked.insert(name);
    }

    // The folders in the files' places go, and the files come back.
    void FreeFiles() {
        QDir data(m_folder);
        for (const QString& name : std::as_const(m_blocked)) {
            ASSERT_TRUE(QDir(data.filePath(name)).removeRecursively());
            ASSERT_TRUE(data.rename(name + QStringLiteral(".aside"), name));
        }
        m_blocked.clear();
    }

    void AfterUserSave() {
        QList<OrblyFileFailure> failures;
        m_doc->SaveUnsaved(&failures);
    }

    // Phone Details or a rename in place, through the core; what the user expects of the
    // invoices made from the line: its values, and its calls with them, when he says yes.
    void Change(int which, const CTarvexPhone& line, bool yes) {
        const int id = m_phoneIds.at(which);
        const CTarvexPhone before = Phones().GetAt(which);
        m_updateInvoices = yes;
        const QList<int> changed = ChangePhoneLine(Phones(), Invoices(), which, line, *this, *this);
        ExpectLineUpdates(changed, before, line, id);
        RunBuilds();
    }

    // The invoices `changed` took phone line `before`'s new values `line` (phone line `id`):
    // each was made from it, and its calls of that line follow.
    void ExpectLineUpdates(const QList<int>& changed, const CTarvexPhone& before,
                           const CTarvexPhone& line, int id) {
        for (const int i : changed) {
            const CTarvexInvoice& invoice = Invoices().GetAt(i);
            const int own = invoice.GetPhoneHandler().Find(line.GetName());
            // Made from this phone line, or from one of the same name and number (one
            // deleted, or renamed away, and made again): the same line to the user.
            const CTarvexPhoneHandler was = m_lines.value(invoice.GetFileNumber());
            const int wasOwn = was.Find(before.GetName());
            EXPECT_TRUE(m_origins[i].value(own, -1) == id ||
                        (wasOwn != -1 && was.GetAt(wasOwn).GetNumber() == before.GetNumber()))
                << "invoice " << i << " took the values of a phone line its line '"
                << before.GetName().toStdString() << "' was not made from\n"
                << Steps();
            if (own >= 0 && own < m_origins[i].size()) m_origins[i][own] = id;
            for (int style = FillRoughEstimate; style <= FillAllCalls; ++style) {
                CTarvexCallDetailHandler& calls = m_entered[i][style];
                for (int c = 0; c < calls.GetSize(); ++c) {
                    CTarvexCallDetail& call = calls.ElementAt(c);
                    if (call.GetCallName() != before.GetName()) continue;
                    call.SetCallName(line.GetName());
                    call.SetTnFrom(line.GetNumber());
                    call.SetBusResInd(line.GetType());
                    call.SetUserPlan(line.GetPlanName());
                }
            }
            Forget(i);
        }
    }

    // An entry screen entered on `invoice`: its editing, nothing changed yet.
    static EntryEditing EnterScreen(CTarvexInvoice& invoice) {
        EntryEditing editing;
        editing.TakeOver(&invoice);
        editing.Entered();
        return editing;
    }
    // From an entry screen's first change the invoice holds no calls made from the rows
    // as they were.
    void ExpectUnbuilt(const CTarvexInvoice& invoice, const char* after) {
        EXPECT_EQ(invoice.GetNumberOfGeneratedCalls(), 0)
            << "the invoice kept its built calls after " << after << "\n"
            << Steps();
    }

    // Leaving an entry screen whose calls the user expects to be `expected` (the style's),
    // as the screen leaves; the user stays at the first question unless `leaveAnyway`,
    // and then leaves again.
    void Leave(int which, EntryEditing& editing, const CTarvexCallDetailHandler& expected,
               bool leaveAnyway) {
        CTarvexInvoice& invoice = Invoices().ElementAt(which);
        m_leaveAnyway = leaveAnyway;
        LeaveAction action = editing.Leave(Invoices(), *this, *this);
        if (action == LeaveAction::Stay) {
            m_leaveAnyway = true;
            action = editing.Leave(Invoices(), *this, *this);
        }
        ASSERT_NE(action, LeaveAction::Stay) << Steps();
        // What the user entered, whatever the program did with it.
        m_entered[which][invoice.GetInvoiceType()] = expected;
        if (action == LeaveAction::SaveAndBuild) Check("while its build runs");
        RunBuilds();
    }

    // The worker's builds, one after another, each put in place and saved as it ends; a
    // "Data discrepancy" is answered with each choice in turn.
    void RunBuilds() {
        while (!m_builds.empty()) {
            std::unique_ptr<InvoiceBuild> job = std::move(m_builds.front());
            const bool fails = m_fails.front();
            m_builds.pop_front();
            m_fails.pop_front();
            const InvoiceGenerator generate =
                fails ? InvoiceGenerator(FailToGenerate) : InvoiceGenerator(Generate);
            bool forgetPlan = false;
            if (BuildUntilQuestion(*job, generate)) {
                job->choice = Choose(3);
                forgetPlan = job->choice == ChoiceForgetPlan;
                ApplyDiscrepancyChoice(*job, generate, m_rating);
            }
            FinishBuild(*job);
            const int index = PutBuildInPlace(Invoices(), *job);
            if (index != -1) {
                // Unless the generator is made to fail, an invoice with calls within the
                // bound is built.
                const CTarvexInvoice& built = Invoices().GetAt(index);
                if (!fails && built.GetNumberOfCalls(-1) > 0 &&
                    StoredNow(built) <= CTarvexGm::MaxCalls()) {
                    EXPECT_GE(job->result, 0)
                        << "the build of invoice " << index << " within the bound failed\n"
                        << Steps();
                }
                Invoices().Save(index);
                // "calls without using the plan entered": the user's choice drops the
                // plans of the invoice's lines and of its calls of this style.
                if (forgetPlan && job->result >= 0) {
                    const CTarvexInvoice& invoice = Invoices().GetAt(index);
                    CTarvexCallDetailHandler& calls = m_entered[index][invoice.GetInvoiceType()];
                    for (int c = 0; c < calls.GetSize(); ++c)
                        calls.ElementAt(c).SetUserPlan(kPlans.at(1));
                    m_lines[invoice.GetFileNumber()] = invoice.GetPhoneHandler();
                }
            }
            AfterUserSave();
            Check(fails ? "after a failed build" : "after a build");
        }
        Snapshot();
    }

    // ---- recorded calls

    // The test knows no more which recorded calls invoice `which` counts (its calls were
    // changed otherwise than by an import): the next import starts from what it holds.
    void Forget(int which) {
        if (which >= Invoices().GetSize()) return;
        const unsigned number = Invoices().GetAt(which).GetFileNumber();
        for (int style = FillRoughEstimate; style <= FillAllCalls; ++style)
            m_imported.remove({number, style});
    }
    // The recorded calls the invoice holds in a style: the single calls, and the calls an
    // estimate row was made of.
    static QSet<std::pair<QString, QString>> HeldRecorded(const CTarvexInvoice& invoice,
                                                          int style) {
        QSet<std::pair<QString, QString>> held;
        for (const CTarvexCallDetail& call : invoice.GetCallDetailHandler(style).Calls()) {
            if (call.GetRecordedCalls().isEmpty())
                held.insert({call.GetCallName(), RecordedCallKey(call)});
            for (const QString& key : call.GetRecordedCalls())
                held.insert({call.GetCallName(), key});
        }
        return held;
    }

    // ---- line identity

    // The lines of every invoice as they are now (by file number).
    void Snapshot() {
        m_lines.clear();
        for (int i = 0; i < Invoices().GetSize(); ++i)
            m_lines.insert(Invoices().GetAt(i).GetFileNumber(),
                           Invoices().GetAt(i).GetPhoneHandler());
        m_sheetEdited = {-1, QString()};
    }

    // An invoice line that changed since the last step took the values of the phone line
    // it was made from, or was edited in the invoice's own sheet.
    void CheckLines() {
        for (int i = 0; i < Invoices().GetSize(); ++i) {
            const CTarvexInvoice invoice = Invoices().GetAt(i);
            const CTarvexPhoneHandler lines = invoice.GetPhoneHandler();
            const auto was = m_lines.constFind(invoice.GetFileNumber());
            if (was == m_lines.cend() || m_origins[i].size() != lines.GetSize()) continue;
            for (int l = 0; l < lines.GetSize(); ++l) {
                const CTarvexPhone line = lines.GetAt(l);
                const int before = was->Find(line.GetName());
                if (before != -1 && was->GetAt(before) == line) continue;
                if (m_sheetEdited.first == i && m_sheetEdited.second == line.GetName()) continue;
                const int origin = static_cast<int>(m_phoneIds.indexOf(m_origins[i].at(l)));
                if (before == -1 && origin == -1) continue;  // a line new to the invoice
                EXPECT_TRUE(origin != -1 && Phones().GetAt(origin) == line)
                    << "line '" << line.GetName().toStdString() << "' of invoice '"
                    << invoice.GetName().toStdString()
                    << "' took values of no phone line it was made from\n"
                    << Steps();
            }
        }
    }

    void CheckNames(const CTarvexPhoneHandler& phones, const CTarvexInvoiceHandler& invoices,
                    const char* where) {
        const auto unique = [&](const QStringList& names, const QString& what) {
            QSet<QString> seen;
            for (const QString& name : names) {
                EXPECT_EQ(CheckName(name), NameFault::None)
                    << where << ": " << what.toStdString() << " '" << name.toStdString()
                    << "' breaks the name rule\n"
                    << Steps();
                EXPECT_FALSE(seen.contains(name)) << where << ": " << what.toStdString() << " '"
                                                  << name.toStdString() << "' twice\n"
                                                  << Steps();
                seen.insert(name);
            }
        };
        QStringList names;
        for (int i = 0; i < phones.GetSize(); ++i) names << phones.GetAt(i).GetName();
        unique(names, QStringLiteral("phone line"));
        QStringList invoiceNames;
        for (int i = 0; i < invoices.GetSize(); ++i) {
            const CTarvexInvoice invoice = invoices.GetAt(i);
            invoiceNames << invoice.GetName();
            const CTarvexPhoneHandler lines = invoice.GetPhoneHandler();
            QStringList own;
            for (int l = 0; l < lines.GetSize(); ++l) own << lines.GetAt(l).GetName();
            unique(own, QStringLiteral("line of invoice '%1'").arg(invoice.GetName()));
            for (const CTarvexCallDetail& call : invoice.GetGeneratedCallDetailHandler().Calls())
                EXPECT_TRUE(own.contains(call.GetCallName()))
                    << where << ": a call made of line '" << call.GetCallName().toStdString()
                    << "', which invoice '" << invoice.GetName().toStdString()
                    << "' does not hold\n"
                    << Steps();
        }
        unique(invoiceNames, QStringLiteral("invoice"));
    }

    // Unbuilt, or built from exactly what the invoice holds now.
    void CheckBuilt(const CTarvexInvoice& invoice, const char* where) {
        if (invoice.GetNumberOfGeneratedCalls() == 0) return;
        CTarvexInvoice copy = invoice;
        InvoiceBuild again;
        BeginBuild(again, &copy);
        if (!BuildUntilQuestion(again, Generate)) FinishBuild(again);
        EXPECT_GE(again.result, 0) << Steps();
        EXPECT_EQ(invoice.GetGeneratedCallDetailHandler(),
                  again.work.GetGeneratedCallDetailHandler())
            << where << ": invoice '" << invoice.GetName().toStdString()
            << "' holds calls generated from something else than it holds\n"
            << Steps();
    }

    std::mt19937 m_rng;
    std::mt19937 m_inner;
    QString m_folder;
    std::unique_ptr<CTarvexDoc> m_doc;
    FakeRatingService m_rating;
    QStringList m_steps;
    std::deque<std::unique_ptr<InvoiceBuild>> m_builds;
    std::deque<bool> m_fails;
    QSet<QString> m_blocked;   // files with a folder in their place
    int m_damaged = 0;         // damaged files written
    int m_damagedWaiting = 0;  // left in the folder at the last start
    bool m_removeDamaged = true;
    // What the user's steps left in each invoice (by index), for each fill style.
    QList<QList<CTarvexCallDetailHandler>> m_entered;
    // Each phone line's identity (parallel to the phone lines), and for each invoice the
    // identity of the phone line each of its lines was made from (-1: unknown).
    QList<int> m_phoneIds;
    int m_nextPhoneId = 1;
    QList<QList<int>> m_origins;
    QHash<unsigned, CTarvexPhoneHandler> m_lines;  // the invoices' lines before the step
    std::pair<int, QString> m_sheetEdited{-1, QString()};
    // The recorded calls each invoice and style counts since the test last knew them.
    // (by file number and style: line and RecordedCallKey of each).
    QHash<std::pair<unsigned, int>, QSet<std::pair<QString, QString>>> m_imported;
    // The answers of the step under way.
    bool m_updateInvoices = true;
    bool m_leaveAnyway = true;
    bool m_createCalls = false;
    bool m_removeOther = false;
    ShiftAnswer m_shift = ShiftAnswer::Shift;
    int m_shiftQuestions = 0;  // "Invalid Calls" asked since the count was reset
    // Invoices (file numbers) an older program with a larger bound let past the bound.
    QSet<unsigned> m_pastBound;
};

// The data folder lies in memory where the machine has a folder there: the steps write
// thousands of files, each made durable before it replaces the last.
class DocumentModelTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
            m_memory =
                std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/tarvex-model-XXXXXX"));
            if (m_memory->isValid()) OrblySetDataFolder(m_memory->path());
        }
    }
    QString Folder() const {
        return m_memory && m_memory->isValid() ? m_memory->path() : m_dir.path();
    }
    void Fresh() {
        ASSERT_TRUE(QDir(Folder()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(Folder()));
    }
    std::unique_ptr<QTemporaryDir> m_memory;
};

// TARVEX_MODEL_SEEDS and TARVEX_MODEL_STEPS hunt longer than the suite does.
TEST_F(DocumentModelTest, RandomStepsKeepTheInvariants) {
    const auto setting = [](const char* name, int fallback) {
        return qEnvironmentVariableIsSet(name) ? qEnvironmentVariableIntValue(name) : fallback;
    };
    const unsigned seeds = static_cast<unsigned>(setting("TARVEX_MODEL_SEEDS", 50));
    const int kSteps = setting("TARVEX_MODEL_STEPS", 60);
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE(seed);
        {
            Session session(seed, Folder());
            for (int step = 0; step < kSteps && !HasFailure(); ++step) {
                session.Step();
                session.Check("after the step");
            }
            if (HasFailure()) {
                std::printf(
                    "Seed %u failed after these steps (Session(%u) and the steps replay it):\n%s\n",
                    seed, seed, session.Steps().c_str());
                return;
            }
        }
        Fresh();
    }
}

// The steps of faults the random steps found, shrunk by hand.
TEST_F(DocumentModelTest, StepsThatFoundFaults) {
    // An invoice of all calls copied from a typical day by an older program with a larger
    // bound; this one keeps fewer: the typical day alone fits, the invoice does not.
    const auto pastTheBound = [](Session& s) {
        s.SetBound(100000);
        s.AddLine(QStringLiteral("Home"), kNumbers[0], 'R', kPlans[0]);
        s.CreateInvoice(FillTypicalDay, QDate(1998, 3, 15), 1);
        for (int i = 0; i < 5; ++i) s.EditCalls(0, 0, 4, true);
        s.InvoiceDetails(0, QDate(1998, 3, 15), FillAllCalls, 1, 0, true, false, -1);
        s.SetBound(s.StoredWithOnly(0, FillTypicalDay));
    };
    // An invoice of fill style `style` with rows of two lines, and then a row that brings
    // it exactly to the bound.
    const auto atTheBound = [](int style) {
        return [style](Session& s) {
            s.AddLine(QStringLiteral("Home"), kNumbers[0], 'R', kPlans[0]);
            s.AddLine(QStringLiteral("Office"), kNumbers[1], 'B', kPlans[0]);
            s.CreateInvoice(style, QDate(1998, 4, 15), 3);
            s.EditCalls(0, 1, 3, true);
            s.AddRowsAtTheBound(0, 0);
        };
    };
    const struct {
        const char* what;
        std::function<void(Session&)> steps;
    } cases[] = {
        {"calls entered, saved while their build runs: the file kept the calls made from the "
         "rows before",
         [](Session& s) {
             s.AddLine(QStringLiteral("Home"), kNumbers[0], 'R', kPlans[0]);
             s.CreateInvoice(FillRoughEstimate, QDate(1998, 3, 15), 1);
             for (int i = 0; i < 4; ++i) s.EditCalls(0, 0, 1, true);
         }},
        {"a line taken out of an invoice in its details: calls were still made of its calls",
         [](Session& s) {
             s.AddLine(QStringLiteral("Home"), kNumbers[0], 'R', kPlans[0]);
             s.AddLine(QStringLiteral("Office"), kNumbers[1], 'B', kPlans[0]);
             s.CreateInvoice(FillAllCalls, QDate(1998, 3, 15), 3);
             s.EditCalls(0, 1, 1, true);
             // Home kept, Office neither kept nor added again.
             s.InvoiceDetails(0, QDate(1998, 3, 15), FillAllCalls, 1 | 1 << 5, 0, false, false, -1);
             s.EditCalls(0, 0, 1, true);
         }},
        {"overlapping imports into a rough estimate: the shared recorded calls counted twice",
         [](Session& s) {
             s.AddLine(QStringLiteral("Home"), kNumbers[1], 'R', kPlans[0]);
             s.CreateInvoice(FillRoughEstimate, QDate(1998, 3, 15), 1);
             s.Import(0, 0, 0x03f, false);  // calls 0-5 of each dozen
             s.Import(0, 0, 0xff8, true);   // calls 3-11, some twice
             s.Import(0, 0, 0xfff, false);  // all of them again
         }},
        {"a line renamed without updating the invoices, a new line of the old name changed: "
         "the invoices' old line took the new line's values and calls",
         [](Session& s) {
             s.AddLine(QStringLiteral("Home"), kNumbers[0], 'R', kPlans[0]);
             s.CreateInvoice(FillAllCalls, QDate(1998, 3, 15), 1);
             s.EditCalls(0, 0, 2, true);
             s.RenameLine(0, QStringLiteral("Casa"), false);
             s.AddLine(QStringLiteral("Home"), kNumbers[1], 'R', kPlans[0]);
             s.ChangeLine(1, kNumbers[1], kPlans[1], true);
         }},
        {"Edit Phone in the sheet on an invoice's line: a phone line that only shared its name "
         "took its values",
         [](Session& s) {
             s.AddLine(QStringLiteral("Home"), kNumbers[0], 'R', kPlans[0]);
             s.CreateInvoice(FillAllCalls, QDate(1998, 3, 15), 1);
             s.RenameLine(0, QStringLiteral("Casa"), false);
             s.AddLine(QStringLiteral("Home"), kNumbers[1], 'R', kPlans[0]);
             // The sheet keeps the invoice's Home and does not add the phone lines.
             s.InvoiceDetails(0, QDate(1998, 3, 15), FillAllCalls, 1 | 3 << 4, 0, false, false, 0);
         }},
        {"a fill style changed with \"Create calls?\": the calls copied past the bound, and no "
         "style could build the invoice",
         [](Session& s) {
             s.AddLine(QStringLiteral("Home"), kNumbers[0], 'R', kPlans[0]);
             s.CreateInvoice(FillTypicalDay, QDate(1998, 3, 15), 1);
             // Calls up to the bound: 10 a day for 28 days and the day itself.
             for (int i = 0; i < 10; ++i) s.EditCalls(0, 0, 4, true);
             s.InvoiceDetails(0, QDate(1998, 3, 15), FillAllCalls, 1, 0, true, false, -1);
             s.InvoiceDetails(0, QDate(1998, 3, 15), FillTypicalDay, 1, 0, true, false, -1);
         }},
        {"an invoice past the bound from an older file: switching back and dropping the calls "
         "of the other style makes it buildable",
         [&pastTheBound](Session& s) {
             pastTheBound(s);
             s.InvoiceDetails(0, QDate(1998, 3, 15), FillTypicalDay, 1, 0, false, true, -1);
         }},
        {"an invoice past the bound from an older file: No to removing the calls of the other "
         "style keeps them (it stays past the bound, unbuilt), then Yes drops them",
         [&pastTheBound](Session& s) {
             pastTheBound(s);
             s.InvoiceDetails(0, QDate(1998, 3, 15), FillTypicalDay, 1, 0, false, false, -1);
             s.InvoiceDetails(0, QDate(1998, 3, 16), FillTypicalDay, 1, 0, false, false, -1);
             s.InvoiceDetails(0, QDate(1998, 3, 15), FillTypicalDay, 1, 0, false, true, -1);
         }},
        {"a line renamed in the sheet, the as-of day moved and the style changed with "
         "\"Create calls?\": the calls were copied from the last build, under the old name "
         "and dates",
         [](Session& s) {
             s.AddLine(QStringLiteral("Home"), kNumbers[0], 'R', kPlans[0]);
             s.AddLine(QStringLiteral("Office"), kNumbers[1], 'B', kPlans[0]);
             s.CreateInvoice(FillRoughEstimate, QDate(1998, 3, 15), 3);
             s.EditCalls(0, 0, 3, true);
             s.EditCalls(0, 1, 2, true);
             s.InvoiceDetails(0, QDate(1998, 3, 28), FillAllCalls, 1 | 3 << 4, 0, true, false, 0);
             s.InvoiceDetails(0, QDate(1998, 4, 28), FillTypicalDay, 1, 0, true, false, -1);
         }},
        {"the typical day's day changed alone: the change was saved only at the exit",
         [](Session& s) {
             s.AddLine(QStringLiteral("Home"), kNumbers[0], 'R', kPlans[0]);
             s.CreateInvoice(FillTypicalDay, QDate(1998, 3, 15), 1);
             s.EditCalls(0, 0, 2, true);
             s.SampleDay(0, 5);
         }},
        {"damaged files at start, thousands of lines of one name and names of a megabyte in "
         "the phone lines, the invoices and their lines: the start froze mending them one try "
         "at a time, and names past the length rule were kept",
         [](Session& s) {
             s.AddLine(QStringLiteral("Home"), kNumbers[0], 'R', kPlans[0]);
             s.AddLine(QStringLiteral("Office"), kNumbers[1], 'B', kPlans[0]);
             s.CreateInvoice(FillAllCalls, QDate(1998, 3, 15), 3);
             s.EditCalls(0, 0, 1, true);
             s.EditCalls(0, 1, 1, true);
             s.CreateInvoice(FillRoughEstimate, QDate(1998, 5, 15), 3);
             s.DamageNames(4000, 1 << 20);
         }},
        {"a damaged file with two lines of an invoice of one name and one number: all their "
         "calls went to the first line, and the invoice kept the calls made for the analysis "
         "while the two could not be told apart",
         [](Session& s) {
             s.AddLine(QStringLiteral("Home"), kNumbers[0], 'R', kPlans[0]);
             s.AddLine(QStringLiteral("Office"), kNumbers[0], 'B', kPlans[1]);
             s.AddLine(QStringLiteral("Shop"), kNumbers[1], 'B', kPlans[0]);
             s.CreateInvoice(FillAllCalls, QDate(1998, 3, 15), 7);
             for (int line = 0; line < 3; ++line) s.EditCalls(0, line, 2, true);
             s.CreateInvoice(FillRoughEstimate, QDate(1998, 5, 15), 3);
             s.EditCalls(1, 1, 1, true);
             s.DamageNames(0, kMaxNameLength + 1, true);
             s.EditCalls(0, 0, 1, true);
         }},
        {"an invoice of all calls past the bound from an older file, a typical day's calls "
         "beside them: Yes to removing the calls of its other styles removes those too",
         [](Session& s) {
             s.SetBound(100000);
             s.AddLine(QStringLiteral("Home"), kNumbers[0], 'R', kPlans[0]);
             s.AddLine(QStringLiteral("Office"), kNumbers[1], 'B', kPlans[0]);
             s.CreateInvoice(FillTypicalDay, QDate(1998, 3, 15), 1);
             for (int i = 0; i < 5; ++i) s.EditCalls(0, 0, 4, true);
             // All calls made from the typical day; Office stays out.
             s.InvoiceDetails(0, QDate(1998, 3, 15), FillAllCalls, 1 | 1 << 5, 0, true, false, -1);
             s.SetBound(s.StoredWithOnly(0, FillAllCalls));
             // Office taken in: a change, asked about the calls of the typical day.
             s.InvoiceDetails(0, QDate(1998, 3, 15), FillAllCalls, 1, 0, false, true, -1);
         }},
        {"a row that brings a rough estimate exactly to the bound is taken, the next refused",
         atTheBound(FillRoughEstimate)},
        {"a row that brings a typical day exactly to the bound is taken, the next refused",
         atTheBound(FillTypicalDay)},
        {"a row that brings an invoice of all calls exactly to the bound is taken, the next "
         "refused",
         atTheBound(FillAllCalls)},
        {"recorded calls of one number and hour on four days imported into an estimate: "
         "rows of three and four calls, each counted once",
         [](Session& s) {
             s.AddLine(QStringLiteral("Home"), kNumbers[1], 'R', kPlans[0]);
             s.AddLine(QStringLiteral("Office"), kNumbers[2], 'B', kPlans[0]);
             s.CreateInvoice(FillRoughEstimate, QDate(1998, 3, 15), 3);
             s.Import(0, 0, 0xfff, true);
             s.Import(0, 1, 0xfff, false);
         }},
        {"keys typed over the date lists of an invoice with calls: the first key asked about "
         "a date never typed and the rest were lost (\"1997\" over 1997, \"Jun\" from "
         "December, \"5\" in the day list)",
         [](Session& s) {
             using L = InvoiceDateLists;
             s.AddLine(QStringLiteral("Home"), kNumbers[0], 'R', kPlans[0]);
             for (const bool yes : {false, true}) {
                 s.CreateInvoice(FillAllCalls, QDate(1997, 12, 15), 1);
                 const int which = yes ? 1 : 0;
                 s.EditCalls(which, 0, 3, true);
                 s.TypeDate(which,
                            {{L::Year, QStringLiteral("1997")},
                             {L::Month, QStringLiteral("Jun")},
                             {L::Day, QStringLiteral("5")}},
                            yes, QDate(1997, 6, 5));
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Session session(1, Folder());
            c.steps(session);
            session.Check("after the steps");
        }
        Fresh();
    }
}

}  // namespace
