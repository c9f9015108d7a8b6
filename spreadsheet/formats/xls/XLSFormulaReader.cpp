/*
 * Turns a formula's postfix tokens into infix text with a stack of strings. Read sets the bounds
 * and loops; Step looks a token up, takes its operands, and pushes a text or joins popped ones.
 * Two cursors share one reader: its own position walks the expression, and FExtraPosition walks
 * the data stored behind it for array constants and precomputed areas, so code that moves the
 * reader there must put it back. A formula is accepted when exactly one text is left.
 */
#include "spreadsheet/formats/xls/XLSFormulaReader.h"

#include "spreadsheet/formats/xls/XLSFunctions.h"
#include "spreadsheet/formats/xls/XLSRecordReader.h"
#include "spreadsheet/formats/xls/XLSRecords.h"
#include "spreadsheet/formats/xls/XLSTypes.h"
#include "spreadsheet/formulas/FunctionInfo.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "platform/Localizer.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// The binary operators from ptgAdd on, in ptg order.
const char* const gmXLSBinaryOperators[] = {"+", "-", "*", "/", "^", "&", "<", "<=", "=", ">=", ">", "<>", " ", ",", ":"};

constexpr quint8 gmXLSPtgAttrSum = 0x10;
constexpr quint8 gmXLSPtgAttrChoose = 0x04;
constexpr quint8 gmXLSPtgAttrSpace = 0x40;
constexpr int gmXLSSumFunctionID = 4;
constexpr int gmXLSUserFunctionID = 255;
// BIFF8 has 256 columns and 65,536 rows; a column field of 256 or more or
// the row 0xFFFF in a whole-column area means the whole column or row.
constexpr int gmXLSColumnCount = 256;
constexpr int gmXLSLastRow = 0xFFFF;
constexpr int gmXLSLastColumn = 0xFF;

} // namespace

TgmXLSFormulaReader::TgmXLSFormulaReader(const IgmXLSFormulaContext& AContext, TgmXLSReader& AReader, TMode AMode,
                                         int AAnchorRow, int AAnchorColumn)
    : FContext(AContext), FReader(AReader), FMode(AMode), FAnchorRow(AAnchorRow), FAnchorColumn(AAnchorColumn)
{
}

// Recognises an expression made of a single 5-byte token: 01, then row and column as words, so 01
// 05 00 02 00 gives row 5, column 2. The outputs stay untouched on false.
bool TgmXLSFormulaReader::IsExpReference(TgmXLSReader& AReader, int ASize, int& ARow, int& AColumn)
{
    const int start = AReader.Position();
    if (ASize != 5 || AReader.Remaining() < 5 || AReader.Bytes(start) != 0x01)
        return false;
    ARow = AReader.Words(start + 1);
    AColumn = AReader.Words(start + 3);
    return true;
}

// std::to_chars gives the shortest text that reads back as the same double, whatever the locale,
// such as 0.1 or 1e+300; 32 characters hold any of them. Infinity and NaN have no literal form, so
// they become 0.
QString TgmXLSFormulaReader::NumberText(double AValue)
{
    if (!std::isfinite(AValue))
        return QStringLiteral("0");
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), AValue);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Doubles each inner quote, so a"b becomes "a""b".
QString TgmXLSFormulaReader::StringText(const QString& AValue)
{
    QString result = AValue;
    result.replace(u'"', QStringLiteral("\"\""));
    return u'"' + result + u'"';
}

// Bit 0x8000 of the column word marks the row as relative and 0x4000 the column; a part without
// its bit gets a $. Row 4 with word 0xC002 gives C5, with 0x0002 $C$5.
QString TgmXLSFormulaReader::CellText(int ARow, int AColumnWord, bool AOffsets) const
{
    const bool relativeRow = AColumnWord & 0x8000;
    const bool relativeColumn = AColumnWord & 0x4000;
    int row = ARow;
    int column = AColumnWord & 0x3FFF;
    if (AOffsets) {
        // Shared formulas keep relative parts as offsets from the cell; the
        // absolute parts stay plain indexes.
        if (relativeRow)
            row = FAnchorRow + qint16(quint16(ARow));
        // Relative columns are signed bytes and wrap within 256: from column 0, 0xFF means -1 and
        // gives column 255, IV.
        if (relativeColumn)
            column = (FAnchorColumn + qint8(quint8(AColumnWord & 0xFF)) + gmXLSColumnCount) % gmXLSColumnCount;
        else
            column &= 0xFF;
        // Rows wrap too: from row 0, offset -1 gives 65535, printed as 65536. The addition before
        // the second modulo is needed because % keeps the sign of a negative row.
        row = ((row % (gmXLSLastRow + 1)) + gmXLSLastRow + 1) % (gmXLSLastRow + 1);
    }
    // Without offsets the column field has 14 bits, so values above 255 are cut to the last
    // column.
    column = std::min(column, gmXLSLastColumn);
    return (relativeColumn ? QString() : QStringLiteral("$")) + TgmSpreadSheetColumnReferences::NameByIndex(column) +
           (relativeRow ? QString() : QStringLiteral("$")) + QString::number(row + 1);
}

// Writes a whole-column area in the form $A:$C, a whole-row area in the form $3:$5, and any other
// as two cells.
QString TgmXLSFormulaReader::AreaText(int ARow1, int ARow2, int AColumn1, int AColumn2, bool AOffsets) const
{
    // With offsets only absolute parts are plain indexes: a relative row
    // 0 is the anchor's own row, not the first one.
    const bool plainRows = !AOffsets || !((AColumn1 | AColumn2) & 0x8000);
    // One relative corner is enough to turn the short form off, hence the OR of both words.
    const bool plainColumns = !AOffsets || !((AColumn1 | AColumn2) & 0x4000);
    const bool wholeColumns = plainRows && ARow1 == 0 && ARow2 == gmXLSLastRow;
    const bool wholeRows = plainColumns && (AColumn1 & 0x3FFF) == 0 && (AColumn2 & 0x3FFF) >= gmXLSLastColumn;
    // An area over the whole sheet meets both tests and falls through to the two-cell form,
    // $A$1:$IV$65536 when absolute.
    if (wholeColumns && !wholeRows) {
        auto part = [](int AWord) {
            return ((AWord & 0x4000) ? QString() : QStringLiteral("$")) +
                   TgmSpreadSheetColumnReferences::NameByIndex(std::min(AWord & 0x3FFF, gmXLSLastColumn));
        };
        return part(AColumn1) + u':' + part(AColumn2);
    }
    if (wholeRows && !wholeColumns) {
        auto part = [](int ARow, int AWord) {
            return ((AWord & 0x8000) ? QString() : QStringLiteral("$")) + QString::number(ARow + 1);
        };
        return part(ARow1, AColumn1) + u':' + part(ARow2, AColumn2);
    }
    return CellText(ARow1, AColumn1, AOffsets) + u':' + CellText(ARow2, AColumn2, AOffsets);
}

bool TgmXLSFormulaReader::Pop(QString& AText)
{
    if (FStack.empty())
        return false;
    AText = std::move(FStack.back());
    FStack.pop_back();
    return true;
}

// Joins the top ACount texts in the order they were pushed: with 1, 2, 3 on the stack, a count of
// 2 gives "2,3" and leaves 1. A negative or too large count is refused before the stack is
// touched. AText is appended to, so it must come in empty.
bool TgmXLSFormulaReader::PopArguments(int ACount, QString& AText)
{
    if (ACount < 0 || size_t(ACount) > FStack.size())
        return false;
    const size_t first = FStack.size() - size_t(ACount);
    for (size_t i = first; i < FStack.size(); ++i) {
        if (i > first)
            AText += u',';
        AText += FStack[i];
    }
    FStack.resize(first);
    return true;
}

bool TgmXLSFormulaReader::ReadFunction(int AID, int ACount, bool AFixed)
{
    const TgmSpreadSheetFunctionInfo* info = FunctionsRepository().GetInfoByID(AID);
    // A function the table has no parameters or no row for is still a call
    // the file makes: it keeps its form (evaluating to #NAME? without a
    // handler) so that a save writes it back.
    const TgmXLSBuiltInFunction* builtIn = gmXLSFindBuiltInFunction(AID);
    // A fixed-count token does not carry its argument count, so it comes from the length of the
    // parameter code, then the built-in table, then 0 for a known function with neither.
    if (AFixed) {
        const char* code = info ? info->ParamInfo.Code() : nullptr;
        if (code)
            ACount = int(std::strlen(code));
        else if (builtIn)
            ACount = builtIn->FixedArguments;
        else if (info)
            ACount = 0;
        else
            return false;
    }
    QString arguments;
    if (AID == gmXLSUserFunctionID) {
        // A user or add-in function: the first argument is its name.
        if (!PopArguments(ACount - 1, arguments))
            return false;
        // The count includes the name, which lies below the arguments and so is popped after them:
        // MyFunc, 1, 2 with a count of 3 gives MyFunc(1,2).
        QString name;
        if (!Pop(name))
            return false;
        FStack.push_back(name + u'(' + arguments + u')');
        return true;
    }
    if ((!info && !builtIn) || !PopArguments(ACount, arguments))
        return false;
    const QString name = !info           ? QString::fromLatin1(builtIn->Name)
                         : info->NamePtr ? QString::fromUtf8(info->NamePtr->Default).toUpper()
                                         : info->Name;
    FStack.push_back(name + u'(' + arguments + u')');
    return true;
}

// Reads a string at FExtraPosition, moves that cursor past it and restores the reader. The length
// is a word here, where the string token in Step has a byte.
QString TgmXLSFormulaReader::ReadConstantString()
{
    const int saved = FReader.Position();
    FReader.SetPosition(FExtraPosition);
    const int length = FReader.ReadWord();
    const quint8 options = FReader.ReadByte();
    const QString result = FReader.ReadString(options, length);
    FExtraPosition = FReader.Position();
    FReader.SetPosition(saved);
    return result;
}

bool TgmXLSFormulaReader::ReadArray()
{
    // The values follow the expression: column count - 1, row count - 1,
    // then the elements row by row, each a type byte and its data.
    const int saved = FReader.Position();
    FReader.SetPosition(FExtraPosition);
    const int columns = FReader.ReadByte() + 1;
    const int rows = FReader.ReadWord() + 1;
    FExtraPosition = FReader.Position();
    FReader.SetPosition(saved);
    // Each element takes at least one byte: a count beyond the record is
    // a lie, refused before anything is built for it.
    const qint64 available = qint64(FReader.Position()) + FReader.Remaining() - FExtraPosition;
    if (qint64(columns) * rows > available)
        return false;
    QString text = QStringLiteral("{");
    for (int row = 0; row < rows; ++row) {
        if (row > 0)
            text += u';';
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                text += u',';
            FReader.SetPosition(FExtraPosition);
            const quint8 type = FReader.ReadByte();
            FExtraPosition = FReader.Position();
            switch (type) {
            case 0x01:
                FReader.SetPosition(FExtraPosition);
                text += NumberText(FReader.ReadDouble());
                FExtraPosition = FReader.Position();
                break;
            case 0x02:
                text += StringText(ReadConstantString());
                break;
            case 0x04:
                // Booleans and errors use the first of 8 data bytes, so the cursor moves on by 8
                // as for a number.
                text += FReader.Bytes(FExtraPosition) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                FExtraPosition += 8;
                break;
            case 0x10:
                text += gmSpreadSheetErrorCodeToString(gmXLSErrorCode(FReader.Bytes(FExtraPosition)));
                FExtraPosition += 8;
                break;
            default:
                // Other types add no text, but their separator stays, so the elements after them
                // keep their columns: {1,,3}.
                FExtraPosition += 8;
                break;
            }
        }
    }
    FReader.SetPosition(saved);
    FStack.push_back(text + u'}');
    return true;
}

bool TgmXLSFormulaReader::Step(quint8 APtg)
{
    const TgmXLSPtgInfo* ptg = gmXLSFindPtg(APtg);
    // ptgTbl, 0xFF and every byte without meaning.
    if (!ptg)
        return false;
    // The operands are read where they stand; the next token (or the tail
    // of a string or a choose) follows them.
    const int start = FReader.Position();
    // Operands must end inside the expression, so a token cut short cannot take the data behind it
    // for its own.
    if (ptg->OperandBytes > FEnd - start)
        return false;
    FReader.SetPosition(start + ptg->OperandBytes);
    auto byteAt = [&](int AOffset) { return FReader.Bytes(start + AOffset); };
    auto wordAt = [&](int AOffset) { return int(FReader.Words(start + AOffset)); };
    const bool offsets = FMode != TMode::Cell;
    QString text;
    switch (ptg->Kind) {
    case xpkSkip:
        return true;
    case xpkMemArea: {
        // A precomputed area: its references follow the expression.
        const int saved = FReader.Position();
        FReader.SetPosition(FExtraPosition);
        const int count = FReader.ReadWord();
        // Each reference takes 8 bytes, so a count of 2 moves the cursor 2 + 16 bytes. Skipping
        // them lets a later array constant find its own data; the token itself adds no text.
        FReader.Skip(count * 8);
        FExtraPosition = FReader.Position();
        FReader.SetPosition(saved);
        return true;
    }
    case xpkBinary: {
        // The right operand was pushed last, so it is popped first: 10, 2, minus gives 10-2. No
        // precedence is worked out; grouping comes from the paren tokens.
        QString right;
        QString left;
        if (!Pop(right) || !Pop(left))
            return false;
        text = left + QLatin1String(gmXLSBinaryOperators[ptg->Code - gmPtgAdd]) + right;
        // A union stands in parentheses, where its comma cannot be taken
        // for an argument separator.
        FStack.push_back(ptg->Code == gmPtgUnion ? u'(' + text + u')' : text);
        return true;
    }
    case xpkUnary:
        if (!Pop(text))
            return false;
        FStack.push_back((ptg->Code == gmPtgUplus ? u'+' : u'-') + text);
        return true;
    case xpkPercent:
        if (!Pop(text))
            return false;
        FStack.push_back(text + u'%');
        return true;
    case xpkParen:
        if (!Pop(text))
            return false;
        FStack.push_back(u'(' + text + u')');
        return true;
    case xpkMissArg:
        // An empty text holds the place of an omitted argument, so the argument count still
        // matches: IF(A1,,2).
        FStack.push_back(QString());
        return true;
    case xpkString:
        FStack.push_back(StringText(FReader.ReadString(byteAt(1), byteAt(0))));
        return true;
    case xpkAttr: {
        const quint8 options = byteAt(0);
        // A choose carries a jump table of count + 1 words behind its operands: for 3 choices 8
        // bytes are skipped.
        if (options & gmXLSPtgAttrChoose)
            FReader.Skip((wordAt(1) + 1) * 2);
        // This bit stands for a SUM of one argument, so the top text x becomes SUM(x) without a
        // function token.
        if ((options & gmXLSPtgAttrSum) && !(options & gmXLSPtgAttrSpace))
            return ReadFunction(gmXLSSumFunctionID, 1, false);
        return true;
    }
    case xpkError:
        FStack.push_back(gmSpreadSheetErrorCodeToString(gmXLSErrorCode(byteAt(0))));
        return true;
    case xpkBoolean:
        FStack.push_back(byteAt(0) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        return true;
    case xpkInteger:
        FStack.push_back(QString::number(wordAt(0)));
        return true;
    case xpkNumber:
        FStack.push_back(NumberText(FReader.Doubles(start)));
        return true;
    case xpkArray:
        return ReadArray();
    case xpkFunc:
        return ReadFunction(wordAt(0), 0, true);
    case xpkFuncVar:
        // The masks drop the top bit of the count byte and of the function word.
        return ReadFunction(FReader.Words(start + 1) & 0x7FFF, byteAt(0) & 0x7F, false);
    case xpkName:
    case xpkNameX:
        text = ptg->Kind == xpkName ? FContext.GetNameText(wordAt(0)) : FContext.GetExternalNameText(wordAt(2));
        // A name the context cannot give fails the whole formula, unlike a missing sheet below,
        // which becomes #REF!.
        if (text.isEmpty())
            return false;
        FStack.push_back(text);
        return true;
    case xpkRef:
    case xpkRefN:
        FStack.push_back(CellText(wordAt(0), wordAt(2), ptg->Kind == xpkRefN && offsets));
        return true;
    case xpkArea:
    case xpkAreaN:
        FStack.push_back(AreaText(wordAt(0), wordAt(2), wordAt(4), wordAt(6), ptg->Kind == xpkAreaN && offsets));
        return true;
    case xpkRef3d:
    case xpkArea3d: {
        QString prefix;
        if (!FContext.GetSheetPrefix(wordAt(0), prefix)) {
            FStack.push_back(gmSpreadSheetErrorCodeToString(ecRefErr));
            return true;
        }
        // The leading word picks the sheet, so rows and columns lie 2 bytes later than in the
        // plain tokens. Whether they are offsets depends on the mode alone here.
        FStack.push_back(prefix + (ptg->Kind == xpkArea3d
                                       ? AreaText(wordAt(2), wordAt(4), wordAt(6), wordAt(8), offsets)
                                       : CellText(wordAt(2), wordAt(4), offsets)));
        return true;
    }
    case xpkRefError:
        FStack.push_back(gmSpreadSheetErrorCodeToString(ecRefErr));
        return true;
    }
    return false;
}

// Returns false, with AText untouched, for a bad size, an unreadable token or a result that is not
// one text. On success the reader stands at the end of the expression, before the extra data.
bool TgmXLSFormulaReader::Read(int ASize, QString& AText)
{
    const int start = FReader.Position();
    if (ASize < 0 || ASize > FReader.Remaining())
        return false;
    FEnd = start + ASize;
    FExtraPosition = FEnd;
    FStack.clear();
    try {
        while (FReader.Position() < FEnd) {
            // The second test catches strings and jump tables that run past the end, which the
            // operand check in Step does not cover.
            if (!Step(FReader.ReadByte()) || FReader.Position() > FEnd)
                return false;
        }
    } catch (const EgmSpreadSheetReaderError&) {
        // A token reaching past the record: the expression is unreadable,
        // the record itself is not.
        return false;
    }
    FReader.SetPosition(FEnd);
    // An empty expression leaves 0 texts, and operands without an operator leave several.
    if (FStack.size() != 1)
        return false;
    AText = std::move(FStack.front());
    return true;
}
