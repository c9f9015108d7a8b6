#pragma once
// A defined name used in a formula (Rate, Sheet2!Rate). The token keeps the
// name as typed and finds the defined name again on every use, so a name
// that is removed later reads #NAME? and keeps its text; evaluating it
// evaluates the name's own formula in place.

#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/ReferenceLinks.h"

#include <memory>

class TgmSpreadSheetCustomFormula;
class TgmSpreadSheetDefinedName;
class TgmSpreadSheetDefinedNames;
enum TgmSpreadSheetFormulaErrorCode : quint8;

class TgmSpreadSheetFormulaDefinedNameToken : public TgmSpreadSheetFormulaCustomDefinedNameToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override;
    // ALink: the sheet the name was written with (nil: none); the token
    // owns it.
    TgmSpreadSheetFormulaDefinedNameToken(const QString& AValue,
                                          std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> ALink,
                                          TgmSpreadSheetDefinedNames* ADefinedNames);

    // With a link: the name of that sheet's scope; without: the name of the
    // formula's sheet, else the workbook's. Nil when there is none.
    TgmSpreadSheetDefinedName* DefinedName() const;
    // Renames the token when it stands for ADefinedName.
    bool UpdateValue(TgmSpreadSheetDefinedName* ADefinedName, const QString& ANewName);

    void ToText(QStringList& AStack) override;
    void Calculate(TgmSpreadSheetFormulaResult& AResult) override;
    void CalculateDimension(TgmSpreadSheetFormulaTokenDimension& ADimension,
                            TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    std::unique_ptr<TgmSpreadSheetVector> ExtractColumn(int AIndex, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    std::unique_ptr<TgmSpreadSheetVector> ExtractRow(int AIndex, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    void EnumReferences(const TgmSpreadSheetFormulaEnumReferenceTokensProc& AProc, bool AProcessDefinedNames) override;
    void GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    bool ForEach(TgmSpreadSheetForEachCallBack AProc, void* AData, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;

    TgmSpreadSheet3DReferenceCustomLink* Link() const { return FLink.get(); }
    TgmSpreadSheetDefinedNames* DefinedNames() const { return FDefinedNames; }

private:
    // The parsed formula of the name; nil for a missing name, a name
    // without reference or one whose reference failed to parse.
    TgmSpreadSheetCustomFormula* NameFormula() const;
    // Calculate into a new result of the owner formula.
    std::unique_ptr<TgmSpreadSheetFormulaResult> Evaluate();
    // Working out the dimension evaluates the name: it is kept.
    TgmSpreadSheetFormulaTokenDimension* DimensionCache() override { return &FDimension; }

    TgmSpreadSheetDefinedNames* FDefinedNames;
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> FLink;
    TgmSpreadSheetFormulaTokenDimension FDimension;
};
