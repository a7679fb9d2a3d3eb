// Call details handed to the rating service.
#include <orbly/rating.h>
#include <pomelor/cdr.h>
#include <pomelor/service.h>

#include "testsupport.h"

namespace {

CTarvexCallDetail GoodCall() {
    CTarvexCallDetail c = MakeCall(QStringLiteral("Home"), QStringLiteral("2012001234"),
                                   Local(1998, 3, 5, 10, 0), 60);
    c.SetTnFrom(QStringLiteral("2125551234"));
    c.SetUserPlan(QStringLiteral("AT&T Basic"));
    return c;
}

// True when the service in this build can rate at all (the engine and the
// geography library are linked in).
bool ServiceRates() {
    CTarvexCdr cdr;
    return GetCdr(GoodCall(), cdr) == 0;
}

TEST(CallToRecord, CallsThatCannotBeRatedAreRefusedWithACode) {
    CTarvexCallDetail unconnected = GoodCall();
    unconnected.SetDurationSec(0);
    CTarvexCallDetail oddType = GoodCall();
    oddType.SetCallType(1);
    CTarvexCallDetail noTime = GoodCall();
    noTime.SetTime(QDateTime());
    CTarvexCallDetail unknownCountry = GoodCall();
    unknownCountry.SetCallType(CallInternational);
    unknownCountry.SetCountry(QStringLiteral("Atlantis"));
    unknownCountry.SetTnTo(QString());
    CTarvexCallDetail badCustomer = GoodCall();
    badCustomer.SetBusResInd('X');
    const struct {
        const char* what;
        CTarvexCallDetail call;
        int code;  // 0: any negative code
    } cases[] = {
        {"duration 0", unconnected, CdrErrIllegalDuration},
        {"call type 1", oddType, CdrErrIllegalCallType},
        {"no start time", noTime, CdrErrIllegalDate},
        {"unknown country", unknownCountry, 0},
        {"customer X", badCustomer, CdrErrIllegalResBusInd},
    };
    for (const auto& c : cases) {
        CTarvexCdr cdr;
        const int result = GetCdr(c.call, cdr);
        if (c.code)
            EXPECT_EQ(result, c.code) << c.what;
        else
            EXPECT_LT(result, 0) << c.what;
    }
}

TEST(CallToRecord, BadCallsAreSkippedAndCountedNotFailingTheList) {
    if (!ServiceRates()) GTEST_SKIP() << "the rating service of this build cannot rate";
    CTarvexCallDetail unconnected = GoodCall();
    unconnected.SetDurationSec(0);
    CTarvexCallDetail unknownCountry = GoodCall();
    unknownCountry.SetCallType(CallInternational);
    unknownCountry.SetCountry(QStringLiteral("Atlantis"));
    CTarvexCallDetail france = GoodCall();
    france.SetCallType(CallInternational);
    france.SetCountry(QStringLiteral("France"));
    france.SetTnTo(QString());
    CTarvexCallDetail longer = GoodCall();
    longer.SetDurationSec(3725);

    CTarvexCdrHandler records;
    int skipped = -1;
    EXPECT_EQ(FillCdrHandler(Calls({GoodCall(), unconnected, france, unknownCountry, longer}),
                             records, &skipped),
              3);
    EXPECT_EQ(skipped, 2);
    ASSERT_EQ(records.GetSize(), 3);
    EXPECT_EQ(records.GetAt(1).IsInternational(), 1);
    CTarvexCdr last = records.GetAt(2);
    char buffer[128] = {};
    ASSERT_EQ(last.GetBuffer(buffer), 0);
    EXPECT_TRUE(QByteArray(buffer).endsWith(" 3725")) << buffer;  // seconds end to end

    // The analysis still rates what was kept.
    CQuorRecordHandler rows;
    EXPECT_GE(CTarvexSh::GetSh().GetRate(records, rows), 0);
}

TEST(CallToRecord, ThePricerAndTheDocumentListsUseTheService) {
    if (!ServiceRates()) GTEST_SKIP() << "the rating service of this build cannot rate";
    const CallPricer price = OrblyRatingPricer();
    double dollars = 0.0;
    EXPECT_EQ(price(GoodCall(), dollars), 0);
    EXPECT_GT(dollars, 0.0);
    // A call that never connected costs nothing: priced, at $0.
    CTarvexCallDetail unconnected = GoodCall();
    unconnected.SetDurationSec(0);
    EXPECT_EQ(price(unconnected, dollars), 0);
    EXPECT_EQ(dollars, 0.0);
    unconnected.SetTime(QDateTime());
    EXPECT_LT(price(unconnected, dollars), 0);

    CTarvexShRating rating;
    QStringList countries;
    rating.GetCountryList(countries);
    EXPECT_TRUE(countries.contains(QStringLiteral("France")));
    EXPECT_GE(rating.GetCountryCode(QStringLiteral("France")), 0);
    EXPECT_LT(rating.GetCountryCode(QStringLiteral("Atlantis")), 0);
}

}  // namespace
