// The editor's rules that need no widget.
#include "spreadsheet/view/InplaceEdit.h"

#include "platform/Localizer.h"
#include "spreadsheet/formulas/FunctionInfo.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <algorithm>

TgmSpreadSheetInplaceEditRun TgmSpreadSheetInplaceEditRun::FromFont(int AStart, int ALength,
                                                                   const TgmFormattedTextCharacterProperties& AFont,
                                                                   const TgmFormattedTextCharacterProperties& ACellFont)
{
    // The style is stored whole even when it equals the cell's, while name, size and colour are
    // stored only where they differ. A 12-point piece over a 10-point cell of the same name and
    // colour gets FontSize 12, an empty FontName and clDefault.
    TgmSpreadSheetInplaceEditRun run(AStart, ALength, AFont.Style);
    if (AFont.Name != ACellFont.Name)
        run.FontName = AFont.Name;
    if (AFont.Size != ACellFont.Size)
        run.FontSize = AFont.Size;
    if (AFont.Color != ACellFont.Color)
        run.FontColor = AFont.Color;
    return run;
}

TgmFormattedTextCharacterProperties TgmSpreadSheetInplaceEditRun::FontOver(
    const TgmFormattedTextCharacterProperties& ACellFont) const
{
    // Starting from the cell's font keeps everything the piece does not state. An empty name, a
    // size of 0 and clDefault mean "as the cell"; the style has no such mark and always replaces
    // the cell's.
    TgmFormattedTextCharacterProperties font = ACellFont;
    font.Style = Style;
    if (!FontName.isEmpty())
        font.Name = FontName;
    if (FontSize > 0)
        font.Size = FontSize;
    if (FontColor != clDefault)
        font.Color = FontColor;
    return font;
}

// The result is a plain difference, negative when ")" outnumber "(", and the order is not checked,
// so ")(" gives 0. For =SUM(A1,MAX(B1 it is 2.
int gmSpreadSheetGetBracketsBalance(const QString& AText)
{
    int balance = 0;
    bool inString = false;
    for (QChar c : AText) {
        // A doubled quote inside a literal flips the flag twice and so leaves it inside the
        // string. In =LEN("a""(" the second parenthesis is skipped and the result is 1.
        if (c == QLatin1Char('"'))
            inString = !inString;
        else if (!inString && c == QLatin1Char('('))
            ++balance;
        else if (!inString && c == QLatin1Char(')'))
            --balance;
    }
    return balance;
}

bool gmSpreadSheetIsFormulaSeparatorChar(QChar AChar, QChar AListSeparator)
{
    // The comma and the space are in this set, so they separate whatever AListSeparator is; a
    // semicolon does so only when it is the list separator.
    static const QString operators = QStringLiteral("+-*/^&=<>%:, ");
    return AChar == QLatin1Char('(') || AChar == QLatin1Char('{') || AChar == AListSeparator ||
           AChar == QLatin1Char('\r') || AChar == QLatin1Char('\n') || operators.contains(AChar);
}

QString gmSpreadSheetAutoCompleteSearchText(const QString& AText, int ACaret, QChar AListSeparator)
{
    // The clamp keeps the index below within the text for a negative or too large caret.
    ACaret = std::clamp(ACaret, 0, int(AText.size()));
    int start = ACaret;
    // The start > 0 test must come first, as it guards the read at start - 1. For =SUM(AB with the
    // caret at 7, the walk stops at 5, after the parenthesis, and the result is AB. A caret right
    // after a separator gives an empty word.
    while (start > 0 && !gmSpreadSheetIsFormulaSeparatorChar(AText.at(start - 1), AListSeparator))
        --start;
    return AText.mid(start, ACaret - start);
}

std::vector<TgmSpreadSheetAutoCompleteItem> gmSpreadSheetPopulateAutoCompleteSuggestions(
    TgmSpreadSheetTableView* ASheet, const QString& ASearchText)
{
    std::vector<TgmSpreadSheetAutoCompleteItem> result;
    // Every text starts with the empty string, so without this exit an empty word would offer the
    // whole list.
    if (ASearchText.isEmpty())
        return result;
    // Without a sheet there is no workbook to take names from, and only functions are offered.
    if (ASheet) {
        TgmSpreadSheetDefinedNames* names = ASheet->SpreadSheet()->DefinedNames();
        for (int i = 0; i < names->Count(); ++i) {
            TgmSpreadSheetDefinedName* name = names->GetItem(i);
            // A null scope passes for any sheet; a name scoped to a sheet is offered on that sheet
            // alone.
            if (name->Scope() && name->Scope() != ASheet)
                continue;
            if (name->Caption().startsWith(ASearchText, Qt::CaseInsensitive))
                result.push_back({name->Caption(), false, QString()});
        }
    }
    TgmSpreadSheetFunctionsRepository& repository = FunctionsRepository();
    for (int i = 0; i < repository.Count(); ++i) {
        TgmSpreadSheetFunctionInfo* info = repository.Items(i);
        if (!info->IsValid() || !info->Name.startsWith(ASearchText, Qt::CaseInsensitive))
            continue;
        // The description is optional, so the pointer is tested before its text is read.
        result.push_back({info->Name, true, info->DescriptionPtr ? info->DescriptionPtr->Text() : QString()});
    }
    // Names were added before functions, and the stable sort keeps that order for texts equal
    // apart from case: a defined name "Rate" stays ahead of a function RATE. Both remain in the
    // list, as nothing removes duplicates.
    std::stable_sort(result.begin(), result.end(), [](const auto& A, const auto& B) {
        return QString::compare(A.Text, B.Text, Qt::CaseInsensitive) < 0;
    });
    return result;
}
