// The invoice file's streaming reader against Qt's whole-file reader: every text, sound or
// not, reads with the same answer and the same invoice through both.
#include <orbly/callimport.h>
#include <orbly/invoice.h>
#include <orbly/phone.h>

#include <QJsonObject>
#include <cmath>
#include <random>
#include <utility>

#include "storage.h"
#include "testsupport.h"

namespace {

const char* const kKind = "tarvex-invoice";

class InvoiceFileTest : public DataFolderTest {
protected:
    // An invoice with something in every field and list, saved by the store.
    QByteArray SavedInvoice() {
        CTarvexInvoice inv;
        inv.SetName(QStringLiteral("March \"home\" \u00e9\u96fb \\ bill"));
        inv.SetInvoiceType(FillTypicalDay);
        inv.SetDateAsOf(3, 15, 1998);
        inv.SetSampleDayDate(2, 20, 1998);
        inv.SetLdTotalCharges(12.5);
        inv.SetIntlTotalCharges(0.1);
        CTarvexPhoneHandler lines;
        lines.Add(CTarvexPhone(QStringLiteral("Home"), QStringLiteral("2125550100"), 'R',
                               QStringLiteral("Basic Rate")));
        lines.Add(CTarvexPhone(QStringLiteral("\u96fb\u8a71"), QString(), 'B', QString()));
        inv.SetPhoneHandler(lines);
        CTarvexCallDetail intl = MakeCall(QStringLiteral("Home"), QStringLiteral("011441632960961"),
                                          Local(1998, 2, 20, 23, 59, 59), 3599, CallInternational);
        intl.SetCountry(QStringLiteral("C\u00f4te d'Ivoire"));
        intl.SetAmount(1.0 / 3.0);
        intl.SetEstimateNumOfCalls(9999);
        CTarvexCallDetail noTime =
            MakeCall(QStringLiteral("\u96fb\u8a71"), QStringLiteral("3105550123"), QDateTime(), 0);
        noTime.SetBusResInd('B');
        // A rough-estimate row made of recorded calls carries their keys.
        CTarvexCallDetail imported = noTime;
        imported.SetRecordedCalls({QStringLiteral("1998-02-20T10:00:00|2125550100|3105550123"),
                                   QStringLiteral("\u00e9\u96fb \"key\" \\"), QString()});
        inv.SetCallDetailHandler(Calls({intl, noTime, imported}), FillRoughEstimate);
        inv.SetCallDetailHandler(Calls({noTime}), FillAllCalls);
        inv.SetCallDetailHandler(Calls({intl, intl}), FillTypicalDay);
        CTarvexCallDetail unpriced = intl;
        unpriced.SetUnpriced(true);
        inv.SetGeneratedCallDetailHandler(Calls({intl, unpriced, noTime}));
        CTarvexInvoiceHandler invoices;
        invoices.Add(inv);
        EXPECT_EQ(invoices.Save(), 0);
        return ReadBytes(QStringLiteral("invoice-0001.json"));
    }

    // Reads `bytes` as an invoice file through both readers and checks that they agree;
    // answers whether it read.
    bool ReadsAlike(const QByteArray& bytes) {
        WriteBytes(QStringLiteral("invoice-0001.json"), bytes);
        const QString path = Path(QStringLiteral("invoice-0001.json"));
        CTarvexInvoice streamed;
        QString why;
        const orbly_detail::JsonFile answer = InvoiceCodec::ReadFile(path, kKind, streamed, &why);
        QJsonObject root;
        CTarvexInvoice whole;
        orbly_detail::JsonFile expected = orbly_detail::ReadJsonFile(path, kKind, root);
        if (expected == orbly_detail::JsonFile::Read && !InvoiceCodec::FromJson(root, whole))
            expected = orbly_detail::JsonFile::Damaged;
        EXPECT_EQ(int(answer), int(expected)) << bytes.toStdString();
        if (answer == orbly_detail::JsonFile::Read && expected == answer) {
            EXPECT_TRUE(streamed == whole) << bytes.toStdString();
        }
        return answer == orbly_detail::JsonFile::Read;
    }
};

// Texts that the two JSON readers could take apart: keys given twice (the last one
// counts), keys of no meaning around and inside the lists, escapes, numbers written
// otherwise, a lone half of a surrogate pair, a byte-order mark, a zero byte, control
// characters, nesting, a newer version.
TEST_F(InvoiceFileTest, TheStreamingReaderReadsEveryTextAsQtsReaderDoes) {
    const QByteArray saved = SavedInvoice();
    ASSERT_TRUE(ReadsAlike(saved));
    const auto replaced = [&](const char* from, const char* to) {
        QByteArray text = saved;
        const qsizetype at = text.indexOf(from);
        EXPECT_GE(at, 0) << from;
        return text.replace(at, qstrlen(from), to);
    };
    struct Case {
        QByteArray text;
        bool reads;
    };
    const Case cases[] = {
        {replaced("{\"allCalls\"", "{\"name\":7,\"allCalls\""), true},
        {replaced("\"asOf\"", "\"name\":\"Second\",\"asOf\""), true},
        {replaced("\"allCalls\":[", "\"allCalls\":[],\"allCalls\":["), true},
        {replaced("\"allCalls\":[", "\"allCalls\":[{}],\"allCalls\":["), true},
        {replaced("{\"amount\"", "{\"seconds\":\"x\",\"amount\""), true},
        {replaced("{\"amount\"", "{\"amount\":1,\"amount\""), true},
        {replaced("{\"allCalls\"", "{\"more\":{\"a\":[[[{}]]],\"b\":null},\"allCalls\""), true},
        {replaced("{\"amount\"", "{\"note\":[1,\"x\",{\"y\":true}],\"amount\""), true},
        {replaced("\"name\":\"Home\"", "\"name\":\"Ho\\u006De\",\"extra\":false"), true},
        {replaced("\"perMonth\":9999", "\"perMonth\":9999.0"), true},
        {replaced("\"perMonth\":9999", "\"perMonth\":9.999e3"), true},
        {replaced("\"perMonth\":9999", "\"perMonth\":9999.5"), false},
        {replaced("\"perMonth\":9999", "\"perMonth\":-0"), true},
        {replaced("\"perMonth\":9999", "\"perMonth\":4294967296"), false},
        {replaced("\"perMonth\":9999", "\"perMonth\":1."), true},
        {replaced("\"ldTotal\":12.5", "\"ldTotal\":1e-400"), false},
        {replaced("\"ldTotal\":12.5", "\"ldTotal\":1e400"), false},
        {replaced("\"ldTotal\":12.5", "\"ldTotal\":123456789012345678901234567890"), true},
        {replaced("\"type\":2", "\"type\":2e0"), true},
        {replaced("\"type\":2", "\"type\":1001"), false},
        // numbers beyond what a field holds are refused before they are converted
        {replaced("\"seconds\":3599", "\"seconds\":1e308"), false},
        {replaced("\"seconds\":3599", "\"seconds\":-1000"), false},
        {replaced("\"seconds\":3599", "\"seconds\":-1e308"), false},
        {replaced("\"seconds\":3599", "\"seconds\":-0.0"), true},
        {replaced("\"perMonth\":9999", "\"perMonth\":1e308"), false},
        {replaced("\"type\":2", "\"type\":1e308"), false},
        {replaced("\"type\":2", "\"type\":-1e308"), false},
        {replaced("\"type\":2", "\"type\":-0.0"), true},
        {replaced("\"number\":1", "\"number\":1e308"), false},
        {replaced("\"fillStyle\":1", "\"fillStyle\":-1e308"), false},
        {replaced("\"unpriced\":true", "\"unpriced\":1"), false},
        {replaced("\"busres\":\"R\"", "\"busres\":\"\\u0052\""), true},
        {replaced("\"busres\":\"R\"", "\"busres\":\"r\""), false},
        {replaced("\"name\":\"Home\"", "\"name\":\"H\\ud800\""), true},
        {replaced("\"name\":\"Home\"", "\"name\":\"H\\udc00e\""), true},
        {replaced("\"name\":\"Home\"", "\"name\":\"H\\ud83d\\ude00\""), true},
        {replaced("\"name\":\"Home\"", "\"name\":\"H\tme\""), true},
        {replaced("\"name\":\"Home\"", "\"name\":\"H\xed\xa0\x80\""), false},
        {replaced("\"name\":\"Home\"", "\"name\":\"H\xc0\xafme\""), false},
        // a text that opens with U+FEFF keeps it, written or escaped, beside an escape or not
        {replaced("\"name\":\"Home\"", "\"name\":\"\xef\xbb\xbfHome\""), true},
        {replaced("\"name\":\"Home\"", "\"name\":\"\xef\xbb\xbf\xef\xbb\xbf\\\"Home\""), true},
        {replaced("\"name\":\"Home\"", "\"name\":\"\\ufeffHome\""), true},
        {replaced("\"name\":\"Home\"", "\"name\":\"\\\\\xef\xbb\xbfHome\""), true},
        {replaced("\"name\":\"Home\"", "\"name\":\"\\\xef\xbb\xbfHome\""), false},
        {replaced("\"name\":\"Home\"", "\"\xef\xbb\xbfname\":\"Home\""), false},
        {replaced("\"name\":\"Home\"", "\"name\":\xef\xbb\xbf\"Home\""), false},
        {replaced("\"asOf\":\"1998-03-15\"",
                  "\"asOf\":\"\xef\xbb\xbf"
                  "1998-03-15\""),
         false},
        {replaced("\"time\":\"1998-02-20T23:59:59\"",
                  "\"time\":\"\xef\xbb\xbf"
                  "1998-02-20T23:59:59\""),
         false},
        {replaced("\"time\":\"1998-02-20T23:59:59\"", "\"time\":\"1998-02-30T23:59:59\""), false},
        {replaced("\"time\":\"1998-02-20T23:59:59\"", "\"time\":\"1998-02-20 23:59:59\""), false},
        {replaced("\"asOf\":\"1998-03-15\"", "\"asOf\":\"1998-3-15\""), false},
        {replaced("\"format\":\"tarvex-invoice\"", "\"format\":\"tarvex-phones\""), false},
        {replaced("\"version\":1", "\"version\":2"), false},
        {replaced("\"version\":1", "\"version\":1,\"version\":2"), false},
        {replaced("\"version\":1", "\"version\":2,\"version\":1"), true},
        {replaced("\"version\":1", "\"version\":0"), false},
        {replaced("\"allCalls\":[", "\"all\":["), false},
        {replaced("\"fillStyle\":1", "\"fillStyle\":3"), false},
        {"\xef\xbb\xbf" + saved, true},
        {saved + " \n\t\r", true},
        {saved + '\0', false},
        {saved + "x", false},
        {saved + "{}", false},
        {saved.left(saved.size() - 1), false},
        {QByteArray(), false},
        {"[]", false},
        // the keys of the recorded calls an estimate row stands for
        {replaced("\"recorded\":[", "\"recorded\":[],\"x\":["), true},
        {replaced("\"recorded\":[", "\"recorded\":[\"a\"],\"x\":["), true},
        {replaced("\"recorded\":[", "\"recorded\":[\"\\u00e9\\\"\\ud800\",\"\"],\"x\":["), true},
        {replaced("\"recorded\":[", "\"recorded\":[\"H\\udc00e\",\"\\ud83d\\ude00\"],\"x\":["),
         true},
        {replaced("\"recorded\":[", "\"recorded\":[\"\xed\xa0\x80\"],\"x\":["), false},
        {replaced("\"recorded\":[", "\"recorded\":\"a\",\"x\":["), false},
        {replaced("\"recorded\":[", "\"recorded\":null,\"x\":["), false},
        {replaced("\"recorded\":[", "\"recorded\":true,\"x\":["), false},
        {replaced("\"recorded\":[", "\"recorded\":7,\"x\":["), false},
        {replaced("\"recorded\":[", "\"recorded\":{},\"x\":["), false},
        {replaced("\"recorded\":[", "\"recorded\":{\"a\":\"b\"},\"x\":["), false},
        {replaced("\"recorded\":[", "\"recorded\":123456789012345678901234567890,\"x\":["), false},
        {replaced("\"recorded\":[", "\"recorded\":1e400,\"x\":["), false},
        {replaced("\"recorded\":[", "\"recorded\":[1],\"x\":["), false},
        {replaced("\"recorded\":[", "\"recorded\":[1e400],\"x\":["), false},
        {replaced("\"recorded\":[", "\"recorded\":[\"a\",123456789012345678901234567890],\"x\":["),
         false},
        {replaced("\"recorded\":[", "\"recorded\":[null],\"x\":["), false},
        {replaced("\"recorded\":[", "\"recorded\":[false],\"x\":["), false},
        {replaced("\"recorded\":[", "\"recorded\":[[\"a\"]],\"x\":["), false},
        {replaced("\"recorded\":[", "\"recorded\":[{}],\"x\":["), false},
        {replaced("\"recorded\":[", "\"recorded\":[\"a\"],\"recorded\":["), true},
        {replaced("\"recorded\":[", "\"recorded\":7,\"recorded\":["), true},
        {replaced("\"recorded\":[", "\"recorded\":[],\"recorded\":["), true},
        {replaced("\"],\"seconds\"", "\"],\"recorded\":[2],\"seconds\""), false},
        {replaced("\"],\"seconds\"", "\"],\"recorded\":[],\"seconds\""), true},
        {replaced("\"recorded\":[", "\"recorded\":[" + QByteArray("\"k\",").repeated(5000)), true},
        {replaced("{\"allCalls\"", "{\"recorded\":[1,{}],\"allCalls\""), true},
        {replaced("\"name\":\"Home\"", "\"name\":\"Home\",\"recorded\":7"), true},
        {replaced("{\"allCalls\"",
                  "{\"deep\":" + QByteArray(2000, '[') + QByteArray(2000, ']') + ",\"allCalls\""),
         false},
        {replaced("{\"allCalls\"",
                  "{\"deep\":" + QByteArray(100, '[') + QByteArray(100, ']') + ",\"allCalls\""),
         true},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadsAlike(c.text), c.reads) << c.text.toStdString();
}

// Random changes of a saved invoice's text, recorded calls' keys and all (bytes removed,
// bytes put in, a part doubled): both readers give every such text the same answer and the
// same invoice.
TEST_F(InvoiceFileTest, DamagedTextsReadAlikeThroughBothReaders) {
    const QByteArray saved = SavedInvoice();
    std::mt19937 random(20261213);
    const QByteArray pieces[] = {"\"",
                                 "\\",
                                 ",",
                                 ":",
                                 "{",
                                 "}",
                                 "[",
                                 "]",
                                 "0",
                                 "-",
                                 ".",
                                 "e",
                                 " ",
                                 "\\u",
                                 "\\udc00",
                                 "\xed\xa0",
                                 "\xc3\xa9",
                                 "null",
                                 "\"x\":",
                                 "\"name\":",
                                 "1e999",
                                 QByteArray(1, '\0'),
                                 "\"recorded\":",
                                 "[\"k\"]"};
    int read = 0;
    for (int round = 0; round < 1000; ++round) {
        QByteArray text = saved;
        for (int change = 0; change <= int(random() % 3); ++change) {
            const qsizetype at = qsizetype(random() % quint32(text.size() + 1));
            switch (random() % 3) {
                case 0:
                    text.remove(at, qsizetype(1 + random() % 4));
                    break;
                case 1:
                    text.insert(at, pieces[random() % std::size(pieces)]);
                    break;
                default:
                    text.insert(at, text.mid(at, qsizetype(random() % 40)));
                    break;
            }
        }
        if (ReadsAlike(text)) ++read;
        if (HasFailure()) break;
    }
    EXPECT_GT(read, 0);  // some changes leave an invoice that reads
}

// The texts a key repeats are kept for sharing by the last few of each key and the rest
// looked up: each call's texts read as written whatever their order. First 5,000 calls
// to numbers of their own (the numbers are made new from then on), then numbers and lines
// in turns longer than the last few, of one length, differing in one character.
TEST_F(InvoiceFileTest, RepeatedAndNewTextsReadAsWritten) {
    QList<CTarvexCallDetail> calls;
    const QStringList lines = {QStringLiteral("Home"), QStringLiteral("H\u00f6me"),
                               QStringLiteral("Hume"), QStringLiteral("\u96fb\u8a71"),
                               QStringLiteral("Hami"), QStringLiteral("Hom\u00e9")};
    for (int i = 0; i < 5000 + 600; ++i) {
        const QString to =
            i < 5000 ? QString::number(2125500000 + i) : QString::number(2125550100 + i % 7);
        calls.append(
            MakeCall(lines[i % lines.size()], to, Local(1998, 2, 1 + i % 28, 9, 0, 0), 60 + i % 3));
    }
    CTarvexInvoice inv;
    inv.SetName(QStringLiteral("Turns"));
    inv.SetInvoiceType(FillAllCalls);
    inv.SetDateAsOf(3, 15, 1998);
    inv.SetCallDetailHandler(CTarvexCallDetailHandler(calls), FillAllCalls);
    CTarvexInvoiceHandler invoices;
    invoices.Add(inv);
    ASSERT_EQ(invoices.Save(), 0);
    ASSERT_TRUE(ReadsAlike(ReadBytes(QStringLiteral("invoice-0001.json"))));
    CTarvexInvoice streamed;
    ASSERT_EQ(
        int(InvoiceCodec::ReadFile(Path(QStringLiteral("invoice-0001.json")), kKind, streamed)),
        int(orbly_detail::JsonFile::Read));
    const CTarvexCallDetailHandler read = streamed.GetCallDetailHandler(FillAllCalls);
    ASSERT_EQ(read.GetSize(), calls.size());
    for (int i = 0; i < calls.size(); ++i) {
        ASSERT_EQ(read.ElementAt(i).GetTnTo(), calls[i].GetTnTo()) << i;
        ASSERT_EQ(read.ElementAt(i).GetCallName(), calls[i].GetCallName()) << i;
    }
}

// An invoice with estimate rows made of recorded calls is read by the streaming reader, not
// left to Qt's: only the streaming reader makes a text the calls repeat once and shares it.
TEST_F(InvoiceFileTest, RecordedKeysAreReadByTheStreamingReader) {
    ReadsAlike(SavedInvoice());
    const QString path = Path(QStringLiteral("invoice-0001.json"));
    ASSERT_TRUE(ReadBytes(QStringLiteral("invoice-0001.json")).contains("\"recorded\":["));
    const auto sharesTexts = [](const CTarvexInvoice& inv) {
        const CTarvexCallDetailHandler rows = inv.GetCallDetailHandler(FillRoughEstimate);
        EXPECT_EQ(rows.GetSize(), 3);
        if (rows.GetSize() != 3) return false;
        EXPECT_EQ(rows.ElementAt(2).GetRecordedCalls().size(), 3);
        return rows.ElementAt(1).GetTnTo().constData() == rows.ElementAt(2).GetTnTo().constData();
    };
    CTarvexInvoice streamed;
    ASSERT_EQ(int(InvoiceCodec::ReadFile(path, kKind, streamed)),
              int(orbly_detail::JsonFile::Read));
    EXPECT_TRUE(sharesTexts(streamed));
    QJsonObject root;
    CTarvexInvoice whole;
    ASSERT_EQ(int(orbly_detail::ReadJsonFile(path, kKind, root)),
              int(orbly_detail::JsonFile::Read));
    ASSERT_TRUE(InvoiceCodec::FromJson(root, whole));
    EXPECT_FALSE(sharesTexts(whole));  // so the check tells the readers apart
    EXPECT_TRUE(streamed == whole);
}

// Each reader as itself: the streaming reader's invoice, then Qt's whole-file reader's.
std::pair<CTarvexInvoice, CTarvexInvoice> BothReadings(const QString& path) {
    std::pair<CTarvexInvoice, CTarvexInvoice> read;
    EXPECT_EQ(int(InvoiceCodec::ReadFile(path, kKind, read.first)),
              int(orbly_detail::JsonFile::Read));
    QJsonObject root;
    EXPECT_EQ(int(orbly_detail::ReadJsonFile(path, kKind, root)),
              int(orbly_detail::JsonFile::Read));
    EXPECT_TRUE(InvoiceCodec::FromJson(root, read.second));
    return read;
}

// An amount of no value reads as 0 through both readers, whatever sign the file gives
// it (a "-0.0" shown as "$-0.00" by one reader's invoice and "$0.00" by the other's).
TEST_F(InvoiceFileTest, NegativeZeroAmountsReadAsZeroThroughBothReaders) {
    QByteArray text = SavedInvoice();
    for (const char* zero : {"-0.0", "-0", "-0e5", "-0.000"}) {
        SCOPED_TRACE(zero);
        const QByteArray written =
            QByteArray(text)
                .replace(QByteArray("\"ldTotal\":12.5"), QByteArray("\"ldTotal\":") + zero)
                .replace(QByteArray("\"intlTotal\":0.1"), QByteArray("\"intlTotal\":") + zero);
        QByteArray calls = written;
        calls.replace(QByteArray("\"amount\":0.3333333333333333"),
                      QByteArray("\"amount\":") + zero);
        ASSERT_NE(calls, written);
        ASSERT_TRUE(ReadsAlike(calls));
        const auto [streamed, whole] = BothReadings(Path(QStringLiteral("invoice-0001.json")));
        for (const CTarvexInvoice& inv : {streamed, whole}) {
            EXPECT_FALSE(std::signbit(inv.GetLdTotalCharges()));
            EXPECT_FALSE(std::signbit(inv.GetIntlTotalCharges()));
            const CTarvexCallDetailHandler generated = inv.GetGeneratedCallDetailHandler();
            ASSERT_EQ(generated.GetSize(), 3);
            EXPECT_EQ(generated.GetAt(0).GetAmount(), 0.0);
            EXPECT_FALSE(std::signbit(generated.GetAt(0).GetAmount()));
        }
    }
}

// One moment for every local time of the days New York changed its clocks in 1997 and
// 1998: a skipped time is moved forward by the hour, a repeated one is its first moment
// (daylight time), both whatever the process converted before; a call of any such moment
// is saved and read back as that moment through both readers.
TEST_F(InvoiceFileTest, RepeatedAndSkippedHoursReadBackAsTheSameMomentThroughBothReaders) {
    const struct {
        QDate day;
        int hour;       // the hour skipped or repeated
        int utcOffset;  // of the moment that fields in that hour stand for, in hours
    } days[] = {{QDate(1997, 4, 6), 2, -5},
                {QDate(1997, 10, 26), 1, -4},
                {QDate(1998, 4, 5), 2, -5},
                {QDate(1998, 10, 25), 1, -4}};
    // What the system converted last: a winter and a summer time, each in both passes of
    // the repeated hour.
    const QDateTime before[] = {Local(1998, 1, 15), Local(1998, 7, 15),
                                QDateTime(QDate(1998, 10, 25), QTime(6, 30), Qt::UTC),
                                QDateTime(QDate(1998, 10, 25), QTime(5, 30), Qt::UTC)};
    QList<CTarvexCallDetail> calls;
    for (const auto& d : days) {
        for (int minute = 0; minute < 60; ++minute) {
            for (int second : {0, 59}) {
                const QTime fields(d.hour, minute, second);
                const QDateTime expected =
                    QDateTime(d.day, fields, Qt::UTC).addSecs(-d.utcOffset * 3600);
                for (const QDateTime& last : before) {
                    (void)QDateTime(last.toLocalTime().date(), last.toLocalTime().time(),
                                    Qt::LocalTime)
                        .toMSecsSinceEpoch();
                    ASSERT_EQ(CallLocalTime(d.day, fields).toMSecsSinceEpoch(),
                              expected.toMSecsSinceEpoch())
                        << d.day.toString(Qt::ISODate).toStdString() << " "
                        << fields.toString().toStdString();
                }
                CTarvexCallDetail call =
                    MakeCall(QStringLiteral("Home"), QStringLiteral("3105550123"), expected, 60);
                EXPECT_EQ(call.GetTime().toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
                calls.append(call);
                // The second pass of a repeated hour shows the same fields: the call is
                // the moment they stand for.
                if (d.utcOffset == -4) {
                    call.SetTime(expected.addSecs(3600));
                    EXPECT_EQ(call.GetTime().toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
                }
            }
        }
    }
    CTarvexInvoice inv;
    inv.SetName(QStringLiteral("Clock changes"));
    inv.SetInvoiceType(FillAllCalls);
    inv.SetCallDetailHandler(CTarvexCallDetailHandler(calls));
    inv.SetGeneratedCallDetailHandler(CTarvexCallDetailHandler(calls));
    CTarvexInvoiceHandler invoices;
    invoices.Add(inv);
    ASSERT_EQ(invoices.Save(), 0);
    ASSERT_TRUE(ReadsAlike(ReadBytes(QStringLiteral("invoice-0001.json"))));
    const auto [streamed, whole] = BothReadings(Path(QStringLiteral("invoice-0001.json")));
    for (const CTarvexInvoice& read : {streamed, whole}) {
        const CTarvexCallDetailHandler back = read.GetGeneratedCallDetailHandler();
        ASSERT_EQ(back.GetSize(), calls.size());
        for (int i = 0; i < calls.size(); ++i)
            ASSERT_EQ(back.GetAt(i).GetTime().toMSecsSinceEpoch(),
                      calls[i].GetTime().toMSecsSinceEpoch())
                << calls[i].GetTime().toString(Qt::ISODate).toStdString();
    }
}

}  // namespace

// Names holding a format character (Unicode's category Cf: U+FEFF, the zero-width spaces
// and joiners, the direction marks, embeddings and isolates, the soft hyphen, ...) at the
// start, in the middle and at the end, alone and beside an escaped quote (Qt's reader
// decodes such a text character by character, one without escapes whole): saved and loaded
// through the store, and read through both invoice readers, every name comes back as it
// was, for phone lines, an invoice's lines and calls, and the dialer's calls.
TEST_F(InvoiceFileTest, NamesWithFormatCharactersReadBackAsWritten) {
    QList<char32_t> formats;
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        if (QChar::category(c) == QChar::Other_Format) formats.append(c);
    // Unicode's own list, which Qt's tables follow.
    for (char32_t c : {0x00ADu, 0x200Bu, 0x200Cu, 0x200Du, 0x200Eu, 0x200Fu, 0x202Au, 0x202Bu,
                       0x202Cu, 0x202Du, 0x202Eu, 0x2060u, 0x2061u, 0x2062u, 0x2063u, 0x2064u,
                       0x2066u, 0x2067u, 0x2068u, 0x2069u, 0xFEFFu, 0xFFF9u, 0xFFFBu, 0xE0001u})
        ASSERT_TRUE(formats.contains(c)) << std::hex << unsigned(c);
    QStringList names;
    for (const char32_t c : formats) {
        // (QString::fromUcs4 would take a U+FEFF first for a byte-order mark.)
        const QString mark = QStringView(QChar::fromUcs4(c)).toString();
        ASSERT_EQ(mark.toUcs4(), QList<uint>{c});
        for (const QString& base : {QStringLiteral("Home"), QStringLiteral("Say \"Hi\"")})
            names << mark + base << base.left(2) + mark + base.mid(2) << base + mark
                  << mark + mark + base;
    }

    // Phone lines (written once, at the end).
    CTarvexPhoneHandler phones;
    for (const QString& name : names)
        phones.Add(CTarvexPhone(name, QStringLiteral("2125550100"), 'R', name));
    ASSERT_EQ(phones.Save(), 0);
    CTarvexPhoneHandler phonesRead;
    ASSERT_EQ(phonesRead.Load(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(phonesRead.GetAt(i).GetName(), names[i]) << i;
        EXPECT_EQ(phonesRead.GetAt(i).GetPlanName(), names[i]) << i;
    }

    // An invoice named by each, its lines and calls named by all (a name of its own first,
    // so that the reader meets each name as a new text and again as a kept one).
    CTarvexInvoiceHandler invoices;
    for (int k = 0; k < 4; ++k) {
        CTarvexInvoice inv;
        inv.SetName(names[k]);
        inv.SetInvoiceType(FillAllCalls);
        inv.SetDateAsOf(3, 15, 1998);
        CTarvexPhoneHandler lines;
        QList<CTarvexCallDetail> calls;
        for (int i = k; i < names.size(); i += 4) {
            lines.Add(CTarvexPhone(names[i], QStringLiteral("2125550100"), 'R', names[i]));
            CTarvexCallDetail call =
                MakeCall(names[i], QStringLiteral("3105550123"), Local(1998, 3, 2), 60);
            call.SetUserPlan(names[i]);
            calls << call << call;
        }
        inv.SetPhoneHandler(lines);
        inv.SetCallDetailHandler(CTarvexCallDetailHandler(calls), FillAllCalls);
        inv.SetGeneratedCallDetailHandler(CTarvexCallDetailHandler(calls));
        invoices.Add(inv);
    }
    ASSERT_EQ(invoices.Save(), 0);
    CTarvexInvoiceHandler invoicesRead;
    QList<unsigned> failed;
    ASSERT_EQ(invoicesRead.Load(failed), invoices.GetSize());
    for (int k = 0; k < invoices.GetSize(); ++k) {
        const QString file = QStringLiteral("invoice-%1.json").arg(k + 1, 4, 10, QLatin1Char('0'));
        EXPECT_TRUE(ReadsAlike(ReadBytes(file))) << k;
        const CTarvexInvoice read = invoicesRead.GetAt(k);
        EXPECT_EQ(read.GetName(), names[k]) << k;
        const CTarvexPhoneHandler lines = read.GetPhoneHandler();
        const CTarvexCallDetailHandler entered = read.GetCallDetailHandler(FillAllCalls);
        const CTarvexCallDetailHandler generated = read.GetGeneratedCallDetailHandler();
        ASSERT_EQ(entered.GetSize(), 2 * lines.GetSize());
        ASSERT_EQ(generated.GetSize(), entered.GetSize());
        for (int i = k, n = 0; i < names.size(); i += 4, ++n) {
            EXPECT_EQ(lines.GetAt(n).GetName(), names[i]) << i;
            EXPECT_EQ(lines.GetAt(n).GetPlanName(), names[i]) << i;
            for (int j : {2 * n, 2 * n + 1}) {
                EXPECT_EQ(entered.GetAt(j).GetCallName(), names[i]) << i;
                EXPECT_EQ(entered.GetAt(j).GetUserPlan(), names[i]) << i;
                EXPECT_EQ(generated.GetAt(j).GetCallName(), names[i]) << i;
            }
        }
    }

    // The dialer's calls: each mark once, at the start, in the middle or at the end.
    CTarvexImport import;
    QStringList recorded;
    for (int i = 0; i < names.size(); i += 8) {
        CTarvexCallDetail call =
            MakeCall(names[i], QStringLiteral("3105550123"), Local(1998, 3, 2), 60);
        ASSERT_NE(import.ExportCalderinCalls(call), 0) << i;
        recorded << names[i];
    }
    CTarvexCallDetailHandler calls;
    ASSERT_EQ(import.ImportCalderinCalls(calls), 0);
    ASSERT_EQ(calls.GetSize(), recorded.size());
    for (int i = 0; i < recorded.size(); ++i) EXPECT_EQ(calls.GetAt(i).GetCallName(), recorded[i]);
}
