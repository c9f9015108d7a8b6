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

#include "spreadsheet/formulas/NumberFormatParser.h"

#include "spreadsheet/formulas/NumberFormatColors.h"

namespace
{

// Locale numbers that select a system format instead of a culture: CloseDateTime compares the
// section's locale with them. "[$-F800]" is read as hexadecimal F800 and matches this one.
constexpr int LocaleSystemLongDate = 0xF800;
constexpr int LocaleSystemLongTime = 0xF400;
// The letters that mean a date or time part in a code.
constexpr QStringView DateLetters = u"adhmsybeg";

// The set holds small letters only, so the caller must fold the character first; an unfolded "D"
// would not be found.
bool IsDateLetter(QChar ALower) { return DateLetters.contains(ALower); }

// Serves as both a type test and a cast: the result is null when the element is of another class.
template <typename T>
const T* As(const std::unique_ptr<TgmNumberFormatElement>& AElement)
{
    return dynamic_cast<const T*>(AElement.get());
}

bool IsTimeElement(const TgmNumberFormatElement* AElement)
{
    return dynamic_cast<const TgmNumberFormatElementTimeBase*>(AElement) != nullptr;
}

} // namespace

TgmNumberFormatLocalizer::TgmNumberFormatLocalizer()
{
    GenerateDesignators();
}

// Bits are ORed in, so a character can carry several meanings; "/" ends up as fraction bar and as
// date separator. Characters past the table's end are dropped without a sign.
void TgmNumberFormatLocalizer::AddDesignator(QChar AChar, quint32 AMask)
{
    if (AChar.unicode() < FDesignators.size())
        FDesignators[AChar.unicode()] |= AMask;
}

void TgmNumberFormatLocalizer::AddSeparator(QChar AChar, TgmNumberFormatDesignatorBit ABit)
{
    AddDesignator(AChar, gmDesignatorMask(ABit));
}

// Only small letters are entered, which is why Designators folds its argument before the lookup.
// Letters with two bits ("a", "m", "g") are ambiguous by themselves; the parser settles them from
// what stands around them.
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

// Scans from the lowest character code, so when several characters share a bit the lowest one is
// returned; a null QChar means that no character has it.
QChar TgmNumberFormatLocalizer::CharOf(TgmNumberFormatDesignatorBit ABit) const
{
    for (size_t i = 0; i < FDesignators.size(); ++i)
        if (FDesignators[i] & gmDesignatorMask(ABit))
            return QChar(char16_t(i));
    return QChar();
}

// The id wins over the code: for id 14 the code is not even looked at. The result is null when a
// section of the code cannot be parsed.
std::unique_ptr<TgmNumberFormat> TgmNumberFormatParser::Parse(const QString& ACode, int AId)
{
    if (AId == 14)
        return std::make_unique<TgmDateTimeSystemShortDateNumberFormat>();
    if (ACode.isEmpty())
        return std::make_unique<TgmGeneralNumberFormat>();
    TgmNumberFormatParser parser(ACode);
    return parser.Run();
}

// The added ";" lets the last section close the same way as the others: "0" is parsed as "0;". It
// also means that the character after the current one exists wherever a user's own character is
// being read.
TgmNumberFormatParser::TgmNumberFormatParser(const QString& ACode) : FFormatString(ACode + u';') {}

// Collects one format per section. Up to three sections are parsed from the start state, a fourth
// only as text or General, and a failed section fails the whole code. A single section without a
// condition is returned as it is; otherwise the sections are wrapped together.
std::unique_ptr<TgmNumberFormat> TgmNumberFormatParser::Run()
{
    const int length = int(FFormatString.size());
    while (FCurrentIndex < length) {
        if (FFormats.size() == 3) {
            // The fourth section is for texts; failing that, "General".
            const int start = FCurrentIndex;
            if (!ParseSection(psText)) {
                // ParseSection leaves the error flag set and the index where it failed. Both must
                // be put back before the second try: with the flag still set its loop would not
                // run at all. "0;0;0;General" comes this way, because "G" is refused in a text
                // section.
                FErrorState = false;
                FElements.clear();
                FCurrentIndex = start;
                if (!ParseSection(psGeneral))
                    return nullptr;
            }
            // Nothing may follow the fourth section, so "0;0;0;General;0" is refused here.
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
    // The mark has to be set before the list is moved into the conditional format below. When the
    // second section is of a class the cast does not accept, the pointer is null and nothing is
    // marked.
    if (auto* negative = FFormats.size() > 1 ? dynamic_cast<TgmSimpleNumericNumberFormat*>(FFormats[1].get())
                                             : nullptr)
        negative->SetIsNegativePart(true);
    return std::make_unique<TgmConditionalNumberFormat>(std::move(FFormats));
}

// Clears what belongs to one section. The position, the finished formats, the error flag and FPart
// are left alone, so a caller that tries a section again must restore the position and the flag
// itself. An index of -1 means "not seen".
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
    // The weight of an explicit divisor's first digit: the digits are filled in from the left of a
    // five-digit number and scaled down when the section closes.
    FDivisorPow = 10000;
    FDivisorIndex = -1;
    FElapsed = false;
    FMillisecondDigits = 0;
    FLocale = nullptr;
    FGeneralRead = false;
}

// Runs steps until one of them delivers FPart or reports an error. To keep the loop finite, a step
// must move the index, change the state, deliver a part or fail. On failure the error flag stays
// set for the caller.
bool TgmNumberFormatParser::ParseSection(TState AState)
{
    ResetSection();
    FState = AState;
    const int length = int(FFormatString.size());
    while (!FPart && !FErrorState) {
        // Reached when the closing ";" was swallowed as an escaped character: the code "0\"
        // becomes "0\;", the backslash takes the ";" as a literal, and no section end is left.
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
    // The move leaves FPart null, which the loop relies on when the next section starts.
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

// Counts without regard to case, so "Mm" is a run of two. The ";" at the end of the string stops
// the count at the latest.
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

// Expects the index on "[" and does not move it; the callers do that from AClose. The search runs
// to the next "]" even past a ";", so a bracket's contents may hold one.
bool TgmNumberFormatParser::ReadBracket(QString& AInside, int& AClose) const
{
    AClose = int(FFormatString.indexOf(u']', FCurrentIndex + 1));
    if (AClose < 0)
        return false;
    AInside = FFormatString.mid(FCurrentIndex + 1, AClose - FCurrentIndex - 1);
    return true;
}

// One letter repeated, in either case: "hh" and "Hh" pass, "hm" and an empty bracket do not.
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

// Splits "$currency-locale" at the first dash. "$kr-41D" gives "kr" and 0x41D, which is 1053;
// "$-F800" gives an empty currency; "$kr" has no locale, so -1. A locale that is not hexadecimal
// or exceeds 0x7FFFFFFF also becomes -1, but the bracket still counts as a locale bracket.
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

// Shared by the states for characters that have no meaning of their own there. "*", "_" and "\"
// take the following character with them unread, so an escaped ";" does not end the section.
void TgmNumberFormatParser::StepLiteral(QChar AChar)
{
    const int length = int(FFormatString.size());
    switch (AChar.unicode()) {
    case u'*':
        Add<TgmNumberFormatElementAsterisk>(QString(At(FCurrentIndex + 1)));
        FCurrentIndex += 2;
        return;
    case u'_':
        // The character after "_" is skipped without being kept in the element.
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
        // In the code 0"ab the string is 0"ab; with length 5. No closing quote is found, so the
        // end is 4, the text is the two characters from index 2, and the index is left on the ";".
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

// --- start state ---------------------------------------------------------

void TgmNumberFormatParser::StepStart(QChar AChar)
{
    const QChar lower = AChar.toLower();
    // Must come before the date letters: folded to "e" it would pass as a year letter. A capital E
    // has a meaning only after digits.
    if (AChar == u'E') {
        Error();
        return;
    }
    // Asked before the date letters because "g" alone is an era. The index stays on the word, and
    // StepGeneral reads it.
    if (lower == u'g' && StartsWithGeneral()) {
        FState = psGeneral;
        return;
    }
    // Only the state changes; the next step reads the same character again in the new state.
    // Literals, colours and conditions gathered so far stay in FElements and become part of that
    // section.
    if (IsDateLetter(lower)) {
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

// The order of the tests decides the meaning: colour, locale, elapsed time, and last a condition.
// Unlike SectionBracket, the condition is taken here without asking whether it is a comparison. A
// "[" with no "]" after it is a plain character.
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
        // The state to return to if the trial fails. Elements before the bracket are not altered
        // by the trial: the start state has added no date or time parts that a later AM/PM or
        // seconds could change, so cutting the list back to this length is enough.
        const size_t elementCount = FElements.size();
        const TgmNumberFormatElementDisplayLocale* locale = FLocale;
        FState = psDateTime;
        while (!FPart && !FErrorState && FCurrentIndex < FFormatString.size())
            Step();
        // The trial has parsed the section to its end, so ParseSection's loop finds FPart and
        // stops too.
        if (FPart && !FErrorState)
            return;
        // For "[h]0" the date-time state refuses the "0". All that the trial touched is put back,
        // and "h" becomes a condition in front of a numeric section. FLocale must go back as well,
        // since it may point to an element that the resize destroys.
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

// Brackets met after the section's kind is known. An empty "[]" is literal text here. The elapsed
// form is open to the date-time state alone, through AAllowElapsed.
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
        // A date-time section takes one locale, counting one read in the start state. In the other
        // states a later locale replaces the earlier one.
        if (FState == psDateTime && FLocale) {
            Error();
            return;
        }
        FLocale = Add<TgmNumberFormatElementDisplayLocale>(currency, localeId);
        return;
    }
    if (AAllowElapsed && IsElapsedBracket(inside)) {
        // One elapsed part per section: "[h] [mm]" fails here at the second bracket.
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
    // The element is built first because it does the parsing of the text; it joins the list only
    // if it proves to be a comparison, and anything else fails the section.
    auto condition = std::make_unique<TgmNumberFormatElementExprCondition>(inside);
    if (!condition->IsComparison()) {
        Error();
        return;
    }
    FElements.push_back(std::move(condition));
}

// --- date-time state -----------------------------------------------------

bool TgmNumberFormatParser::IsMinuteContext() const
{
    // Looks back for the nearest date or time part, past literals and AM/PM. One or two "m" after
    // hours are therefore minutes, while after a day, or with nothing before them, they are a
    // month.
    for (auto it = FElements.rbegin(); it != FElements.rend(); ++it) {
        const auto* date = As<TgmNumberFormatElementDateBase>(*it);
        if (!date || As<TgmNumberFormatElementAmPm>(*it))
            continue;
        return IsTimeElement(date);
    }
    return false;
}

// Covers the marker written first, as in "AM/PM h": the hours that follow it directly, apart from
// literals, are on the 12-hour clock. MakeHours12 covers hours that stand before the marker.
bool TgmNumberFormatParser::IsAfterAmPm() const
{
    for (auto it = FElements.rbegin(); it != FElements.rend(); ++it) {
        if (!As<TgmNumberFormatElementDateBase>(*it))
            continue;
        return As<TgmNumberFormatElementAmPm>(*it) != nullptr;
    }
    return false;
}

// Must be called right after the AM/PM element was added: the search starts one element before the
// last and would be out of range on an empty list. In "h mm AM/PM" it passes the minutes and marks
// the hours.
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

// Corrects an "m" that was read as a month before the seconds were seen: in "mm ss" the month of
// count 2 becomes minutes. It must run before the seconds are added, or they would be the nearest
// part. Three or more "m" stay a month name.
void TgmNumberFormatParser::MakeMinutesBeforeSeconds()
{
    for (auto it = FElements.rbegin(); it != FElements.rend(); ++it) {
        const auto* date = As<TgmNumberFormatElementDateBase>(*it);
        if (!date || As<TgmNumberFormatElementAmPm>(*it))
            continue;
        if (const auto* month = As<TgmNumberFormatElementMonth>(*it); month && month->Count() <= 2)
            *it = std::make_unique<TgmNumberFormatElementMinutes>(month->Count(), false);
        return;
    }
}

// With one of the two system locales the elements read are dropped and the system format takes
// their place. Otherwise they move into the format; the elements stay at their addresses when the
// list is moved, so FLocale still points to the right one.
void TgmNumberFormatParser::CloseDateTime()
{
    const int localeId = FLocale ? FLocale->LocaleId() : -1;
    if (localeId == LocaleSystemLongDate)
        FPart = std::make_unique<TgmDateTimeSystemLongDateNumberFormat>();
    else if (localeId == LocaleSystemLongTime)
        FPart = std::make_unique<TgmDateTimeSystemLongTimeNumberFormat>();
    else
        FPart = std::make_unique<TgmDateTimeNumberFormat>(std::move(FElements), FMillisecondDigits, FLocale);
    FElements.clear();
    ++FCurrentIndex;
}

void TgmNumberFormatParser::StepDateTime(QChar AChar)
{
    const QChar lower = AChar.toLower();
    const QStringView rest = QStringView(FFormatString).mid(FCurrentIndex);
    switch (lower.unicode()) {
    case u'a': {
        // The markers are tried from the longest down, before a run of "a" is counted. Both are
        // refused in an elapsed-time section, whose hours do not belong to a clock.
        if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
            if (FElapsed) {
                Error();
                return;
            }
            Add<TgmNumberFormatElementAmPm>(2, false, false);
            MakeHours12();
            FCurrentIndex += 5;
            return;
        }
        if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
            if (FElapsed) {
                Error();
                return;
            }
            // The two flags keep the case of each letter as written: "A/p" gives false and true.
            Add<TgmNumberFormatElementAmPm>(1, rest[0] == u'a', rest[2] == u'p');
            MakeHours12();
            FCurrentIndex += 3;
            return;
        }
        const int run = RunLength(u'a');
        // One or two "a" mean nothing; three give the form of count 3 and longer runs the form of
        // count 4.
        if (run < 3) {
            Error();
            return;
        }
        Add<TgmNumberFormatElementDayOfWeek>(run == 3 ? 3 : 4);
        FCurrentIndex += run;
        return;
    }
    case u'd': {
        const int run = RunLength(u'd');
        Add<TgmNumberFormatElementDay>(qMin(run, 4));
        FCurrentIndex += run;
        return;
    }
    case u'm': {
        const int run = RunLength(u'm');
        // Three or more are a month whatever stands before them. Counts 3, 4 and 5 are kept, and
        // six or more fall back to 4. Shorter runs depend on the part before, and
        // MakeMinutesBeforeSeconds may still change them.
        if (run >= 3)
            Add<TgmNumberFormatElementMonth>(run <= 5 ? run : 4);
        else if (IsMinuteContext())
            Add<TgmNumberFormatElementMinutes>(run, false);
        else
            Add<TgmNumberFormatElementMonth>(run);
        FCurrentIndex += run;
        return;
    }
    case u'y': {
        const int run = RunLength(u'y');
        Add<TgmNumberFormatElementYear>(run <= 2 ? 2 : 4);
        FCurrentIndex += run;
        return;
    }
    case u'e': {
        if (AChar == u'E') {
            Error();
            return;
        }
        // Counted by hand because RunLength ignores case: in "eE" the capital must be left for the
        // next step, which refuses it.
        int run = 0;
        while (At(FCurrentIndex + run) == u'e')
            ++run;
        Add<TgmNumberFormatElementInvariantYear>();
        FCurrentIndex += run;
        return;
    }
    case u'b': {
        const int run = RunLength(u'b');
        const QChar next = At(FCurrentIndex + run);
        if (next == u'1' || next == u'2') {
            Error();
            return;
        }
        Add<TgmNumberFormatElementThaiYear>(run <= 2 ? 2 : 4);
        FCurrentIndex += run;
        return;
    }
    case u'g': {
        // "g" begins both an era and the word General, and the word cannot stand among date parts.
        if (StartsWithGeneral()) {
            Error();
            return;
        }
        const int run = RunLength(u'g');
        Add<TgmNumberFormatElementJapaneseEra>(qMin(run, 3));
        FCurrentIndex += run;
        return;
    }
    case u'h': {
        const int run = RunLength(u'h');
        auto* hours = Add<TgmNumberFormatElementHours>(qMin(run, 2), false);
        hours->SetIs12HourTime(IsAfterAmPm());
        FCurrentIndex += run;
        return;
    }
    case u's': {
        const int run = RunLength(u's');
        // Before the seconds are added, so that the search finds the part in front of them.
        MakeMinutesBeforeSeconds();
        Add<TgmNumberFormatElementSeconds>(qMin(run, 2), false);
        FCurrentIndex += run;
        return;
    }
    default:
        break;
    }
    switch (AChar.unicode()) {
    case u'.': {
        int zeros = 0;
        while (At(FCurrentIndex + 1 + zeros) == u'0')
            ++zeros;
        // A point without zeros is plain text, as in "d.m.y". With zeros it is a fraction of a
        // second: one to three of them, once in a section, so "ss.0000" fails.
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
    // Numeric placeholders and "@" cannot stand in a date; zeros after a point were already taken
    // above. This refusal is also what ends StartBracket's trial for a section such as "[h]0".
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

void TgmNumberFormatParser::AddDigit(QChar AChar)
{
    if (!FElements.empty()) {
        if (!FElements.back()->IsDigit()) {
            FIntegerCount += FDividendCount;
            FDividendCount = 0;
            FPreFractionIndex = int(FElements.size()) - 1;
        } else if (FDisplayFactor == 1) {
            // One comma between two digits: thousands grouping.
            FGrouping = true;
        }
    }
    // Commas followed by a digit do not scale. In "#,##0," the first comma turns on grouping and
    // is forgotten here, so the last one alone is left to scale.
    FDisplayFactor = 0;
    if (AChar == u'0')
        Add<TgmNumberFormatElementDigitZero>();
    else if (AChar == u'#')
        Add<TgmNumberFormatElementDigitEmpty>();
    else
        Add<TgmNumberFormatElementDigitSpace>();
    if (FIsDecimal)
        ++FDecimalCount;
    else
        ++FDividendCount;
}

// Inserts "#" before the first digit until the integer part has four places: "#,#" has two and
// gets two more. FIntegerCount must be up to date, so callers add a finished dividend first.
void TgmNumberFormatParser::FixGrouping()
{
    // Grouping needs room for a full group before the first separator.
    if (!FGrouping || FIntegerCount >= 4)
        return;
    int first = 0;
    while (first < int(FElements.size()) && !FElements[first]->IsDigit())
        ++first;
    const int missing = 4 - FIntegerCount;
    for (int i = 0; i < missing; ++i)
        FElements.insert(FElements.begin() + first, std::make_unique<TgmNumberFormatElementDigitEmpty>());
    // The insertion moves everything from the first digit on. The exponent, fraction and divisor
    // indexes are not adjusted here because they are recorded only after this call.
    for (int* index : {&FDecimalSeparatorIndex, &FPreFractionIndex})
        if (*index >= first)
            *index += missing;
    FIntegerCount = 4;
}

// With no "/" read, the last run of digits was not a dividend after all and joins the integer
// part. This has to precede FixGrouping, which would otherwise pad "#,##0" although it has four
// digits.
void TgmNumberFormatParser::CloseNumeric()
{
    FIntegerCount += FDividendCount;
    FDividendCount = 0;
    FixGrouping();
    TgmNumericNumberFormatLayout layout;
    layout.IntegerCount = FIntegerCount;
    layout.DecimalCount = FDecimalCount;
    layout.DecimalSeparatorIndex = FDecimalSeparatorIndex;
    // Commas with no digit after them: "0,," gives 2.
    layout.ScalingCommas = FDisplayFactor;
    layout.PercentCount = FPercentCount;
    layout.Grouping = FGrouping;
    FPart = std::make_unique<TgmSimpleNumericNumberFormat>(std::move(FElements), layout);
    FElements.clear();
    ++FCurrentIndex;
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
        // Directly after a digit a comma is only counted, and AddDigit or the section's end
        // decides between grouping and scaling. Elsewhere it is text.
        if (!FElements.empty() && FElements.back()->IsDigit())
            ++FDisplayFactor;
        else
            AddLiteral(QStringLiteral(","));
        ++FCurrentIndex;
        return;
    case u'.':
        FIsDecimal = true;
        // The first point is the one that counts; a further one is added as an element but leaves
        // the index alone.
        if (FDecimalSeparatorIndex < 0)
            FDecimalSeparatorIndex = int(FElements.size());
        Add<TgmNumberFormatElementDecimalSeparator>();
        ++FCurrentIndex;
        return;
    case u'%':
        ++FPercentCount;
        Add<TgmNumberFormatElementPercent>();
        ++FCurrentIndex;
        return;
    case u'E': {
        // The mantissa ends here. Its counts and padding must be final before FExpIndex is taken,
        // since padding would shift it. "0.00E+00" gives one integer digit, two decimals,
        // separator index 1 and exponent index 4.
        FIntegerCount += FDividendCount;
        FDividendCount = 0;
        FixGrouping();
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
        // A fraction needs digits before the bar and no decimal point. Grouping is accepted only
        // with a separate integer part, so "#,##0/0" fails.
        if (FIsDecimal || FIntegerCount + FDividendCount == 0 || (FGrouping && FIntegerCount == 0)) {
            Error();
            return;
        }
        if (FIntegerCount > 0)
            FixGrouping();
        FGrouping = false;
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
        // A small "e" is a date letter and fails here, while the capital was taken as an exponent
        // above.
        if (IsDateLetter(AChar.toLower())) {
            Error();
            return;
        }
        StepLiteral(AChar);
        return;
    }
}

// Exponent digits bypass AddDigit so that the mantissa's counts stay as they are. Commas and "%"
// are plain text here, and any unquoted, unescaped letter fails the section.
void TgmNumberFormatParser::StepExponent(QChar AChar)
{
    switch (AChar.unicode()) {
    case u'0':
    case u'#':
    case u'?':
        if (AChar == u'0')
            Add<TgmNumberFormatElementDigitZero>();
        else if (AChar == u'#')
            Add<TgmNumberFormatElementDigitEmpty>();
        else
            Add<TgmNumberFormatElementDigitSpace>();
        ++FExpCount;
        ++FCurrentIndex;
        return;
    case u'.':
        Add<TgmNumberFormatElementDecimalSeparator>();
        ++FCurrentIndex;
        return;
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
        // Grouping and scaling commas are not passed on; grouping has had its effect already,
        // through the digits FixGrouping added.
        TgmNumericNumberFormatLayout layout;
        layout.IntegerCount = FIntegerCount;
        layout.DecimalCount = FDecimalCount;
        layout.DecimalSeparatorIndex = FDecimalSeparatorIndex;
        layout.PercentCount = FPercentCount;
        FPart = std::make_unique<TgmNumericNumberFormatExponent>(std::move(FElements), layout, FExpIndex, FExpCount,
                                                                 FExplicitSign);
        FElements.clear();
        ++FCurrentIndex;
        return;
    }
    default:
        if (AChar.isLetter()) {
            Error();
            return;
        }
        StepLiteral(AChar);
        return;
    }
}

// Reads the divisor, either as placeholders, which become elements, or as a fixed number, whose
// digits are gathered in FDivisor and add no elements.
void TgmNumberFormatParser::StepFraction(QChar AChar)
{
    const auto addDivisorDigit = [&](int ADigit) {
        // At most five digits of an explicit divisor.
        if (FDivisorDigits == 5) {
            Error();
            return;
        }
        // For "16" the 1 adds 10000 and the 6 adds 6000. With two digits read, the section's end
        // divides 16000 by 1000 and gets 16 back.
        FDivisor += FDivisorPow * ADigit;
        FDivisorPow /= 10;
        ++FDivisorDigits;
        FDivisorIndex = int(FElements.size());
        ++FCurrentIndex;
    };
    switch (AChar.unicode()) {
    case u'0':
        // A zero belongs to the number once another digit has begun it, as in "100"; before that
        // it is a placeholder.
        if (FDivisorDigits > 0) {
            addDivisorDigit(0);
            return;
        }
        [[fallthrough]];
    case u'#':
    case u'?':
        if (AChar == u'0')
            Add<TgmNumberFormatElementDigitZero>();
        else if (AChar == u'#')
            Add<TgmNumberFormatElementDigitEmpty>();
        else
            Add<TgmNumberFormatElementDigitSpace>();
        ++FDivisorCount;
        // Taken after the element was added, so it stands one past the last divisor placeholder.
        FDivisorIndex = int(FElements.size());
        ++FCurrentIndex;
        return;
    case u'1': case u'2': case u'3': case u'4': case u'5':
    case u'6': case u'7': case u'8': case u'9':
        addDivisorDigit(AChar.unicode() - u'0');
        return;
    case u'%':
        ++FPercentCount;
        Add<TgmNumberFormatElementPercent>();
        ++FCurrentIndex;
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
        // A bar with nothing after it, as in "#/", is not a fraction.
        if (FDivisorDigits == 0 && FDivisorCount == 0) {
            Error();
            return;
        }
        if (FDivisorIndex < 0)
            FDivisorIndex = int(FElements.size());
        TgmNumericNumberFormatLayout layout;
        layout.IntegerCount = FIntegerCount;
        layout.PercentCount = FPercentCount;
        // A fixed number takes precedence over placeholders. The loop restores the scale for the
        // digits not used: "100" has three, so 10000 is divided by 100.
        if (FDivisorDigits > 0) {
            int scale = 1;
            for (int i = FDivisorDigits; i < 5; ++i)
                scale *= 10;
            FPart = std::make_unique<TgmExplicitNumericFractionNumberFormat>(
                std::move(FElements), layout, FPreFractionIndex, FFractionSeparatorIndex, FDividendCount,
                FDivisor / scale, FDivisorIndex);
        } else {
            FPart = std::make_unique<TgmNumericFractionNumberFormat>(std::move(FElements), layout, FPreFractionIndex,
                                                                     FFractionSeparatorIndex, FDividendCount,
                                                                     FDivisorCount, FDivisorIndex);
        }
        FElements.clear();
        ++FCurrentIndex;
        return;
    }
    default:
        if (AChar.isLetter()) {
            Error();
            return;
        }
        StepLiteral(AChar);
        return;
    }
}

// --- text and general states ---------------------------------------------

void TgmNumberFormatParser::StepText(QChar AChar)
{
    if (AChar == u'@') {
        Add<TgmNumberFormatElementTextContent>();
        ++FCurrentIndex;
        return;
    }
    // Stricter than the other states: even the digits 1 to 9 need a quote or a backslash here. In
    // the fourth section a refusal leads Run to try General instead.
    if ((AChar >= u'1' && AChar <= u'9') || QStringView(u"#?0.%/").contains(AChar) || IsDateLetter(AChar.toLower())) {
        Error();
        return;
    }
    switch (AChar.unicode()) {
    case u'[':
        SectionBracket(false);
        return;
    case u';':
        // A text section must be the last one, closed by the ";" that the constructor added; "@;0"
        // therefore fails.
        if (FCurrentIndex != FFormatString.size() - 1) {
            Error();
            return;
        }
        FPart = std::make_unique<TgmTextNumberFormat>(std::move(FElements));
        FElements.clear();
        ++FCurrentIndex;
        return;
    default:
        StepLiteral(AChar);
        return;
    }
}

void TgmNumberFormatParser::StepGeneral(QChar AChar)
{
    // The word is tested before the date letters, one of which is its first letter. It may stand
    // once in a section, with literals on both sides.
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
    if (QStringView(u"#?0%@").contains(AChar) || IsDateLetter(AChar.toLower())) {
        Error();
        return;
    }
    switch (AChar.unicode()) {
    case u'[':
        SectionBracket(false);
        return;
    case u';': {
        // Possible when Run starts a fourth section directly in this state: in "0;0;0;5" the 5 is
        // a mere literal, no "General" follows, and the code is refused.
        if (!FGeneralRead) {
            Error();
            return;
        }
        // "General" alone needs no element list.
        if (FElements.size() == 1)
            FElements.clear();
        FPart = std::make_unique<TgmGeneralNumberFormat>(std::move(FElements));
        FElements.clear();
        ++FCurrentIndex;
        return;
    }
    default:
        StepLiteral(AChar);
        return;
    }
}
