#pragma once
// The hint shown while the mouse rests over a cell with a hyperlink: the
// link's screen tip, or its target with the follow instructions. It shows
// after the system's hint pause (the control's delay timer) through the
// control's view side (OnShowCellHint). Comments are shown by their own
// objects once the sheet holds them.

#include <QString>
#include <memory>

class TgmSpreadSheetTableViewCellViewInfo;
class TgmSpreadSheetTableViewController;
class TgmSpreadSheetViewTimer;

class TgmSpreadSheetCellHintController
{
public:
    explicit TgmSpreadSheetCellHintController(TgmSpreadSheetTableViewController* AOwner);
    ~TgmSpreadSheetCellHintController();

    // The hint of the cell under the mouse (nullptr hides it): pending until
    // the delay timer runs out.
    void Show(TgmSpreadSheetTableViewCellViewInfo* ACellViewInfo);
    void Hide();
    // Hides and holds hints back until the matching UnlockHint.
    void LockHint();
    void UnlockHint();
    // A hint is pending or shown for this text.
    bool HasTarget() const { return FTargetRow >= 0; }
    bool HintVisible() const { return FHintVisible; }
    const QString& HintText() const { return FHintText; }
    TgmSpreadSheetViewTimer* DelayTimer();

private:
    void DelayTimerFired();

    TgmSpreadSheetTableViewController* FOwner;
    std::unique_ptr<TgmSpreadSheetViewTimer> FDelayTimer;
    int FTargetRow = -1;
    int FTargetColumn = -1;
    QString FHintText;
    bool FHintVisible = false;
    int FLockHintCount = 0;
};
