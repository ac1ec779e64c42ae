/*
 * Checks that SafeFileName turns any title and extension into one plain file name. A table covers
 * separators, dots, control characters and empty parts, and a separate test covers the length
 * limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/safe_file_name.h"

namespace {

struct NameCase {
    const char* name;
    const char* extension;
    const char* expected;
};

class SafeFileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeFileNames, StayInsideTheirFolder) {
    const NameCase& c = GetParam();
    EXPECT_EQ(SafeFileName(c.name, c.extension), c.expected);
}

// In "../x" the leading dot and the slash become underscores and the second dot stays: "_._x". An
// empty name becomes "_", and an empty extension adds no dot.
INSTANTIATE_TEST_SUITE_P(
    Table, SafeFileNames,
    ::testing::Values(NameCase{"Trip", "mpg", "Trip.mpg"}, NameCase{"../x", "mpg", "_._x.mpg"},
                      NameCase{"a/b/c", "vob", "a_b_c.vob"}, NameCase{"/etc/passwd", "", "_etc_passwd"},
                      NameCase{"..", "mpg", "_..mpg"}, NameCase{".hidden", "mp4", "_hidden.mp4"},
                      NameCase{"", "mpg", "_.mpg"}, NameCase{"tab\there", "mpg", "tab_here.mpg"},
                      NameCase{"Ferien in Köln", "avi", "Ferien in Köln.avi"},
                      NameCase{"show", "../../m", "show..._.._m"}));

TEST(SafeFileName, ALongNameIsCutToTheLimitNeverInsideACharacter) {
    std::string name;
    for (int i = 0; i < 200; ++i) name += "é";  // two bytes each
    const std::string file = SafeFileName(name, "mpg");
    EXPECT_LE(file.size(), kMaxFileNameBytes);
    EXPECT_TRUE(file.ends_with(".mpg"));
    // Without the four bytes of ".mpg" the rest must be whole two-byte characters, hence even.
    EXPECT_EQ((file.size() - 4) % 2, 0u) << "a character was cut";
    EXPECT_EQ(file.substr(0, 2), "é");
}

}  // namespace
