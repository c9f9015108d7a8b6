#pragma once
// The interface through which a cell style facade (CellStyle.h) reaches its
// owner: cells, rows and columns, the workbook for its default style,
// conditional-formatting rules.

class TgmSpreadSheetCellStyleHandle;
class TgmSpreadSheetCellStyles;
class TgmSpreadSheetFormatSettings;

// What a style facade needs of its owner.
class IgmSpreadSheetCellStyleOwner
{
public:
    // The workbook's settings, used to format values.
    virtual TgmSpreadSheetFormatSettings* GetFormatSettings() const = 0;
    // The style changed and no update is open.
    virtual void CellStyleChanged() = 0;
    // The handle is about to be replaced: the owner records its undo state.
    virtual void CellStyleChanging() = 0;
    // An edit ended with a handle other than the one it began with.
    virtual void ProcessStyleChanges(TgmSpreadSheetCellStyleHandle* APrevStyle,
                                     TgmSpreadSheetCellStyleHandle* ANewStyle) = 0;
    // The workbook's style tables.
    virtual TgmSpreadSheetCellStyles* GetCellStyles() const = 0;

protected:
    ~IgmSpreadSheetCellStyleOwner() = default;
};
