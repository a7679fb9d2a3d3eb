// Checks shared by the tests over the fake and over the real libraries.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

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
