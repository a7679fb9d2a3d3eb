// Helpers shared by the carriers' rate-data tests.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "brix.h"
#include "brix/planinfo.h"
#include "tariffdata.h"

namespace tariff_test {

using CellSet = std::set<std::pair<int, int>>;

// Billing increments of a plan, as the catalogue gives them (60 and 60 when it does not).
inline std::pair<int, int> Increments(int plan) {
    char name[128] = {}, carrier[64] = {}, info[BrixPlanInfoSize] = {};
    PlanInfo parsed{0, 0, 60, 60};
    if (GetGuiPlan(plan, name, carrier, info) >= 0) BrixReadPlanInfo(info, &parsed);
    return {parsed.firstIncrement, parsed.nextIncrement};
}

// A cell list written as the catalogue's tariff lists give it: "plan: class class; plan: ...".
inline CellSet ParseCellList(const char* list) {
    CellSet cells;
    std::stringstream all(list);
    std::string group;
    while (std::getline(all, group, ';')) {
        std::stringstream g(group);
        int plan = 0, rateClass = 0;
        char colon = 0;
        g >> plan >> colon;
        while (g >> rateClass) cells.insert({plan, rateClass});
    }
    return cells;
}

// The cells that the records of one data file fill, as the data compiler reads them;
// *count receives the number of cell entries (a cell named twice counts twice).
inline CellSet CellsOfFile(const std::string& file, int* count) {
    tariffc::Database db;
    tariffc::Diagnostics diag;
    tariffc::LoadDirectory(TARIFF_DATA_DIR, db, diag);
    EXPECT_EQ(diag.errors, 0);
    CellSet filled;
    *count = 0;
    for (const tariffc::Record& r : db.records) {
        if (r.file != file) continue;
        for (auto cell : r.cells) {
            filled.insert(cell);
            ++*count;
        }
    }
    return filled;
}

// The records of `file` fill exactly the `count` cells of `list`, each once.
inline void ExpectFileFillsExactly(const char* list, const std::string& file, int count) {
    CellSet listed = ParseCellList(list);
    ASSERT_EQ(static_cast<int>(listed.size()), count);
    int entries = 0;
    EXPECT_EQ(CellsOfFile(file, &entries), listed);
    EXPECT_EQ(entries, count);
}

}  // namespace tariff_test
