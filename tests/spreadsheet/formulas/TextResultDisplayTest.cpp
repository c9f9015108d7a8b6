// A formula's text result is shown as it stands: a leading apostrophe is a
// marker only where text is typed.
#include "support/FormulaTestWorkbook.h"

#include <gtest/gtest.h>

namespace {

TEST(TextResultDisplay, AResultBeginningWithAnApostropheShowsIt)
{
    TTestFormulaWorkbook w;
    w.NameSheets({"My Sheet"});
    const struct
    {
        const char* Formula;
        const char* Shown;
    } cases[] = {
        {"=\"'\"&\"abc\"", "'abc"},
        {"=ADDRESS(1,1,1,TRUE,\"My Sheet\")", "'My Sheet'!$A$1"},
        {"=\"''\"", "''"},
        {"=\"a'b\"", "a'b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Formula);
        TgmSpreadSheetCell* cell = w.Sheet->CreateCell(0, 0);
        cell->SetText(QString::fromUtf8(c.Formula), true);
        EXPECT_EQ(cell->DisplayText(), QString::fromUtf8(c.Shown));
        EXPECT_EQ(w.ValueAt(0, 0).ToString(), QString::fromUtf8(c.Shown));
    }
}

} // namespace
