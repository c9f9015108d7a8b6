/*
 * Holds the outcome of calculating a formula: a stack of value tokens and an error code, with
 * methods that read values and arguments from them. FValues is the stack, and FTemporaryTokens
 * lists the tokens on it that this object must destroy; the others are borrowed. An argument is
 * calculated by FOwner into a separate result, whose value and error are copied back here and then
 * converted to a number, date, text or condition. The error code is shared by these steps, so
 * callers ask Validate() before they use a value. The free functions read dates from text and turn
 * values back into text.
 */
#include "spreadsheet/formulas/FormulaResult.h"

#include "platform/DateTime.h"
#include "platform/FloatText.h"
#include "platform/LocaleFormatSettings.h"
#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/model/base/ValueUtils.h"
#include "spreadsheet/formulas/Vectors.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// The month of a name, 1 to 12, in English or in the settings' language
// (full or short); 0 for any other word.
int FormulaMonthOfName(const QString& AWord, const TuiFormatSettings& ASettings)
{
    // The English names are tried whatever the settings' language is, and their short forms are
    // simply the first three letters.
    static const char* const english[] = {"january", "february", "march",     "april",   "may",      "june",
                                          "july",    "august",   "september", "october", "november", "december"};
    for (int m = 0; m < 12; ++m) {
        const QString full = QString::fromLatin1(english[m]);
        // A month name left empty in the settings is skipped, so it can't match an empty word.
        if (AWord.compare(full, Qt::CaseInsensitive) == 0 || AWord.compare(full.left(3), Qt::CaseInsensitive) == 0 ||
            (!ASettings.LongMonthNames[size_t(m)].isEmpty() &&
             AWord.compare(ASettings.LongMonthNames[size_t(m)], Qt::CaseInsensitive) == 0) ||
            (!ASettings.ShortMonthNames[size_t(m)].isEmpty() &&
             AWord.compare(ASettings.ShortMonthNames[size_t(m)], Qt::CaseInsensitive) == 0))
            return m + 1;
    }
    return 0;
}

// A date whose month is named: day, month, year ("15-Mar-2024", "15 March
// 2024") or month, day, year ("March 15, 2024").
bool FormulaReadMonthNameDate(const QString& AText, const TuiFormatSettings& ASettings, double& AValue)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,\\-/.]+"));
    const QStringList parts = AText.split(separators, Qt::SkipEmptyParts);
    // Runs of separators count as one, so "March 15, 2024" gives three parts. Month and year alone
    // give two and are no date here.
    if (parts.size() != 3)
        return false;
    bool dayOk = false;
    bool yearOk = false;
    int day = 0;
    // The middle part is tried as the month first, which decides where the day stands. If neither
    // of the first two parts is a month, month stays 0 and the text is refused below.
    int month = FormulaMonthOfName(parts[1], ASettings);
    if (month > 0) {
        day = parts[0].toInt(&dayOk);
    } else {
        month = FormulaMonthOfName(parts[0], ASettings);
        day = parts[1].toInt(&dayOk);
    }
    int year = parts[2].toInt(&yearOk);
    if (month == 0 || !dayOk || !yearOk || year < 0)
        return false;
    // The length of the text decides, not its value: "29" becomes 2029 and "30" becomes 1930,
    // while "0029" stays the year 29.
    if (parts[2].size() <= 2)
        year += year < 30 ? 2000 : 1900;
    return uiTryEncodeDate(year, month, day, AValue);
}

// A date, a time or both as a text reads in a formula: the typed forms,
// named months, and 24:00 as the end of the day. Spaces around the text
// make it no date (" 2024-01-10 " stays a text).
bool FormulaReadDateTimeText(const QString& AText, const TuiFormatSettings& ASettings, double& AValue)
{
    if (AText.isEmpty() || AText.front().isSpace() || AText.back().isSpace())
        return false;
    // AValue is filled by whichever reader succeeds. The typed forms go first, and named months
    // are tried when those fail.
    if (gmSpreadSheetTryStrToDateTime(AText, AValue, ASettings) || FormulaReadMonthNameDate(AText, ASettings, AValue))
        return true;
    static const QRegularExpression midnight(QStringLiteral("^24:00(:00)?$"));
    if (midnight.match(AText).hasMatch()) {
        // One whole day, as a time of day is a fraction of 1.
        AValue = 1;
        return true;
    }
    return false;
}

// Stands in when there is no owner or the owner has no settings. It is static so that
// FormatSettings() can return a reference that outlives the call.
const TgmSpreadSheetFormatSettings& DefaultFormatSettings()
{
    static const TgmSpreadSheetFormatSettings settings;
    return settings;
}

} // namespace

// The owner is kept as a plain pointer and isn't destroyed here. It may be null, and the methods
// that need it check for that.
TgmSpreadSheetFormulaResult::TgmSpreadSheetFormulaResult(TgmSpreadSheetCustomFormula* AOwner) : FOwner(AOwner)
{
    FTemporaryTokens.reserve(4);
    FValues.reserve(4);
}

TgmSpreadSheetFormulaResult::~TgmSpreadSheetFormulaResult()
{
    // The owner may still point at this object as its result or as the sub-result being
    // calculated. Both pointers are reset, or they would dangle after the destruction.
    if (FOwner && FOwner->FResultValue == this)
        FOwner->FResultValue = nullptr;
    if (FOwner && FOwner->CalculatingSubResult() == this)
        FOwner->SetCalculatingSubResult(nullptr);
    Clear();
}

const TgmSpreadSheetFormatSettings& TgmSpreadSheetFormulaResult::FormatSettings() const
{
    const TgmSpreadSheetFormatSettings* settings = FOwner ? FOwner->FormatSettings() : nullptr;
    return settings ? *settings : DefaultFormatSettings();
}

// ---------------------------------------------------------------------------
// Stack

void TgmSpreadSheetFormulaResult::Add(TgmSpreadSheetFormulaToken* AValue)
{
    // The token is borrowed: it goes on the stack but not into FTemporaryTokens, so clearing
    // leaves it alive. It must outlive its place on the stack.
    FValues.push_back(AValue);
}

// Takes ownership. The token enters both lists, and ClearValues() or Delete() destroys it unless
// it is extracted first.
void TgmSpreadSheetFormulaResult::AddTemporary(TgmSpreadSheetFormulaToken* AValue)
{
    AValue->SetOwnerOfTree(FOwner);
    FTemporaryTokens.push_back(AValue);
    FValues.push_back(AValue);
}

void TgmSpreadSheetFormulaResult::AddValue(double AValue)
{
    AddTemporary(new TgmSpreadSheetFormulaFloatValueToken(AValue));
}

void TgmSpreadSheetFormulaResult::AddValue(long double AValue)
{
    // Narrowed to double and wrapped in a variant token, unlike the double overload, which makes a
    // float token.
    AddValue(TuiVariant(double(AValue)));
}

void TgmSpreadSheetFormulaResult::AddValue(qint32 AValue)
{
    AddTemporary(new TgmSpreadSheetFormulaIntegerValueToken(AValue));
}

void TgmSpreadSheetFormulaResult::AddValue(const QString& AValue)
{
    AddTemporary(new TgmSpreadSheetFormulaStringValueToken(AValue));
}

void TgmSpreadSheetFormulaResult::AddDateTimeValue(double AValue)
{
    AddTemporary(new TgmSpreadSheetFormulaDateTimeValueToken(AValue));
}

void TgmSpreadSheetFormulaResult::AddValue(const TuiVariant& AValue)
{
    AddTemporary(new TgmSpreadSheetFormulaVariantToken(AValue));
}

// Takes ownership of AValue, which is destroyed on return whether or not it held an error. A valid
// result hands its tokens over; a failed one passes on its error code alone.
void TgmSpreadSheetFormulaResult::AddResultValue(TgmSpreadSheetFormulaResult* AValue)
{
    if (!AValue) {
        SetError(ecValue);
        return;
    }
    std::unique_ptr<TgmSpreadSheetFormulaResult> other(AValue);
    if (other->Validate()) {
        for (TgmSpreadSheetFormulaToken* token : other->FTemporaryTokens) {
            // The tokens change hands here, so their trees must refer to this result's owner from
            // now on.
            token->SetOwnerOfTree(FOwner);
            FTemporaryTokens.push_back(token);
        }
        // Borrowed tokens come along too, and the order is kept, so the other result's top value
        // becomes the top here.
        FValues.insert(FValues.end(), other->FValues.begin(), other->FValues.end());
        // Both lists must be emptied before the other result is destroyed, or its destructor would
        // destroy tokens that now belong here.
        other->FTemporaryTokens.clear();
        other->FValues.clear();
    } else {
        FErrorCode = other->FErrorCode;
    }
}

// Resets the error and the circular flag as well as the values, whereas ClearValues() leaves both
// as they are.
void TgmSpreadSheetFormulaResult::Clear()
{
    FErrorCode = ecNone;
    FHasCircularReferences = false;
    ClearValues();
}

void TgmSpreadSheetFormulaResult::ClearValues()
{
    std::vector<TgmSpreadSheetFormulaToken*> owned;
    // Both member lists are emptied before the first token is destroyed, so they hold no pointer
    // to a dead token while the loop runs.
    owned.swap(FTemporaryTokens);
    FValues.clear();
    for (TgmSpreadSheetFormulaToken* token : owned) {
        TgmSpreadSheetFormulaToken* chain = token;
        TgmSpreadSheetFormulaToken::DestroyTokens(chain);
    }
}

bool TgmSpreadSheetFormulaResult::IsOwned(const TgmSpreadSheetFormulaToken* AToken) const
{
    // Searched from the end, because the tokens asked about tend to be the latest ones pushed on a
    // stack.
    return std::find(FTemporaryTokens.rbegin(), FTemporaryTokens.rend(), AToken) != FTemporaryTokens.rend();
}

// An index out of range is ignored. The token leaves the stack in any case but is destroyed only
// if this result owns it.
void TgmSpreadSheetFormulaResult::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        return;
    TgmSpreadSheetFormulaToken* token = FValues[size_t(AIndex)];
    FValues.erase(FValues.begin() + AIndex);
    auto owned = std::find(FTemporaryTokens.rbegin(), FTemporaryTokens.rend(), token);
    if (owned != FTemporaryTokens.rend()) {
        // Turns a reverse iterator into a forward one for the same element. For the last element
        // base() is end(), so the step by std::next is needed to point at the element itself.
        FTemporaryTokens.erase(std::next(owned).base());
        TgmSpreadSheetFormulaToken::DestroyTokens(token);
    }
}

// Takes the token out of both lists without destroying it. When AOwnership comes back true, the
// caller must destroy it.
void TgmSpreadSheetFormulaResult::ExtractToken(TgmSpreadSheetFormulaToken* AToken, bool& AOwnership)
{
    auto value = std::find(FValues.rbegin(), FValues.rend(), AToken);
    if (value != FValues.rend())
        FValues.erase(std::next(value).base());
    auto owned = std::find(FTemporaryTokens.rbegin(), FTemporaryTokens.rend(), AToken);
    AOwnership = owned != FTemporaryTokens.rend();
    if (AOwnership)
        FTemporaryTokens.erase(std::next(owned).base());
}

// Pops the top token. Null is returned only for an error; an empty stack gives a new null token,
// which the caller owns, so callers needn't treat emptiness as a case of its own.
TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaResult::ExtractValueToken(bool& AOwnership)
{
    AOwnership = false;
    if (!Validate())
        return nullptr;
    if (FValues.empty()) {
        AOwnership = true;
        auto* token = new TgmSpreadSheetFormulaNullToken();
        token->SetOwnerOfTree(FOwner);
        return token;
    }
    TgmSpreadSheetFormulaToken* token = FValues.back();
    ExtractToken(token, AOwnership);
    return token;
}

// Pops the top value, with references resolved against the owner's anchor cell. After an error it
// gives Null and a false flag. Reading the token may itself set FErrorCode, so check Validate()
// afterwards.
TuiVariant TgmSpreadSheetFormulaResult::ExtractValue(bool& ACanConvertStrToNumber)
{
    bool owned = false;
    TgmSpreadSheetFormulaToken* token = ExtractValueToken(owned);
    if (!token) {
        ACanConvertStrToNumber = false;
        return TuiVariant::Null();
    }
    ACanConvertStrToNumber = token->CanConvertStrToNumber();
    TuiVariant value;
    const QPoint anchor = FOwner ? FOwner->Anchor() : QPoint();
    token->GetValueRelatedWithCell(anchor, value, FErrorCode);
    // The token may be destroyed only now, after both the flag and the value have been read from
    // it.
    if (owned)
        TgmSpreadSheetFormulaToken::DestroyTokens(token);
    return value;
}

QString TgmSpreadSheetFormulaResult::ExtractStringValue()
{
    // This conversion, rather than the variant's own text, makes a boolean TRUE or FALSE and a
    // date its plain number.
    return gmSpreadSheetFormulaValueToText(ExtractValue(), FormatSettings().Data);
}

bool TgmSpreadSheetFormulaResult::ExtractNumericValue(TuiVariant& AValue)
{
    bool owned = false;
    TgmSpreadSheetFormulaToken* token = ExtractValueToken(owned);
    if (!token) {
        AValue = TuiVariant::Null();
        return false;
    }
    const bool canConvert = token->CanConvertStrToNumber();
    token->GetValue(AValue, FErrorCode);
    if (owned)
        TgmSpreadSheetFormulaToken::DestroyTokens(token);
    // GetValue was handed FErrorCode, so an error may have appeared since the token was extracted.
    if (!Validate())
        return false;
    if (!AValue.IsString())
        return ConvertToNumeric(AValue, canConvert, false);
    if (canConvert) {
        SetError(ecValue);
        return false;
    }
    const QString text = AValue.StringValue();
    bool isInteger = false;
    // Whole numbers are tried first so that they stay integers: "12" gives the integer 12, while
    // "12.5" goes on to the double below.
    const int integer = text.toInt(&isInteger);
    if (isInteger) {
        AValue = integer;
        return true;
    }
    double number = 0;
    if (gmSpreadSheetTryStrToNumber(text, number)) {
        AValue = number;
        return true;
    }
    SetError(ecValue);
    return false;
}

// Reads the top value without popping it. On an error it returns the text of the error code, so a
// caller must ask Validate() to tell that from a real text value.
TuiVariant TgmSpreadSheetFormulaResult::Value()
{
    if (Validate() && !FValues.empty()) {
        TuiVariant value;
        const QPoint anchor = FOwner ? FOwner->Anchor() : QPoint();
        FValues.back()->GetValueRelatedWithCell(anchor, value, FErrorCode);
        if (Validate())
            return value;
    } else if (Validate()) {
        // An empty stack has no value to give, which counts as an error and stays set on this
        // result.
        FErrorCode = ecValue;
    }
    return gmSpreadSheetErrorCodeToString(FErrorCode);
}

void TgmSpreadSheetFormulaResult::CheckValue()
{
    // A range or array on top needn't come down to a single value, so it is left unread. For other
    // tokens Value() is called for its side effect, the error it may leave in FErrorCode.
    if (!FValues.empty() && FValues.back()->IsEnumeration())
        return;
    Value();
}

void TgmSpreadSheetFormulaResult::ConvertTopNullToZero()
{
    if (!Validate() || FValues.empty())
        return;
    // Looks at variant tokens only; a top token of another type stays as it is.
    if (auto* token = dynamic_cast<TgmSpreadSheetFormulaVariantToken*>(FValues.back()))
        token->ConvertNullValueToZero();
}

// ---------------------------------------------------------------------------
// Arguments

const TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaResult::Parameter(const TgmSpreadSheetFormulaToken* AParams,
                                                                        int AIndex)
{
    // Index 0 is AParams itself, and each step goes to the next sibling. An index past the end
    // gives null, which callers must check.
    const TgmSpreadSheetFormulaToken* holder = AParams;
    while (holder && AIndex-- > 0)
        holder = holder->Next();
    return holder;
}

int TgmSpreadSheetFormulaResult::GetParamsCount(const TgmSpreadSheetFormulaToken* AParams)
{
    if (!AParams)
        return 0;
    // AParams may be any token of the list: the parent's child count is used if there is one,
    // otherwise the walk goes back to the first sibling and counts from there.
    if (AParams->Parent())
        return AParams->Parent()->ChildCount();
    const TgmSpreadSheetFormulaToken* first = AParams;
    while (first->Prev())
        first = first->Prev();
    return TgmSpreadSheetFormulaToken::CountTokens(first);
}

bool TgmSpreadSheetFormulaResult::ParameterExists(const TgmSpreadSheetFormulaToken* AParams, int AIndex)
{
    // Indexes start at 0, so of two parameters index 1 exists and index 2 does not.
    return AParams && AIndex < GetParamsCount(AParams);
}

bool TgmSpreadSheetFormulaResult::ExtractParameter(TuiVariant& AParameter, bool& ACanConvertStrToNumber,
                                                   const TgmSpreadSheetFormulaToken* AParams, int AIndex)
{
    AParameter = TuiVariant::Null();
    ACanConvertStrToNumber = false;
    // No parameter list at all is an error, but an index past its end is not: AParameter then
    // stays Null and the answer is still true. Callers that must tell the two apart ask
    // ParameterExists() first.
    if (!AParams)
        SetError(ecNA);
    if (Validate() && FOwner) {
        if (const TgmSpreadSheetFormulaToken* holder = Parameter(AParams, AIndex)) {
            TgmSpreadSheetFormulaToken* chain = holder->FirstChild();
            // The argument is calculated into a result of its own, so this result's stack isn't
            // touched. The array context is passed on to it.
            std::unique_ptr<TgmSpreadSheetFormulaResult> result = FOwner->Calculate(chain, FArrayContext);
            if (result->Validate()) {
                AParameter = result->Value();
                // An argument with no tokens inside counts as convertible.
                ACanConvertStrToNumber = chain ? chain->CanConvertStrToNumber() : true;
            }
            // Asked a second time because Value() can set an error itself, for example when the
            // calculated stack is empty.
            if (!result->Validate())
                SetError(result->ErrorCode());
        }
    }
    return Validate();
}

bool TgmSpreadSheetFormulaResult::ExtractParameter(TuiVariant& AParameter, const TgmSpreadSheetFormulaToken* AParams,
                                                   int AIndex)
{
    bool canConvert = false;
    return ExtractParameter(AParameter, canConvert, AParams, AIndex);
}

bool TgmSpreadSheetFormulaResult::ParameterIsNull(TuiVariant& AParameter, const TgmSpreadSheetFormulaToken* AParams,
                                                  int AIndex)
{
    // False means either a value that isn't Null or an error, so callers have to ask Validate()
    // before they use AParameter.
    return ExtractParameter(AParameter, AParams, AIndex) && AParameter.IsNull();
}

bool TgmSpreadSheetFormulaResult::ParameterIsNull(TuiVariant& AParameter, bool& ACanConvertStrToNumber,
                                                  const TgmSpreadSheetFormulaToken* AParams, int AIndex)
{
    return ExtractParameter(AParameter, ACanConvertStrToNumber, AParams, AIndex) && AParameter.IsNull();
}

bool TgmSpreadSheetFormulaResult::ExtractParameterDef(TuiVariant& AParameter, const TuiVariant& ADefaultIfNull,
                                                      const TgmSpreadSheetFormulaToken* AParams, int AIndex)
{
    // The default replaces Null only. After an error AParameter keeps what the extraction left,
    // and the answer is false.
    if (ParameterIsNull(AParameter, AParams, AIndex))
        AParameter = ADefaultIfNull;
    return Validate();
}

bool TgmSpreadSheetFormulaResult::ExtractParameterDef(TuiVariant& AParameter, const TuiVariant& ADefaultIfNoExist,
                                                      const TuiVariant& ADefaultIfNull,
                                                      const TgmSpreadSheetFormulaToken* AParams, int AIndex)
{
    // Two defaults for two cases: ADefaultIfNoExist when the list ends before AIndex,
    // ADefaultIfNull when the parameter is there but its value is Null. An error set earlier still
    // makes the answer false.
    AParameter = ADefaultIfNoExist;
    if (ParameterExists(AParams, AIndex))
        return ExtractParameterDef(AParameter, ADefaultIfNull, AParams, AIndex);
    return Validate();
}

QString TgmSpreadSheetFormulaResult::ExtractStringParameter(const TgmSpreadSheetFormulaToken* AParams, int AIndex)
{
    TuiVariant value;
    // An error gives an empty text, which an empty argument may give as well, so Validate() tells
    // them apart.
    if (!ExtractParameter(value, AParams, AIndex))
        return QString();
    return gmSpreadSheetFormulaValueToText(value, FormatSettings().Data);
}

bool TgmSpreadSheetFormulaResult::TryReadDateText(const TuiVariant& AValue, double& ADate) const
{
    // A text that reads as 0 or less is refused. ADate may already have been written by then, so
    // use it only when the answer is true.
    return AValue.IsString() && FormulaReadDateTimeText(AValue.StringValue(), FormatSettings().Data, ADate) &&
           ADate > 0;
}

bool TgmSpreadSheetFormulaResult::ExtractNumericParameter(TuiVariant& AParameter,
                                                          const TgmSpreadSheetFormulaToken* AParams, int AIndex)
{
    if (!ExtractParameter(AParameter, AParams, AIndex))
        return false;
    // The conversion works in place, so the text is kept for the attempt to read it as a date.
    const TuiVariant original = AParameter;
    if (ConvertParameterToNumeric(AParameter, false))
        return true;
    double date = 0;
    if (TryReadDateText(original, date)) {
        // The failed conversion may have left an error, which must go now that the text has proved
        // to be a date.
        SetError(ecNone);
        AParameter = TuiVariant::FromDate(date);
        return true;
    }
    return false;
}

bool TgmSpreadSheetFormulaResult::ExtractNumericParameterWithoutBoolean(TuiVariant& AParameter,
                                                                        const TgmSpreadSheetFormulaToken* AParams,
                                                                        int AIndex)
{
    // Has no date fall-back, unlike ExtractNumericParameter(): a text must convert as it stands.
    return ExtractParameter(AParameter, AParams, AIndex) &&
           ConvertParameterToNumeric(AParameter, true);
}

bool TgmSpreadSheetFormulaResult::ExtractNumericParameterDef(TuiVariant& AParameter, const TuiVariant& ADefaultIfNull,
                                                             const TgmSpreadSheetFormulaToken* AParams, int AIndex)
{
    if (ParameterIsNull(AParameter, AParams, AIndex)) {
        AParameter = ADefaultIfNull;
        return true;
    }
    // ParameterIsNull() also answers false on an error, so Validate() comes first to keep a failed
    // argument from being converted.
    return Validate() && ConvertParameterToNumeric(AParameter, false);
}

bool TgmSpreadSheetFormulaResult::ExtractNumericParameterDef(TuiVariant& AParameter,
                                                             const TuiVariant& ADefaultIfNoExist,
                                                             const TuiVariant& ADefaultIfNull,
                                                             const TgmSpreadSheetFormulaToken* AParams, int AIndex)
{
    // A missing parameter is settled before anything is calculated, with its own default.
    if (!ParameterExists(AParams, AIndex)) {
        AParameter = ADefaultIfNoExist;
        return true;
    }
    return ExtractNumericParameterDef(AParameter, ADefaultIfNull, AParams, AIndex);
}

bool TgmSpreadSheetFormulaResult::ExtractNumericParameterDefWithoutBoolean(TuiVariant& AParameter,
                                                                           const TuiVariant& ADefault,
                                                                           const TgmSpreadSheetFormulaToken* AParams,
                                                                           int AIndex)
{
    // One default serves both a missing parameter and a Null one. Other values are converted with
    // booleans excluded.
    if (!ParameterExists(AParams, AIndex)) {
        AParameter = ADefault;
        return true;
    }
    if (ParameterIsNull(AParameter, AParams, AIndex)) {
        AParameter = ADefault;
        return true;
    }
    return Validate() && ConvertParameterToNumeric(AParameter, true);
}

bool TgmSpreadSheetFormulaResult::ExtractDateTimeParameterImpl(TuiVariant& AParameter,
                                                               const TgmSpreadSheetFormulaToken* AParams, int AIndex,
                                                               bool AWithoutBoolean)
{
    if (!ExtractParameter(AParameter, AParams, AIndex))
        return false;
    const TuiVariant original = AParameter;
    const TgmSpreadSheetDateTimeSystem system = FormatSettings().DateTimeSystem;
    // Numbers and date texts take different ways: a number is a serial of the workbook's date
    // system and must be translated, whereas a text already yields a date.
    if (ConvertParameterToNumeric(AParameter, AWithoutBoolean)) {
        double number = 0;
        // A negative serial has no date, so it is ecNUM rather than ecValue.
        if (!AParameter.TryToDouble(number) || number < 0) {
            SetError(ecNUM);
            return false;
        }
        AParameter = TuiVariant::FromDate(gmSpreadSheetSerialToDateTime(system, number));
        return true;
    }
    double date = 0;
    // The 1904 system can't express dates before its own start, so such a text is refused with
    // ecValue.
    if (TryReadDateText(original, date) && !(system == dts1904 && date < gmSpreadSheetDate1904)) {
        SetError(ecNone);
        if (system != dts1904 && date <= 60)
            AParameter = date - 1;
        else
            AParameter = TuiVariant::FromDate(date);
    } else {
        SetError(ecValue);
    }
    return Validate();
}

bool TgmSpreadSheetFormulaResult::ExtractDateTimeParameter(TuiVariant& AParameter,
                                                           const TgmSpreadSheetFormulaToken* AParams, int AIndex)
{
    return ExtractDateTimeParameterImpl(AParameter, AParams, AIndex, false);
}

bool TgmSpreadSheetFormulaResult::ExtractDateTimeParameterWithoutBoolean(TuiVariant& AParameter,
                                                                         const TgmSpreadSheetFormulaToken* AParams,
                                                                         int AIndex)
{
    return ExtractDateTimeParameterImpl(AParameter, AParams, AIndex, true);
}

bool TgmSpreadSheetFormulaResult::ExtractDateTimeOnlyParameter(TuiVariant& AParameter,
                                                               const TgmSpreadSheetFormulaToken* AParams, int AIndex)
{
    if (!ExtractParameter(AParameter, AParams, AIndex))
        return false;
    double number = 0;
    double date = 0;
    // Accepts nothing but date text. Text that reads as a plain number is refused before the date
    // reader can see it, and a value that isn't a string fails in TryReadDateText().
    if (AParameter.IsString() && uiTryStrToFloat(AParameter.StringValue(), number, uiGlobalFormatSettings()))
        SetError(ecValue);
    else if (TryReadDateText(AParameter, date))
        AParameter = TuiVariant::FromDate(date);
    else
        SetError(ecValue);
    return Validate();
}

TgmSpreadSheetFormulaErrorCode TgmSpreadSheetFormulaResult::ExtractErrorCode(const TgmSpreadSheetFormulaToken* AParams)
{
    if (!FOwner)
        return ecValue;
    // Calculates AParams itself, not its child as ExtractParameter() does, and returns the code
    // without setting it here. This lets a caller inspect an error without failing.
    return FOwner->Calculate(const_cast<TgmSpreadSheetFormulaToken*>(AParams), FArrayContext)->ErrorCode();
}

void TgmSpreadSheetFormulaResult::ExtractCondition(const TgmSpreadSheetFormulaToken* AParams, int AMaxCount, int AIndex,
                                                   TuiVariant& AConditionValue,
                                                   TgmSpreadSheetFormulaOperation& AOperation)
{
    AConditionValue = TuiVariant::Null();
    const int count = GetParamsCount(AParams);
    const TgmSpreadSheetFormulaToken* holder = Parameter(AParams, AIndex);
    // AMaxCount of 0 or less sets no upper limit; with 2, a call that has three parameters is
    // refused. On this path and the next early return AOperation keeps the caller's value.
    if (AIndex >= count || (AMaxCount > 0 && count > AMaxCount) || !holder || !holder->HasChildren()) {
        SetError(ecValue);
        return;
    }
    if (!Validate() || !FOwner)
        return;
    AOperation = opEQ;
    std::unique_ptr<TgmSpreadSheetFormulaResult> result = FOwner->Calculate(holder->FirstChild(), FArrayContext);
    // An error inside the condition isn't raised here: Value() returns its text, and that text
    // becomes the condition.
    AConditionValue = result->Value();
    // An empty condition is compared as 0.
    if (AConditionValue.IsEmptyOrNull())
        AConditionValue = 0;
    // The value is turned into a separate text first, so AConditionValue can serve as both source
    // and target of the parsing.
    gmSpreadSheetParseConditionText(AConditionValue.ToString(FormatSettings().Data), FormatSettings(),
                                    AConditionValue, AOperation);
}

std::unique_ptr<TgmSpreadSheetVector>
TgmSpreadSheetFormulaResult::ExtractColumnFromRange(TgmSpreadSheetFormulaToken* ARange, int AColumnIndex,
                                                    TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    // An error is reported twice, in AErrorCode and on this result. The vector is returned even
    // then, so check the code before using it. ARange must not be null.
    AErrorCode = ecNone;
    std::unique_ptr<TgmSpreadSheetVector> vector = ARange->ExtractColumn(AColumnIndex, AErrorCode);
    if (AErrorCode != ecNone)
        SetError(AErrorCode);
    return vector;
}

std::unique_ptr<TgmSpreadSheetVector>
TgmSpreadSheetFormulaResult::ExtractRowFromRange(TgmSpreadSheetFormulaToken* ARange, int ARowIndex,
                                                 TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    // Works as ExtractColumnFromRange() does, for a row.
    AErrorCode = ecNone;
    std::unique_ptr<TgmSpreadSheetVector> vector = ARange->ExtractRow(ARowIndex, AErrorCode);
    if (AErrorCode != ecNone)
        SetError(AErrorCode);
    return vector;
}

void TgmSpreadSheetFormulaResult::ForEach(const TgmSpreadSheetFormulaToken* AParams,
                                          TgmSpreadSheetForEachCallBack AProc, void* AData)
{
    if (!Validate() || !AParams || !FOwner)
        return;
    TgmSpreadSheetFormulaToken* chain = AParams->FirstChild();
    // Read as an array, a call answering an array is calculated here, where
    // it sees that context (a token's own walk would start afresh).
    if (chain && !chain->Next() && chain->IsEnumeration() && !FArrayContext) {
        // A lone range is walked directly, without building a result for it. Errors met on the way
        // go straight into FErrorCode.
        chain->ForEach(AProc, AData, FErrorCode);
        return;
    }
    // Everything else is calculated first, and the callback then gets the values of the calculated
    // tokens.
    std::unique_ptr<TgmSpreadSheetFormulaResult> result = FOwner->Calculate(chain, FArrayContext);
    if (result->Count() == 1 && result->LastItem()->IsEnumeration()) {
        // With ecNull there are no cells to walk, so the callback is called once with an empty
        // value and that code.
        if (result->ErrorCode() == ecNull) {
            TgmSpreadSheetFormulaErrorCode code = ecNull;
            AProc(TuiVariant(), false, code, AData, nullptr);
            SetError(code);
        } else {
            result->LastItem()->ForEach(AProc, AData, FErrorCode);
        }
        return;
    }
    // An error is turned into a value token so that the callback meets it like any other value.
    // ClearValues() keeps the error code, so code below still starts from it.
    if (!result->Validate()) {
        const TgmSpreadSheetFormulaErrorCode code = result->ErrorCode();
        result->ClearValues();
        result->AddTemporary(new TgmSpreadSheetFormulaErrorValueToken(code));
    }
    TgmSpreadSheetFormulaErrorCode code = result->ErrorCode();
    // A token's ForEach answering false ends the whole walk, not just that token.
    for (TgmSpreadSheetFormulaToken* token : result->FValues)
        if (!token->ForEach(AProc, AData, code))
            break;
    if (code != ecNone)
        SetError(code);
}

// ---------------------------------------------------------------------------
// Conversions

bool TgmSpreadSheetFormulaResult::TryConvertTextToDateSerial(const QString& AText, double& ASerial) const
{
    const TgmSpreadSheetFormatSettings& settings = FormatSettings();
    // Checked here as well as in FormulaReadDateTimeText(), because the short forms below tolerate
    // spaces: "3/4 " would otherwise pass once trimmed.
    if (AText.isEmpty() || AText.front().isSpace() || AText.back().isSpace())
        return false;
    double date = 0;
    bool found = FormulaReadDateTimeText(AText, settings.Data, date);
    if (!found) {
        // Month and year ("5/2021") or day and month ("3/4") of the current
        // year, with the separator fall-backs of typed dates.
        QChar separator = settings.Data.DateSeparator;
        int position = AText.indexOf(separator);
        if (position < 0) {
            // The settings' own separator has priority. With "-" set, "/" is tried as well; with
            // "." set, "/" and then "-"; with "/" set, "-". Any other separator has no fall-back.
            const QString fallbacks = separator == u'-' ? QStringLiteral("/")
                                      : separator == u'.' ? QStringLiteral("/-")
                                      : separator == u'/' ? QStringLiteral("-")
                                                          : QString();
            for (QChar candidate : fallbacks) {
                position = AText.indexOf(candidate);
                if (position >= 0)
                    break;
            }
        }
        if (position >= 0) {
            bool firstOk = false;
            bool secondOk = false;
            // The text is split at the first separator only, so a third part, as in "1/2/x", makes
            // the second number unreadable and the text no date.
            const int first = AText.left(position).toInt(&firstOk);
            const int second = AText.mid(position + 1).trimmed().toInt(&secondOk);
            // Zero can be neither day, month nor year here. The cast also refuses multiples of
            // 65536, which 16 bits cut down to 0.
            if (firstOk && secondOk && quint16(first) != 0 && quint16(second) != 0) {
                // A second number above 12 can't be a month, so it is read as a year: "5/2021" is
                // 1 May 2021, "5/29" is May 2029 and "5/30" is May 1930. From 100 to 1899 year
                // stays -1 and there is no date.
                if (first >= 1 && first <= 12 && second > 12) {
                    int year = -1;
                    if (second >= 1 && second <= 29)
                        year = 2000 + second;
                    else if (second >= 30 && second <= 99)
                        year = 1900 + second;
                    else if (second >= 1900)
                        year = second;
                    found = year > 0 && uiTryEncodeDate(year, first, 1, date);
                } else {
                    // The short date format decides the order: "3/4" is 3 April under "dd/mm/yyyy"
                    // and 4 March under "m/d/yyyy". The other order isn't tried if this one fails.
                    // The year is the current one, so the result depends on when the formula is
                    // calculated.
                    const QString format = settings.Data.ShortDateFormat.toUpper();
                    const int dayPosition = format.indexOf(u'D');
                    const int monthPosition = format.indexOf(u'M');
                    const bool dayFirst = dayPosition >= 0 && (monthPosition < 0 || dayPosition < monthPosition);
                    const int day = dayFirst ? first : second;
                    const int month = dayFirst ? second : first;
                    found = uiTryEncodeDate(QDate::currentDate().year(), month, day, date);
                }
            }
        }
    }
    if (!found)
        return false;
    // Outside the 1904 system, dates from 1 to 60 move down by one: 60 gives 59 while 61 stays 61.
    // That leaves serial 60 free, the place the 1900 system gives to a 29 February 1900 the
    // calendar lacks. A time alone, such as 0.5, is below 1 and stays unchanged.
    if (settings.DateTimeSystem == dts1904)
        ASerial = gmSpreadSheetDateTimeToSerial(dts1904, date);
    else
        ASerial = date >= 1 && date <= 60 ? date - 1 : date;
    return true;
}

bool TgmSpreadSheetFormulaResult::ConvertToNumeric(TuiVariant& AValue, bool ACanConvertStr, bool AWithoutBoolean)
{
    // ACanConvertStr comes from the token the value was read from; without it even "5" is refused.
    if (AValue.IsString() && !ACanConvertStr) {
        SetError(ecValue);
        return false;
    }
    // Converts in place. The branches return Validate() rather than true, so an error set earlier
    // still makes the answer false although AValue has been converted.
    if (AValue.IsEmptyOrNull()) {
        AValue = 0;
        return Validate();
    }
    if (AValue.IsBoolean()) {
        if (AWithoutBoolean)
            SetError(ecValue);
        else
            AValue = AValue.BooleanValue() ? 1 : 0;
        return Validate();
    }
    // A date passes unchanged and keeps its date type; it isn't turned into a plain number here.
    if (AValue.IsNumeric() || AValue.IsDate())
        return Validate();
    if (AValue.IsString()) {
        double number = 0;
        // Number forms go before dates, so a text that fits both is a number.
        if (ReadNumberText(AValue.StringValue(), number)) {
            AValue = number;
            return Validate();
        }
    }
    double serial = 0;
    // Errors and arrays are kept out, since their text must not be taken for a date. What remains
    // is read through its text, and failure ends in ecValue.
    if (!AValue.IsError() && !AValue.IsArray() &&
        TryConvertTextToDateSerial(AValue.ToString(FormatSettings().Data), serial))
        AValue = serial;
    else
        SetError(ecValue);
    return Validate();
}

bool TgmSpreadSheetFormulaResult::ReadNumberText(const QString& AText, double& ANumber) const
{
    // The global settings are tried first, then the workbook's own separators and currency.
    if (uiTryStrToFloat(AText, ANumber, uiGlobalFormatSettings()) || ParseCurrencyNumber(AText, ANumber, FormatSettings()))
        return true;
    // The text without its percent sign goes through this method again, so the other forms may
    // carry one: "1 1/2%" gives 1.5 / 100 = 0.015. A doubled sign, as in "8%%", is refused.
    const QString text = AText.trimmed();
    // A percentage is the hundredth part of its number: "8%" is 0.08.
    if (text.endsWith(u'%') && text.size() > 1 && !text.chopped(1).endsWith(u'%') &&
        ReadNumberText(text.chopped(1), ANumber)) {
        ANumber /= 100;
        return true;
    }
    // A whole number and a fraction: "1 1/2" is 1.5.
    static const QRegularExpression mixed(QStringLiteral("^(-?)(\\d+) +(\\d+)/(\\d+)$"));
    const QRegularExpressionMatch match = mixed.match(text);
    if (match.hasMatch()) {
        const double divisor = match.captured(4).toDouble();
        // A fraction over zero is no number, so "1 1/0" is refused instead of giving infinity.
        if (divisor == 0)
            return false;
        ANumber = match.captured(2).toDouble() + match.captured(3).toDouble() / divisor;
        // The sign covers the whole sum, so it is applied last: "-1 1/2" is -(1 + 0.5) = -1.5, not
        // -0.5.
        if (!match.captured(1).isEmpty())
            ANumber = -ANumber;
        return true;
    }
    return false;
}

// Strips the sign, then the currency, then the thousand separators, and leaves the bare number to
// uiTryStrToFloat. ANumber is written only on success.
bool TgmSpreadSheetFormulaResult::ParseCurrencyNumber(const QString& AText, double& ANumber,
                                                      const TgmSpreadSheetFormatSettings& ASettings)
{
    QString text = AText.trimmed();
    if (text.isEmpty())
        return false;
    // A minus is a sign only where a sign stands: at the start or the end
    // ("5-3" is no number, not -53).
    bool negative = false;
    if (text.startsWith(u'-')) {
        negative = true;
        text.remove(0, 1);
    } else if (text.endsWith(u'-')) {
        negative = true;
        text.chop(1);
    } else if (text.startsWith(u'(') && text.endsWith(u')') && text.size() >= 2) {
        // Parentheses mean a negative amount, as in bookkeeping: "(5)" is -5.
        negative = true;
        text = text.mid(1, text.size() - 2);
    }
    // One sign has been taken off by now, so a further minus refuses the text, as in "--5" or
    // "(-5)".
    if (text.contains(u'-'))
        return false;
    text = text.trimmed();
    const QString& currency = ASettings.Data.CurrencyString;
    // The currency may stand once, at the start or the end. In the middle, twice as in "$5$", or
    // with no number beside it, it makes the text no number.
    if (!currency.isEmpty() && text.contains(currency)) {
        if (text.startsWith(currency))
            text.remove(0, currency.size());
        else if (text.endsWith(currency))
            text.chop(currency.size());
        else
            return false;
        text = text.trimmed();
        if (text.isEmpty() || text.contains(currency))
            return false;
        // The sign may stand inside the currency: "$-5", "-$5".
        if (!negative && text.startsWith(u'-')) {
            negative = true;
            text = text.mid(1).trimmed();
        }
    }
    const QChar decimal = ASettings.Data.DecimalSeparator;
    const QChar thousand = ASettings.Data.ThousandSeparator;
    // The position of the last separator removed, counted in the shortened text. As removal shifts
    // the rest left, the next separator must be exactly 3 further on. In "1,234,567.5" the
    // separators are found at 1 and 4, and the decimal at 7.
    int lastSeparator = -1;
    int i = 0;
    while (i < text.size() && text[i] != decimal) {
        if (text[i] == thousand && thousand != decimal) {
            // A leading separator is refused. The length of the first group isn't checked, so
            // "1234,567" is read as 1234567.
            if (i == 0 || (lastSeparator >= 0 && i - lastSeparator != 3))
                return false;
            text.remove(i, 1);
            lastSeparator = i;
            // The next character has moved into position i, so i must not advance.
            continue;
        }
        ++i;
    }
    if (lastSeparator >= 0) {
        const int decimalPosition = text.indexOf(decimal);
        const int end = decimalPosition >= 0 ? decimalPosition : int(text.size());
        // The last group is checked here because no separator follows it: "1,23" leaves 3 - 1 = 2
        // digits and is refused.
        if (end - lastSeparator != 3)
            return false;
    }
    double number = 0;
    TuiFormatSettings system = uiGlobalFormatSettings();
    // Only the decimal separator is taken from the workbook. If the text can't be read that way,
    // the unchanged global settings get a try.
    system.DecimalSeparator = decimal;
    if (!uiTryStrToFloat(text, number, system) && !uiTryStrToFloat(text, number, uiGlobalFormatSettings()))
        return false;
    ANumber = negative ? -number : number;
    return true;
}

namespace {

// A number as text joins as General shows it without a column: whole
// numbers exact in a double in full, others to 15 significant digits, the
// scientific form with a signed exponent of two digits at least (1E+19).
QString FormulaNumberToText(double AValue, const TuiFormatSettings& ASettings)
{
    // The bound is 2 to the power of 53, below which a double holds whole numbers exactly. It also
    // keeps the cast to qint64 in range and sends infinity to the general path.
    if (AValue == std::trunc(AValue) && std::fabs(AValue) < 9007199254740992.0)
        return QString::number(qint64(AValue));
    QString text = TuiVariant(AValue).ToString(ASettings);
    const qsizetype e = text.indexOf(u'E');
    // No exponent, or nothing after the E: the text is already in its final form.
    if (e < 0 || e + 1 >= text.size())
        return text;
    // Points at the first digit of the exponent once the sign is settled. "1E19" gains a plus and
    // becomes "1E+19"; "1E-7" keeps its sign, has one digit, and is padded to "1E-07".
    qsizetype digits = e + 1;
    if (text[digits] == u'+' || text[digits] == u'-')
        ++digits;
    else
        text.insert(digits++, u'+');
    if (text.size() - digits < 2)
        text.insert(digits, u'0');
    return text;
}

} // namespace

QString gmSpreadSheetFormulaValueToText(const TuiVariant& AValue, const TuiFormatSettings& ASettings)
{
    // The words are fixed and don't follow the language of ASettings.
    if (AValue.IsBoolean())
        return AValue.BooleanValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // A date computed in a formula carries no number format: it joins as
    // the same number arithmetic reads from it.
    if (AValue.IsDate())
        return FormulaNumberToText(AValue.DoubleValue(), ASettings);
    if (AValue.IsNumeric())
        return FormulaNumberToText(AValue.ToDouble(), ASettings);
    // Text and the remaining kinds of value use the variant's own conversion.
    return AValue.ToString(ASettings);
}
