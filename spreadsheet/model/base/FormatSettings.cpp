/*
 * Builds the settings that decide how formula and cell text is written and read, in three layers.
 * Each derived layer's UpdateSettings first runs the one below it and then overrides fields: the
 * lowest reads the locale record, and the control layer lays the user's separators and the
 * workbook's options on top. Derived constructors skip the base class's own read and call their
 * UpdateSettings instead. The operator texts and break characters come last, since the break
 * characters are built from the separators and the reference style.
 */
#include "spreadsheet/model/base/FormatSettings.h"


#include "platform/DateTime.h"
#include "platform/FloatText.h"
#include "platform/Localizer.h"

#include <cmath>

QString gmSpreadSheetDefaultOperationText(TgmSpreadSheetFormulaOperation operation)
{
    // Indexed by the enum value, so a new operator needs its text at the same position here. "-"
    // stands twice, for opSub and for opUminus.
    static const char* const texts[gmSpreadSheetFormulaOperationCount] = {
        "+", "-", "*", "/", "^", "&", "<", "<=", "=", ">=", ">", "<>", " ", ",", ":", "", "-", "%", ""};
    return operation < gmSpreadSheetFormulaOperationCount ? QString::fromLatin1(texts[operation]) : QString();
}

// TgmSpreadSheetCustomFormatSettings

TgmSpreadSheetCustomFormatSettings::TgmSpreadSheetCustomFormatSettings()
{
    TgmSpreadSheetCustomFormatSettings::UpdateSettings();
}

TgmSpreadSheetCustomFormatSettings::TgmSpreadSheetCustomFormatSettings(const TuiFormatSettings& data,
                                                                       TgmSpreadSheetDateTimeSystem dateTimeSystem)
    : Data(data), DateTimeSystem(dateTimeSystem)
{
}

int TgmSpreadSheetCustomFormatSettings::GetLocaleID() const
{
    return LOCALE_INVARIANT;
}

void TgmSpreadSheetCustomFormatSettings::Assign(const TgmSpreadSheetCustomFormatSettings& source)
{
    Data = source.Data;
    DateTimeSystem = source.DateTimeSystem;
}

void TgmSpreadSheetCustomFormatSettings::UpdateSettings()
{
    // GetLocaleID is virtual. Called from the body of a derived constructor it already reaches
    // that class's override, which is how the control settings get the user's locale here.
    Data = TuiFormatSettings::Create(GetLocaleID());
    DateTimeSystem = dts1900;
}

// TgmSpreadSheetFormatSettings

TgmSpreadSheetFormatSettings::TgmSpreadSheetFormatSettings() : TgmSpreadSheetCustomFormatSettings(TNoUpdate())
{
    TgmSpreadSheetFormatSettings::UpdateSettings();
}

void TgmSpreadSheetFormatSettings::Assign(const TgmSpreadSheetCustomFormatSettings& source)
{
    TgmSpreadSheetCustomFormatSettings::Assign(source);
    // A copy taken by a formula parser must read and write formulas as its
    // source does, so the formula-text fields travel along.
    if (const auto* s = dynamic_cast<const TgmSpreadSheetFormatSettings*>(&source)) {
        // For a source without formula-text fields the cast gives null and the target keeps its
        // own.
        ArraySeparator = s->ArraySeparator;
        BreakChars = s->BreakChars;
        CurrencyFormat = s->CurrencyFormat;
        Operations = s->Operations;
        R1C1Reference = s->R1C1Reference;
    }
}

void TgmSpreadSheetFormatSettings::UpdateSettings()
{
    TgmSpreadSheetCustomFormatSettings::UpdateSettings();
    CurrencyFormat = Data.CurrencyString;
    ArraySeparator = u';';
    R1C1Reference = false;
    UpdateOperations();
}

bool TgmSpreadSheetFormatSettings::ExpandExternalLinks() const
{
    return false;
}

QString TgmSpreadSheetFormatSettings::GetFunctionName(const TuiResourceString& name) const
{
    // Default is read directly, bypassing the translation that Text() goes through in the control
    // settings.
    return QString::fromUtf8(name.Default).toUpper();
}

void TgmSpreadSheetFormatSettings::UpdateOperations()
{
    for (int i = 0; i < gmSpreadSheetFormulaOperationCount; ++i)
        Operations[i] = gmSpreadSheetDefaultOperationText(TgmSpreadSheetFormulaOperation(i));
    Operations[opRange] = QStringLiteral(":");
    BuildBreakChars();
}

void TgmSpreadSheetFormatSettings::BuildBreakChars()
{
    BreakChars = QStringLiteral("\t\n\r$\"!:'(){}");
    BreakChars += ArraySeparator;
    BreakChars += ListSeparator();
    // In R1C1 text the brackets belong to the reference (R[-1]C[2]).
    if (!R1C1Reference)
        BreakChars += QStringLiteral("[]");
    // Two-character texts such as "<=" can be skipped because "<", "=" and ">" are operators
    // themselves. The intersection's " " makes a space end a name.
    for (const QString& text : Operations)
        if (text.size() == 1)
            BreakChars += text;
}

// TgmSpreadSheetControlFormatSettings

TgmSpreadSheetControlFormatSettings::TgmSpreadSheetControlFormatSettings(const IgmSpreadSheetFormatSettingsOwner* owner)
    : TgmSpreadSheetFormatSettings(TNoUpdate()), FOwner(owner)
{
    TgmSpreadSheetControlFormatSettings::UpdateSettings();
}

int TgmSpreadSheetControlFormatSettings::GetLocaleID() const
{
    return uiThreadLocaleId();
}

void TgmSpreadSheetControlFormatSettings::UpdateSettings()
{
    TgmSpreadSheetFormatSettings::UpdateSettings();
    const TuiFormatSettings& global = uiGlobalFormatSettings();
    CurrencyFormat = global.CurrencyString;
    // If "," arrives as both list and decimal separator, the steps below give ";" for lists and
    // "|" for array rows. With "," and "." they give "," and ";".
    SetListSeparator(global.ListSeparator);
    SetDecimalSeparator(global.DecimalSeparator);
    // Formula text needs the two apart: "1,5" must not read as two arguments.
    if (DecimalSeparator() == ListSeparator())
        SetListSeparator(DecimalSeparator() == u',' ? u';' : u',');
    // Array rows take a character of their own: with ";" between items a
    // ":" would read as the range operator ({1;2:3;4} as 1, 2:3 and 4).
    ArraySeparator = ListSeparator() == u';' ? u'|' : u';';
    R1C1Reference = FOwner && FOwner->GetR1C1Reference();
    DateTimeSystem = FOwner ? FOwner->GetActualDateTimeSystem() : dts1900;
    // The base call built BreakChars from the earlier separators and A1 style, so they are
    // rebuilt.
    UpdateOperations();
}

bool TgmSpreadSheetControlFormatSettings::ExpandExternalLinks() const
{
    return true;
}

QString TgmSpreadSheetControlFormatSettings::GetFunctionName(const TuiResourceString& name) const
{
    return name.Text().toUpper();
}


bool gmSpreadSheetTryStrToNumber(const QString& text, double& value)
{
    const TuiFormatSettings& settings = uiGlobalFormatSettings();
    // The number reading is tried first, so a text that fits both readings is taken as a number.
    return uiTryStrToFloat(text, value, settings) || uiTryStrToDateTime(text, value, settings);
}
