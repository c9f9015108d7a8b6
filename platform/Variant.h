#pragma once
// TuiVariant: the run-time library's variant, a value of one of a fixed set
// of types, with the run-time's conversion, arithmetic and comparison rules
// (which differ from QVariant's). Cell values, formula values and the
// variant records of the native format are variants.
//
// A value type: scalars live inline (32 bytes, no heap); strings share
// QString's data; arrays share their elements and copy on write, so a copy
// behaves like an independent value.
//
// The run-time's rules kept here, on purpose:
// - A Boolean converts to the number -1 (True) or 0 (False); the spreadsheet
//   converts Booleans itself (True is 1) before arithmetic.
// - "+" of two strings joins them; any other mix with a string reads the
//   string as a number (global format settings) or raises.
// - An operation with Null gives Null; Empty counts as 0 (or the empty text
//   beside a string).
// - Integer results stay Integer while they fit, then become Int64, then
//   Double; "/" always gives a Double; an operation with a Date gives a Date
//   (but Date - Date is a Double).
// Left out: dispatch and COM types, unsigned 64-bit, Integer division and
// bit operations, and floating results of the Single type (they are Double).

#include <QString>
#include <memory>
#include <vector>

// Type codes; the scalar ones are the run-time's own numbers.
enum TuiVarType : quint8 {
    varEmpty = 0,
    varNull = 1,
    varSmallint = 2,
    varInteger = 3,
    varSingle = 4,
    varDouble = 5,
    varCurrency = 6,
    varDate = 7,
    varString = 8,
    varError = 10,
    varBoolean = 11,
    varShortInt = 16,
    varByte = 17,
    varWord = 18,
    varLongWord = 19,
    varInt64 = 20,
    varArray = 32
};

class TuiVariant;
struct TCurrency;
struct TuiFormatSettings;
struct TuiVariantArrayData;

// The three-way result of a comparison, as the run-time names it; Null
// against a value is "not equal".
enum TuiVariantRelationship : quint8 { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

class TuiVariant
{
public:
    TuiVariant() noexcept : FType(varEmpty) { FData.I = 0; }
    TuiVariant(bool value) noexcept : FType(varBoolean) { FData.I = 0; FData.B = value; }
    TuiVariant(int value) noexcept : FType(varInteger) { FData.I = value; }
    TuiVariant(qint64 value) noexcept : FType(varInt64) { FData.I = value; }
    // std::int64_t is a long on some platforms.
    TuiVariant(long value) noexcept : FType(varInt64) { FData.I = value; }
    TuiVariant(double value) noexcept : FType(varDouble) { FData.D = value; }
    TuiVariant(float value) noexcept : FType(varSingle) { FData.I = 0; FData.S = value; }
    TuiVariant(TCurrency value) noexcept;
    TuiVariant(const QString& value);
    TuiVariant(QString&& value);
    // Without this a literal would silently become a Boolean.
    TuiVariant(const char* value) : TuiVariant(QString::fromUtf8(value)) {}

    static TuiVariant Null() { TuiVariant v; v.FType = varNull; return v; }
    static TuiVariant FromDate(double value) { TuiVariant v(value); v.FType = varDate; return v; }
    static TuiVariant FromError(quint32 code) { TuiVariant v; v.FType = varError; v.FData.I = code; return v; }
    static TuiVariant FromSmallint(qint16 value) { return Integral(varSmallint, value); }
    static TuiVariant FromShortInt(qint8 value) { return Integral(varShortInt, value); }
    static TuiVariant FromByte(quint8 value) { return Integral(varByte, value); }
    static TuiVariant FromWord(quint16 value) { return Integral(varWord, value); }
    static TuiVariant FromLongWord(quint32 value) { return Integral(varLongWord, value); }
    // A one-dimensional array (indexes from 0).
    static TuiVariant FromArray(std::vector<TuiVariant> items);
    // A two-dimensional array of rows x columns, every element Empty.
    static TuiVariant CreateArray2D(int rows, int columns);

    TuiVariant(const TuiVariant& other);
    TuiVariant(TuiVariant&& other) noexcept;
    TuiVariant& operator=(const TuiVariant& other);
    TuiVariant& operator=(TuiVariant&& other) noexcept;
    ~TuiVariant();

    TuiVarType VarType() const { return FType; }
    static QString TypeName(TuiVarType type);

    bool IsEmpty() const { return FType == varEmpty; }
    bool IsNull() const { return FType == varNull; }
    bool IsEmptyOrNull() const { return FType <= varNull; }
    // The integer types (not Boolean).
    bool IsOrdinal() const;
    bool IsFloat() const { return FType == varSingle || FType == varDouble; }
    // Integer, floating and currency types; not Boolean, not Date.
    bool IsNumeric() const { return IsOrdinal() || IsFloat() || FType == varCurrency; }
    bool IsDate() const { return FType == varDate; }
    bool IsBoolean() const { return FType == varBoolean; }
    bool IsString() const { return FType == varString; }
    bool IsError() const { return FType == varError; }
    bool IsArray() const { return FType == varArray; }

    // Conversions; they raise EuiVariantTypeCastError when the value does not
    // convert (Null, errors, arrays, unreadable texts) and
    // EuiVariantOverflowError when it does not fit. Texts are read and
    // written with the global format settings unless settings are given.
    double ToDouble() const;
    double ToDouble(const TuiFormatSettings& settings) const;
    bool TryToDouble(double& value) const;
    bool TryToDouble(double& value, const TuiFormatSettings& settings) const;
    // Floats round half to even, as the run-time's conversion does.
    qint32 ToInteger() const;
    qint64 ToInt64() const;
    bool ToBoolean() const;
    TCurrency ToCurrency() const;
    // The run-time's VarToStr: Empty and Null give the empty text, Booleans
    // "True"/"False", doubles 15 significant digits, singles 7, dates the
    // short date and long time of the settings.
    QString ToString() const;
    QString ToString(const TuiFormatSettings& settings) const;
    // The stored value without conversion; meaningful for the matching type.
    bool BooleanValue() const { return FData.B; }
    double DoubleValue() const { return FType == varSingle ? double(FData.S) : FData.D; }
    qint64 IntegerValue() const { return FData.I; }
    quint32 ErrorValue() const { return quint32(FData.I); }
    TCurrency CurrencyValue() const;
    const QString& StringValue() const;

    // Arrays: dimension count (0 for a non-array), the length of a dimension
    // (0-based dimension index), elements by index. Out-of-range indexes
    // raise EuiVariantArrayBoundsError.
    int ArrayDimCount() const;
    int ArrayLength(int dimension = 0) const;
    const TuiVariant& ArrayItem(int index) const;
    const TuiVariant& ArrayItem(int row, int column) const;
    void SetArrayItem(int index, const TuiVariant& value);
    void SetArrayItem(int row, int column, const TuiVariant& value);

    // Arithmetic with the run-time's rules (see the module comment).
    friend TuiVariant operator+(const TuiVariant& a, const TuiVariant& b);
    friend TuiVariant operator-(const TuiVariant& a, const TuiVariant& b);
    friend TuiVariant operator*(const TuiVariant& a, const TuiVariant& b);
    friend TuiVariant operator/(const TuiVariant& a, const TuiVariant& b);
    TuiVariant operator-() const;

    // The run-time's relational comparison: numbers by value (texts beside
    // numbers read as numbers), texts by the user's locale with regard to
    // case, Booleans False before True, Empty as 0 or the empty text, Null
    // equal only to Null (vrNotEqual otherwise). Raises
    // EuiVariantTypeCastError when the two cannot be compared.
    static TuiVariantRelationship Compare(const TuiVariant& a, const TuiVariant& b);
    // A total order for sorting and lookups: Empty first, Null next, then
    // the relational order; false when the two cannot be compared.
    static bool TryCompareOrder(const TuiVariant& a, const TuiVariant& b, int& result);
    // TryCompareOrder with -1 for values that cannot be compared.
    static int CompareOrder(const TuiVariant& a, const TuiVariant& b);

    // Same type and same value (arrays element by element); no conversion.
    bool operator==(const TuiVariant& other) const;
    bool operator!=(const TuiVariant& other) const { return !(*this == other); }

private:
    static TuiVariant Integral(TuiVarType type, qint64 value)
    {
        TuiVariant v;
        v.FType = type;
        v.FData.I = value;
        return v;
    }
    void Release() noexcept;
    void CopyFrom(const TuiVariant& other);
    void MoveFrom(TuiVariant&& other) noexcept;
    TuiVariantArrayData& MutableArray();
    const TuiVariantArrayData& Array() const;

    union TData {
        qint64 I;
        double D;
        float S;
        bool B;
        QString Str;
        std::shared_ptr<TuiVariantArrayData> Arr;
        TData() : I(0) {}
        ~TData() {}
    } FData;
    TuiVarType FType;
};

struct TuiVariantArrayData
{
    int DimCount = 1;
    int Rows = 1;    // 1 for a one-dimensional array
    int Columns = 0; // the length of a one-dimensional array
    std::vector<TuiVariant> Items;
};

// The run-time's VarToStr with the global format settings.
inline QString uiVarToStr(const TuiVariant& value)
{
    return value.ToString();
}
