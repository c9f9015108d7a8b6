#pragma once
// A workbook with the formula engine, undo and one sheet, for tests of
// conditional-formatting rules: values go into cells, rules onto the
// sheet, and a cell's display style is worked out as painting does.

#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/CellStyleTestSupport.h"
#include "support/GlobalFormatSettingsGuard.h"

#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/io/BinaryFormat.h"
#include "spreadsheet/model/styles/CellDisplayStyle.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include <QBuffer>
#include <QStringList>
#include <functional>
#include <memory>

struct TRuleSheet
{
    TLocaleGuard Locale{QLocale::c()};
    TgmSpreadSheet Book;
    TgmSpreadSheetTableView* Sheet = nullptr;

    TRuleSheet()
    {
        gmSpreadSheetInstallFormulaEngine(Book);
        Sheet = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
    }
    TgmSpreadSheetConditionalFormatting* Rules() const { return Sheet->ConditionalFormatting(); }

    void Put(int ARow, int AColumn, const TuiVariant& AValue) { Sheet->SetCellValue(ARow, AColumn, ecNone, AValue); }
    // Numbers (or texts) down column AColumn from row ARow.
    void PutColumn(int AColumn, int ARow, std::initializer_list<TuiVariant> AValues)
    {
        for (const TuiVariant& value : AValues)
            Put(ARow++, AColumn, value);
    }

    // The display style of a cell after its rules, as painting works it out.
    struct TStyled
    {
        TFakeStyleOwner Owner;
        TgmSpreadSheetCellDisplayStyle Style;
        bool Matched = false;
        explicit TStyled(TgmSpreadSheetCellStyles* AStyles) : Owner(AStyles), Style(&Owner, AStyles->DefaultStyle()) {}
    };
    std::unique_ptr<TStyled> Evaluate(int ARow, int AColumn)
    {
        auto styled = std::make_unique<TStyled>(Book.CellStyles());
        styled->Style.Reset();
        styled->Matched = Rules()->CalculateStyle(styled->Style, ARow, Sheet->GetCellData(ARow, AColumn), AColumn);
        return styled;
    }

    static QString CellName(int ARow, int AColumn)
    {
        return QString(QChar(u'A' + AColumn)) + QString::number(ARow + 1);
    }
    // The cells of AArea for which ATest holds, as "A1 B2".
    QString Cells(const TRect& AArea, const std::function<bool(TStyled&)>& ATest)
    {
        QStringList names;
        for (int row = AArea.Top; row <= AArea.Bottom; ++row)
            for (int column = AArea.Left; column <= AArea.Right; ++column)
                if (auto styled = Evaluate(row, column); ATest(*styled))
                    names << CellName(row, column);
        return names.join(' ');
    }
    // The cells whose fill the rules set to AColor.
    QString Filled(const TRect& AArea, TColor AColor)
    {
        return Cells(AArea, [AColor](TStyled& AStyled) { return AStyled.Style.Brush()->BackgroundColor() == AColor; });
    }

    QByteArray Save()
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        Book.SaveToStream(buffer, TgmSpreadSheetBinaryFormat::Class());
        return buffer.data();
    }
    void Load(QByteArray AData)
    {
        QBuffer buffer(&AData);
        buffer.open(QIODevice::ReadOnly);
        Book.LoadFromStream(buffer, TgmSpreadSheetBinaryFormat::Class());
        Sheet = static_cast<TgmSpreadSheetTableView*>(Book.Sheets(Book.SheetCount() - 1));
    }
};

// One line per rule: its class, priority, areas and settings as the native
// record holds them (the bytes of the style left out: styles are compared
// by what they show).
inline QString Describe(const TgmSpreadSheetCustomConditionalFormattingRule& ARule)
{
    QString text = QStringLiteral("%1 #%2 %3 stop=%4")
                       .arg(ARule.RuleClassName())
                       .arg(ARule.Index())
                       .arg(ARule.Areas().ToString())
                       .arg(ARule.StopIfTrue());
    if (auto* styled = dynamic_cast<const TgmSpreadSheetConditionalFormattingRuleStyleBased*>(&ARule))
        if (styled->Style())
            text += QStringLiteral(" fill=%1 bold=%2")
                        .arg(styled->Style()->Brush()->BackgroundColor(), 0, 16)
                        .arg(styled->Style()->Font()->Style().Contains(fsBold));
    if (auto* expression = dynamic_cast<const TgmSpreadSheetConditionalFormattingRuleExpression*>(&ARule))
        text += QStringLiteral(" f1=%1 f2=%2").arg(expression->Expression(), expression->Expression2());
    if (auto* scale = dynamic_cast<const TgmSpreadSheetConditionalFormattingRuleCustomScale*>(&ARule))
        for (int i = 0; i < scale->StopCount(); ++i) {
            const TgmSpreadSheetConditionalFormattingRuleCustomScaleStop& stop = *scale->Stops(i);
            text += QStringLiteral(" [%1 %2").arg(int(stop.ValueType())).arg(stop.Value().ToString());
            if (auto* color = dynamic_cast<const TgmSpreadSheetConditionalFormattingRuleColorScaleStop*>(&stop))
                text += QStringLiteral(" c%1").arg(color->Color(), 0, 16);
            if (auto* icon = dynamic_cast<const TgmSpreadSheetConditionalFormattingRuleIconSetStop*>(&stop))
                text += QStringLiteral(" op%1 i%2").arg(int(icon->ComparisonOperator())).arg(icon->IconIndex());
            text += u']';
        }
    return text;
}

inline QStringList DescribeAll(TgmSpreadSheetTableView* ASheet)
{
    QStringList lines;
    for (int i = 0; i < ASheet->ConditionalFormatting()->RuleCount(); ++i)
        lines << Describe(*ASheet->ConditionalFormatting()->GetRule(i));
    return lines;
}
