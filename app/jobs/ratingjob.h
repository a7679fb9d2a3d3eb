#pragma once
// One rating of a phone line's generated calls under every plan: made by the frame's
// StartRatingJob, filled on the job worker, then handed to the screen that asked (or
// freed by the jobs when that screen is gone).

#include <orbly/calldetail.h>
#include <pomelor/cdr.h>
#include <pomelor/results.h>
#include <pomelor/service.h>

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

struct RatingJob {
    QPointer<QWidget> view;  // the screen that receives the result (may be gone)
    QString invoiceName;
    QString phoneName;
    CTarvexCdrHandler records;         // filled by the worker
    CQuorRecordHandler rows;           // one record per ranked plan
    std::vector<UnratedPlan> leftOut;  // plans not ranked: they cannot rate every call
    CTarvexCallDetailHandler calls;    // the job's own copy of the calls to rate
    // The calls of the invoice's other lines, rated under their own plans into `others`
    // (othersResult 0) or not (a negative code); none: nothing to rate, others stay 0.
    CTarvexCallDetailHandler otherCalls;
    CQuorRecord others;
    int othersResult = 0;
    int result = -1;  // >= 0: row of the user's plan; < 0: error code
};

// What a screen implements to receive its finished rating jobs. The call comes on the
// user-interface thread; the job is the receiver's from then on. The frame stays
// disabled until the call returns.
class CRatingResultReceiver {
public:
    virtual ~CRatingResultReceiver() = default;
    virtual void OnRatingResult(std::unique_ptr<RatingJob> job) = 0;
};
