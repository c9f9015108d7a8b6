#pragma once
// The conditional formats of a worksheet part: the 2006 conditionalFormatting
// elements, then the 2009 extension (extLst/ext/x14:conditionalFormattings)
// with the newer data bar and icon set settings. An extension rule that
// names a 2006 rule by its identifier completes that rule instead of adding
// another. The rules end up in the order of their priorities; rules without
// a usable priority follow in the order they were read.
//
// Formulas (of "formula is" and "cell value is" rules and of formula stops)
// may name sheets and names read later: the reader sets them once every
// sheet and name exists (TgmSpreadSheetXLSXReader::ApplyConditionalFormattingFormulas).

#include "spreadsheet/formats/xlsx/XLSXReader.h"
#include "spreadsheet/model/references/AreaList.h"

#include <QHash>
#include <map>

class TgmSpreadSheetCustomConditionalFormatting;
class TgmSpreadSheetCustomConditionalFormattingRule;
class TgmSpreadSheetConditionalFormattingRuleCustomScaleStop;
class TgmSpreadSheetConditionalFormattingRuleDataBar;
class TgmSpreadSheetConditionalFormattingRuleIconSet;

class TgmSpreadSheetXLSXReaderConditionalFormattingParser
{
public:
    // ANode: the worksheet element.
    TgmSpreadSheetXLSXReaderConditionalFormattingParser(TgmSpreadSheetXLSXReader& AReader, const TgmXMLNode& ANode,
                                                        TgmSpreadSheetTableView* AView);
    void Execute();

    // The areas of a sqref text: pieces split at spaces, "$" dropped; a
    // piece that is no area is left out.
    static TgmSpreadSheetAreaList ParseAreas(const QString& AText);

private:
    void ProcessArea(const TgmXMLNode& ANode, bool AExtension);
    void ProcessRule(const TgmXMLNode& ARule, const TgmSpreadSheetAreaList& AAreas, bool AExtension);
    TgmSpreadSheetCustomConditionalFormattingRule* CreateStyleBasedRule(const TgmXMLNode& ARule,
                                                                        QByteArrayView AType,
                                                                        const TgmSpreadSheetAreaList& AAreas);
    TgmSpreadSheetCustomConditionalFormattingRule* CreateColorScale(const TgmXMLNode& ARule,
                                                                    const TgmSpreadSheetAreaList& AAreas);
    TgmSpreadSheetCustomConditionalFormattingRule* ReadDataBar(const TgmXMLNode& ARule,
                                                               const TgmSpreadSheetAreaList& AAreas);
    TgmSpreadSheetCustomConditionalFormattingRule* ReadIconSet(const TgmXMLNode& ARule,
                                                               const TgmSpreadSheetAreaList& AAreas);
    void ReadScaleStop(TgmSpreadSheetConditionalFormattingRuleCustomScaleStop& AStop, const TgmXMLNode& ACfvo);
    void ReadCustomIcons(TgmSpreadSheetConditionalFormattingRuleIconSet& ARule, const TgmXMLNode& AIconSet);
    // A formula for later; ASlot as TgmSpreadSheetXLSXConditionalFormulaInfo.
    void AddFormula(TgmSpreadSheetCustomConditionalFormattingRule* ARule, int ASlot, const TgmXMLNode* AFormula);
    void SetPriority(TgmSpreadSheetCustomConditionalFormattingRule* ARule, const TgmXMLNode& ANode);

    TgmSpreadSheetXLSXReader& FReader;
    const TgmXMLNode& FNode;
    TgmSpreadSheetTableView* FView;
    TgmSpreadSheetCustomConditionalFormatting* FConditionalFormatting;
    // Extension identifiers of the 2006 rules.
    QHash<QString, TgmSpreadSheetCustomConditionalFormattingRule*> FRuleMap;
    // By priority: a priority is a number, never a size.
    std::map<qint64, TgmSpreadSheetCustomConditionalFormattingRule*> FRulePriorities;
};
