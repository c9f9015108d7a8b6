#pragma once
// The workbook control as a widget: it owns a workbook and its view side,
// paints the active sheet through its layout, keeps two scroll bars in step
// with the layout, relays out when resized, hands mouse and keys to the
// active sheet's controllers, shows the sheet's cursors, takes the focus,
// watches the clipboard (a copy made elsewhere drops the copied-area frame)
// and shows a snapshot of itself while the workbook is locked.

#include "platform/LookAndFeelSetting.h"
#include "platform/widgets/StyleLookAndFeel.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/view/ControlTarget.h"
#include "spreadsheet/view/InplaceEdit.h"
#include "spreadsheet/view/InputController.h"
#include "spreadsheet/view/LockedStatePainting.h"
#include "spreadsheet/view/ViewInfo.h"

#include <QWidget>
#include <memory>

class QScrollBar;
class QTimer;
class TgmSpreadSheetTableView;
class TgmSpreadSheetTableViewInfo;
class TgmSpreadSheetSystemClipboard;

class TgmSpreadSheetControl : public QWidget,
                              public IgmSpreadSheetControlHost,
                              public IgmSpreadSheetControlTarget,
                              public IgmSpreadSheet
{
    Q_OBJECT

public:
    explicit TgmSpreadSheetControl(QWidget* AParent = nullptr);
    // The workbook starts with AServices (the sheet view then adds its own
    // parts, see SpreadSheetServices.h).
    explicit TgmSpreadSheetControl(const TgmSpreadSheetServices& AServices, QWidget* AParent = nullptr);
    ~TgmSpreadSheetControl() override;

    TgmSpreadSheet& SpreadSheet() { return *FSpreadSheet; }
    TgmSpreadSheetViewInfo& ViewInfo() { return *FViewInfo; }
    TgmSpreadSheetLockedStateImageOptions& OptionsLockedStateImage() { return FLockedStateOptions; }
    TgmSpreadSheetLockedStatePaintHelper& LockedStatePaintHelper() { return *FLockedStatePainter; }
    // The look and feel every dialog of the control takes; while it names
    // no style the dialogs follow the control's own.
    TuiLookAndFeel& DialogsLookAndFeel() { return FDialogsLookAndFeel; }

    // The controllers input goes to (not owned); nullptr: the active sheet's.
    void SetInputController(IgmSpreadSheetInputController* AController) { FInputController = AController; }
    QScrollBar* HorizontalScrollBar() const { return FHorizontal; }
    QScrollBar* VerticalScrollBar() const { return FVertical; }

    // IgmSpreadSheetControlHost
    QRect ClientBounds() const override;
    void InvalidateRect(const QRect& r) override;
    void BoundsChanged() override;
    void EmptyClipboard() override;
    void LockedStateBegins(TgmLockedStateImageMode mode) override;
    void LockedStateEnds() override;

    // IgmSpreadSheet
    TgmCustomSpreadSheet* GetSpreadSheet() const override { return FSpreadSheet.get(); }

    // IgmSpreadSheetControlTarget
    TgmSpreadSheetViewInfo& TargetViewInfo() override { return *FViewInfo; }
    bool TargetCanFocus() const override { return isEnabled(); }

protected:
    // The control's dialogs (windows it owns) take the workbook's dialog
    // look and feel when they are shown.
    bool event(QEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void focusInEvent(QFocusEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;
    void keyReleaseEvent(QKeyEvent* AEvent) override;
    void inputMethodEvent(QInputMethodEvent* AEvent) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery AQuery) const override;
    void contextMenuEvent(QContextMenuEvent* AEvent) override;
    bool focusNextPrevChild(bool ANext) override;

private:
    TgmSpreadSheetTableView* ActiveTable() const;
    TgmSpreadSheetTableViewInfo* ActiveLayout() const;
    void LayoutScrollBars();
    // The height of the row below the sheet: the horizontal scroll bar's,
    // or the sheet tabs' when they are higher.
    int BottomRowHeight() const;
    void UpdateScrollBar(bool AVertical, const TgmScrollBarParameters& AParams);
    void ScrollBarAction(bool AVertical, int AAction);
    void UpdateCursor(const QPoint& P);
    void UpdateDragCursor();
    void ClipboardChanged();
    TgmMouseEventRecord MouseRecord(const QMouseEvent* AEvent, int AClickCount) const;
    // The controllers of the active sheet, unless a test installed its own.
    IgmSpreadSheetInputController* Input() const;
    void ScrollingTimerTick();

    std::unique_ptr<TgmSpreadSheet> FSpreadSheet;
    std::unique_ptr<TuiStyleLookAndFeelPainter> FLookAndFeel;
    // Outlives the view side, which reaches the clipboard through it.
    std::unique_ptr<TgmSpreadSheetSystemClipboard> FClipboard;
    std::unique_ptr<TgmSpreadSheetViewInfo> FViewInfo;
    TgmSpreadSheetLockedStateImageOptions FLockedStateOptions;
    TuiLookAndFeel FDialogsLookAndFeel;
    std::unique_ptr<TgmSpreadSheetLockedStatePaintHelper> FLockedStatePainter;
    IgmSpreadSheetInputController* FInputController = nullptr;
    QScrollBar* FHorizontal = nullptr;
    QScrollBar* FVertical = nullptr;
    bool FUpdatingScrollBars = false;
    QTimer* FScrollingTimer = nullptr;
};
