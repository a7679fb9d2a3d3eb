// Writing the checked rate data as the engine's constant C++ tables.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "tariffdata.h"

namespace tariffc {
namespace {

std::string Num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    std::string s = buf;
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

bool Leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysIn(int month, int year) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && Leap(year) ? 29 : days[month - 1];
}

// 0 Sunday .. 6 Saturday
int WeekDay(int y, int m, int d) {
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3) y -= 1;
    return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

const char* ShapeName(const std::string& s) {
    if (s == "flat") return "Shape::Flat";
    if (s == "mileage") return "Shape::Mileage";
    if (s == "state") return "Shape::State";
    if (s == "country") return "Shape::Country";
    return "Shape::Mexico";
}

const char* RuleName(int kind) {
    static const char* names[] = {"PeakRuleKind::PerMinute", "PeakRuleKind::FirstPlusMinutes",
                                  "PeakRuleKind::FirstPlusSixSeconds",
                                  "PeakRuleKind::FirstPlusSeconds"};
    return names[kind];
}

const char* FeeName(int kind) {
    static const char* names[] = {"FeeKind::None", "FeeKind::Add", "FeeKind::UnlessAbove",
                                  "FeeKind::Minimum", "FeeKind::Discount"};
    return names[kind];
}

}  // namespace

std::string EmitTables(const Database& db) {
    std::ostringstream o;
    o << "// Written by tariffc from engine/tariffs/*.txt. Do not edit.\n"
         "#include \"tables.h\"\n\nnamespace brix {\n\n";

    o << "const PlanRecord kPlans[kPlanCount] = {\n";
    for (const Plan& p : db.plans)
        o << "    {" << Quote(p.name) << ", " << Quote(p.carrier) << ", " << p.kind << ", "
          << p.customerClass << ", " << p.first << ", " << p.next << "},\n";
    o << "};\n\n";

    o << "const int kDontKnowPlan = " << db.placeholderPlan << ";\n\n";

    o << "const int32_t kInternationalRegions[] = {";
    for (size_t i = 0; i < db.internationalRegions.size(); ++i)
        o << (i % 16 ? " " : "\n    ") << db.internationalRegions[i] << ",";
    o << "\n    0};\n";
    o << "const int kInternationalRegionCount = " << db.internationalRegions.size() << ";\n\n";

    // rows, limits, pairs
    std::ostringstream limits, pairs, filled, rows, records;
    size_t limitCount = 0, pairCount = 0, rowCount = 0;

    // Resolved once here so that a call finds them by index: the (P, S) units of the
    // records and the flat variants, the distinct calendar offsets, and a slot for every
    // region key; each keyed record maps slots to its rows (row + 1; 0 when absent).
    std::vector<std::pair<int, int>> units;
    auto unitOf = [&units](int P, int S) {
        auto it = std::find(units.begin(), units.end(), std::make_pair(P, S));
        if (it != units.end()) return static_cast<int>(it - units.begin());
        units.emplace_back(P, S);
        return static_cast<int>(units.size()) - 1;
    };
    // A peak/off-peak variant's calendar code is 100 * V + (year - 1900): the offset
    // 100 * V - 1900 of the records' kind.
    std::vector<int> offsets;
    auto offsetOf = [&offsets](int K) {
        auto it = std::find(offsets.begin(), offsets.end(), K);
        if (it != offsets.end()) return static_cast<int>(it - offsets.begin());
        offsets.push_back(K);
        return static_cast<int>(offsets.size()) - 1;
    };
    std::set<int> keys;
    for (const Record& r : db.records) {
        offsetOf(r.K);
        if (r.keyed())
            for (const Row& w : r.rows) keys.insert(w.key);
    }
    for (const Variant& v : db.variants)
        if (v.kind == "peak") offsetOf(100 * v.V - 1900);
    int keyLow = keys.empty() ? 0 : *keys.begin();
    int keyHigh = keys.empty() ? -1 : *keys.rbegin();
    std::map<int, int> slotOf;
    for (int key : keys) slotOf.emplace(key, static_cast<int>(slotOf.size()) + 1);
    const int slotCount = static_cast<int>(slotOf.size()) + 1;  // slot 0: no key anywhere
    std::ostringstream rowOfSlot;
    size_t slotTables = 0;

    for (const Record& r : db.records) {
        size_t firstRow = rowCount;
        for (const Row& w : r.rows) {
            bool anyFilled = false;
            rows << "    {" << (w.keyed ? w.key : 0) << ", " << w.bands.size() << ", ";
            size_t firstLimit = limitCount, firstPair = pairCount;
            for (int l : w.limits) {
                limits << l << ",";
                ++limitCount;
            }
            limits << "\n";
            for (const auto& band : w.bands) {
                for (const Pair& p : band) {
                    pairs << "{" << Num(p.first) << "," << Num(p.additional) << "},";
                    filled << (p.filled ? "1," : "0,");
                    anyFilled |= p.filled;
                    ++pairCount;
                }
                pairs << "\n";
            }
            filled << "\n";
            rows << (anyFilled ? "true" : "false") << ", " << firstLimit << ", " << firstPair
                 << "},\n";
            ++rowCount;
        }
        int scheduleIndex = -1;
        auto it = std::lower_bound(db.scheduleIds.begin(), db.scheduleIds.end(), r.schedule);
        if (it != db.scheduleIds.end() && *it == r.schedule)
            scheduleIndex = static_cast<int>(it - db.scheduleIds.begin());
        bool keyed = !r.rows.empty() && r.rows[0].keyed;
        size_t firstSlot = 0;
        int addOnRow = 0;
        if (keyed) {
            firstSlot = slotTables;
            std::vector<int> table(static_cast<size_t>(slotCount), 0);
            for (size_t i = 0; i < r.rows.size(); ++i) {
                table[static_cast<size_t>(slotOf.at(r.rows[i].key))] = static_cast<int>(i) + 1;
                if (r.rows[i].key == 707 && !addOnRow) addOnRow = static_cast<int>(i) + 1;
            }
            for (int v : table) rowOfSlot << v << ",";
            rowOfSlot << "  // " << r.names[0] << "\n";
            slotTables += table.size();
        }
        int offset = offsetOf(r.K);
        records << "    {" << Quote(r.names[0]) << ", " << ShapeName(r.shape) << ", "
                << (keyed ? "true" : "false") << ", " << (r.tariffMiles ? "true" : "false") << ", "
                << (r.split ? "true" : "false") << ", " << r.columns << ", " << r.P << ", " << r.S
                << ", " << r.K << ", " << r.schedule << ", " << scheduleIndex << ", " << firstRow
                << ", " << (rowCount - firstRow) << ", " << unitOf(r.P, r.S) << ", " << offset
                << ", " << addOnRow << ", " << firstSlot << "},\n";
    }
    o << "const int16_t kBandLimits[] = {\n" << limits.str() << "0};\n\n";
    o << "const PricePair kPricePairs[] = {\n" << pairs.str() << "{0,0}};\n\n";
    o << "const bool kPairFilled[] = {\n" << filled.str() << "0};\n\n";
    o << "const TariffRow kTariffRows[] = {\n" << rows.str() << "    {0, 0, false, 0, 0}};\n\n";
    o << "const TariffRecord kTariffRecords[] = {\n"
      << records.str()
      << "    {\"\", Shape::Flat, false, false, false, 1, 60, 60, 0, 0, -1, 0, 0, 0, 0, 0, 0}};\n";
    o << "const int kTariffRecordCount = " << db.records.size() << ";\n\n";
    o << "const int32_t kCalendarOffsets[] = {";
    for (int k : offsets) o << k << ", ";
    o << "0};\n";
    o << "const int kCalendarOffsetCount = " << offsets.size() << ";\n";
    o << "const int kRegionSlotLow = " << keyLow << ";\n";
    o << "const int kRegionSlotHigh = " << keyHigh << ";\n";
    o << "const uint16_t kRegionSlots[] = {";
    for (int key = keyLow; key <= keyHigh; ++key) {
        auto found = slotOf.find(key);
        o << ((key - keyLow) % 32 ? " " : "\n    ") << (found == slotOf.end() ? 0 : found->second)
          << ",";
    }
    o << "\n    0};\n";
    o << "const int kRegionSlotCount = " << slotCount << ";\n";
    o << "const uint16_t kRowOfSlot[] = {\n" << rowOfSlot.str() << "    0};\n\n";

    o << "const TariffName kTariffNames[] = {\n";
    for (const auto& [name, index] : db.nameIndex)
        o << "    {" << Quote(name) << ", " << index << "},\n";
    o << "    {\"\", -1}};\n";
    o << "const int kTariffNameCount = " << db.nameIndex.size() << ";\n\n";

    // variants: one table per kind, indexed in the order of variants.txt
    std::ostringstream sur, flat, peak, free;
    int nSur = 0, nFlat = 0, nPeak = 0, nFree = 0;
    std::vector<int> variantIndex(db.variants.size(), -1);
    for (size_t i = 0; i < db.variants.size(); ++i) {
        const Variant& v = db.variants[i];
        auto tariff = [&]() {
            auto it = db.nameIndex.find(v.tariff);
            return it == db.nameIndex.end() ? -1 : it->second;
        };
        if (v.kind == "surcharge") {
            sur << "    {" << tariff() << ", " << Num(v.amount) << "},\n";
            variantIndex[i] = nSur++;
        } else if (v.kind == "flat") {
            flat << "    {" << v.P << ", " << v.S << ", " << Num(v.R) << ", " << Num(v.Q) << ", "
                 << unitOf(v.P, v.S) << "},\n";
            variantIndex[i] = nFlat++;
        } else if (v.kind == "peak") {
            auto it = std::lower_bound(db.scheduleIds.begin(), db.scheduleIds.end(), v.schedule);
            int si = it != db.scheduleIds.end() && *it == v.schedule
                         ? static_cast<int>(it - db.scheduleIds.begin())
                         : -1;
            peak << "    {" << v.V << ", " << si << ", {" << RuleName(v.rule0) << ", " << Num(v.f0)
                 << ", " << Num(v.a0) << "}, {" << RuleName(v.rule2) << ", " << Num(v.f2) << ", "
                 << Num(v.a2) << "}, " << offsetOf(100 * v.V - 1900) << ", " << (100 * v.V - 1900)
                 << "},\n";
            variantIndex[i] = nPeak++;
        } else {
            free << "    {" << tariff() << "},\n";
            variantIndex[i] = nFree++;
        }
    }
    o << "const SurchargeVariant kSurchargeVariants[] = {\n" << sur.str() << "    {-1, 0.0}};\n";
    o << "const FlatVariant kFlatVariants[] = {\n" << flat.str() << "    {60, 60, 0.0, 0.0, 0}};\n";
    o << "const PeakVariant kPeakVariants[] = {\n"
      << peak.str()
      << "    {0, -1, {PeakRuleKind::PerMinute, 0.0, 0.0}, {PeakRuleKind::PerMinute, 0.0, "
         "0.0}, 0, 0}};\n";
    o << "const FreeFridayVariant kFreeFridayVariants[] = {\n" << free.str() << "    {-1}};\n\n";

    // Each cell names the tariff record it rates with (also through a variant) and that
    // record's slot among the records of its rate class: a call rates each record once.
    int cellTariff[81][28], cellSlot[81][28];
    for (int c = 0; c < 28; ++c) {
        std::vector<int> classRecords;
        for (int p = 0; p < 81; ++p) {
            int kind = db.cellKind[p][c];
            int tariff = -1;
            if (kind == 1) tariff = db.cellIndex[p][c];
            if (kind == 2 || kind == 5) {
                auto it = db.nameIndex.find(db.variants[db.cellIndex[p][c]].tariff);
                tariff = it == db.nameIndex.end() ? -1 : it->second;
            }
            cellTariff[p][c] = tariff;
            cellSlot[p][c] = 0;
            if (tariff < 0) continue;
            auto found = std::find(classRecords.begin(), classRecords.end(), tariff);
            if (found == classRecords.end()) found = classRecords.insert(found, tariff);
            cellSlot[p][c] = static_cast<int>(found - classRecords.begin());
        }
    }
    o << "const int kUnitCount = " << units.size() << ";\n";
    o << "const TariffUnit kUnits[] = {";
    for (const auto& [P, S] : units) o << "{" << P << ", " << S << "}, ";
    o << "{60, 60}};\n\n";

    static const char* kinds[] = {"CellKind::Empty",       "CellKind::Tariff",
                                  "CellKind::Surcharge",   "CellKind::Flat",
                                  "CellKind::PeakOffPeak", "CellKind::FreeFriday"};
    o << "const Cell kCells[kPlanCount][kRateClassCount] = {\n";
    for (int p = 0; p < 81; ++p) {
        o << "    {";
        for (int c = 0; c < 28; ++c) {
            int kind = db.cellKind[p][c];
            int index = db.cellIndex[p][c];
            if (kind >= 2) index = variantIndex[index];
            o << "{" << kinds[kind] << "," << cellSlot[p][c] << "," << (kind ? index : 0) << ","
              << cellTariff[p][c] << "}" << (c < 27 ? "," : "");
        }
        o << "},\n";
    }
    o << "};\n\n";

    o << "const int16_t kScheduleIds[] = {";
    for (size_t i = 0; i < db.scheduleIds.size(); ++i)
        o << (i % 20 ? " " : "\n    ") << db.scheduleIds[i] << ",";
    o << "\n    0};\n";
    o << "const int kScheduleIdCount = " << db.scheduleIds.size() << ";\n";
    o << "// Schedules whose hours are not known hold period 5 (not rated) at every hour.\n";
    o << "const uint8_t kSchedules[][4][24] = {\n";
    for (int id : db.scheduleIds) {
        auto it = db.schedules.find(id);
        o << "    {";
        for (int d = 0; d < 4; ++d) {
            o << "{";
            for (int h = 0; h < 24; ++h)
                o << (it == db.schedules.end() ? 5 : it->second.hours[d][h]) << (h < 23 ? "," : "");
            o << "}" << (d < 3 ? "," : "");
        }
        o << "},  // " << id << "\n";
    }
    o << "};\n\n";

    o << "const int32_t kCalendarCodes[kCalendarCount] = {";
    for (size_t i = 0; i < db.calendarCodes.size(); ++i)
        o << db.calendarCodes[i] << (i + 1 < db.calendarCodes.size() ? ", " : "");
    o << "};\n";
    o << "// Day kinds: 0 weekday, 1 Saturday, 2 Sunday, 3 holiday, 9 a day that does not exist.\n";
    o << "const uint8_t kCalendars[kCalendarCount][12][31] = {\n";
    for (int code : db.calendarCodes) {
        int V = code / 100, year = 1900 + code % 100;
        const std::vector<int>& hol = db.holidays.at(V).at(year);
        o << "    {  // " << code << "\n";
        for (int m = 1; m <= 12; ++m) {
            o << "        {";
            for (int d = 1; d <= 31; ++d) {
                int kind = 9;
                if (d <= DaysIn(m, year)) {
                    int wd = WeekDay(year, m, d);
                    kind = wd == 6 ? 1 : wd == 0 ? 2 : 0;
                    if (std::find(hol.begin(), hol.end(), m * 100 + d) != hol.end()) kind = 3;
                }
                o << kind << (d < 31 ? "," : "");
            }
            o << "},\n";
        }
        o << "    },\n";
    }
    o << "};\n\n";

    std::ostringstream bands;
    int bandCount = 0;
    auto rule = [&](const FeeRuleT& f) {
        std::ostringstream s;
        s << "{" << FeeName(f.kind) << ", " << Num(f.amount) << ", " << bandCount << ", "
          << f.bands.size() << "}";
        for (const FeeBandT& b : f.bands) {
            bands << "    {" << Num(b.low) << ", " << Num(b.high) << ", " << Num(b.value) << ", "
                  << (b.percent ? "true" : "false") << "},\n";
            ++bandCount;
        }
        return s.str();
    };
    o << "const FeeRule kCategoryFees[kPlanCount][4] = {\n";
    for (int p = 0; p < 81; ++p) {
        o << "    {";
        for (int c = 0; c < 4; ++c) o << rule(db.categoryFees[p][c]) << (c < 3 ? ", " : "");
        o << "},\n";
    }
    o << "};\n";
    o << "const FeeRule kTotalFees[kPlanCount] = {\n";
    for (int p = 0; p < 81; ++p) o << "    " << rule(db.totalFees[p]) << ",\n";
    o << "};\n";
    o << "const FeeBand kFeeBands[] = {\n" << bands.str() << "    {0.0, 0.0, 0.0, false}};\n\n";
    o << "}  // namespace brix\n";
    return o.str();
}

std::string EmitCatalogueHeader(const Database& db) {
    const Plan& p = db.plans[db.placeholderPlan - 1];
    std::ostringstream o;
    o << "/* Written by tariffc from engine/tariffs/catalogue.txt. Do not edit. */\n"
         "#pragma once\n\n"
         "/* The plan of a user who does not know his own: the engine never ranks it, and a\n"
         " * one-plan run under it answers the total -999.0. */\n"
      << "#define BRIX_DONT_KNOW_PLAN " << db.placeholderPlan << "\n"
      << "#define BRIX_DONT_KNOW_PLAN_NAME " << Quote(p.name) << "\n";
    return o.str();
}

}  // namespace tariffc
