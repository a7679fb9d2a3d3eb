/*
 * Checks the value objects that carry rating results and the two list classes that hold result
 * rows and call records. The result tests pair refused input and its code with accepted input read
 * back, and compare error texts exactly. Tests that need a filled call record run on FakeWorld,
 * whose backend supplies the plans. The list tests cover positions out of range, lists used as
 * their own source and, in a child process, growth without enough memory.
 */
#include "pomelor/results.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fakebackend.h"

namespace {

// The three amounts share one set of checks through member pointers, so a further amount needs
// just a row with its own code.
TEST(QuorRecordTest, SettersRefuseNegativeAmountsAndKeepTheOldValue) {
    CQuorRecord record;
    EXPECT_EQ(record.SetPlan(""), -245);
    EXPECT_EQ(record.SetPlan("Alpha"), 0);
    struct Setter {
        int (CQuorRecord::*set)(double);
        double (CQuorRecord::*get)() const;
        int code;
    };
    const Setter setters[] = {{&CQuorRecord::SetTotal, &CQuorRecord::GetTotal, -246},
                              {&CQuorRecord::SetLd, &CQuorRecord::GetLd, -247},
                              {&CQuorRecord::SetIntl, &CQuorRecord::GetIntl, -248}};
    for (const Setter& s : setters) {
        // Zero is a valid amount. 2.5 is stored last, so the getter shows whether a refusal
        // changed it.
        EXPECT_EQ((record.*s.set)(0.0), 0);
        EXPECT_EQ((record.*s.set)(2.5), 0);
        EXPECT_EQ((record.*s.set)(-0.01), s.code);
        // NaN compares false with everything, so a plain test for less than zero would let it
        // through.
        EXPECT_EQ((record.*s.set)(std::nan("")), s.code);
        EXPECT_EQ((record.*s.get)(), 2.5);
    }
    CQuorRecord copy(record);
    record.Empty();
    EXPECT_EQ(record.GetPlan(), "");
    EXPECT_EQ(record.GetTotal() + record.GetLd() + record.GetIntl(), 0.0);
    EXPECT_EQ(copy.GetPlan(), "Alpha");
    EXPECT_EQ(copy.GetIntl(), 2.5);

    // The last pair holds a code without a text of its own and checks the fallback.
    const std::pair<int, const char*> texts[] = {
        {-249, "CQuorRecord:Trying to use uninitialized info"},
        {-248, "CQuorRecord:Illegal Intl cost (less then zero)"},
        {-247, "CQuorRecord:Illegal Ld cost (less then zero)"},
        {-246, "CQuorRecord:Illegal total cost (less then zero)"},
        {-245, "CQuorRecord: Illegal plan"},
        {0, "CQuorRecord: Unknown error"}};
    for (const auto& [code, text] : texts) EXPECT_EQ(record.GetError(code), text);
}

// A rate of -1.0 means not set. SetUserRate does not refuse negative values: -5.0 is stored as
// given.
TEST(WhatIfResultTest, FreshValuesSettersAndTexts) {
    CWhatIfResult result;
    EXPECT_EQ(result.GetUserRate(), -1.0);
    EXPECT_EQ(result.GetBestOcpRate(), -1.0);
    EXPECT_EQ(result.GetBest10xxxRate(), -1.0);
    EXPECT_EQ(result.GetBestOcpPlan() + result.GetBest10xxxPlan() + result.GetHowToCall() +
                  result.GetHowToChange(),
              "");
    EXPECT_EQ(result.SetBestOcpPlan(""), -236);
    EXPECT_EQ(result.SetBest10xxxPlan(""), -236);
    EXPECT_EQ(result.SetHowToCall(""), -237);
    EXPECT_EQ(result.SetHowToChange(""), -237);
    EXPECT_EQ(result.SetBest10xxxPlan("MCI"), 0);
    result.SetUserRate(-5.0);
    EXPECT_EQ(result.GetUserRate(), -5.0);
    CWhatIfResult copy(result);
    EXPECT_EQ(copy.GetBest10xxxPlan(), "MCI");

    const std::pair<int, const char*> texts[] = {
        {-238, "CWhatIfResult:Trying to use uninitialized info"},
        {-237, "CWhatIfResult:Illegal phone number"},
        {-236, "CWhatIfResult:Illegal plan"},
        {-235, "CWhatIfResult:Illegal rate"},
        {7, "CWhatIfResult:Unknown error"}};
    for (const auto& [code, text] : texts) EXPECT_EQ(result.GetError(code), text);
}

// The object becomes valid once both rates, the plan and the number are set; before that the
// getters tried here answer -227.
TEST(MonResultTest, ValidOnlyWhenComplete) {
    CMonResult result;
    std::string text = "unchanged";
    EXPECT_EQ(result.IsValid(), 0);
    EXPECT_EQ(result.SetUserRate(-0.5), -229);
    EXPECT_EQ(result.SetBest10xxxRate(-0.5), -229);
    EXPECT_EQ(result.SetUserRate(1.25), 0);
    // The rate getter has no separate status, so the code itself comes back as a double.
    EXPECT_EQ(result.GetUserRate(), -227.0);  // plan never set
    EXPECT_EQ(result.GetBest10xxxPlan(text), -227);
    EXPECT_EQ(result.GetReal10xxxNum(text), -227);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(result.GetString(text), -227);

    EXPECT_EQ(result.SetBest10xxxPlan(""), -228);
    EXPECT_EQ(result.SetBest10xxxPlan("AT&T"), 0);
    EXPECT_EQ(result.SetBest10xxxRate(0.0), 0);
    EXPECT_EQ(result.SetReal10xxxNum("", 1), -225);
    // The same text is refused with 0 and taken with 1, which keeps just the digits: 1010288, 1,
    // 201 and 200 become 10102881201200.
    EXPECT_EQ(result.SetReal10xxxNum("1010288-1-(201)-200-XXXX", 0), -226);
    EXPECT_EQ(result.IsValid(), 0);
    EXPECT_EQ(result.SetReal10xxxNum("1010288-1-(201)-200-XXXX", 1), 0);
    EXPECT_EQ(result.IsValid(), 1);
    EXPECT_EQ(result.GetReal10xxxNum(text), 0);
    EXPECT_EQ(text, "10102881201200");
    EXPECT_EQ(result.GetString(text), 0);
    EXPECT_EQ(text, "1.25\t0.00\tAT&T\t10102881201200");
    EXPECT_EQ(result.GetBest10xxxRate(), 0.0);

    const std::pair<int, const char*> texts[] = {
        {-229, "CMonResult:The Rate is illegal ( Rate =< 0)"},
        {-228, "CMonResult:The plan length is zero"},
        {-227, "CMonResult:Trying to use uninitialized data"},
        {-226, "CMonResult:Illegal char in the phone number info"},
        {-225, "CMonResult:The phone number length is zero !"},
        {1, "CMonResult:Unknown error !!!"}};
    for (const auto& [code, text] : texts) EXPECT_EQ(result.GetError(code), text);
}

using GmResultTest = FakeWorld;

// Unlike the best rate in CMonResult, a rate of 0.0 is refused here, and so is a blank call
// record.
TEST_F(GmResultTest, RateAndRecordMustBothBeValid) {
    CGmResult result;
    CTarvexCdr cdr;
    EXPECT_EQ(result.SetRate(0.0), -220);
    EXPECT_EQ(result.SetCdr(cdr), -221);
    EXPECT_EQ(result.GetRate(), -222.0);
    EXPECT_EQ(result.GetCdr(cdr), -222);
    ASSERT_EQ(MakeCall(cdr, "Alpha Basic"), 0);
    EXPECT_EQ(result.SetCdr(cdr), 0);
    EXPECT_EQ(result.SetRate(0.42), 0);
    EXPECT_EQ(result.IsValid(), 1);
    CGmResult copy = result;
    CTarvexCdr out;
    EXPECT_EQ(copy.GetCdr(out), 0);
    // 1 is Alpha Basic's number in the fake catalogue, so the record survived both copies.
    EXPECT_EQ(out.GetUserPlanNum(), 1);
    EXPECT_EQ(copy.GetRate(), 0.42);
    EXPECT_EQ(result.GetError(-222), "CGmResult:Trying to use uninitialized info");
    EXPECT_EQ(result.GetError(-221), "CGmResult:Illegal cdr object");
    EXPECT_EQ(result.GetError(-220), "CGmResult:Illegal rate");
    EXPECT_EQ(result.GetError(-1), "CGmResult:Unknown error");
}

CQuorRecord Row(const char* plan) {
    CQuorRecord row;
    row.SetPlan(plan);
    return row;
}

std::string Plans(const CQuorRecordHandler& list) {
    std::string out;
    for (int i = 0; i < list.GetSize(); ++i) out += list.GetAt(i).GetPlan() + ";";
    return out;
}

TEST(QuorRecordHandlerTest, ListOperations) {
    CQuorRecordHandler list;
    for (const char* plan : {"a", "b", "c", "d", "e"}) list.Add(Row(plan));
    EXPECT_EQ(list.RemoveAt(5), -1);
    EXPECT_EQ(list.RemoveAt(-1), -1);
    // Positions past the end append and negative ones insert at the front. The return value is the
    // index really used: 9 becomes 5, -3 becomes 0.
    EXPECT_EQ(list.InsertAt(9, Row("f")), 5);
    EXPECT_EQ(list.InsertAt(1, Row("x")), 1);
    EXPECT_EQ(list.InsertAt(-3, Row("y")), 0);
    // The argument refers into the list being changed, so its value must be kept while the
    // elements shift or move to new storage.
    EXPECT_EQ(list.InsertAt(2, list.ElementAt(0)), 2);
    EXPECT_EQ(Plans(list), "y;a;y;x;b;c;d;e;f;");
    EXPECT_EQ(list.RemoveAt(0), 0);
    EXPECT_EQ(list.Add(static_cast<const CQuorRecord*>(nullptr)), -1);
    list.CreateNew()->SetPlan("new");
    list[0].SetPlan("A");
    EXPECT_EQ(list[0].GetPlan(), "A");
    // Out of range, reading yields an empty record and writing reaches no element of the list.
    EXPECT_EQ(list.GetAt(99).GetPlan(), "");
    list.ElementAt(-1).SetPlan("nowhere");
    EXPECT_EQ(Plans(list), "A;y;x;b;c;d;e;f;new;");

    CQuorRecordHandler two, three;
    two.Add(Row("1"));
    two.Add(Row("2"));
    for (const char* plan : {"3", "4", "5"}) three.Add(Row(plan));
    // Copy appends for this class: 2 rows plus 3 make 5, and copying the list onto itself makes
    // 10.
    two.Copy(three);
    EXPECT_EQ(Plans(two), "1;2;3;4;5;");
    two.Copy(two);
    EXPECT_EQ(two.GetSize(), 10);
    two.RemoveAll();
    EXPECT_EQ(two.GetSize(), 0);
}

using CdrHandlerTest = FakeWorld;

TEST_F(CdrHandlerTest, ListOperations) {
    CTarvexCdrHandler two, three;
    two.SetSize(2);
    three.SetSize(3);
    ASSERT_EQ(MakeCall(three.ElementAt(1), "Beta Basic"), 0);
    // Copy replaces the content for this class, so the size is 3 and not 5.
    two.Copy(three);
    EXPECT_EQ(two.GetSize(), 3);
    EXPECT_EQ(two.GetAt(1).GetUserPlanNum(), 2);
    // Append returns the new size. Appending the list to itself repeats its three records, which
    // puts Beta Basic at 1 and 4.
    EXPECT_EQ(two.Append(CTarvexCdrHandler()), 3);
    EXPECT_EQ(two.Append(two), 6);
    EXPECT_EQ(two[4].GetUserPlanNum(), 2);
    two.RemoveAt(0);
    two.RemoveAt(17);
    two.RemoveAt(-1);
    EXPECT_EQ(two.GetSize(), 5);
    EXPECT_EQ(two.Add(static_cast<const CTarvexCdr*>(nullptr)), -1);
    EXPECT_EQ(two.Add(two.ElementAt(0)), 5);
    EXPECT_EQ(two.CreateNew()->IsValid(), 0);
    EXPECT_EQ(two.GetAt(-4).IsValid(), 0);
    EXPECT_EQ(two.ElementAt(100).IsValid(), 0);
    two.SetSize(1);
    EXPECT_EQ(two.GetAt(0).GetUserPlanNum(), 2);
    // A size no invoice reaches leaves the list as it is, and nothing is thrown.
    for (int size : {CTarvexCdrHandler::kMaxSize + 1, INT_MAX}) {
        EXPECT_NO_THROW(two.SetSize(size)) << size;
        EXPECT_EQ(two.GetSize(), 1) << size;
        EXPECT_EQ(two.GetAt(0).GetUserPlanNum(), 2) << size;
    }
    two.SetSize(-2);
    EXPECT_EQ(two.GetSize(), 0);
    CTarvexCdrHandler copy(three);
    three.RemoveAll();
    EXPECT_EQ(copy.GetSize(), 3);
}

// In a child process: cuts the address space to a little more than the process uses, then
// asks a list of one record for kMaxSize records. 0 when the list stays as it was.
int SetSizeUnderMemoryLimit() {
    CTarvexCdrHandler list;
    list.CreateNew();
    long pages = 0;
    // The first number in statm is the size of the process's address space in pages.
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    // Leaves 32 MiB beyond the present use; the test relies on kMaxSize records needing more.
    const rlim_t room = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (32u << 20);
    const rlimit limit{room, room};
    // Codes 2, 3 and 4 tell a failed setup from a thrown exception and from a changed list.
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) return 2;
    try {
        list.SetSize(CTarvexCdrHandler::kMaxSize);
    } catch (...) {
        return 3;
    }
    return list.GetSize() == 1 ? 0 : 4;
}

TEST(CdrHandlerMemoryTest, SetSizeWithoutMemoryLeavesTheList) {
#if defined(__SANITIZE_ADDRESS__)  // GCC
    GTEST_SKIP() << "the address sanitizer reserves far more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)  // clang
    GTEST_SKIP() << "the address sanitizer reserves far more address space than the limit";
#endif
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The lowered limit ends with the child. _Exit skips static destructors and exit handlers, so
    // the function's result alone decides the exit code.
    EXPECT_EXIT(std::_Exit(SetSizeUnderMemoryLimit()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
