#pragma once
// The hint shown while the mouse rests over a cell with a hyperlink: the
// link's screen tip, or its target with the follow instructions. The
// control's view side shows it (OnShowCellHint) after its own delay.
// Comments are shown by their own objects once the sheet holds them.

#include <QString>

class TgmSpreadSheetTableViewCellViewInfo;
class TgmSpreadSheetTableViewController;

class TgmSpreadSheetCellHintController
{
public:
    explicit TgmSpreadSheetCellHintController(TgmSpreadSheetTableViewController* AOwner) : FOwner(AOwner) {}

    // The hint of the cell under the mouse (nullptr hides it).
    void Show(TgmSpreadSheetTableViewCellViewInfo* ACellViewInfo);
    void Hide();
    // Hides and holds hints back until the matching UnlockHint.
    void LockHint();
    void UnlockHint();
    bool HintVisible() const { return FHintVisible; }
    const QString& HintText() const { return FHintText; }

private:
    TgmSpreadSheetTableViewController* FOwner;
    int FTargetRow = -1;
    int FTargetColumn = -1;
    QString FHintText;
    bool FHintVisible = false;
    int FLockHintCount = 0;
};
