#pragma once
// Turns a BIFF8 parsed expression (reverse-Polish ptg tokens) into formula
// text, which the workbook parses once every sheet and name exists, as it
// does for every other format. Texts use the file formats' syntax: English
// function names, "," between arguments, "." in numbers, A1 references.
//
// Hostile expressions: every read is bounded by the expression (and by the
// record for the data after it); the stack never grows past the tokens
// read, and the parse is a loop, never a recursion.

#include <QString>
#include <vector>

class TgmXLSReader;

// What an expression refers to outside itself.
class IgmXLSFormulaContext
{
public:
    // The prefix of a 3-D reference ("'Sheet 1'!"), or false when the entry
    // names another workbook or several sheets (the reference is #REF!).
    virtual bool GetSheetPrefix(int AExternSheetIndex, QString& APrefix) const = 0;
    // The text of a name by its 1-based index; empty when there is none.
    virtual QString GetNameText(int AIndex) const = 0;
    virtual QString GetExternalNameText(int AIndex) const = 0;

protected:
    ~IgmXLSFormulaContext() = default;
};

class TgmXLSFormulaReader
{
public:
    // How references of the expression are stored.
    enum class TMode { Cell, Shared, Name };

    TgmXLSFormulaReader(const IgmXLSFormulaContext& AContext, TgmXLSReader& AReader, TMode AMode, int AAnchorRow,
                        int AAnchorColumn);

    // Parses ASize bytes from the reader's position; the data after the
    // expression (array constants) is read from there on. The text has no
    // leading "=". False when the expression is not readable.
    bool Read(int ASize, QString& AText);

    // The cell a lone ptgExp points at (shared and array formulas).
    static bool IsExpReference(TgmXLSReader& AReader, int ASize, int& ARow, int& AColumn);

private:
    bool Step(quint8 APtg);
    bool Pop(QString& AText);
    bool PopArguments(int ACount, QString& AText);
    bool ReadFunction(int AID, int ACount, bool AFixed);
    QString CellText(int ARow, int AColumnWord, bool AOffsets) const;
    QString AreaText(int ARow1, int ARow2, int AColumn1, int AColumn2, bool AOffsets) const;
    bool ReadArray();
    QString ReadConstantString();
    static QString NumberText(double AValue);
    static QString StringText(const QString& AValue);

    const IgmXLSFormulaContext& FContext;
    TgmXLSReader& FReader;
    TMode FMode;
    int FAnchorRow;
    int FAnchorColumn;
    int FEnd = 0;
    // Where the data after the expression continues.
    int FExtraPosition = 0;
    std::vector<QString> FStack;
};
