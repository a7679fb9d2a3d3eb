// Invoices, phone lines and call lists in memory.
#include <orbly/invoice.h>

#include <QDir>
#include <QFile>
#include <thread>
#include <vector>

#include "testsupport.h"

namespace {

// Each fill style has a call list of its own. Filling one leaves the others as they were, and the
// invoice's type only picks which list counts as the current one.
TEST(Invoice, KeepsTheCallsOfEachFillStyleApart) {
    CTarvexInvoice inv;
    EXPECT_EQ(inv.GetInvoiceType(), FillRoughEstimate);  // a new invoice
    const auto a = MakeCall(QStringLiteral("L1"), QStringLiteral("1"), Local(1998, 3, 1), 60);
    const auto b = MakeCall(QStringLiteral("L2"), QStringLiteral("2"), Local(1998, 3, 2), 120);
    inv.SetCallDetailHandler(Calls({a}), FillRoughEstimate);
    inv.SetCallDetailHandler(Calls({a, b}), FillAllCalls);
    // -1 asks for the current style, still FillRoughEstimate here, so the answer is 1 and not the
    // 2 calls held for FillAllCalls.
    EXPECT_EQ(inv.GetNumberOfCalls(-1), 1);
    EXPECT_EQ(inv.GetNumberOfCalls(FillTypicalDay), 0);
    EXPECT_EQ(inv.GetNumberOfCalls(FillAllCalls), 2);
    // Changing the type moves no calls; -1 now simply resolves to the list of two.
    inv.SetInvoiceType(FillAllCalls);
    EXPECT_EQ(inv.GetCallDetailHandler(-1), Calls({a, b}));
    inv.SetInvoiceType(7);  // not a fill style: ignored
    EXPECT_EQ(inv.GetInvoiceType(), FillAllCalls);
    // A number with no list behind it answers 0 instead of failing.
    EXPECT_EQ(inv.GetNumberOfCalls(5), 0);
}

TEST(Invoice, RemovingEveryCallAlsoEmptiesTheGeneratedCalls) {
    CTarvexInvoice inv;
    inv.SetInvoiceType(FillAllCalls);
    const auto a = MakeCall(QStringLiteral("L1"), QStringLiteral("1"), Local(1998, 3, 1), 60);
    const auto b = MakeCall(QStringLiteral("L2"), QStringLiteral("2"), Local(1998, 3, 2), 120);
    // With no style given the calls go to the current style, so the type has to be set first.
    inv.SetCallDetailHandler(Calls({a, b}));
    inv.SetGeneratedCallDetailHandler(Calls({a, b}));
    // Given a line name, the getter answers just that line's generated calls, and an empty list
    // for a name that no call carries.
    EXPECT_EQ(inv.GetGeneratedCallDetailHandler(QStringLiteral("L2")), Calls({b}));
    EXPECT_EQ(inv.GetGeneratedCallDetailHandler(QStringLiteral("none")).GetSize(), 0);

    // Emptying a list clears the generated calls only if it belongs to the current style.
    // FillTypicalDay is not current, so both stay.
    inv.SetCallDetailHandler(CTarvexCallDetailHandler(), FillTypicalDay);  // another style
    EXPECT_EQ(inv.GetNumberOfGeneratedCalls(), 2);
    inv.SetCallDetailHandler(CTarvexCallDetailHandler());  // the current one
    EXPECT_EQ(inv.GetNumberOfGeneratedCalls(), 0);
}

TEST(Invoice, DatesPassAsMonthDayYearWith1970ForNone) {
    // The first three numbers go in, the last three must come out. Two-digit years get a century
    // (98 gives 1998, 49 gives 2049), while zeros, February 30 and even the real date 5/5/1970 all
    // come back as 1/1/1970.
    const struct {
        int m, d, y;
        int em, ed, ey;
    } cases[] = {
        {3, 15, 1998, 3, 15, 1998}, {2, 29, 2000, 2, 29, 2000}, {3, 1, 98, 3, 1, 1998},
        {3, 1, 49, 3, 1, 2049},     {5, 5, 1970, 1, 1, 1970},   {0, 0, 0, 1, 1, 1970},
        {2, 30, 1998, 1, 1, 1970},
    };
    for (const auto& c : cases) {
        CTarvexInvoice inv;
        inv.SetDateAsOf(c.m, c.d, c.y);
        inv.SetSampleDayDate(c.m, c.d, c.y);
        // Starting from -1, which no case expects, shows that the getter really fills its
        // arguments.
        int m = -1, d = -1, y = -1;
        inv.GetDateAsOf(m, d, y);
        // The extra parentheses keep the macro from splitting the braced lists at their commas.
        EXPECT_EQ((QList<int>{m, d, y}), (QList<int>{c.em, c.ed, c.ey}))
            << c.m << "/" << c.d << "/" << c.y;
        inv.GetSampleDayDate(m, d, y);
        EXPECT_EQ((QList<int>{m, d, y}), (QList<int>{c.em, c.ed, c.ey}));
    }
}

TEST(Handlers, FindAnswersMinusOneAndCallFindStartsAtTheIndex) {
    CTarvexPhoneHandler phones;
    phones.Add(CTarvexPhone(QStringLiteral("Home"), QString(), 'R', QString()));
    EXPECT_EQ(phones.Find(QStringLiteral("Home")), 0);
    // Names match by exact case.
    EXPECT_EQ(phones.Find(QStringLiteral("home")), -1);
    // An index past the end gives an empty phone line.
    EXPECT_EQ(phones.GetAt(5).GetName(), QString());

    const auto a = MakeCall(QStringLiteral("L1"), QStringLiteral("1"), Local(1998, 3, 1), 60);
    const auto b = MakeCall(QStringLiteral("L2"), QStringLiteral("2"), Local(1998, 3, 2), 120);
    const CTarvexCallDetailHandler calls = Calls({a, b, a});
    // The list holds L1, L2, L1. A start of -1 searches from the front and finds index 0; a start
    // of 1 passes over that one and finds 2.
    EXPECT_EQ(calls.Find(QStringLiteral("L1"), -1), 0);
    EXPECT_EQ(calls.Find(QStringLiteral("L1"), 1), 2);
    // L2 sits at index 1, before the start, and the search does not wrap round.
    EXPECT_EQ(calls.Find(QStringLiteral("L2"), 2), -1);
    EXPECT_EQ(calls.Find(QStringLiteral("L3")), -1);

    CTarvexInvoiceHandler invoices;
    EXPECT_EQ(invoices.Find(QStringLiteral("x")), -1);
}

TEST(Handlers, InvoicesKeepTheirAddressesAndCopiesAreDeep) {
    CTarvexInvoiceHandler invoices;
    // One invoice serves as the template for every Add, so the list must store a copy: later
    // renames here may not reach entries already added.
    CTarvexInvoice inv;
    inv.SetName(QStringLiteral("first"));
    invoices.Add(inv);
    inv.SetName(QStringLiteral("second"));
    invoices.Add(inv);
    // The pointer is taken before a hundred more additions, enough to expose storage that moves
    // its elements as it grows.
    CTarvexInvoice* second = &invoices.ElementAt(1);
    for (int i = 0; i < 100; ++i) {
        inv.SetName(QStringLiteral("more %1").arg(i));
        invoices.Add(inv);
    }
    invoices.RemoveAt(0, 0);
    // Removing the first entry shifts the index from 1 to 0, but the invoice stays where it was in
    // memory.
    EXPECT_EQ(&invoices.ElementAt(0), second);
    EXPECT_EQ(second->GetName(), QStringLiteral("second"));

    CTarvexInvoiceHandler copy = invoices;
    copy.ElementAt(0).SetName(QStringLiteral("changed"));
    EXPECT_EQ(second->GetName(), QStringLiteral("second"));
    EXPECT_EQ(copy.GetSize(), invoices.GetSize());
}

using InvoiceThreads = DataFolderTest;

TEST_F(InvoiceThreads, BuildsOnDifferentInvoicesSaveAtTheSameTime) {
    // The list is filled before the threads start and keeps its size while they run; each worker
    // changes only the invoice it finds by its own name.
    CTarvexInvoiceHandler invoices;
    for (int i = 0; i < 8; ++i) {
        CTarvexInvoice inv;
        inv.SetName(QStringLiteral("Invoice %1").arg(i));
        invoices.Add(inv);
    }
    std::vector<std::thread> workers;
    for (int i = 0; i < 8; ++i)
        workers.emplace_back([&invoices, i] {
            CTarvexInvoice& inv =
                invoices.ElementAt(invoices.Find(QStringLiteral("Invoice %1").arg(i)));
            for (int k = 0; k < 20; ++k) {
                inv.SetLdTotalCharges(k);
                EXPECT_EQ(invoices.Save(invoices.Find(inv.GetName())), 0);
            }
        });
    // The workers hold a reference to the local list, so they must end before it is read back or
    // destroyed.
    for (auto& w : workers) w.join();
    CTarvexInvoiceHandler reread;
    QList<unsigned> failed;
    ASSERT_EQ(reread.Load(failed), 8);
    EXPECT_TRUE(failed.isEmpty());
    // The last round saves k = 19, so any other total means a lost or mixed-up write.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(reread.GetAt(i).GetLdTotalCharges(), 19.0);
}

// A save in steps: the bytes written on another thread; a save begun earlier never writes
// over a later save or brings a removed invoice's file back, and the keys that find an
// invoice again are never given twice.
TEST_F(InvoiceThreads, ASaveInStepsNeverWritesOverALaterOne) {
    // The order matters: tests with >= Removed cover both cases in which the first invoice is
    // gone.
    enum Meanwhile { Nothing, SavedAgain, Removed, RemovedAndAdded };
    for (const Meanwhile meanwhile : {Nothing, SavedAgain, Removed, RemovedAndAdded}) {
        SCOPED_TRACE(meanwhile);
        // Files left by the previous round would be counted by Load below.
        for (const QString& file : QDir(OrblyDataFolder()).entryList(QDir::Files))
            QFile::remove(QDir(OrblyDataFolder()).filePath(file));
        CTarvexInvoiceHandler invoices;
        CTarvexInvoice first;
        first.SetName(QStringLiteral("Bill"));
        invoices.Add(first);
        const quint64 key = invoices.GetKey(&invoices.ElementAt(0));
        EXPECT_NE(key, 0u);
        // Set before BeginSave, so 1.0 is the total this save carries; SavedAgain then puts 2.0 in
        // the file before the bytes of this one are written.
        invoices.ElementAt(0).SetLdTotalCharges(1.0);
        CTarvexInvoiceHandler::PendingSave save = invoices.BeginSave(0);
        EXPECT_EQ(save.key, key);
        if (meanwhile == SavedAgain) {
            invoices.ElementAt(0).SetLdTotalCharges(2.0);
            ASSERT_EQ(invoices.Save(0), 0);
        } else if (meanwhile >= Removed) {
            invoices.RemoveAt(0, 1);
            if (meanwhile == RemovedAndAdded) invoices.Add(first);
        }
        // Joining at once keeps the order BeginSave, WriteSave, EndSave, with only the middle step
        // off this thread.
        std::thread([&] { invoices.WriteSave(save); }).join();
        QList<OrblyFileFailure> failures;
        // A save overtaken by a later save or a removal still ends with 0 and no failures.
        EXPECT_EQ(invoices.EndSave(save, &failures), 0);
        EXPECT_TRUE(failures.isEmpty());
        EXPECT_EQ(invoices.FindKey(key), meanwhile >= Removed ? -1 : 0);
        CTarvexInvoiceHandler reread;
        QList<unsigned> failed;
        const int files = reread.Load(failed);
        switch (meanwhile) {
            case Nothing:
                ASSERT_EQ(files, 1);
                EXPECT_EQ(reread.GetAt(0).GetLdTotalCharges(), 1.0);
                EXPECT_EQ(invoices.SaveChanged(), 0);  // recorded as what the file holds
                break;
            case SavedAgain:
                ASSERT_EQ(files, 1);
                EXPECT_EQ(reread.GetAt(0).GetLdTotalCharges(), 2.0);
                break;
            case Removed:
            case RemovedAndAdded:
                // The invoice added again was never saved itself, so a file here could only come
                // from the overtaken save.
                EXPECT_EQ(files, 0);
                if (meanwhile == RemovedAndAdded) {
                    EXPECT_NE(invoices.GetKey(&invoices.ElementAt(0)), key);
                }
        }
    }
}

}  // namespace
