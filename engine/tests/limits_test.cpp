// Every limit of the plans' fee rules, met by sums of each plan's own call prices: a sum
// that lands exactly on a limit, or one price step to either side of it, gets the band, the
// fee, the minimum or the credit that the tariff gives for the decimal amount, whatever
// order its calls are added in. The rules are read here from the rate data's text and
// worked out in exact decimals, apart from the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iomanip>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "brix.h"
#include "tarvexorder/money.h"

namespace {

// Dollars held exactly in ten-billionths: a price of at most six decimals less a
// percentage of at most two decimals of it.
using Exact = long long;
constexpr Exact kPerDollar = 10'000'000'000;
constexpr Exact kPerMillionth = 10'000;

// A decimal text ("24.49", "-4.95", "9.5") read digit by digit into units of
// 10^-decimals; false when it is not such a number or has more decimals.
bool ReadDecimal(std::string text, int decimals, Exact* out) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.erase(0, 1);
    const std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    if (whole.empty() || static_cast<int>(fraction.size()) > decimals) return false;
    fraction.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
    Exact value = 0;
    for (char ch : whole + fraction) {
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
    }
    *out = negative ? -value : value;
    return true;
}

struct Band {
    Exact low, high;
    bool percent;
    long long hundredths;  // percent: hundredths of a percent off
    Exact amount;          // fixed: added
};

// A fee rule as the tariff states it.
struct Rule {
    enum Kind { None, Add, UnlessAbove, Minimum, Bands } kind = None;
    Exact amount = 0;
    std::vector<Band> bands;

    Exact Apply(Exact x) const {
        switch (kind) {
            case None:
                return x;
            case Add:
                return x + amount;
            case UnlessAbove:
                return x > amount ? x : x + amount;
            case Minimum:
                return x < amount ? amount : x;
            case Bands:
                for (const Band& b : bands)
                    if (b.low <= x && x <= b.high)
                        return b.percent ? x - x * b.hundredths / 10000 : x + b.amount;
                return x;
        }
        return x;
    }

    // The amounts at which the rule changes what it does. A band from 0 holds every sum
    // of calls up to its top (a category without calls is never charged), and a top of a
    // million dollars stands for "and above": no month of calls reaches it.
    std::vector<Exact> Limits() const {
        std::vector<Exact> limits;
        if (kind == UnlessAbove || kind == Minimum) limits.push_back(amount);
        for (const Band& b : bands)
            for (Exact limit : {b.low, b.high})
                if (limit > 0 && limit < 1'000'000 * kPerDollar) limits.push_back(limit);
        return limits;
    }
};

struct PlanRules {
    Rule category[4];  // A, B, C, D
    Rule total;
};

// The fee rules of every plan, read from the rate data's fees.txt.
void ReadRules(std::vector<PlanRules>& plans) {
    plans.assign(BrixPlanCount + 1, PlanRules{});
    std::ifstream in(std::string(TARIFF_DATA_DIR) + "/fees.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string what, kind, amount;
        int plan = 0;
        if (!(words >> what >> plan) || plan < 1 || plan > BrixPlanCount) continue;
        if (what == "total") {
            Rule& rule = plans[static_cast<std::size_t>(plan)].total;
            words >> kind >> amount;
            rule.kind = kind == "add"            ? Rule::Add
                        : kind == "unless-above" ? Rule::UnlessAbove
                        : kind == "minimum"      ? Rule::Minimum
                                                 : Rule::None;
            EXPECT_NE(rule.kind, Rule::None) << line;
            EXPECT_TRUE(ReadDecimal(amount, 10, &rule.amount)) << line;
        } else if (what == "category") {
            words >> kind;
            const int c = kind.empty() ? -1 : kind[0] - 'A';
            ASSERT_TRUE(c >= 0 && c < 4) << line;
            Rule& rule = plans[static_cast<std::size_t>(plan)].category[c];
            rule.kind = Rule::Bands;
            std::string text;
            while (words >> text) {
                // LOW-HIGH:PERCENT% or LOW-HIGH:+AMOUNT
                const std::size_t dash = text.find('-', 1), colon = text.find(':');
                ASSERT_TRUE(dash != std::string::npos && colon != std::string::npos) << line;
                Band b{};
                EXPECT_TRUE(ReadDecimal(text.substr(0, dash), 10, &b.low)) << text;
                EXPECT_TRUE(ReadDecimal(text.substr(dash + 1, colon - dash - 1), 10, &b.high))
                    << text;
                std::string value = text.substr(colon + 1);
                b.percent = !value.empty() && value.back() == '%';
                if (b.percent)
                    EXPECT_TRUE(ReadDecimal(value.substr(0, value.size() - 1), 2, &b.hundredths))
                        << text;
                else
                    EXPECT_TRUE(value[0] == '+' && ReadDecimal(value.substr(1), 10, &b.amount))
                        << text;
                rule.bands.push_back(b);
            }
        }
    }
}

// The rate classes of each category: A 1-10, B 11-20, C 21-24, D 25-28.
constexpr int kFirstClass[4] = {1, 11, 21, 25};
constexpr int kLastClass[4] = {10, 20, 24, 28};
// What a ranked position tells of each category: A, B + D, C.
constexpr int kCategoryField[4] = {3, 4, 5, 4};

struct Call {
    long long millionths;  // its price alone
    CallRecord record;
};

// Calls of one category that the plan rates on its own, one for each price met: domestic
// and international, day and evening, weekday (Wednesday, June 4 1997) and Sunday, short
// and long. Prices are in whole millionths of a dollar (six decimals at most).
std::vector<Call> PlanCalls(int plan, int category) {
    std::vector<Call> calls;
    for (int rateClass = kFirstClass[category]; rateClass <= kLastClass[category]; ++rateClass)
        for (int region : {5, 40, 156, 52})
            for (int time : {1000, 2000})
                for (int date : {604, 608})
                    for (int seconds : {30, 61, 95, 150, 240, 420, 600, 900}) {
                        if ((rateClass > 20) != (region == 156 || region == 52)) continue;
                        const CallRecord r{rateClass, 400,    400, time, date,
                                           1997,      region, 60,  60,   seconds};
                        int outPlan = 0;
                        double price = 0;
                        if (BrixHandler(RateOnePlan, 7, plan, 1, &r, &outPlan, &price) != 1)
                            continue;
                        const double scaled = price * 1e6;
                        const long long millionths = std::llround(scaled);
                        EXPECT_NEAR(scaled, static_cast<double>(millionths), 1e-3)
                            << "plan " << plan << " class " << rateClass << ": " << price;
                        const bool known = std::any_of(calls.begin(), calls.end(), [&](auto& c) {
                            return c.millionths == millionths;
                        });
                        if (!known && millionths > 0 && millionths <= 3'000'000)
                            calls.push_back(Call{millionths, r});
                    }
    return calls;
}

// Sums of a set of call prices: which amounts up to a bound are sums of them, and by
// which call each is reached last.
class Sums {
public:
    Sums(const std::vector<Call>& calls, long long step, long long bound)
        : calls_(calls), step_(step), last_(static_cast<std::size_t>(bound / step + 1), -1) {
        for (std::size_t v = 1; v < last_.size(); ++v)
            for (std::size_t k = 0; k < calls_.size() && last_[v] < 0; ++k) {
                const auto units = static_cast<std::size_t>(calls_[k].millionths / step_);
                if (units <= v && (units == v || last_[v - units] >= 0))
                    last_[v] = static_cast<int>(k);
            }
    }
    // Adds calls whose prices sum to `amount` (at most the bound); false when none do.
    bool Reach(long long amount, std::vector<CallRecord>& out) const {
        auto v = static_cast<std::size_t>(amount / step_);
        if (amount % step_ != 0 || v >= last_.size() || (v > 0 && last_[v] < 0)) return false;
        while (v > 0) {
            const Call& c = calls_[static_cast<std::size_t>(last_[v])];
            out.push_back(c.record);
            v -= static_cast<std::size_t>(c.millionths / step_);
        }
        return true;
    }

private:
    const std::vector<Call>& calls_;
    long long step_;
    std::vector<int> last_;  // per amount in steps: the call reaching it last, -1 none
};

// Calls of the plan whose prices add up to `amount` exactly: random calls while much is
// left, the rest made up of the calls that reach it.
constexpr long long kRest = 4'000'000;  // what random calls leave: 1 to 4 dollars

bool CallsSummingTo(long long amount, const std::vector<Call>& calls, const Sums& sums,
                    std::mt19937& random, std::vector<CallRecord>& out) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        out.clear();
        long long left = amount;
        while (left > kRest) {
            const Call& c = calls[random() % calls.size()];
            out.push_back(c.record);
            left -= c.millionths;
        }
        if (sums.Reach(left, out)) return true;
    }
    return false;
}

std::string Dollars(long long millionths) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%06lld", millionths / 1'000'000, millionths % 1'000'000);
    return text;
}

struct Checked {
    int plan;
    int category;  // the category of the calls
    const Rule* rule;
    const char* what;
};

TEST(Limits, SumsOnEveryLimitAndOneStepBesideGetWhatTheTariffSays) {
    std::vector<PlanRules> rules;
    ASSERT_NO_FATAL_FAILURE(ReadRules(rules));
    std::vector<Checked> checked;
    for (int plan = 1; plan <= BrixPlanCount; ++plan) {
        const PlanRules& p = rules[static_cast<std::size_t>(plan)];
        for (int c = 0; c < 4; ++c)
            if (!p.category[c].Limits().empty())
                checked.push_back(Checked{plan, c, &p.category[c], "category rule"});
        if (!p.total.Limits().empty()) {
            // The total's limits are met by calls of a category with no rule of its own.
            int free = -1;
            for (int c = 0; c < 4 && free < 0; ++c)
                if (p.category[c].kind == Rule::None && !PlanCalls(plan, c).empty()) free = c;
            ASSERT_GE(free, 0) << "plan " << plan;
            checked.push_back(Checked{plan, free, &p.total, "total rule"});
        }
    }
    // the data's limits: MCI's bands (58, 59), a raise (60), a credit (73), volume
    // discounts, a fee unless above 5.00 (60) and a minimum charge (75)
    ASSERT_GE(checked.size(), 14u);

    std::mt19937 random(20261214);
    for (const Checked& c : checked) {
        const PlanRules& p = rules[static_cast<std::size_t>(c.plan)];
        const std::vector<Call> calls = PlanCalls(c.plan, c.category);
        ASSERT_GE(calls.size(), 3u) << "plan " << c.plan;
        long long step = 0;  // the finest step of the plan's sums: the prices' common divisor
        for (const Call& call : calls) step = std::gcd(step, call.millionths);
        ASSERT_GE(step, 100) << "plan " << c.plan << ": prices too fine to sum";
        const Sums sums(calls, step, kRest);

        for (Exact limit : c.rule->Limits()) {
            const long long onLimit = limit / kPerMillionth;
            // the sums on the limit, or the nearest on either side, and one step beside them
            const long long below = onLimit / step * step;
            const long long above = (onLimit + step - 1) / step * step;
            std::vector<long long> targets = {below - step, below, above, above + step};
            targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
            for (long long target : targets) {
                if (target <= 0) continue;
                const Exact x = target * kPerMillionth;
                const Exact category = c.rule == &p.total ? x : c.rule->Apply(x);
                const Exact total = p.total.Apply(category);
                int wrong = 0;
                std::ostringstream first;
                for (int set = 0; set < 3; ++set) {
                    std::vector<CallRecord> records;
                    ASSERT_TRUE(CallsSummingTo(target, calls, sums, random, records))
                        << "plan " << c.plan << ": no calls sum to " << target << " millionths";
                    for (int order = 0; order < 8; ++order) {
                        std::shuffle(records.begin(), records.end(), random);
                        int outPlan = 0;
                        double cost = 0;
                        const int ranked = BrixHandler(RateOnePlanWithFees, 7, c.plan,
                                                       static_cast<int>(records.size()),
                                                       records.data(), &outPlan, &cost);
                        const double part = handlengine(1, kCategoryField[c.category]);
                        const double wantPart = static_cast<double>(category) / kPerDollar;
                        const double wantTotal = static_cast<double>(total) / kPerDollar;
                        if (ranked == 1 && outPlan == c.plan && std::fabs(part - wantPart) < 1e-7 &&
                            std::fabs(cost - wantTotal) < 1e-7)
                            continue;
                        if (wrong++ == 0)
                            first << std::setprecision(17) << "plan " << c.plan << " " << c.what
                                  << ", " << records.size() << " calls summing to $"
                                  << Dollars(target) << " (limit $"
                                  << Dollars(limit / kPerMillionth) << "): category " << part
                                  << " and total " << cost << ", the tariff gives " << wantPart
                                  << " and " << wantTotal;
                    }
                }
                EXPECT_EQ(wrong, 0) << first.str();
            }
        }
    }
}

TEST(Limits, NineCallsOfTheMciBandOfTwentyFourFifty) {
    // 0.75 + 3.25 + 0.50 + 0.25 + 0.90 + 17.25 + 0.20 + 0.25 + 1.15 = $24.50: interstate
    // calls at 25 cents a minute, on Sunday (June 8 1997) at MCI's five cents a minute
    const int minutes[] = {3, 13, 2, 1, 18, 69, 4, 1, 23};
    const int dates[] = {604, 604, 604, 604, 608, 604, 608, 604, 608};
    std::vector<CallRecord> calls;
    for (int i = 0; i < 9; ++i)
        calls.push_back(CallRecord{4, 800, 800, 1000, dates[i], 1997, 5, 60, 60, minutes[i] * 60});
    struct Case {
        const char* plan;
        double cost;  // $24.50 less 30 % and 25 %
        long long cents;
    } cases[] = {
        {"MCI Friends and Family - Calling Circle", 17.15, 1715},
        {"MCI Friends and Family - Non Calling Circle", 18.375, 1838},
    };
    for (const Case& c : cases) {
        const int plan = GetPlanNumber(c.plan, nullptr, nullptr);
        ASSERT_GT(plan, 0) << c.plan;
        int outPlan = 0;
        double cost = 0;
        ASSERT_EQ(BrixHandler(RateOnePlan, 7, plan, 9, calls.data(), &outPlan, &cost), 1);
        EXPECT_NEAR(cost, 24.50, 1e-9) << c.plan;
        ASSERT_EQ(BrixHandler(RateOnePlanWithFees, 7, plan, 9, calls.data(), &outPlan, &cost), 1);
        EXPECT_NEAR(cost, c.cost, 1e-9) << c.plan;
        EXPECT_EQ(tarvex::order::MoneyCents(cost), c.cents) << c.plan;
        // the same among every plan, as the analysis ranks them
        const int ranked =
            BrixHandler(RateAllPlansWithFees, 7, plan, 9, calls.data(), &outPlan, &cost);
        int position = 0;
        for (int k = 1; k <= ranked; ++k)
            if (handlengine(k, 1) == plan) position = k;
        ASSERT_GT(position, 0) << c.plan;
        EXPECT_NEAR(handlengine(position, 2), c.cost, 1e-9) << c.plan;
        EXPECT_NEAR(handlengine(position, 3), c.cost, 1e-9) << c.plan;
    }
}

}  // namespace
