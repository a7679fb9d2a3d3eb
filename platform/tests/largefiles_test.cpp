// The largest invoices and call files the programs make: whatever is written reads back.
#include <orbly/callimport.h>
#include <orbly/document.h>
#include <orbly/generator.h>
#include <orbly/invoice.h>
#include <orbly/readfile.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "testsupport.h"

namespace {

using LargeFilesTest = DataFolderTest;

// Names as long as the program's own data and a user's line name make them.
const QString kLine = QStringLiteral("Home office line (upstairs)");
const QString kPlan = QStringLiteral("Frontier/AllNet Spectrum Business 1998");

CTarvexCallDetail Entered(int i, int type = CallLongDistance) {
    CTarvexCallDetail c =
        MakeCall(kLine,
                 type == CallInternational ? QStringLiteral("Trinidad and Tobago")
                                           : QStringLiteral("3105550123"),
                 Local(1998, 1, 1 + i % 28, 8 + i % 12, i % 60), 60 + i % 3600, type);
    c.SetTnFrom(QStringLiteral("(212) 555 - 0100"));
    c.SetUserPlan(kPlan);
    c.SetAmount(0.1 * (i % 7));
    return c;
}

// An invoice whose period has 31 days (15 December to 14 January).
CTarvexInvoice Invoice(int fillStyle) {
    CTarvexInvoice inv;
    inv.SetName(QStringLiteral("The largest"));
    inv.SetInvoiceType(fillStyle);
    inv.SetDateAsOf(1, 15, 1998);
    inv.SetLdTotalCharges(1234.56);
    CTarvexPhoneHandler lines;
    lines.Add(CTarvexPhone(kLine, QStringLiteral("2125550100"), 'B', kPlan));
    inv.SetPhoneHandler(lines);
    return inv;
}

// Prices every call, with amounts of every length their text can take.
int LongAmount(const CTarvexCallDetail& call, double& dollars) {
    dollars = call.GetDurationSec() / 7.0 + 1.0 / 3.0;
    return 0;
}

// At the bound, for each fill style and the calls an entry screen or the import leaves:
// built by the real generator, saved, read back whole; one call more is refused.
TEST_F(LargeFilesTest, TheLargestInvoiceOfEachFillStyleIsBuiltSavedAndReadBack) {
    const qint64 max = CTarvexGm::kMaxCalls;
    struct Case {
        const char* what;
        int style;
        std::function<void(CTarvexCallDetailHandler&)> fill;  // entered calls at the bound
        std::function<void(CTarvexCallDetailHandler&)> more;  // one call (or row's call) more
    };
    const Case cases[] = {
        {"rough estimate: 20 rows of 9,999 calls a month", FillRoughEstimate,
         [](CTarvexCallDetailHandler& calls) {
             for (int i = 0; i < 20; ++i) {
                 CTarvexCallDetail row = Entered(i);
                 row.SetEstimateNumOfCalls(9999);
                 calls.Add(row);
             }
         },
         [](CTarvexCallDetailHandler& calls) { calls.ElementAt(0).SetEstimateNumOfCalls(10000); }},
        {"typical day: 6,250 calls on each of 31 days", FillTypicalDay,
         [](CTarvexCallDetailHandler& calls) {
             for (int i = 0; i < 6250; ++i) calls.Add(Entered(i, i % 5 ? 0 : CallInternational));
         },
         [](CTarvexCallDetailHandler& calls) { calls.Add(Entered(1)); }},
        {"all calls (entered or imported): 100,000, each stored twice", FillAllCalls,
         [max](CTarvexCallDetailHandler& calls) {
             for (int i = 0; i < max / 2; ++i) calls.Add(Entered(i, i % 9 ? 0 : CallInternational));
         },
         [](CTarvexCallDetailHandler& calls) { calls.Add(Entered(2)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTarvexInvoice inv = Invoice(c.style);
        CTarvexCallDetailHandler entered;
        c.fill(entered);
        inv.SetCallDetailHandler(entered);
        ASSERT_EQ(CTarvexGm::CountStoredCalls(inv, entered), max);
        CTarvexGm gm{CallPricer(LongAmount)};
        ASSERT_EQ(gm.GenerateInvoice(&inv, 1) + inv.GetNumberOfCalls(-1), max);

        CTarvexInvoiceHandler invoices;
        invoices.Add(inv);
        QList<OrblyFileFailure> failures;
        ASSERT_EQ(invoices.Save(&failures), 0);
        const qint64 size = QFileInfo(Path(QStringLiteral("invoice-0001.json"))).size();
        EXPECT_LE(size, kOrblyMaxFileBytes * 4 / 5);  // room for longer names than these
        CTarvexInvoiceHandler reread;
        QList<unsigned> failed;
        ASSERT_EQ(reread.Load(failed), 1);
        EXPECT_TRUE(failed.isEmpty());
        EXPECT_TRUE(reread[0] == invoices[0]);

        CTarvexCallDetailHandler over = entered;
        c.more(over);
        EXPECT_GT(CTarvexGm::CountStoredCalls(inv, over), max);
        CTarvexInvoice refused = reread[0];
        refused.SetCallDetailHandler(over);
        EXPECT_EQ(gm.GenerateInvoice(&refused, 1), CTarvexGm::ErrTooManyCalls);
        ASSERT_TRUE(QFile::remove(Path(QStringLiteral("invoice-0001.json"))));
    }
}

// The calls kept for the other fill styles count too: switching the style of a full
// invoice leaves no room.
TEST_F(LargeFilesTest, TheCallsOfEveryFillStyleCount) {
    CTarvexInvoice inv = Invoice(FillAllCalls);
    CTarvexCallDetailHandler all;
    for (int i = 0; i < 60000; ++i) all.Add(Entered(i));
    inv.SetCallDetailHandler(all);
    inv.SetInvoiceType(FillTypicalDay);
    CTarvexCallDetailHandler day;
    for (int i = 0; i < 4000; ++i) day.Add(Entered(i));
    EXPECT_EQ(CTarvexGm::CountStoredCalls(inv, day), 60000 + 4000 + 4000 * 31);
    for (int i = 0; i < 375; ++i) day.Add(Entered(i));  // 4,375 a day: exactly at the bound
    EXPECT_EQ(CTarvexGm::CountStoredCalls(inv, day), CTarvexGm::kMaxCalls);
    day.Add(Entered(1));
    EXPECT_EQ(CTarvexGm::CountStoredCalls(inv, day), CTarvexGm::kMaxCalls + 32);
}

// A file the readers would refuse is never written: the good file stays as it was, the
// failure names the invoice and why, and the invoice waits in memory for a later save.
TEST_F(LargeFilesTest, AnInvoiceTooLargeToReadBackNeverReplacesItsFile) {
    CTarvexInvoiceHandler invoices;
    CTarvexInvoice inv = Invoice(FillAllCalls);
    inv.SetCallDetailHandler(Calls({Entered(1)}));
    const int index = invoices.Add(inv);
    ASSERT_EQ(invoices.Save(index), 0);
    const QByteArray good = ReadBytes(QStringLiteral("invoice-0001.json"));

    // Names no one types, but an older file may hold them: calls of a line named by 1 MB,
    // a few more than the readers take.
    CTarvexCallDetailHandler huge;
    CTarvexCallDetail call = Entered(2);
    call.SetCallName(QString(1024 * 1024, QLatin1Char('x')));
    for (qint64 i = 0; i < kOrblyMaxFileBytes / (1024 * 1024) + 6; ++i) huge.Add(call);
    invoices.ElementAt(index).SetCallDetailHandler(huge);
    QList<OrblyFileFailure> failures;
    EXPECT_NE(invoices.Save(index, &failures), 0);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].what, QStringLiteral("The largest"));
    EXPECT_EQ(failures[0].path,
              QDir::toNativeSeparators(Path(QStringLiteral("invoice-0001.json"))));
    EXPECT_TRUE(failures[0].reason.contains(QStringLiteral("larger than 128 MB")))
        << qPrintable(failures[0].reason);
    EXPECT_TRUE(failures[0].tooLarge);  // no retry writes it as it is
    EXPECT_EQ(ReadBytes(QStringLiteral("invoice-0001.json")), good);
    EXPECT_TRUE(QDir(m_dir.path())
                    .entryList({QStringLiteral("*.tmp*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());

    // The user shortens the invoice: the next save of the folder writes it.
    invoices.ElementAt(index).SetCallDetailHandler(Calls({Entered(3)}));
    failures.clear();
    EXPECT_EQ(invoices.SaveUnsaved(&failures), 0);
    CTarvexInvoiceHandler reread;
    QList<unsigned> failed;
    ASSERT_EQ(reread.Load(failed), 1);
    EXPECT_TRUE(reread[0] == invoices[0]);
}

// The dialer's call file is read record by record: past the size the store reads whole
// files up to, every call comes back, and the dialer goes on appending.
TEST_F(LargeFilesTest, ACallFileLargerThanAnyOtherFileIsReadWhole) {
    CTarvexImport import;
    const QString path = Path(QStringLiteral("Calderin.calls"));
    CTarvexCallDetail first = Entered(1);
    first.SetCallName(QString());
    first.SetUserPlan(QString(32 * 1024, QLatin1Char('p')));  // few records make the size
    ASSERT_NE(import.ExportCalderinCalls(first), 0);
    const QByteArray written = ReadBytes(QStringLiteral("Calderin.calls"));
    const qsizetype header = written.indexOf('\n') + 1;
    const QByteArray record = written.mid(header);
    // Whole records up to just past the limit, with a line too long to be a record
    // and a damaged one among them.
    QByteArray body;
    const qint64 copies = (kOrblyMaxFileBytes - written.size()) / record.size() + 2;
    body.reserve(copies * record.size() + 200000);
    for (qint64 i = 1; i < copies; ++i) {
        body += record;
        if (i == copies / 2) body += QByteArray(100000, 'z') + "\n{\"from\":\n";
    }
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write(body), body.size());
    }
    ASSERT_GT(QFileInfo(path).size(), kOrblyMaxFileBytes);
    CTarvexCallDetail last = Entered(2);
    last.SetCallName(QString());
    ASSERT_NE(import.ExportCalderinCalls(last), 0);

    CTarvexCallDetailHandler calls;
    ASSERT_EQ(import.ImportCalderinCalls(calls), 0);
    ASSERT_EQ(calls.GetSize(), copies + 1);
    EXPECT_EQ(calls[0], first);
    EXPECT_EQ(calls[static_cast<int>(copies / 2)], first);
    EXPECT_EQ(calls[static_cast<int>(copies)], last);
    CTarvexCallDetailHandler imported;
    EXPECT_EQ(import.ImportCalls(imported, QStringLiteral("Calderin!")), copies + 1);
}

// A record the reader would skip is never written.
TEST_F(LargeFilesTest, TheDialerWritesNoRecordTheReaderWouldSkip) {
    CTarvexImport import;
    CTarvexCallDetail call = Entered(1);
    call.SetUserPlan(QString(70 * 1024, QLatin1Char('p')));
    EXPECT_EQ(import.ExportCalderinCalls(call), 0);
    call.SetUserPlan(QString(60 * 1024, QLatin1Char('p')));
    ASSERT_NE(import.ExportCalderinCalls(call), 0);
    CTarvexCallDetailHandler calls;
    ASSERT_EQ(import.ImportCalderinCalls(calls), 0);
    EXPECT_EQ(calls, Calls({call}));
}

// Calls are written by hand, not by Qt's JSON writer: every text and number comes back
// exactly, through an invoice file and through the call file.
TEST_F(LargeFilesTest, EveryTextAndNumberOfACallReadsBackExactly) {
    const QString texts[] = {
        QStringLiteral(""),
        QStringLiteral("plain text 123"),
        QStringLiteral("quote \" and backslash \\ and slash /"),
        QStringLiteral("tab\tnew line\ncarriage\rbell\x07 nul") + QChar(0) + QStringLiteral("end"),
        QStringLiteral("B\u00fcro \u20ac \U0001F4DE"),
        QStringLiteral("delete \x7f and \u00a0"),
        QString(QChar(0xD800)) + QStringLiteral(" lone surrogate"),
    };
    const double amounts[] = {0.0, -0.0, 0.1 + 0.2, 1.0 / 3.0, 1e300, 5e-324, -2.5, 123456789.125};
    CTarvexCallDetailHandler calls;
    int i = 0;
    for (const QString& text : texts)
        for (const double amount : amounts) {
            CTarvexCallDetail call = Entered(i++);
            call.SetCallName(text);
            call.SetUserPlan(text + QStringLiteral("!"));
            call.SetCountry(text);
            call.SetTnTo(text);
            call.SetAmount(amount);
            call.SetDurationSec(4294967295u);
            call.SetEstimateNumOfCalls(static_cast<unsigned>(i));
            calls.Add(call);
        }
    CTarvexInvoice inv = Invoice(FillAllCalls);
    inv.SetName(texts[3]);
    inv.SetCallDetailHandler(calls);
    inv.SetGeneratedCallDetailHandler(calls);
    CTarvexInvoiceHandler invoices;
    invoices.Add(inv);
    ASSERT_EQ(invoices.Save(), 0);
    CTarvexInvoiceHandler reread;
    QList<unsigned> failed;
    ASSERT_EQ(reread.Load(failed), 1);
    const CTarvexCallDetailHandler back = reread[0].GetCallDetailHandler(-1);
    ASSERT_EQ(back.GetSize(), calls.GetSize());
    for (int c = 0; c < calls.GetSize(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(back[c].GetCallName(), calls[c].GetCallName());
        EXPECT_EQ(back[c], calls[c]);
    }
    EXPECT_TRUE(reread[0] == invoices[0]);

    CTarvexImport import;
    for (const CTarvexCallDetail& call : calls.Calls())
        ASSERT_NE(import.ExportCalderinCalls(call), 0);
    CTarvexCallDetailHandler recorded;
    ASSERT_EQ(import.ImportCalderinCalls(recorded), 0);
    EXPECT_EQ(recorded, calls);
}

}  // namespace

// An invoice of one call added to `invoices` and saved; `good` receives its file.
int SaveOneCall(CTarvexInvoiceHandler& invoices, QByteArray& good) {
    CTarvexInvoice inv = Invoice(FillAllCalls);
    inv.SetCallDetailHandler(Calls({Entered(1)}));
    const int index = invoices.Add(inv);
    EXPECT_EQ(invoices.Save(index), 0);
    QFile file(OrblyDataFolder() + QStringLiteral("/invoice-0001.json"));
    good = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return index;
}

// A save past the limit is refused before its text is made, however far past: calls of a
// line named by 16 million characters would make a file of terabytes, which no machine
// holds; the save fails at once as too large and the good file stays as it was.
TEST_F(LargeFilesTest, AnInvoiceFarPastTheLimitIsRefusedWithoutMakingItsText) {
    CTarvexInvoiceHandler invoices;
    QByteArray good;
    const int index = SaveOneCall(invoices, good);

    CTarvexCallDetail call = Entered(2);
    call.SetCallName(QString(16 * 1024 * 1024, QLatin1Char('x')));  // shared by every call
    CTarvexCallDetailHandler calls;
    for (qint64 i = 0; i < CTarvexGm::kMaxCalls; ++i) calls.Add(call);
    invoices.ElementAt(index).SetCallDetailHandler(calls);
    invoices.ElementAt(index).SetGeneratedCallDetailHandler(calls);
    QList<OrblyFileFailure> failures;
    EXPECT_NE(invoices.Save(index, &failures), 0);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].tooLarge);
    EXPECT_EQ(ReadBytes(QStringLiteral("invoice-0001.json")), good);
}

// Texts written longer than they are (each quote takes two bytes, each of these
// characters three) pass the limit only as they are written: the writer counts what it
// writes, stops at the limit and writes nothing, and the good file stays as it was.
TEST_F(LargeFilesTest, AnInvoicePastTheLimitOnlyOnceWrittenIsRefusedAndItsFileKept) {
    CTarvexInvoiceHandler invoices;
    QByteArray good;
    const int index = SaveOneCall(invoices, good);

    const qint64 megabyte = 1024 * 1024;
    const qint64 count = kOrblyMaxFileBytes / megabyte * 3 / 4;  // 96 calls, 1 MB of text each
    for (const QChar c : {QChar(u'"'), QChar(0x96FB)}) {
        CTarvexCallDetail call = Entered(2);
        call.SetCallName(QString(megabyte, c));
        CTarvexCallDetailHandler calls;
        for (qint64 i = 0; i < count; ++i) calls.Add(call);
        invoices.ElementAt(index).SetCallDetailHandler(calls);
        QList<OrblyFileFailure> failures;
        EXPECT_NE(invoices.Save(index, &failures), 0);
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures[0].tooLarge);
        EXPECT_EQ(ReadBytes(QStringLiteral("invoice-0001.json")), good);
        EXPECT_TRUE(QDir(m_dir.path())
                        .entryList({QStringLiteral("*.tmp*")}, QDir::Files | QDir::Hidden)
                        .isEmpty());
    }
}
