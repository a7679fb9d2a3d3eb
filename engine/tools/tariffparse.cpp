// Reading the rate-data files: one statement per line, '#' comments.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tariffdata.h"

namespace fs = std::filesystem;

namespace tariffc {
namespace {

// Splits a line at spaces, tabs and carriage returns. A quoted token keeps its opening quote mark
// and loses its closing one, so "New Plan" 3 gives the two tokens "New Plan and 3. TopLine relies
// on that mark to tell a quoted name from a bare word. No token is ever empty, not even for an
// empty pair of quotes, so callers may read the first character without a test.
std::vector<std::string> Tokenize(const std::string& line, bool& badQuote) {
    std::vector<std::string> out;
    badQuote = false;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // A '#' also ends a bare token it touches, so 12#x yields 12. Within quotes it is plain
        // text, because the quote branch jumps past the closing mark.
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                // The tokens found so far are returned, but Line reports the error and drops the
                // whole line.
                badQuote = true;
                return out;
            }
            out.push_back("\"" + line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' &&
               line[j] != '#')
            ++j;
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// Decimal only, and the whole string must be used up: 12x fails. v may be overwritten even when
// the result is false, so callers use it only on success.
bool ParseInt(const std::string& s, long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an earlier failure would
    // otherwise reject a good number.
    errno = 0;
    v = std::strtol(s.c_str(), &end, 10);
    return errno == 0 && *end == 0 && (std::isdigit(static_cast<unsigned char>(s.back())));
}

// A whole number within [lo, hi]: the range of what the engine's tables hold.
bool ParseInt(const std::string& s, long lo, long hi, long& v) {
    return ParseInt(s, v) && v >= lo && v <= hi;
}

// Where keys are read, the lower bound is written as -kInt16Max - 1, that is -32768.
constexpr long kInt16Max = 32767;
constexpr long kInt32Min = -2147483648L, kInt32Max = 2147483647L;

bool ParseMoney(const std::string& s, double& v) {
    // digits, optional sign, optional decimals; "0.5" but not ".5" or "5."
    size_t i = 0;
    // The sign is stepped over before the digit count starts, so a lone "-" fails for want of
    // digits.
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    size_t digits = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i == digits) return false;
    if (i < s.size() && s[i] == '.') {
        size_t frac = ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        if (i == frac) return false;
    }
    if (i != s.size()) return false;
    // The form was checked by hand first because strtod alone would also take exponents,
    // hexadecimal, "inf" and "nan".
    v = std::strtod(s.c_str(), nullptr);
    // A very long run of digits overflows to infinity, which is refused here.
    return std::isfinite(v);
}

// FIRST/ADDITIONAL; either half may be "fill" (left to the fill rule), not both.
bool ParsePair(const std::string& s, Pair& p) {
    size_t slash = s.find('/');
    if (slash == std::string::npos) return false;
    std::string first = s.substr(0, slash), additional = s.substr(slash + 1);
    // For "0.25/fill" the first half is parsed to 0.25 and the second is only marked open; its
    // amount is not touched. A token that is just "fill" has no slash and fails here, so callers
    // test for it beforehand.
    p.openFirst = first == "fill";
    p.openAdditional = additional == "fill";
    if (p.openFirst && p.openAdditional) return false;
    return (p.openFirst || ParseMoney(first, p.first)) &&
           (p.openAdditional || ParseMoney(additional, p.additional));
}

// PLAN:CLASS, with plans 1 to 81 and classes 1 to 28. The outputs are written only after both
// halves pass, so a failed call leaves them as they were. VariantLine uses that failure to find
// where its cells end.
bool ParseCell(const std::string& s, int& plan, int& rateClass) {
    size_t colon = s.find(':');
    long a, b;
    if (colon == std::string::npos || !ParseInt(s.substr(0, colon), a) ||
        !ParseInt(s.substr(colon + 1), b))
        return false;
    if (a < 1 || a > 81 || b < 1 || b > 28) return false;
    plan = static_cast<int>(a);
    rateClass = static_cast<int>(b);
    return true;
}

// "a-b" or "a" -> [a, b]
bool ParseRange(const std::string& s, long& a, long& b) {
    // The search starts at the second character so that a leading minus sign is not taken for the
    // dash: "-5-3" splits into -5 and 3.
    size_t dash = s.find('-', 1);
    if (dash == std::string::npos) {
        if (!ParseInt(s, a)) return false;
        b = a;
        return true;
    }
    return ParseInt(s.substr(0, dash), a) && ParseInt(s.substr(dash + 1), b) && a <= b;
}

// Unlike ParseRange, a single value is not accepted here: both ends must be written, as in
// "0-25.5".
bool ParseMoneyRange(const std::string& s, double& a, double& b) {
    size_t dash = s.find('-', 1);
    return dash != std::string::npos && ParseMoney(s.substr(0, dash), a) &&
           ParseMoney(s.substr(dash + 1), b) && a <= b;
}

// Two forms: "min:F" gives kind 0 with a set to 0, and "perminute:F:A", "per6s:F:A" or
// "persec:F:A" give kinds 1, 2 and 3. Signed amounts pass, so a caller that needs prices of at
// least 0 must test for that itself, as VariantLine does.
bool ParseRule(const std::string& s, int& kind, double& f, double& a) {
    std::vector<std::string> parts;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, ':')) parts.push_back(item);
    if (parts.size() == 2 && parts[0] == "min") {
        kind = 0;
        a = 0;
        return ParseMoney(parts[1], f);
    }
    if (parts.size() != 3) return false;
    if (parts[0] == "perminute")
        kind = 1;
    else if (parts[0] == "per6s")
        kind = 2;
    else if (parts[0] == "persec")
        kind = 3;
    else
        return false;
    return ParseMoney(parts[1], f) && ParseMoney(parts[2], a);
}

// Only recognises the words; the key line stores them as text. "additional=first" is 16 characters
// long, so its sign sits at index 16 and the offset is read from there: "additional=first-0.05"
// gives -0.05. Without a sign and offset the word is no relation.
bool IsRowRelation(const std::string& s) {
    double offset;
    if (s.rfind("additional=first", 0) == 0)
        return s.size() > 16 && (s[16] == '+' || s[16] == '-') && ParseMoney(s.substr(16), offset);
    return s == "equal-pairs" || s == "same-bands" || s == "same-columns" || s == "evening=day" ||
           s == "night=evening";
}

// RecordLine sends a line to Setting if its first word is in this list. A new setting needs both
// an entry here and a branch in Setting: without the entry it is reported as unknown, without the
// branch it is silently ignored.
const char* kSettings[] = {"names",        "shape",      "K",      "schedule",  "distance",
                           "split",        "columns",    "unit",   "cells",     "expect",
                           "fill-sibling", "fill-serve", "bounds", "precision", "fill-equal-pairs"};

// Holds the state that carries over from line to line. At most one of sched and rec is set, and
// Line picks the reader by them: an open schedule, an open record, or the top level. Errors go to
// diag and parsing goes on, so one run can report many of them.
struct Parser {
    Parser(Database& d, Diagnostics& g, std::string f) : db(d), diag(g), file(std::move(f)) {}
    Database& db;
    Diagnostics& diag;
    std::string file;
    // Points into db.records and is null outside a record.
    Record* rec = nullptr;
    Row* row = nullptr;  // the row that band lines go to
    bool bodyStarted = false;
    // Allocated by TopLine and owned here until FinishSchedule stores a copy and deletes it.
    Schedule* sched = nullptr;
    int schedDays = 0;
    int lineNo = 0;

    std::string Where() const { return file + ":" + std::to_string(lineNo); }
    void Err(const std::string& what) { diag.Error(Where(), what); }

    // Closes the open schedule, if there is one. It is called on the first line that is not a day
    // line and again at the end of the file, since a schedule has no closing word.
    void FinishSchedule() {
        if (!sched) return;
        // 255 is the mark TopLine fills in for "no period yet"; real periods are 0 to 9, so the
        // two cannot be confused.
        for (int d = 0; d < 4; ++d)
            for (int h = 0; h < 24; ++h)
                if (sched->hours[d][h] == 255) {
                    diag.Error(sched->where, "schedule " + std::to_string(sched->id) +
                                                 " leaves an hour without a period");
                    // Ends the outer loop as well, so that a schedule with many gaps gives one
                    // error.
                    d = 4;
                    break;
                }
        auto it = db.schedules.find(sched->id);
        if (it != db.schedules.end()) {
            // The same number may be defined more than once as long as all 4 x 24 hours agree. The
            // first definition is the one kept.
            if (std::memcmp(it->second.hours, sched->hours, sizeof sched->hours) != 0)
                diag.Error(sched->where, "schedule " + std::to_string(sched->id) +
                                             " differs from its definition at " + it->second.where);
        } else {
            db.schedules[sched->id] = *sched;
        }
        delete sched;
        sched = nullptr;
    }

    // Checks what can only be known once the record is complete, then closes it. The record stays
    // in db.records even if a check fails; only the diagnostics tell of it. Most errors point at
    // the record's start, not at the current line.
    void FinishRecord() {
        if (!rec) return;
        Record& r = *rec;
        if (r.names.empty()) Err("record without a name");
        if (r.shape.empty()) diag.Error(r.Where(), "record " + r.names[0] + " has no shape");
        if (!r.hasK) diag.Error(r.Where(), "record " + r.names[0] + " has no calendar offset K");
        if (!r.hasSchedule) diag.Error(r.Where(), "record " + r.names[0] + " has no schedule");
        if (r.columns == 0) diag.Error(r.Where(), "record " + r.names[0] + " has no columns");
        if (r.rows.empty()) diag.Error(r.Where(), "record " + r.names[0] + " has no prices");
        for (const Row& w : r.rows) {
            // Filled and copied rows get no band lines in the file, so counting them would report
            // every such row.
            if (w.fill || w.sameAs) continue;
            // Too many band lines are refused as they are read; this catches too few. A country
            // row is exempt because its prices stand on the key line.
            if (r.shape != "country" && w.bands.size() != w.limits.size())
                diag.Error(file + ":" + std::to_string(w.line),
                           "row has " + std::to_string(w.limits.size()) + " limits but " +
                               std::to_string(w.bands.size()) + " band lines (one per limit)");
        }
        rec = nullptr;
        row = nullptr;
    }

    // The reference points into the rows vector, and the next call may move its elements. Callers
    // therefore set row afresh right after each call and keep no older reference.
    Row& NewRow(bool keyed, int key) {
        rec->rows.push_back(Row{});
        Row& w = rec->rows.back();
        w.line = lineNo;
        w.keyed = keyed;
        w.key = key;
        return w;
    }

    // Appends tokens from up to, but not including, to. The two key forms start at different
    // positions and may end before trailing words, so the caller gives the bounds.
    bool ReadLimits(const std::vector<std::string>& t, size_t from, size_t to, Row& w) {
        for (size_t i = from; i < to; ++i) {
            long v;
            if (!ParseInt(t[i], v) || v < -32768 || v > 32767) {
                Err("bad band limit '" + t[i] + "'");
                return false;
            }
            // The data files leave the end mark out, so a negative number gets a message of its
            // own rather than being taken as a limit.
            if (v < 0) {
                Err("band limits are written without the end mark -1");
                return false;
            }
            w.limits.push_back(static_cast<int>(v));
        }
        if (w.limits.empty() || w.limits.size() > 17) {
            Err("a band list holds 1 to 17 limits, not " + std::to_string(w.limits.size()));
            return false;
        }
        return true;
    }

    // Stores one setting in the open record. A repeated single-valued setting replaces the earlier
    // one, while names, cells and fill-sibling add to their lists.
    void Setting(const std::vector<std::string>& t) {
        const std::string& k = t[0];
        // Rows are checked against shape and columns as they are read, so a later change could
        // make rows already accepted wrong.
        if (bodyStarted) {
            Err("setting '" + k + "' after the prices began");
            return;
        }
        Record& r = *rec;
        long v;
        if (k == "names") {
            // Adds to the name from the "record" line, which stays first and is the one used in
            // error messages.
            for (size_t i = 1; i < t.size(); ++i) r.names.push_back(t[i]);
        } else if (k == "shape") {
            if (t.size() != 2 || (t[1] != "flat" && t[1] != "mileage" && t[1] != "state" &&
                                  t[1] != "country" && t[1] != "mexico"))
                Err("shape is one of flat, mileage, state, country, mexico");
            else
                r.shape = t[1];
        } else if (k == "K") {
            if (t.size() != 2 || !ParseInt(t[1], kInt32Min, kInt32Max, v))
                return Err("K takes one whole number of 32 bits");
            r.K = static_cast<int>(v);
            // Any 32-bit value is a valid K, zero and negatives included, so only this flag can
            // show that none was given.
            r.hasK = true;
        } else if (k == "schedule") {
            if (t.size() != 2 || !ParseInt(t[1], v) || v < 1 || v > 32767)
                return Err("schedule takes one schedule number");
            r.schedule = static_cast<int>(v);
            r.hasSchedule = true;
        } else if (k == "distance") {
            if (t.size() != 2 || (t[1] != "straight" && t[1] != "tariff"))
                return Err("distance is straight or tariff");
            r.tariffMiles = t[1] == "tariff";
        } else if (k == "split") {
            if (t.size() != 2 || (t[1] != "none" && t[1] != "add"))
                return Err("split is none or add");
            r.split = t[1] == "add";
        } else if (k == "columns") {
            if (t.size() != 2 || !ParseInt(t[1], v) || v < 1 || v > 3)
                return Err("columns is 1, 2 or 3");
            r.columns = static_cast<int>(v);
        } else if (k == "unit") {
            long p, s;
            // Both are whole seconds from 1 to 3600: "unit 60 6" sets P to 60 and S to 6.
            if (t.size() != 3 || !ParseInt(t[1], p) || !ParseInt(t[2], s) || p < 1 || s < 1 ||
                p > 3600 || s > 3600)
                return Err("unit takes the first period and the step in seconds");
            r.P = static_cast<int>(p);
            r.S = static_cast<int>(s);
        } else if (k == "cells") {
            for (size_t i = 1; i < t.size(); ++i) {
                int p, c;
                if (!ParseCell(t[i], p, c)) return Err("bad cell '" + t[i] + "' (PLAN:CLASS)");
                r.cells.push_back({p, c});
            }
        } else if (k == "expect") {
            if (t.size() != 3 || (t[1] != "keys" && t[1] != "pairs" && t[1] != "bands") ||
                !ParseInt(t[2], v))
                return Err("expect keys|pairs|bands N");
            // Only recorded here, not compared with the rows read. A second line for the same word
            // replaces the first.
            r.expects[t[1]] = v;
        } else if (k == "fill-sibling") {
            for (size_t i = 1; i < t.size(); ++i) r.fillSiblings.push_back(t[i]);
        } else if (k == "fill-serve") {
            if (t.size() != 2) return Err("fill-serve names one record");
            r.fillServe = t[1];
        } else if (k == "bounds") {
            if (t.size() != 3 || !ParseMoney(t[1], r.low) || !ParseMoney(t[2], r.high) ||
                r.low > r.high)
                return Err("bounds LOW HIGH");
            r.hasBounds = true;
        } else if (k == "precision") {
            if (t.size() != 2 || !ParseInt(t[1], v) || v < 0 || v > 6)
                return Err("precision is 0 to 6 decimals");
            r.precision = static_cast<int>(v);
        } else if (k == "fill-equal-pairs") {
            r.equalPairs = true;
        }
    }

    void RecordLine(const std::vector<std::string>& t) {
        const std::string& k = t[0];
        // Settings are tried first, so "schedule 5" within a record selects a schedule, while the
        // same words at the top level begin a definition.
        for (const char* s : kSettings)
            if (k == s) return Setting(t);
        Record& r = *rec;
        // The statements below judge a line by shape and column count, so both must be known by
        // now.
        if (r.shape.empty() || r.columns == 0)
            return Err("'" + k + "' before the record's shape and columns");
        if (k == "end") {
            FinishRecord();
            return;
        }
        if (k == "limits") {
            if (r.shape == "state" || r.shape == "country")
                return Err("a " + r.shape + " record gives its limits on its key lines");
            // An unkeyed record has exactly one row. With the matching test under "key", this
            // keeps keyed and unkeyed rows from mixing in one record.
            if (!r.rows.empty()) return Err("an unkeyed record has one band list");
            bodyStarted = true;
            Row& w = NewRow(false, 0);
            row = &w;
            ReadLimits(t, 1, t.size(), w);
            if (r.shape == "flat" && w.limits.size() != 1)
                Err("a flat record has the one limit 9999");
            return;
        }
        if (k == "band") {
            // row is null after a filled, copied or country row, so a stray band line is refused
            // instead of being added to an earlier row.
            if (!row || row->fill || row->sameAs || r.shape == "country")
                return Err("band line without a band list");
            // The first token is the word "band" itself: with 3 columns the line must have 4
            // tokens.
            if (t.size() != static_cast<size_t>(r.columns) + 1)
                return Err("band line holds " + std::to_string(t.size() - 1) +
                           " pairs, the record has " + std::to_string(r.columns) + " columns");
            std::vector<Pair> band;
            for (size_t i = 1; i < t.size(); ++i) {
                Pair p;
                // A bare "fill" opens both halves. ParsePair refuses "fill/fill", so this is the
                // one way to write that.
                if (t[i] == "fill") {
                    p.SetOpen();
                } else if (!ParsePair(t[i], p)) {
                    return Err("bad price pair '" + t[i] + "' (FIRST/ADDITIONAL or fill)");
                }
                // One open half is enough to make the whole row partial and unresolved.
                if (p.Open()) {
                    row->partial = true;
                    row->resolved = false;
                }
                band.push_back(p);
            }
            // The n-th band line belongs to the n-th limit, so there can be no more of them than
            // limits.
            if (row->bands.size() >= row->limits.size()) return Err("more band lines than limits");
            row->bands.push_back(band);
            return;
        }
        if (k == "key") {
            if (r.shape == "flat" || r.shape == "mileage")
                return Err("a " + r.shape + " record has no keys");
            long key;
            if (t.size() < 3 || !ParseInt(t[1], key) || key < -32768 || key > 32767)
                return Err("key KEY ... with a 16-bit key");
            if (!r.rows.empty() && !r.rows[0].keyed) return Err("keys after an unkeyed band list");
            // Looks through all earlier rows, including filled and copied ones, so a key may be
            // given once in any form.
            for (const Row& w : r.rows)
                if (w.key == key) return Err("key " + std::to_string(key) + " appears twice");
            bodyStarted = true;
            Row& w = NewRow(true, static_cast<int>(key));
            row = &w;
            // The source is only noted, not looked up, so it may be a key that comes later or
            // belongs to another record.
            if (t[2] == "same-as") {
                // key K same-as [RECORD] KEY [columns C...]
                size_t end = t.size();
                for (size_t i = 3; i < t.size(); ++i)
                    if (t[i] == "columns") {
                        // The source must end before this word: "key 7 same-as OTHER 3 columns 0
                        // 0" has end at 5, and the two numbers after "columns" are source columns
                        // for a record of 2 columns.
                        end = i;
                        for (size_t j = i + 1; j < t.size(); ++j) {
                            long c;
                            if (!ParseInt(t[j], c) || c < 0 || c > 2)
                                return Err("columns are 0, 1 or 2");
                            w.sameAsColumns.push_back(static_cast<int>(c));
                        }
                        if (w.sameAsColumns.size() != static_cast<size_t>(r.columns))
                            return Err("same-as names one source column for each of the record's " +
                                       std::to_string(r.columns) + " columns");
                        break;
                    }
                long other;
                // The number of tokens before end tells the forms apart: 4 means a key alone, and
                // sameAsRecord is left unset; 5 means a record name and then a key.
                if (end == 4 && ParseInt(t[3], -kInt16Max - 1, kInt16Max, other)) {
                    w.sameAsKey = static_cast<int>(other);
                } else if (end == 5 && ParseInt(t[4], -kInt16Max - 1, kInt16Max, other)) {
                    w.sameAsRecord = t[3];
                    w.sameAsKey = static_cast<int>(other);
                } else {
                    return Err("key K same-as [RECORD] KEY [columns C...] with a 16-bit KEY");
                }
                w.sameAs = true;
                w.resolved = false;
                // A copied row takes its prices from elsewhere, so no band lines may follow.
                row = nullptr;
                return;
            }
            size_t end = t.size();
            // relations of the row's computed prices, written last on the line
            while (end > 2 && IsRowRelation(t[end - 1])) w.relations.push_back(t[--end]);
            // Nothing but "fill": the limits are open as well as the prices.
            if (end == 3 && t[2] == "fill") {
                w.fill = true;
                w.resolved = false;
                end = 2;
            } else if (end > 3 && t[end - 1] == "fill" && r.shape != "country") {
                // The limits are given and only the prices are open. Country rows are kept out
                // because a last "fill" there is the open pair of the last column.
                w.fill = true;
                w.resolved = false;
                --end;
            }
            if (r.shape == "country") {
                if (w.fill) {
                    row = nullptr;
                    return;
                }
                // The word "key" and the key itself take the first 2 tokens; each of the rest is
                // one column's pair.
                if (end - 2 != static_cast<size_t>(r.columns))
                    return Err("country row holds " + std::to_string(end - 2) +
                               " pairs, the record has " + std::to_string(r.columns) + " columns");
                std::vector<Pair> band;
                for (size_t i = 2; i < end; ++i) {
                    Pair p;
                    if (t[i] == "fill") {
                        p.SetOpen();
                    } else if (!ParsePair(t[i], p)) {
                        return Err("bad price pair '" + t[i] + "'");
                    }
                    if (p.Open()) {
                        w.partial = true;
                        w.resolved = false;
                    }
                    band.push_back(p);
                }
                // A country row has no distance bands, so it is stored as a single band with limit
                // 0 to fit the common row layout.
                w.limits = {0};
                w.bands.push_back(band);
                row = nullptr;
                return;
            }
            if (end > 2) {
                if (t[2] != "limits") return Err("key K limits L... (or key K fill)");
                ReadLimits(t, 3, end, w);
            } else if (!w.fill) {
                return Err("key K limits L...");
            }
            // Band lines are expected only when the prices are not left to the fill rule.
            if (w.fill) row = nullptr;
            return;
        }
        Err("unknown statement '" + k + "' in a record");
    }

    // Reads a day line such as "weekday 0-7:2 8-17:1 18-23:2". Hours are inclusive at both ends. A
    // day may be spread over several lines, since each one sets only the hours it names.
    void ScheduleLine(const std::vector<std::string>& t) {
        static const char* days[] = {"weekday", "saturday", "sunday", "holiday"};
        int d = -1;
        for (int i = 0; i < 4; ++i)
            if (t[0] == days[i]) d = i;
        // Any other word ends the schedule, and the same line must then be read again at the top
        // level or its statement would be lost.
        if (d < 0) {
            FinishSchedule();
            return TopLine(t);
        }
        for (size_t i = 1; i < t.size(); ++i) {
            size_t colon = t[i].find(':');
            long a, b, p;
            if (colon == std::string::npos || !ParseRange(t[i].substr(0, colon), a, b) ||
                !ParseInt(t[i].substr(colon + 1), p) || a < 0 || b > 23 || p < 0 || p > 9)
                return Err("bad hours '" + t[i] + "' (HOURS:PERIOD)");
            for (long h = a; h <= b; ++h) {
                // Overlapping ranges are an error, not an override, so the order of the ranges
                // does not matter.
                if (sched->hours[d][h] != 255)
                    return Err("hour " + std::to_string(h) + " given twice");
                sched->hours[d][h] = static_cast<unsigned char>(p);
            }
        }
    }

    // Handles statements outside records and schedules. "record" and "schedule" open a state that
    // sends the following lines elsewhere; the others are complete on their one line.
    void TopLine(const std::vector<std::string>& t) {
        const std::string& k = t[0];
        long v;
        if (k == "record") {
            if (t.size() != 2) return Err("record NAME");
            db.records.push_back(Record{});
            rec = &db.records.back();
            rec->file = file;
            rec->line = lineNo;
            rec->names.push_back(t[1]);
            bodyStarted = false;
            row = nullptr;
            return;
        }
        if (k == "schedule") {
            if (t.size() != 2 || !ParseInt(t[1], v) || v < 1 || v > 32767) return Err("schedule N");
            sched = new Schedule{};
            sched->where = Where();
            sched->id = static_cast<int>(v);
            // Sets every hour to 255, the mark that ScheduleLine and FinishSchedule test for.
            std::memset(sched->hours, 255, sizeof sched->hours);
            return;
        }
        if (k == "ids") {
            for (size_t i = 1; i < t.size(); ++i) {
                long a, b;
                if (!ParseRange(t[i], a, b) || a < 1 || b > 32767)
                    return Err("bad schedule range '" + t[i] + "'");
                for (long x = a; x <= b; ++x) db.scheduleIds.push_back(static_cast<int>(x));
            }
            return;
        }
        if (k == "codes") {
            for (size_t i = 1; i < t.size(); ++i) {
                // The highest code is 32767 * 100 + 99 = 3276799. A code of 295 means variant 2
                // and year 1995.
                if (!ParseInt(t[i], 1, kInt16Max * 100 + 99, v))
                    return Err("bad calendar code '" + t[i] + "' (VARIANT * 100 + YEAR - 1900)");
                db.calendarCodes.push_back(static_cast<int>(v));
            }
            return;
        }
        if (k == "holidays") {
            long V, year;
            if (t.size() < 3 || !ParseInt(t[1], 0, kInt16Max, V) ||
                !ParseInt(t[2], 1901, 2099, year))
                return Err("holidays V YEAR MMDD... (V 0 to 32767, YEAR 1901 to 2099)");
            // Creates the list even when no dates follow, so a year without holidays is still on
            // record. A second line for the same V and year adds to the list.
            auto& list = db.holidays[static_cast<int>(V)][static_cast<int>(year)];
            for (size_t i = 3; i < t.size(); ++i) {
                // Month and day are split by 100: 1225 gives 12 and 25, and 704 gives 7 and 4.
                if (!ParseInt(t[i], v) || v / 100 < 1 || v / 100 > 12 || v % 100 < 1 ||
                    v % 100 > 31)
                    return Err("bad holiday '" + t[i] + "'");
                list.push_back(static_cast<int>(v));
            }
            return;
        }
        // "plan" has two meanings, chosen by the file's name: here a catalogue entry, further down
        // a list of expected cells. This test must stay ahead of the other one.
        if (k == "plan" && file.find("catalogue") != std::string::npos) {
            long kind, cls, first, next;
            if (t.size() != 8 || !ParseInt(t[1], 1, 81, v) || t[2][0] != '"' || t[3][0] != '"')
                return Err("plan N \"NAME\" \"CARRIER\" KIND CLASS FIRST NEXT");
            if (!ParseInt(t[4], 1, 3, kind)) return Err("a plan's kind is 1, 2 or 3");
            if (!ParseInt(t[5], 1, 3, cls)) return Err("a plan's customer class is 1, 2 or 3");
            if (!ParseInt(t[6], 1, kInt16Max, first) || !ParseInt(t[7], 1, kInt16Max, next))
                return Err("a plan's billing increments are 1 to 32767 seconds");
            // Plans count from 1 and the table from 0; the range check above keeps the index
            // within 0 to 80.
            Plan& p = db.plans[v - 1];
            if (p.present) return Err("plan " + std::to_string(v) + " given twice");
            p.present = true;
            // Drops the quote mark that Tokenize left at the front.
            p.name = t[2].substr(1);
            p.carrier = t[3].substr(1);
            p.kind = static_cast<int>(kind);
            p.customerClass = static_cast<int>(cls);
            p.first = static_cast<int>(first);
            p.next = static_cast<int>(next);
            if (p.name.size() >= 100 || p.carrier.size() >= 50)
                return Err("name or carrier too long");
            return;
        }
        if (k == "placeholder" && file.find("catalogue") != std::string::npos) {
            if (t.size() != 2 || !ParseInt(t[1], v) || v < 1 || v > 81)
                return Err("placeholder N: the plan of a user who does not know his own");
            // 0 stands for "none named yet", which works because plan numbers start at 1.
            if (db.placeholderPlan) return Err("the catalogue names one placeholder plan");
            db.placeholderPlan = static_cast<int>(v);
            return;
        }
        if (k == "carrier") {
            // The count cannot exceed every plan paired with every class, 81 * 28 = 2268.
            if (t.size() != 3 || !ParseInt(t[2], 0, 81 * 28, v)) return Err("carrier FILE COUNT");
            db.expectedCount[t[1]] = static_cast<int>(v);
            // The bare lookup creates an empty set, so a carrier with no plan lines still has an
            // entry.
            db.expectedCells[t[1]];
            lastCarrier = t[1];
            return;
        }
        if (k == "plan") {
            if (lastCarrier.empty()) return Err("plan line before a carrier line");
            if (t.size() < 3 || !ParseInt(t[1], v) || v < 1 || v > 81)
                return Err("plan N CLASS...");
            for (size_t i = 2; i < t.size(); ++i) {
                long c;
                if (!ParseInt(t[i], c) || c < 1 || c > 28)
                    return Err("bad rate class '" + t[i] + "'");
                // Plan lines name no carrier; they belong to the last "carrier" line above them.
                // This is a set, so a repeated cell is stored once.
                db.expectedCells[lastCarrier].insert({static_cast<int>(v), static_cast<int>(c)});
            }
            return;
        }
        if (k == "total" || k == "category") return FeeLine(t);
        if (k == "surcharge" || k == "flat" || k == "peak" || k == "freefriday")
            return VariantLine(t);
        Err("unknown statement '" + k + "'");
    }

    // Reads "total PLAN RULE AMOUNT" and "category PLAN LETTER BANDS...". In both tables a kind of
    // 0 means no fee yet, which is how a second one is detected. Kinds 1 to 3 are the rules for
    // totals, and 4 marks a category fee.
    void FeeLine(const std::vector<std::string>& t) {
        long plan;
        if (t.size() < 3 || !ParseInt(t[1], plan) || plan < 1 || plan > 81)
            return Err("bad fee line");
        if (t[0] == "total") {
            FeeRuleT& f = db.totalFees[plan - 1];
            if (f.kind) return Err("plan has two total fees");
            if (t.size() != 4 || !ParseMoney(t[3], f.amount)) return Err("total PLAN RULE AMOUNT");
            if (t[2] == "add")
                f.kind = 1;
            else if (t[2] == "unless-above")
                f.kind = 2;
            else if (t[2] == "minimum")
                f.kind = 3;
            else
                return Err("total fee is add, unless-above or minimum");
            return;
        }
        if (t[2].size() != 1 || t[2][0] < 'A' || t[2][0] > 'D')
            return Err("category is A, B, C or D");
        // Letters A to D become indexes 0 to 3.
        FeeRuleT& f = db.categoryFees[plan - 1][t[2][0] - 'A'];
        if (f.kind) return Err("category fee given twice");
        f.kind = 4;
        for (size_t i = 3; i < t.size(); ++i) {
            size_t colon = t[i].find(':');
            FeeBandT b{};
            // A band is LOW-HIGH:VALUE. "0-25.5:10%" gives low 0, high 25.5, value 10 and percent
            // set; "25.5-50:+3" gives a value of 3 as a plain amount.
            if (colon == std::string::npos ||
                !ParseMoneyRange(t[i].substr(0, colon), b.low, b.high))
                return Err("bad fee band '" + t[i] + "'");
            std::string val = t[i].substr(colon + 1);
            if (!val.empty() && val.back() == '%') {
                b.percent = true;
                if (!ParseMoney(val.substr(0, val.size() - 1), b.value)) return Err("bad percent");
            } else if (!val.empty() && val[0] == '+') {
                if (!ParseMoney(val.substr(1), b.value)) return Err("bad amount");
            } else {
                return Err("a band value is PERCENT% or +AMOUNT");
            }
            f.bands.push_back(b);
        }
        if (f.bands.empty()) Err("category fee without bands");
    }

    // One line can describe several cells. The shared values are gathered in base, and one copy
    // per cell goes into db.variants. For the forms that start with cells, nothing is stored until
    // the whole line has passed.
    void VariantLine(const std::vector<std::string>& t) {
        Variant base;
        base.where = Where();
        base.kind = t[0];
        if (t[0] == "surcharge") {
            long plan;
            // The amount may be negative here, unlike the prices of "flat" and "peak".
            if (t.size() < 4 || !ParseInt(t[1], plan) || plan < 1 || plan > 81 ||
                !ParseMoney(t[2], base.amount))
                return Err("surcharge PLAN AMOUNT CLASS:TARIFF...");
            for (size_t i = 3; i < t.size(); ++i) {
                size_t colon = t[i].find(':');
                long c;
                if (colon == std::string::npos || !ParseInt(t[i].substr(0, colon), c) || c < 1 ||
                    c > 28)
                    return Err("bad CLASS:TARIFF '" + t[i] + "'");
                // Each CLASS:TARIFF token gives its own variant, so the classes of one plan can
                // refer to different tariffs.
                Variant v = base;
                v.plan = static_cast<int>(plan);
                v.rateClass = static_cast<int>(c);
                v.tariff = t[i].substr(colon + 1);
                db.variants.push_back(v);
            }
            return;
        }
        // cells come first, then the constants
        size_t i = 1;
        std::vector<std::pair<int, int>> cells;
        int p, c;
        // Stops at the first token that is not a valid cell. A mistyped cell therefore ends up
        // among the constants and is reported as a wrong constant list.
        while (i < t.size() && ParseCell(t[i], p, c)) {
            cells.push_back({p, c});
            ++i;
        }
        if (cells.empty()) return Err("variant without PLAN:CLASS cells");
        std::vector<std::string> rest(t.begin() + static_cast<long>(i), t.end());
        long a, b;
        if (t[0] == "flat") {
            // The sign tests come last because R and Q hold the line's values only once both have
            // been parsed.
            if (rest.size() != 4 || !ParseInt(rest[0], 1, 3600, a) ||
                !ParseInt(rest[1], 1, 3600, b) || !ParseMoney(rest[2], base.R) ||
                !ParseMoney(rest[3], base.Q) || base.R < 0 || base.Q < 0)
                return Err("flat CELLS P S R Q (P and S 1 to 3600 seconds, prices at least 0)");
            base.P = static_cast<int>(a);
            base.S = static_cast<int>(b);
        } else if (t[0] == "peak") {
            if (rest.size() != 4 || !ParseInt(rest[0], 0, kInt16Max, a) ||
                !ParseInt(rest[1], 1, kInt16Max, b) ||
                !ParseRule(rest[2], base.rule0, base.f0, base.a0) ||
                !ParseRule(rest[3], base.rule2, base.f2, base.a2) || base.f0 < 0 || base.a0 < 0 ||
                base.f2 < 0 || base.a2 < 0)
                return Err("peak CELLS V SCHEDULE RULE0 RULE2 (V 0 to 32767, prices at least 0)");
            base.V = static_cast<int>(a);
            base.schedule = static_cast<int>(b);
        } else {
            if (rest.size() != 1) return Err("freefriday CELLS TARIFF");
            base.tariff = rest[0];
        }
        for (auto& cell : cells) {
            Variant v = base;
            v.plan = cell.first;
            v.rateClass = cell.second;
            db.variants.push_back(v);
        }
    }

    std::string lastCarrier;

    // Counts every line, blank and comment lines too, so that reported numbers match the file.
    void Line(const std::string& text) {
        ++lineNo;
        bool badQuote;
        std::vector<std::string> t = Tokenize(text, badQuote);
        if (badQuote) return Err("unterminated quote");
        if (t.empty()) return;
        if (sched) return ScheduleLine(t);
        if (rec) {
            // A new record while one is open means that "end" was left out. The old record is
            // closed and checked so that the new one is not read as part of it.
            if (t[0] == "record") {
                Err("record " + rec->names[0] + " has no 'end'");
                FinishRecord();
                return TopLine(t);
            }
            return RecordLine(t);
        }
        TopLine(t);
    }
};

}  // namespace

// Parses one file's text into db. Only displayName is used: it appears in messages, and TopLine
// also looks for "catalogue" in it, so it affects how "plan" lines are read.
void LoadFile(const std::string& /*path*/, const std::string& displayName, const std::string& text,
              Database& db, Diagnostics& diag) {
    // records are kept by pointer while parsing: reserve so that push_back never moves them
    db.records.reserve(db.records.size() + 4096);
    Parser p(db, diag, displayName);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) p.Line(line);
    // The last schedule may run to the end of the file with no later line to close it. Without
    // this call it would be neither checked nor stored.
    p.FinishSchedule();
    if (p.rec) {
        diag.Error(p.rec->Where(), "record " + p.rec->names[0] + " has no 'end'");
        p.FinishRecord();
    }
}

// Reads the tab-separated country list, which does not use the statement syntax. Only the
// identifiers are kept, in file order; a bad line is reported and skipped.
void LoadCountries(const std::string& path, const std::string& text, Database& db,
                   Diagnostics& diag) {
    std::istringstream in(text);
    std::string line;
    std::set<long> seen;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        // Removed before the empty test so that a blank line with a Windows line ending still
        // counts as blank.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::string where = path + ":" + std::to_string(lineNo);
        std::vector<std::string> fields;
        std::istringstream row(line);
        // Splits at tabs only, so names may contain spaces. A tab at the very end adds no empty
        // field.
        for (std::string f; std::getline(row, f, '\t');) fields.push_back(f);
        long id;
        if (fields.size() < 4 || !ParseInt(fields[0], id) || id < 1 || id > 32767) {
            diag.Error(where,
                       "a country line starts with its identifier (1 to 32767) and has "
                       "4 tab-separated fields");
            continue;
        }
        if (!seen.insert(id).second) {
            diag.Error(where, "country identifier " + std::to_string(id) + " appears twice");
            continue;
        }
        db.internationalRegions.push_back(static_cast<int>(id));
    }
    if (db.internationalRegions.empty()) diag.Error(path, "no country");
}

// Loads the .txt files directly in the folder, not those in subfolders. With ownFilesOnly set,
// carrier files are still parsed and their errors reported, but their contents stay out of db,
// which gets just the file and record names.
void LoadDirectory(const std::string& dir, Database& db, Diagnostics& diag, bool ownFilesOnly) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
    if (ec) {
        diag.Error(dir, "cannot read the folder");
        return;
    }
    // fixed order: the engine's own files first, then the carriers by name
    static const char* own[] = {"catalogue.txt", "calendars.txt", "schedules.txt",
                                "fees.txt",      "variants.txt",  "expected_cells.txt"};
    // Directory order is unspecified, so sorting makes the order of records and messages the same
    // on every run. It also settles which of two equal schedule definitions is kept: the one read
    // first.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        auto rank = [](const fs::path& p) {
            for (int i = 0; i < 6; ++i)
                if (p.filename() == own[i]) return i;
            // Files not in the list share the rank 6 and are then ordered by name.
            return 6;
        };
        int ra = rank(a), rb = rank(b);
        return ra != rb ? ra < rb : a.filename() < b.filename();
    });
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string name = f.filename().string();
        bool ownFile = false;
        for (const char* o : own) ownFile |= name == o;
        if (!ownFile && ownFilesOnly) {
            // A scratch database that is dropped after this pass. Names are copied out of it so
            // that db can still tell which tariffs were left out.
            Database leftOut;
            LoadFile(f.string(), name, ss.str(), leftOut, diag);
            db.leftOutFiles.insert(name);
            for (const Record& r : leftOut.records)
                db.leftOutTariffs.insert(r.names.begin(), r.names.end());
            continue;
        }
        // Noted before loading, so a carrier file is listed even if it turns out to hold errors or
        // no records.
        if (!ownFile) db.carrierFiles.insert(name);
        LoadFile(f.string(), name, ss.str(), db, diag);
    }
}

}  // namespace tariffc
