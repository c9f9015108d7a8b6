#pragma once
// The hint shown while the mouse rests over a cell or an object with a
// hyperlink (the link's screen tip, or its target with the follow
// instructions), and the hidden comment of a cell, shown while the mouse
// rests on the cell. Both come after the system's hint pause (the control's
// delay timer); the text goes to the control's view side (OnShowCellHint),
// the comment shows in the sheet as the view's state, changing nothing of
// the document, unless the control's OnCommentShow shows it itself.

#include <QString>
#include <memory>

class TgmSpreadSheetContainer;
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
    // The hint of an object's hyperlink.
    void ShowForContainer(TgmSpreadSheetContainer* AContainer);
    void Hide();
    // Hides and holds hints back until the matching UnlockHint.
    void LockHint();
    void UnlockHint();
    // A hint is pending or shown for this text.
    bool HasTarget() const { return FTargetKind != htNone; }
    bool HintVisible() const { return FHintVisible; }
    const QString& HintText() const { return FHintText; }
    TgmSpreadSheetViewTimer* DelayTimer();

private:
    enum TTargetKind : quint8 { htNone, htCellHyperlink, htComment, htContainerHyperlink };
    void DelayTimerFired();
    // The target's hint text, or empty when the target is gone.
    QString HyperlinkHintText(bool AForContainer) const;
    void StartTarget(TTargetKind AKind, const QString& AText);

    TgmSpreadSheetTableViewController* FOwner;
    std::unique_ptr<TgmSpreadSheetViewTimer> FDelayTimer;
    TTargetKind FTargetKind = htNone;
    int FTargetRow = -1;
    int FTargetColumn = -1;
    // Found again by its place in the sheet's list before it is used.
    TgmSpreadSheetContainer* FTargetContainer = nullptr;
    QString FHintText;
    bool FHintVisible = false;
    int FLockHintCount = 0;
};
