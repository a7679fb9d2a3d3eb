// The call bound of an invoice: a date that would take it past the bound is refused, and a
// build that fails on it leaves the invoice unbuilt (its calls of the last good build
// dropped), in memory and in its file, with the reason said. Real generator and store.

#include <gtest/gtest.h>
#include <orbly/datafolder.h>
#include <orbly/generator.h>
#include <orbly/invoice.h>
#include <orbly/readfile.h>

#include <QFileInfo>

#include "tarvexcore/invoicebuild.h"
#include "tarvexcore/phonerules.h"
#include "tarvextestsupport/boundinvoice.h"
#include "testsupport.h"  // DataFolderTest

using tarvex::AsOfDateRefusal;
using tarvex::BeginBuild;
using tarvex::BuildFailureReason;
using tarvex::BuildUntilQuestion;
using tarvex::FinishBuild;
using tarvex::InvoiceBuild;
using tarvex::NoAnalysisCallsText;
using tarvex::PutBuildInPlace;
using tarvex::StoredCallsAsOf;
using tarvex::UnbuiltInvoiceText;

namespace {

// A typical day of `calls` calls of the line "Home" on 2 March 1998, as of 15 March 1998
// (a 28-day period).
CTarvexInvoice TypicalDay(int calls) {
    CTarvexInvoice invoice;
    invoice.SetName(QStringLiteral("March"));
    invoice.SetInvoiceType(FillTypicalDay);
    invoice.SetDateAsOf(3, 15, 1998);
    invoice.SetSampleDayDate(3, 2, 1998);
    invoice.SetPhoneHandler([] {
        CTarvexPhoneHandler lines;
        lines.Add(CTarvexPhone(QStringLiteral("Home"), QStringLiteral("2012001234"), 'R',
                               QStringLiteral("AT&T Basic")));
        return lines;
    }());
    CTarvexCallDetailHandler day;
    for (int i = 0; i < calls; ++i) {
        CTarvexCallDetail call;
        call.SetCallName(QStringLiteral("Home"));
        call.SetTnFrom(QStringLiteral("2012001234"));
        call.SetTnTo(QStringLiteral("2125551234"));
        call.SetCallType(CallLongDistance);
        call.SetUserPlan(QStringLiteral("AT&T Basic"));
        call.SetTime(QDateTime(QDate(1998, 3, 2), QTime(9, 0).addSecs(i)));
        call.SetDurationSec(61);
        day.Add(call);
    }
    invoice.SetCallDetailHandler(day, FillTypicalDay);
    return invoice;
}

// The generator as the jobs run it, without prices (no rating service needed).
int Generate(CTarvexInvoice* invoice, int) {
    CTarvexGm generator{CallPricer()};
    return generator.GenerateInvoice(invoice, 0);
}

struct DateCase {
    const char* what;
    QDate asOf;
    int days;       // of the billing period
    qint64 stored;  // calls entered and generated
    bool refused;
};

// 6,896 calls a day: 28 days hold 199,984 calls, 29 days would hold 206,880.
TEST(CallBound, AsOfDatesOfALongerPeriodAreRefused) {
    const CTarvexInvoice invoice = TypicalDay(6896);
    const DateCase cases[] = {
        {"as it is", QDate(1998, 3, 15), 28, 199984, false},
        {"a day later, still 28 days", QDate(1998, 3, 16), 28, 199984, false},
        {"the first of the month", QDate(1998, 4, 1), 31, 220672, true},
        {"a month later", QDate(1998, 4, 15), 31, 220672, true},
        {"30 days", QDate(1998, 5, 15), 30, 213776, true},
        {"February, 28 days", QDate(1998, 3, 1), 28, 199984, false},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StoredCallsAsOf(invoice, c.asOf), c.stored);
        const QString refusal = AsOfDateRefusal(invoice, c.asOf);
        EXPECT_EQ(!refusal.isEmpty(), c.refused) << refusal.toStdString();
        if (c.refused) {
            EXPECT_TRUE(refusal.contains(QStringLiteral("has %1 days").arg(c.days)));
            EXPECT_TRUE(refusal.contains(QStringLiteral("would hold %1.").arg(c.stored)));
        }
    }
    // Estimate rows stand for calls a month, whatever the period.
    CTarvexInvoice estimate = invoice;
    estimate.SetInvoiceType(FillRoughEstimate);
    EXPECT_TRUE(AsOfDateRefusal(estimate, QDate(1998, 4, 1)).isEmpty());
}

using UnbuiltTest = DataFolderTest;

// The date moved past the bound by a road that does not ask (a file of an older program,
// a change of fill style): the build fails, and the calls of the old period go with it.
TEST_F(UnbuiltTest, AFailedBuildDropsTheCallsOfTheLastGoodBuild) {
    CTarvexInvoiceHandler invoices;
    invoices.Add(TypicalDay(6896));
    CTarvexInvoice& invoice = invoices.ElementAt(0);
    // What the last good build made: calls of the old period.
    CTarvexCallDetailHandler old = invoice.GetCallDetailHandler(FillTypicalDay);
    invoice.SetGeneratedCallDetailHandler(old);
    ASSERT_EQ(invoices.Save(0), 0);
    invoice.SetDateAsOf(4, 1, 1998);

    InvoiceBuild job;
    BeginBuild(job, &invoice);
    EXPECT_FALSE(BuildUntilQuestion(job, Generate));
    FinishBuild(job);
    EXPECT_EQ(job.result, CTarvexGm::ErrTooManyCalls);
    ASSERT_EQ(PutBuildInPlace(invoices, job), 0);
    EXPECT_EQ(invoice.GetNumberOfGeneratedCalls(), 0);
    EXPECT_EQ(invoice.GetNumberOfCalls(FillTypicalDay), 6896);  // nothing entered is lost
    const QString why = QStringLiteral(
        "The invoice 'March' would hold 220672 calls, counting the calls entered and the calls "
        "made from them for the analysis; Tarvex!Ovra keeps at most 200000 calls in one "
        "invoice.");
    EXPECT_TRUE(job.errorText.startsWith(
        QStringLiteral("An error occured while preparing invoice for analysis!\nYou will not be "
                       "able to analyze this invoice\n\n") +
        why))
        << job.errorText.toStdString();
    ASSERT_EQ(invoices.Save(0), 0);

    CTarvexInvoiceHandler read;
    QList<unsigned> failed;
    ASSERT_EQ(read.Load(failed), 1);
    const CTarvexInvoice stored = read.GetAt(0);
    EXPECT_EQ(stored.GetDateAsOf(), QDate(1998, 4, 1));
    EXPECT_EQ(stored.GetNumberOfGeneratedCalls(), 0);
    EXPECT_EQ(stored.GetNumberOfCalls(FillTypicalDay), 6896);
    // Analysis and Reports say why, and what to do.
    const QString text = NoAnalysisCallsText(stored);
    EXPECT_TRUE(text.startsWith(QStringLiteral("The invoice 'March' cannot be analyzed")));
    EXPECT_TRUE(text.contains(why));
    EXPECT_TRUE(text.contains(QStringLiteral("Remove calls on its Call Details")));
}

// A build that succeeds keeps its calls; an invoice without entered calls keeps the plain
// "No valid calls" text.
TEST_F(UnbuiltTest, ABuildWithinTheBoundMakesTheCallsOfTheNewPeriod) {
    CTarvexInvoiceHandler invoices;
    invoices.Add(TypicalDay(10));
    CTarvexInvoice& invoice = invoices.ElementAt(0);
    invoice.SetDateAsOf(4, 1, 1998);
    InvoiceBuild job;
    BeginBuild(job, &invoice);
    EXPECT_FALSE(BuildUntilQuestion(job, Generate));
    FinishBuild(job);
    ASSERT_EQ(PutBuildInPlace(invoices, job), 0);
    EXPECT_EQ(job.result, 310);
    EXPECT_TRUE(job.errorText.isEmpty());
    const CTarvexCallDetailHandler calls = invoice.GetGeneratedCallDetailHandler();
    EXPECT_EQ(calls.GetAt(0).GetTime().date(), QDate(1998, 3, 1));
    EXPECT_TRUE(UnbuiltInvoiceText(invoice).isEmpty());
    EXPECT_TRUE(NoAnalysisCallsText(CTarvexInvoice())
                    .startsWith(QStringLiteral("No valid calls exist for this invoice.")));
}

// The user's road to the bound on the rough-estimate screen, with the longest texts the
// rules accept: names of as many characters as the name rule takes, each of three bytes
// in UTF-8; the catalogue's longest plan name and longest country. Sixteen rows are built
// and saved; then each row is raised to 9,999 calls a month and four more are entered, and
// the invoice is saved while its build runs, then built and saved: the file never holds
// rows without the calls made from them, and the invoice at the bound is written and reads
// back whole.
TEST_F(UnbuiltTest, AnInvoiceAtTheBoundWithTheLongestNamesIsSavedAndReadBack) {
    using tarvex::BoundFile;
    const tarvex::BoundTexts texts = tarvex::BoundTextsOf(BoundFile::LongestNames);
    ASSERT_EQ(tarvex::CheckName(texts.line), tarvex::NameFault::None);
    ASSERT_EQ(texts.line.size(), tarvex::kMaxNameLength);
    ASSERT_GE(texts.plan.size(), 20);
    ASSERT_GE(texts.country.size(), 20);
    const auto rows = [&](int count, unsigned perMonth) {
        return tarvex::BoundEstimateRows(BoundFile::LongestNames, texts, count, perMonth);
    };
    const auto generate = [](CTarvexInvoice* invoice, int priced) {
        CTarvexGm generator{tarvex::BoundPricer(BoundFile::LongestNames)};
        return generator.GenerateInvoice(invoice, priced);
    };
    const auto build = [&](CTarvexInvoiceHandler& invoices, InvoiceBuild& job) {
        if (!BuildUntilQuestion(job, generate)) FinishBuild(job);
        ASSERT_GT(job.result, 0) << job.errorText.toStdString();
        ASSERT_EQ(PutBuildInPlace(invoices, job), 0);
        ASSERT_EQ(invoices.Save(0), 0);
    };
    const auto stored = [] {
        CTarvexInvoiceHandler read;
        QList<unsigned> failed;
        EXPECT_EQ(read.Load(failed), 1);
        return read.GetSize() == 1 ? read.GetAt(0) : CTarvexInvoice();
    };

    CTarvexInvoiceHandler invoices;
    invoices.Add(tarvex::BoundEstimate(texts));
    CTarvexInvoice& invoice = invoices.ElementAt(0);
    invoice.SetCallDetailHandler(rows(16, 10), -1);
    InvoiceBuild first;
    BeginBuild(first, &invoice);
    build(invoices, first);
    EXPECT_EQ(stored().GetNumberOfGeneratedCalls(), 16 * 10);

    invoice.SetCallDetailHandler(rows(20, 9999), -1);
    ASSERT_EQ(CTarvexGm::CountStoredCalls(invoice, invoice.GetCallDetailHandler(-1)),
              CTarvexGm::kMaxCalls);
    InvoiceBuild last;
    BeginBuild(last, &invoice);
    ASSERT_EQ(invoices.Save(0), 0);  // what the entry screen saves as it leaves
    const CTarvexInvoice during = stored();
    EXPECT_EQ(during.GetNumberOfCalls(-1), 20);
    EXPECT_EQ(during.GetNumberOfGeneratedCalls(), 0) << "rows saved with older calls";
    build(invoices, last);

    const qint64 size = QFileInfo(Path(QStringLiteral("invoice-0001.json"))).size();
    EXPECT_LE(size, kOrblyMaxFileBytes);
    std::printf("The invoice at the bound with the longest names: %lld bytes, %lld a call\n",
                static_cast<long long>(size), static_cast<long long>(size / CTarvexGm::kMaxCalls));
    const CTarvexInvoice back = stored();
    EXPECT_EQ(back.GetNumberOfGeneratedCalls(), 20 * 9999);
    EXPECT_TRUE(back == invoice);
}

// An invoice's name is shown as typed in the reason, "%" signs and all.
TEST(BuildBound, TheReasonKeepsTheInvoiceNameAsTyped) {
    CTarvexInvoice invoice = TypicalDay(6896);
    invoice.SetDateAsOf(4, 1, 1998);
    for (const QString& name : {QStringLiteral("%2 bill"), QStringLiteral("Bill %1 %3")}) {
        invoice.SetName(name);
        EXPECT_TRUE(BuildFailureReason(invoice, CTarvexGm::ErrTooManyCalls)
                        .startsWith(QStringLiteral("The invoice '") + name +
                                    QStringLiteral("' would hold 220672 calls, counting")))
            << BuildFailureReason(invoice, CTarvexGm::ErrTooManyCalls).toStdString();
    }
}

}  // namespace
