// The main program's document.
#include <orbly/callimport.h>
#include <orbly/document.h>
#include <orblyfakes/fakerating.h>

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <memory>

#include "testsupport.h"

namespace {

// Checks how a CTarvexDoc takes its lists from a rating service, loads and saves a folder's
// invoices and phone lines, and keeps a second document out of a folder in use. OnNewDocument
// comes first: it claims the folder and loads it, and a document that never got through it writes
// nothing. Later changes reach the files through SaveForExit or the destructor. The rating service
// is shared by the whole process, so a test installs its fake before it opens a document. Results
// are often read back with fresh handlers, which shows what is on disk and not just in memory.
class FakeRating : public FakeRatingService {
public:
    FakeRating() {
        countries = {QStringLiteral("France"), QStringLiteral("Mexico")};
        businessPlans = {QStringLiteral("Biz One")};
        residentialPlans = {QStringLiteral("Home One"), QStringLiteral("Home Two")};
        engineVersion = 3;
        // Larger than a signed 32-bit number can hold, so a signed conversion on the way to
        // GetDataVersion would give a wrong sum.
        placeVersion = 4000000000u;
        // Two-digit years from both sides of the turn of the century, and one that already has
        // four digits: 97 becomes 1997, 49 becomes 2049, 50 becomes 1950, and 1998 stays.
        years = {97, 98, 1998, 49, 50};
    }
    // Answers -1 for a country it does not know, which is how the document finds invalid ones, and
    // counts the questions so that a test can see repeated ones.
    int GetCountryCode(const QString& country) override {
        ++codeQuestions;
        return country == QLatin1String("France")   ? 33
               : country == QLatin1String("Mexico") ? 52
                                                    : -1;
    }
    int codeQuestions = 0;
};

// The documents ask the rating service of the whole process: a quiet fake unless a test
// installs its own.
class DocumentTest : public DataFolderTest {
    // Must stay declared before m_installed, which is built from it: members are built in this
    // order and destroyed in reverse.
    FakeRatingService m_quiet;
    ScopedRatingService m_installed{m_quiet};
};

// Makes an invoice with one international call for each entry of the list, repeats included. The
// total is set apart from the calls, so the two can disagree, as in the invoice with a call but a
// total of 0.
CTarvexInvoice WithCountries(const QString& name, double intlTotal, QStringList countries) {
    CTarvexInvoice inv;
    inv.SetName(name);
    inv.SetIntlTotalCharges(intlTotal);
    CTarvexCallDetailHandler calls;
    for (const QString& c : countries)
        calls.Add(MakeCall(QStringLiteral("L1"), c, Local(1998, 3, 1), 60, CallInternational));
    inv.SetCallDetailHandler(calls);
    return inv;
}

TEST_F(DocumentTest, ListsFromTheRatingServiceAskedOnce) {
    FakeRating rating;
    ScopedRatingService installed(rating);
    CTarvexDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // 98 and 1998 both come out as 1998: the order of the service is kept and duplicates are not
    // removed.
    EXPECT_EQ(doc.GetYears(), (QList<unsigned>{1997, 1998, 1998, 2049, 1950}));
    QString name = QStringLiteral("untouched");
    // Positions count from 1. With two countries, 0 and 3 are refused with -1, and the caller's
    // string keeps its old value.
    EXPECT_EQ(doc.GetCountryName(0, name), -1);
    EXPECT_EQ(doc.GetCountryName(3, name), -1);
    EXPECT_EQ(name, QStringLiteral("untouched"));
    EXPECT_EQ(doc.GetCountryName(2, name), 0);
    EXPECT_EQ(name, QStringLiteral("Mexico"));
    // The flag picks the list: true reads the residential plans, where 2 is Home Two. The business
    // list holds one plan, so 2 is out of range there.
    EXPECT_EQ(doc.GetPlanName(2, true, name), 0);
    EXPECT_EQ(name, QStringLiteral("Home Two"));
    EXPECT_EQ(doc.GetPlanName(2, false, name), -1);
    // 3 + 4000000000 * 0.0001 = 400003: the place version counts in ten-thousandths.
    EXPECT_DOUBLE_EQ(doc.GetDataVersion(), 3 + 4000000000.0 * 0.0001);
    EXPECT_EQ(doc.GetScaleX(), 1.0);
}

TEST_F(DocumentTest, LoadsInvoicesListsUnknownCountriesAndSavesAtTheEnd) {
    {
        CTarvexInvoiceHandler invoices;
        invoices.Add(WithCountries(QStringLiteral("known"), 5.0,
                                   {QStringLiteral("France"), QStringLiteral("France")}));
        invoices.Add(WithCountries(QStringLiteral("unknown"), 5.0,
                                   {QStringLiteral("France"), QStringLiteral("Atlantis")}));
        invoices.Add(WithCountries(QStringLiteral("no total"), 0.0, {QStringLiteral("Atlantis")}));
        invoices.Add(WithCountries(QStringLiteral("no calls"), 5.0, {}));
        ASSERT_EQ(invoices.Save(), 0);
        CTarvexPhoneHandler phones;
        // Load goes before Add. No save follows, because Add itself writes the phone file.
        phones.Load();
        phones.Add(CTarvexPhone(QStringLiteral("Home"), QStringLiteral("2125550100"), 'R',
                                QStringLiteral("Home One")));
    }
    // Ends after the opening brace, so it cannot be parsed. Its number, 9, comes back in the list
    // of failed files, and the four whole invoices load all the same.
    WriteBytes(QStringLiteral("invoice-0009.json"), QByteArrayLiteral("{"));

    FakeRating rating;
    ScopedRatingService installed(rating);
    {
        CTarvexDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        EXPECT_EQ(doc.GetInvoiceHandler().GetSize(), 4);
        EXPECT_EQ(doc.GetFailedInvoiceFiles(), QList<unsigned>{9});
        // The invoice without a total also holds a call to Atlantis, but with an international
        // total of 0 its countries are not looked up.
        EXPECT_EQ(doc.GetInvoicesWithInvalidCountries(), QStringList{QStringLiteral("unknown")});
        EXPECT_EQ(rating.codeQuestions, 3);  // France once per invoice, Atlantis once
        EXPECT_EQ(doc.GetPhoneHandler().GetSize(), 1);

        // Hand-overs between screens.
        CTarvexInvoice* current = &doc.GetInvoiceHandler().ElementAt(1);
        // Each Take below returns the value and clears it, so a request is acted on once. The
        // pointer refers to the element in the document's own list, not to a copy.
        doc.SetCurrentInvoice(current);
        EXPECT_EQ(doc.TakeCurrentInvoice(), current);
        EXPECT_EQ(doc.GetCurrentInvoice(), nullptr);
        doc.SetAnalysisRequest(QStringLiteral("known"), QStringLiteral("Home"));
        EXPECT_EQ(doc.TakeAnalysisRequest(), QStringLiteral("known\nHome"));
        EXPECT_TRUE(doc.GetAnalysisRequest().isEmpty());
        doc.SetSelectedInvoice(QStringLiteral("known"));
        EXPECT_EQ(doc.TakeSelectedInvoice(), QStringLiteral("known"));
        EXPECT_TRUE(doc.GetSelectedInvoice().isEmpty());

        // Both are changed in place with no save call, so the document has to notice the changes
        // itself when it closes.
        doc.GetInvoiceHandler().ElementAt(0).SetLdTotalCharges(42.0);
        doc.GetPhoneHandler().ElementAt(0).SetPlanName(QStringLiteral("Home Two"));
    }  // closing saves invoices, then phone lines

    CTarvexInvoiceHandler invoices;
    QList<unsigned> failed;
    ASSERT_EQ(invoices.Load(failed), 4);
    EXPECT_EQ(invoices.GetAt(0).GetLdTotalCharges(), 42.0);
    CTarvexPhoneHandler phones;
    ASSERT_EQ(phones.Load(), 1);
    EXPECT_EQ(phones.GetAt(0).GetPlanName(), QStringLiteral("Home Two"));
    EXPECT_LE(QFileInfo(Path(QStringLiteral("invoice-0004.json"))).lastModified(),
              QFileInfo(Path(QStringLiteral("phones.json"))).lastModified());
}

TEST_F(DocumentTest, TheSaveAtTheEndAnswersWhatItCouldNotWriteAndMayBeTriedAgain) {
    FakeRating rating;
    ScopedRatingService installed(rating);
    CTarvexDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CTarvexInvoice march;
    march.SetName(QStringLiteral("March"));
    // Add gives the position of the new invoice, and Save with a position writes that one, here to
    // invoice-0001.json.
    ASSERT_EQ(doc.GetInvoiceHandler().Save(doc.GetInvoiceHandler().Add(march)), 0);
    doc.GetPhoneHandler().RemoveAll();                            // written at once
    doc.GetInvoiceHandler().ElementAt(0).SetLdTotalCharges(7.0);  // changed since saved
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("invoice-0001.json"))));
    // A folder that is not empty cannot be replaced by a file, so the next write of this invoice
    // fails.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("invoice-0001.json/in the way")));
    const QList<OrblyFileFailure> failures = doc.SaveForExit();
    // The phone list was already written by RemoveAll, which leaves the invoice as the one thing
    // to fail.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].what, QStringLiteral("March"));
    ASSERT_TRUE(QDir(Path(QStringLiteral("invoice-0001.json"))).removeRecursively());
    EXPECT_TRUE(doc.SaveForExit().isEmpty());
    CTarvexInvoiceHandler invoices;
    QList<unsigned> failed;
    // The file was removed above, so finding an invoice here proves that the failed one still
    // counted as changed and was written by the second attempt.
    EXPECT_EQ(invoices.Load(failed), 1);
}

// The end of a run writes what differs from the files, nothing else: a user who only
// looked is never told that changes could not be saved.
TEST_F(DocumentTest, TheSaveAtTheEndWritesOnlyWhatChanged) {
    {
        // Nothing is saved by hand: the destructor at the end of this block creates the files that
        // the second document loads.
        CTarvexDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        CTarvexInvoice march, april;
        march.SetName(QStringLiteral("March"));
        april.SetName(QStringLiteral("April"));
        doc.GetInvoiceHandler().Add(march);
        doc.GetInvoiceHandler().Add(april);
        doc.GetPhoneHandler().Add(CTarvexPhone(QStringLiteral("Home"), QStringLiteral("2125550100"),
                                               'R', QStringLiteral("Basic")));
    }
    CTarvexDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_EQ(doc.GetInvoiceHandler().GetSize(), 2);
    // Nothing can replace the files now.
    const QDir data(m_dir.path());
    // With folders in place of the three files, an attempt to write any of them is reported as a
    // failure. An empty answer therefore means that nothing was tried.
    for (const char* name : {"invoice-0001.json", "invoice-0002.json", "phones.json"}) {
        ASSERT_TRUE(QFile::remove(data.filePath(QLatin1String(name))));
        ASSERT_TRUE(data.mkpath(QLatin1String(name) + QStringLiteral("/in the way")));
    }
    EXPECT_TRUE(doc.SaveForExit().isEmpty());  // looked at only
    doc.GetInvoiceHandler().ElementAt(1).SetLdTotalCharges(3.0);
    const QList<OrblyFileFailure> failures = doc.SaveForExit();
    // March is blocked too, so a single failure shows that unchanged invoices are skipped one by
    // one.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].what, QStringLiteral("April"));
}

TEST_F(DocumentTest, OneDataFolderHasOneWriter) {
    FakeRating rating;
    ScopedRatingService installed(rating);
    // Held by pointer so that its claim on the folder can be ended in the middle of the test.
    auto first = std::make_unique<CTarvexDoc>();
    ASSERT_TRUE(first->OnNewDocument());
    EXPECT_FALSE(first->IsDataFolderInUse());
    first->GetPhoneHandler().Add(CTarvexPhone(QStringLiteral("Home"), QString(), 'R', QString()));
    {
        CTarvexDoc second;
        EXPECT_FALSE(second.OnNewDocument());  // refused, loading nothing
        EXPECT_TRUE(second.IsDataFolderInUse());
        EXPECT_EQ(second.GetPhoneHandler().GetSize(), 0);
        EXPECT_TRUE(second.SaveForExit().isEmpty());
    }  // and writing nothing
    CTarvexPhoneHandler phones;
    // The first document is still open, so its Add wrote the line at once. Had the refused
    // document saved its empty list, the count would be 0.
    EXPECT_EQ(phones.Load(), 1);

    // The dialer's call file has a lock of its own: recording calls goes on.
    CTarvexCallDetail call =
        MakeCall(QString(), QStringLiteral("2015550199"), Local(1998, 3, 1), 60);
    CTarvexImport import;
    EXPECT_NE(import.ExportCalderinCalls(call), 0);

    // Another folder is free, and this one is once its writer ended.
    QTemporaryDir other;
    // The data folder is a setting of the whole process, and a document claims the one in force
    // when it opens. It is set back before the last document, which has to find the first folder.
    OrblySetDataFolder(other.path());
    CTarvexDoc elsewhere;
    EXPECT_TRUE(elsewhere.OnNewDocument());
    OrblySetDataFolder(m_dir.path());
    first.reset();
    CTarvexDoc next;
    EXPECT_TRUE(next.OnNewDocument());
    EXPECT_EQ(next.GetPhoneHandler().GetSize(), 1);
}

// A document that was not loaded holds empty lists, and saving them at its end would wipe the
// phone line already on disk.
TEST_F(DocumentTest, ADocumentNeverLoadedWritesNothing) {
    CTarvexPhoneHandler phones;
    phones.Load();
    phones.Add(CTarvexPhone(QStringLiteral("Home"), QString(), 'R', QString()));
    { CTarvexDoc doc; }
    ASSERT_EQ(phones.Load(), 1);
}

TEST_F(DocumentTest, AnUnreadablePhoneFileStopsEveryWriteUntilItIsKeptAside) {
    {
        CTarvexInvoiceHandler invoices;
        invoices.Add(WithCountries(QStringLiteral("known"), 5.0, {QStringLiteral("France")}));
        ASSERT_EQ(invoices.Save(), 0);
    }
    const QByteArray damaged = QByteArrayLiteral("{\"format\":\"tarvex-phones\"");
    const QByteArray invoice = ReadBytes(QStringLiteral("invoice-0001.json"));
    // The refusing pass has to run first: it compares the invoice file with the bytes taken above,
    // which the second pass changes.
    for (const bool keepAside : {false, true}) {
        SCOPED_TRACE(keepAside ? "kept aside" : "left alone");
        WriteBytes(QStringLiteral("phones.json"), damaged);
        {
            CTarvexDoc doc;
            ASSERT_TRUE(doc.OnNewDocument());
            EXPECT_EQ(doc.GetPhoneHandler().GetLoadError(), CTarvexPhoneHandler::ErrDamaged);
            // The total differs between the passes, so a 1.0 on disk would betray a write in the
            // pass that must not write.
            doc.GetInvoiceHandler().ElementAt(0).SetLdTotalCharges(keepAside ? 2.0 : 1.0);
            if (keepAside) {
                EXPECT_FALSE(doc.GetPhoneHandler().KeepUnreadableFile().isEmpty());
            }
        }
        if (keepAside) {
            CTarvexInvoiceHandler invoices;
            QList<unsigned> failed;
            ASSERT_EQ(invoices.Load(failed), 1);
            EXPECT_EQ(invoices.GetAt(0).GetLdTotalCharges(), 2.0);
            CTarvexPhoneHandler phones;
            EXPECT_EQ(phones.Load(), 0);
            // The unreadable file was moved away, so this one is new, written when the document
            // closed.
            EXPECT_TRUE(QFile::exists(Path(QStringLiteral("phones.json"))));
        } else {
            // The user said no: the program ends without writing anything.
            EXPECT_EQ(ReadBytes(QStringLiteral("phones.json")), damaged);
            EXPECT_EQ(ReadBytes(QStringLiteral("invoice-0001.json")), invoice);
        }
    }
    EXPECT_EQ(ReadBytes(QStringLiteral("phones.json.damaged")), damaged);
}

}  // namespace
