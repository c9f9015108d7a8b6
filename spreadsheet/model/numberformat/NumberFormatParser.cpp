// The number-format code parser.
//
// Grammar (informal; ";" ends a section and one is appended to every code):
//
//   code      = section [";" section [";" section [";" text-section]]]
//   section   = { literal | bracket } ( numeric | date-time | text | general | ";" )
//   literal   = "\" char | '"' chars '"' | "*" char | "_" char | other char
//   bracket   = "[" colour "]" | "[$" currency ["-" hex-locale] "]"
//             | "[" ("h"+ | "m"+ | "s"+) "]"       elapsed time (date-time only)
//             | "[" comparison number "]"           condition
//   numeric   = digits with "0" "#" "?", "," (grouping between digits, scaling
//               after them), "." and "%", then optionally "E+"/"E-" and
//               exponent digits, or "/" and divisor digits or a number
//   date-time = runs of d m y h s a b e g, "AM/PM", "A/P", ".0" to ".000",
//               ":" and "/"
//   text      = literals and "@"
//   general   = literals around the word "General"
//
// The parser reads the code character by character in one of seven states
// (start, date-time, numeric, exponent, fraction, text, general); the start
// state switches to the others on the first character that decides the
// section's kind. Nothing recurses: a bracket at the start of a section that
// may open an elapsed-time format is tried once in the date-time state, and
// undone into a condition bracket when that fails.

#include "spreadsheet/model/numberformat/NumberFormatParser.h"

#include "spreadsheet/model/numberformat/NumberFormatColors.h"

namespace
{

// The designators of the letters that mean a date or time part.
constexpr quint32 DateDesignators =
    gmDesignatorMask(nfdAmPm) | gmDesignatorMask(nfdDay) | gmDesignatorMask(nfdDayOfWeek) |
    gmDesignatorMask(nfdHours) | gmDesignatorMask(nfdExponent) | gmDesignatorMask(nfdEra) |
    gmDesignatorMask(nfdMinutes) | gmDesignatorMask(nfdMonth) | gmDesignatorMask(nfdSeconds) |
    gmDesignatorMask(nfdBuddhistYear) | gmDesignatorMask(nfdYear);

} // namespace

TgmNumberFormatLocalizer::TgmNumberFormatLocalizer()
{
    GenerateDesignators();
}

void TgmNumberFormatLocalizer::AddDesignator(QChar AChar, quint32 AMask)
{
    if (AChar.unicode() < FDesignators.size())
        FDesignators[AChar.unicode()] |= AMask;
}

void TgmNumberFormatLocalizer::AddSeparator(QChar AChar, TgmNumberFormatDesignatorBit ABit)
{
    AddDesignator(AChar, gmDesignatorMask(ABit));
}

void TgmNumberFormatLocalizer::GenerateDesignators()
{
    AddDesignator(u'a', gmDesignatorMask(nfdAmPm) | gmDesignatorMask(nfdDayOfWeek));
    AddDesignator(u'*', gmDesignatorMask(nfdAsterisk));
    AddDesignator(u'@', gmDesignatorMask(nfdAt));
    AddDesignator(u'\\', gmDesignatorMask(nfdBackslash));
    AddDesignator(u'[', gmDesignatorMask(nfdBracket));
    AddDesignator(u'd', gmDesignatorMask(nfdDay));
    AddDesignator(u'#', gmDesignatorMask(nfdDigitEmpty));
    AddDesignator(u'?', gmDesignatorMask(nfdDigitSpace));
    AddDesignator(u'0', gmDesignatorMask(nfdDigitZero));
    AddDesignator(u';', gmDesignatorMask(nfdSectionEnd));
    AddDesignator(u'h', gmDesignatorMask(nfdHours));
    AddDesignator(u'e', gmDesignatorMask(nfdExponent));
    AddDesignator(u'm', gmDesignatorMask(nfdMinutes) | gmDesignatorMask(nfdMonth));
    AddDesignator(u'%', gmDesignatorMask(nfdPercent));
    AddDesignator(u'"', gmDesignatorMask(nfdQuote));
    AddDesignator(u's', gmDesignatorMask(nfdSeconds));
    AddDesignator(u'b', gmDesignatorMask(nfdBuddhistYear));
    AddDesignator(u'_', gmDesignatorMask(nfdUnderline));
    AddDesignator(u'y', gmDesignatorMask(nfdYear));
    AddDesignator(u'g', gmDesignatorMask(nfdGeneral) | gmDesignatorMask(nfdEra));
    AddDesignator(u'/', gmDesignatorMask(nfdFractionBar));
    // The separators of the invariant culture; codes never use the locale's.
    AddSeparator(u'/', nfdDateSeparator);
    AddSeparator(u'.', nfdDecimalSeparator);
    AddSeparator(u',', nfdThousandsSeparator);
    AddSeparator(u':', nfdTimeSeparator);
}

quint32 TgmNumberFormatLocalizer::Designators(QChar AChar) const
{
    const QChar lower = AChar.toLower();
    return lower.unicode() < FDesignators.size() ? FDesignators[lower.unicode()] : 0;
}

std::unique_ptr<TgmNumberFormat> TgmNumberFormatParser::Parse(const QString& ACode, int AId)
{
    if (AId == 14)
        return std::make_unique<TgmDateTimeSystemShortDateNumberFormat>();
    if (ACode.isEmpty())
        return std::make_unique<TgmGeneralNumberFormat>();
    TgmNumberFormatParser parser(ACode);
    return parser.Run();
}

TgmNumberFormatParser::TgmNumberFormatParser(const QString& ACode) : FFormatString(ACode + u';') {}

std::unique_ptr<TgmNumberFormat> TgmNumberFormatParser::Run()
{
    const int length = int(FFormatString.size());
    while (FCurrentIndex < length) {
        if (FFormats.size() == 3) {
            // The fourth section is for texts; failing that, "General".
            const int start = FCurrentIndex;
            if (!ParseSection(psText)) {
                FErrorState = false;
                FElements.clear();
                FCurrentIndex = start;
                if (!ParseSection(psGeneral))
                    return nullptr;
            }
            if (FCurrentIndex < length)
                return nullptr;
            break;
        }
        if (!ParseSection(psStart))
            return nullptr;
    }
    if (FFormats.empty())
        return std::make_unique<TgmGeneralNumberFormat>();
    // A lone section with a condition shows the General way the numbers
    // that fail it.
    if (FFormats.size() == 1 && !FFormats.front()->Condition())
        return std::move(FFormats.front());
    if (auto* negative = FFormats.size() > 1 ? dynamic_cast<TgmSimpleNumericNumberFormat*>(FFormats[1].get())
                                             : nullptr)
        negative->SetIsNegativePart(true);
    return std::make_unique<TgmConditionalNumberFormat>(std::move(FFormats));
}

void TgmNumberFormatParser::ResetSection()
{
    FElements.clear();
    FIntegerCount = FDividendCount = FDecimalCount = 0;
    FIsDecimal = false;
    FDecimalSeparatorIndex = -1;
    FGrouping = false;
    FDisplayFactor = FPercentCount = 0;
    FExpIndex = -1;
    FExpCount = 0;
    FExplicitSign = false;
    FPreFractionIndex = FFractionSeparatorIndex = -1;
    FDivisor = FDivisorDigits = FDivisorCount = 0;
    FDivisorPow = 10000;
    FDivisorIndex = -1;
    FElapsed = false;
    FMillisecondDigits = 0;
    FLocale = nullptr;
    FGeneralRead = false;
}

void TgmNumberFormatParser::CloseSection(std::unique_ptr<TgmSimpleNumberFormat> APart)
{
    FPart = std::move(APart);
    FElements.clear();
    ++FCurrentIndex; // past the ";"
}

bool TgmNumberFormatParser::ParseSection(TState AState)
{
    ResetSection();
    FState = AState;
    const int length = int(FFormatString.size());
    while (!FPart && !FErrorState) {
        if (FCurrentIndex >= length) {
            Error();
            break;
        }
        Step();
    }
    if (FErrorState) {
        FElements.clear();
        FPart.reset();
        return false;
    }
    FFormats.push_back(std::move(FPart));
    return true;
}

void TgmNumberFormatParser::Step()
{
    const QChar c = At(FCurrentIndex);
    switch (FState) {
    case psStart: StepStart(c); break;
    case psDateTime: StepDateTime(c); break;
    case psNumeric: StepNumeric(c); break;
    case psExponent: StepExponent(c); break;
    case psFraction: StepFraction(c); break;
    case psText: StepText(c); break;
    case psGeneral: StepGeneral(c); break;
    }
}

bool TgmNumberFormatParser::IsDatePart(QChar AChar) const
{
    return (FLocalizer.Designators(AChar) & DateDesignators) != 0;
}

int TgmNumberFormatParser::RunLength(QChar ALower) const
{
    int run = 0;
    while (At(FCurrentIndex + run).toLower() == ALower)
        ++run;
    return run;
}

bool TgmNumberFormatParser::StartsWithGeneral() const
{
    return QStringView(FFormatString).mid(FCurrentIndex).startsWith(FLocalizer.GeneralDesignator(),
                                                                    Qt::CaseInsensitive);
}

bool TgmNumberFormatParser::ReadBracket(QString& AInside, int& AClose) const
{
    AClose = int(FFormatString.indexOf(u']', FCurrentIndex + 1));
    if (AClose < 0)
        return false;
    AInside = FFormatString.mid(FCurrentIndex + 1, AClose - FCurrentIndex - 1);
    return true;
}

bool TgmNumberFormatParser::IsElapsedBracket(const QString& AInside)
{
    if (AInside.isEmpty())
        return false;
    const QChar first = AInside[0].toLower();
    if (first != u'h' && first != u'm' && first != u's')
        return false;
    for (QChar c : AInside)
        if (c.toLower() != first)
            return false;
    return true;
}

bool TgmNumberFormatParser::ParseLocale(const QString& AInside, QString& ACurrency, int& ALocaleId)
{
    if (!AInside.startsWith(u'$'))
        return false;
    const qsizetype dash = AInside.indexOf(u'-', 1);
    if (dash < 0) {
        ACurrency = AInside.mid(1);
        ALocaleId = -1;
        return true;
    }
    ACurrency = AInside.mid(1, dash - 1);
    bool ok = false;
    const qlonglong id = AInside.mid(dash + 1).toLongLong(&ok, 16);
    ALocaleId = ok && id >= 0 && id <= 0x7FFFFFFF ? int(id) : -1;
    return true;
}

void TgmNumberFormatParser::StepLiteral(QChar AChar)
{
    const int length = int(FFormatString.size());
    switch (AChar.unicode()) {
    case u'*':
        Add<TgmNumberFormatElementAsterisk>(QString(At(FCurrentIndex + 1)));
        FCurrentIndex += 2;
        return;
    case u'_':
        Add<TgmNumberFormatElementUnderline>();
        FCurrentIndex += 2;
        return;
    case u'\\':
        AddLiteral(QString(At(FCurrentIndex + 1)));
        FCurrentIndex += 2;
        return;
    case u'"': {
        // An unterminated quote takes the text up to the end of the code.
        // The appended ";" stays to close the section.
        const qsizetype close = FFormatString.indexOf(u'"', FCurrentIndex + 1);
        const qsizetype end = close < 0 ? length - 1 : close;
        Add<TgmNumberFormatElementQuotedText>(FFormatString.mid(FCurrentIndex + 1, end - FCurrentIndex - 1));
        FCurrentIndex = int(close < 0 ? end : end + 1);
        return;
    }
    default:
        AddLiteral(QString(AChar));
        ++FCurrentIndex;
        return;
    }
}

void TgmNumberFormatParser::StepLiteralNoLetter(QChar AChar)
{
    if (AChar.isLetter())
        Error();
    else
        StepLiteral(AChar);
}

// --- start state ---------------------------------------------------------

void TgmNumberFormatParser::StepStart(QChar AChar)
{
    const QChar lower = AChar.toLower();
    if (AChar == u'E') {
        Error();
        return;
    }
    if (lower == u'g' && StartsWithGeneral()) {
        FState = psGeneral;
        return;
    }
    if (IsDatePart(AChar)) {
        FState = psDateTime;
        return;
    }
    switch (AChar.unicode()) {
    case u'#':
    case u'?':
    case u'0':
    case u'.':
    case u'%':
        FState = psNumeric;
        return;
    case u'@':
        FState = psText;
        return;
    case u'[':
        StartBracket();
        return;
    case u';':
        // Literals only: a numeric section without placeholders.
        CloseNumeric();
        return;
    case u'/':
        Error();
        return;
    default:
        StepLiteral(AChar);
        return;
    }
}

void TgmNumberFormatParser::StartBracket()
{
    QString inside;
    int close = 0;
    if (!ReadBracket(inside, close)) {
        AddLiteral(QStringLiteral("["));
        ++FCurrentIndex;
        return;
    }
    if (const std::optional<TColor> color = gmNumberFormatParseColor(inside)) {
        Add<TgmNumberFormatElementColor>(*color);
        FCurrentIndex = close + 1;
        return;
    }
    QString currency;
    int localeId = -1;
    if (ParseLocale(inside, currency, localeId)) {
        FLocale = Add<TgmNumberFormatElementDisplayLocale>(currency, localeId);
        FCurrentIndex = close + 1;
        return;
    }
    if (IsElapsedBracket(inside)) {
        // [h], [mm], [ss] start an elapsed-time section; when the rest of the
        // section is not one, the bracket is taken as a condition.
        const int start = FCurrentIndex;
        const size_t elementCount = FElements.size();
        const TgmNumberFormatElementDisplayLocale* locale = FLocale;
        FState = psDateTime;
        while (!FPart && !FErrorState && FCurrentIndex < FFormatString.size())
            Step();
        if (FPart && !FErrorState)
            return;
        FPart.reset();
        FErrorState = false;
        FElements.resize(elementCount);
        FCurrentIndex = start;
        FElapsed = false;
        FMillisecondDigits = 0;
        FLocale = locale;
        FState = psStart;
    }
    Add<TgmNumberFormatElementExprCondition>(inside);
    FCurrentIndex = close + 1;
}

void TgmNumberFormatParser::SectionBracket(bool AAllowElapsed)
{
    QString inside;
    int close = 0;
    if (!ReadBracket(inside, close) || inside.isEmpty()) {
        AddLiteral(QStringLiteral("["));
        ++FCurrentIndex;
        return;
    }
    FCurrentIndex = close + 1;
    if (const std::optional<TColor> color = gmNumberFormatParseColor(inside)) {
        // A colour renders nothing, so where it stands does not matter;
        // appending keeps the recorded element indexes valid.
        Add<TgmNumberFormatElementColor>(*color);
        return;
    }
    QString currency;
    int localeId = -1;
    if (ParseLocale(inside, currency, localeId)) {
        if (FState == psDateTime && FLocale) {
            Error();
            return;
        }
        FLocale = Add<TgmNumberFormatElementDisplayLocale>(currency, localeId);
        return;
    }
    if (AAllowElapsed && IsElapsedBracket(inside)) {
        if (FElapsed) {
            Error();
            return;
        }
        FElapsed = true;
        const QChar letter = inside[0].toLower();
        const int count = int(inside.size());
        if (letter == u'h')
            Add<TgmNumberFormatElementHours>(count, true);
        else if (letter == u'm')
            Add<TgmNumberFormatElementMinutes>(count, true);
        else
            Add<TgmNumberFormatElementSeconds>(count, true);
        return;
    }
    auto condition = std::make_unique<TgmNumberFormatElementExprCondition>(inside);
    if (!condition->IsComparison()) {
        Error();
        return;
    }
    FElements.push_back(std::move(condition));
}

// --- text and general states ---------------------------------------------

void TgmNumberFormatParser::StepText(QChar AChar)
{
    if (AChar == u'@') {
        Add<TgmNumberFormatElementTextContent>();
        ++FCurrentIndex;
        return;
    }
    if ((AChar >= u'1' && AChar <= u'9') || QStringView(u"#?0.%/").contains(AChar) || IsDatePart(AChar)) {
        Error();
        return;
    }
    switch (AChar.unicode()) {
    case u'[':
        SectionBracket(false);
        return;
    case u';':
        if (FCurrentIndex != FFormatString.size() - 1) {
            Error();
            return;
        }
        CloseSection(std::make_unique<TgmTextNumberFormat>(std::move(FElements)));
        return;
    default:
        StepLiteral(AChar);
        return;
    }
}

void TgmNumberFormatParser::StepGeneral(QChar AChar)
{
    if (AChar.toLower() == u'g' && StartsWithGeneral()) {
        if (FGeneralRead) {
            Error();
            return;
        }
        FGeneralRead = true;
        Add<TgmNumberFormatElementGeneral>();
        FCurrentIndex += int(FLocalizer.GeneralDesignator().size());
        return;
    }
    if (QStringView(u"#?0%@").contains(AChar) || IsDatePart(AChar)) {
        Error();
        return;
    }
    switch (AChar.unicode()) {
    case u'[':
        SectionBracket(false);
        return;
    case u';': {
        if (!FGeneralRead) {
            Error();
            return;
        }
        // "General" alone needs no element list.
        if (FElements.size() == 1)
            FElements.clear();
        auto section = std::make_unique<TgmGeneralNumberFormat>(std::move(FElements));
        section->SetIsTextPart(FFormats.size() == 3);
        CloseSection(std::move(section));
        return;
    }
    default:
        StepLiteral(AChar);
        return;
    }
}
