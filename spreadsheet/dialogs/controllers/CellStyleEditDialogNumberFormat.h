#pragma once
// The Number page of Format Cells without its widgets: a category with its
// controls (decimal places, thousands separator, a list of built-in
// templates, a custom code) and the number format code they describe, built
// and recognised by TgmSpreadSheetCellStyleEditDialogNumberFormatHelper.
//
// Recognition accepts a code that only begins a pattern ("0." is a number
// code with no decimals). Such a code is not what the controls then build
// ("0"), so a page the user did not touch writes nothing at all: cells keep
// their format unless the user changed something on the page.

#include "spreadsheet/model/numberformat/NumberFormatFacade.h"

#include <QString>
#include <functional>
#include <vector>

class TgmSpreadSheetCellStyle;
class TgmSpreadSheetCellStyleEditDialogCustomController;
class TgmSpreadSheetFormatHandle;
class TgmSpreadSheetPredefinedFormats;

class TgmSpreadSheetCellStyleEditDialogNumberFormatHelper
{
public:
    TgmSpreadSheetCellStyleEditDialogNumberFormatHelper() = delete;

    static constexpr int MaxDecimalPlaces = 30;

    // "#,##" with the separator, "0", and "." with ADecimalPlaces zeros.
    static QString BuildCodeForNumber(int ADecimalPlaces, bool AUseThousandSeparator);
    static QString BuildCodeForPercentage(int ADecimalPlaces);
    static QString BuildCodeForScientific(int ADecimalPlaces);

    // Empty or "GENERAL" in any case.
    static bool IsGeneralCode(const QString& ACode);
    // ACode is the pattern "(#,##)?0(\.0+)?" or a beginning of it; the
    // outputs are set only on True.
    static bool IsNumberCode(const QString& ACode, int& ADecimalPlaces, bool& AUseThousandSeparator);
    // "0(\.0+)?%" or a beginning of it.
    static bool IsPercentageCode(const QString& ACode, int& ADecimalPlaces);
    // "0(\.0+)?E\+00" or a beginning of it.
    static bool IsScientificCode(const QString& ACode, int& ADecimalPlaces);

    // The category that lists a built-in format id; nfcCustom for others.
    static TgmSpreadSheetNumberFormatCategory CategoryOfBuiltInId(qint32 AId);
    // The built-in ids offered for a category, in order.
    static std::vector<qint32> TemplateIds(TgmSpreadSheetNumberFormatCategory ACategory);
    // A format's code as listed: prefixed with "*" when it follows the
    // regional settings.
    static QString FormatCodeToDisplayFormatCode(const TgmSpreadSheetFormatHandle& AHandle);
};

// One built-in format offered by a category.
struct TgmSpreadSheetNumberFormatTemplate
{
    QString DisplayCode;
    qint32 ID;
};

class TgmSpreadSheetCellStyleEditDialogNumberPage
{
public:
    static constexpr int NoCategory = -1;

    // AController renders the sample and gives the built-in formats.
    explicit TgmSpreadSheetCellStyleEditDialogNumberPage(TgmSpreadSheetCellStyleEditDialogCustomController* AController);

    // NoCategory or a TgmSpreadSheetNumberFormatCategory.
    int Category() const { return FCategory; }
    // Lists the category's templates, selects the first, and builds the code.
    void SelectCategory(int ACategory);
    const std::vector<TgmSpreadSheetNumberFormatTemplate>& Templates() const { return FTemplates; }
    int TemplateIndex() const { return FTemplateIndex; }
    // For Custom the template's code goes into the custom code.
    void SelectTemplate(int AIndex);
    int DecimalPlaces() const { return FDecimalPlaces; }
    // Clamped to 0..MaxDecimalPlaces.
    void SetDecimalPlaces(int AValue);
    bool UseThousandSeparator() const { return FUseThousandSeparator; }
    void SetUseThousandSeparator(bool AValue);
    const QString& CustomCode() const { return FCustomCode; }
    void SetCustomCode(const QString& AValue);

    // The code the controls describe.
    const QString& NumberFormat() const { return FNumberFormat; }
    // The focused cell's value in that code.
    const TgmSpreadSheetNumberFormatResult& Sample() const { return FSample; }
    // Something was changed since the end of the load.
    bool Modified() const { return FModified; }

    // After every change of what the page shows.
    std::function<void()> OnChanged;

    void Take(const TgmSpreadSheetCellStyle& AStyle);
    void Merge(const TgmSpreadSheetCellStyle& AStyle);
    // Renders the sample and forgets the changes made by loading.
    void EndLoad();
    void Write(TgmSpreadSheetCellStyle& AStyle) const;

private:
    QString TemplateCode(int AIndex) const;
    void Recompute();
    void Changed();

    TgmSpreadSheetCellStyleEditDialogCustomController* FController;
    int FCategory = NoCategory;
    std::vector<TgmSpreadSheetNumberFormatTemplate> FTemplates;
    int FTemplateIndex = -1;
    int FDecimalPlaces = 2;
    bool FUseThousandSeparator = false;
    QString FCustomCode;
    QString FNumberFormat;
    // The first edited style's code.
    QString FTakenCode;
    TgmSpreadSheetNumberFormatResult FSample;
    bool FModified = false;
    bool FLoading = false;
};
