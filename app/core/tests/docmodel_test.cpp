// Seeded random sequences of what a user does to his phone lines and invoices, each step
// taken as the screens take it through the document core and the real store and
// generator: phone lines added, renamed, renumbered and deleted (with or without updating
// the invoices); invoices created, renamed, their dates, lines and fill styles changed;
// calls added, changed, removed and imported; builds that end or fail; saves that fail
// while a folder stands in a file's place; the program ended and started again. After
// every step (and every build that ends) the invariants are checked:
// - names: unique and within the name rule among the phone lines, within every invoice's
//   lines, and among the invoices; calls are made only of the invoice's own lines;
// - built calls: an invoice's generated calls are none (unbuilt) or exactly what the
//   generator makes of its current period, lines and entered calls, in memory and in
//   every file;
// - files: once no build runs and every file can be written, each reads back equal to
//   memory, and a new start reads the same and mends no name;
// - nothing entered lost: the calls entered are those the user's steps left.
// A failure prints the seed and the steps that led to it. Steps that once found a fault
// are kept below as cases of their own.

#include <gtest/gtest.h>
#include <orbly/billingperiod.h>
#include <orbly/datafolder.h>
#include <orbly/document.h>
#include <orbly/generator.h>
#include <orbly/invoice.h>
#include <orbly/ratingservice.h>

#include <QDir>
#include <QLocale>
#include <QSet>
#include <deque>
#include <memory>
#include <random>

#include "tarvexcore/callrows.h"
#include "tarvexcore/importcalls.h"
#include "tarvexcore/invoicebuild.h"
#include "tarvexcore/phonerules.h"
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

QString Describe(const CTarvexCallDetailHandler& calls) {
    QStringList rows;
    for (const CTarvexCallDetail& c : calls.Calls())
        rows << QStringLiteral("%1>%2 %3s x%4 %5")
                    .arg(c.GetCallName(), c.GetTnTo())
                    .arg(c.GetDurationSec())
                    .arg(c.GetEstimateNumOfCalls())
                    .arg(c.GetTime().toString(Qt::ISODate));
    return rows.join(QStringLiteral("; "));
}

class Session {
public:
    Session(unsigned seed, const QString& folder)
        : m_rng(seed), m_inner(seed + 1000003u), m_folder(folder) {
        Start();
    }

    // One step of the user's, chosen at random (a step that cannot be taken does nothing).
    void Step() {
        const int pick = Pick(100);
        const int line = Pick(qMax(1, Phones().GetSize()));
        const int which = Pick(qMax(1, Invoices().GetSize()));
        const int own = Pick(qMax(1, Invoices().GetAt(which).GetPhoneHandler().GetSize()));
        if (pick < 8)
            AddLine(Any(kNames), Any(kNumbers), Pick(2) ? 'R' : 'B', Any(kPlans));
        else if (pick < 15)
            RenameLine(line, Any(kNames), Pick(4) != 0);
        else if (pick < 21)
            ChangeLine(line, Any(kNumbers), Any(kPlans), Pick(4) != 0);
        else if (pick < 24)
            DeleteLine(line);
        else if (pick < 32)
            CreateInvoice(Pick(3), AnyDate(), Pick(32));
        else if (pick < 35)
            RenameInvoice(which, Any(kNames));
        else if (pick < 37)
            DeleteInvoice(which);
        else if (pick < 46)
            InvoiceDetails(which, AnyDate(), Pick(3), Pick(256), Pick(2) == 0, Pick(2) == 0);
        else if (pick < 76)
            EditCalls(which, own, Pick(4) + 1);
        else if (pick < 84)
            Import(which, own, Pick(6) + 1);
        else if (pick < 88)
            BlockFile(which);
        else if (pick < 90)
            BlockPhones();
        else if (pick < 95)
            UnblockFiles();
        else
            Restart();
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
        if (CheckName(trimmed) != NameFault::None || phones.Find(trimmed) != -1 ||
            phones.GetSize() >= MAX_PHONE_LINES)
            return;
        phones.Add(CTarvexPhone(trimmed, number, type, plan));
        AfterUserSave();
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
        phones.ElementAt(which).SetName(newName);
        phones.Save();
        Propagate(oldName, phones.GetAt(which), updateInvoices);
    }

    // Phone Details: another number and plan.
    void ChangeLine(int which, const QString& number, const QString& plan, bool updateInvoices) {
        Log(QStringLiteral("ChangeLine(%1, \"%2\", \"%3\", %4)")
                .arg(which)
                .arg(number, plan)
                .arg(updateInvoices));
        CTarvexPhoneHandler& phones = Phones();
        if (which >= phones.GetSize()) return;
        CTarvexPhone line = phones.GetAt(which);
        line.SetNumber(number);
        line.SetPlanName(plan);
        phones.SetAt(which, line);
        Propagate(line.GetName(), line, updateInvoices);
    }

    void DeleteLine(int which) {
        Log(QStringLiteral("DeleteLine(%1)").arg(which));
        if (which >= Phones().GetSize()) return;
        Phones().RemoveAt(which);
        AfterUserSave();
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
        for (int i = 0; i < phones.GetSize(); ++i)
            if (lineMask & (1 << i)) values.phones.Add(phones.GetAt(i));
        if (values.phones.GetSize() == 0) return;  // the wizard asks for a line
        CTarvexInvoice invoice;
        invoice.SetInvoiceType(FillRoughEstimate);
        WriteBackInvoice(invoice, Invoices(), values,
                         [](const QString&) { return ShiftAnswer::Shift; });
        const int index = Invoices().Add(invoice);
        m_entered.append(EnteredOf(Invoices().GetAt(index)));
        SaveInvoice(index);
    }

    void RenameInvoice(int which, const QString& name) {
        Log(QStringLiteral("RenameInvoice(%1, \"%2\")").arg(which).arg(name));
        if (which >= Invoices().GetSize()) return;
        const QString trimmed = name.trimmed();
        if (CheckName(trimmed) != NameFault::None || Invoices().Find(trimmed) != -1) return;
        Invoices().ElementAt(which).SetName(trimmed);
        SaveInvoice(which);
    }

    // Deleted on Invoices (a file that cannot be deleted would come back: not here).
    void DeleteInvoice(int which) {
        Log(QStringLiteral("DeleteInvoice(%1)").arg(which));
        if (which >= Invoices().GetSize() ||
            m_blocked.contains(FileName(Invoices().GetAt(which).GetFileNumber())))
            return;
        Invoices().RemoveAt(which, 1);
        m_entered.removeAt(which);
    }

    // Invoice Details: the date (refused past the bound), the lines (the invoice's own of
    // `keepMask`, then the phone lines it lacks), the style; the "Invalid Calls" and
    // "Create calls?" answers; then the build.
    void InvoiceDetails(int which, const QDate& asOf, int style, int keepMask, bool shift,
                        bool createCalls) {
        Log(QStringLiteral("InvoiceDetails(%1, QDate(%2, %3, %4), %5, %6, %7, %8)")
                .arg(which)
                .arg(asOf.year())
                .arg(asOf.month())
                .arg(asOf.day())
                .arg(style)
                .arg(keepMask)
                .arg(shift)
                .arg(createCalls));
        if (which >= Invoices().GetSize()) return;
        CTarvexInvoice& invoice = Invoices().ElementAt(which);
        InvoiceSheetValues values;
        values.name = invoice.GetName();
        QDate date = asOf;
        if (!AsOfDateRefusal(invoice, asOf).isEmpty()) date = invoice.GetDateAsOf();
        values.asOfMonth = date.month();
        values.asOfDay = date.day();
        values.asOfYear = date.year();
        values.fillStyle = style;
        const CTarvexPhoneHandler own = invoice.GetPhoneHandler();
        for (int i = 0; i < own.GetSize(); ++i)
            if (keepMask & (1 << i)) values.phones.Add(own.GetAt(i));
        const CTarvexPhoneHandler phones = Phones();
        for (int i = 0; i < phones.GetSize(); ++i)
            if (values.phones.Find(phones.GetAt(i).GetName()) == -1 && !(keepMask & (1 << (i + 4))))
                values.phones.Add(phones.GetAt(i));
        if (values.phones.GetSize() == 0) return;
        const CTarvexInvoice before = invoice;
        WriteBackInvoice(invoice, Invoices(), values, [shift](const QString&) {
            return shift ? ShiftAnswer::Shift : ShiftAnswer::KeepOldDate;
        });
        if (invoice == before) return;
        if (invoice.GetNumberOfCalls(-1) == 0 && invoice.GetNumberOfGeneratedCalls() > 0 &&
            createCalls)
            invoice.SetCallDetailHandler(EnteredFromGenerated(invoice), -1);
        m_entered[which] = EnteredOf(invoice);
        StartBuild(&invoice);
        RunBuilds();
    }

    // An entry screen of the invoice's style on one of its lines: `edits` calls added,
    // changed or removed, then leaving it (saved, then built).
    void EditCalls(int which, int lineIndex, int edits) {
        Log(QStringLiteral("EditCalls(%1, %2, %3)").arg(which).arg(lineIndex).arg(edits));
        if (which >= Invoices().GetSize()) return;
        CTarvexInvoice& invoice = Invoices().ElementAt(which);
        const CTarvexPhoneHandler lines = invoice.GetPhoneHandler();
        if (lineIndex >= lines.GetSize()) return;
        const CTarvexPhone line = lines.GetAt(lineIndex);
        const int style = invoice.GetInvoiceType();
        CTarvexCallDetailHandler working = invoice.GetCallDetailHandler(-1);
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
                const QList<QDate> days = PeriodDatesNewestFirst(invoice);
                const QDate day = style == FillTypicalDay ? ShownSampleDay(invoice)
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
            // A row that would take the invoice past the bound is refused at once.
            CTarvexCallDetailHandler wouldBe = working;
            StoreRows(wouldBe, line.GetName(), next);
            if (CTarvexGm::CountStoredCalls(invoice, wouldBe) <= CTarvexGm::kMaxCalls) rows = next;
        }
        StoreRows(working, line.GetName(), rows);
        Leave(which, working, working != invoice.GetCallDetailHandler(-1));
    }

    // The import of recorded calls into an all-calls invoice's line.
    void Import(int which, int lineIndex, int count) {
        Log(QStringLiteral("Import(%1, %2, %3)").arg(which).arg(lineIndex).arg(count));
        if (which >= Invoices().GetSize()) return;
        CTarvexInvoice& invoice = Invoices().ElementAt(which);
        const CTarvexPhoneHandler lines = invoice.GetPhoneHandler();
        if (invoice.GetInvoiceType() != FillAllCalls || lineIndex >= lines.GetSize()) return;
        const QList<QDate> days = PeriodDatesNewestFirst(invoice);
        CTarvexCallDetailHandler recorded;
        for (int i = 0; i < count; ++i) {
            CTarvexCallDetail call;
            call.SetTnFrom(Choose(3) ? kNumbers.at(Choose(4)) : QString());
            call.SetTnTo(kCalled.at(Choose(3)));
            call.SetCallType(CallLongDistance);
            call.SetBusResInd('R');
            call.SetUserPlan(kPlans.at(Choose(2)));
            const QDate day =
                days.isEmpty() || Choose(5) == 0 ? QDate(1990, 1, 1) : days.at(Choose(days.size()));
            call.SetTime(QDateTime(day, QTime(Choose(24), 0)));
            call.SetDurationSec(60 * (Choose(5) + 1));
            recorded.Add(call);
        }
        AcceptAll rating;
        CTarvexCallDetailHandler calls =
            BindToLines(&invoice, FilterImportedCalls(&invoice, lines.GetAt(lineIndex).GetName(),
                                                      recorded, rating, nullptr));
        DropKnownCalls(calls, CTarvexCallDetailHandler());
        CTarvexCallDetailHandler working = invoice.GetCallDetailHandler(-1);
        DropKnownCalls(calls, working);
        if (calls.IsEmpty()) return;
        working.Append(calls);
        if (CTarvexGm::CountStoredCalls(invoice, working) > CTarvexGm::kMaxCalls) return;
        Leave(which, working, true);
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
        QDir data(m_folder);
        for (const QString& name : std::as_const(m_blocked)) {
            ASSERT_TRUE(QDir(data.filePath(name)).removeRecursively());
            ASSERT_TRUE(data.rename(name + QStringLiteral(".aside"), name));
        }
        m_blocked.clear();
        AfterUserSave();
    }

    // The program ends (its last save with every file writable) and starts again.
    void Restart() {
        Log(QStringLiteral("Restart()"));
        UnblockFiles();
        EXPECT_TRUE(m_doc->SaveForExit().isEmpty()) << Steps();
        QList<unsigned> numbers;
        for (int i = 0; i < Invoices().GetSize(); ++i)
            numbers << Invoices().GetAt(i).GetFileNumber();
        const QList<QList<CTarvexCallDetailHandler>> entered = m_entered;
        const CTarvexPhoneHandler phones = Phones();
        QList<CTarvexInvoice> invoices;
        for (int i = 0; i < Invoices().GetSize(); ++i) invoices << Invoices().GetAt(i);
        m_doc.reset();
        Start();
        EXPECT_EQ(Phones(), phones) << Steps();
        ASSERT_EQ(Invoices().GetSize(), invoices.size()) << Steps();
        m_entered.clear();
        for (int i = 0; i < Invoices().GetSize(); ++i) {
            const int was = static_cast<int>(numbers.indexOf(Invoices().GetAt(i).GetFileNumber()));
            ASSERT_NE(was, -1) << Steps();
            EXPECT_TRUE(Invoices().GetAt(i) == invoices[was])
                << "invoice " << i << " read back otherwise\n"
                << Steps();
            m_entered.append(entered[was]);
        }
        CTarvexPhoneHandler mendedPhones = Phones();
        CTarvexInvoiceHandler mendedInvoices = Invoices();
        EXPECT_TRUE(MendNames(mendedPhones, mendedInvoices).isEmpty())
            << "names read back that the rule mends\n"
            << Steps();
    }

    // ------------------------------------------------------------------ the invariants

    void Check(const char* where) {
        SCOPED_TRACE(where);
        CheckNames(Phones(), Invoices(), "memory");
        for (int i = 0; i < Invoices().GetSize(); ++i) {
            const CTarvexInvoice invoice = Invoices().GetAt(i);
            CheckBuilt(invoice, "memory");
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
        // Nothing waits: the files are what memory holds.
        EXPECT_TRUE(failed.isEmpty()) << Steps();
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

private:
    CTarvexPhoneHandler& Phones() { return m_doc->GetPhoneHandler(); }
    CTarvexInvoiceHandler& Invoices() { return m_doc->GetInvoiceHandler(); }

    void Start() {
        m_doc = std::make_unique<CTarvexDoc>();
        ASSERT_TRUE(m_doc->OnNewDocument());
        for (int i = 0; i < Invoices().GetSize(); ++i)
            m_entered.append(EnteredOf(Invoices().GetAt(i)));
    }

    static QList<CTarvexCallDetailHandler> EnteredOf(const CTarvexInvoice& invoice) {
        return {invoice.GetCallDetailHandler(FillRoughEstimate),
                invoice.GetCallDetailHandler(FillTypicalDay),
                invoice.GetCallDetailHandler(FillAllCalls)};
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

    // A save of the user-interface thread: then every earlier failure is tried again.
    void AfterUserSave() {
        QList<OrblyFileFailure> failures;
        m_doc->SaveUnsaved(&failures);
    }
    void SaveInvoice(int index) {
        Invoices().Save(index);
        AfterUserSave();
    }

    // Phone Lines' update of the invoices that hold the line (the question once).
    void Propagate(const QString& oldName, const CTarvexPhone& line, bool yes) {
        AfterUserSave();
        for (int i = 0; i < Invoices().GetSize(); ++i) {
            CTarvexInvoice& invoice = Invoices().ElementAt(i);
            if (!InvoiceLineDiffers(invoice, oldName, line)) continue;
            if (!yes) break;
            if (!ApplyLineToInvoice(invoice, oldName, line)) continue;
            m_entered[i] = EnteredOf(invoice);
            StartBuild(&invoice);
        }
        RunBuilds();
    }

    // Leaving an entry screen with `working` as the style's calls.
    void Leave(int which, const CTarvexCallDetailHandler& working, bool changed) {
        CTarvexInvoice& invoice = Invoices().ElementAt(which);
        invoice.SetCallDetailHandler(working, -1);
        m_entered[which] = EnteredOf(invoice);
        const LeaveAction action =
            DecideLeave(working, invoice.GetLdTotalCharges(), invoice.GetIntlTotalCharges(),
                        changed, [](LeaveQuestion, const QString&) { return true; });
        if (action == LeaveAction::Post) return;
        if (action == LeaveAction::SaveAndPost) {
            SaveInvoice(which);
            return;
        }
        // As the entry screen does: the build starts, then the invoice is saved.
        StartBuild(&invoice);
        Invoices().Save(which);
        Check("while its build runs");
        RunBuilds();
    }

    void StartBuild(CTarvexInvoice* invoice) {
        auto job = std::make_unique<InvoiceBuild>();
        job->dontKnowPlan = kPlans.at(1);
        BeginBuild(*job, invoice);
        m_fails.push_back(Choose(8) == 0);
        m_builds.push_back(std::move(job));
    }

    // The worker's builds, one after another, each put in place and saved as it ends.
    void RunBuilds() {
        while (!m_builds.empty()) {
            std::unique_ptr<InvoiceBuild> job = std::move(m_builds.front());
            const bool fails = m_fails.front();
            m_builds.pop_front();
            m_fails.pop_front();
            const InvoiceGenerator generate =
                fails ? InvoiceGenerator(FailToGenerate) : InvoiceGenerator(Generate);
            if (BuildUntilQuestion(*job, generate)) {
                job->choice = ChoiceKeepCalls;
                ApplyDiscrepancyChoice(*job, generate, CRatingService::Get());
            }
            FinishBuild(*job);
            const int index = PutBuildInPlace(Invoices(), *job);
            if (index != -1) Invoices().Save(index);
            AfterUserSave();
            Check(fails ? "after a failed build" : "after a build");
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
    QStringList m_steps;
    std::deque<std::unique_ptr<InvoiceBuild>> m_builds;
    std::deque<bool> m_fails;
    QSet<QString> m_blocked;  // files with a folder in their place
    // What the user's steps left in each invoice (by index), for each fill style.
    QList<QList<CTarvexCallDetailHandler>> m_entered;
};

class DocumentModelTest : public DataFolderTest {
protected:
    void Fresh() {
        ASSERT_TRUE(QDir(m_dir.path()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(m_dir.path()));
    }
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
            Session session(seed, m_dir.path());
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
    const struct {
        const char* what;
        std::function<void(Session&)> steps;
    } cases[] = {
        {"calls entered, saved while their build runs: the file kept the calls made from the "
         "rows before",
         [](Session& s) {
             s.AddLine(QStringLiteral("Home"), kNumbers[0], 'R', kPlans[0]);
             s.CreateInvoice(FillRoughEstimate, QDate(1998, 3, 15), 1);
             for (int i = 0; i < 4; ++i) s.EditCalls(0, 0, 1);
         }},
        {"a line taken out of an invoice in its details: calls were still made of its calls",
         [](Session& s) {
             s.AddLine(QStringLiteral("Home"), kNumbers[0], 'R', kPlans[0]);
             s.AddLine(QStringLiteral("Office"), kNumbers[1], 'B', kPlans[0]);
             s.CreateInvoice(FillAllCalls, QDate(1998, 3, 15), 3);
             s.EditCalls(0, 1, 1);
             // Home kept, Office neither kept nor added again.
             s.InvoiceDetails(0, QDate(1998, 3, 15), FillAllCalls, 1 | 1 << 5, true, false);
             s.EditCalls(0, 0, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Session session(1, m_dir.path());
            c.steps(session);
            session.Check("after the steps");
        }
        Fresh();
    }
}

}  // namespace
