#pragma once
// The View and Review tabs' commands on the active sheet: zoom, frozen
// panes, and protecting the sheet or the workbook (check buttons that show
// whether the protection is on). Freezing is done as one undo step.

#include "spreadsheet/actions/SpreadSheetAction.h"

// The zoom factor by a step (0: back to 100%), kept within what the sheet
// allows.
class TgmSpreadSheetCustomZoomAction : public TgmSpreadSheetAction
{
public:
    TgmSpreadSheetCustomZoomAction(QObject* AOwner, int AStep);
    bool IsEnabled() override;

protected:
    void DoExecute() override;

private:
    int FStep;
};

class TgmSpreadSheetZoomIn : public TgmSpreadSheetCustomZoomAction
{
public:
    explicit TgmSpreadSheetZoomIn(QObject* AOwner);
};

class TgmSpreadSheetZoomOut : public TgmSpreadSheetCustomZoomAction
{
public:
    explicit TgmSpreadSheetZoomOut(QObject* AOwner);
};

class TgmSpreadSheetZoomDefault : public TgmSpreadSheetCustomZoomAction
{
public:
    explicit TgmSpreadSheetZoomDefault(QObject* AOwner);
};

// Frozen rows and columns as one undo step: the frozen row and column
// AFreeze gives for the sheet (-1: none in that direction).
class TgmSpreadSheetCustomFreezeAction : public TgmSpreadSheetAction
{
public:
    explicit TgmSpreadSheetCustomFreezeAction(QObject* AOwner);

protected:
    void DoExecute() override;
    virtual QPoint FrozenCell() const = 0;
};

// Above and left of the focused cell; from A1, the middle of the window.
class TgmSpreadSheetFreezePanes : public TgmSpreadSheetCustomFreezeAction
{
public:
    explicit TgmSpreadSheetFreezePanes(QObject* AOwner);

protected:
    QPoint FrozenCell() const override;
};

class TgmSpreadSheetFreezeTopRow : public TgmSpreadSheetCustomFreezeAction
{
public:
    explicit TgmSpreadSheetFreezeTopRow(QObject* AOwner);

protected:
    QPoint FrozenCell() const override;
};

class TgmSpreadSheetFreezeFirstColumn : public TgmSpreadSheetCustomFreezeAction
{
public:
    explicit TgmSpreadSheetFreezeFirstColumn(QObject* AOwner);

protected:
    QPoint FrozenCell() const override;
};

class TgmSpreadSheetUnfreezePanes : public TgmSpreadSheetCustomFreezeAction
{
public:
    explicit TgmSpreadSheetUnfreezePanes(QObject* AOwner);
    bool IsEnabled() override;

protected:
    QPoint FrozenCell() const override { return QPoint(-1, -1); }
};

// On: protects (the protection dialog); off: unprotects, asking for the
// password when one is set. A wrong password leaves it protected.
class TgmSpreadSheetProtectSheet : public TgmSpreadSheetAction
{
public:
    explicit TgmSpreadSheetProtectSheet(QObject* AOwner);

protected:
    void DoUpdateState() override;
    void DoResetState() override;
    void DoExecute() override;
};

class TgmSpreadSheetProtectWorkbook : public TgmSpreadSheetAction
{
public:
    explicit TgmSpreadSheetProtectWorkbook(QObject* AOwner);

protected:
    void DoUpdateState() override;
    void DoResetState() override;
    void DoExecute() override;
};
