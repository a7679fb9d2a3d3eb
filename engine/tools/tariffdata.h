// The rate-data compiler's model: parsing, checking, filling and emitting.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tariffc {

struct Diagnostics {
    int errors = 0;
    std::vector<std::string> messages;
    std::vector<std::string> warnings;
    void Error(const std::string& where, const std::string& what) {
        ++errors;
        messages.push_back(where + ": " + what);
    }
};

struct Pair {
    double first = 0;
    double additional = 0;
    bool filled = false;
    // halves written as "fill": computed by the fill rule
    bool openFirst = false;
    bool openAdditional = false;
    bool Open() const { return openFirst || openAdditional; }
    void SetOpen() { openFirst = openAdditional = true; }
};

struct Row {
    int line = 0;
    bool keyed = false;
    int key = 0;
    std::vector<int> limits;
    std::vector<std::vector<Pair>> bands;  // [band][column]
    bool fill = false;                     // prices (and maybe limits) left to the fill rule
    bool partial = false;                  // some band line pairs are written "fill"
    bool sameAs = false;
    std::string sameAsRecord;  // empty: the same record
    int sameAsKey = 0;
    std::vector<int> sameAsColumns;      // source column of each column (empty: the same)
    bool resolved = true;                // false until fill / same-as are applied
    std::vector<std::string> relations;  // equal-pairs, same-bands, same-columns, evening=day,
                                         // night=evening: applied to the computed pairs
};

struct Record {
    std::string file;
    int line = 0;
    std::vector<std::string> names;
    std::string shape;
    bool hasK = false;
    int K = 0;
    bool hasSchedule = false;
    int schedule = 0;
    bool tariffMiles = false;
    bool split = false;
    int columns = 0;
    int P = 60, S = 60;
    std::vector<std::pair<int, int>> cells;
    std::map<std::string, long> expects;
    std::vector<Row> rows;
    std::vector<std::string> fillSiblings;
    std::string fillServe;
    bool hasBounds = false;
    double low = 0, high = 0;
    int precision = 3;
    bool equalPairs = false;
    bool keyed() const {
        return shape == "state" || shape == "country" ||
               (shape == "mexico" && !rows.empty() && rows[0].keyed);
    }
    std::string Where() const { return file + ":" + std::to_string(line); }
};

struct Schedule {
    std::string where;
    int id = 0;
    unsigned char hours[4][24];
};

struct Variant {
    std::string where;
    std::string kind;  // surcharge, flat, peak, freefriday
    int plan = 0, rateClass = 0;
    std::string tariff;
    double amount = 0;
    int P = 0, S = 0;
    double R = 0, Q = 0;
    int V = 0, schedule = 0;
    int rule0 = 0, rule2 = 0;
    double f0 = 0, a0 = 0, f2 = 0, a2 = 0;
};

struct Plan {
    std::string name, carrier;
    int kind = 0, customerClass = 0, first = 0, next = 0;
    bool present = false;
};

struct FeeBandT {
    double low, high, value;
    bool percent;
};

struct FeeRuleT {
    int kind = 0;  // 0 none, 1 add, 2 unless-above, 3 minimum, 4 discount
    double amount = 0;
    std::vector<FeeBandT> bands;
};

struct Database {
    std::vector<Record> records;
    std::map<std::string, int> nameIndex;  // name -> record
    std::vector<int> scheduleIds;
    std::map<int, Schedule> schedules;
    std::vector<int> calendarCodes;
    std::map<int, std::map<int, std::vector<int>>> holidays;  // V -> year -> MMDD list
    std::vector<Variant> variants;
    std::map<std::string, std::set<std::pair<int, int>>> expectedCells;  // file -> cells
    std::map<std::string, int> expectedCount;
    std::set<std::string> carrierFiles;
    // engine-only builds: the carrier files left out on purpose, and their tariff names
    std::set<std::string> leftOutFiles;
    std::set<std::string> leftOutTariffs;
    Plan plans[81];
    int placeholderPlan = 0;                // the plan of a user who does not know his own
    std::vector<int> internationalRegions;  // country identifiers, from the geography's data
    FeeRuleT categoryFees[81][4];
    FeeRuleT totalFees[81];
    // filled by Resolve
    int cellKind[81][28] = {};  // 0 empty, 1 tariff, 2 surcharge, 3 flat, 4 peak, 5 freefriday
    int cellIndex[81][28] = {};
    int cellsFilled = 0;
    int tariffCellsFilled = 0;
};

// ownFilesOnly: read the engine's own files (catalogue, calendars, ...); of the carrier files
// only the tariff names are kept (as left out), so that what names them is still checked.
void LoadDirectory(const std::string& dir, Database& db, Diagnostics& diag,
                   bool ownFilesOnly = false);
void LoadFile(const std::string& path, const std::string& displayName, const std::string& text,
              Database& db, Diagnostics& diag);
// The geography's country list (id, name, code, dial code; tab-separated): its ids are the
// regions that international calls may have.
void LoadCountries(const std::string& path, const std::string& text, Database& db,
                   Diagnostics& diag);
void Resolve(Database& db, Diagnostics& diag);
std::string EmitTables(const Database& db);
// The public header brix/catalogue.h: the placeholder plan's number and name.
std::string EmitCatalogueHeader(const Database& db);

int BandOf(const std::vector<int>& limits, int distance);

}  // namespace tariffc
