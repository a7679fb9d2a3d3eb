#pragma once
// What the tests of the jobs and of the analysis screen share: a call to build invoices
// from, and a rating service answered by fixed ranked rows and sums, with a log of every
// entry that notes when two threads were inside at once.

#include <orbly/calldetail.h>
#include <orblyfakes/fakerating.h>
#include <pomelor/cdr.h>
#include <pomelor/results.h>
#include <pomelor/service.h>

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <memory>

#include "tarvexcore/jobrating.h"

namespace tarvex {

// A two-minute interstate call of a line at 10:00 on 20 February 1998 (an estimate row of
// `estimateCalls` calls a month).
inline CTarvexCallDetail Call(const QString& line, const QString& plan,
                              unsigned estimateCalls = 0) {
    CTarvexCallDetail call;
    call.SetTnFrom(QStringLiteral("2012001234"));
    call.SetTnTo(QStringLiteral("2125551234"));
    call.SetCallType(CallLongDistance);
    call.SetCallName(line);
    call.SetUserPlan(plan);
    call.SetTime(QDateTime(QDate(1998, 2, 20), QTime(10, 0)));
    call.SetDurationSec(120);
    call.SetEstimateNumOfCalls(estimateCalls);
    return call;
}

struct EntryLog {
    QMutex mutex;
    QStringList entries;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};

    void Enter(const QString& what) {
        if (inside.fetch_add(1) != 0) overlapped = true;
        QThread::msleep(15);  // long enough for a second thread to come in
        QMutexLocker lock(&mutex);
        entries.append(what);
    }
    void Leave() { inside.fetch_sub(1); }
};

class FakeJobRating : public FakeRatingService {
public:
    struct Row {
        QString plan;
        double ld, intl, total;
    };
    explicit FakeJobRating(std::shared_ptr<EntryLog> log = std::make_shared<EntryLog>())
        : log(std::move(log)) {}

    int RateAllPlans(const CTarvexCdrHandler& records, CQuorRecordHandler& out,
                     std::vector<UnratedPlan>& unrated) override {
        log->Enter(QStringLiteral("rate %1").arg(records.GetSize()));
        ++allPlansCalls;
        unrated = leftOut;
        for (const Row& row : rows) {
            CQuorRecord* record = out.CreateNew();
            record->SetPlan(row.plan.toStdString());
            record->SetLd(row.ld);
            record->SetIntl(row.intl);
            record->SetTotal(row.total);
        }
        log->Leave();
        // The row of the first call's plan, as the service answers (-213: not ranked).
        if (!resultFromPlan || records.GetSize() == 0) return allPlansResult;
        std::string plan;
        records.GetAt(0).GetUserPlan(plan);
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].plan.toStdString() == plan) return i;
        return -213;
    }
    int RateOwnPlans(const CTarvexCdrHandler& records, CQuorRecord& sum) override {
        log->Enter(QStringLiteral("own %1").arg(records.GetSize()));
        sum.SetLd(ownLd);
        sum.SetIntl(ownIntl);
        sum.SetTotal(ownLd + ownIntl);
        log->Leave();
        return 0;
    }
    int RateCall(const CTarvexCdr& record, double*) override {
        char buffer[128] = {0};
        CTarvexCdr copy(record);
        copy.GetBuffer(buffer);
        lastBuffer = QString::fromLatin1(buffer).split(' ', Qt::SkipEmptyParts);
        return callResult;
    }

    std::shared_ptr<EntryLog> log;
    QList<Row> rows = {{"Sprint Basic", 10.0, 0.0, 10.0},
                       {"AT&T Basic", 11.0, 0.0, 11.0},
                       {"MCI Basic", 12.0, 0.0, 12.0}};
    std::vector<UnratedPlan> leftOut;  // plans not ranked, as the service names them
    bool resultFromPlan = true;        // else allPlansResult
    int allPlansResult = 1;
    std::atomic<int> allPlansCalls{0};
    double ownLd = 0.0;
    double ownIntl = 0.0;
    int callResult = 0;
    QStringList lastBuffer;
};

}  // namespace tarvex
