// A bill shared by several lines: what the ranking of one line takes from the others.

#include "tarvexcore/sharedbill.h"

#include <gtest/gtest.h>
#include <pomelor/results.h>

using namespace tarvex::analysis;

namespace {

const QString kDontKnow = " Don't know";

// Lines Home (AT&T Basic) and Office (plan given), one generated call each; bill
// $10.00 long distance and $2.00 international.
CTarvexInvoice Bill(const QString& officePlan) {
    CTarvexInvoice invoice;
    CTarvexPhoneHandler lines;
    lines.Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
    lines.Add(CTarvexPhone("Office", "2125550100", 'B', officePlan));
    invoice.SetPhoneHandler(lines);
    CTarvexCallDetailHandler calls;
    for (const char* line : {"Home", "Office"}) {
        CTarvexCallDetail call;
        call.SetCallName(line);
        calls.Add(call);
    }
    invoice.SetGeneratedCallDetailHandler(calls);
    invoice.SetLdTotalCharges(10.0);
    invoice.SetIntlTotalCharges(2.0);
    return invoice;
}

TEST(SharedBill, TheOtherLinesPartIsKnownOnlyWhenEveryOtherPlanIs) {
    CQuorRecord others;
    others.SetTotal(4.0);
    others.SetIntl(1.0);
    const struct {
        const char* officePlan;
        int othersResult;
        bool plansKnown, untold;
    } cases[] = {{"MCI Basic", 0, true, false},
                 {" don't KNOW ", 0, false, true},  // the placeholder, any case and blanks
                 {"", 0, false, true},              // no plan at all
                 {"MCI Basic", -213, true, true}};  // the other lines could not be rated
    for (const auto& c : cases) {
        SCOPED_TRACE(c.officePlan);
        const CTarvexInvoice bill = Bill(c.officePlan);
        EXPECT_EQ(OtherPlansKnown(bill, "Home", kDontKnow), c.plansKnown);
        const CTarvexCallDetailHandler calls = OtherLinesCalls(bill, "Home", kDontKnow);
        ASSERT_EQ(calls.GetSize(), c.plansKnown ? 1 : 0);
        if (c.plansKnown) {
            EXPECT_EQ(calls.Calls()[0].GetCallName(), QString("Office"));
        }

        RankingInput input;
        FillFromBill(input, bill, "Home", others, c.othersResult, kDontKnow);
        EXPECT_EQ(input.userPlan, QString("AT&T Basic"));
        EXPECT_EQ(input.lineCount, 2);
        EXPECT_DOUBLE_EQ(input.ldTotal, 10.0);
        EXPECT_DOUBLE_EQ(input.intlTotal, 2.0);
        EXPECT_EQ(input.othersUntold, c.untold);
        EXPECT_DOUBLE_EQ(input.othersLd, c.untold ? 0.0 : 3.0);
        EXPECT_DOUBLE_EQ(input.othersIntl, c.untold ? 0.0 : 1.0);
    }
}

TEST(SharedBill, ALineAloneIsItsWholeBill) {
    CTarvexInvoice bill = Bill("MCI Basic");
    CTarvexPhoneHandler lines;
    lines.Add(CTarvexPhone("Home", "2012001234", 'R', "AT&T Basic"));
    bill.SetPhoneHandler(lines);
    EXPECT_EQ(OtherLinesCalls(bill, "Home", kDontKnow).GetSize(), 0);
    RankingInput input;
    FillFromBill(input, bill, "Home", CQuorRecord(), -1, kDontKnow);
    EXPECT_FALSE(input.othersUntold);
    // A line that has left the invoice has no plan: as one the user does not know.
    RankingInput gone;
    FillFromBill(gone, bill, "Cellar", CQuorRecord(), 0, kDontKnow);
    EXPECT_TRUE(gone.userPlan.isEmpty());
}

}  // namespace
