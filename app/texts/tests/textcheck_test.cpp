// The build check of the text data: the committed files pass, and each kind of fault
// that would show as a broken tour, a lost tip or a garbled string fails the build.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream b;
    b << in.rdbuf();
    return b.str();
}

class TextCheck : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("textcheck_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the check on text written to a file; true when it passes.
    bool run(const std::string& mode, const std::string& text, const std::string& extra = "") {
        const fs::path file = dir_ / "input.txt";
        std::ofstream(file, std::ios::binary) << text;
        return runOn(mode, file.string(), extra);
    }
    bool runOn(const std::string& mode, const std::string& file, const std::string& extra = "") {
        const std::string command = std::string(TEXTCHECK) + " " + mode + " " + file + " " + extra +
                                    " " + (dir_ / "stamp").string() + " 2>/dev/null";
        return std::system(command.c_str()) == 0;
    }
    fs::path dir_;
};

const std::string kTexts = TEXTS_DIR;
const std::string kRequired = kTexts + "/required.txt";

// A small library with every required tour id, built from the committed one.
std::string committedLibrary() {
    return readFile(kTexts + "/vessany.txt");
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(TextCheck, CommittedFilesPass) {
    EXPECT_TRUE(runOn("vessany", kTexts + "/vessany.txt", kRequired));
    EXPECT_TRUE(runOn("strings", kTexts + "/strings.txt", kTexts + "/formats.txt"));
    EXPECT_TRUE(runOn("credits", kTexts + "/credits.txt"));
}

TEST_F(TextCheck, TourLibraryFaults) {
    const std::string good = committedLibrary();
    ASSERT_TRUE(run("vessany", good, kRequired));
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"wrong version", replaced(good, "version 1.0", "version 1.1")},
        {"no version line", replaced(good, "version 1.0\n", "")},
        {"missing tour id", replaced(good, "@1103\n", "@1199\n")},
        {"tour line of 61 characters",
         replaced(good, "Click 'OK' to keep the line.", std::string(61, 'x'))},
        {"joined texts make a long line",
         replaced(good, "menu.\n\n@1210", "menu. Take it again soon.\n@1210")},
        {"id twice", replaced(good, "@1103\n", "@1102\n")},
        {"category without tips", replaced(good, "@12001\n", "@12801\n")},
        {"tip without its empty line", replaced(good, "Basic rates\n\n", "Basic rates\n")},
        {"header without (Tips)", replaced(good, "(Tips)Calling Plans", "Calling Plans")},
        {"too few categories", good.substr(0, good.find("@14000"))},
        {"bad block line", replaced(good, "@1103\n", "@11O3\n")},
    };
    for (const Case& c : cases) EXPECT_FALSE(run("vessany", c.text, kRequired)) << c.what;
    // Up to 60 characters fit; "@@" starts a text line with "@".
    EXPECT_TRUE(run("vessany", replaced(good, "Click 'OK' to keep the line.", std::string(60, 'x')),
                    kRequired));
    EXPECT_TRUE(run("vessany", replaced(good, "Click 'OK' to", "@@Click 'OK' to"), kRequired));
}

TEST_F(TextCheck, StringTableFaults) {
    EXPECT_TRUE(run("strings", "# comment\n\n1 One\n2 \\ blank first\\n\\t\\\"\\\\\n3 last\\ \n"));
    const char* bad[] = {
        "2 Two\n1 One\n",         // not ascending
        "1 One\n1 Again\n",       // twice
        "1 One\nx Two\n",         // no id
        "1\n",                    // no text
        "1 bad \\q escape\n",     // unknown escape
        "1 blank at the end \n",  // raw trailing blank
        "70000 too high\n",       // beyond 65535
    };
    for (const char* text : bad) EXPECT_FALSE(run("strings", text)) << text;
}

// A printf-style text has exactly the placeholders its accessor in formats.txt declares,
// so a text that would take its accessor's arguments wrongly fails the build.
TEST_F(TextCheck, PlaceholderFaults) {
    const fs::path formats = dir_ / "formats.txt";
    std::ofstream(formats) << "# id accessor arguments\n"
                              "5 LeftOut plan:%s calls:%d\n"
                              "6 Saving percent:%.2f\n";
    const std::string declared = formats.string();
    const std::string others = "1 %1 of the %2 calls, 30% - or more\n";
    EXPECT_TRUE(run("strings", others + "5 %s: no rate for %d calls\n6 Save %.2f%%\n", declared));
    struct Case {
        const char* what;
        const char* texts;
    };
    const Case cases[] = {
        {"placeholders swapped", "5 %d: no rate for %s calls\n6 Save %.2f%%\n"},
        {"a placeholder missing", "5 %s: no rate for the calls\n6 Save %.2f%%\n"},
        {"a placeholder too many", "5 %s: no rate for %d calls\n6 Save %.2f%% of %d\n"},
        {"other decimals", "5 %s: no rate for %d calls\n6 Save %.1f%%\n"},
        {"Qt's style in a declared text", "5 %1: no rate for %2 calls\n6 Save %.2f%%\n"},
        {"a lone % in a declared text", "5 %s: no rate for %d calls\n6 Save %.2f%\n"},
        {"a declared text missing", "5 %s: no rate for %d calls\n"},
        {"printf in an undeclared text", "5 %s: no rate for %d calls\n6 Save %.2f%%\n7 %s\n"},
    };
    for (const Case& c : cases) EXPECT_FALSE(run("strings", others + c.texts, declared)) << c.what;
    // Without formats.txt no text may hold a printf placeholder; Qt's %1 is no such one.
    EXPECT_TRUE(run("strings", others));
    EXPECT_FALSE(run("strings", others + "5 %s: no rate for %d calls\n"));
    // formats.txt itself: a known kind of placeholder, each argument named.
    for (const char* line : {"5 LeftOut plan:%x\n", "5 LeftOut %s\n", "5 leftOut plan:%s\n"}) {
        std::ofstream(formats) << line;
        EXPECT_FALSE(run("strings", others + "5 %s\n", declared)) << line;
    }
}

TEST_F(TextCheck, CreditFaults) {
    EXPECT_TRUE(run("credits", "TTitle\nhHeading\ttext\nh\n"));
    EXPECT_FALSE(run("credits", "hHeading\nh\n"));        // no title first
    EXPECT_FALSE(run("credits", "TTitle\nhHeading\n"));   // no spacer at the end
    EXPECT_FALSE(run("credits", "TTitle\nxOther\nh\n"));  // unknown kind
}

TEST_F(TextCheck, HelpMapFaults) {
    const fs::path pages = dir_ / "pages";
    fs::create_directories(pages);
    std::ofstream(pages / "index.html") << "<title>Contents</title><a href=\"one.html\">one</a>";
    std::ofstream(pages / "one.html") << "<title>One</title><a href=\"index.html#top\">back</a>";
    const std::string folder = pages.string();
    EXPECT_TRUE(run("help", "# map\n0 index.html\n0x2009F one.html\n98307 one.html\n", folder));
    EXPECT_FALSE(run("help", "0x2009F one.html\n", folder));                // no contents (id 0)
    EXPECT_FALSE(run("help", "0 index.html\n0x2009F two.html\n", folder));  // no such page
    EXPECT_FALSE(run("help", "0 index.html\n0x2009F one.html\n131231 one.html\n",
                     folder));                                     // 0x2009F twice
    EXPECT_FALSE(run("help", "0 index.html\n0x2009F\n", folder));  // no page
    std::ofstream(pages / "style.html") << "<title>S</title><link href=\"missing.css\">"
                                        << "<a href=\"index.html\">i</a>";
    EXPECT_FALSE(run("help", "0 index.html\n0x2009F one.html\n1 style.html\n", folder));
    std::filesystem::remove(pages / "style.html");
    std::ofstream(pages / "lost.html") << "<title>Lost</title>";
    EXPECT_FALSE(run("help", "0 index.html\n0x2009F one.html\n", folder));  // lost.html unreached
}

}  // namespace
