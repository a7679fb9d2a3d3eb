// A build and the retry of failed saves at once, as the program runs them: the build on a
// worker thread through the real generator and rating service, the saves on this thread
// through the real store, in a data folder where every invoice save fails. Run under
// ThreadSanitizer and AddressSanitizer as well (scripts/ci.d/threads.sh).

#include <gtest/gtest.h>
#include <orbly/datafolder.h>
#include <orbly/document.h>
#include <orbly/invoice.h>

#include <QDir>
#include <atomic>
#include <thread>

#include "tarvexcore/invoicebuild.h"
#include "tarvexcore/phonerules.h"
#include "testsupport.h"  // DataFolderTest

using tarvex::BeginBuild;
using tarvex::BuildUntilQuestion;
using tarvex::DefaultInvoiceGenerator;
using tarvex::EnteredCallCount;
using tarvex::FinishBuild;
using tarvex::InvoiceBuild;
using tarvex::PutBuildInPlace;

namespace {

// An estimate row of the line "Home": `calls` two-minute calls a month to New York.
CTarvexCallDetail Row(unsigned calls) {
    CTarvexCallDetail row;
    row.SetTnFrom(QStringLiteral("2012001234"));
    row.SetTnTo(QStringLiteral("2125551234"));
    row.SetCallType(CallLongDistance);
    row.SetCallName(QStringLiteral("Home"));
    row.SetUserPlan(QStringLiteral("AT&T Basic"));
    row.SetTime(QDateTime(QDate(1998, 2, 20), QTime(10, 0)));
    row.SetDurationSec(120);
    row.SetEstimateNumOfCalls(calls);
    return row;
}

CTarvexInvoice Estimate(const QString& name, unsigned calls) {
    CTarvexInvoice invoice;
    invoice.SetName(name);
    invoice.SetInvoiceType(FillRoughEstimate);
    invoice.SetDateAsOf(3, 15, 1998);
    CTarvexPhoneHandler lines;
    lines.Add(CTarvexPhone(QStringLiteral("Home"), QStringLiteral("2012001234"), 'R',
                           QStringLiteral("AT&T Basic")));
    invoice.SetPhoneHandler(lines);
    CTarvexCallDetailHandler rows;
    rows.Add(Row(calls / 2));
    rows.Add(Row(calls - calls / 2));
    invoice.SetCallDetailHandler(rows, -1);
    return invoice;
}

class BuildCopyTest : public DataFolderTest {
protected:
    // Nothing can replace an invoice's file: a folder stands in its way.
    void BlockFile(unsigned number) {
        const QString name = QStringLiteral("invoice-%1.json").arg(number, 4, 10, QLatin1Char('0'));
        QDir data(m_dir.path());
        data.remove(name);
        ASSERT_TRUE(data.mkpath(name + QStringLiteral("/in the way")));
    }
    void UnblockAll() {
        const QDir data(m_dir.path());
        for (const QString& name : data.entryList({QStringLiteral("invoice-*.json")}, QDir::Dirs))
            ASSERT_TRUE(QDir(data.filePath(name)).removeRecursively());
    }
};

// The line's number changes and the invoices are built again, three times over, each build
// on a worker while this thread retries the saves that failed (the saves of the earlier
// builds among them). Nothing the document holds is freed or changed under a save, and
// every build ends up in memory and, once the folder takes writes again, in the files.
TEST_F(BuildCopyTest, BuildsOnTheirOwnCopiesWhileFailedSavesAreRetried) {
    CTarvexDoc document;
    ASSERT_TRUE(document.OnNewDocument());
    CTarvexInvoiceHandler& invoices = document.GetInvoiceHandler();
    invoices.Add(Estimate(QStringLiteral("Big"), 1400));
    invoices.Add(Estimate(QStringLiteral("Bigger"), 1000));
    ASSERT_EQ(invoices.Save(), 0);
    // Both invoices changed since, and their saves failed: every save tries them again.
    for (int i = 0; i < 2; ++i) {
        BlockFile(invoices.ElementAt(i).GetFileNumber());
        invoices.ElementAt(i).SetLdTotalCharges(12.5);
        ASSERT_NE(invoices.Save(i), 0);
    }

    const QStringList numbers = {QStringLiteral("2015550111"), QStringLiteral("2015550122"),
                                 QStringLiteral("2015550133")};
    int retries = 0;
    for (const QString& number : numbers) {
        const CTarvexPhone line(QStringLiteral("Home"), number, 'R', QStringLiteral("AT&T Basic"));
        for (int i = 0; i < invoices.GetSize(); ++i) {
            // The user-interface thread: the line goes into the invoice, its build starts.
            CTarvexInvoice& invoice = invoices.ElementAt(i);
            ASSERT_TRUE(tarvex::ApplyLineToInvoice(invoice, QStringLiteral("Home"), line));
            InvoiceBuild job;
            BeginBuild(job, &invoice);
            const CTarvexInvoice before = invoice;
            std::atomic<bool> done{false};
            std::thread worker([&] {
                if (!BuildUntilQuestion(job, DefaultInvoiceGenerator())) FinishBuild(job);
                done = true;
            });
            // Meanwhile every save of this thread tries the failed ones again.
            do {
                QList<OrblyFileFailure> failures;
                document.SaveUnsaved(&failures);
                ++retries;
            } while (!done);
            worker.join();
            ASSERT_EQ(job.result, EnteredCallCount(invoice, 0)) << job.errorText.toStdString();
            EXPECT_TRUE(invoice == before) << "the document's invoice changed during its build";
            ASSERT_EQ(PutBuildInPlace(invoices, job), i);
            QList<OrblyFileFailure> failures;
            EXPECT_NE(invoices.Save(i, &failures), 0);
            EXPECT_EQ(failures.size(), 1);
        }
    }
    EXPECT_GE(retries, 6);

    UnblockAll();
    QList<OrblyFileFailure> failures;
    document.SaveUnsaved(&failures);
    EXPECT_TRUE(failures.isEmpty());
    CTarvexInvoiceHandler read;
    QList<unsigned> failed;
    ASSERT_EQ(read.Load(failed), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(read.GetAt(i), invoices.GetAt(i));
        const CTarvexCallDetailHandler calls = read.GetAt(i).GetGeneratedCallDetailHandler();
        ASSERT_EQ(calls.GetSize(), i == 0 ? 1400 : 1000);
        EXPECT_EQ(calls.GetAt(0).GetTnFrom(), numbers.last());
    }
}

}  // namespace
