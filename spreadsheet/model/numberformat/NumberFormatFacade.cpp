// The number-format facade: variants in, result records out.

#include "spreadsheet/model/numberformat/NumberFormatFacade.h"

#include "platform/Currency.h"
#include "platform/LocaleFormatSettings.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/numberformat/NumberFormatParser.h"

namespace
{

// Reduces the date system to the flag TgmNumberFormatSettings takes; every value other than
// dts1904 counts as the 1900 system.
bool Is1904(TgmSpreadSheetDateTimeSystem ASystem) { return ASystem == dts1904; }

// The value record of a variant of the given kind. A text that is not a
// string variant is converted into AHolder, which the record then views.
TgmNumberFormatValue ValueOf(const TuiVariant& AValue, TgmSpreadSheetCellDataType AKind, QString& AHolder)
{
    // A formula cell is rendered by the type of its result, so a formula yielding the double 2.5
    // goes on as cdtFloat. One lookup is enough, as gmSpreadSheetGetCellDataType never returns
    // cdtFormula.
    if (AKind == cdtFormula)
        AKind = gmSpreadSheetGetCellDataType(AValue);
    switch (AKind) {
    case cdtBlank:
        return TgmNumberFormatValue::Blank();
    case cdtBoolean:
        return TgmNumberFormatValue::FromBoolean(AValue.IsBoolean() ? AValue.BooleanValue() : AValue.ToBoolean());
    case cdtError:
        return TgmNumberFormatValue::FromError(AValue.IsError() ? int(AValue.ErrorValue()) : AValue.ToInteger());
    case cdtCurrency:
    case cdtFloat:
    case cdtDateTime:
    case cdtInteger: {
        double number;
        // The variant's own type decides only how the number is read; the record keeps the
        // declared kind. A varDouble 1.5 declared as cdtDateTime therefore still goes on as a
        // date-time value of 1.5.
        switch (AValue.VarType()) {
        case varSingle:
        case varDouble:
        case varDate:
            number = AValue.DoubleValue();
            break;
        case varCurrency:
            number = AValue.CurrencyValue().ToDouble();
            break;
        default:
            // Raises for values that are no number; the caller reports an error.
            number = AValue.ToDouble();
            break;
        }
        return TgmNumberFormatValue::FromNumber(number, AKind);
    }
    case cdtString:
        if (AValue.IsString())
            return TgmNumberFormatValue::FromText(AValue.StringValue());
        // An empty or null variant skips the conversion and leaves AHolder as it came in, so it
        // goes on as empty text, not as a blank.
        if (!AValue.IsEmptyOrNull())
            AHolder = AValue.ToString();
        return TgmNumberFormatValue::FromText(AHolder);
    default:
        // Kinds beyond the known ones reach the base rendering, which rejects them.
        return TgmNumberFormatValue{AKind, 0, {}};
    }
}

} // namespace

// Needed before each rendering, because a result record may be reused, and again after a failed
// one, to drop text already written. IsText returns to bDefault, which means undecided and differs
// from a plain no.
void TgmSpreadSheetNumberFormatResult::Reset()
{
    Color = clDefault;
    IsError = false;
    IsText = bDefault;
    Text.resize(0);
}

// Takes the kind from the variant itself and assumes the 1900 date system; callers with a declared
// cell type or 1904 dates need the longer overload.
void TgmSpreadSheetCustomNumberFormat::Format(const TuiVariant& AValue, const TuiFormatSettings& AFormatSettings,
                                              TgmSpreadSheetNumberFormatResult& AResult) const
{
    Format(AValue, gmSpreadSheetGetCellDataType(AValue), AResult, AFormatSettings, dts1900);
}

// Converts the variant to a value record and hands that to FormatValue. The conversion lies inside
// the try as well, so a text such as "abc" declared as cdtFloat ends as an empty result with
// IsError set and no exception reaches the caller.
void TgmSpreadSheetCustomNumberFormat::Format(const TuiVariant& AValue, TgmSpreadSheetCellDataType AValueType,
                                              TgmSpreadSheetNumberFormatResult& AResult,
                                              const TuiFormatSettings& AFormatSettings,
                                              TgmSpreadSheetDateTimeSystem ADateTimeSystem) const
{
    AResult.Reset();
    try {
        // Must be declared outside ValueOf and live until FormatValue returns, since the value
        // record may only view this text.
        QString holder;
        const TgmNumberFormatValue value = ValueOf(AValue, AValueType, holder);
        FormatValue(value, TgmNumberFormatSettings{AFormatSettings, Is1904(ADateTimeSystem)}, AResult);
    } catch (const std::exception&) {
        AResult.Reset();
        AResult.IsError = true;
    }
}

TgmSpreadSheetNumberFormat::TgmSpreadSheetNumberFormat(const QString& AFormatCode, int AFormatCodeId)
    : FFormat(TgmNumberFormatParser::Parse(AFormatCode, AFormatCodeId))
{
    // A code the parser returns no format for falls back to General. FFormat is thus never null
    // after construction, and FormatValue relies on that when it dereferences it unchecked.
    if (!FFormat)
        FFormat = std::make_unique<TgmGeneralNumberFormat>();
}

void TgmSpreadSheetNumberFormat::Format(const TuiVariant& AValue, TgmSpreadSheetCellDataType AValueType,
                                        TgmSpreadSheetNumberFormatResult& AResult,
                                        const TgmSpreadSheetCustomFormatSettings& AFormatSettings) const
{
    TgmSpreadSheetCustomNumberFormat::Format(AValue, AValueType, AResult, AFormatSettings.Data,
                                             AFormatSettings.DateTimeSystem);
}

// Shortcut for callers that already hold a double: no variant is built or converted. The result is
// reset here because FormatValue doesn't do so on entry.
void TgmSpreadSheetNumberFormat::FormatNumber(double AValue, TgmSpreadSheetCellDataType AValueType,
                                              const TgmSpreadSheetCustomFormatSettings& AFormatSettings,
                                              TgmSpreadSheetNumberFormatResult& AResult) const
{
    AResult.Reset();
    FormatValue(TgmNumberFormatValue::FromNumber(AValue, AValueType),
                TgmNumberFormatSettings{AFormatSettings.Data, Is1904(AFormatSettings.DateTimeSystem)}, AResult);
}

// AText is only viewed, so its characters must stay valid until the call returns.
void TgmSpreadSheetNumberFormat::FormatText(QStringView AText,
                                            const TgmSpreadSheetCustomFormatSettings& AFormatSettings,
                                            TgmSpreadSheetNumberFormatResult& AResult) const
{
    AResult.Reset();
    FormatValue(TgmNumberFormatValue::FromText(AText),
                TgmNumberFormatSettings{AFormatSettings.Data, Is1904(AFormatSettings.DateTimeSystem)}, AResult);
}

// Common end of all the Format paths; expects AResult to be reset already. The builder works on
// AResult.Text directly, while colour and flags are gathered in the builder and copied over once
// rendering has succeeded. If rendering throws, the reset discards the partial text and only
// IsError remains set.
void TgmSpreadSheetNumberFormat::FormatValue(const TgmNumberFormatValue& AValue,
                                             const TgmNumberFormatSettings& ASettings,
                                             TgmSpreadSheetNumberFormatResult& AResult) const
{
    try {
        TgmNumberFormatResult builder(AResult.Text);
        FFormat->Format(AValue, ASettings, builder);
        AResult.Color = builder.Color;
        AResult.IsError = builder.IsError;
        // A format of type nftText marks its result as text whatever the value was, even a number;
        // for other formats the elements decide, as when a quoted literal sets bTrue.
        AResult.IsText = FFormat->GetFormatType() == nftText ? bTrue : builder.IsText;
    } catch (const std::exception&) {
        AResult.Reset();
        AResult.IsError = true;
    }
}

// Judges by the variant's type alone and never looks into its content, so the string "12" stays
// cdtString. Blank and error kinds are never returned: empty and null variants fall under
// cdtString too, and a caller wanting those kinds has to declare them itself.
TgmSpreadSheetCellDataType gmSpreadSheetGetCellDataType(const TuiVariant& AValue)
{
    switch (AValue.VarType()) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
        return cdtInteger;
    case varSingle:
    case varDouble:
        return cdtFloat;
    case varCurrency:
        return cdtCurrency;
    case varDate:
        return cdtDateTime;
    case varBoolean:
        return cdtBoolean;
    default:
        return cdtString;
    }
}

// Parses the code anew on each call; to render many values with one code, keep a
// TgmSpreadSheetNumberFormat and call its Format.
void gmSpreadSheetFormatValueWithSettings(const TuiVariant& AValue, const QString& AFormatCode,
                                          const TgmSpreadSheetCustomFormatSettings& AFormatSettings,
                                          TgmSpreadSheetNumberFormatResult& AResult)
{
    const TgmSpreadSheetNumberFormat format(AFormatCode, -1);
    format.Format(AValue, gmSpreadSheetGetCellDataType(AValue), AResult, AFormatSettings);
}

// Same one-off parse, but with the global format settings and the 1900 date system, so the output
// depends on application-wide state.
void gmSpreadSheetFormatValue(const TuiVariant& AValue, const QString& AFormatCode,
                              TgmSpreadSheetNumberFormatResult& AResult)
{
    const TgmSpreadSheetNumberFormat format(AFormatCode, -1);
    format.Format(AValue, gmSpreadSheetGetCellDataType(AValue), AResult, uiGlobalFormatSettings(), dts1900);
}
