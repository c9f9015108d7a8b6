// The sheet tab bar's layout, elements and hit test.
#include "spreadsheet/view/PageControlViewInfo.h"

#include "platform/MathUtils.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/view/PageControlController.h"
#include "spreadsheet/view/ViewInfo.h"

#include <QFontMetrics>

namespace {

// Where the scroll areas at the ends of the bar reach past the buttons and
// into the tabs.
constexpr int ScrollAreaWidth = 15;

// The weight comes from ABold alone, whatever style AFont carries. Measuring and painting both
// build their font here, so the width reserved for a caption is the width it is painted with.
QFont TabFont(const TuiFont& AFont, bool ABold)
{
    QFont font = AFont.ToQFont();
    font.setBold(ABold);
    return font;
}

} // namespace

// --- elements ----------------------------------------------------------------------

TgmSpreadSheetPageControlBackgroundCellViewInfo::TgmSpreadSheetPageControlBackgroundCellViewInfo(
    TgmSpreadSheetPageControlViewInfo* AOwner)
    : TgmSpreadSheetCellViewInfo(AOwner), FViewInfo(AOwner)
{
}

TgmCustomSpreadSheet* TgmSpreadSheetPageControlBackgroundCellViewInfo::GetOwnerControl() const
{
    return FViewInfo->SpreadSheet();
}

const TuiLookAndFeelPainter& TgmSpreadSheetPageControlBackgroundCellViewInfo::Skin() const
{
    return FViewInfo->Control()->LookAndFeelPainter();
}

// The style is taken over from the layout, so the layout's own CalculateViewParams must have run
// before an element is asked for its own. Calculate keeps that order.
void TgmSpreadSheetPageControlBackgroundCellViewInfo::CalculateViewParams()
{
    FViewParams = FViewInfo->ViewParams();
}

bool TgmSpreadSheetPageControlBackgroundCellViewInfo::InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest)
{
    // The test uses the clip rectangle, not the bounds: the part of a tab cut off at the end of
    // the bar is not painted and does not answer the mouse either.
    const bool hit = gmRectContains(ClipRect(), AHitTest.ActualHitPoint());
    AHitTest.SetHitCode(GetHitCode(), hit);
    if (!hit)
        return false;
    AHitTest.SetHitObject(this);
    // The background lets the elements on it answer; any other element is
    // the answer.
    if (GetHitCode() == gmPageControlHitAtBackground)
        return false;
    // The background may already have set its bit for the same point. Clearing it keeps the codes
    // exclusive: over a tab the result is 0x8, not 0x9, so HitAtBackground means the bare bar.
    AHitTest.SetHitCode(gmPageControlHitAtBackground, false);
    return true;
}

// The state is worked out anew from two facts: which element the mouse is held on and which one it
// is over. An element held but left by the mouse goes back to normal, and while one element is
// held no other turns hot.
void TgmSpreadSheetPageControlBackgroundCellViewInfo::UpdateState()
{
    TgmSpreadSheetPageControlController* controller = FViewInfo->Controller();
    TgmSpreadSheetPageControlHitTest* hitTest = FViewInfo->HitTest();
    const TgmSpreadSheetCustomCellViewInfo* pressed = controller ? controller->PressedObject() : nullptr;
    const bool isHit = hitTest && hitTest->HitObject() == this;
    TuiButtonState state = uibsNormal;
    if (pressed == this && isHit)
        state = uibsPressed;
    else if (!pressed && isHit)
        state = uibsHot;
    SetState(state);
}

void TgmSpreadSheetPageControlBackgroundCellViewInfo::SetState(TuiButtonState AState)
{
    // The comparison is with the stored FState, not with GetState, which subclasses override. An
    // unchanged state causes no repaint.
    if (FState == AState || FState == uibsDisabled)
        return;
    FState = AState;
    Invalidate();
}

void TgmSpreadSheetPageControlBackgroundCellViewInfo::InvalidateRect(const TRect& R)
{
    if (TgmCustomSpreadSheet* book = GetOwnerControl())
        book->InvalidateRect(R.ToQRect());
}

bool TgmSpreadSheetPageControlBackgroundCellViewInfo::DoCustomDraw(TuiCanvas& ACanvas)
{
    ACanvas.Font() = FViewParams.Font;
    // GetState is virtual, so the active tab counts as pressed here and gets the bold font
    // although its stored state may be normal. The tab's DoDraw reads the bold flag back from the
    // canvas.
    if (GetState() == uibsPressed)
        ACanvas.Font().Style.Include(fsBold);
    else
        ACanvas.Font().Style.Exclude(fsBold);
    ACanvas.SetTextColor(FViewParams.TextColor);
    ACanvas.SetBackgroundColor(FViewParams.Color);
    return false;
}

void TgmSpreadSheetPageControlBackgroundCellViewInfo::DoDraw(TuiCanvas& ACanvas)
{
    Skin().DrawScrollBarBackground(ACanvas, FBounds.ToQRect());
}

TgmSpreadSheetPageControlButtonCellViewInfo::TgmSpreadSheetPageControlButtonCellViewInfo(
    TgmSpreadSheetPageControlViewInfo* AOwner, TgmSpreadSheetPageControlButton AButtonType)
    : TgmSpreadSheetPageControlBackgroundCellViewInfo(AOwner), FButtonType(AButtonType)
{
}

// The base sets the mouse state first and a disabling condition then overrides it. The Next and
// Last buttons depend on the last visible page, which is known only once the tabs are laid out, so
// this must run after CalculateCells.
void TgmSpreadSheetPageControlButtonCellViewInfo::UpdateState()
{
    TgmSpreadSheetPageControlBackgroundCellViewInfo::UpdateState();
    TgmSpreadSheetPageControl* bar = ViewInfo()->PageControl();
    bool disabled = false;
    switch (FButtonType) {
    case sspcbFirst:
    case sspcbPrev: disabled = bar->FirstVisiblePageIndex() == 0; break;
    case sspcbNext:
    // The last visible page is the last one that fits whole. With 8 sheets, index 7 disables the
    // buttons (7 >= 7), while index 5 leaves them enabled. With no sheets the limit is -1 and they
    // are disabled too.
    case sspcbLast: disabled = ViewInfo()->LastVisiblePageIndex() >= bar->VisiblePageCount() - 1; break;
    case sspcbNew: {
        TgmCustomSpreadSheet* book = ViewInfo()->SpreadSheet();
        // Adding a sheet changes the workbook's structure, so the button follows the same
        // protection option as dragging a tab.
        disabled = !book->OptionsProtection()->ActualAllowChangeStructure();
        break;
    }
    }
    if (disabled)
        SetState(uibsDisabled);
}

void TgmSpreadSheetPageControlButtonCellViewInfo::DoDraw(TuiCanvas& ACanvas)
{
    // The table is indexed by the numeric value of the button type: a button kind added or
    // reordered in the enum needs the matching change here.
    static constexpr int GlyphIndex[] = {0, 2, 3, 5, 7};
    const TuiLookAndFeelPainter& skin = Skin();
    const QRect r = FBounds.ToQRect();
    skin.DrawNavigatorButton(ACanvas, r, State(), FViewParams.Color);
    skin.DrawNavigatorBorder(ACanvas, r, false);
    const QSize glyph = skin.NavigatorGlyphSize();
    // The glyph is centred in the button with whole pixels: a glyph 11 wide in a button 20 wide
    // starts 4 pixels in. One larger than the button starts outside it and is cut by the clip
    // below.
    QRect glyphRect(r.x() + (r.width() - glyph.width()) / 2, r.y() + (r.height() - glyph.height()) / 2, glyph.width(),
                    glyph.height());
    if (State() == uibsPressed)
        glyphRect.translate(skin.NavigatorButtonPressedGlyphOffset());
    // The saver puts the old clip region back at the end of the method. Until then a glyph shifted
    // by the pressed offset cannot paint over the neighbouring button.
    TuiClipRegionSaver clip(ACanvas);
    ACanvas.IntersectClipRect(r);
    skin.DrawNavigatorGlyph(ACanvas, glyphRect, GlyphIndex[FButtonType], State() != uibsDisabled);
}

TgmSpreadSheetPageControlTabCellViewInfo::TgmSpreadSheetPageControlTabCellViewInfo(
    TgmSpreadSheetPageControlViewInfo* AOwner, TgmSpreadSheetCustomView* AView)
    : TgmSpreadSheetPageControlBackgroundCellViewInfo(AOwner), FView(AView)
{
    // Both stages are declared because the tab's stage changes with the active sheet. CanDraw then
    // picks one of the two each time the bar is drawn.
    FSupportedDrawingStages = {dsFirst, dsSecond};
}

// The content offsets are added on both sides: a caption 40 pixels wide gives a tab of 10 + 40 +
// 10 = 60. The same offsets are taken off again in DoDraw, which leaves the text exactly its
// measured width.
QSize TgmSpreadSheetPageControlTabCellViewInfo::MeasureSize(bool AActive, const TuiFont& AFont, const QString& AText)
{
    const QFontMetrics metrics(TabFont(AFont, AActive));
    const TRect offsets = GetContentOffsets();
    return QSize(metrics.horizontalAdvance(AText) + offsets.Left + offsets.Right,
                 metrics.height() + offsets.Top + offsets.Bottom);
}

TuiButtonState TgmSpreadSheetPageControlTabCellViewInfo::GetState() const
{
    // The active sheet's tab reports pressed whatever the mouse does. This is computed on each
    // call and not stored, so switching sheets needs no update of FState.
    TgmCustomSpreadSheet* book = ViewInfo()->SpreadSheet();
    if (book && book->ActiveSheet() == FView)
        return uibsPressed;
    // During a drag the hot look is held back, but FState keeps it, so it can show again when the
    // drag ends without a new mouse move.
    if (FState == uibsHot && ViewInfo()->Control()->DragAndDropObject())
        return uibsNormal;
    return FState;
}

TgmSpreadSheetDragAndDropObjectClass
TgmSpreadSheetPageControlTabCellViewInfo::GetDragAndDropObjectClass(const TgmSpreadSheetCustomHitTest&) const
{
    TgmCustomSpreadSheet* book = ViewInfo()->SpreadSheet();
    // With the structure protected there is no drag object to make, so the tab cannot be moved to
    // another place.
    if (!book->OptionsProtection()->ActualAllowChangeStructure())
        return nullptr;
    return &gmSpreadSheetCreatePageControlTabDragAndDropObject;
}

TgmSpreadSheetPopupMenuClass
TgmSpreadSheetPageControlTabCellViewInfo::GetPopupMenuClass(const TgmSpreadSheetCustomHitTest&) const
{
    return ViewInfo()->Control()->PageControlTabPopupMenuClass;
}

void TgmSpreadSheetPageControlTabCellViewInfo::RightToLeftConversion(const TRect& AClientBounds)
{
    TgmSpreadSheetPageControlBackgroundCellViewInfo::RightToLeftConversion(AClientBounds);
    // The flag is only ever added. That is enough because each layout makes new tabs, which start
    // with the left-to-right flags.
    FTextFlags |= gmPageControlTextRightToLeft;
}

bool TgmSpreadSheetPageControlTabCellViewInfo::CanDraw(TuiCanvas& ACanvas, TgmSpreadSheetDrawingStage AStage)
{
    const TgmSpreadSheetDrawingStage own = GetState() == uibsPressed ? dsSecond : dsFirst;
    // The tab supports both stages but matches exactly one of them, so it is painted once per
    // pass.
    return AStage == own && TgmSpreadSheetPageControlBackgroundCellViewInfo::CanDraw(ACanvas, AStage);
}

void TgmSpreadSheetPageControlTabCellViewInfo::DoDraw(TuiCanvas& ACanvas)
{
    const TuiLookAndFeelPainter& skin = Skin();
    const QRect r = FBounds.ToQRect();
    TuiClipRegionSaver clip(ACanvas);
    // The bounds of the last tab may run past the end of the bar. Clipping to FClipRect cuts it
    // there instead of letting it paint over the splitter.
    ACanvas.IntersectClipRect(FClipRect.ToQRect());
    skin.DrawNavigatorButton(ACanvas, r, State(), FViewParams.Color);
    skin.DrawNavigatorBorder(ACanvas, r, false);
    const TRect offsets = GetContentOffsets();
    const QRect text = uiRect(FBounds.Left + offsets.Left, FBounds.Top + offsets.Top, FBounds.Right - offsets.Right,
                              FBounds.Bottom - offsets.Bottom);
    QPainter& painter = ACanvas.Painter();
    // Font, pen and layout direction are set on the painter itself, so they are saved here and
    // restored below to keep them from leaking into whatever is drawn next.
    painter.save();
    // Bold is read from the canvas font, where DoCustomDraw has put it, so DoCustomDraw must run
    // before this method.
    painter.setFont(TabFont(ACanvas.Font(), ACanvas.Font().Style.Contains(fsBold)));
    painter.setPen(uiColorToQColor(uiColorToRGB(FViewParams.TextColor)));
    const bool rightToLeft = (FTextFlags & gmPageControlTextRightToLeft) != 0;
    painter.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // The caption is kept on a single line: a line break in it is drawn as a space. It is not
    // shortened with dots, since the tab was made wide enough for it.
    painter.drawText(text, (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom | Qt::TextSingleLine,
                     FView->Caption());
    painter.restore();
}

int TgmSpreadSheetPageControlSplitterCellViewInfo::MeasureWidth() const
{
    const int size = Skin().ScrollBarSplitterSize();
    // Two thirds of the skin's splitter size, with 17 standing in when the skin gives none: 17 * 2
    // / 3 comes to 11 pixels.
    return MulDiv(size > 0 ? size : 17, 2, 3);
}

TuiButtonState TgmSpreadSheetPageControlSplitterCellViewInfo::GetState() const
{
    // The splitter stays hot through its own drag even when the mouse runs ahead of it. With no
    // drag going on the cast gives null and the stored state counts.
    if (dynamic_cast<TgmSpreadSheetPageControlSplitterDragAndDropObject*>(ViewInfo()->Control()->DragAndDropObject()))
        return uibsHot;
    return FState;
}

TgmCursor TgmSpreadSheetPageControlSplitterCellViewInfo::GetCursor(const TgmSpreadSheetCustomHitTest& AHitTest) const
{
    return AHitTest.GetHitCode(gmPageControlHitAtSplitter) ? crUiHorzSize : crDefault;
}

TgmSpreadSheetDragAndDropObjectClass
TgmSpreadSheetPageControlSplitterCellViewInfo::GetDragAndDropObjectClass(const TgmSpreadSheetCustomHitTest&) const
{
    return &gmSpreadSheetCreatePageControlSplitterDragAndDropObject;
}

void TgmSpreadSheetPageControlSplitterCellViewInfo::DoDraw(TuiCanvas& ACanvas)
{
    Skin().DrawScrollBarSplitter(ACanvas, FBounds.ToQRect(), State());
}

// --- hit test ------------------------------------------------------------------------

void TgmSpreadSheetPageControlHitTest::Calculate(const QPoint& P)
{
    TgmSpreadSheetCustomHitTest::Calculate(P);
    FViewInfo->InitHitTest(*this);
}

// --- layout ------------------------------------------------------------------------

TgmSpreadSheetPageControlViewInfo::TgmSpreadSheetPageControlViewInfo(TgmSpreadSheetPageControl* APageControl,
                                                                     TgmSpreadSheetViewInfo* AControl)
    : FPageControl(APageControl), FControl(AControl)
{
}

TgmCustomSpreadSheet* TgmSpreadSheetPageControlViewInfo::SpreadSheet() const
{
    return FControl->SpreadSheet();
}

// The index counts visible sheets only, in bar order, so it can differ from the sheet's place in
// the workbook. A sheet not in the list gives -1.
int TgmSpreadSheetPageControlViewInfo::PageIndex(const TgmSpreadSheetCustomView* APage) const
{
    const auto it = std::find(FPages.begin(), FPages.end(), APage);
    return it == FPages.end() ? -1 : int(it - FPages.begin());
}

namespace {

// The first element of kind T in AList that AMatches accepts.
template <typename T, typename TMatch>
bool FindElement(const TgmSpreadSheetCellViewInfoList& AList, TMatch AMatches, T*& AElement)
{
    for (int i = 0; i < AList.Count(); ++i) {
        // The list mixes background, splitter, buttons and tabs. The cast drops the other kinds
        // before AMatches sees them.
        auto* element = dynamic_cast<T*>(AList.Items(i));
        if (element && AMatches(*element)) {
            AElement = element;
            return true;
        }
    }
    // The output is cleared on failure, so a caller never keeps an element from an earlier search.
    AElement = nullptr;
    return false;
}

} // namespace

// A visible sheet can still have no tab: those scrolled off to the left and those past the end of
// the bar are not made. The result is then False.
bool TgmSpreadSheetPageControlViewInfo::FindTab(const TgmSpreadSheetCustomView* APage,
                                                TgmSpreadSheetPageControlTabCellViewInfo*& ATab)
{
    return FindElement(FCells, [APage](const auto& ATabElement) { return ATabElement.View() == APage; }, ATab);
}

bool TgmSpreadSheetPageControlViewInfo::FindButton(TgmSpreadSheetPageControlButton AButton,
                                                   TgmSpreadSheetPageControlButtonCellViewInfo*& AElement)
{
    return FindElement(FCells, [AButton](const auto& AButtonElement) { return AButtonElement.ButtonType() == AButton; },
                       AElement);
}

bool TgmSpreadSheetPageControlViewInfo::HorizontalScrollBarVisible() const
{
    return FControl->HorizontalScrollBarVisible();
}

// The order matters. Elements copy the style and the tabs come from the page list, so both are
// ready before CalculateCells, and the bounds must be known before anything is placed in them.
// Mirroring comes last, on finished rectangles.
void TgmSpreadSheetPageControlViewInfo::Calculate()
{
    FCells.Clear();
    CalculateViewParams();
    CalculatePages();
    // CalculateCells sets the left area only when tabs are scrolled off, so without this reset an
    // area from the previous layout would stay active.
    FLeftScrollArea = TRect();
    FRightScrollArea = TRect();
    const TRect client = TRect::FromQRect(SpreadSheet()->ClientBounds());
    // The row starts where the client area ends: a client bottom at 600 and a height of 24 give a
    // row from 600 to 624.
    const TRect row(client.Left, client.Bottom, client.Right, client.Bottom + MeasureHeight());
    FBounds = row;
    FBounds.Right = FBounds.Left + MeasureWidth();
    CalculateCells();
    // The mirror axis is that of the whole row, not of the bar. In a row from 0 to 900 a bar from
    // 0 to 600 moves to 300 to 900, the right end.
    if (FPageControl->UseRightToLeftAlignment())
        RightToLeftConversion(row);
}

void TgmSpreadSheetPageControlViewInfo::CalculateViewParams()
{
    FViewParams = FControl->Styles().GetPageControlStyle();
}

void TgmSpreadSheetPageControlViewInfo::CalculatePages()
{
    FPages.clear();
    TgmCustomSpreadSheet* book = SpreadSheet();
    for (int i = 0; i < book->VisibleSheetCount(); ++i)
        FPages.push_back(book->VisibleSheets(i));
}

// A hidden bar still answers with the size grip's height. Otherwise the tallest of grip, button
// and text wins: a font height of 16 with offsets 4 and 4 gives 24, which beats a grip of 17 and a
// button of 20.
int TgmSpreadSheetPageControlViewInfo::MeasureHeight()
{
    const TuiLookAndFeelPainter& skin = FControl->LookAndFeelPainter();
    const int grip = skin.SizeGripSize().height();
    if (!FPageControl->Visible())
        return grip;
    // The height can be asked for outside Calculate, so the style is refreshed here and not
    // assumed to be current.
    CalculateViewParams();
    const TRect offsets = TgmSpreadSheetPageControlTabCellViewInfo::GetContentOffsets();
    // The bold font is measured whichever tab is active, so the row keeps its height when another
    // sheet is activated.
    const int text = QFontMetrics(TabFont(FViewParams.Font, true)).height() + offsets.Top + offsets.Bottom;
    return std::max({grip, skin.NavigatorButtonMinHeight(), text});
}

int TgmSpreadSheetPageControlViewInfo::MeasureWidth()
{
    if (!FPageControl->Visible())
        return 0;
    const int width = SpreadSheet()->ClientBounds().width();
    if (!HorizontalScrollBarVisible() || !ClassicScrollBars)
        return width;
    // A width of 0 means none was set, and the bar takes two thirds of the row: 600 of 900.
    if (FPageControl->Width() == 0)
        return MulDiv(width, 2, 3);
    // A set width must leave four grip widths for the scroll bar: with a row of 900 and a grip of
    // 17 the bar gets at most 832. In a row of 50 the limit would be -18, so it is held at 0.
    return std::max(0, std::min(FPageControl->Width(), width - 4 * FControl->LookAndFeelPainter().SizeGripSize().width()));
}

void TgmSpreadSheetPageControlViewInfo::CalculateCells()
{
    auto background = std::make_unique<TgmSpreadSheetPageControlBackgroundCellViewInfo>(this);
    background->SetBounds(FBounds, FBounds);
    background->CalculateViewParams();
    FCells.Add(std::move(background));
    FClipRect = FBounds;

    if (ClassicScrollBars && HorizontalScrollBarVisible()) {
        auto splitter = std::make_unique<TgmSpreadSheetPageControlSplitterCellViewInfo>(this);
        const int width = splitter->MeasureWidth();
        // The splitter is clipped to the whole bar, because FClipRect is about to be narrowed to
        // the part in front of it.
        splitter->SetBounds(TRect(FBounds.Right - width, FBounds.Top, FBounds.Right, FBounds.Bottom), FBounds);
        splitter->CalculateViewParams();
        // This must come before any button or tab is added, as they take FClipRect as their clip.
        // The maximum keeps the width from going negative when the bar is narrower than the
        // splitter.
        FClipRect.Right = std::max(FClipRect.Left, FBounds.Right - width);
        FCells.Add(std::move(splitter));
    }

    // An empty rectangle at the left edge. AddButton and AddTab move it along, and its right edge
    // marks where the next element starts.
    TRect r(FBounds.Left, FBounds.Top, FBounds.Left, FBounds.Bottom);
    for (TgmSpreadSheetPageControlButton button : {sspcbFirst, sspcbPrev, sspcbNext, sspcbLast})
        AddButton(r, button);
    if (FPageControl->FirstVisiblePageIndex() > 0)
        FLeftScrollArea = TRect(FBounds.Left, FBounds.Top, r.Right + ScrollAreaWidth, FBounds.Bottom);

    const int first = FPageControl->FirstVisiblePageIndex();
    // Starting from the first page keeps the index valid even when that tab alone is too wide to
    // fit.
    FLastVisiblePageIndex = first;
    for (int i = first; i < PageCount(); ++i) {
        // Tabs that start past the bar's end would be clipped away whole:
        // they are not made, so that a workbook of many sheets lays out as
        // fast as one of a few.
        if (r.Right >= FClipRect.Right && i > first)
            break;
        AddTab(r, FPages[size_t(i)]);
        // Only a tab that fits whole counts as visible. With the clip ending at 300 and tabs
        // ending at 120, 210 and 330, the second is the last visible one. The third is drawn cut
        // off and the fourth is not made.
        if (FClipRect.Right >= r.Right)
            FLastVisiblePageIndex = i;
    }
    // While tabs remain to the right, the area runs from just inside the clip to the end of the
    // row, over splitter and scroll bar. Otherwise it shrinks to zero width behind the last tab.
    if (FLastVisiblePageIndex < PageCount() - 1)
        FRightScrollArea = TRect(FClipRect.Right - ScrollAreaWidth, FBounds.Top,
                                 SpreadSheet()->ClientBounds().x() + SpreadSheet()->ClientBounds().width(),
                                 FBounds.Bottom);
    else
        FRightScrollArea = TRect(r.Right, FBounds.Top, r.Right, FBounds.Bottom);
    // The add button follows the last tab made, so it is clipped away when the tabs fill the bar.
    AddButton(r, sspcbNew);
}

int TgmSpreadSheetPageControlViewInfo::BorderOverlap(const TRect& R) const
{
    const TuiLookAndFeelPainter& skin = FControl->LookAndFeelPainter();
    // The element at the left edge has no neighbour to share a border with. R must already stand
    // at its new place, since its left edge decides.
    return skin.NavigatorBorderOverlap() && R.Left > FBounds.Left ? skin.NavigatorBorderSize() : 0;
}

void TgmSpreadSheetPageControlViewInfo::AddButton(TRect& R, TgmSpreadSheetPageControlButton AButtonType)
{
    // R is left untouched for a button that is not shown, so the next element closes the gap.
    if (!FPageControl->Buttons().Contains(AButtonType))
        return;
    const int size = FControl->LookAndFeelPainter().NavigatorButtonMinHeight();
    R = TRect(R.Right, R.Top, R.Right + size, R.Bottom);
    const int overlap = BorderOverlap(R);
    // Both edges move, so the button keeps its width. With a size of 20 and a border of 1 the
    // buttons lie at 0 to 20, 19 to 39 and 38 to 58.
    R.Left -= overlap;
    R.Right -= overlap;
    auto button = std::make_unique<TgmSpreadSheetPageControlButtonCellViewInfo>(this, AButtonType);
    button->SetBounds(R, FClipRect);
    button->CalculateViewParams();
    FCells.Add(std::move(button));
}

void TgmSpreadSheetPageControlViewInfo::AddTab(TRect& R, TgmSpreadSheetCustomView* APage)
{
    auto tab = std::make_unique<TgmSpreadSheetPageControlTabCellViewInfo>(this, APage);
    // The left edge is moved first because BorderOverlap judges by it.
    R.Left = R.Right;
    R.Left -= BorderOverlap(R);
    tab->CalculateViewParams();
    const QSize size = TgmSpreadSheetPageControlTabCellViewInfo::MeasureSize(SpreadSheet()->ActiveSheet() == APage,
                                                                             FViewParams.Font, APage->Caption());
    tab->SetBounds(TRect(R.Left, R.Top, R.Left + size.width(), R.Bottom), FClipRect);
    R.Right = R.Left + size.width();
    FCells.Add(std::move(tab));
}

void TgmSpreadSheetPageControlViewInfo::RightToLeftConversion(const TRect& ABounds)
{
    FBounds = gmRectMirror(FBounds, ABounds);
    FClipRect = gmRectMirror(FClipRect, ABounds);
    // An empty area means there is nothing to scroll to, and it stays the zero rectangle instead
    // of being moved to the other end of the row.
    if (!FLeftScrollArea.IsEmpty())
        FLeftScrollArea = gmRectMirror(FLeftScrollArea, ABounds);
    FRightScrollArea = gmRectMirror(FRightScrollArea, ABounds);
    FCells.RightToLeftConversion(ABounds);
}

void TgmSpreadSheetPageControlViewInfo::Draw(TuiCanvas& ACanvas)
{
    if (FBounds.IsEmpty())
        return;
    {
        TuiClipRegionSaver clip(ACanvas);
        ACanvas.IntersectClipRect(FBounds.ToQRect());
        FCells.Draw(ACanvas);
        // The arrows come after the cells, so they lie on top of the tabs, still clipped to the
        // bar.
        if (DropArrows)
            DropArrows->Draw(ACanvas);
    }
    // This stands outside the inner block on purpose: the saver there would undo it. What is
    // painted afterwards on the same canvas then leaves the bar alone.
    ACanvas.ExcludeClipRect(FBounds.ToQRect());
}

void TgmSpreadSheetPageControlViewInfo::InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest)
{
    if (gmRectContains(FBounds, AHitTest.ActualHitPoint()))
        FCells.CalculateHitTest(AHitTest);
}
