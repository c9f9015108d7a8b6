// The number-format parser's states that read numbers and dates: the
// date-time, numeric, exponent and fraction states (the driver, brackets and
// the other states are in NumberFormatParser.cpp).

#include "spreadsheet/model/numberformat/NumberFormatParser.h"

namespace
{

// Locale ids that stand for the locale's own long date and long time.
constexpr int LocaleSystemLongDate = 0xF800;
constexpr int LocaleSystemLongTime = 0xF400;

// Returns null when the element is of another class, so the callers use it as a class test as well
// as a cast. Derived classes match too: an AM/PM mark also passes as a date element, which is why
// the scans below test for it separately.
template <typename T>
const T* As(const std::unique_ptr<TgmNumberFormatElement>& AElement)
{
    return dynamic_cast<const T*>(AElement.get());
}

// Splits the date elements into time parts and calendar parts. A null pointer gives false.
bool IsTimeElement(const TgmNumberFormatElement* AElement)
{
    return dynamic_cast<const TgmNumberFormatElementTimeBase*>(AElement) != nullptr;
}

} // namespace

// --- date-time state -----------------------------------------------------

bool TgmNumberFormatParser::IsMinuteContext() const
{
    // Decides what a short "m" run means from the nearest date element before it, skipping
    // literals and AM/PM marks. In "h:mm" the hours are found, so "mm" is minutes; in "dd/mm" the
    // day is found, so it is a month. With no date element yet the answer is month, which a
    // following "s" may still correct through MakeMinutesBeforeSeconds.
    for (auto it = FElements.rbegin(); it != FElements.rend(); ++it) {
        const auto* date = As<TgmNumberFormatElementDateBase>(*it);
        if (!date || As<TgmNumberFormatElementAmPm>(*it))
            continue;
        return IsTimeElement(date);
    }
    return false;
}

// Covers the order "AM/PM h", where the mark comes before the hours; MakeHours12 covers "h AM/PM".
// The nearest date element alone decides, so any other part between the mark and the hours makes
// this false.
bool TgmNumberFormatParser::IsAfterAmPm() const
{
    for (auto it = FElements.rbegin(); it != FElements.rend(); ++it) {
        if (!As<TgmNumberFormatElementDateBase>(*it))
            continue;
        return As<TgmNumberFormatElementAmPm>(*it) != nullptr;
    }
    return false;
}

// Must run after the AM/PM mark has been added: the scan starts one element before the end to skip
// that mark, and so relies on a list that is not empty. In "h:mm AM/PM" it passes the minutes and
// switches the hours; in "h dd AM/PM" it stops at the day and leaves the hours alone.
void TgmNumberFormatParser::MakeHours12()
{
    // The nearest hours before the AM/PM, past minutes and seconds, up to a
    // calendar part.
    for (auto it = FElements.rbegin() + 1; it != FElements.rend(); ++it) {
        if (auto* hours = dynamic_cast<TgmNumberFormatElementHours*>(it->get())) {
            hours->SetIs12HourTime(true);
            return;
        }
        const auto* date = As<TgmNumberFormatElementDateBase>(*it);
        if (date && !IsTimeElement(date))
            return;
    }
}

// Corrects a month that turns out to be minutes: in "mm:ss" nothing precedes "mm", so it was
// stored as a month until the seconds arrive. The nearest date element is the one candidate, and a
// month of three or more letters stays a month.
void TgmNumberFormatParser::MakeMinutesBeforeSeconds()
{
    for (auto it = FElements.rbegin(); it != FElements.rend(); ++it) {
        const auto* date = As<TgmNumberFormatElementDateBase>(*it);
        if (!date || As<TgmNumberFormatElementAmPm>(*it))
            continue;
        // The month's count is read while the new element is built, before the assignment destroys
        // the month that the pointer refers to.
        if (const auto* month = As<TgmNumberFormatElementMonth>(*it); month && month->Count() <= 2)
            *it = std::make_unique<TgmNumberFormatElementMinutes>(month->Count(), false);
        return;
    }
}

// Picks the format class from the section's locale. Without a locale the id is -1, which matches
// neither system constant. The two system formats are built without the elements read, so the rest
// of the section's code does not reach them; the ordinary format takes over the element list.
void TgmNumberFormatParser::CloseDateTime()
{
    const int localeId = FLocale ? FLocale->LocaleId() : -1;
    if (localeId == LocaleSystemLongDate)
        CloseSection(std::make_unique<TgmDateTimeSystemLongDateNumberFormat>());
    else if (localeId == LocaleSystemLongTime)
        CloseSection(std::make_unique<TgmDateTimeSystemLongTimeNumberFormat>());
    else
        CloseSection(std::make_unique<TgmDateTimeNumberFormat>(std::move(FElements), FMillisecondDigits, FLocale));
}

void TgmNumberFormatParser::StepDateTime(QChar AChar)
{
    if (IsDatePart(AChar))
        StepDatePart(AChar);
    else
        StepDateTimeSymbol(AChar);
}

// Adds the element for the letter run at the current index. Branches that break share the advance
// by the run length at the end; branches that return move the index themselves, hand the character
// on or report an error. Error just sets a flag, so each error path has to return explicitly.
void TgmNumberFormatParser::StepDatePart(QChar AChar)
{
    const QChar lower = AChar.toLower();
    const QStringView rest = QStringView(FFormatString).mid(FCurrentIndex);
    // A part takes the whole run of its letter: "dddd", "mm", "yy".
    const int run = RunLength(lower);
    switch (lower.unicode()) {
    case u'a': {
        // Tested before the run length, because the single "a" of "am/pm" would otherwise fail the
        // check for at least three letters below.
        const bool longAmPm = rest.startsWith(u"am/pm", Qt::CaseInsensitive);
        if (longAmPm || rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
            // An elapsed-time section does not accept an AM/PM mark.
            if (FElapsed) {
                Error();
                return;
            }
            // The short form records the case of each of its letters: "A/p" passes false and true.
            // The long form passes false for both, whatever case was typed.
            if (longAmPm)
                Add<TgmNumberFormatElementAmPm>(2, false, false);
            else
                Add<TgmNumberFormatElementAmPm>(1, rest[0] == u'a', rest[2] == u'p');
            MakeHours12();
            FCurrentIndex += longAmPm ? 5 : 3;
            return;
        }
        // Without a slash form, "a" is a weekday and needs three letters or more: "aaa" gives 3,
        // "aaaa" and longer give 4.
        if (run < 3) {
            Error();
            return;
        }
        Add<TgmNumberFormatElementDayOfWeek>(run == 3 ? 3 : 4);
        break;
    }
    case u'd':
        Add<TgmNumberFormatElementDay>(qMin(run, 4));
        break;
    case u'm':
        // Three letters or more are a month wherever they stand: 3, 4 and 5 are kept and longer
        // runs become 4. One or two letters are ambiguous and depend on the elements before them.
        if (run >= 3)
            Add<TgmNumberFormatElementMonth>(run <= 5 ? run : 4);
        else if (IsMinuteContext())
            Add<TgmNumberFormatElementMinutes>(run, false);
        else
            Add<TgmNumberFormatElementMonth>(run);
        break;
    case u'y':
        // Odd lengths are rounded up: "y" gives 2 and "yyy" gives 4.
        Add<TgmNumberFormatElementYear>(run <= 2 ? 2 : 4);
        break;
    case u'e': {
        // A capital "E" is refused here; in the numeric state it starts an exponent.
        if (AChar == u'E') {
            Error();
            return;
        }
        // Only lower-case letters continue this run.
        int lowerRun = 0;
        // At returns a null character past the end of the code, which ends the loop.
        while (At(FCurrentIndex + lowerRun) == u'e')
            ++lowerRun;
        Add<TgmNumberFormatElementInvariantYear>();
        FCurrentIndex += lowerRun;
        return;
    }
    case u'b': {
        // A run of "b" directly followed by 1 or 2 is refused, rather than read as a year with a
        // digit behind it.
        const QChar next = At(FCurrentIndex + run);
        if (next == u'1' || next == u'2') {
            Error();
            return;
        }
        Add<TgmNumberFormatElementThaiYear>(run <= 2 ? 2 : 4);
        break;
    }
    case u'g':
        // The "g" that begins the word General would otherwise be taken for a one-letter era.
        if (StartsWithGeneral()) {
            Error();
            return;
        }
        Add<TgmNumberFormatElementJapaneseEra>(qMin(run, 3));
        break;
    case u'h': {
        // Looked up before the hours join the list, or they would be the
        // last date element found.
        const bool afterAmPm = IsAfterAmPm();
        Add<TgmNumberFormatElementHours>(qMin(run, 2), false)->SetIs12HourTime(afterAmPm);
        break;
    }
    case u's':
        // Has to come before the seconds join the list, or they would be the nearest date element
        // and the month before them would not be reached.
        MakeMinutesBeforeSeconds();
        Add<TgmNumberFormatElementSeconds>(qMin(run, 2), false);
        break;
    default:
        // Not a date part after all: taken as a literal.
        StepLiteral(AChar);
        return;
    }
    // Shared by the branches that break: steps over the whole run, including letters beyond the
    // length that the element keeps.
    FCurrentIndex += run;
}

void TgmNumberFormatParser::StepDateTimeSymbol(QChar AChar)
{
    switch (AChar.unicode()) {
    // A dot followed by zeros is the fraction of a second: "ss.00" finds two zeros, stores 2 and
    // moves three characters on. A dot without zeros is plain text. More than three zeros, or a
    // second fraction in the same section, is an error.
    case u'.': {
        int zeros = 0;
        while (At(FCurrentIndex + 1 + zeros) == u'0')
            ++zeros;
        if (zeros == 0) {
            AddLiteral(QStringLiteral("."));
            ++FCurrentIndex;
            return;
        }
        if (zeros > 3 || FMillisecondDigits > 0) {
            Error();
            return;
        }
        Add<TgmNumberFormatElementMilliseconds>(zeros);
        FMillisecondDigits = zeros;
        FCurrentIndex += 1 + zeros;
        return;
    }
    case u':':
        Add<TgmNumberFormatElementTimeSeparator>();
        ++FCurrentIndex;
        return;
    case u'/':
        Add<TgmNumberFormatElementDateSeparator>();
        ++FCurrentIndex;
        return;
    // Number and text placeholders do not mix with date parts. A "0" is accepted just after a dot,
    // where the case above has already consumed it.
    case u'#':
    case u'?':
    case u'0':
    case u'@':
    case u'%':
        Error();
        return;
    case u'[':
        SectionBracket(true);
        return;
    case u';':
        CloseDateTime();
        return;
    default:
        StepLiteral(AChar);
        return;
    }
}

// --- numeric states ------------------------------------------------------

void TgmNumberFormatParser::AddPlaceholder(QChar AChar)
{
    // The last branch stands for "?"; the callers below pass no character other than the three
    // placeholders.
    if (AChar == u'0')
        Add<TgmNumberFormatElementDigitZero>();
    else if (AChar == u'#')
        Add<TgmNumberFormatElementDigitEmpty>();
    else
        Add<TgmNumberFormatElementDigitSpace>();
}

// Digits are first counted as a possible dividend. When a digit follows a non-digit, the group
// before it proves to be the integer part. In "# ?/?" the "#" counts as dividend 1; at the first
// "?" it moves to FIntegerCount, FPreFractionIndex becomes 1 (the space), and the "?" is the new
// dividend.
void TgmNumberFormatParser::AddDigit(QChar AChar)
{
    if (!FElements.empty()) {
        if (!FElements.back()->IsDigit()) {
            FIntegerCount += FDividendCount;
            FDividendCount = 0;
            FPreFractionIndex = int(FElements.size()) - 1;
        } else if (FDisplayFactor == 1 && !FIsDecimal) {
            // One comma between two integer digits: thousands grouping.
            FGrouping = true;
        }
    }
    // Commas followed by another digit are not scaling commas, so their count is dropped. "#,##0"
    // ends with 0 and grouping on, while "0,," ends with 2.
    FDisplayFactor = 0;
    AddPlaceholder(AChar);
    if (FIsDecimal)
        ++FDecimalCount;
    else
        ++FDividendCount;
}

void TgmNumberFormatParser::FixGrouping()
{
    // Grouping needs room for a full group before the first separator.
    if (!FGrouping || FIntegerCount >= 4)
        return;
    // Finds the first digit so that the padding goes behind any leading literal. Grouping is
    // switched on between two digits, so a digit exists here.
    int first = 0;
    while (first < int(FElements.size()) && !FElements[first]->IsDigit())
        ++first;
    // "#,#" has two integer digits and gets two more "#" in front, making four. The stored indexes
    // at or behind the insertion point move along; an unset index of -1 lies before it and stays
    // -1.
    const int missing = 4 - FIntegerCount;
    for (int i = 0; i < missing; ++i)
        FElements.insert(FElements.begin() + first, std::make_unique<TgmNumberFormatElementDigitEmpty>());
    for (int* index : {&FDecimalSeparatorIndex, &FPreFractionIndex})
        if (*index >= first)
            *index += missing;
    FIntegerCount = 4;
}

// Copies the counters as they stand. EndIntegerPart has to run first, or the digits still held in
// FDividendCount are absent from the integer count.
TgmNumericNumberFormatLayout TgmNumberFormatParser::Layout() const
{
    TgmNumericNumberFormatLayout layout;
    layout.IntegerCount = FIntegerCount;
    layout.DecimalCount = FDecimalCount;
    layout.DecimalSeparatorIndex = FDecimalSeparatorIndex;
    layout.ScalingCommas = FDisplayFactor;
    layout.PercentCount = FPercentCount;
    layout.Grouping = FGrouping;
    return layout;
}

void TgmNumberFormatParser::EndIntegerPart()
{
    // The dividend count is folded in before FixGrouping, which measures the padding by
    // FIntegerCount. Clearing it keeps a later call from counting the same digits twice.
    FIntegerCount += FDividendCount;
    FDividendCount = 0;
    FixGrouping();
}

void TgmNumberFormatParser::AddPercent()
{
    ++FPercentCount;
    Add<TgmNumberFormatElementPercent>();
    ++FCurrentIndex;
}

void TgmNumberFormatParser::CloseNumeric()
{
    EndIntegerPart();
    CloseSection(std::make_unique<TgmSimpleNumericNumberFormat>(std::move(FElements), Layout()));
}

void TgmNumberFormatParser::StepNumeric(QChar AChar)
{
    switch (AChar.unicode()) {
    case u'0':
    case u'#':
    case u'?':
        AddDigit(AChar);
        ++FCurrentIndex;
        return;
    case u',':
        // A comma after a digit adds no element, so the digit stays last in the list and further
        // commas are counted too. AddDigit later decides between grouping and scaling. A comma
        // anywhere else is plain text.
        if (!FElements.empty() && FElements.back()->IsDigit())
            ++FDisplayFactor;
        else
            AddLiteral(QStringLiteral(","));
        ++FCurrentIndex;
        return;
    case u'.':
        FIsDecimal = true;
        // The first dot marks the decimal position; later dots are still added as elements but do
        // not move it.
        if (FDecimalSeparatorIndex < 0)
            FDecimalSeparatorIndex = int(FElements.size());
        Add<TgmNumberFormatElementDecimalSeparator>();
        ++FCurrentIndex;
        return;
    case u'%':
        AddPercent();
        return;
    case u'E': {
        // Runs before FExpIndex is taken, because the grouping padding may insert elements and
        // shift it. In "0.00E+00" the mantissa has four elements, so FExpIndex is 4. The "E" and
        // its sign are not stored as elements; a missing sign, also at the end of the code, is an
        // error.
        EndIntegerPart();
        const QChar sign = At(FCurrentIndex + 1);
        if (sign != u'+' && sign != u'-') {
            Error();
            return;
        }
        FExplicitSign = sign == u'+';
        FExpIndex = int(FElements.size());
        FCurrentIndex += 2;
        FState = psExponent;
        return;
    }
    case u'/':
        // A fraction needs a dividend and allows no decimals. Grouping is accepted when a separate
        // integer group exists: "#,##0 0/0" passes, whereas in "#,##0/0" the dividend itself would
        // be grouped and the code is refused.
        if (FIsDecimal || FIntegerCount + FDividendCount == 0 || (FGrouping && FIntegerCount == 0)) {
            Error();
            return;
        }
        // EndIntegerPart is not used here, because it would merge the dividend into the integer
        // part.
        if (FIntegerCount > 0)
            FixGrouping();
        FGrouping = false;
        // Taken after the padding, which could have shifted it. The bar itself is not stored, so
        // the divisor's first element, if it has one, lands at this index.
        FFractionSeparatorIndex = int(FElements.size());
        FDivisor = FDivisorDigits = FDivisorCount = 0;
        FDivisorPow = 10000;
        ++FCurrentIndex;
        FState = psFraction;
        return;
    case u'@':
    case u':':
        Error();
        return;
    case u'[':
        SectionBracket(false);
        return;
    case u';':
        CloseNumeric();
        return;
    default:
        if (IsDatePart(AChar)) {
            Error();
            return;
        }
        StepLiteral(AChar);
        return;
    }
}

void TgmNumberFormatParser::StepExponent(QChar AChar)
{
    switch (AChar.unicode()) {
    case u'0':
    case u'#':
    case u'?':
        // AddDigit is bypassed so that exponent digits leave the integer count, decimal count and
        // grouping untouched.
        AddPlaceholder(AChar);
        ++FExpCount;
        ++FCurrentIndex;
        return;
    case u'.':
        Add<TgmNumberFormatElementDecimalSeparator>();
        ++FCurrentIndex;
        return;
    // Behind the exponent these are plain text: the comma does not scale and the percent sign is
    // not counted in FPercentCount.
    case u',':
    case u'%':
        AddLiteral(QString(AChar));
        ++FCurrentIndex;
        return;
    case u'/':
    case u':':
    case u'@':
        Error();
        return;
    case u'[':
        SectionBracket(false);
        return;
    case u';': {
        // The exponent section neither groups nor scales.
        TgmNumericNumberFormatLayout layout = Layout();
        layout.ScalingCommas = 0;
        layout.Grouping = false;
        CloseSection(std::make_unique<TgmNumericNumberFormatExponent>(std::move(FElements), layout, FExpIndex,
                                                                      FExpCount, FExplicitSign));
        return;
    }
    default:
        StepLiteralNoLetter(AChar);
        return;
    }
}

void TgmNumberFormatParser::StepFraction(QChar AChar)
{
    const auto addDivisorDigit = [&](int ADigit) {
        // At most five digits of an explicit divisor.
        if (FDivisorDigits == 5) {
            Error();
            return;
        }
        // Digits are entered from the ten-thousands place downwards, so the sum is left-aligned in
        // five places: "16" gives 10000 + 6000 = 16000. The closing ";" divides the unused places
        // away.
        FDivisor += FDivisorPow * ADigit;
        FDivisorPow /= 10;
        ++FDivisorDigits;
        // An explicit digit adds no element, so this is the position in the list where the divisor
        // belongs, ahead of any literals read after it.
        FDivisorIndex = int(FElements.size());
        ++FCurrentIndex;
    };
    switch (AChar.unicode()) {
    case u'0':
        // A zero after an explicit digit belongs to the number, as in "?/10"; before one it is a
        // placeholder, as in "?/00".
        if (FDivisorDigits > 0) {
            addDivisorDigit(0);
            return;
        }
        [[fallthrough]];
    case u'#':
    case u'?':
        AddPlaceholder(AChar);
        ++FDivisorCount;
        FDivisorIndex = int(FElements.size());
        ++FCurrentIndex;
        return;
    case u'1': case u'2': case u'3': case u'4': case u'5':
    case u'6': case u'7': case u'8': case u'9':
        addDivisorDigit(AChar.unicode() - u'0');
        return;
    case u'%':
        AddPercent();
        return;
    case u',':
        AddLiteral(QStringLiteral(","));
        ++FCurrentIndex;
        return;
    case u'.':
    case u'/':
    case u':':
    case u'@':
        Error();
        return;
    case u'[':
        SectionBracket(false);
        return;
    case u';': {
        // A bar with neither digits nor placeholders behind it has no divisor, so the code is
        // invalid.
        if (FDivisorDigits == 0 && FDivisorCount == 0) {
            Error();
            return;
        }
        if (FDivisorIndex < 0)
            FDivisorIndex = int(FElements.size());
        TgmNumericNumberFormatLayout layout;
        layout.IntegerCount = FIntegerCount;
        layout.PercentCount = FPercentCount;
        // Explicit digits take precedence when the divisor also holds placeholders.
        if (FDivisorDigits > 0) {
            // Undoes the left alignment: two digits leave three unused places, so the scale is
            // 1000 and 16000 becomes 16. With five digits the scale stays 1.
            int scale = 1;
            for (int i = FDivisorDigits; i < 5; ++i)
                scale *= 10;
            CloseSection(std::make_unique<TgmExplicitNumericFractionNumberFormat>(
                std::move(FElements), layout, FPreFractionIndex, FFractionSeparatorIndex, FDividendCount,
                FDivisor / scale, FDivisorIndex));
        } else {
            CloseSection(std::make_unique<TgmNumericFractionNumberFormat>(std::move(FElements), layout,
                                                                          FPreFractionIndex, FFractionSeparatorIndex,
                                                                          FDividendCount, FDivisorCount,
                                                                          FDivisorIndex));
        }
        return;
    }
    default:
        StepLiteralNoLetter(AChar);
        return;
    }
}
