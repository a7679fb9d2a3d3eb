// libFuzzer target for the store's loaders: every input is tried as the
// phone-line file, an invoice file and the dialer's call file, and what the
// store does with it must hold:
// - a file that loads is written back by a save and loads again the same;
// - the streaming invoice reader and Qt's whole-file reader read every file alike;
// - a phone-line file that does not load is left as it is by every save;
// - the dialer appends only to a call file the reader accepts, never changes
//   one it refuses, and its record reads back after the calls read before.
#include <orbly/callimport.h>
#include <orbly/datafolder.h>
#include <orbly/invoice.h>
#include <orbly/phone.h>

#include <QByteArray>
#include <QFile>
#include <QJsonObject>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "storage.h"

namespace {

QString g_folder;

void Fail(const char* what) {
    std::fprintf(stderr, "orbly_fuzz: %s\n", what);
    std::abort();
}

QString PathOf(const char* name) {
    return g_folder + QLatin1Char('/') + QLatin1String(name);
}

void Write(const char* name, const QByteArray& bytes) {
    QFile file(PathOf(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Fail("cannot write the input file");
}

QByteArray Read(const char* name) {
    QFile file(PathOf(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void PhoneFile(const QByteArray& bytes) {
    Write("phones.json", bytes);
    CTarvexPhoneHandler phones;
    const int n = phones.Load();
    if (n < 0) {
        if (phones.GetSize() != 0 || phones.GetLoadError() != n) Fail("failed load, lines kept");
        phones.Add(CTarvexPhone(QStringLiteral("x"), QString(), 'R', QString()));
        if (phones.Save() != CTarvexPhoneHandler::ErrFileUnread || Read("phones.json") != bytes)
            Fail("a save wrote over an unreadable phone-line file");
        return;
    }
    if (n != phones.GetSize()) Fail("phone count");
    if (phones.Save() != 0) Fail("phone save");
    CTarvexPhoneHandler again;
    if (again.Load() != n || !(again == phones)) Fail("phone lines changed on the way back");
}

// Every amount and time alike, the sign of an amount of 0 too.
bool SameAmountsAndTimes(const CTarvexCallDetailHandler& a, const CTarvexCallDetailHandler& b) {
    if (a.GetSize() != b.GetSize()) return false;
    for (int i = 0; i < a.GetSize(); ++i) {
        const CTarvexCallDetail& x = a.ElementAt(i);
        const CTarvexCallDetail& y = b.ElementAt(i);
        if (std::signbit(x.GetAmount()) != std::signbit(y.GetAmount()) ||
            x.GetTime().toMSecsSinceEpoch() != y.GetTime().toMSecsSinceEpoch())
            return false;
    }
    return true;
}

void BothReaders(const QString& path) {
    CTarvexInvoice streamed, whole;
    const orbly_detail::JsonFile answer = InvoiceCodec::ReadFile(path, "tarvex-invoice", streamed);
    QJsonObject root;
    orbly_detail::JsonFile expected = orbly_detail::ReadJsonFile(path, "tarvex-invoice", root);
    if (expected == orbly_detail::JsonFile::Read && !InvoiceCodec::FromJson(root, whole))
        expected = orbly_detail::JsonFile::Damaged;
    if (answer != expected) Fail("the two invoice readers answer differently");
    if (answer != orbly_detail::JsonFile::Read) return;
    if (!(streamed == whole)) Fail("the two invoice readers read different invoices");
    for (int style : {FillRoughEstimate, FillAllCalls, FillTypicalDay})
        if (!SameAmountsAndTimes(streamed.GetCallDetailHandler(style),
                                 whole.GetCallDetailHandler(style)))
            Fail("the two invoice readers read different amounts or times");
    if (!SameAmountsAndTimes(streamed.GetGeneratedCallDetailHandler(),
                             whole.GetGeneratedCallDetailHandler()) ||
        std::signbit(streamed.GetLdTotalCharges()) != std::signbit(whole.GetLdTotalCharges()) ||
        std::signbit(streamed.GetIntlTotalCharges()) != std::signbit(whole.GetIntlTotalCharges()))
        Fail("the two invoice readers read different amounts or times");
}

void InvoiceFile(const QByteArray& bytes) {
    Write("invoice-0001.json", bytes);
    BothReaders(PathOf("invoice-0001.json"));
    CTarvexInvoiceHandler invoices;
    QList<unsigned> failed;
    const int n = invoices.Load(failed);
    if (n + failed.size() != 1) Fail("an invoice file neither loaded nor reported");
    if (n == 0) {
        if (Read("invoice-0001.json") != bytes) Fail("a failed load changed the file");
        return;
    }
    if (invoices.Save(0) != 0) Fail("invoice save");
    CTarvexInvoiceHandler again;
    QList<unsigned> failedAgain;
    if (again.Load(failedAgain) != 1 || !(again.GetAt(0) == invoices.GetAt(0)))
        Fail("an invoice changed on the way back");
}

void CallFile(const QByteArray& bytes) {
    Write("Calderin.calls", bytes);
    CTarvexImport import;
    CTarvexCallDetailHandler before;
    const int read = import.ImportCalderinCalls(before);
    CTarvexCallDetail call;
    call.SetTnFrom(QStringLiteral("2125550100"));
    call.SetTnTo(QStringLiteral("3105550123"));
    call.SetTime(QDateTime(QDate(1998, 4, 5), QTime(3, 30), Qt::LocalTime));
    call.SetDurationSec(61);
    const int written = import.ExportCalderinCalls(call);
    if (read < 0) {
        if (written != 0 || Read("Calderin.calls") != bytes)
            Fail("the dialer wrote into a call file the reader refuses");
        return;
    }
    if (written == 0) Fail("the dialer refused a call file the reader accepts");
    CTarvexCallDetailHandler after;
    if (import.ImportCalderinCalls(after) != 0) Fail("the reader refuses what the dialer wrote");
    // A last record that lacked only its line end counts once the dialer closes it.
    const int n = before.GetSize();
    if (after.GetSize() != n + 1 && after.GetSize() != n + 2) Fail("call count after a record");
    for (int i = 0; i < n; ++i)
        if (!(after.GetAt(i) == before.GetAt(i))) Fail("a call read before changed");
    if (!(after.GetAt(after.GetSize() - 1) == call)) Fail("the record did not read back");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // New York time, so stored times can fall into a skipped hour.
    setenv("TZ", "America/New_York", 1);
    tzset();
    // The files live in ORBLY_FUZZ_FOLDER (the CI script gives a folder of its own).
    const char* folder = std::getenv("ORBLY_FUZZ_FOLDER");
    if (!folder || !*folder) Fail("set ORBLY_FUZZ_FOLDER to an empty folder for the files");
    g_folder = QString::fromLocal8Bit(folder);
    OrblySetDataFolder(g_folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    PhoneFile(bytes);
    InvoiceFile(bytes);
    CallFile(bytes);
    return 0;
}
