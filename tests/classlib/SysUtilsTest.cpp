#include "classlib/SysUtils.h"

#include <gtest/gtest.h>

#include <tuple>

using classlib::MulDiv;
using classlib::TryStrToInt;

TEST(MulDivTest, RoundsToNearestWithHalvesAwayFromZero) {
    struct Case {
        std::int32_t number, numerator, denominator, expected;
    };
    const Case cases[] = {
        {127, 96, 2540, 5},               // 4.8
        {254, 96, 2540, 10},              // 9.6
        {127, 120, 2540, 6},              // exactly 6
        {5, 1, 2, 3},                     // 2.5 rounds up
        {-5, 1, 2, -3},                   // -2.5 rounds away from zero
        {5, -1, 2, -3},                   //
        {-5, -1, 2, 3},                   //
        {7, 1, -2, -4},                   // -3.5
        {100000, 100000, 100, 100000000}, // product beyond 32 bits
        {0, 96, 2540, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(MulDivTest, ReportsMinusOneForZeroDenominatorAndOverflow) {
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    EXPECT_EQ(MulDiv(2147483647, 2, 1), -1);
}

TEST(TryStrToIntTest, FollowsTheConversionRule) {
    const std::tuple<const char*, std::optional<std::int32_t>> cases[] = {
        {"200", 200},
        {"   200", 200},
        {"+7", 7},
        {"-12", -12},
        {"$C8", 200},
        {"$c8", 200},
        {"$FFFFFFFF", -1},
        {"$100000000", std::nullopt},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"200 ", std::nullopt},
        {"12abc", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x10", std::nullopt},
        {"+-1", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TryStrToInt(text), expected) << '"' << text << '"';
}

TEST(AsciiUpperCaseTest, ChangesOnlyAsciiLetters) {
    EXPECT_EQ(classlib::AsciiUpperCase("res://Logo \xc3\xa9"), "RES://LOGO \xc3\xa9");
}

TEST(AsciiNoCaseTest, ComparesAsciiLettersWithoutTheirCaseAndEverythingElseExactly) {
    using classlib::AsciiEqualsNoCase;
    using classlib::AsciiStartsWithNoCase;
    EXPECT_TRUE(AsciiEqualsNoCase("Button1Click", "BUTTON1click"));
    EXPECT_FALSE(AsciiEqualsNoCase("\xc3\xa9", "\xc3\x89")) << "only ASCII letters fold";
    EXPECT_FALSE(AsciiEqualsNoCase("ab", "abc"));
    EXPECT_FALSE(AsciiEqualsNoCase("[", "{")) << "no folding by bit pattern";
    EXPECT_TRUE(AsciiStartsWithNoCase("file://x", "FILE://"));
    EXPECT_FALSE(AsciiStartsWithNoCase("FILE:/", "FILE://"));
    EXPECT_FALSE(AsciiStartsWithNoCase(" FILE://x", "FILE://"));
}
