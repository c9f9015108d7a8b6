/*
 * Implements a value that carries its type at run time: FType says which member of FData is live,
 * and strings and arrays there are built and destroyed by hand. Copies of an array share one block
 * of data until MutableArray detaches the one being changed. Conversions mostly pass through
 * TryToDouble, with exact integer paths for ordinals and Currency. The arithmetic operators meet
 * in BinaryOp, which first reduces its operands to a few numeric kinds and then picks the kind of
 * the result. Compare and TryCompareOrder both build on Relate, whereas operator== is a stricter
 * test that converts nothing.
 */
#include "platform/Variant.h"

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/FloatText.h"
#include "platform/LocaleFormatSettings.h"
#include "platform/Localizer.h"
#include "platform/MathUtils.h"
#include "platform/TextCompare.h"
#include "platform/VariantErrors.h"

#include <cmath>
#include <limits>
#include <optional>

// The first place takes the source type and the second the target type, in the order RaiseCast
// passes them.
GM_RESOURCESTRING(suiVariantTypeCastError, "Could not convert variant of type (%s) into type (%s)",
                  "Невозможно преобразовать вариант типа (%s) в тип (%s)");
GM_RESOURCESTRING(suiVariantInvalidOpError, "Invalid variant operation", "Недопустимая операция с вариантом");
GM_RESOURCESTRING(suiVariantOverflowError, "Overflow while converting variant of type (%s) into type (%s)",
                  "Переполнение при преобразовании варианта типа (%s) в тип (%s)");
GM_RESOURCESTRING(suiVariantZeroDivideError, "Division by zero", "Деление на ноль");
GM_RESOURCESTRING(suiVariantArrayBoundsError, "Variant array index out of bounds",
                  "Индекс массива вариантов вне допустимого диапазона");

namespace {

[[noreturn]] void RaiseCast(TuiVarType from, TuiVarType to)
{
    throw EuiVariantTypeCastError(uiFormat(suiVariantTypeCastError, {TuiVariant::TypeName(from), TuiVariant::TypeName(to)}));
}

[[noreturn]] void RaiseOverflow(TuiVarType from, TuiVarType to)
{
    throw EuiVariantOverflowError(uiFormat(suiVariantOverflowError, {TuiVariant::TypeName(from), TuiVariant::TypeName(to)}));
}

[[noreturn]] void RaiseInvalidOp()
{
    throw EuiVariantInvalidOpError(suiVariantInvalidOpError.Text());
}

// The integer types whose results stay Integer while they fit.
bool IsNarrowInteger(TuiVarType t)
{
    // LongWord and Int64 are left out, so a sum with either of them stays 64-bit even when it is
    // small.
    return t == varSmallint || t == varInteger || t == varShortInt || t == varByte || t == varWord;
}

// Half to even, the rounding of the run-time's float-to-integer conversion.
bool TryRoundToInt64(double value, qint64& result)
{
    if (!std::isfinite(value))
        return false;
    const double r = std::nearbyint(value);
    // The bounds are -2^63 and 2^63. The lower one fits a qint64 and the upper one does not, hence
    // < on one side and >= on the other. Casting a double outside this range would be undefined.
    if (r < -9223372036854775808.0 || r >= 9223372036854775808.0)
        return false;
    result = qint64(r);
    return true;
}

// Accepts the two words in any case, with blanks around them, or any number the settings can read:
// "0" is false and "-1" is true. On failure value is left as it was.
bool TryStrToBool(const QString& text, bool& value, const TuiFormatSettings& settings)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    double d = 0;
    if (uiTryStrToFloat(t, d, settings)) {
        value = d != 0;
        return true;
    }
    return false;
}

std::optional<TuiVariantRelationship> FromSign(int s)
{
    return s < 0 ? vrLessThan : s > 0 ? vrGreaterThan : vrEqual;
}

} // namespace

// Construction and lifetime

TuiVariant::TuiVariant(const QString& value) : FType(varString)
{
    // No QString lives in FData yet, so it has to be constructed in place; an assignment would
    // work on an object that does not exist.
    new (&FData.Str) QString(value);
}

TuiVariant::TuiVariant(QString&& value) : FType(varString)
{
    new (&FData.Str) QString(std::move(value));
}

TuiVariant::TuiVariant(TCurrency value) noexcept : FType(varCurrency)
{
    // The amount is kept as its scaled integer, so 1.5 is stored as 15000, and copying and
    // equality work on FData.I as they do for ordinals.
    FData.I = value.Value;
}

// A one-dimensional array keeps its length in Columns, which is where ArrayLength looks for it.
TuiVariant TuiVariant::FromArray(std::vector<TuiVariant> items)
{
    auto data = std::make_shared<TuiVariantArrayData>();
    data->Columns = int(items.size());
    data->Items = std::move(items);
    TuiVariant v;
    v.FType = varArray;
    new (&v.FData.Arr) std::shared_ptr<TuiVariantArrayData>(std::move(data));
    return v;
}

TuiVariant TuiVariant::CreateArray2D(int rows, int columns)
{
    // Dividing the limit avoids overflowing in the check itself: for 65536 rows of 32768 columns
    // the limit is 65535, so it raises. Zero rows or columns are allowed, and the test for columns
    // > 0 guards the division.
    if (rows < 0 || columns < 0 || (columns > 0 && rows > std::numeric_limits<int>::max() / columns))
        throw EuiVariantArrayBoundsError(suiVariantArrayBoundsError.Text());
    auto data = std::make_shared<TuiVariantArrayData>();
    data->DimCount = 2;
    data->Rows = rows;
    data->Columns = columns;
    data->Items.resize(size_t(rows) * size_t(columns));
    TuiVariant v;
    v.FType = varArray;
    new (&v.FData.Arr) std::shared_ptr<TuiVariantArrayData>(std::move(data));
    return v;
}

TuiVariant::TuiVariant(const TuiVariant& other) : FType(varEmpty)
{
    CopyFrom(other);
}

TuiVariant::TuiVariant(TuiVariant&& other) noexcept : FType(varEmpty)
{
    MoveFrom(std::move(other));
}

// Both assignments tolerate self-assignment and take the new content into a local before Release,
// which may destroy the array that holds other.
TuiVariant& TuiVariant::operator=(const TuiVariant& other)
{
    if (this != &other) {
        // Copy first: other may be an element of this array.
        TuiVariant copy(other);
        Release();
        MoveFrom(std::move(copy));
    }
    return *this;
}

TuiVariant& TuiVariant::operator=(TuiVariant&& other) noexcept
{
    if (this != &other) {
        TuiVariant taken(std::move(other));
        Release();
        MoveFrom(std::move(taken));
    }
    return *this;
}

TuiVariant::~TuiVariant()
{
    Release();
}

// Ends the life of a string or array and leaves the variant Empty. Calling it again is harmless,
// since the tag no longer names an object to destroy.
void TuiVariant::Release() noexcept
{
    if (FType == varString)
        FData.Str.~QString();
    else if (FType == varArray)
        FData.Arr.~shared_ptr();
    FType = varEmpty;
    FData.I = 0;
}

// Expects a target that holds no string or array, because it constructs over FData without
// releasing it. The tag is set last, so it never names an object whose construction failed.
// Copying an array copies only the shared pointer.
void TuiVariant::CopyFrom(const TuiVariant& other)
{
    if (other.FType == varString)
        new (&FData.Str) QString(other.FData.Str);
    else if (other.FType == varArray)
        new (&FData.Arr) std::shared_ptr<TuiVariantArrayData>(other.FData.Arr);
    else
        FData.I = other.FData.I;
    FType = other.FType;
}

// Has the same precondition as CopyFrom. A moved-from string or pointer still has to be destroyed,
// so other is released and ends up Empty.
void TuiVariant::MoveFrom(TuiVariant&& other) noexcept
{
    if (other.FType == varString)
        new (&FData.Str) QString(std::move(other.FData.Str));
    else if (other.FType == varArray)
        new (&FData.Arr) std::shared_ptr<TuiVariantArrayData>(std::move(other.FData.Arr));
    else
        FData.I = other.FData.I;
    FType = other.FType;
    other.Release();
}

QString TuiVariant::TypeName(TuiVarType type)
{
    switch (type) {
    case varEmpty: return QStringLiteral("Empty");
    case varNull: return QStringLiteral("Null");
    case varSmallint: return QStringLiteral("Smallint");
    case varInteger: return QStringLiteral("Integer");
    case varSingle: return QStringLiteral("Single");
    case varDouble: return QStringLiteral("Double");
    case varCurrency: return QStringLiteral("Currency");
    case varDate: return QStringLiteral("Date");
    case varString: return QStringLiteral("String");
    case varError: return QStringLiteral("Error");
    case varBoolean: return QStringLiteral("Boolean");
    case varShortInt: return QStringLiteral("ShortInt");
    case varByte: return QStringLiteral("Byte");
    case varWord: return QStringLiteral("Word");
    case varLongWord: return QStringLiteral("LongWord");
    case varInt64: return QStringLiteral("Int64");
    case varArray: return QStringLiteral("Array");
    }
    return QStringLiteral("Unknown");
}

bool TuiVariant::IsOrdinal() const
{
    return IsNarrowInteger(FType) || FType == varLongWord || FType == varInt64;
}

TCurrency TuiVariant::CurrencyValue() const
{
    return TCurrency::FromRaw(FData.I);
}

// For any other type this gives a lasting reference to an empty text. Concatenation and Relate
// rely on that to treat Empty as "".
const QString& TuiVariant::StringValue() const
{
    static const QString empty;
    return FType == varString ? FData.Str : empty;
}

// Conversions

bool TuiVariant::TryToDouble(double& value, const TuiFormatSettings& settings) const
{
    // True counts as -1, not 1. Null, Error and Array have no numeric reading and fail, as does a
    // text that is not a number under the given settings.
    switch (FType) {
    case varEmpty: value = 0; return true;
    case varBoolean: value = FData.B ? -1 : 0; return true;
    case varSingle: value = FData.S; return true;
    case varDouble:
    case varDate: value = FData.D; return true;
    case varCurrency: value = CurrencyValue().ToDouble(); return true;
    case varString: return uiTryStrToFloat(FData.Str, value, settings);
    default:
        // Every ordinal type keeps its value in FData.I. Above 2^53 the conversion to double may
        // round, which is why ToInt64 and Relate handle ordinals separately.
        if (IsOrdinal()) {
            value = double(FData.I);
            return true;
        }
        return false;
    }
}

bool TuiVariant::TryToDouble(double& value) const
{
    return TryToDouble(value, uiGlobalFormatSettings());
}

double TuiVariant::ToDouble(const TuiFormatSettings& settings) const
{
    double d = 0;
    if (!TryToDouble(d, settings))
        RaiseCast(FType, varDouble);
    return d;
}

double TuiVariant::ToDouble() const
{
    return ToDouble(uiGlobalFormatSettings());
}

qint64 TuiVariant::ToInt64() const
{
    // Ordinals are returned directly, so large values keep all their digits.
    if (IsOrdinal())
        return FData.I;
    switch (FType) {
    case varEmpty: return 0;
    case varBoolean: return FData.B ? -1 : 0;
    case varCurrency: {
        // Whole units, half to even.
        const qint64 q = FData.I / 10000;
        const qint64 r = FData.I % 10000;
        // The division truncates towards zero and the remainder has the sign of the amount. A tie
        // moves away from zero only when q is odd: 2.5 (25000) gives 2, 3.5 gives 4 and -3.5 gives
        // -4.
        if (r > 5000 || (r == 5000 && (q & 1)))
            return q + 1;
        if (r < -5000 || (r == -5000 && (q & 1)))
            return q - 1;
        return q;
    }
    default: {
        qint64 result = 0;
        if (!TryRoundToInt64(ToDouble(), result))
            RaiseOverflow(FType, varInt64);
        return result;
    }
    }
}

qint32 TuiVariant::ToInteger() const
{
    // A value beyond 64 bits already raises in ToInt64, and that message names Int64 rather than
    // Integer.
    const qint64 v = ToInt64();
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        RaiseOverflow(FType, varInteger);
    return qint32(v);
}

bool TuiVariant::ToBoolean() const
{
    switch (FType) {
    case varBoolean: return FData.B;
    case varEmpty: return false;
    case varString: {
        bool b = false;
        if (!TryStrToBool(FData.Str, b, uiGlobalFormatSettings()))
            RaiseCast(FType, varBoolean);
        return b;
    }
    case varCurrency: return FData.I != 0;
    default: return ToDouble() != 0;
    }
}

TCurrency TuiVariant::ToCurrency() const
{
    if (FType == varCurrency)
        return CurrencyValue();
    // These types are scaled in integers, so no digits are lost on the way through a double. The
    // multiplication by Scale is checked because a large Int64 can exceed the range:
    // 922337203685477 is the largest whole amount that fits.
    if (IsOrdinal() || FType == varBoolean || FType == varEmpty) {
        qint64 raw = 0;
        if (qMulOverflow(ToInt64(), TCurrency::Scale, &raw))
            RaiseOverflow(FType, varCurrency);
        return TCurrency::FromRaw(raw);
    }
    const double d = ToDouble();
    // The range error of the currency type is turned into the variant overflow error, so callers
    // meet the same kind on both paths.
    try {
        return TCurrency::FromDouble(d);
    } catch (const EuiArgumentOutOfRange&) {
        RaiseOverflow(FType, varCurrency);
    }
}

// Empty and Null both give an empty text, so the result cannot tell them apart; only errors and
// arrays raise. Booleans use fixed English words whatever the settings.
QString TuiVariant::ToString(const TuiFormatSettings& settings) const
{
    switch (FType) {
    case varEmpty:
    case varNull: return QString();
    case varBoolean: return FData.B ? QStringLiteral("True") : QStringLiteral("False");
    // A Single carries about seven significant digits. More would show the noise of its binary
    // form, such as 0.1 appearing as 0.100000001.
    case varSingle: return uiFloatToStrPrecision(FData.S, 7, settings);
    case varDouble: return uiFloatToStr(FData.D, settings);
    case varDate: return uiDateTimeToStr(FData.D, settings);
    case varCurrency: return uiCurrToStr(FData.I, settings);
    case varString: return FData.Str;
    case varError:
    case varArray: RaiseCast(FType, varString);
    default: return QString::number(FData.I);
    }
}

QString TuiVariant::ToString() const
{
    return ToString(uiGlobalFormatSettings());
}

// Arrays

const TuiVariantArrayData& TuiVariant::Array() const
{
    if (FType != varArray)
        RaiseInvalidOp();
    return *FData.Arr;
}

// Gives this variant its own copy of the data before a change when other variants share it.
// References taken from Array() or ArrayItem() earlier may then belong to the old block. Elements
// that are arrays themselves stay shared until they are changed.
TuiVariantArrayData& TuiVariant::MutableArray()
{
    if (FType != varArray)
        RaiseInvalidOp();
    if (FData.Arr.use_count() > 1)
        FData.Arr = std::make_shared<TuiVariantArrayData>(*FData.Arr);
    return *FData.Arr;
}

int TuiVariant::ArrayDimCount() const
{
    if (FType != varArray)
        return 0;
    return FData.Arr->DimCount;
}

// Dimensions count from 0, and one that the array lacks has length 0. Unlike ArrayDimCount, this
// raises when the variant is not an array.
int TuiVariant::ArrayLength(int dimension) const
{
    const TuiVariantArrayData& a = Array();
    if (a.DimCount == 1)
        return dimension == 0 ? a.Columns : 0;
    return dimension == 0 ? a.Rows : dimension == 1 ? a.Columns : 0;
}

// The index runs over the stored items, so a two-dimensional array is reached row by row.
const TuiVariant& TuiVariant::ArrayItem(int index) const
{
    const TuiVariantArrayData& a = Array();
    if (index < 0 || size_t(index) >= a.Items.size())
        throw EuiVariantArrayBoundsError(suiVariantArrayBoundsError.Text());
    return a.Items[size_t(index)];
}

const TuiVariant& TuiVariant::ArrayItem(int row, int column) const
{
    const TuiVariantArrayData& a = Array();
    // Row and column are checked separately, because a column that is too large could still land
    // on a valid item of a later row. Items lie row by row: with 3 columns, row 2 and column 1 are
    // item 7.
    if (row < 0 || row >= a.Rows || column < 0 || column >= a.Columns)
        throw EuiVariantArrayBoundsError(suiVariantArrayBoundsError.Text());
    return a.Items[size_t(row) * size_t(a.Columns) + size_t(column)];
}

void TuiVariant::SetArrayItem(int index, const TuiVariant& value)
{
    ArrayItem(index); // bounds check before detaching
    // Copying before MutableArray matters when value lies in this very array or is this variant
    // itself. In the second case the copy raises the share count, so the array detaches and the
    // stored element holds the old data instead of a pointer to its own container.
    TuiVariant copy(value);
    MutableArray().Items[size_t(index)] = std::move(copy);
}

void TuiVariant::SetArrayItem(int row, int column, const TuiVariant& value)
{
    // Follows the same order as the one-index form: check, copy, then detach.
    ArrayItem(row, column);
    TuiVariant copy(value);
    TuiVariantArrayData& a = MutableArray();
    a.Items[size_t(row) * size_t(a.Columns) + size_t(column)] = std::move(copy);
}

// Arithmetic

namespace {

enum TOp { opAddition, opSubtraction, opMultiplication, opDivision };

// An operand as a number: Empty is 0, Booleans -1 or 0, texts are read as
// doubles, singles become doubles.
TuiVariant NumericOperand(const TuiVariant& v)
{
    // BinaryOp and the unary minus rely on getting no Empty, Boolean, String or Single back. A
    // text that is not a number raises here.
    switch (v.VarType()) {
    case varEmpty: return TuiVariant(0);
    case varBoolean: return TuiVariant(v.BooleanValue() ? -1 : 0);
    case varString: return TuiVariant(v.ToDouble());
    case varSingle: return TuiVariant(v.DoubleValue());
    default: return v;
    }
}

double ApplyDouble(TOp op, double a, double b)
{
    switch (op) {
    case opAddition: return a + b;
    case opSubtraction: return a - b;
    case opMultiplication: return a * b;
    case opDivision: return a / b;
    }
    return 0;
}

TCurrency CurrencyOperand(const TuiVariant& v)
{
    return v.ToCurrency();
}

// Handles addition, subtraction and multiplication, since BinaryOp finishes divisions itself.
// Either operand may be an integer, which ToCurrency scales first.
TuiVariant CurrencyResult(TOp op, const TuiVariant& a, const TuiVariant& b)
{
    try {
        const TCurrency x = CurrencyOperand(a);
        const TCurrency y = CurrencyOperand(b);
        if (op == opAddition)
            return TuiVariant(x + y);
        if (op == opSubtraction)
            return TuiVariant(x - y);
        // Multiplication: the exact product of the two scaled amounts,
        // rescaled half to even.
        const __int128 product = __int128(x.Value) * __int128(y.Value);
        // The product carries the scale twice, so one factor is divided out: 1.5 * 2.5 is 15000 *
        // 25000 = 375000000, which gives 37500, or 3.75. A tie goes to the even unit: 0.0003 * 0.5
        // gives q = 1 and r = 5000, and so 0.0002. The 128-bit type holds any product of two
        // 64-bit values, so only the final q needs a range check.
        __int128 q = product / TCurrency::Scale;
        const __int128 r = product % TCurrency::Scale;
        const __int128 half = TCurrency::Scale / 2;
        if (r > half || (r == half && (q & 1)))
            ++q;
        else if (r < -half || (r == -half && (q & 1)))
            --q;
        if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
            RaiseOverflow(varCurrency, varCurrency);
        return TuiVariant(TCurrency::FromRaw(qint64(q)));
    } catch (const EuiArgumentOutOfRange&) {
        RaiseOverflow(varCurrency, varCurrency);
    }
}

TuiVariant IntegerResult(TOp op, const TuiVariant& a, const TuiVariant& b)
{
    const qint64 x = a.IntegerValue();
    const qint64 y = b.IntegerValue();
    qint64 r = 0;
    bool overflow = false;
    switch (op) {
    case opAddition: overflow = qAddOverflow(x, y, &r); break;
    case opSubtraction: overflow = qSubOverflow(x, y, &r); break;
    case opMultiplication: overflow = qMulOverflow(x, y, &r); break;
    case opDivision: break;
    }
    // A result beyond 64 bits is computed again in doubles, trading exact digits for range instead
    // of raising.
    if (overflow)
        return TuiVariant(ApplyDouble(op, double(x), double(y)));
    // Two narrow operands give an Integer only when the result fits: 2000000000 + 2000000000
    // becomes the 64-bit value 4000000000.
    if (IsNarrowInteger(a.VarType()) && IsNarrowInteger(b.VarType()) && r >= std::numeric_limits<qint32>::min()
        && r <= std::numeric_limits<qint32>::max())
        return TuiVariant(int(r));
    return TuiVariant(r);
}

// The order of the tests sets the rules: arrays and errors raise even beside a Null, Null then
// absorbs any other operand, and after that the strongest kind present decides the result, from
// date through float and Currency to integer.
TuiVariant BinaryOp(TOp op, const TuiVariant& a, const TuiVariant& b)
{
    if (a.IsArray() || b.IsArray() || a.IsError() || b.IsError())
        RaiseInvalidOp();
    if (a.IsNull() || b.IsNull())
        return TuiVariant::Null();
    // Addition joins texts only when neither side is a number: "2" + "3" is "23", but "2" + 3 is
    // 5. Empty beside a text counts as "", while two Empty operands go on to add up to 0.
    if (op == opAddition && (a.IsString() || b.IsString()) && (a.IsString() || a.IsEmpty())
        && (b.IsString() || b.IsEmpty()))
        return TuiVariant(a.StringValue() + b.StringValue());
    const TuiVariant x = NumericOperand(a);
    const TuiVariant y = NumericOperand(b);
    // Division gives a double for every kind of operand, Currency and integers included. A zero
    // divisor raises even when the dividend is zero too.
    if (op == opDivision) {
        const double divisor = y.ToDouble();
        if (divisor == 0)
            throw EuiVariantZeroDivideError(suiVariantZeroDivideError.Text());
        return TuiVariant(x.ToDouble() / divisor);
    }
    if (x.IsDate() || y.IsDate()) {
        const double r = ApplyDouble(op, x.ToDouble(), y.ToDouble());
        // The difference of two dates is a plain number of days and a product is no longer a date.
        // Other sums and differences with a date remain dates.
        if (op == opMultiplication || (op == opSubtraction && x.IsDate() && y.IsDate()))
            return TuiVariant(r);
        return TuiVariant::FromDate(r);
    }
    if (x.IsFloat() || y.IsFloat())
        return TuiVariant(ApplyDouble(op, x.ToDouble(), y.ToDouble()));
    if (x.VarType() == varCurrency || y.VarType() == varCurrency)
        return CurrencyResult(op, x, y);
    return IntegerResult(op, x, y);
}

} // namespace

TuiVariant operator+(const TuiVariant& a, const TuiVariant& b)
{
    return BinaryOp(opAddition, a, b);
}

TuiVariant operator-(const TuiVariant& a, const TuiVariant& b)
{
    return BinaryOp(opSubtraction, a, b);
}

TuiVariant operator*(const TuiVariant& a, const TuiVariant& b)
{
    return BinaryOp(opMultiplication, a, b);
}

TuiVariant operator/(const TuiVariant& a, const TuiVariant& b)
{
    return BinaryOp(opDivision, a, b);
}

TuiVariant TuiVariant::operator-() const
{
    if (IsArray() || IsError())
        RaiseInvalidOp();
    if (IsNull())
        return Null();
    // Negation reads its operand as the binary operators do, so the text "5" gives -5 as a double
    // and True, being -1, gives 1.
    const TuiVariant x = NumericOperand(*this);
    switch (x.FType) {
    case varDouble: return TuiVariant(-x.FData.D);
    case varDate: return FromDate(-x.FData.D);
    case varCurrency:
        try {
            return TuiVariant(-x.CurrencyValue());
        } catch (const EuiArgumentOutOfRange&) {
            RaiseOverflow(varCurrency, varCurrency);
        }
    default:
        break;
    }
    // The lowest 64-bit value has no positive counterpart, and negating it would overflow, so it
    // becomes a double.
    if (x.FData.I == std::numeric_limits<qint64>::min())
        return TuiVariant(-double(x.FData.I));
    const qint64 r = -x.FData.I;
    // Negating -2147483648 gives 2147483648, which no longer fits an Integer and is returned as a
    // 64-bit value.
    if (IsNarrowInteger(x.FType) && r <= std::numeric_limits<qint32>::max())
        return TuiVariant(int(r));
    return TuiVariant(r);
}

// Comparison

namespace {

bool IsNumberLike(const TuiVariant& v)
{
    return v.IsNumeric() || v.IsDate() || v.IsBoolean() || v.IsEmpty();
}

// Returns no value when the operands cannot be compared, leaving it to the callers to raise or
// report that. A Null equals only another Null and has no order against anything else.
std::optional<TuiVariantRelationship> Relate(const TuiVariant& a, const TuiVariant& b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull() ? vrEqual : vrNotEqual;
    if (a.IsArray() || b.IsArray())
        return std::nullopt;
    if (a.IsError() || b.IsError()) {
        if (a.IsError() && b.IsError())
            return FromSign(gmSign(double(a.ErrorValue()) - double(b.ErrorValue())));
        return std::nullopt;
    }
    if (a.IsEmpty() && b.IsEmpty())
        return vrEqual;
    // Empty beside a text is compared as "", so it equals an empty text. The comparison regards
    // case.
    if ((a.IsString() || a.IsEmpty()) && (b.IsString() || b.IsEmpty()))
        return FromSign(uiCompareStr(a.StringValue(), b.StringValue()));
    // Between two Booleans False sorts before True. Against a number True is read as -1 further
    // down, so there it sorts before 0.
    if (a.IsBoolean() && b.IsBoolean())
        return FromSign(int(a.BooleanValue()) - int(b.BooleanValue()));
    // The text is converted to suit the other operand, never the reverse. The sign s is worked out
    // as text against other and flipped when the text is b: "10" against 9 gives 1, and 9 against
    // "10" gives -1.
    if (a.IsString() || b.IsString()) {
        const TuiVariant& text = a.IsString() ? a : b;
        const TuiVariant& other = a.IsString() ? b : a;
        int s = 0;
        if (other.IsBoolean()) {
            bool value = false;
            if (!TryStrToBool(text.StringValue(), value, uiGlobalFormatSettings()))
                return std::nullopt;
            s = int(value) - int(other.BooleanValue());
        } else {
            double x = 0;
            double y = 0;
            if (!text.TryToDouble(x) || !other.TryToDouble(y))
                return std::nullopt;
            s = gmSign(x - y);
        }
        return FromSign(a.IsString() ? s : -s);
    }
    if (!IsNumberLike(a) || !IsNumberLike(b))
        return std::nullopt;
    // Comparing as integers keeps neighbours apart that would meet as doubles, such as
    // 9007199254740992 and 9007199254740993. Two Currency amounts share one scale, so their raw
    // values compare the same way.
    if (a.IsOrdinal() && b.IsOrdinal())
        return FromSign((a.IntegerValue() > b.IntegerValue()) - (a.IntegerValue() < b.IntegerValue()));
    if (a.VarType() == varCurrency && b.VarType() == varCurrency)
        return FromSign((a.IntegerValue() > b.IntegerValue()) - (a.IntegerValue() < b.IntegerValue()));
    double x = 0;
    double y = 0;
    // NaN has no order, so it makes the operands incomparable instead of passing for equal.
    if (!a.TryToDouble(x) || !b.TryToDouble(y) || std::isnan(x) || std::isnan(y))
        return std::nullopt;
    return FromSign(gmSign(x - y));
}

} // namespace

TuiVariantRelationship TuiVariant::Compare(const TuiVariant& a, const TuiVariant& b)
{
    const std::optional<TuiVariantRelationship> r = Relate(a, b);
    // When one operand is a text, the message names String as the target type, whichever side it
    // stands on.
    if (!r)
        RaiseCast(a.IsString() ? b.FType : a.FType, a.IsString() ? a.FType : b.FType);
    return *r;
}

// Gives an order that puts Empty first, Null second and all else after them. The loop settles both
// before Relate is asked, so Empty sorts before 0 here although Compare calls them equal. It
// returns false, with result untouched, when Relate finds no order.
bool TuiVariant::TryCompareOrder(const TuiVariant& a, const TuiVariant& b, int& result)
{
    for (const TuiVarType first : {varEmpty, varNull}) {
        if (a.FType == first || b.FType == first) {
            result = a.FType == b.FType ? 0 : a.FType == first ? -1 : 1;
            return true;
        }
    }
    const std::optional<TuiVariantRelationship> r = Relate(a, b);
    if (!r || *r == vrNotEqual)
        return false;
    result = *r == vrLessThan ? -1 : *r == vrGreaterThan ? 1 : 0;
    return true;
}

int TuiVariant::CompareOrder(const TuiVariant& a, const TuiVariant& b)
{
    int result = 0;
    return TryCompareOrder(a, b, result) ? result : -1;
}

// Asks for the same type and the same content: Integer 1 differs from Double 1, Empty from "", and
// "a" from "A". A NaN differs even from itself.
bool TuiVariant::operator==(const TuiVariant& other) const
{
    if (FType != other.FType)
        return false;
    switch (FType) {
    case varEmpty:
    case varNull: return true;
    case varBoolean: return FData.B == other.FData.B;
    case varSingle: return FData.S == other.FData.S;
    case varDouble:
    case varDate: return FData.D == other.FData.D;
    case varString: return FData.Str == other.FData.Str;
    case varArray:
        // Variants sharing one block are equal without a look at the items. Otherwise the shape is
        // compared first, so a 2 by 3 array differs from a 3 by 2 one with the same items; the
        // items then use this operator again, nested arrays included.
        return FData.Arr == other.FData.Arr
            || (FData.Arr->DimCount == other.FData.Arr->DimCount && FData.Arr->Rows == other.FData.Arr->Rows && FData.Arr->Columns == other.FData.Arr->Columns
                && FData.Arr->Items == other.FData.Arr->Items);
    default: return FData.I == other.FData.I;
    }
}
