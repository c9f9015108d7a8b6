/*
 * Walks a formula's token tree with a stack of its own and appends BIFF8 token bytes to one buffer
 * and array constant data to a second. Write drives the walk: it expands calls, parentheses and
 * unions itself, and hands leaves, operators and finished calls to WriteToken, which passes
 * references, functions and arrays on to their own methods. The two output pointers, the anchor
 * and the offset mode are members set for the duration of one call, so a writer serves one
 * expression at a time. ClassOf looks up the tree and into the parameter table to choose the class
 * bits that Ptg merges into a token byte.
 */
#include "spreadsheet/formats/xls/XLSFormulaWriter.h"

#include "platform/Localizer.h"
#include "spreadsheet/formats/xls/XLSFunctions.h"
#include "spreadsheet/formats/xls/XLSRecords.h"
#include "spreadsheet/formats/xls/XLSTypes.h"
#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/DefinedNameToken.h"
#include "spreadsheet/formulas/FunctionInfo.h"
#include "spreadsheet/formulas/FunctionToken.h"
#include "spreadsheet/formulas/OperationToken.h"
#include "spreadsheet/formulas/ReferenceLinks.h"
#include "spreadsheet/formulas/ReferenceTokens.h"
#include "spreadsheet/formulas/UnknownTokens.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace {

// Ptg clears bits 0x60 of the base token with the mask 0x9F and puts one of these in their place:
// a base of 0x24 with the value class becomes 0x44.
enum : quint8 { gmClassReference = 0x20, gmClassValue = 0x40, gmClassArray = 0x60 };

// Parameter classes of the function table.
constexpr int gmParamValue = 4;
constexpr int gmParamArrayBit = 8;
// Also the number ClassOf looks up for a function token without information. The table has no row
// for it, so arguments of such a call get the value class.
constexpr int gmUserFunctionID = 255;
// Counted in UTF-16 units. The length of a ptgStr is a single byte, so longer text is cut here.
constexpr int gmMaxStringConstant = 255;
constexpr int gmMaxArguments = 127;
// Array constant elements.
enum : quint8 { gmArrayNumber = 0x01, gmArrayString = 0x02, gmArrayBoolean = 0x04, gmArrayError = 0x10 };

// Columns 0-255 and rows 0-65535 are all a BIFF8 reference can name.
constexpr int gmLastRow = 65535;
constexpr int gmLastColumn = 255;
// Both flags sit in the top bits of the column word, the row's flag included, and the column keeps
// the low byte. Column 2 with both parts relative is 0xC002.
constexpr quint16 gmRowRelative = 0x8000;
constexpr quint16 gmColumnRelative = 0x4000;

// One set of classes shared by several function numbers. A number must stand in one row only: the
// rows are flattened and sorted by number alone, so with a duplicate it would be unspecified which
// classes are found.
struct TParameterRow
{
    int Classes[3];
    std::initializer_list<int> IDs;
};

// The functions whose parameters are not all of the value class, by their
// classes (first, second, third).
const TParameterRow gmParameterRows[] = {
    {{6, 6, 6}, {0, 4, 11, 12, 36, 37, 41, 46, 49, 50, 51, 52, 92, 169, 183, 191, 193, 194, 227, 252, 269, 318, 319, 320,
                 321, 322, 323, 361, 362, 363, 364, 365, 366, 367}},
    {{4, 6, 6}, {1, 28, 64, 100, 101, 102, 150, 152, 153, 177, 192, 226, 241}},
    {{2, 2, 2}, {8, 9}},
    {{6, 4, 4}, {29, 324, 329}},
    {{2, 6, 6}, {40, 42, 43, 44, 45, 47, 189, 195, 196, 199, 235}},
    {{2, 1, 1}, {53, 75, 90, 347, 360}},
    {{6, 1, 1}, {55, 76, 77, 105, 106, 130, 131, 161}},
    {{2, 4, 4}, {78}},
    {{4, 2, 1}, {79, 125, 170, 185}},
    {{2, 2, 1}, {80}},
    {{4, 6, 2}, {81}},
    {{4, 6, 1}, {84, 88, 236}},
    {{2, 4, 1}, {108, 146, 346}},
    {{4, 4, 4}, {171}},
    {{4, 2, 4}, {216}},
    {{6, 4, 1}, {325, 326, 327, 328, 331}},
    {{4, 2, 2}, {344}},
    {{2, 4, 2}, {345}},
};

// The name a binary file calls a function without a BIFF8 number by: the
// English name; an Analysis ToolPak function as it stands (the add-in's
// own name), a function newer than the format with the prefix other
// programs map back to their own function.
QString FileFunctionName(const TgmSpreadSheetFunctionInfo& AInfo)
{
    // Without a NamePtr the name is returned unchanged, with neither upper case nor prefix. The
    // add-in test below gets the upper-case form.
    const QString name = AInfo.NamePtr ? QString::fromUtf8(AInfo.NamePtr->Default).toUpper() : AInfo.Name;
    return AInfo.NamePtr && !gmXLSIsAddInFunction(name) ? QStringLiteral("_xlfn.") + name : name;
}

// Both kinds of call have argument holders as children, so the walk and ClassOf must treat them
// alike.
bool IsFunction(const TgmSpreadSheetFormulaToken* AToken)
{
    return dynamic_cast<const TgmSpreadSheetFormulaFunctionToken*>(AToken) ||
           dynamic_cast<const TgmSpreadSheetFormulaUnknownFunctionToken*>(AToken);
}

// A function token that is written as an add-in call, and the name it is
// called by.
bool IsAddInCall(const TgmSpreadSheetFormulaToken* AToken, QString& AName)
{
    if (auto* unknown = dynamic_cast<const TgmSpreadSheetFormulaUnknownFunctionToken*>(AToken)) {
        // The name is filled in even when the result is false, so callers may use it only after
        // true.
        AName = unknown->Name();
        // A built-in function of the format the table has no row for.
        return !gmXLSFindBuiltInFunction(AName);
    }
    auto* function = dynamic_cast<const TgmSpreadSheetFormulaFunctionToken*>(AToken);
    if (!function)
        return false;
    const TgmSpreadSheetFunctionInfo* info = function->Information();
    // A function with a number of its own is written by that number and needs no name.
    if (info && info->Token != gmSpreadSheetFunctionNoToken)
        return false;
    // A function token without information still becomes a call, with this text as its add-in
    // name.
    AName = info ? FileFunctionName(*info) : QStringLiteral("#NAME?");
    return true;
}

} // namespace

// ---------------------------------------------------------------------------

const TgmXLSFunctionsRepository& TgmXLSFunctionsRepository::Instance()
{
    // Built on first use and constant afterwards. The language guarantees a single initialisation
    // even when several threads get here at once.
    static const TgmXLSFunctionsRepository repository;
    return repository;
}

TgmXLSFunctionsRepository::TgmXLSFunctionsRepository()
{
    for (const TParameterRow& row : gmParameterRows)
        for (int id : row.IDs)
            FDefinitions.push_back({id, {row.Classes[0], row.Classes[1], row.Classes[2]}});
    // GetFormulaParameterType does a binary search by ID, so this order is required. The rows
    // above are grouped by class and not by number.
    std::sort(FDefinitions.begin(), FDefinitions.end(),
              [](const TDefinition& A, const TDefinition& B) { return A.ID < B.ID; });
}

int TgmXLSFunctionsRepository::GetFormulaParameterType(int AFunctionID, int AIndex) const
{
    const auto it = std::lower_bound(FDefinitions.begin(), FDefinitions.end(), AFunctionID,
                                     [](const TDefinition& A, int AID) { return A.ID < AID; });
    // lower_bound stops at the first ID that is not smaller, which may belong to another function,
    // hence the second test.
    if (it == FDefinitions.end() || it->ID != AFunctionID)
        return gmParamValue;
    // For function 1, with classes 4, 6, 6, index 0 gives 4, index 1 gives 6, and index 7 is
    // clamped to 2 and gives 6.
    return it->Parameters[std::clamp(AIndex, 0, 2)];
}

// ---------------------------------------------------------------------------

TgmXLSFormulaWriter::TgmXLSFormulaWriter(IgmXLSFormulaWriterContext& AContext, bool ACellFormula, bool AAbsolute)
    : FContext(AContext), FCellFormula(ACellFormula), FAbsolute(AAbsolute)
{
}

QByteArray TgmXLSFormulaWriter::TextExpression(const QString& AText)
{
    // One "=" is removed, no more. Callers that pass a string constant put an extra "=" in front,
    // so a constant that itself begins with "=" comes through whole.
    const QString text = AText.startsWith(u'=') ? AText.mid(1) : AText;
    const int length = int(std::min<qsizetype>(text.size(), gmMaxStringConstant));
    QByteArray data;
    data.append(char(gmPtgStr));
    data.append(char(length));
    // The flag for two-byte characters, which are written low byte first. "Hi" becomes the token
    // byte, 2, 1, then 48 00 69 00 in hexadecimal.
    data.append(char(1));
    for (int i = 0; i < length; ++i) {
        const quint16 c = text.at(i).unicode();
        data.append(char(c & 0xFF));
        data.append(char(c >> 8));
    }
    return data;
}

bool TgmXLSFormulaWriter::WriteWithOffsets(TgmSpreadSheetFormulaToken* AChain, int AAnchorRow, int AAnchorColumn,
                                           QByteArray& ATokens, QByteArray& AExtra)
{
    // Read by WriteReference alone. It must be back to false before the next plain Write, or that
    // formula's relative references would come out as offsets, so keep any new return path behind
    // the reset.
    FOffsets = true;
    const bool written = Write(AChain, AAnchorRow, AAnchorColumn, ATokens, AExtra);
    FOffsets = false;
    return written;
}

void TgmXLSFormulaWriter::Word(QByteArray& AData, quint16 AValue)
{
    char bytes[2];
    qToLittleEndian(AValue, bytes);
    AData.append(bytes, 2);
}

void TgmXLSFormulaWriter::ZeroOperands(int AStart)
{
    // AStart is the index of the token byte, so the end is that byte plus its operand size. If the
    // size is 4 and two bytes are already written, two zeros follow. Call this before another
    // token is appended, since everything after AStart counts as operand.
    const int end = AStart + 1 + gmXLSPtgOperandBytes(quint8(FTokens->at(AStart)));
    FTokens->append(end - int(FTokens->size()), '\0');
}

void TgmXLSFormulaWriter::Word(quint16 AValue)
{
    Word(*FTokens, AValue);
}

void TgmXLSFormulaWriter::Double(QByteArray& AData, double AValue)
{
    char bytes[8];
    qToLittleEndian(AValue, bytes);
    AData.append(bytes, 8);
}

// Bytes are appended to whatever the two arrays already hold. When the result is false they may
// contain part of the expression, and the caller has to discard it. The arrays must outlive the
// call, as the members keep pointers to them.
bool TgmXLSFormulaWriter::Write(TgmSpreadSheetFormulaToken* AChain, int AAnchorRow, int AAnchorColumn,
                                QByteArray& ATokens, QByteArray& AExtra)
{
    FAnchorRow = AAnchorRow;
    FAnchorColumn = AAnchorColumn;
    FTokens = &ATokens;
    FExtra = &AExtra;
    // stEnter expands a token or writes it if it is a leaf, stLeave writes a token whose children
    // are done, and stHolder is an argument slot, which yields its content and no token of its
    // own.
    enum TStep : quint8 { stEnter, stLeave, stHolder };
    struct TItem
    {
        TgmSpreadSheetFormulaToken* Token;
        TStep Step;
    };
    std::vector<TItem> stack;
    // Scratch space reused by every pushChain call. That works because a chain is copied to the
    // stack completely before the next one is collected.
    std::vector<TgmSpreadSheetFormulaToken*> chain;
    // Pushes a chain so that its first token comes off the stack first.
    auto pushChain = [&](TgmSpreadSheetFormulaToken* AFirst, TStep AStep) {
        chain.clear();
        for (TgmSpreadSheetFormulaToken* token = AFirst; token; token = token->Next())
            chain.push_back(token);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            stack.push_back({*it, AStep});
    };
    pushChain(AChain, stEnter);
    while (!stack.empty()) {
        const TItem item = stack.back();
        stack.pop_back();
        TgmSpreadSheetFormulaToken* token = item.Token;
        // An argument left empty still needs a token, as the call takes its operands by count.
        // F(1,,2) gives 1, a missing argument, 2, and then the function with count 3.
        if (item.Step == stHolder) {
            if (token->FirstChild())
                pushChain(token->FirstChild(), stEnter);
            else
                FTokens->append(char(gmPtgMissArg));
            continue;
        }
        if (item.Step == stLeave) {
            if (!WriteToken(token))
                return false;
            continue;
        }
        if (IsFunction(token)) {
            QString name;
            // The name is the first operand of an add-in call, so it has to be written before the
            // arguments. WriteFunction later counts it as one more.
            if (IsAddInCall(token, name))
                WriteNameX(name);
            // Pushed before the holders, so it comes off the stack after all of them and the
            // function token follows its arguments.
            stack.push_back({token, stLeave});
            pushChain(token->FirstChild(), stHolder);
        } else if (dynamic_cast<TgmSpreadSheetFormulaParenthesesToken*>(token)) {
            // Parentheses around a union alone are the union's own.
            const bool unionOnly = token->FirstChild() && !token->FirstChild()->Next() &&
                                   dynamic_cast<TgmSpreadSheetFormulaAreaListToken*>(token->FirstChild());
            // (A1,B2) is written as the two references and the union operator without a
            // parenthesis token. For (A1+B2) the stLeave step adds one after the content.
            if (!unionOnly)
                stack.push_back({token, stLeave});
            pushChain(token->FirstChild(), stEnter);
        } else if (dynamic_cast<TgmSpreadSheetFormulaAreaListToken*>(token)) {
            // A union of references: each after the first joined by the
            // union operator. Readers show a union in parentheses of its own.
            int count = 0;
            // Three areas give: reference, reference, union, reference, union. Each operator joins
            // the result so far with the area just written.
            for (TgmSpreadSheetFormulaToken* area = token->FirstChild(); area; area = area->Next()) {
                if (!WriteReference(area))
                    return false;
                if (++count > 1)
                    FTokens->append(char(gmPtgUnion));
            }
        } else if (!WriteToken(token)) {
            return false;
        }
    }
    return true;
}

// Climbs until the parent is a function. The holder is then the direct child of that function, and
// its place among the siblings is the argument index. The climb starts at the token's parent, so a
// nested call gets its class from the call around it and not from itself.
quint8 TgmXLSFormulaWriter::ClassOf(TgmSpreadSheetFormulaToken* AToken) const
{
    // The argument the token stands in decides; parentheses pass through.
    TgmSpreadSheetFormulaToken* holder = AToken;
    for (TgmSpreadSheetFormulaToken* parent = holder->Parent(); parent; parent = holder->Parent()) {
        if (IsFunction(parent)) {
            int index = 0;
            for (TgmSpreadSheetFormulaToken* item = parent->FirstChild(); item && item != holder; item = item->Next())
                ++index;
            const auto* function = dynamic_cast<TgmSpreadSheetFormulaFunctionToken*>(parent);
            const int id = function && function->Information() ? function->Information()->Token : gmUserFunctionID;
            const int type = TgmXLSFunctionsRepository::Instance().GetFormulaParameterType(id, index);
            if (type & gmParamArrayBit)
                return gmClassArray;
            // Only exactly 4 means value; 1, 2 and 6 all give the reference class. A range in
            // argument 0 of function 1 is value class, in argument 1 it is reference class.
            return type == gmParamValue ? gmClassValue : gmClassReference;
        }
        holder = parent;
    }
    // No function above the token: the kind of formula decides.
    return FCellFormula ? gmClassValue : gmClassReference;
}

bool TgmXLSFormulaWriter::WriteToken(TgmSpreadSheetFormulaToken* AToken)
{
    if (auto* operation = dynamic_cast<TgmSpreadSheetFormulaOperationToken*>(AToken)) {
        if (operation->Operation() == opParen) {
            FTokens->append(char(gmPtgParen));
            return true;
        }
        // The operator's ordinal is added to the first operator token, so the enumeration must
        // keep the order of the ptg codes. Inserting or moving an operator there changes the bytes
        // written here. opParen is taken out above because it does not follow this sum.
        FTokens->append(char(int(operation->Operation()) + int(gmPtgAdd)));
        return true;
    }
    if (dynamic_cast<TgmSpreadSheetFormulaParenthesesToken*>(AToken)) {
        FTokens->append(char(gmPtgParen));
        return true;
    }
    if (IsFunction(AToken))
        return WriteFunction(AToken);
    if (AToken->IsReference() && dynamic_cast<TgmSpreadSheetFormulaReferenceToken*>(AToken))
        return WriteReference(AToken);
    if (dynamic_cast<TgmSpreadSheetFormulaNullToken*>(AToken)) {
        FTokens->append(char(gmPtgMissArg));
        return true;
    }
    if (auto* name = dynamic_cast<TgmSpreadSheetFormulaDefinedNameToken*>(AToken)) {
        const int index = FContext.DefinedNameIndex(name->DefinedName());
        if (index < 0) {
            // A name that is gone keeps its text as an add-in name.
            WriteNameX(name->Value());
            return true;
        }
        // The formula of a name takes the array class throughout. In a cell formula a name is
        // reference class where the argument around it takes references, and value class
        // elsewhere.
        quint8 cls = gmClassArray;
        if (FCellFormula) {
            const bool operand = AToken->Parent() == nullptr && (AToken->Next() || AToken->Prev());
            cls = ClassOf(AToken) == gmClassReference && !operand ? gmClassReference : gmClassValue;
        }
        const int start = int(FTokens->size());
        Ptg(gmPtgName, cls);
        Word(quint16(index));
        ZeroOperands(start);
        return true;
    }
    if (auto* unknown = dynamic_cast<TgmSpreadSheetFormulaUnknownNameToken*>(AToken)) {
        WriteNameX(unknown->Name());
        return true;
    }
    // This token has no binary form here, so the whole Write fails and the caller must choose
    // another form for the formula.
    if (dynamic_cast<TgmSpreadSheetFormulaTextValueToken*>(AToken))
        return false;
    if (auto* text = dynamic_cast<TgmSpreadSheetFormulaStringValueToken*>(AToken)) {
        // The added "=" is the one TextExpression strips, which keeps a leading "=" of the
        // constant itself.
        FTokens->append(TextExpression(u'=' + text->Value()));
        return true;
    }
    if (auto* boolean = dynamic_cast<TgmSpreadSheetFormulaBooleanValueToken*>(AToken)) {
        FTokens->append(char(gmPtgBool));
        FTokens->append(char(boolean->Value() ? 1 : 0));
        return true;
    }
    if (auto* integer = dynamic_cast<TgmSpreadSheetFormulaIntegerValueToken*>(AToken)) {
        // ptgInt holds an unsigned 16-bit number. 65535 still fits, while 65536 and -1 are written
        // as an 8-byte double.
        if (integer->Value() >= 0 && integer->Value() <= 0xFFFF) {
            FTokens->append(char(gmPtgInt));
            Word(quint16(integer->Value()));
        } else {
            FTokens->append(char(gmPtgNum));
            Double(*FTokens, integer->Value());
        }
        return true;
    }
    if (auto* number = dynamic_cast<TgmSpreadSheetFormulaFloatValueToken*>(AToken)) {
        FTokens->append(char(gmPtgNum));
        Double(*FTokens, number->Value());
        return true;
    }
    if (auto* currency = dynamic_cast<TgmSpreadSheetFormulaCurrencyValueToken*>(AToken)) {
        FTokens->append(char(gmPtgNum));
        Double(*FTokens, currency->Value().ToDouble());
        return true;
    }
    if (auto* error = dynamic_cast<TgmSpreadSheetFormulaErrorValueToken*>(AToken)) {
        FTokens->append(char(gmPtgErr));
        FTokens->append(char(gmXLSErrorByte(error->ErrorCode())));
        return true;
    }
    if (dynamic_cast<TgmSpreadSheetFormulaArrayToken*>(AToken))
        return WriteArray(AToken);
    if (auto* variant = dynamic_cast<TgmSpreadSheetFormulaVariantToken*>(AToken)) {
        const TuiVariant& value = variant->Value();
        double number = 0;
        // The numeric conversion is tried last, so a boolean stays a boolean and a string of
        // digits stays text.
        if (value.IsBoolean()) {
            FTokens->append(char(gmPtgBool));
            FTokens->append(char(value.BooleanValue() ? 1 : 0));
        } else if (value.IsString()) {
            FTokens->append(TextExpression(u'=' + value.StringValue()));
        } else if (value.TryToDouble(number)) {
            FTokens->append(char(gmPtgNum));
            Double(*FTokens, number);
        } else {
            return false;
        }
        return true;
    }
    return false;
}

// ALast marks the second end of an area, which may be cut to the sheet's edge; a first end or a
// single cell may not. With 0-based rows, an area from 0 to 99999 ends at 65535, but a single cell
// in row 99999 fails and becomes #REF!.
bool TgmXLSFormulaWriter::RowWord(int ARow, bool AAllItems, bool ALast, quint16& AWord) const
{
    if (AAllItems) {
        AWord = ALast ? gmLastRow : 0;
        return true;
    }
    if (ARow < 0 || (ARow > gmLastRow && !ALast))
        return false;
    AWord = quint16(std::min(ARow, gmLastRow));
    return true;
}

// Takes the row's relative flag too, because that flag is stored in the column word. Column 3 with
// a relative row and an absolute column gives 0x8003. A whole-row span runs from 0 to 255 with its
// column flag cleared, and FAbsolute leaves out both flags.
bool TgmXLSFormulaWriter::ColumnWord(int AColumn, bool AAllItems, bool ALast, bool ARowRelative,
                                     bool AColumnRelative, quint16& AWord) const
{
    int column = 0;
    if (AAllItems) {
        column = ALast ? gmLastColumn : 0;
        AColumnRelative = false;
    } else {
        if (AColumn < 0 || (AColumn > gmLastColumn && !ALast))
            return false;
        column = std::min(AColumn, gmLastColumn);
    }
    AWord = quint16(column);
    if (!FAbsolute) {
        if (ARowRelative)
            AWord |= gmRowRelative;
        if (AColumnRelative)
            AWord |= gmColumnRelative;
    }
    return true;
}

// A reference that cannot be expressed is not a failure: it is written in its #REF! form and the
// result is true. False means the token is no reference at all.
bool TgmXLSFormulaWriter::WriteReference(TgmSpreadSheetFormulaToken* AToken)
{
    auto* reference = dynamic_cast<TgmSpreadSheetFormulaReferenceToken*>(AToken);
    if (!reference)
        return false;
    const quint8 cls = ClassOf(AToken);
    auto* area = dynamic_cast<TgmSpreadSheetFormulaAreaReferenceToken*>(AToken);
    auto* area3d = dynamic_cast<TgmSpreadSheetFormula3DAreaReferenceToken*>(AToken);
    auto* cell3d = dynamic_cast<TgmSpreadSheetFormula3DReferenceToken*>(AToken);
    int sheet = 0;
    bool valid = !reference->IsError();
    if (area3d || cell3d) {
        TgmSpreadSheet3DReferenceCustomLink* link = area3d ? area3d->Link() : cell3d->Link();
        auto* local = dynamic_cast<TgmSpreadSheet3DReferenceLink*>(link);
        // A link that is not to a sheet of this workbook gets -1 and so becomes #REF!.
        sheet = local ? FContext.ExternSheetIndex(local->Sheet()) : -1;
        // A span over several sheets has no single ExternSheet entry here.
        if (sheet < 0 || (area3d && area3d->IsSheetSpan()))
            valid = false;
        // The sheet word is written for the #REF! forms as well, and -1 would turn into 0xFFFF
        // there.
        sheet = std::max(sheet, 0);
    }
    quint16 row1 = 0, row2 = 0, column1 = 0, column2 = 0;
    // A whole row or column part is never relative.
    const bool relRow = !reference->AbsoluteRow() && !reference->Row().IsAllItems();
    const bool relColumn = !reference->AbsoluteColumn();
    if (area) {
        // The chain stops at the first part that is out of range. Words not computed stay 0 and
        // are not used, since an invalid reference gets zero operands.
        valid = valid && RowWord(area->ActualRow(), area->Row().IsAllItems(), false, row1) &&
                RowWord(area->ActualRow2(), area->Row2().IsAllItems(), true, row2) &&
                ColumnWord(area->ActualColumn(), area->Column().IsAllItems(), false, relRow, relColumn, column1) &&
                ColumnWord(area->ActualColumn2(), area->Column2().IsAllItems(), true,
                           !area->AbsoluteRow2() && !area->Row2().IsAllItems(),
                           !area->AbsoluteColumn2(), column2);
    } else {
        valid = valid && RowWord(reference->ActualRow(), false, false, row1) &&
                ColumnWord(reference->ActualColumn(), false, false, relRow, relColumn, column1);
    }
    // With the anchor at row 5, column 3, a fully relative reference to row 3, column 2 becomes
    // row 0xFFFE (-2) and column word 0xC0FF: both flags kept, -1 in the low byte. The flags
    // decide what is shifted, so parts without a flag, and everything under FAbsolute, stay as
    // they are.
    if (FOffsets && valid) {
        // Relative parts count from the anchor: a signed row offset and a
        // signed column offset in the low byte (3-D references too).
        auto offsets = [this](quint16& ARow, quint16& AColumn) {
            if (AColumn & gmRowRelative)
                ARow = quint16(int(ARow) - FAnchorRow);
            if (AColumn & gmColumnRelative)
                AColumn = quint16((AColumn & (gmRowRelative | gmColumnRelative)) |
                                  quint8(int(AColumn & 0xFF) - FAnchorColumn));
        };
        offsets(row1, column1);
        if (area)
            offsets(row2, column2);
    }
    const int start = int(FTokens->size());
    // 3-D references use the same token with and without offsets; other valid ones switch to the N
    // forms. An invalid reference takes an error form in either mode.
    if (area3d || cell3d) {
        Ptg(valid ? (area ? gmPtgArea3d : gmPtgRef3d) : (area ? gmPtgAreaErr3d : gmPtgRefErr3d), cls);
        Word(quint16(sheet));
    } else if (FOffsets && valid) {
        Ptg(area ? gmPtgAreaN : gmPtgRefN, cls);
    } else {
        Ptg(valid ? (area ? gmPtgArea : gmPtgRef) : (area ? gmPtgAreaErr : gmPtgRefErr), cls);
    }
    if (!valid) {
        ZeroOperands(start);
        return true;
    }
    // Rows come first, then columns, and not corner by corner. B2:C5, all relative, gives the
    // words 1, 4, 0xC001, 0xC002.
    Word(row1);
    if (area)
        Word(row2);
    Word(column1);
    if (area)
        Word(column2);
    return true;
}

// Runs at the stLeave step, when the arguments are already in the buffer, and adds just the
// function token. ptgFunc stores no argument count and so suits a call with exactly the fixed
// number; ptgFuncVar stores the count.
bool TgmXLSFormulaWriter::WriteFunction(TgmSpreadSheetFormulaToken* AToken)
{
    const int count = std::min(AToken->ChildCount(), gmMaxArguments);
    const quint8 varClass = FCellFormula ? gmClassValue : gmClassArray;
    QString name;
    if (IsAddInCall(AToken, name)) {
        Ptg(gmPtgFuncVar, varClass);
        // The name written by Write before the arguments counts as an operand: a call with two
        // arguments stores 3.
        FTokens->append(char(std::min(count + 1, gmMaxArguments)));
        Word(gmUserFunctionID);
        return true;
    }
    if (auto* unknown = dynamic_cast<TgmSpreadSheetFormulaUnknownFunctionToken*>(AToken)) {
        // The pointer cannot be null here: IsAddInCall has returned true for an unknown function
        // without a built-in entry. Keep that test first.
        const TgmXLSBuiltInFunction& builtIn = *gmXLSFindBuiltInFunction(unknown->Name());
        if (builtIn.FixedArguments == count) {
            Ptg(gmPtgFunc, ClassOf(AToken));
            Word(builtIn.ID);
        } else {
            Ptg(gmPtgFuncVar, varClass);
            FTokens->append(char(count));
            Word(builtIn.ID);
        }
        return true;
    }
    auto* function = static_cast<TgmSpreadSheetFormulaFunctionToken*>(AToken);
    // Information is not null for the same reason: a function token without it has already left as
    // an add-in call.
    const TgmSpreadSheetFunctionInfo& info = *function->Information();
    bool fixed = false;
    // Without a parameter list, the count the format fixes for the function.
    if (const TgmXLSBuiltInFunction* builtIn = info.ParamInfo ? nullptr : gmXLSFindBuiltInFunction(info.Token))
        fixed = builtIn->FixedArguments == count;
    if (info.ParamInfo) {
        int declared = 0;
        TgmSpreadSheetFunctionParamKindInfo kinds;
        info.ParamInfo(declared, kinds);
        // The call is fixed when it has exactly the declared number of arguments and none of those
        // parameters is of another kind than value or array. With three declared and two given,
        // the count is stored instead.
        fixed = declared == count && std::all_of(kinds.begin(), kinds.begin() + std::min<size_t>(kinds.size(), declared),
                                                 [](TgmSpreadSheetFunctionParamKind AKind) {
                                                     return AKind == fpkValue || AKind == fpkArray;
                                                 });
    }
    if (fixed) {
        Ptg(gmPtgFunc, ClassOf(AToken));
        Word(info.Token);
    } else {
        Ptg(gmPtgFuncVar, varClass);
        FTokens->append(char(count));
        Word(info.Token & 0x7FFF);
    }
    return true;
}

// Adds the name as an operand: the add-in's sheet entry, the name's index, then zeros for the rest
// of the token.
void TgmXLSFormulaWriter::WriteNameX(const QString& AName)
{
    const int start = int(FTokens->size());
    Ptg(gmPtgNameX, FCellFormula ? gmClassReference : gmClassArray);
    Word(quint16(FContext.AddInExternSheetIndex()));
    Word(quint16(FContext.AddInNameIndex(AName)));
    ZeroOperands(start);
}

bool TgmXLSFormulaWriter::WriteArray(TgmSpreadSheetFormulaToken* AToken)
{
    // The elements are the holders between row separators, row by row.
    std::vector<std::vector<TgmSpreadSheetFormulaToken*>> rows(1);
    for (TgmSpreadSheetFormulaToken* child = AToken->FirstChild(); child; child = child->Next()) {
        if (dynamic_cast<TgmSpreadSheetFormulaArrayRowSeparator*>(child))
            rows.emplace_back();
        else
            rows.back().push_back(child);
    }
    const size_t columns = rows.front().size();
    // The extra data stores columns minus one in a byte and rows minus one in a word, so 256 and
    // 65536 are the largest sizes that fit. An empty array has no columns and fails here.
    if (columns < 1 || columns > 256 || rows.size() > 65536)
        return false;
    // The data has no row marks, just elements in sequence, so rows of different length could not
    // be told apart.
    for (const auto& row : rows)
        if (row.size() != columns)
            return false;
    const int start = int(FTokens->size());
    // The token itself carries zeros; the content goes to the extra data. Nothing in the token
    // points there, so arrays must be appended in the order of their tokens.
    Ptg(gmPtgArray, gmClassArray);
    ZeroOperands(start);
    // An array of 2 rows and 3 columns starts with 2, then the word 1, followed by six elements
    // row by row.
    FExtra->append(char(columns - 1));
    Word(*FExtra, quint16(rows.size() - 1));
    for (const auto& row : rows) {
        for (TgmSpreadSheetFormulaToken* holder : row) {
            TgmSpreadSheetFormulaToken* element = holder->FirstChild();
            if (!element) {
                // An empty element takes nine zero bytes, the size of a number, boolean or error
                // element: a type byte and eight bytes of data.
                FExtra->append(9, '\0');
                continue;
            }
            // An element must be a single token, so a constant made up of several makes the write
            // fail.
            if (element->Next())
                return false;
            TuiVariant value;
            TgmSpreadSheetFormulaErrorCode error = ecNone;
            if (auto* code = dynamic_cast<TgmSpreadSheetFormulaErrorValueToken*>(element))
                error = code->ErrorCode();
            else
                element->GetValue(value, error);
            double number = 0;
            // The error is tested first, as the value means nothing when GetValue reports one.
            if (error != ecNone) {
                FExtra->append(char(gmArrayError));
                FExtra->append(char(gmXLSErrorByte(error)));
                FExtra->append(7, '\0');
            } else if (value.IsBoolean()) {
                FExtra->append(char(gmArrayBoolean));
                FExtra->append(char(value.BooleanValue() ? 1 : 0));
                FExtra->append(7, '\0');
            } else if (value.IsString()) {
                const QString& text = value.StringValue();
                const int length = int(std::min<qsizetype>(text.size(), gmMaxStringConstant));
                FExtra->append(char(gmArrayString));
                // Here the length is a word, unlike the single byte in TextExpression, and string
                // elements are not padded. "ab" takes eight bytes: the type, 02 00, the flag 01,
                // then 61 00 62 00.
                Word(*FExtra, quint16(length));
                FExtra->append(char(1));
                for (int i = 0; i < length; ++i)
                    Word(*FExtra, text.at(i).unicode());
            } else if (value.TryToDouble(number)) {
                FExtra->append(char(gmArrayNumber));
                Double(*FExtra, number);
            } else {
                return false;
            }
        }
    }
    return true;
}
