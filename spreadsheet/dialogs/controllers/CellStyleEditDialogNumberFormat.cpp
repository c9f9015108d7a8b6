/*
 * Translates between number format codes and the controls of the Number page. The helper builds
 * and recognises codes; the page keeps a category, its template list and the control values, and
 * every setter rebuilds the code through Recompute and reports through Changed. Take sets the
 * controls by calling those same setters under FLoading, which holds back the sample, the modified
 * flag and OnChanged. A load is therefore Take, any number of Merge calls, then EndLoad, which
 * renders the sample once. Write acts only on a page modified after that.
 */
#include "spreadsheet/dialogs/controllers/CellStyleEditDialogNumberFormat.h"

#include "spreadsheet/dialogs/controllers/CellStyleEditDialogController.h"
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// True when ACode matches APattern or is a beginning of a match: the dialog
// takes a code that a user is still typing for the pattern it starts.
bool MatchesPatternStart(const QRegularExpression& APattern, const QString& ACode)
{
    if (ACode.isEmpty())
        return true;
    // A complete match wins over a partial one; a partial match means the code ran out while the
    // pattern could still go on. "0." is thus accepted as a number code, while "0.00%" is not,
    // because the "%" contradicts the pattern.
    const QRegularExpressionMatch match =
        APattern.match(ACode, 0, QRegularExpression::PartialPreferCompleteMatch);
    return match.hasMatch() || match.hasPartialMatch();
}

// The characters after the last ".", less ASuffixLength; 0 without a ".".
int DecimalPlacesOf(const QString& ACode, int ASuffixLength)
{
    const int dot = ACode.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return 0;
    // The suffix is subtracted even if the code stops before it, so the lower clamp matters:
    // "0.00E+00" gives 8 - 1 - 1 - 4 = 2, but the unfinished "0.00E" gives 5 - 1 - 1 - 4 = -1,
    // which becomes 0.
    return std::clamp(int(ACode.size()) - dot - 1 - ASuffixLength, 0,
                      TgmSpreadSheetCellStyleEditDialogNumberFormatHelper::MaxDecimalPlaces);
}

} // namespace

QString TgmSpreadSheetCellStyleEditDialogNumberFormatHelper::BuildCodeForNumber(int ADecimalPlaces,
                                                                               bool AUseThousandSeparator)
{
    // With 2 places and the separator the result is "#,##0.00"; zero or fewer places leave out the
    // point as well.
    QString result = AUseThousandSeparator ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (ADecimalPlaces > 0)
        result += QLatin1Char('.') + QString(ADecimalPlaces, QLatin1Char('0'));
    return result;
}

QString TgmSpreadSheetCellStyleEditDialogNumberFormatHelper::BuildCodeForPercentage(int ADecimalPlaces)
{
    return BuildCodeForNumber(ADecimalPlaces, false) + QLatin1Char('%');
}

QString TgmSpreadSheetCellStyleEditDialogNumberFormatHelper::BuildCodeForScientific(int ADecimalPlaces)
{
    return BuildCodeForNumber(ADecimalPlaces, false) + QStringLiteral("E+00");
}

bool TgmSpreadSheetCellStyleEditDialogNumberFormatHelper::IsGeneralCode(const QString& ACode)
{
    return ACode.isEmpty() || ACode.compare(QLatin1String("GENERAL"), Qt::CaseInsensitive) == 0;
}

bool TgmSpreadSheetCellStyleEditDialogNumberFormatHelper::IsNumberCode(const QString& ACode, int& ADecimalPlaces,
                                                                        bool& AUseThousandSeparator)
{
    static const QRegularExpression pattern(QStringLiteral("\\A(?:(#,##)?0(\\.0+)?)\\z"));
    if (!MatchesPatternStart(pattern, ACode))
        return false;
    // The pattern lets "#" in only as the start of the separator group, so the first character
    // decides.
    AUseThousandSeparator = ACode.startsWith(QLatin1Char('#'));
    ADecimalPlaces = DecimalPlacesOf(ACode, 0);
    return true;
}

bool TgmSpreadSheetCellStyleEditDialogNumberFormatHelper::IsPercentageCode(const QString& ACode, int& ADecimalPlaces)
{
    static const QRegularExpression pattern(QStringLiteral("\\A(?:0(\\.0+)?%)\\z"));
    if (!MatchesPatternStart(pattern, ACode))
        return false;
    // One character of suffix, the "%": "0.00%" gives 5 - 1 - 1 - 1 = 2.
    ADecimalPlaces = DecimalPlacesOf(ACode, 1);
    return true;
}

bool TgmSpreadSheetCellStyleEditDialogNumberFormatHelper::IsScientificCode(const QString& ACode, int& ADecimalPlaces)
{
    static const QRegularExpression pattern(QStringLiteral("\\A(?:0(\\.0+)?E\\+00)\\z"));
    if (!MatchesPatternStart(pattern, ACode))
        return false;
    ADecimalPlaces = DecimalPlacesOf(ACode, 4);
    return true;
}

// Has to agree with TemplateIds. Take picks the category here and then looks the code up in that
// category's list; an id sorted into a category that does not list it would leave no template
// selected and an empty code. Ids of plain number formats also end up as nfcCustom, but Take tries
// the pattern checks before it asks for an id.
TgmSpreadSheetNumberFormatCategory TgmSpreadSheetCellStyleEditDialogNumberFormatHelper::CategoryOfBuiltInId(qint32 AId)
{
    if (AId >= 5 && AId <= 8)
        return nfcCurrency;
    if (AId == 12 || AId == 13)
        return nfcFraction;
    if ((AId >= 14 && AId <= 17) || AId == 22)
        return nfcDate;
    if ((AId >= 18 && AId <= 21) || (AId >= 45 && AId <= 47))
        return nfcTime;
    if (AId >= 41 && AId <= 44)
        return nfcAccounting;
    return nfcCustom;
}

std::vector<qint32> TgmSpreadSheetCellStyleEditDialogNumberFormatHelper::TemplateIds(
    TgmSpreadSheetNumberFormatCategory ACategory)
{
    switch (ACategory) {
    case nfcCurrency:
        return {5, 6, 7, 8};
    case nfcAccounting:
        return {41, 42, 43, 44};
    case nfcDate:
        return {14, 15, 16, 17, 22};
    case nfcTime:
        return {18, 19, 20, 21, 45, 46, 47};
    case nfcFraction:
        return {12, 13};
    case nfcCustom: {
        // Custom offers every id from 0 to 49; SelectCategory drops those for which the predefined
        // formats have no handle.
        std::vector<qint32> result(50);
        for (qint32 id = 0; id < 50; ++id)
            result[id] = id;
        return result;
    }
    default:
        return {};
    }
}

QString TgmSpreadSheetCellStyleEditDialogNumberFormatHelper::FormatCodeToDisplayFormatCode(
    const TgmSpreadSheetFormatHandle& AHandle)
{
    if (AHandle.IsDependedFromRegionalSettings())
        return QLatin1Char('*') + AHandle.FormatCode();
    return AHandle.FormatCode();
}

// The page

using TNumberFormatHelper = TgmSpreadSheetCellStyleEditDialogNumberFormatHelper;

TgmSpreadSheetCellStyleEditDialogNumberPage::TgmSpreadSheetCellStyleEditDialogNumberPage(
    TgmSpreadSheetCellStyleEditDialogCustomController* AController)
    : FController(AController)
{
}

void TgmSpreadSheetCellStyleEditDialogNumberPage::SelectCategory(int ACategory)
{
    // The range test relies on nfcGeneral being the lowest and nfcCustom the highest category; any
    // other value, NoCategory included, clears the selection.
    FCategory = ACategory >= nfcGeneral && ACategory <= nfcCustom ? ACategory : NoCategory;
    FTemplates.clear();
    if (FCategory != NoCategory) {
        const TgmSpreadSheetPredefinedFormats& formats = FController->PredefinedFormats();
        for (qint32 id : TNumberFormatHelper::TemplateIds(TgmSpreadSheetNumberFormatCategory(FCategory)))
            if (const TgmSpreadSheetFormatHandle* handle = formats.GetFormatHandleByID(id))
                FTemplates.push_back({TNumberFormatHelper::FormatCodeToDisplayFormatCode(*handle), id});
    }
    // The old index belongs to the list just replaced. SelectTemplate already recomputes and
    // reports, so a category with templates reports twice, while the calls below serve those
    // without any.
    FTemplateIndex = -1;
    if (!FTemplates.empty())
        SelectTemplate(0);
    Recompute();
    Changed();
}

void TgmSpreadSheetCellStyleEditDialogNumberPage::SelectTemplate(int AIndex)
{
    FTemplateIndex = AIndex >= 0 && AIndex < int(FTemplates.size()) ? AIndex : -1;
    // Deselecting with an index out of range keeps the custom code typed so far.
    if (FCategory == nfcCustom && FTemplateIndex >= 0)
        FCustomCode = TemplateCode(FTemplateIndex);
    Recompute();
    Changed();
}

void TgmSpreadSheetCellStyleEditDialogNumberPage::SetDecimalPlaces(int AValue)
{
    FDecimalPlaces = std::clamp(AValue, 0, TNumberFormatHelper::MaxDecimalPlaces);
    Recompute();
    Changed();
}

void TgmSpreadSheetCellStyleEditDialogNumberPage::SetUseThousandSeparator(bool AValue)
{
    FUseThousandSeparator = AValue;
    Recompute();
    Changed();
}

void TgmSpreadSheetCellStyleEditDialogNumberPage::SetCustomCode(const QString& AValue)
{
    FCustomCode = AValue;
    Recompute();
    Changed();
}

QString TgmSpreadSheetCellStyleEditDialogNumberPage::TemplateCode(int AIndex) const
{
    if (AIndex < 0 || AIndex >= int(FTemplates.size()))
        return QString();
    const TgmSpreadSheetNumberFormatTemplate& item = FTemplates[AIndex];
    const TgmSpreadSheetFormatHandle* handle = FController->PredefinedFormats().GetFormatHandleByID(item.ID);
    // Takes off the "*" that FormatCodeToDisplayFormatCode added for display. The handle is asked
    // as well, so a format whose own code begins with "*" keeps it.
    if (handle && handle->IsDependedFromRegionalSettings() && item.DisplayCode.startsWith(QLatin1Char('*')))
        return item.DisplayCode.mid(1);
    return item.DisplayCode;
}

void TgmSpreadSheetCellStyleEditDialogNumberPage::Recompute()
{
    QString code;
    switch (FCategory) {
    case nfcNumber:
        code = TNumberFormatHelper::BuildCodeForNumber(FDecimalPlaces, FUseThousandSeparator);
        break;
    case nfcCurrency:
    case nfcAccounting:
    case nfcDate:
    case nfcTime:
    case nfcFraction:
        code = TemplateCode(FTemplateIndex);
        break;
    case nfcPercentage:
        code = TNumberFormatHelper::BuildCodeForPercentage(FDecimalPlaces);
        break;
    case nfcScientific:
        code = TNumberFormatHelper::BuildCodeForScientific(FDecimalPlaces);
        break;
    case nfcText:
        code = QStringLiteral("@");
        break;
    case nfcCustom:
        code = FCustomCode;
        break;
    // Covers General and also NoCategory, so a mixed page shows its sample in "GENERAL" although
    // Write then writes nothing.
    default:
        code = QStringLiteral("GENERAL");
        break;
    }
    // An unchanged code keeps the sample already rendered, for example when the decimal places
    // change while a date category is selected.
    if (code == FNumberFormat)
        return;
    FNumberFormat = code;
    // While loading, the code may change several times per style; EndLoad renders the sample once
    // for the final one.
    if (!FLoading)
        FSample = FController->FormatFocusedCellValue(FNumberFormat);
}

void TgmSpreadSheetCellStyleEditDialogNumberPage::Changed()
{
    if (!FLoading)
        FModified = true;
    if (OnChanged && !FLoading)
        OnChanged();
}

void TgmSpreadSheetCellStyleEditDialogNumberPage::Take(const TgmSpreadSheetCellStyle& AStyle)
{
    FLoading = true;
    const TgmSpreadSheetFormatHandle& handle = *AStyle.DataFormat()->Handle();
    const QString code = handle.FormatCode();
    FTakenCode = code;
    int decimalPlaces = 0;
    bool useThousandSeparator = false;
    // The order of these tests matters because the recognisers accept beginnings. An empty code
    // would pass as a number, so General is tested before it; "0.00" also begins a percentage and
    // a scientific code, so Number is tested before both.
    if (code == QLatin1String("@")) {
        SelectCategory(nfcText);
    } else if (TNumberFormatHelper::IsGeneralCode(code)) {
        SelectCategory(nfcGeneral);
    } else if (TNumberFormatHelper::IsNumberCode(code, decimalPlaces, useThousandSeparator)) {
        SelectCategory(nfcNumber);
        // Set directly, because SetDecimalPlaces on the next line recomputes the code with both
        // values.
        FUseThousandSeparator = useThousandSeparator;
        SetDecimalPlaces(decimalPlaces);
    } else if (TNumberFormatHelper::IsPercentageCode(code, decimalPlaces)) {
        SelectCategory(nfcPercentage);
        SetDecimalPlaces(decimalPlaces);
    } else if (TNumberFormatHelper::IsScientificCode(code, decimalPlaces)) {
        SelectCategory(nfcScientific);
        SetDecimalPlaces(decimalPlaces);
    } else {
        SelectCategory(TNumberFormatHelper::CategoryOfBuiltInId(FController->PredefinedFormats().GetIDByFormatCode(code)));
        const QString displayCode = TNumberFormatHelper::FormatCodeToDisplayFormatCode(handle);
        // SelectCategory has chosen the first template, which need not be this style's. The index
        // stays -1 if no listed display code equals the style's own, as for a code made up by the
        // user.
        FTemplateIndex = -1;
        for (int i = 0; i < int(FTemplates.size()); ++i)
            if (FTemplates[i].DisplayCode == displayCode) {
                FTemplateIndex = i;
                break;
            }
        // Comes after SelectCategory, which for Custom has overwritten the custom code with that
        // of the first template.
        SetCustomCode(code);
    }
    FLoading = false;
}

void TgmSpreadSheetCellStyleEditDialogNumberPage::Merge(const TgmSpreadSheetCellStyle& AStyle)
{
    // Compared with the code taken, not with the code the controls build:
    // two cells showing the same "0." are not mixed.
    if (FCategory == NoCategory || AStyle.DataFormat()->FormatCode() == FTakenCode)
        return;
    // One differing style is enough: the category stays NoCategory for the rest of the load, and
    // later calls return at the test above. FLoading keeps this from counting as a change by the
    // user.
    FLoading = true;
    SelectCategory(NoCategory);
    FLoading = false;
}

void TgmSpreadSheetCellStyleEditDialogNumberPage::EndLoad()
{
    // Rendered without comparing codes, since Recompute left the sample alone during the load and
    // it may belong to an earlier format.
    FSample = FController->FormatFocusedCellValue(FNumberFormat);
    // Loading does not set the flag itself; the reset clears edits made before a repeated load.
    FModified = false;
}

void TgmSpreadSheetCellStyleEditDialogNumberPage::Write(TgmSpreadSheetCellStyle& AStyle) const
{
    if (!FModified || FCategory == NoCategory)
        return;
    // The code is empty when the custom code was cleared or no template is selected in a category
    // that takes its code from one.
    AStyle.DataFormat()->SetFormatCode(FNumberFormat.isEmpty() ? QStringLiteral("GENERAL") : FNumberFormat);
}
