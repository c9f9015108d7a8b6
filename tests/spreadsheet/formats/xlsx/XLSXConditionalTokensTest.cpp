// The file tokens of conditional formats read back to the values they name,
// and what the reader makes of tokens it does not know.

#include "spreadsheet/formats/xlsx/XLSXTags.h"

#include <gtest/gtest.h>

namespace {

using THelper = TgmSpreadSheetXLSXHelper;

TEST(XLSXConditionalTokens, TokensReadBackToTheirValues)
{
    // The index doubles as the expected enum value, so each token table must stay in the order of
    // its enum; reordering either one alone fails here.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(THelper::StringToCfCellIsRuleOperator(THelper::CfCellIsRuleOperatorTokens[i]), i);
    // Starts at 1 because entry 0 is left out of the round trip; the limit tokens are checked in
    // the next test.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(THelper::StringToColorScaleStopValueType(THelper::ColorScaleStopValueTypeTokens[i]), i);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(THelper::StringToDataBarAxisPosition(THelper::DataBarAxisPositionTokens[i]), i);
        EXPECT_EQ(THelper::StringToDataBarDirection(THelper::DataBarDirectionTokens[i]), i);
    }
}

TEST(XLSXConditionalTokens, UnknownTokens)
{
    // An unknown operator yields an ordinary enum value, not an error.
    EXPECT_EQ(THelper::StringToCfCellIsRuleOperator("containsText"), cicoEqual);
    EXPECT_EQ(THelper::StringToCfCellIsRuleOperator("GreaterThan"), cicoEqual) << "tokens match exactly";
    // Both limits give one value, so the result alone cannot tell minimum from maximum.
    EXPECT_EQ(THelper::StringToColorScaleStopValueType("min"), cssvtLimitValue);
    EXPECT_EQ(THelper::StringToColorScaleStopValueType("max"), cssvtLimitValue);
    EXPECT_EQ(THelper::StringToColorScaleStopValueType("autoMin"), cssvtLimitValue);
    EXPECT_EQ(THelper::StringToDataBarAxisPosition("left"), dbapAuto);
    EXPECT_EQ(THelper::StringToDataBarDirection(""), dbdAuto);
}

} // namespace
