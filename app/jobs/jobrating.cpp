#include "jobs/jobrating.h"

#include <orbly/generator.h>
#include <pomelor/service.h>

namespace {

class ServiceRating : public CJobRating {
public:
    int RateAllPlans(const CTarvexCdrHandler& records, CQuorRecordHandler& rows,
                     std::vector<UnratedPlan>& leftOut) override {
        return CTarvexSh::GetSh().GetRate(records, rows, leftOut);
    }
    int RateOwnPlans(const CTarvexCdrHandler& records, CQuorRecord& sum) override {
        return CTarvexSh::GetSh().GetRate(records, sum);
    }
    int RateCall(const CTarvexCdr& record) override {
        return CTarvexSh::GetSh().GetRate(record, static_cast<double*>(nullptr));
    }
    QString ErrorText(int code) override {
        return QString::fromStdString(CTarvexSh::GetSh().GetError(code));
    }
};

}  // namespace

std::shared_ptr<CJobRating> ServiceJobRating() {
    return std::make_shared<ServiceRating>();
}

InvoiceGenerator DefaultInvoiceGenerator() {
    return [](CTarvexInvoice* invoice, int priceCalls) {
        CTarvexGm generator;
        return generator.GenerateInvoice(invoice, priceCalls);
    };
}
