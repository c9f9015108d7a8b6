#pragma once
// Turns a formula's token tree back into a BIFF8 parsed expression (ptg
// tokens in reverse-Polish order) with its trailing data (array
// constants). The chain is already postfix: every token's children (the
// argument holders of a call, the chain inside parentheses) are written
// first, then the token. The walk keeps its own stack, so a deep formula
// costs no C++ stack.
//
// Classes (reference, value, array) come from the argument position: the
// parameter classes of BIFF8 functions in TgmXLSFunctionsRepository.
//
// A function without a BIFF8 number (IFERROR, SUMIFS, the Analysis ToolPak's
// EDATE, QUOTIENT, ...) and a function or name the engine does not know are
// written as an add-in call: the name as an external name of the add-in
// SupBook, then ptgFuncVar 255, so they open again as the same formula. The
// ToolPak's functions go by their plain names, newer ones with "_xlfn.".
// A built-in function of the format keeps its number even where the engine
// has no parameter list or no row for it (SLN, CONFIDENCE).

#include <QByteArray>
#include <QString>
#include <vector>

class TgmSpreadSheetCustomView;
class TgmSpreadSheetDefinedName;
class TgmSpreadSheetFormulaToken;

// What an expression refers to outside itself, as the writer numbers it.
class IgmXLSFormulaWriterContext
{
public:
    // The ExternSheet entry of a sheet of this workbook; -1 when it has none.
    virtual int ExternSheetIndex(const TgmSpreadSheetCustomView* AView) const = 0;
    // The 1-based Lbl index of a defined name; -1 when it is not written.
    virtual int DefinedNameIndex(const TgmSpreadSheetDefinedName* AName) const = 0;
    // The 1-based index of the add-in external name of a function, added on
    // first use, and the ExternSheet entry of the add-in SupBook.
    virtual int AddInNameIndex(const QString& AName) = 0;
    virtual int AddInExternSheetIndex() const = 0;

protected:
    ~IgmXLSFormulaWriterContext() = default;
};

// The parameter classes of BIFF8 functions: 1, 2, 4 or 6 for the first
// three arguments, later ones taking the third's class.
class TgmXLSFunctionsRepository
{
public:
    static const TgmXLSFunctionsRepository& Instance();
    // The class of argument AIndex (0-based) of function AFunctionID; 4
    // (value) for a function not in the table.
    int GetFormulaParameterType(int AFunctionID, int AIndex) const;

private:
    TgmXLSFunctionsRepository();
    struct TDefinition
    {
        int ID;
        int Parameters[3];
    };
    std::vector<TDefinition> FDefinitions;
};

class TgmXLSFormulaWriter
{
public:
    // ACellFormula: the formula belongs to a cell (value class where no
    // function decides); otherwise a name's (reference class). AAbsolute:
    // no relative flags (names).
    TgmXLSFormulaWriter(IgmXLSFormulaWriterContext& AContext, bool ACellFormula, bool AAbsolute);

    // Writes the chain anchored at the cell into ATokens and its array
    // data into AExtra. False when some token has no BIFF8 form.
    bool Write(TgmSpreadSheetFormulaToken* AChain, int AAnchorRow, int AAnchorColumn, QByteArray& ATokens,
               QByteArray& AExtra);
    // As Write, with the relative parts of references as offsets from the
    // anchor (ptgRefN, ptgAreaN), the form of conditional-format formulas.
    bool WriteWithOffsets(TgmSpreadSheetFormulaToken* AChain, int AAnchorRow, int AAnchorColumn, QByteArray& ATokens,
                          QByteArray& AExtra);
    // The expression of a formula that cannot be written otherwise: its
    // text as one string constant.
    static QByteArray TextExpression(const QString& AText);

private:
    bool WriteToken(TgmSpreadSheetFormulaToken* AToken);
    bool WriteReference(TgmSpreadSheetFormulaToken* AToken);
    bool WriteArray(TgmSpreadSheetFormulaToken* AToken);
    bool WriteFunction(TgmSpreadSheetFormulaToken* AToken);
    void WriteNameX(const QString& AName);
    // The class bits (0x20, 0x40, 0x60) of a token by its position.
    quint8 ClassOf(TgmSpreadSheetFormulaToken* AToken) const;
    void Ptg(quint8 ABase, quint8 AClass) { FTokens->append(char((ABase & 0x9F) | AClass)); }
    // Fills the token written from AStart on with zero bytes up to its
    // operand size: the reserved bytes, and the operands of the #REF! forms.
    void ZeroOperands(int AStart);
    void Word(quint16 AValue);
    void Word(QByteArray& AData, quint16 AValue);
    void Double(QByteArray& AData, double AValue);
    bool RowWord(int ARow, bool AAllItems, bool ALast, quint16& AWord) const;
    bool ColumnWord(int AColumn, bool AAllItems, bool ALast, bool ARowRelative, bool AColumnRelative,
                    quint16& AWord) const;

    IgmXLSFormulaWriterContext& FContext;
    bool FCellFormula;
    bool FAbsolute;
    bool FOffsets = false;
    int FAnchorRow = 0;
    int FAnchorColumn = 0;
    QByteArray* FTokens = nullptr;
    QByteArray* FExtra = nullptr;
};
