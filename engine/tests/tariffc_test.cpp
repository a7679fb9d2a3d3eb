// The rate-data compiler: the real data passes; malformed data is refused with the file,
// the line and what is wrong.
#include <gtest/gtest.h>

#include <string>

#include "tariffdata.h"

namespace {

using tariffc::Database;
using tariffc::Diagnostics;

// The engine's own files with one carrier file made of `text`, compiled into db.
Diagnostics Compile(const std::string& text, Database& db) {
    // Loaded at the first call and copied from then on, so the data directory is not read again
    // for each text. The diagnostics of this load are dropped; AcceptsTheRealDataAndAGoodRecord
    // checks the directory itself.
    static const Database ownFiles = [] {
        Database own;
        Diagnostics d;
        // The last argument leaves out the carriers' files. What the engine's own files fill still
        // counts: a test record that claims cell 52:9 is refused because the cell is filled twice.
        tariffc::LoadDirectory(TARIFF_DATA_DIR, own, d, true);
        return own;
    }();
    Diagnostics diag;
    // Replaces whatever db held, so nothing from an earlier text can reach this one.
    db = ownFiles;
    tariffc::LoadFile("test.txt", "test.txt", text, db, diag);
    // Resolve is given only data that loaded without error, so a text that LoadFile refuses is
    // reported with its loading errors alone.
    if (diag.errors == 0) tariffc::Resolve(db, diag);
    return diag;
}

Diagnostics Compile(const std::string& text) {
    Database db;
    return Compile(text, db);
}

std::string AllMessages(const Diagnostics& d) {
    std::string s;
    for (const auto& m : d.messages) s += m + "\n";
    return s;
}

// Two limits call for two band lines, and two columns for two pairs on each. The refusal test also
// puts this text before a record B that claims the name Good, so renaming the record here would
// break that case.
const char* kGood =
    "record Good\n shape mileage\n K 18400\n schedule 1\n columns 2\n limits 10 22\n"
    " band 0.1/0.1 0.2/0.2\n band 0.3/0.3 0.4/0.4\nend\n";

TEST(TariffCompiler, AcceptsTheRealDataAndAGoodRecord) {
    Database db;
    Diagnostics diag;
    tariffc::LoadDirectory(TARIFF_DATA_DIR, db, diag);
    if (diag.errors == 0) tariffc::Resolve(db, diag);
    EXPECT_EQ(diag.errors, 0) << AllMessages(diag);
    // The streamed text is evaluated only when the check fails, so the second Compile does not run
    // on success.
    EXPECT_EQ(Compile(kGood).errors, 0) << AllMessages(Compile(kGood));
}

TEST(TariffCompiler, RejectsMalformedDataWithFileAndLine) {
    struct Case {
        // Lines are counted from 1 within this text, by the line ends inside it and not by how the
        // literal is split in the source. The 18 limits stand on its sixth line, hence
        // "test.txt:6".
        std::string text;
        // A part of the message, searched in the whole output. Where it begins with the file name
        // and a number it also pins the line, otherwise just the wording. The overlarge numbers
        // lie at or just above 2 to the power 32, so cutting them to 32 bits would yield plausible
        // values: 4294967356 would become 60 and 4294967559 would become 263.
        std::string message;
    } cases[] = {
        {"record A\n shape round\n", "test.txt:2: shape is one of"},
        {"record A\n shape flat\n K 18400\n schedule 1\n columns 1\n limits 9999\n band 0.1/0.1\n",
         "has no 'end'"},
        {"record A\n shape mileage\n K 18400\n schedule 1\n columns 2\n limits 10 22\n band "
         "0.1/0.1 0.2/0.2\nend\n",
         "1 band lines (one per limit)"},
        {"record A\n shape mileage\n K 18400\n schedule 1\n columns 2\n limits 10\n band "
         "0.1/0.1\nend\n",
         "test.txt:7: band line holds 1 pairs, the record has 2 columns"},
        {"record A\n shape mileage\n K 18400\n schedule 1\n columns 1\n limits 1 2 3 4 5 6 7 8 9 "
         "10 11 12 13 14 15 16 17 18\n",
         "test.txt:6: a band list holds 1 to 17 limits, not 18"},
        {"record A\n shape flat\n K 18400\n schedule 1\n columns 1\n limits 9999\n band "
         "0.1-0.1\nend\n",
         "test.txt:7: bad price pair"},
        {"record A\n shape flat\n K 18400\n schedule 1\n columns 1\n limits 9999\n band "
         ".1/0.1\nend\n",
         "bad price pair"},
        {"record A\n shape state\n K 18400\n schedule 1\n columns 1\n key 1 limits 9999\n band "
         "0.1/0.1\n"
         " key 1 limits 9999\nend\n",
         "test.txt:8: key 1 appears twice"},
        {"record A\n shape flat\n K 18400\n schedule 47\n columns 1\n limits 9999\n band "
         "0.1/0.1\nend\n",
         "schedule 47 is not in the schedule list"},
        {"record A\n shape flat\n K 18400\n schedule 2\n columns 1\n limits 9999\n band "
         "0.1/0.1\nend\n",
         "schedule 2 has no hours written"},
        {"record A\n shape flat\n schedule 1\n columns 1\n limits 9999\n band 0.1/0.1\nend\n",
         "has no calendar offset K"},
        {"record A\n shape flat\n K 18400\n schedule 1\n columns 1\n limits 9999\n band 0.1/0.1\n "
         "K 5\nend\n",
         "after the prices began"},
        {"record A\n shape flat\n K 18400\n schedule 1\n columns 1\n cells 82:1\n",
         "bad cell '82:1'"},
        {std::string(kGood) +
             "record B\n names Good\n shape flat\n K 18400\n schedule 1\n columns 1\n"
             " limits 9999\n band 0.1/0.1\nend\n",
         "tariff name Good already names"},
        {"record A\n cells 52:9\n shape flat\n K 18400\n schedule 1\n columns 1\n limits 9999\n "
         "band 0.1/0.1\nend\n",
         "cell 52:9 is filled twice"},
        {"record A\n shape state\n K 18400\n schedule 1\n columns 1\n expect keys 2\n key 1 limits "
         "9999\n"
         " band 0.1/0.1\nend\n",
         "the tables state 2 keys, the data holds 1"},
        {"record A\n shape state\n K 18400\n schedule 1\n columns 1\n key 1 fill\nend\n",
         "no published row to fill from"},
        {"record A\n shape state\n K 18400\n schedule 1\n columns 1\n key 1 same-as 2\n key 2 "
         "same-as 1\nend\n",
         "in a circle"},
        {"schedule 1\n weekday 0-23:0\n", "differs from its definition"},
        {"schedule 3\n weekday 0-22:0\n saturday 0-23:0\n sunday 0-23:0\n holiday 0-23:0\n",
         "leaves an hour without a period"},
        {"record A\n shape flat\n K 18400\n schedule 1\n columns 1\n limits 9999\n band 0.1/0.1 "
         "\"x\nend\n",
         "unterminated quote"},
        {"frobnicate 3\n", "test.txt:1: unknown statement 'frobnicate'"},
        {"record A\n shape state\n K 18400\n schedule 1\n columns 2\n key 1 same-as 2 columns 0\n",
         "same-as names one source column for each of the record's 2 columns"},
        // what the engine's variants name is checked even when the carriers' files are left out
        {"surcharge 9 0.90 2:NoSuchTariff\n", "unknown tariff NoSuchTariff"},
        {"carrier extra.txt 1\nplan 12 4\n", "carrier file extra.txt is missing"},
        // numbers beyond what the engine's tables hold are refused, never cut to size
        {"record A\n shape flat\n K 4294967296\n", "test.txt:3: K takes one whole number of 32"},
        {"record A\n shape state\n K 18400\n schedule 1\n columns 1\n key 1 same-as 4294967298\n",
         "test.txt:6: key K same-as"},
        {"codes 4294967393\n", "test.txt:1: bad calendar code"},
        {"holidays 4294967297 1997 704\n", "test.txt:1: holidays V YEAR"},
        {"flat 9:2 4294967356 60 0.1 0.1\n", "test.txt:1: flat CELLS P S R Q"},
        {"flat 9:2 60 60 -0.1 0.1\n", "test.txt:1: flat CELLS P S R Q"},
        {"peak 9:2 4294967297 263 min:0.1 min:0.1\n", "test.txt:1: peak CELLS V SCHEDULE"},
        {"peak 9:2 1 4294967559 min:0.1 min:0.1\n", "test.txt:1: peak CELLS V SCHEDULE"},
        {"peak 9:2 1 263 min:0.1 perminute:-0.1:0.1\n", "test.txt:1: peak CELLS V SCHEDULE"},
        {"carrier x.txt 4294967296\n", "test.txt:1: carrier FILE COUNT"},
    };
    for (const Case& c : cases) {
        Diagnostics d = Compile(c.text);
        EXPECT_GT(d.errors, 0) << c.text;
        EXPECT_NE(AllMessages(d).find(c.message), std::string::npos)
            << "expected '" << c.message << "' for\n"
            << c.text << "got\n"
            << AllMessages(d);
    }
}

// The texts are loaded into an empty database and not resolved, so these refusals must come from
// reading the lines. The last part alters the real catalogue in memory and expects the refusal
// from Resolve.
TEST(TariffCompiler, CataloguePlansHoldWhatTheEngineCanRate) {
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"plan 2 \"MCI Basic\" \"MCI\" 9 3 60 -7\n", "catalogue.txt:1: a plan's kind is 1, 2 or 3"},
        {"plan 2 \"MCI Basic\" \"MCI\" 0 3 60 60\n", "catalogue.txt:1: a plan's kind"},
        {"plan 2 \"MCI Basic\" \"MCI\" 1 4 60 60\n", "catalogue.txt:1: a plan's customer class"},
        {"plan 2 \"MCI Basic\" \"MCI\" 1 3 60 -7\n",
         "catalogue.txt:1: a plan's billing increments"},
        {"plan 2 \"MCI Basic\" \"MCI\" 1 3 0 60\n", "catalogue.txt:1: a plan's billing increments"},
        {"plan 2 \"MCI Basic\" \"MCI\" 1 3 60 4294967356\n", "catalogue.txt:1: a plan's billing"},
        {"plan 82 \"MCI Basic\" \"MCI\" 1 3 60 60\n", "catalogue.txt:1: plan N"},
        {"placeholder 82\n", "catalogue.txt:1: placeholder N"},
        {"placeholder 81\nplaceholder 80\n",
         "catalogue.txt:2: the catalogue names one placeholder"},
    };
    for (const Case& c : cases) {
        Database db;
        Diagnostics d;
        tariffc::LoadFile("catalogue.txt", "catalogue.txt", c.text, db, d);
        EXPECT_NE(AllMessages(d).find(c.message), std::string::npos) << c.text << AllMessages(d);
    }
    // the engine finds a plan by its name in any case: two names that differ only in case
    // would hide the second plan
    Database db;
    Diagnostics diag;
    tariffc::LoadDirectory(TARIFF_DATA_DIR, db, diag);
    // The data must be free of errors before the change, so that the message found below can stem
    // only from the renamed plan.
    ASSERT_EQ(diag.errors, 0) << AllMessages(diag);
    // plans[1] is plan 2, as the message below shows. The name is changed after loading and before
    // Resolve, which is the step that compares the names; the later plan is the one reported.
    db.plans[1].name = "at&t BASIC";
    tariffc::Resolve(db, diag);
    EXPECT_NE(AllMessages(diag).find("plan 3 \"AT&T Basic\" has the name of plan 2 (case aside)"),
              std::string::npos)
        << AllMessages(diag);
}

TEST(TariffCompiler, ReadsTheCountryListAsTheInternationalRegions) {
    Database db;
    Diagnostics diag;
    // Tabs separate the fields and the line starting with # is skipped. The identifiers come back
    // in the order of the lines.
    tariffc::LoadCountries("countries.txt",
                           "# id name code dial\n3\tAlgeria\tAG\t213\n5\tAndorra\tAN\t376\n", db,
                           diag);
    EXPECT_EQ(diag.errors, 0) << AllMessages(diag);
    EXPECT_EQ(db.internationalRegions, (std::vector<int>{3, 5}));
    // The identifier 4294967299 would become a valid 3 if it were cut to 32 bits. A list without
    // any country has no line to point at, so its message carries the file name alone.
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"3\tAlgeria\tAG\n", "countries.txt:1: a country line starts with its identifier"},
        {"x3\tAlgeria\tAG\t213\n", "countries.txt:1: a country line"},
        {"0\tAlgeria\tAG\t213\n", "countries.txt:1: a country line"},
        {"4294967299\tAlgeria\tAG\t213\n", "countries.txt:1: a country line"},
        {"3\tAlgeria\tAG\t213\n3\tAndorra\tAN\t376\n",
         "countries.txt:2: country identifier 3 appears twice"},
        {"# nothing\n", "countries.txt: no country"},
    };
    for (const Case& c : cases) {
        // Several texts use identifier 3; a new database for each keeps it from counting as a
        // repeat of an earlier case.
        Database bad;
        Diagnostics d;
        tariffc::LoadCountries("countries.txt", c.text, bad, d);
        EXPECT_NE(AllMessages(d).find(c.message), std::string::npos) << c.text << AllMessages(d);
    }
}

// Record Open has a published row of its own, key 6 at 0.5, yet its key 4 must take the prices of
// key 4 in Sib. The results 0.2 and 0.4 in place of 0.5 show that the sibling comes first.
TEST(TariffCompiler, FillsOpenRowsFromASiblingFirst) {
    std::string text =
        "record Sib\n shape state\n K 18400\n schedule 1\n columns 1\n key 4 limits 10 50\n band "
        "0.2/0.1\n"
        " band 0.4/0.3\n key 5 limits 9999\n band 0.9/0.9\nend\n"
        "record Open\n shape state\n K 18400\n schedule 1\n columns 1\n fill-sibling Sib\n "
        "precision 2\n"
        " fill-equal-pairs\n key 4 fill\n key 6 limits 9999\n band 0.5/0.5\nend\n";
    Database db;
    Diagnostics diag = Compile(text, db);
    ASSERT_EQ(diag.errors, 0) << AllMessages(diag);
    const tariffc::Record& open = db.records[db.nameIndex.at("Open")];
    const tariffc::Row& row = open.rows[0];
    // Key 4 of Open states no limits itself; they come with the sibling's row. ASSERT is used
    // because the second band is indexed below.
    ASSERT_EQ(row.limits, (std::vector<int>{10, 50}));
    EXPECT_DOUBLE_EQ(row.bands[0][0].first, 0.2);
    EXPECT_DOUBLE_EQ(row.bands[0][0].additional, 0.2);  // equal pairs
    EXPECT_DOUBLE_EQ(row.bands[1][0].first, 0.4);
    EXPECT_TRUE(row.bands[1][0].filled);
    EXPECT_FALSE(open.rows[1].bands[0][0].filled);
}

// Key 3 leaves one pair open in each band. An open pair takes the median of the same band and
// column in keys 1 and 2, while the given pairs keep their values.
TEST(TariffCompiler, FillsOnlyTheOpenPairsOfAPartlyPublishedRow) {
    std::string text =
        "record Part\n shape state\n K 18400\n schedule 1\n columns 2\n bounds 0.05 0.9\n"
        " key 1 limits 10 50\n band 0.2/0.1 0.3/0.3\n band 0.4/0.3 0.5/0.5\n"
        " key 2 limits 10 50\n band 0.6/0.5 0.7/0.7\n band 0.8/0.7 0.9/0.9\n"
        " key 3 limits 10 50\n band 0.25/0.25 fill\n band fill 0.01/0.01\nend\n";
    Database db;
    Diagnostics diag = Compile(text, db);
    ASSERT_EQ(diag.errors, 0) << AllMessages(diag);
    const tariffc::Row& row = db.records[db.nameIndex.at("Part")].rows[2];
    EXPECT_DOUBLE_EQ(row.bands[0][0].first, 0.25);  // published, kept
    EXPECT_FALSE(row.bands[0][0].filled);
    EXPECT_DOUBLE_EQ(row.bands[0][1].first, 0.5);  // median of 0.3 and 0.7
    EXPECT_TRUE(row.bands[0][1].filled);
    EXPECT_DOUBLE_EQ(row.bands[1][0].first, 0.6);   // median of 0.4 and 0.8
    EXPECT_DOUBLE_EQ(row.bands[1][1].first, 0.01);  // published: bounds clamp only filled prices
}

// Either half of a pair may be open. An additional price can follow from the first by equal pairs
// or by an offset, set for the row or the record; an open first price is computed from the
// published rows.
TEST(TariffCompiler, FillsHalfOpenPairs) {
    std::string text =
        "record Half\n shape state\n K 18400\n schedule 1\n columns 1\n"
        " key 1 limits 9999\n band 0.2/0.1\n key 2 limits 9999\n band 0.4/0.3\n"
        " key 3 limits 9999 equal-pairs\n band 0.25/fill\n"
        " key 4 limits 9999\n band fill/0.05\n"
        " key 5 limits 9999 fill additional=first+0.01\n key 6 limits 9999 "
        "additional=first-0.001\n band 0.3/fill\nend\n"
        "record Off\n shape state\n K 18400\n schedule 1\n columns 1\n fill-equal-pairs\n"
        " key 1 limits 9999\n band 0.2/0.2\n key 2 limits 9999 additional=first+0.01\n band "
        "0.3/fill\n"
        " key 3 limits 9999\n band 0.3/fill\nend\n";
    Database db;
    Diagnostics diag = Compile(text, db);
    ASSERT_EQ(diag.errors, 0) << AllMessages(diag);
    const auto& rows = db.records[db.nameIndex.at("Half")].rows;
    EXPECT_DOUBLE_EQ(rows[2].bands[0][0].first, 0.25);
    EXPECT_DOUBLE_EQ(rows[2].bands[0][0].additional, 0.25);  // equal pairs, from the published half
    // Keys 3 and 6 give first prices too, 0.25 and 0.3, but rows with an open half are not drawn
    // on. With them the median would be 0.275.
    EXPECT_DOUBLE_EQ(rows[3].bands[0][0].first, 0.3);        // median of 0.2 and 0.4
    EXPECT_DOUBLE_EQ(rows[3].bands[0][0].additional, 0.05);
    // The flag belongs to the pair: one computed half sets it, although the 0.05 is published.
    EXPECT_TRUE(rows[3].bands[0][0].filled);
    EXPECT_DOUBLE_EQ(rows[4].bands[0][0].additional, rows[4].bands[0][0].first + 0.01);
    EXPECT_DOUBLE_EQ(rows[5].bands[0][0].additional, 0.299);
    const auto& off = db.records[db.nameIndex.at("Off")].rows;
    EXPECT_DOUBLE_EQ(off[1].bands[0][0].additional, 0.31);  // the row's offset wins
    EXPECT_DOUBLE_EQ(off[2].bands[0][0].additional, 0.3);   // the record's equal pairs
    // A flat record has a single row, so there is no other row to compute the open pair from, and
    // the text must be refused.
    EXPECT_GT(Compile("record A\n shape flat\n K 18400\n schedule 1\n columns 1\n limits 9999\n "
                      "band fill/fill\nend\n")
                  .errors,
              0);
}

// Relations on a row take the place of values that plain filling would copy. In key 2 of Rel, band
// 1 would get 0.6 from key 1 but same-bands gives 0.2, and night would get 0.4 but night=evening
// gives 0.3.
TEST(TariffCompiler, RowRelationsShapeTheComputedPairs) {
    std::string text =
        "record Rel\n shape state\n K 18400\n schedule 1\n columns 3\n"
        " key 1 limits 10 50\n band 0.2/0.1 0.3/0.2 0.4/0.3\n band 0.6/0.5 0.7/0.6 0.8/0.7\n"
        " key 2 limits 10 50 fill same-bands night=evening equal-pairs\n"
        " key 3 limits 10 50 same-columns\n band 0.25/0.25 fill fill\n band 0.3/0.3 0.3/0.3 "
        "0.3/0.3\nend\n"
        "record Ctry\n shape country\n K 18700\n schedule 902\n columns 2\n"
        " key 52 1.00/0.90 0.80/0.70\n key 53 2.00/1.90 fill evening=day\n key 54 fill\nend\n"
        "record Two\n shape state\n K 18400\n schedule 1\n columns 2\n key 1 same-as Rel 1 columns "
        "0 2\nend\n";
    Database db;
    Diagnostics diag = Compile(text, db);
    ASSERT_EQ(diag.errors, 0) << AllMessages(diag);
    const auto& rel = db.records[db.nameIndex.at("Rel")].rows;
    // key 2: computed from key 1 (the only published row), band 1 = band 0, night = evening, first
    // = additional
    EXPECT_DOUBLE_EQ(rel[1].bands[0][0].first, 0.2);
    EXPECT_DOUBLE_EQ(rel[1].bands[0][0].additional, 0.2);
    EXPECT_DOUBLE_EQ(rel[1].bands[1][0].first, 0.2);
    EXPECT_DOUBLE_EQ(rel[1].bands[0][2].first, 0.3);
    // key 3 is partly published and takes "same-columns" for its open pairs only
    EXPECT_DOUBLE_EQ(rel[2].bands[0][1].first, 0.25);
    EXPECT_DOUBLE_EQ(rel[2].bands[0][2].first, 0.25);
    EXPECT_DOUBLE_EQ(rel[2].bands[1][1].first, 0.3);
    const auto& ctry = db.records[db.nameIndex.at("Ctry")].rows;
    const auto& two = db.records[db.nameIndex.at("Two")].rows;
    EXPECT_DOUBLE_EQ(two[0].bands[0][0].first, 0.2);  // day of Rel's key 1
    // "columns 0 2" picks the first and third source columns for the two columns of this record,
    // so column 1 here is column 2 of Rel.
    EXPECT_DOUBLE_EQ(two[0].bands[1][1].first, 0.8);  // night of Rel's key 1
    // The evening price comes from the row's own day price; key 52 would have given 0.80.
    EXPECT_DOUBLE_EQ(ctry[1].bands[0][1].first, 2.00);
    EXPECT_TRUE(ctry[1].bands[0][1].filled);
    EXPECT_DOUBLE_EQ(ctry[2].bands[0][0].first, 1.00);  // the only fully given row
}

// The expected numbers fit one rule: count the limits from the front that do not exceed the
// distance, stop at the first that does, and take one less, but not below 0. A limit is thus the
// distance at which its band begins.
TEST(TariffCompiler, BandsCountLeadingLimits) {
    using tariffc::BandOf;
    // In this unordered list 9999 ends the count at 124 miles, so the later 55 is not reached: one
    // limit counts and the band is 0. At 9999 miles all four count, which gives 3.
    std::vector<int> r = {124, 9999, 55, 124};
    EXPECT_EQ(BandOf(r, 0), 0);
    EXPECT_EQ(BandOf(r, 124), 0);
    EXPECT_EQ(BandOf(r, 9999), 3);
    // 10 and 22 count and 55 does not, so the band is 1. At 5 miles no limit counts and the band
    // stays 0.
    EXPECT_EQ(BandOf({10, 22, 55}, 22), 1);
    EXPECT_EQ(BandOf({10, 22, 55}, 5), 0);
}

}  // namespace
