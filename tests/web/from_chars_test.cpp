// The browser build's floating-point from_chars (web/include/charconv): the command line and
// scripts read their numbers through it, so it must keep from_chars' rules.
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(WebFromChars, KeepsTheStandardRules) {
    struct Case {
        std::string text;
        std::errc error;
        double value;          // when parsed
        std::size_t consumed;  // characters read, when parsed or out of range
    };
    const std::vector<Case> cases = {
        {"1.5", std::errc{}, 1.5, 3},
        {"-0.25", std::errc{}, -0.25, 5},
        {"2e3", std::errc{}, 2000.0, 3},
        {"7", std::errc{}, 7.0, 1},
        {"0.5s", std::errc{}, 0.5, 3},  // stops at the first character that is not the number
        {"+1", std::errc::invalid_argument, 0, 0},
        {" 1", std::errc::invalid_argument, 0, 0},
        {"\t1", std::errc::invalid_argument, 0, 0},
        {"0x10", std::errc{}, 0.0, 1},  // hexadecimal only with chars_format::hex
        {"-0x1p3", std::errc{}, -0.0, 2},
        {"", std::errc::invalid_argument, 0, 0},
        {"-", std::errc::invalid_argument, 0, 0},
        {"abc", std::errc::invalid_argument, 0, 0},
        {"1e400", std::errc::result_out_of_range, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        double value = 42.0;
        const char* first = c.text.data();
        const auto [at, error] = std::from_chars(first, first + c.text.size(), value);
        EXPECT_EQ(error, c.error);
        if (c.error == std::errc{}) {
            EXPECT_DOUBLE_EQ(value, c.value);
        } else {
            EXPECT_EQ(value, 42.0) << "a failed parse leaves the value alone";
        }
        EXPECT_EQ(static_cast<std::size_t>(at - first), c.consumed);
    }
}

TEST(WebFromChars, ReadsFloatsAndStopsAtTheEndGiven) {
    // Only the characters up to `last` count, even when a digit follows in memory.
    const std::string text = "0.125999";
    float value = 0.0f;
    const auto [at, error] = std::from_chars(text.data(), text.data() + 5, value);
    EXPECT_EQ(error, std::errc{});
    EXPECT_FLOAT_EQ(value, 0.125f);
    EXPECT_EQ(at, text.data() + 5);
    EXPECT_TRUE(std::isfinite(value));
}

}  // namespace
