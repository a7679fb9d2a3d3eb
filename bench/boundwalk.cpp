// The data folder of bench/walk-at-the-bound, a user's at the call bound:
//   "March 1998"     the built rough estimate at the bound (tarvextestsupport/boundinvoice.h),
//                    line "Office"
//   "Home calls"     an all-calls invoice whose line "Home" has 100,000 calls, each to a
//                    number of its own, built and priced (the invoice at the bound)
//   "Office import"  a rough estimate of "Office" without rows, for the imports
// the phone lines "Office" and "Home", and beside them two of the dialer's call files of
// "Office": calls-100000.calls (to 10,000 numbers) and calls-1000000.calls.
//
//   boundwalk <data folder>
#include <orbly/callimport.h>
#include <orbly/datafolder.h>
#include <orbly/generator.h>
#include <orbly/invoice.h>
#include <orbly/phone.h>
#include <orbly/rating.h>

#include <QCoreApplication>
#include <QDateTime>
#include <clocale>
#include <cstdio>

#include "qtbench.h"
#include "tarvextestsupport/boundinvoice.h"
#include "tarvextestsupport/dialercallfile.h"

namespace {

constexpr int kHomeCalls = 100000;

bool Fail(const char* what) {
    std::fprintf(stderr, "boundwalk: %s\n", what);
    return false;
}

// A call of Office as the dialer records it: to one of 10,000 numbers, within the
// estimate's month.
CTarvexCallDetail OfficeCall(const CTarvexPhone& office, qint64 i, qint64 count) {
    CTarvexCallDetail call;
    call.SetTnFrom(office.GetNumber());
    call.SetTnTo(QStringLiteral("312%1").arg(5550000 + i % 10000));
    call.SetUserPlan(office.GetPlanName());
    call.SetBusResInd(office.GetType());
    call.SetTime(QDateTime(QDate(1998, 2, 15), QTime(8, 0)).addSecs(i * 2300000 / count));
    call.SetDurationSec(unsigned(60 + i % 900));
    return call;
}

bool WriteFolder(const QString& folder) {
    OrblySetDataFolder(folder);
    if (!tarvex::WriteBoundInvoice(tarvex::BoundFile::Built))
        return Fail("the invoice at the bound was not written");
    CTarvexInvoiceHandler invoices;
    QList<unsigned> failed;
    if (invoices.Load(failed) != 1) return Fail("the invoice at the bound did not load");
    const CTarvexPhone office = invoices[0].GetPhoneHandler()[0];

    CTarvexInvoice home =
        tarvexbench::HomeLineInvoice(QStringLiteral("Home calls"), kHomeCalls, true);
    CTarvexGm generator(OrblyRatingPricer());
    if (generator.GenerateInvoice(&home, 1) != kHomeCalls) return Fail("Home calls not built");
    invoices.Add(home);

    CTarvexInvoice import;
    import.SetName(QStringLiteral("Office import"));
    import.SetInvoiceType(FillRoughEstimate);
    import.SetDateAsOf(3, 15, 1998);
    CTarvexPhoneHandler officeOnly;
    officeOnly.Add(office);
    import.SetPhoneHandler(officeOnly);
    invoices.Add(import);
    if (invoices.Save() != 0) return Fail("the invoices were not saved");

    CTarvexPhoneHandler phones;
    phones.Add(office);
    phones.Add(tarvexbench::HomeLine());
    if (phones.Save() != 0) return Fail("the phone lines were not saved");

    for (const qint64 count : {qint64(100000), qint64(1000000)}) {
        const QString path = QStringLiteral("%1/calls-%2.calls").arg(folder).arg(count);
        if (!tarvex::WriteDialerCallFile(path, count,
                                         [&](qint64 i) { return OfficeCall(office, i, count); }))
            return Fail("a call file was not written");
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc != 2) {
        std::fprintf(stderr, "usage: boundwalk <data folder>\n");
        return 2;
    }
    return WriteFolder(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
