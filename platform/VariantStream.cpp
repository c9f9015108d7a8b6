/*
 * Turns a variant into a tagged binary record and back. The two public functions start a recursion
 * at depth 0. Write picks a tag from the value's type and emits the payload, while Read takes a
 * tag and builds the matching variant, and both call themselves for array elements. No state is
 * kept between calls beyond the position of the stream object. A round trip keeps values but not
 * always types, because integers are stored by size: a Byte 5 comes back as an Integer 5.
 */
#include "platform/VariantStream.h"

#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/Localizer.h"

#include <algorithm>

GM_RESOURCESTRING(suiVariantStreamBadTag, "Invalid variant record (tag %d) at offset %d",
                  "Недопустимая запись варианта (тег %d) по смещению %d");
GM_RESOURCESTRING(suiVariantStreamBadArray, "Invalid variant array at offset %d",
                  "Недопустимый массив вариантов по смещению %d");
GM_RESOURCESTRING(suiVariantStreamUnsupported, "A variant of type %s cannot be stored",
                  "Вариант типа %s не может быть сохранён");

namespace {

// These numbers are stored in the records, so changing one makes existing data unreadable. Numbers
// missing from the list end in Read's default branch and raise.
enum TTag : quint8 {
    tagNull = 0,
    tagList = 1,
    tagInt8 = 2,
    tagInt16 = 3,
    tagInt32 = 4,
    tagExtended = 5,
    tagString = 6,
    tagFalse = 8,
    tagTrue = 9,
    tagLString = 12,
    tagNil = 13,
    tagSingle = 15,
    tagCurrency = 16,
    tagDate = 17,
    tagWString = 18,
    tagInt64 = 19
};

// Code page 1251, characters 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F.
constexpr char16_t Cp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Each byte gives exactly one UTF-16 unit, so the string is sized up front and the loop fills
// every position. For example, 0x88 takes table entry 8, U+20AC, and 0xE0 gives 0x0410 + 0x20 =
// U+0430.
QString FromCp1251(const QByteArray& bytes)
{
    QString s(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const quint8 b = quint8(bytes[i]);
        s[i] = b < 0x80 ? QChar(b) : b < 0xC0 ? QChar(Cp1251High[b - 0x80]) : QChar(char16_t(0x0410 + (b - 0xC0)));
    }
    return s;
}

// The ranges are signed, so 127 takes Int8, 200 takes Int16 and 40000 takes Int32. Array counts
// are written here too, so a tag added here must also be known to ReadCount and Read.
void WriteInteger(TuiWriter& w, qint64 v)
{
    if (v >= -128 && v <= 127) {
        w.WriteByte(tagInt8);
        w.WriteByte(quint8(qint8(v)));
    } else if (v >= -32768 && v <= 32767) {
        w.WriteByte(tagInt16);
        w.WriteSmallInt(qint16(v));
    } else if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max()) {
        w.WriteByte(tagInt32);
        w.WriteInteger(qint32(v));
    } else {
        w.WriteByte(tagInt64);
        w.WriteInt64(v);
    }
}

[[noreturn]] void RaiseUnsupported(const TuiVariant& v)
{
    throw EuiStreamError(uiFormat(suiVariantStreamUnsupported, {TuiVariant::TypeName(v.VarType())}));
}

void Write(TuiWriter& w, const TuiVariant& v, int depth)
{
    // Integer types of every width leave here, so the switch needs no cases for them; Booleans are
    // not ordinal and keep their own tags.
    if (v.IsOrdinal()) {
        WriteInteger(w, v.IntegerValue());
        return;
    }
    switch (v.VarType()) {
    case varEmpty: w.WriteByte(tagNil); return;
    case varNull: w.WriteByte(tagNull); return;
    case varBoolean: w.WriteByte(v.BooleanValue() ? tagTrue : tagFalse); return;
    case varSingle:
        w.WriteByte(tagSingle);
        // DoubleValue widened the stored single, so narrowing it again loses nothing.
        w.WriteSingle(float(v.DoubleValue()));
        return;
    case varDouble:
        w.WriteByte(tagExtended);
        w.WriteFloat(v.DoubleValue());
        return;
    case varCurrency:
        w.WriteByte(tagCurrency);
        w.WriteCurrency(v.CurrencyValue());
        return;
    case varDate:
        w.WriteByte(tagDate);
        w.WriteDouble(v.DoubleValue());
        return;
    case varString:
        w.WriteByte(tagWString);
        w.WriteWideString(v.StringValue());
        return;
    case varArray:
        // The outermost array has depth 0, so 16 nested levels pass and a seventeenth raises. Read
        // applies the same limit, which keeps whatever is written here readable.
        if (v.ArrayDimCount() != 1 || depth >= uiMaxVariantArrayDepth)
            RaiseUnsupported(v);
        w.WriteByte(tagList);
        WriteInteger(w, v.ArrayLength());
        for (int i = 0; i < v.ArrayLength(); ++i)
            Write(w, v.ArrayItem(i), depth + 1);
        return;
    default: RaiseUnsupported(v);
    }
}

// An array's element count: an integer variant; -1 for anything else.
qint64 ReadCount(TuiReader& r)
{
    switch (r.ReadByte()) {
    case tagInt8: return qint8(r.ReadByte());
    case tagInt16: return r.ReadSmallInt();
    case tagInt32: return r.ReadInteger();
    case tagInt64: return r.ReadInt64();
    default: return -1;
    }
}

TuiVariant Read(TuiReader& r, int depth)
{
    // Taken before the tag is read, so an error message points at the start of the failing record,
    // which may be a nested element.
    const qint64 offset = r.Position();
    const quint8 tag = r.ReadByte();
    switch (tag) {
    case tagNull: return TuiVariant::Null();
    case tagNil: return TuiVariant();
    // The cast to qint8 restores the sign: byte 0xFE becomes -2, not 254.
    case tagInt8: return TuiVariant(int(qint8(r.ReadByte())));
    case tagInt16: return TuiVariant(int(r.ReadSmallInt()));
    case tagInt32: return TuiVariant(int(r.ReadInteger()));
    case tagInt64: return TuiVariant(r.ReadInt64());
    case tagSingle: return TuiVariant(r.ReadSingle());
    case tagExtended: return TuiVariant(r.ReadFloat());
    case tagCurrency: return TuiVariant(r.ReadCurrency());
    case tagDate: return TuiVariant::FromDate(r.ReadDouble());
    case tagWString: return TuiVariant(r.ReadWideString());
    case tagFalse: return TuiVariant(false);
    case tagTrue: return TuiVariant(true);
    case tagString: {
        const int length = r.ReadByte();
        return TuiVariant(FromCp1251(r.ReadBytes(length)));
    }
    case tagLString: return TuiVariant(FromCp1251(r.ReadAnsiString()));
    case tagList: {
        // At the depth limit the count is not read at all; -1 leads to the same error as a bad
        // count.
        const qint64 count = depth < uiMaxVariantArrayDepth ? ReadCount(r) : -1;
        // Every element takes at least its tag byte.
        if (count < 0 || count > r.Remaining())
            throw EuiStreamError(uiFormat(suiVariantStreamBadArray, {QString::number(offset)}));
        // The count only bounds the elements by the bytes left; nested
        // arrays could each claim them all, so memory grows with what is
        // actually read rather than with what is declared.
        constexpr qint64 kReserveCap = 4096;
        std::vector<TuiVariant> items;
        items.reserve(size_t(std::min(count, kReserveCap)));
        for (qint64 i = 0; i < count; ++i)
            items.push_back(Read(r, depth + 1));
        return TuiVariant::FromArray(std::move(items));
    }
    default:
        throw EuiStreamError(uiFormat(suiVariantStreamBadTag, {QString::number(tag), QString::number(offset)}));
    }
}

} // namespace

// An unsupported element raises after the enclosing array's tag, count and earlier elements have
// been written, so the output is incomplete after an exception.
void uiWriteVariant(TuiWriter& writer, const TuiVariant& value)
{
    Write(writer, value, 0);
}

// On success the reader stands just past the value, so consecutive variants can be read by
// repeated calls.
TuiVariant uiReadVariant(TuiReader& reader)
{
    return Read(reader, 0);
}
