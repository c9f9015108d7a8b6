#pragma once
// The conditional formats of a worksheet part, in two places:
// - conditionalFormatting elements (after the merged cells): every rule the
//   2006 schema can say, consecutive rules on equal areas sharing one
//   element. A data bar goes here too, in the 2006 form that every reader
//   knows, carrying the identifier of its full settings in the extension;
// - the worksheet's extension list (x14): the full settings of data bars
//   (borders, negative bars, axis, direction) and icon sets whose icons no
//   single preset holds.
// Style-based rules name differential styles (dxf) that the styles part
// writes later from the writer's list.

#include "platform/Graphics.h"
#include "spreadsheet/formats/xlsx/XLSXWriter.h"

#include <QHash>
#include <QString>

class TgmSpreadSheetCustomConditionalFormattingRule;
class TgmSpreadSheetConditionalFormattingRuleCustomScaleStop;
class TgmSpreadSheetTableView;
class TgmXmlWriter;

class TgmSpreadSheetXLSXWriterWorksheetConditionalFormattingBuilder
{
public:
    TgmSpreadSheetXLSXWriterWorksheetConditionalFormattingBuilder(TgmSpreadSheetXLSXWriter& AWriter,
                                                                  TgmSpreadSheetTableView& AView);
    // The 2006 elements.
    void WriteConditionalFormatting(TgmXmlWriter& AWriter);
    // Whether the extension list has anything to say, and its entry.
    bool HasExtensions() const;
    void WriteExtension(TgmXmlWriter& AWriter);

    // The sqref text of areas: A1 references, no "$", separated by spaces.
    static QString AreasText(const TgmSpreadSheetCustomConditionalFormattingRule& ARule);

private:
    void WriteRule(TgmXmlWriter& AWriter, TgmSpreadSheetCustomConditionalFormattingRule& ARule, bool AExtension);
    void WriteStop(TgmXmlWriter& AWriter, const TgmSpreadSheetConditionalFormattingRuleCustomScaleStop& AStop,
                   bool ALast, bool AExtension, bool AIconStop);
    void WriteColor(TgmXmlWriter& AWriter, const QString& AName, TColor AColor, bool AExtension);
    // The rule's identifier in the extension, made on first use.
    QString Identifier(TgmSpreadSheetCustomConditionalFormattingRule* ARule);

    TgmSpreadSheetXLSXWriter& FWriter;
    TgmSpreadSheetTableView& FView;
    QHash<TgmSpreadSheetCustomConditionalFormattingRule*, QString> FIdentifiers;
};
