#pragma once
// Undo commands of formulas and defined names: a formula whose text the
// reference rewriting changed (cells deleted or moved), and a defined name
// the user created.
//
// Both find their subject again by position or by caption and scope, never
// by keeping the formula or the name, which other commands of the step may
// free and make anew.

#include "spreadsheet/model/history/History.h"

#include <QString>

class TgmCustomSpreadSheet;
class TgmSpreadSheetDefinedName;

// A formula's references were rewritten: undo gives it its text from before
// (a reference that became #REF! comes back); redo does nothing, as the
// command that shifted the cells rewrites the formula again.
class TgmSpreadSheetHistoryFormulaChangedCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    // The formula of the cell at (ARow, AColumn) of ASheet.
    TgmSpreadSheetHistoryFormulaChangedCommand(TgmSpreadSheetCustomView* ASheet, int ARow, int AColumn,
                                               const QString& ASourceText);
    // The reference of a defined name.
    TgmSpreadSheetHistoryFormulaChangedCommand(const TgmSpreadSheetDefinedName& AName, const QString& ASourceText);

    bool Rebind(const TgmSpreadSheetHistoryRebinder& ARebinder) override { return ARebinder.Map(FSheet); }
    void Undo() override;

    TgmSpreadSheetCustomView* Sheet() const { return FSheet; }
    int RowIndex() const { return FRowIndex; }
    int ColumnIndex() const { return FColumnIndex; }
    bool IsDefinedName() const { return FIsDefinedName; }
    const QString& SourceText() const { return FSourceText; }

private:
    TgmCustomSpreadSheet* SpreadSheet() const;

    int FColumnIndex = -1;
    int FRowIndex = -1;
    // The cell's sheet; for a name its scope (nil: the workbook).
    TgmSpreadSheetCustomView* FSheet;
    bool FIsDefinedName = false;
    QString FCaption;
    QString FSourceText;
};

// A defined name made by the user: undo removes it, redo makes it again.
class TgmSpreadSheetHistoryCreateDefinedNameCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    explicit TgmSpreadSheetHistoryCreateDefinedNameCommand(const TgmSpreadSheetDefinedName& AName);

    TgmSpreadSheetHistoryActionClass ActionClass() const override;
    bool Rebind(const TgmSpreadSheetHistoryRebinder& ARebinder) override { return ARebinder.Map(FScope); }
    void Redo() override;
    void Undo() override;

private:
    TgmCustomSpreadSheet* SpreadSheet() const;

    QString FCaption;
    QString FReference;
    TgmSpreadSheetCustomView* FScope;
};

// Creates a defined name as one undoable step (the name box of the formula
// bar), its reference typed by the user in the workbook's syntax; raises as
// TgmSpreadSheetDefinedNames::Add does.
TgmSpreadSheetDefinedName* gmSpreadSheetCreateDefinedName(TgmCustomSpreadSheet& ASpreadSheet, const QString& ACaption,
                                                          const QString& AReference,
                                                          TgmSpreadSheetCustomView* AScope = nullptr);
