// The dialer's call rules without a window: which number is dialled, which plan the lines
// show, and which plan and amount the finished call is recorded with.

#include "calderinrules/callrules.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace calderin;

namespace {

// Sunday night, 64 s from 201 200 1234 to 415 555 1212, priced by hand: MCI's basic rate
// is 0.13 a minute, so MCI's default rates (10-10-222) cost 0.26 to an MCI user and 0.26
// + 1.30 = 1.56 to a user of another carrier; LCI (10-10-432) costs 0.20 to anyone; AT&T
// Basic 0.50.
const QString kTypedMci = QStringLiteral("101022214155551212");
const QString kPlain = QStringLiteral("14155551212");
const QString kThroughLci = QStringLiteral("101043214155551212");

struct CallCase {
    const char* name;
    QString number;
    PricedPlan asked;
    PricedPlan best;
    bool bestRateOn;
    int minSaving;
    // What is dialled, shown and recorded.
    QString dialled;
    bool yourPlanIsBest;
    QString recordedPlan;
    double recordedAmount;
};

const PricedPlan kLci{QStringLiteral("LCI"), 0.20};
const PricedPlan kMciForAttUser{QStringLiteral("MCI"), 1.56};
const PricedPlan kMciForMciUser{QStringLiteral("MCI"), 0.26};
const PricedPlan kAttBasic{QStringLiteral("AT&T Basic"), 0.50};
const PricedPlan kAttBasicCheap{QStringLiteral("AT&T Basic"), 0.20};

const CallCase kCalls[] = {
    // A typed code, Best Rate off: dialled as typed, priced with the surcharge.
    {"AT&T user, 10-10-222, Best Rate off", kTypedMci, kMciForAttUser, kLci, false, 1, kTypedMci,
     false, "MCI", 1.56},
    // Best Rate compares the typed code's true price: LCI saves 1.36.
    {"AT&T user, 10-10-222, Best Rate on", kTypedMci, kMciForAttUser, kLci, true, 1, kThroughLci,
     false, "LCI", 0.20},
    {"AT&T user, 10-10-222, saving below MinSaving", kTypedMci, kMciForAttUser, kLci, true, 137,
     kTypedMci, false, "MCI", 1.56},
    // The user's own carrier pays no surcharge: LCI saves 6 cents only.
    {"MCI user, 10-10-222, saving below MinSaving", kTypedMci, kMciForMciUser, kLci, true, 7,
     kTypedMci, false, "MCI", 0.26},
    {"MCI user, 10-10-222, saving reaches MinSaving", kTypedMci, kMciForMciUser, kLci, true, 6,
     kThroughLci, false, "LCI", 0.20},
    {"MCI user, 10-10-222, Best Rate off", kTypedMci, kMciForMciUser, kLci, false, 0, kTypedMci,
     false, "MCI", 0.26},
    // No code: the user's plan, or the best plan's code.
    {"AT&T user, no code, Best Rate on", kPlain, kAttBasic, kLci, true, 1, kThroughLci, false,
     "LCI", 0.20},
    {"AT&T user, no code, Best Rate off", kPlain, kAttBasic, kLci, false, 1, kPlain, false,
     "AT&T Basic", 0.50},
    // The typed code is the best one: dialled as typed; nothing is cheaper.
    {"LCI typed, LCI best", kThroughLci, kLci, kLci, true, 0, kThroughLci, true, "LCI", 0.20},
    // Equal costs and MinSaving 0 still dial through the code: the best line shows the plan
    // dialled, not "Your plan is the best".
    {"equal costs, MinSaving 0", kPlain, kAttBasicCheap, kLci, true, 0, kThroughLci, false, "LCI",
     0.20},
    // No dial-around plan found: as typed, your plan is the best.
    {"no dial-around plan", kPlain, kAttBasic, {}, true, 0, kPlain, true, "AT&T Basic", 0.50},
};

class CallRulesTest : public ::testing::TestWithParam<CallCase> {};

// A plan means "Don't know" as the main program reads a line's plan: whatever its case
// and the blanks at either end, and no plan at all.
TEST(CallRules, DontKnowWhateverTheCaseAndBlanks) {
    const struct {
        const char* plan;
        bool unknown;
    } cases[] = {
        {" Don't know", true}, {"Don't know", true},
        {"don't KNOW ", true}, {"", true},
        {"   ", true},         {" Don't knows", false},
        {"Don't", false},      {"AT&T Basic", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDontKnowPlan(QString::fromLatin1(c.plan)), c.unknown) << c.plan;
    EXPECT_TRUE(IsDontKnowPlan(DontKnowPlan()));
    EXPECT_EQ(DontKnowPlan(), QStringLiteral(" Don't know"));  // the lists' first entry
}

}  // namespace

TEST_P(CallRulesTest, DialledShownAndRecordedAgree) {
    const CallCase& c = GetParam();
    PreDialQuote quote;
    quote.number = c.number;
    quote.asked = c.asked;
    quote.best = c.best;
    if (!c.best.plan.isEmpty()) quote.dialAround = kThroughLci;
    const CallChoice choice = ChooseCall(quote, c.bestRateOn, c.minSaving);
    EXPECT_EQ(choice.numberToDial, c.dialled);
    EXPECT_EQ(choice.rewritten, c.dialled != c.number);
    EXPECT_EQ(choice.yourPlan, c.asked.plan);
    EXPECT_EQ(choice.yourPlanIsBest, c.yourPlanIsBest);
    EXPECT_EQ(choice.dialledPlan, QString(c.recordedPlan));
    // The panels show the asked plan's and the best plan's costs; the record takes the one
    // of the plan dialled. A call dialled through the best plan's code shows that plan.
    EXPECT_TRUE(!choice.dialledIsBest || !choice.yourPlanIsBest);
    const CallCharge charge = RecordedCharge(choice, true, c.asked.plan, c.asked.cost, c.best.cost);
    EXPECT_EQ(charge.plan, QString(c.recordedPlan));
    EXPECT_DOUBLE_EQ(charge.amount, c.recordedAmount);
    // A call that could not be priced: the plan asked for, no amount.
    const CallCharge unpriced = RecordedCharge(CallChoice{}, false, c.asked.plan, 0.0, 0.0);
    EXPECT_EQ(unpriced.plan, c.asked.plan);
    EXPECT_EQ(unpriced.amount, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Calls, CallRulesTest, ::testing::ValuesIn(kCalls),
                         [](const ::testing::TestParamInfo<CallCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The panels show amounts by the money rule of both programs, and the saving is the
// difference of the two amounts shown, never rounded on its own.
TEST(CallRules, SavingIsTheDifferenceOfTheAmountsShown) {
    EXPECT_EQ(MoneyPanelText(9.125), QString("$9.13"));
    EXPECT_EQ(MoneyPanelText(-9.125), QString("$-9.13"));
    EXPECT_EQ(MoneyPanelText(0.125), QString("$0.13"));
    EXPECT_EQ(MoneyPanelText(2.675), QString("$2.68"));  // a hair under, in binary
    EXPECT_EQ(MoneyPanelText(5.555), QString("$5.56"));  // likewise
    EXPECT_EQ(MoneyPanelText(2.655), QString("$2.66"));  // a hair over
    EXPECT_EQ(MoneyPanelText(0.0), QString("$0.00"));
    EXPECT_EQ(MoneyPanelText(-0.001), QString("$-0.00"));
    const struct {
        double yours, best;
        const char* saving;
    } cases[] = {
        {0.134, 0.125, "$0.00"},    // $0.13 and $0.13 (0.009 apart)
        {3.646, 3.004, "$0.65"},    // $3.65 and $3.00 (0.642 apart)
        {3.6449, 3.0051, "$0.63"},  // $3.64 and $3.01
        {9.125, 9.115, "$0.01"},    // $9.13 and $9.12
        {5.555, 2.655, "$2.90"},    // $5.56 and $2.66
        {0.20, 0.26, "$-0.06"},    {1.56, 0.20, "$1.36"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saving);
        EXPECT_EQ(SavingPanelText(c.yours, c.best), QString(c.saving));
        const double shownYours = MoneyPanelText(c.yours).mid(1).toDouble();
        const double shownBest = MoneyPanelText(c.best).mid(1).toDouble();
        EXPECT_EQ(SavingPanelText(c.yours, c.best), MoneyPanelText(shownYours - shownBest));
    }
}
