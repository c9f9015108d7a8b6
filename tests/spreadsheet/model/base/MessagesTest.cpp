/*
 * Checks that messages follow the current language while cell value texts such as #DIV/0! and True
 * stay the same, and that spreadsheet errors can be caught by their base types.
 */
#include "platform/Localizer.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"

#include <gtest/gtest.h>

namespace {

TEST(Messages, RussianTextsAndPortableValueTexts)
{
    TuiLocalizer& l = TuiLocalizer::Instance();
    const int saved = l.Locale();
    l.SetLocale(TuiLocalizer::LocaleRussian);
    EXPECT_EQ(sgmErrorUnsupportedDocumentFormat.Text(), QString::fromUtf8("Неподдерживаемый формат документа"));
    EXPECT_EQ(uiFormat(sgmDefaultSheetCaption, {"2"}), QString::fromUtf8("Лист2"));
    EXPECT_EQ(serDivZeroError.Text(), "#DIV/0!");
    EXPECT_EQ(sgmTrue.Text(), "True");
    l.SetLocale(saved);
    // Back in the saved language, the arguments fill the placeholders in order.
    EXPECT_EQ(uiFormat(sgmErrorInvalidReference, {"A0", "3"}), "The \"A0\" reference at position 3 is invalid");
}

TEST(Messages, ExceptionFamily)
{
    try {
        // Thrown as the reader error and caught as the format error, which proves that one derives
        // from the other.
        throw EgmSpreadSheetReaderError(sgmErrorDocumentIsCorrupted.Text());
    } catch (const EgmSpreadSheetFormatError& e) {
        EXPECT_EQ(e.Message(), "Document is corrupted");
    }
    EXPECT_THROW(throw EgmSpreadSheetProtectionError("x"), EgmSpreadSheetError);
}

} // namespace
