// The text interface: one record as text, and the call file in the current folder.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "brix.h"

namespace {

// Each test runs in a folder of its own, so the call file never meets another test's.
class TextInterface : public ::testing::Test {
protected:
    // mkdtemp writes the generated name over the X's, so the template has to be a writable local
    // array. The old folder is saved before the switch because TearDown needs it.
    void SetUp() override {
        char tmpl[] = "/tmp/brix-text-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        // Leave the folder before deleting it: otherwise the process would sit in a removed
        // directory and the next SetUp could not read its current path.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    // Replaces any earlier call file and writes every byte of the text, embedded NULs included.
    // The stream closes on return, so the data is on file before the handler is called.
    void WriteCallFile(const std::string& text) {
        std::ofstream f("CDR_FILE.DAT", std::ios::binary);
        f << text;
    }
    std::filesystem::path dir_, old_;
};

// 34 characters plus the newline; the bad-file cases below rely on that length to cut the newline
// off.
const char* kClass9 = "9 100 100 1000 604 1997 1 60 60 60\n";  // plan 52: 0.096

TEST_F(TextInterface, OneRecordAsText) {
    char out[64] = "";
    EXPECT_EQ(BrixOneRate(1, 7, 52, kClass9, out), 1);
    EXPECT_STREQ(out, "52 0.096000");
    EXPECT_EQ(BrixOneRate(1, 7, 52, "29 100 100 1000 604 1997 52 60 60 60", out),
              RateErrBadArgument);
    // The refused call has replaced the earlier "52 0.096000", so a stale price cannot pass for an
    // answer.
    EXPECT_STREQ(out, "0 0.000000");
    EXPECT_EQ(BrixOneRate(1, 7, 52, "9 100 100", out), RateErrBadArgument);
    EXPECT_STREQ(out, "0 0.000000");
    EXPECT_EQ(BrixOneRate(1, 7, 52, "9 100 100 1000 604 1997 1 60 60 60 junk", out),
              RateErrBadArgument);
    // fields beyond 32 bits are refused, never taken modulo 2^32
    for (const char* text : {"9 100 100 1000 604 1997 1 60 60 4294967356",
                             "9 100 100 1000 604 1997 1 60 60 99999999999",
                             "9 100 100 1000 604 1997 1 60 60 -2147483649",
                             "9 100 100 1000 604 1997 1 60 60 60000000000000000000000"}) {
        // Refilled on each pass, so the zero answer must come from this call. The first text ends
        // in 2^32 + 60, which would wrap to a valid 60; the last exceeds even 64 bits.
        std::strcpy(out, "untouched");
        EXPECT_EQ(BrixOneRate(1, 7, 52, text, out), RateErrBadArgument) << text;
        EXPECT_STREQ(out, "0 0.000000") << text;
    }
    // An explicit plus sign is accepted, and the record needs no closing newline.
    EXPECT_EQ(BrixOneRate(1, 7, 52, "9 100 100 1000 604 1997 1 60 60 +60", out), 1);
    EXPECT_EQ(BrixOneRate(1, 7, 52, nullptr, out), RateErrBadArgument);
    EXPECT_EQ(BrixOneRate(1, 7, 52, kClass9, nullptr), 1);  // no answer buffer: nothing written
}

TEST_F(TextInterface, MissingCallFileIsReportedOnce) {
    char out[64] = "untouched";
    testing::internal::CaptureStdout();
    EXPECT_EQ(BrixHandlerVb(4, 7, 52, 0, out), RateErrCallFileMissing);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error openning CDR_FILE.DAT\n");
    // A missing file leaves the buffer alone, whereas an unusable record overwrites it with zeros.
    EXPECT_STREQ(out, "untouched");
}

// The answer is the sum over the records read: two give 2 * 0.096 = 0.192, all three 0.288.
TEST_F(TextInterface, CountLimitsTheRecordsRated) {
    WriteCallFile(std::string(kClass9) + kClass9 + kClass9);
    char out[64];
    EXPECT_EQ(BrixHandlerVb(1, 7, 52, 2, out), 1);
    EXPECT_STREQ(out, "52 0.192000");
    EXPECT_EQ(BrixHandlerVb(1, 7, 52, 0, out), 1);
    EXPECT_STREQ(out, "52 0.288000");
    EXPECT_EQ(BrixHandlerVb(1, 7, 52, 10, out), 1);  // fewer records than asked: the ones read
    EXPECT_STREQ(out, "52 0.288000");
    EXPECT_EQ(BrixHandlerVb(1, 7, 52, -1, out), RateErrBadArgument);
    EXPECT_GT(BrixHandlerVb(4, 7, 52, 0, out), 0);
}

TEST_F(TextInterface, NothingIsSizedFromTheCount) {
    WriteCallFile(kClass9);
    char out[64];
    EXPECT_EQ(BrixHandlerVb(1, 7, 52, INT_MAX, out), 1);
    EXPECT_STREQ(out, "52 0.096000");
}

// Five of the seven records count: 5 * 0.096 = 0.480, where all seven would give 0.672.
TEST_F(TextInterface, CountZeroReadsAtMostFive) {
    std::string text;
    for (int i = 0; i < 7; ++i) text += kClass9;
    WriteCallFile(text);
    char out[64];
    EXPECT_EQ(BrixHandlerVb(1, 7, 52, 0, out), 1);
    EXPECT_STREQ(out, "52 0.480000");
}

TEST_F(TextInterface, BadFilesNeverOverflowAndAnswerBadArgument) {
    char out[64];
    // One bad record voids the whole call, even after a good one. In the long NUL case 34 + 1 +
    // 221 = 256 bytes precede the second record text, so a reader taking 256-byte pieces would
    // meet it as a fresh line.
    const std::string cases[] = {
        "",                                                   // no record at all
        std::string(kClass9) + std::string(400, '7') + "\n",  // a line past the limit
        std::string(kClass9) + "9 100 100 x 604 1997 1 60 60 60\n",
        "29 100 100 1000 604 1997 52 60 60 60\n",
        std::string(kClass9) + "9 100 100 1000 604 1997 1 60 60 4294967356\n",
        // a NUL byte before the limit: the line is 290 bytes long, not two records
        std::string(kClass9, 34) + std::string(1, '\0') + std::string(221, ' ') + kClass9,
        std::string(kClass9, 34) + std::string(1, '\0') + "\n",
        "9-100 100 1000 604 1997 1 60 60 60\n",  // fields are separated by blanks
    };
    for (const std::string& text : cases) {
        WriteCallFile(text);
        EXPECT_EQ(BrixHandlerVb(1, 7, 52, 0, out), RateErrBadArgument) << text.substr(0, 60);
        EXPECT_STREQ(out, "0 0.000000");
    }
}

}  // namespace
