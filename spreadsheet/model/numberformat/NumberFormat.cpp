// The General, conditional, text and date-time sections of number formats.
// The numeric sections are in NumberFormatNumeric.cpp.

#include "spreadsheet/model/numberformat/NumberFormat.h"

#include "platform/LocaleFormatSettings.h"
#include "spreadsheet/model/numberformat/NumberFormatCodeBuilders.h"
#include "spreadsheet/model/numberformat/NumberFormatParser.h"

#include <cmath>

// The base rendering is General. Derived formats call it by its qualified name for the values
// their own elements do not handle.
void TgmNumberFormat::Format(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                             TgmNumberFormatResult& AResult) const
{
    gmNumberFormatRenderGeneral(AValue, ASettings, AResult);
}

TgmSimpleNumberFormat::TgmSimpleNumberFormat(TgmNumberFormatElementList AList) : FList(std::move(AList))
{
    // FDigits runs parallel to FList: entry i is the digit element at position i, or nullptr when
    // that element is no digit. The pointers are borrowed from FList, so the two must keep the
    // same length and order.
    FDigits.reserve(FList.size());
    for (const auto& element : FList)
        FDigits.push_back(element->IsDigit() ? static_cast<const TgmNumberFormatElementDigit*>(element.get())
                                             : nullptr);
}

// Returns the first bracketed condition that is a comparison and skips condition elements of other
// kinds. Null tells the caller that the section has only the range implied by its position.
const TgmNumberFormatElementExprCondition* TgmSimpleNumberFormat::Condition() const
{
    for (const auto& element : FList)
        if (const auto* condition = dynamic_cast<const TgmNumberFormatElementExprCondition*>(element.get()))
            if (condition->IsComparison())
                return condition;
    return nullptr;
}

void TgmSimpleNumberFormat::FormatElements(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult,
                                           int ABegin, int AEnd) const
{
    // The range is half open: AEnd itself is not formatted, and equal bounds append nothing.
    // Elements append in list order, which is the order of the text shown.
    for (int i = ABegin; i < AEnd; ++i)
        FList[i]->Format(AContext, AResult);
}

void TgmSimpleNumberFormat::FormatElementsEmpty(const TgmNumberFormatContext& AContext,
                                                TgmNumberFormatResult& AResult, int ABegin, int AEnd) const
{
    for (int i = ABegin; i < AEnd; ++i)
        FList[i]->FormatEmpty(AContext, AResult);
}

void TgmGeneralNumberFormat::Format(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                                    TgmNumberFormatResult& AResult) const
{
    // A numeric section leaves texts, Booleans and errors alone: only the
    // text section's literals decorate them.
    if (FList.empty() || (!FIsTextPart && !AValue.IsNumeric())) {
        // The qualified call goes straight to the base rendering; a virtual call would come back
        // to this method.
        TgmNumberFormat::Format(AValue, ASettings, AResult);
        return;
    }
    // Literals around "General" do not make a number a text.
    const TgmDefaultBoolean isText = AResult.IsText;
    FormatElements(TgmNumberFormatContext{AValue, ASettings}, AResult, 0, int(FList.size()));
    AResult.IsText = isText;
}

const TgmGeneralNumberFormat& TgmGeneralNumberFormat::Instance()
{
    static const TgmGeneralNumberFormat instance;
    return instance;
}

TgmConditionalNumberFormat::TgmConditionalNumberFormat(std::vector<std::unique_ptr<TgmSimpleNumberFormat>> AParts)
    : FParts(std::move(AParts))
{
    // At most three numeric sections and one for text. Comparisons are looked for in the first two
    // sections alone, since the third is chosen only as what remains.
    Q_ASSERT(!FParts.empty() && FParts.size() <= 4);
    for (size_t i = 0; i < FParts.size() && i < 2; ++i)
        FHasComparisons = FHasComparisons || FParts[i]->Condition() != nullptr;
}

// Picks the section for a number and tells through AMagnitude whether the caller must drop the
// sign before formatting. Null means that no section accepts the number.
const TgmSimpleNumberFormat* TgmConditionalNumberFormat::ChooseSection(double AValue, bool& AMagnitude) const
{
    const int count = int(FParts.size());
    AMagnitude = false;
    // A single section without a comparison must not get here, because the branch below reads a
    // second section.
    Q_ASSERT(count >= 2 || FHasComparisons);
    // Ranges implied by position. With two sections 0 takes the first, and -5 takes the second as
    // 5. With three or four, 7 takes the first, 0 the third and -5 the second as 5; a fourth
    // section is for text and takes no number.
    if (!FHasComparisons) {
        if (count == 2) {
            if (AValue >= 0)
                return FParts[0].get();
            AMagnitude = true;
            return FParts[1].get();
        }
        if (AValue > 0)
            return FParts[0].get();
        if (AValue == 0)
            return FParts[2].get();
        AMagnitude = true;
        return FParts[1].get();
    }
    // Comparisons in the first two sections replace their implied ranges
    // (above zero or not negative, below zero); the third section takes what
    // neither accepts. A section for "<0" or "<=0" shows the magnitude, as the
    // negative section does; the other comparison sections show the sign.
    const int numeric = qMin(count, 3);
    const TgmNumberFormatElementExprCondition* first = FParts[0]->Condition();
    // Without a comparison of its own the first section keeps its implied range, which leaves zero
    // out only when a third section is there to take it.
    const bool matchesFirst = first ? first->Matches(AValue) : (numeric >= 3 ? AValue > 0 : AValue >= 0);
    if (matchesFirst) {
        AMagnitude = first && first->SelectsNegatives();
        return FParts[0].get();
    }
    // A lone section whose comparison fails has no fallback: a format with only "[>100]" given 50
    // returns null, and Format then shows the number as General.
    if (numeric == 1)
        return nullptr;
    const TgmNumberFormatElementExprCondition* second = FParts[1]->Condition();
    const bool matchesSecond = second ? second->Matches(AValue) : (numeric >= 3 ? AValue < 0 : true);
    // Only the second section has a comparison here and it failed, so the number goes back to the
    // first with its sign. With "[<-10]" on the second, -5 is not in the first's implied range and
    // fails the comparison, yet ends in the first as -5.
    if (numeric == 2 && !matchesSecond && !first)
        return FParts[0].get();
    AMagnitude = true;
    if (matchesSecond || numeric == 2)
        return FParts[1].get();
    return FParts[2].get();
}

void TgmConditionalNumberFormat::Format(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                                        TgmNumberFormatResult& AResult) const
{
    if (!AValue.IsNumeric()) {
        // Texts, Booleans, errors and blanks: the text section when there is one.
        if (FParts.size() == 4)
            FParts[3]->Format(AValue, ASettings, AResult);
        else if (FParts.size() == 1)
            FParts[0]->Format(AValue, ASettings, AResult);
        else
            TgmGeneralNumberFormat::Instance().Format(AValue, ASettings, AResult);
        return;
    }
    bool magnitude = false;
    const TgmSimpleNumberFormat* section = ChooseSection(AValue.Number, magnitude);
    if (!section) {
        TgmGeneralNumberFormat::Instance().Format(AValue, ASettings, AResult);
        return;
    }
    if (!magnitude) {
        section->Format(AValue, ASettings, AResult);
        return;
    }
    // The section gets a copy holding the absolute value, so a minus sign appears only if the
    // section has one among its own elements.
    TgmNumberFormatValue value = AValue;
    value.Number = std::fabs(AValue.Number);
    section->Format(value, ASettings, AResult);
}

void TgmTextNumberFormat::Format(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                                 TgmNumberFormatResult& AResult) const
{
    // Blanks and Booleans run through the text section's elements as strings do; the remaining
    // kinds are shown as General.
    switch (AValue.Kind) {
    case cdtBlank:
    case cdtBoolean:
    case cdtString:
        FormatElements(TgmNumberFormatContext{AValue, ASettings}, AResult, 0, int(FList.size()));
        break;
    default:
        TgmGeneralNumberFormat::Instance().Format(AValue, ASettings, AResult);
        break;
    }
}

// True when no date element shows a calendar part, which also holds for an empty list. The
// designator is a bit mask, so one test covers all the calendar parts, and the cast keeps elements
// of other types from counting.
bool TgmDateTimeNumberFormatBase::IsTimeFormat() const
{
    for (const auto& element : FList) {
        const quint32 designator = element->Designator();
        constexpr quint32 calendar = gmDesignatorMask(nfdDay) | gmDesignatorMask(nfdMonth) |
                                     gmDesignatorMask(nfdYear) | gmDesignatorMask(nfdDayOfWeek) |
                                     gmDesignatorMask(nfdExponent) | gmDesignatorMask(nfdEra) |
                                     gmDesignatorMask(nfdBuddhistYear);
        if (dynamic_cast<const TgmNumberFormatElementDateBase*>(element.get()) && (designator & calendar))
            return false;
    }
    return true;
}

TgmDateTimeNumberFormat::TgmDateTimeNumberFormat(TgmNumberFormatElementList AList, int AMillisecondDigits,
                                                 const TgmNumberFormatElementDisplayLocale* ALocale)
    : TgmDateTimeNumberFormatBase(std::move(AList)), FMillisecondDigits(AMillisecondDigits), FLocale(ALocale)
{
}

// Checks the range, rounds, then chooses the locale before the elements run. The rounding is added
// ahead of decoding so that carries reach the larger units: with one fraction digit 0.26 s becomes
// 0.31 s and shows .3, while 0.96 s becomes 1.01 s and moves to the next second.
void TgmDateTimeNumberFormat::Format(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                                     TgmNumberFormatResult& AResult) const
{
    if (!AValue.IsNumeric()) {
        TgmNumberFormat::Format(AValue, ASettings, AResult);
        return;
    }
    double value = AValue.Number;
    if (value < 0) {
        // The 1904 system shows negative times; the 1900 system has no dates
        // before its start.
        if (!ASettings.Is1904 || !std::isfinite(value)) {
            AResult.Append(u'#');
            AResult.IsError = true;
            return;
        }
        // The sign is written once here and the elements then see a positive time, so -0.25 is
        // decoded as 0.25, six hours.
        AResult.Append(u'-');
        value = -value;
    }
    // Written as a negated "less than" so that NaN, for which every comparison is false, ends here
    // together with infinity and values past the limit.
    if (!(value < gmNumberFormatMaxDateValue)) {
        AResult.Append(u'#');
        AResult.IsError = true;
        return;
    }
    // Round to the precision shown: to the second (half a second less one
    // millisecond, so 10:00:00.5 stays 10:00:00), or, with a fraction of a
    // second, half up at its last digit. Decoding rounds to the millisecond.
    if (FMillisecondDigits == 0)
        value += 499 / double(gmNumberFormatMSecsPerDay);
    else if (FMillisecondDigits < 3)
        value += (FMillisecondDigits == 1 ? 50 : 5) / double(gmNumberFormatMSecsPerDay);
    // A locale given in the format replaces the caller's settings for names and separators, but
    // the date system still comes from the caller. Its settings are built on first use from the
    // low 16 bits of the identifier and kept for later calls.
    if (FLocale && FLocale->LocaleId() > 0) {
        if (!FLocaleSettings)
            FLocaleSettings = std::make_unique<TuiFormatSettings>(TuiFormatSettings::Create(FLocale->LocaleId() & 0xFFFF));
        FormatElements(value, AValue, TgmNumberFormatSettings{*FLocaleSettings, ASettings.Is1904}, AResult);
    } else {
        FormatElements(value, AValue, ASettings, AResult);
    }
    // Set after the elements have run, so whatever they left in IsText, the result of a date
    // counts as no text.
    AResult.IsText = bFalse;
}

void TgmDateTimeNumberFormat::FormatElements(double AValue, const TgmNumberFormatValue& AOriginal,
                                             const TgmNumberFormatSettings& ASettings,
                                             TgmNumberFormatResult& AResult) const
{
    // The value is decoded once and the elements share the parts through the context, next to the
    // original, unrounded value. The parts live on this stack frame, so no element may keep the
    // pointer.
    TgmNumberFormatDateTimeParts parts;
    parts.Decode(AValue, ASettings.Is1904);
    // The base name is spelled out because this class's own FormatElements, with other parameters,
    // hides it.
    TgmSimpleNumberFormat::FormatElements(TgmNumberFormatContext{AOriginal, ASettings, &parts}, AResult, 0,
                                          int(FList.size()));
}

TgmDateTimeSystemDateTimeNumberFormat::TgmDateTimeSystemDateTimeNumberFormat() = default;
TgmDateTimeSystemDateTimeNumberFormat::~TgmDateTimeSystemDateTimeNumberFormat() = default;

void TgmDateTimeSystemDateTimeNumberFormat::Format(const TgmNumberFormatValue& AValue,
                                                   const TgmNumberFormatSettings& ASettings,
                                                   TgmNumberFormatResult& AResult) const
{
    // The pattern is asked for on each call and compared with the one last parsed, so a change in
    // the settings takes effect at the next value, while an unchanged pattern costs no parsing.
    const QString pattern = GetFormatTemplate(ASettings.Data);
    if (!FFormatter || pattern != FFormatTemplate) {
        FFormatTemplate = pattern;
        const QString code = TgmSpreadSheetDisplayFormatConverter::ConvertLocaleDateTimePattern(pattern);
        FFormatter = TgmNumberFormatParser::Parse(code, -1);
        // A pattern that cannot be parsed falls back to General. FFormatter is therefore set from
        // here on, and the same bad pattern is not parsed again for each value.
        if (!FFormatter)
            FFormatter = std::make_unique<TgmGeneralNumberFormat>();
    }
    FFormatter->Format(AValue, ASettings, AResult);
}

// The derived classes differ only in the settings field they return; converting, parsing and
// caching stay in the shared Format.
QString TgmDateTimeSystemLongDateNumberFormat::GetFormatTemplate(const TuiFormatSettings& ASettings) const
{
    return ASettings.LongDateFormat;
}

QString TgmDateTimeSystemLongTimeNumberFormat::GetFormatTemplate(const TuiFormatSettings& ASettings) const
{
    return ASettings.LongTimeFormat;
}

QString TgmDateTimeSystemShortDateNumberFormat::GetFormatTemplate(const TuiFormatSettings& ASettings) const
{
    return ASettings.ShortDateFormat;
}
