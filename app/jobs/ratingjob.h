#pragma once
// One rating of a phone line's generated calls under every plan: made by the jobs'
// StartRatingJob, filled on the job worker, then handed to the handler of the screen that
// asked (or freed by the jobs when that screen is gone).

#include <orbly/calldetail.h>
#include <pomelor/cdr.h>
#include <pomelor/results.h>
#include <pomelor/service.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

struct RatingJob;

// What receives a finished rating job: called on the user-interface thread, and only while
// the object that asked still exists; the job is the handler's from then on. The frame
// stays disabled until the call returns.
using RatingResultHandler = std::function<void(std::unique_ptr<RatingJob>)>;

struct RatingJob {
    QPointer<QObject> receiver;  // the screen that asked (may be gone)
    RatingResultHandler onResult;
    QString invoiceName;
    QString phoneName;
    CTarvexCdrHandler records;         // made by the worker, and freed there once rated
    QList<int> unratedCodes;           // why each call that made no record was left out
    CQuorRecordHandler rows;           // one record per ranked plan
    std::vector<UnratedPlan> leftOut;  // plans not ranked: they cannot rate every call
    // The job's own copy of the calls to rate (freed by the worker once rated, as are
    // otherCalls).
    CTarvexCallDetailHandler calls;
    // Set: `calls` holds every generated call of the invoice, and the worker keeps those
    // of phoneName (and, with withOtherLines, puts the rest into otherCalls).
    bool takeLineApart = false;
    bool withOtherLines = false;
    // The calls of the invoice's other lines, rated under their own plans into `others`
    // (othersResult 0) or not (a negative code); none: nothing to rate, others stay 0.
    CTarvexCallDetailHandler otherCalls;
    CQuorRecord others;
    int othersResult = 0;
    int result = -1;  // >= 0: row of the user's plan; < 0: error code
    // The jobs': the frame's long work for this rating, and what it says meanwhile.
    int busyTicket = 0;
    QString busyText;
};
