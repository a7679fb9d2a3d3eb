// Checks shared by the tests over the fake and over the real libraries.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "pomelor/service.h"

// One line per row: plan, total, long distance, international.
inline std::string DescribeRows(const CQuorRecordHandler& rows) {
    std::string out;
    char line[200];
    for (int i = 0; i < rows.GetSize(); ++i) {
        const CQuorRecord row = rows.GetAt(i);
        std::snprintf(line, sizeof line, "%s %.4f %.4f %.4f;", row.GetPlan().c_str(),
                      row.GetTotal(), row.GetLd(), row.GetIntl());
        out += line;
    }
    return out;
}

// Two threads rate two different lists under every plan at once, each many times;
// every answer must be the one the list gets alone.
inline void ExpectConcurrentRatingsMatch(const CTarvexCdrHandler (&lists)[2], int rounds) {
    CTarvexSh& sh = CTarvexSh::GetSh();
    std::string expected[2];
    int expectedRow[2];
    for (int i = 0; i < 2; ++i) {
        CQuorRecordHandler rows;
        expectedRow[i] = sh.GetRate(lists[i], rows);
        ASSERT_GE(expectedRow[i], 0);
        expected[i] = DescribeRows(rows);
    }
    ASSERT_NE(expected[0], expected[1]);
    int mismatches[2] = {0, 0};
    auto worker = [&](int i) {
        for (int n = 0; n < rounds; ++n) {
            CQuorRecordHandler rows;
            const int row = sh.GetRate(lists[i], rows);
            if (row != expectedRow[i] || DescribeRows(rows) != expected[i]) ++mismatches[i];
        }
    };
    std::thread first(worker, 0), second(worker, 1);
    first.join();
    second.join();
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
}

// Every list of a batch gets, in its place, the very answer it gets alone (to the last bit
// of every sum), whatever the number of threads.
inline void ExpectBatchAnswersAsAlone(const std::vector<const CTarvexCdrHandler*>& lists) {
    CTarvexSh& sh = CTarvexSh::GetSh();
    auto describe = [](int result, const CQuorRecordHandler& rows,
                       const std::vector<UnratedPlan>& leftOut) {
        std::string out = std::to_string(result) + ":";
        char line[300];
        for (int i = 0; i < rows.GetSize(); ++i) {
            const CQuorRecord row = rows.GetAt(i);
            std::snprintf(line, sizeof line, "%s %a %a %a;", row.GetPlan().c_str(), row.GetTotal(),
                          row.GetLd(), row.GetIntl());
            out += line;
        }
        for (const UnratedPlan& plan : leftOut)
            out += " left out " + plan.plan + " " + std::to_string(plan.unratedCalls);
        return out;
    };
    std::vector<std::string> alone;
    for (const CTarvexCdrHandler* list : lists) {
        CQuorRecordHandler rows;
        std::vector<UnratedPlan> leftOut;
        const int result = list == nullptr ? RsErrEmptyList : sh.GetRate(*list, rows, leftOut);
        alone.push_back(describe(result, rows, leftOut));
    }
    for (unsigned threads : {1u, 3u, 0u}) {
        std::vector<ListRating> answers;
        ASSERT_EQ(sh.GetRate(lists, answers, threads), 0);
        ASSERT_EQ(answers.size(), lists.size());
        for (std::size_t i = 0; i < lists.size(); ++i) {
            EXPECT_EQ(describe(answers[i].result, answers[i].rows, answers[i].leftOut), alone[i])
                << "list " << i << ", " << threads << " threads";
        }
    }
}
