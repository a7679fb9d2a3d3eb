// Checking the rate data as a whole, filling open rows and building the cell table.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "tariffdata.h"

namespace tariffc {

// The limits are the lower edges of the bands and must ascend, since the loop stops at the first
// one beyond the distance. With limits 0, 10, 22 a distance of 10 passes two limits and gives band
// 1, and 9 gives band 0. An empty list or a distance below the first limit also gives 0.
int BandOf(const std::vector<int>& limits, int distance) {
    int count = 0;
    for (int limit : limits) {
        if (limit > distance) break;
        ++count;
    }
    return count > 0 ? count - 1 : 0;
}

namespace {

// Halves go away from zero, as std::round does; 0.1237 with 3 decimals becomes 0.124.
double Round(double v, int decimals) {
    double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

// Takes its own copy so that sorting leaves the caller's list alone. The list must not be empty.
// An even count gives the mean of the two middle values: 0.10, 0.12, 0.14, 0.30 gives 0.13.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// True for rows whose prices were all stated in the data. The fill, sameAs and partial marks stay
// set after a row is resolved, so a computed or copied row never becomes a source for another
// fill, and the fills do not depend on the order of the records.
bool Given(const Row& w) {
    return w.resolved && !w.fill && !w.sameAs && !w.partial;
}

// Returns the first row with the key, or null; rows without a key are passed over. The pointer
// goes into r.rows and holds only while that vector keeps its size.
const Row* FindRow(const Record& r, int key) {
    for (const Row& w : r.rows)
        if (w.keyed && w.key == key) return &w;
    return nullptr;
}

// The price pair that a row charges at a distance in a column.
Pair PriceAt(const Record& r, const Row& w, int distance, int column) {
    // The band is looked up in the row's own limits, so rows with different band lists can be
    // compared at one distance. A country record has a single band, whatever the distance.
    int band = r.shape == "country" ? 0 : BandOf(w.limits, distance);
    return w.bands[band][column];
}

// Works on the database in place. Run first checks the lists and indexes the names, then settles
// each row without prices by copying or filling, and last checks the records and builds the cell
// table. Progress is kept in the resolved mark of the rows, and problems go to diag, whose error
// count decides whether the next stage starts.
struct Resolver {
    Database& db;
    Diagnostics& diag;

    // Relies on IndexNames having run. Returns null for an unknown name, and the callers have to
    // test for it.
    const Record* Named(const std::string& name) {
        auto it = db.nameIndex.find(name);
        return it == db.nameIndex.end() ? nullptr : &db.records[it->second];
    }

    std::string RowWhere(const Record& r, const Row& w) {
        return r.file + ":" + std::to_string(w.line);
    }

    // Tries the siblings first and falls back on medians. Either way the limits are settled first,
    // then the open pairs are set up, then prices are assigned, and Finish rounds them and applies
    // the relations.
    void Fill(Record& r, Row& w) {
        // rule 1: a sibling record's published row under the same key
        for (const std::string& s : r.fillSiblings) {
            // Siblings are tried in the order listed and the first usable one wins. One that is
            // unknown, lacks the key, has no fully stated row there or has another column count is
            // passed over without an error.
            const Record* sib = Named(s);
            if (!sib) continue;
            const Row* sw = FindRow(*sib, w.key);
            if (!sw || !Given(*sw) || sib->columns != r.columns) continue;
            // Limits that the row states itself are kept, and the sibling is then read at those
            // distances.
            if (w.limits.empty()) w.limits = sw->limits;
            OpenBands(r, w);
            for (size_t b = 0; b < w.bands.size(); ++b)
                for (int c = 0; c < r.columns; ++c) {
                    // The lower edge of the band stands for the whole band. If this row's band 1
                    // starts at 11 and the sibling's bands start at 0 and 10, the price comes from
                    // the sibling's band 1.
                    int distance = r.shape == "country" ? 0 : w.limits[b];
                    if (w.bands[b][c].Open())
                        Assign(w.bands[b][c], PriceAt(*sib, *sw, distance, c));
                }
            Finish(r, w);
            return;
        }
        // rule 2: the median of the fully given rows of the record (or of its serving record)
        const Record* src = &r;
        // Holds pointers into the rows of src, so those rows must not be added or removed while
        // the fill runs. The row being filled is not among them, as its own fill or partial mark
        // keeps it out.
        std::vector<const Row*> given;
        for (const Row& g : r.rows)
            if (Given(g)) given.push_back(&g);
        // The serving record is consulted only when this record has no fully stated row of its
        // own; the two are never mixed.
        if (given.empty() && !r.fillServe.empty()) {
            // src has to change along with the list, because PriceAt needs the shape of the record
            // that the rows belong to.
            src = Named(r.fillServe);
            if (!src) {
                diag.Error(r.Where(), "fill-serve names an unknown record '" + r.fillServe + "'");
                return;
            }
            for (const Row& g : src->rows)
                if (Given(g)) given.push_back(&g);
            // Prices are matched column by column, so the two records must have the same number of
            // columns.
            if (src->columns != r.columns) {
                diag.Error(r.Where(), "fill-serve record has another number of columns");
                return;
            }
        }
        // Median cannot work on an empty list, so the fill stops here when neither record offers a
        // stated row.
        if (given.empty()) {
            diag.Error(RowWhere(r, w),
                       "no published row to fill from (add fill-sibling or fill-serve)");
            return;
        }
        if (w.limits.empty()) {
            if (r.shape == "country") {
                w.limits = {0};
            } else {
                // the limit list that most given rows share; the first on a tie
                size_t best = 0;
                int bestCount = 0;
                for (size_t i = 0; i < given.size(); ++i) {
                    int count = 0;
                    // Each comparison adds 0 or 1. A row equals itself, so the count is at least 1
                    // and best always ends on a real row. For lists A, B, B the counts are 1, 2, 2
                    // and the second row is chosen.
                    for (const Row* g : given) count += g->limits == given[i]->limits;
                    if (count > bestCount) {
                        bestCount = count;
                        best = i;
                    }
                }
                w.limits = given[best]->limits;
            }
        }
        // Has to come after the limits are settled, because the number of bands is taken from
        // them.
        OpenBands(r, w);
        for (size_t b = 0; b < w.bands.size(); ++b)
            for (int c = 0; c < r.columns; ++c) {
                if (!w.bands[b][c].Open()) continue;
                int distance = r.shape == "country" ? 0 : w.limits[b];
                std::vector<double> firsts, adds;
                for (const Row* g : given) {
                    // Each source row is read at the same distance through its own limits, so rows
                    // with other band lists still take part in the median.
                    Pair p = PriceAt(*src, *g, distance, c);
                    firsts.push_back(p.first);
                    adds.push_back(p.additional);
                }
                // The two halves get separate medians, so the result may match no single row. From
                // 0.20/0.15, 0.25/0.10 and 0.30/0.12 comes 0.25/0.12.
                Assign(w.bands[b][c], Pair{Median(firsts), Median(adds)});
            }
        Finish(r, w);
    }

    // A wholly open row gets one open pair per band and column; a partly open row keeps
    // its published pairs.
    void OpenBands(const Record& r, Row& w) {
        if (w.partial) return;
        Pair open;
        open.SetOpen();
        w.bands.assign(r.shape == "country" ? 1 : w.limits.size(),
                       std::vector<Pair>(r.columns, open));
    }

    // copies the open halves of a pair
    static void Assign(Pair& to, const Pair& from) {
        // The open marks stay set here. Finish still needs them to tell computed halves from
        // published ones, and clears them at its end.
        if (to.openFirst) to.first = from.first;
        if (to.openAdditional) to.additional = from.additional;
    }

    // Turns raw computed prices into final ones. The steps lean on each other: rounding, bounds,
    // copies between bands and columns, then the tie between the first and additional price.
    // Published halves are left as they are throughout, because each step looks at the open marks.
    void Finish(Record& r, Row& w) {
        for (auto& band : w.bands)
            for (Pair& p : band) {
                // Rounding comes before the bounds so that it cannot push a price past them. With
                // 2 decimals and a high bound of 0.125, a price of 0.14 ends at 0.125; the other
                // order would give 0.13.
                if (p.openFirst) p.first = Round(p.first, r.precision);
                if (p.openAdditional) p.additional = Round(p.additional, r.precision);
                if (r.hasBounds) {
                    if (p.openFirst) p.first = std::clamp(p.first, r.low, r.high);
                    if (p.openAdditional) p.additional = std::clamp(p.additional, r.low, r.high);
                }
            }
        // the row's own relations, in a fixed order; each changes computed pairs only
        auto has = [&](const char* rel) {
            return std::find(w.relations.begin(), w.relations.end(), rel) != w.relations.end();
        };
        auto copy = [](Pair& to, const Pair& from) { Assign(to, from); };
        // Bands are levelled before columns, so the column relations below work on the final first
        // column of each band.
        if (has("same-bands"))
            for (size_t b = 1; b < w.bands.size(); ++b)
                for (int c = 0; c < r.columns; ++c) copy(w.bands[b][c], w.bands[0][c]);
        for (auto& band : w.bands) {
            if (has("same-columns"))
                for (int c = 1; c < r.columns; ++c) copy(band[c], band[0]);
            // Evening is settled before night, so a row with both relations carries the day price
            // through to the night column. If the evening price is published, night takes that one
            // instead.
            if (has("evening=day") && r.columns > 1) copy(band[1], band[0]);
            if (has("night=evening") && r.columns > 2) copy(band[2], band[1]);
        }
        double offset = 0;
        bool hasOffset = false;
        for (const std::string& rel : w.relations)
            if (rel.rfind("additional=first", 0) == 0) {
                // 16 is the length of "additional=first", so the number is read from what follows:
                // "additional=first-0.05" gives -0.05. With nothing after it the offset is 0,
                // which makes the halves equal. If several such relations are present, the last
                // one counts.
                offset = std::strtod(rel.c_str() + 16, nullptr);
                hasOffset = true;
            }
        for (auto& band : w.bands)
            for (Pair& p : band) {
                // Pairs without an open half are skipped, so they are not marked as filled.
                if (!p.Open()) continue;
                // The first price leads when both halves are open; the additional one is worked
                // out from it. With an offset of -0.05 a first price of 0.30 gives 0.25.
                if (hasOffset && p.openAdditional)
                    p.additional = Round(p.first + offset, r.precision);
                if (hasOffset && p.openFirst && !p.openAdditional)
                    p.first = Round(p.additional - offset, r.precision);
                // a row's stated offset stands in place of the record's equal pairs
                bool equal = !hasOffset && (r.equalPairs || has("equal-pairs"));
                if (equal && p.openAdditional) p.additional = p.first;
                // Runs the other way only when the additional price is published, so that the
                // published half decides.
                if (equal && p.openFirst && !p.openAdditional) p.first = p.additional;
                // Cleared only after both halves are settled, since the tests above still read the
                // marks.
                p.openFirst = p.openAdditional = false;
                p.filled = true;
            }
        w.resolved = true;
    }

    // Returns false only while the source row is itself waiting, which tells Run to come back
    // later. An error also counts as settled: the row is marked resolved so that the sweeps do not
    // report it again.
    bool CopySameAs(Record& r, Row& w) {
        // An empty record name means a row of the same record.
        const Record* src = w.sameAsRecord.empty() ? &r : Named(w.sameAsRecord);
        if (!src) {
            diag.Error(RowWhere(r, w), "same-as names an unknown record '" + w.sameAsRecord + "'");
            w.resolved = true;
            return true;
        }
        const Row* sw = FindRow(*src, w.sameAsKey);
        if (!sw) {
            diag.Error(RowWhere(r, w), "same-as names a key that is not there");
            w.resolved = true;
            return true;
        }
        if (!sw->resolved) return false;
        // Without a column list the columns are taken one to one, so the counts must agree.
        if (w.sameAsColumns.empty() && src->columns != r.columns) {
            diag.Error(RowWhere(r, w),
                       "same-as row has another number of columns (name them with 'columns')");
            w.resolved = true;
            return true;
        }
        for (int c : w.sameAsColumns)
            if (c >= src->columns) {
                diag.Error(RowWhere(r, w), "same-as names column " + std::to_string(c) +
                                               " of a record with " + std::to_string(src->columns));
                w.resolved = true;
                return true;
            }
        // The pairs are copied whole, with their marks, so a price that was filled in the source
        // row is still marked as filled here.
        w.limits = sw->limits;
        w.bands = sw->bands;
        if (!w.sameAsColumns.empty())
            for (size_t b = 0; b < w.bands.size(); ++b) {
                std::vector<Pair> band;
                // The list gives the source column for each new column and may repeat one: 0, 0, 2
                // uses the first column twice and then the third. Reading from the source row
                // keeps the choice independent of the band being replaced.
                for (int c : w.sameAsColumns) band.push_back(sw->bands[b][c]);
                w.bands[b] = band;
            }
        w.resolved = true;
        return true;
    }

    void Run() {
        // Both steps come before all else: the fills and copies look records up by name, and an
        // error in these lists ends the run before rows are touched.
        CheckOwnData();
        IndexNames();
        if (diag.errors) return;
        // same-as rows whose source is given, then fills, then the rest of the same-as rows
        for (bool progress = true; progress;) {
            progress = false;
            for (Record& r : db.records)
                for (Row& w : r.rows)
                    if (!w.resolved && w.sameAs) {
                        const Record* src = w.sameAsRecord.empty() ? &r : Named(w.sameAsRecord);
                        const Row* sw = src ? FindRow(*src, w.sameAsKey) : nullptr;
                        // Also calls CopySameAs when the record or row is not there, so that it
                        // reports the error. A source that is itself filled or copied is left for
                        // the sweeps after the fills.
                        if (!src || !sw || Given(*sw)) progress |= CopySameAs(r, w);
                    }
        }
        for (Record& r : db.records)
            for (Row& w : r.rows)
                if (!w.resolved && (w.fill || w.partial)) Fill(r, w);
        for (bool progress = true; progress;) {
            // Sweeps repeat until one settles nothing, so chains work in either direction. If row
            // A copies B and B copies a filled row C, the first sweep may settle only B and the
            // next one A. Each successful call settles a row, so the loop ends.
            progress = false;
            for (Record& r : db.records)
                for (Row& w : r.rows)
                    if (!w.resolved && w.sameAs) progress |= CopySameAs(r, w);
        }
        for (Record& r : db.records)
            for (Row& w : r.rows)
                if (!w.resolved) {
                    diag.Error(RowWhere(r, w), "same-as rows refer to each other in a circle");
                    w.resolved = true;
                }
        // The record checks and the cell table need rows with prices in place, so an error in
        // filling stops the run here.
        if (diag.errors) return;
        CheckRecords();
        BuildCells();
        CheckCapacity();
    }

    // What the engine's table fields can index: 16-bit record and variant indices, 16-bit
    // row counts and fee band positions.
    void CheckCapacity() {
        // The limit itself still passes: 32767 records are accepted and 32768 are reported.
        auto limit = [&](const std::string& what, size_t count, size_t most) {
            if (count > most)
                diag.Error("tariffc", "the engine's tables hold at most " + std::to_string(most) +
                                          " " + what + ", the data " + std::to_string(count));
        };
        limit("records", db.records.size(), 32767);
        for (const Record& r : db.records) limit("rows in " + r.names[0], r.rows.size(), 65535);
        // Variants are counted per kind, as the limit applies to each kind on its own.
        std::map<std::string, size_t> perKind;
        for (const Variant& v : db.variants) ++perKind[v.kind];
        for (const auto& [kind, count] : perKind) limit(kind + " variants", count, 32767);
        // One sum over the category and total fee bands of all 81 plans, since they share the
        // limit.
        size_t bands = 0;
        for (int p = 0; p < 81; ++p) {
            for (const FeeRuleT& f : db.categoryFees[p]) bands += f.bands.size();
            bands += db.totalFees[p].bands.size();
        }
        limit("fee bands", bands, 65535);
    }

    void CheckOwnData() {
        for (int i = 0; i < 81; ++i)
            if (!db.plans[i].present)
                diag.Error("catalogue.txt", "plan " + std::to_string(i + 1) + " is missing");
        // the engine finds plans by name without regard to case: names must differ in more
        std::map<std::string, int> names;
        for (int i = 0; i < 81; ++i) {
            // Missing plans were reported above and are left out of the name comparison.
            if (!db.plans[i].present) continue;
            std::string key = db.plans[i].name;
            // The cast to unsigned char is needed because tolower is undefined for negative
            // values, which a plain char can hold for letters outside ASCII.
            for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // insert keeps the earlier entry on a clash, so the message can give the number of the
            // plan that had the name first.
            auto [it, fresh] = names.insert({key, i + 1});
            if (!fresh)
                diag.Error("catalogue.txt", "plan " + std::to_string(i + 1) + " \"" +
                                                db.plans[i].name + "\" has the name of plan " +
                                                std::to_string(it->second) + " (case aside)");
        }
        if (db.placeholderPlan == 0)
            diag.Error("catalogue.txt",
                       "no placeholder plan (the plan of a user who does not "
                       "know his own)");
        if (db.calendarCodes.size() != 28)
            diag.Error("calendars.txt", "the engine holds 28 calendar codes, not " +
                                            std::to_string(db.calendarCodes.size()));
        for (int code : db.calendarCodes) {
            // The last two digits are the year after 1900 and the digits before them the key into
            // the holidays: a code 392 would split into 3 and 1992.
            int V = code / 100, year = 1900 + code % 100;
            // The count test comes first so that the lookup with brackets does not add an empty
            // entry for an unknown key.
            if (!db.holidays.count(V) || !db.holidays[V].count(year))
                diag.Error("calendars.txt",
                           "no holidays line for calendar code " + std::to_string(code));
        }
        // is_sorted lets equal neighbours pass, so adjacent_find looks for repeats. The binary
        // searches on this list, here and in the later checks, depend on the order.
        if (!std::is_sorted(db.scheduleIds.begin(), db.scheduleIds.end()) ||
            std::adjacent_find(db.scheduleIds.begin(), db.scheduleIds.end()) !=
                db.scheduleIds.end())
            diag.Error("schedules.txt", "schedule numbers must ascend without repeats");
        for (const auto& [id, s] : db.schedules)
            if (!std::binary_search(db.scheduleIds.begin(), db.scheduleIds.end(), id))
                diag.Error(s.where,
                           "schedule " + std::to_string(id) + " is not in the schedule list");
    }

    void IndexNames() {
        // A record may have several names, all leading to the same index. On a clash the earlier
        // record keeps the name and the later one is reported.
        for (size_t i = 0; i < db.records.size(); ++i)
            for (const std::string& n : db.records[i].names) {
                auto [it, fresh] = db.nameIndex.insert({n, static_cast<int>(i)});
                if (!fresh)
                    diag.Error(db.records[i].Where(), "tariff name " + n +
                                                          " already names the record at " +
                                                          db.records[it->second].Where());
            }
    }

    void CheckRecords() {
        for (Record& r : db.records) {
            const std::string& name = r.names[0];
            // Tells apart two cases: a schedule number that is listed but has no hours, and one
            // that is not listed at all.
            if (!db.schedules.count(r.schedule))
                diag.Error(r.Where(), name + ": schedule " + std::to_string(r.schedule) +
                                          (std::binary_search(db.scheduleIds.begin(),
                                                              db.scheduleIds.end(), r.schedule)
                                               ? " has no hours written"
                                               : " is not in the schedule list"));
            // The first row speaks for the whole record; a record without rows counts as not
            // keyed.
            bool keyed = r.rows.size() && r.rows[0].keyed;
            if ((r.shape == "state" || r.shape == "country") && !keyed)
                diag.Error(r.Where(), name + ": a " + r.shape + " record is keyed");
            if ((r.shape == "flat" || r.shape == "mileage") && (keyed || r.rows.size() != 1))
                diag.Error(r.Where(),
                           name + ": a " + r.shape + " record has one band list and no keys");
            // Only a warning, so the data is still accepted. Either key, 707 or 701, is enough to
            // avoid it.
            if (r.shape == "mexico" && keyed) {
                if (!FindRow(r, 707) && !FindRow(r, 701))
                    diag.warnings.push_back(
                        r.Where() + ": " + name +
                        ": a keyed Mexico record without the add-on key 707 charges "
                        "the default price for every call");
            }
            long pairs = 0, bands = 0;
            for (const Row& w : r.rows) {
                bands += static_cast<long>(w.bands.size());
                // Three rows of 8 bands in a record with 3 columns add up to 24 bands and 72
                // pairs.
                pairs += static_cast<long>(w.bands.size()) * r.columns;
                // Outside country records, BandOf turns limits into band indices, so both lists
                // must have the same length. A country row has one band that does not depend on
                // its limits.
                if (w.limits.size() > 17 ||
                    (r.shape != "country" && w.bands.size() != w.limits.size()))
                    diag.Error(RowWhere(r, w), name + ": one price row per band limit, at most 17");
            }
            // Compares only totals that the record states; one without an entry in expects is not
            // checked.
            auto check = [&](const char* what, long actual) {
                auto it = r.expects.find(what);
                if (it != r.expects.end() && it->second != actual)
                    diag.Error(r.Where(), name + ": the tables state " +
                                              std::to_string(it->second) + " " + what +
                                              ", the data holds " + std::to_string(actual));
            };
            check("keys", keyed ? static_cast<long>(r.rows.size()) : 0);
            check("pairs", pairs);
            check("bands", bands);
        }
    }

    // Plan and rate class count from 1, the tables from 0. A kind of 0 means an empty cell, so the
    // kinds passed in must not be 0. The first entry keeps the cell and a second one is an error.
    void SetCell(int plan, int rateClass, int kind, int index, const std::string& where) {
        int& k = db.cellKind[plan - 1][rateClass - 1];
        if (k) {
            diag.Error(where, "cell " + std::to_string(plan) + ":" + std::to_string(rateClass) +
                                  " is filled twice");
            return;
        }
        k = kind;
        // Which list the index points into depends on the kind: the records for kind 1, the
        // variants for the others.
        db.cellIndex[plan - 1][rateClass - 1] = index;
        ++db.cellsFilled;
    }

    void BuildCells() {
        // Gathers the cells claimed by each file's records, for comparison with the expected list
        // further down.
        std::map<std::string, std::set<std::pair<int, int>>> fileCells;
        for (size_t i = 0; i < db.records.size(); ++i) {
            Record& r = db.records[i];
            for (auto [p, c] : r.cells) {
                SetCell(p, c, 1, static_cast<int>(i), r.Where());
                fileCells[r.file].insert({p, c});
                ++db.tariffCellsFilled;
            }
        }
        for (const auto& [file, cells] : db.expectedCells) {
            if (db.leftOutFiles.count(file)) continue;  // left out on purpose: cells stay empty
            if (!db.carrierFiles.count(file)) {
                diag.Error("expected_cells.txt", "carrier file " + file + " is missing");
                continue;
            }
            if (static_cast<int>(cells.size()) != db.expectedCount[file])
                diag.Error("expected_cells.txt", file + ": the list holds " +
                                                     std::to_string(cells.size()) + " cells, not " +
                                                     std::to_string(db.expectedCount[file]));
            // For a file whose records claim no cells this yields an empty set, so each of its
            // expected cells is reported below.
            const auto& got = fileCells[file];
            for (auto cell : cells)
                if (!got.count(cell))
                    diag.Error(file, "cell " + std::to_string(cell.first) + ":" +
                                         std::to_string(cell.second) +
                                         " is not filled by any record of this file");
            // The reverse of the check before it: together they require the claimed and the
            // expected cells to be the same set.
            for (auto cell : got)
                if (!cells.count(cell))
                    diag.Error(file, "cell " + std::to_string(cell.first) + ":" +
                                         std::to_string(cell.second) +
                                         " is not one of this carrier's cells");
        }
        for (size_t i = 0; i < db.variants.size(); ++i) {
            const Variant& v = db.variants[i];
            // Kind 1 is taken by the tariff records, so variants start at 2; a kind not named here
            // becomes 5.
            int kind = v.kind == "surcharge" ? 2 : v.kind == "flat" ? 3 : v.kind == "peak" ? 4 : 5;
            // A variant without a tariff name is fine and goes on to its cell.
            if (!v.tariff.empty() && !db.nameIndex.count(v.tariff)) {
                // a tariff of a carrier file left out on purpose leaves the cell empty
                if (!db.leftOutTariffs.count(v.tariff))
                    diag.Error(v.where, "unknown tariff " + v.tariff);
                continue;
            }
            if (kind == 4 &&
                !std::binary_search(db.scheduleIds.begin(), db.scheduleIds.end(), v.schedule))
                diag.Error(v.where, "schedule " + std::to_string(v.schedule) +
                                        " is not in the schedule list");
            // Variants come after the records, so a variant that hits a cell already taken by a
            // tariff is reported at the variant's own place.
            SetCell(v.plan, v.rateClass, kind, static_cast<int>(i), v.where);
        }
    }
};

}  // namespace

// The entry point. Nothing is returned, so the caller has to look at the errors in diag before
// using the cell table. Call it once per database: a second run would find each name already
// indexed and report it as a repeat.
void Resolve(Database& db, Diagnostics& diag) {
    Resolver{db, diag}.Run();
}

}  // namespace tariffc
