/*
 * Keeps the tree of report cells and gives its items their copying, storing and drawing. A cell
 * owns its child cells and data items and sets their parent pointers when they are added;
 * AbsoluteRect climbs those pointers to turn relative bounds into root coordinates. Clone makes an
 * empty item and lets Assign copy the look, and a cell then adds clones of its children. WriteData
 * and ReadData run the base's part first and must handle the same fields in the same order. Draw
 * is called once per stage and turns the look into renderer calls. Font indices mean something
 * only with the pool they came from.
 */
#include "platform/printing/ReportCells.h"

#include "platform/Exception.h"
#include "platform/printing/PrintingMessages.h"
#include "platform/printing/ReportRenderer.h"
#include "platform/printing/ReportStream.h"

#include <QBuffer>
#include <algorithm>

namespace {

// A byte above ALast would name no enumerator, so it is read as the value 0 instead; a byte equal
// to ALast is still kept.
template <typename TEnum>
TEnum ReadReportAlignment(TuiReader& AReader, TEnum ALast)
{
    const quint8 value = AReader.ReadByte();
    return value <= quint8(ALast) ? TEnum(value) : TEnum(0);
}

} // namespace

// Font and colour are compared together, so one font used in black and in red takes two indices.
// The search is linear, and adding never moves an existing entry to another index, so indices
// already stored in items stay right.
int TgmPSFontPool::Add(const QFont& AFont, TColor ATextColor)
{
    for (size_t i = 0; i < FFonts.size(); ++i)
        if (FFonts[i].TextColor == ATextColor && FFonts[i].Font == AFont)
            return int(i);
    FFonts.push_back({AFont, ATextColor});
    return int(FFonts.size()) - 1;
}

const QFont& TgmPSFontPool::Font(int AIndex) const
{
    // Static because a reference is returned, and an index outside the pool must still get a font
    // that outlives the call. A reference to a pooled font, by contrast, lasts only until an Add
    // makes the vector grow.
    static const QFont fallback;
    return AIndex >= 0 && AIndex < Count() ? FFonts[size_t(AIndex)].Font : fallback;
}

TColor TgmPSFontPool::TextColor(int AIndex) const
{
    return AIndex >= 0 && AIndex < Count() ? FFonts[size_t(AIndex)].TextColor : clBlack;
}

void TgmReportCustomItem::SetSide(TgmCellSide ASide, bool AValue)
{
    // The complement is computed as an int and cast back to the one-byte set: taking csTop (bit
    // 0x02) out of 0x0F leaves 0x0D.
    if (AValue)
        CellSides |= gmCellSideBit(ASide);
    else
        CellSides &= TgmCellSides(~gmCellSideBit(ASide));
}

TRect TgmReportCustomItem::AbsoluteRect() const
{
    // Each ancestor adds its left and top to both edges of an axis, so the size stays the same. An
    // item at 5..25 in a row at left 100, under a root at left 10, comes out at 115..135.
    TRect result = BoundsRect;
    for (const TgmReportCell* p = FParent; p; p = p->FParent)
    {
        result.Left += p->BoundsRect.Left;
        result.Right += p->BoundsRect.Left;
        result.Top += p->BoundsRect.Top;
        result.Bottom += p->BoundsRect.Top;
    }
    return result;
}

void TgmReportCustomItem::Assign(const TgmReportCustomItem& ASource)
{
    BoundsRect = ASource.BoundsRect;
    Color = ASource.Color;
    Transparent = ASource.Transparent;
    CellSides = ASource.CellSides;
    FontIndex = ASource.FontIndex;
}

void TgmReportCustomItem::WriteData(TgmReportWriter& AWriter) const
{
    // The fields go out without names or tags, so ReadData depends on exactly this order and these
    // types.
    TuiWriter& w = AWriter.Writer();
    w.WriteRect(BoundsRect);
    w.WriteInteger(qint32(Color));
    w.WriteBoolean(Transparent);
    w.WriteByte(CellSides);
    w.WriteInteger(FontIndex);
}

void TgmReportCustomItem::ReadData(TgmReportReader& AReader)
{
    TuiReader& r = AReader.Reader();
    BoundsRect = r.ReadRect();
    Color = TColor(r.ReadInteger());
    Transparent = r.ReadBoolean();
    // Bits beyond the four sides are dropped, so CellSides holds nothing that HasSide cannot ask
    // for.
    CellSides = TgmCellSides(r.ReadByte() & csAll);
    // The index is not checked against a pool here; the pool answers an index it does not have
    // with its fallback font and black.
    FontIndex = r.ReadInteger();
}

TgmReportCell* TgmReportCell::AddCell(std::unique_ptr<TgmReportCell> ACell)
{
    if (!ACell)
        ACell = std::make_unique<TgmReportCell>();
    ACell->FParent = this;
    // Comparing with the last cell alone is enough, as the earlier ones were compared when they
    // were added. Tops of 0, 20, 20 keep the flag and 0, 20, 10 clear it. The test uses the bounds
    // the cells have at this moment, so the order is best settled by setting a cell's bounds
    // before adding it.
    if (!FCells.empty() && ACell->BoundsRect.Top < FCells.back()->BoundsRect.Top)
        FCellsSortedByTop = false;
    FCells.push_back(std::move(ACell));
    return FCells.back().get();
}

// AIndex must name an existing child, as it is not checked. The caller becomes the owner of the
// cell. Taking one out leaves the others in their order, so the sorted flag needs no change.
std::unique_ptr<TgmReportCell> TgmReportCell::ExtractCell(int AIndex)
{
    std::unique_ptr<TgmReportCell> result = std::move(FCells[size_t(AIndex)]);
    FCells.erase(FCells.begin() + AIndex);
    result->FParent = nullptr;
    return result;
}

// AItem must not be null, unlike the argument of AddCell, which creates a cell for a null one.
TgmReportCustomItem* TgmReportCell::AddDataItem(std::unique_ptr<TgmReportCustomItem> AItem)
{
    AItem->FParent = this;
    FDataItems.push_back(std::move(AItem));
    return FDataItems.back().get();
}

void TgmReportCell::RemoveDataItemsFrom(int AIndex)
{
    // A negative index removes all the items, and one at or past the end removes none.
    if (AIndex < DataItemCount())
        FDataItems.erase(FDataItems.begin() + std::max(0, AIndex), FDataItems.end());
}

void TgmReportCell::RemoveDataItems(int AFirst, int ALast)
{
    // Both ends are included and cut to the existing items: with five items, -2..1 removes the
    // first two, 3..9 the last two, and 4..3 nothing.
    AFirst = std::max(0, AFirst);
    ALast = std::min(ALast, DataItemCount() - 1);
    if (AFirst <= ALast)
        FDataItems.erase(FDataItems.begin() + AFirst, FDataItems.begin() + ALast + 1);
}

void TgmReportCell::ClearCells()
{
    // An empty list counts as sorted, so the cells added next are judged afresh.
    FCellsSortedByTop = true;
    FCells.clear();
    FDataItems.clear();
}

// Only the direct children are moved: deeper cells are placed relative to them and follow by
// themselves. One ADY for all cells keeps their order by top.
void TgmReportCell::OffsetChildren(int ADX, int ADY)
{
    auto move = [ADX, ADY](TRect& R) { R = TRect(R.Left + ADX, R.Top + ADY, R.Right + ADX, R.Bottom + ADY); };
    for (auto& cell : FCells)
        move(cell->BoundsRect);
    for (auto& item : FDataItems)
        move(item->BoundsRect);
}

void TgmReportCell::AdjustBoundsToChildren()
{
    // The maxima start at 0, so the cell never gets a negative size and shrinks to an empty one
    // when it has no children. Child edges are relative: a cell at left 30 whose widest child ends
    // at 120 gets a right edge of 150.
    int right = 0, bottom = 0;
    for (auto& cell : FCells)
    {
        right = std::max(right, cell->BoundsRect.Right);
        bottom = std::max(bottom, cell->BoundsRect.Bottom);
    }
    for (auto& item : FDataItems)
    {
        right = std::max(right, item->BoundsRect.Right);
        bottom = std::max(bottom, item->BoundsRect.Bottom);
    }
    BoundsRect.Right = BoundsRect.Left + right;
    BoundsRect.Bottom = BoundsRect.Top + bottom;
}

void TgmReportCell::Draw(TgmReportRenderer& ARenderer, TgmReportDrawStage AStage)
{
    if (AStage == rdsBackground && !Transparent)
        ARenderer.FillRect(AbsoluteRect(), Color);
}

std::unique_ptr<TgmReportCustomItem> TgmReportCell::Clone() const
{
    auto result = std::make_unique<TgmReportCell>();
    result->Assign(*this);
    // Adding the clones through AddCell gives them their new parent and works out the sorted flag
    // again. The static cast relies on the Clone of a cell class returning a TgmReportCell, which
    // an override in a derived class has to respect.
    for (auto& cell : FCells)
        result->AddCell(std::unique_ptr<TgmReportCell>(static_cast<TgmReportCell*>(cell->Clone().release())));
    for (auto& item : FDataItems)
        result->AddDataItem(item->Clone());
    return result;
}

void TgmReportCell::Assign(const TgmReportCustomItem& ASource)
{
    TgmReportCustomItem::Assign(ASource);
    // The source may be an item of another class; then only the look shared by all items is taken.
    // Children are not copied here but in Clone.
    if (auto* cell = dynamic_cast<const TgmReportCell*>(&ASource))
    {
        Data = cell->Data;
        ClipChildren = cell->ClipChildren;
    }
}

void TgmReportCell::WriteData(TgmReportWriter& AWriter) const
{
    TgmReportCustomItem::WriteData(AWriter);
    TuiWriter& w = AWriter.Writer();
    w.WriteInteger(Data);
    w.WriteBoolean(ClipChildren);
    // Each list is preceded by its count, which is how ReadData knows where the child cells end
    // and the data items begin.
    w.WriteInteger(CellCount());
    for (const auto& cell : FCells)
        AWriter.WriteItem(*cell);
    w.WriteInteger(DataItemCount());
    for (const auto& item : FDataItems)
        AWriter.WriteItem(*item);
}

void TgmReportCell::ReadData(TgmReportReader& AReader)
{
    TgmReportCustomItem::ReadData(AReader);
    TuiReader& r = AReader.Reader();
    Data = r.ReadInteger();
    ClipChildren = r.ReadBoolean();
    for (int i = AReader.ReadItemCount(); i > 0; --i)
    {
        std::unique_ptr<TgmReportCustomItem> item = AReader.ReadItem();
        // The stream can hold an item of another class at this place, and only a cell may enter
        // the list of child cells.
        auto* cell = dynamic_cast<TgmReportCell*>(item.get());
        if (!cell)
            throw EuiStreamError(uiFormat(sgmPSReportItemNotACell, {QString::fromLatin1(item->ClassName())}));
        // Ownership is given up only after the check, so an item that is refused is still deleted
        // when the exception leaves the loop.
        item.release();
        AddCell(std::unique_ptr<TgmReportCell>(cell));
    }
    for (int i = AReader.ReadItemCount(); i > 0; --i)
        AddDataItem(AReader.ReadItem());
}

// In the foreground stage the lines come after the text and the bevel after the lines, so each
// covers what it overlaps of the one before.
void TgmReportCellString::Draw(TgmReportRenderer& ARenderer, TgmReportDrawStage AStage)
{
    const TRect R = AbsoluteRect();
    if (AStage == rdsBackground)
        DrawBackground(ARenderer, R);
    else
    {
        if (!Text.isEmpty())
            DrawText(ARenderer, R);
        if (CellSides != 0)
            DrawBorders(ARenderer, R);
        if (Effects3D)
            Draw3DEffect(ARenderer, R);
    }
}

void TgmReportCellString::Draw3DEffect(TgmReportRenderer& ARenderer, const TRect& R)
{
    // Inside the cell's own lines: light above and left, shadow below and
    // right, as a raised button.
    const int width = (Soft3D ? 1 : 2) * ARenderer.LineThickness();
    // Only the left and top are moved in, as a one-unit line there lies inside the bounds, while
    // the right and bottom lines begin at the exclusive edge and so outside them.
    const TRect inner(R.Left + (HasSide(csLeft) ? 1 : 0), R.Top + (HasSide(csTop) ? 1 : 0), R.Right, R.Bottom);
    // Opposite strips would touch or overlap: with strips two units wide, an inner area four units
    // wide or high gets no bevel.
    if (inner.Width() <= 2 * width || inner.Height() <= 2 * width)
        return;
    const TColor light = uiColorToRGB(clBtnHighlight), shadow = uiColorToRGB(clBtnShadow);
    // The light strips stop one strip width short of the far corners, which the shadow strips fill
    // at their whole length.
    ARenderer.FillRect(TRect(inner.Left, inner.Top, inner.Right - width, inner.Top + width), light);
    ARenderer.FillRect(TRect(inner.Left, inner.Top, inner.Left + width, inner.Bottom - width), light);
    ARenderer.FillRect(TRect(inner.Left, inner.Bottom - width, inner.Right, inner.Bottom), shadow);
    ARenderer.FillRect(TRect(inner.Right - width, inner.Top, inner.Right, inner.Bottom), shadow);
}

std::unique_ptr<TgmReportCustomItem> TgmReportCellString::Clone() const
{
    auto result = std::make_unique<TgmReportCellString>();
    result->Assign(*this);
    return result;
}

void TgmReportCellString::Assign(const TgmReportCustomItem& ASource)
{
    TgmReportCustomItem::Assign(ASource);
    // A source that is not a text item leaves the text, alignment and fill of this item as they
    // were.
    if (auto* item = dynamic_cast<const TgmReportCellString*>(&ASource))
    {
        Text = item->Text;
        TextAlignX = item->TextAlignX;
        TextAlignY = item->TextAlignY;
        Multiline = item->Multiline;
        EndEllipsis = item->EndEllipsis;
        BorderColor = item->BorderColor;
        ContentPattern = item->ContentPattern;
        ContentBkColor = item->ContentBkColor;
        Effects3D = item->Effects3D;
        Soft3D = item->Soft3D;
    }
}

void TgmReportCellString::WriteData(TgmReportWriter& AWriter) const
{
    TgmReportCustomItem::WriteData(AWriter);
    TuiWriter& w = AWriter.Writer();
    w.WriteWideString(Text);
    w.WriteByte(TextAlignX);
    w.WriteByte(TextAlignY);
    w.WriteBoolean(Multiline);
    w.WriteBoolean(EndEllipsis);
    w.WriteInteger(qint32(BorderColor));
    // A pattern is a pointer to a class description and means nothing in another process, so its
    // class name is stored and looked up in the pattern factory on reading.
    w.WriteWideString(ContentPattern ? QString::fromLatin1(ContentPattern->ClassName) : QString());
    w.WriteInteger(qint32(ContentBkColor));
    w.WriteBoolean(Effects3D);
    w.WriteBoolean(Soft3D);
}

void TgmReportCellString::ReadData(TgmReportReader& AReader)
{
    TgmReportCustomItem::ReadData(AReader);
    TuiReader& r = AReader.Reader();
    Text = r.ReadWideString();
    TextAlignX = ReadReportAlignment(r, taDistributeX);
    TextAlignY = ReadReportAlignment(r, taDistributeY);
    Multiline = r.ReadBoolean();
    EndEllipsis = r.ReadBoolean();
    BorderColor = TColor(r.ReadInteger());
    // A pattern this build does not know fills solid.
    const QString pattern = r.ReadWideString();
    ContentPattern = pattern.isEmpty() ? nullptr : TgmPSPatternFactory::Instance().FindFillPattern(pattern);
    ContentBkColor = TColor(r.ReadInteger());
    Effects3D = r.ReadBoolean();
    Soft3D = r.ReadBoolean();
}

TRect TgmReportCellString::GetTextRect(const TRect& AAbsoluteBounds) const
{
    // The text keeps two units from the lines on either side.
    constexpr int TextOffset = 2;
    return TRect(AAbsoluteBounds.Left + TextOffset, AAbsoluteBounds.Top + 1, AAbsoluteBounds.Right - TextOffset,
                 AAbsoluteBounds.Bottom - 1);
}

const TgmPSEdgePatternClass* TgmReportCellString::BorderPattern(TgmCellSide) const
{
    return &TgmPSSolidEdgePattern;
}

void TgmReportCellString::DrawBackground(TgmReportRenderer& ARenderer, const TRect& R)
{
    if (Transparent)
        return;
    if (!ContentPattern || ContentPattern->IsSolid())
        ARenderer.FillRect(R, Color);
    else
        ARenderer.FillPattern(R, ContentPattern, Color, ContentBkColor);
}

void TgmReportCellString::DrawText(TgmReportRenderer& ARenderer, const TRect& R)
{
    ARenderer.DrawText(GetTextRect(R), Text, FontIndex, TextAlignX, TextAlignY, Multiline, EndEllipsis);
}

TRect TgmReportCellString::GetBorderBounds(TgmCellSide ASide, const TRect& R, int AThickness) const
{
    const TgmPSEdgePatternClass* pattern = BorderPattern(ASide);
    // A pattern's thickness multiplies the line thickness, and a missing or zero thickness counts
    // as 1. For a width of 3, a shared edge at 50 gives the band 49..52, both as the right line of
    // one cell and as the left line of the next. Each band also runs on past the corners by half
    // its width, so that crossing lines meet.
    const int width = AThickness * std::max(1, pattern ? pattern->Thickness : 1);
    // Lines sit on the cell's edge: the left and top ones inside it, the
    // right and bottom ones just inside the next cell's start, so that two
    // neighbours draw their shared line on the same pixels.
    switch (ASide)
    {
    case csLeft:
        return TRect(R.Left - width / 2, R.Top - width / 2, R.Left - width / 2 + width, R.Bottom + (width + 1) / 2);
    case csTop:
        return TRect(R.Left - width / 2, R.Top - width / 2, R.Right + (width + 1) / 2, R.Top - width / 2 + width);
    case csRight:
        return TRect(R.Right - width / 2, R.Top - width / 2, R.Right - width / 2 + width, R.Bottom + (width + 1) / 2);
    case csBottom:
        return TRect(R.Left - width / 2, R.Bottom - width / 2, R.Right + (width + 1) / 2, R.Bottom - width / 2 + width);
    }
    return R;
}

void TgmReportCellString::DrawBorders(TgmReportRenderer& ARenderer, const TRect& R)
{
    for (TgmCellSide side : {csLeft, csTop, csRight, csBottom})
    {
        if (!HasSide(side))
            continue;
        // An override of BorderPattern may return no pattern for a side, which then gets no line
        // even though its bit is set.
        const TgmPSEdgePatternClass* pattern = BorderPattern(side);
        if (!pattern)
            continue;
        const TRect band = GetBorderBounds(side, R, ARenderer.LineThickness());
        // The background colour is for the gaps of a line that is not solid; a transparent cell
        // has no fill of its own to show there, so white is used. The last argument tells whether
        // the pattern runs down or across.
        ARenderer.FillEdge(gmPSRectPolygon(band), band, pattern, GetBorderColor(side),
                           Transparent ? clWhite : Color, side == csLeft || side == csRight);
    }
}

std::unique_ptr<TgmReportCustomItem> TgmReportCellFormattedLabel::Clone() const
{
    auto result = std::make_unique<TgmReportCellFormattedLabel>();
    result->Assign(*this);
    return result;
}

void TgmReportCellFormattedLabel::Assign(const TgmReportCustomItem& ASource)
{
    TgmReportCellString::Assign(ASource);
    if (auto* label = dynamic_cast<const TgmReportCellFormattedLabel*>(&ASource))
        Runs = label->Runs;
}

void TgmReportCellFormattedLabel::WriteData(TgmReportWriter& AWriter) const
{
    TgmReportCellString::WriteData(AWriter);
    TuiWriter& w = AWriter.Writer();
    w.WriteInteger(qint32(Runs.size()));
    for (const TRun& run : Runs)
    {
        w.WriteInteger(run.Start);
        w.WriteInteger(run.Length);
        w.WriteInteger(run.FontIndex);
    }
}

void TgmReportCellFormattedLabel::ReadData(TgmReportReader& AReader)
{
    TgmReportCellString::ReadData(AReader);
    TuiReader& r = AReader.Reader();
    // Taken before the count is read, so that the error message points at the count itself.
    const qint64 at = r.Position();
    const qint32 count = r.ReadInteger();
    constexpr int RunSize = 12;
    // Each run is stored as three integers of four bytes, so five runs need at least 60 more
    // bytes. Checking this before the resize keeps a damaged count from asking for a huge
    // allocation, and the 64-bit product cannot overflow.
    if (count < 0 || qint64(count) * RunSize > r.Remaining())
        throw EuiStreamError(uiFormat(sgmPSBadReportItemCount, {QString::number(count), QString::number(at)}));
    Runs.resize(size_t(count));
    const int length = int(Text.size());
    for (TRun& run : Runs)
    {
        // A run reaching outside its text is damage: it is cut to the text,
        // which the text layout relies on.
        run.Start = std::clamp(r.ReadInteger(), 0, length);
        // The limit depends on the start just cut: in a text of 10 characters, a start of 8 with a
        // length of 5 keeps a length of 2.
        run.Length = std::clamp(r.ReadInteger(), 0, length - run.Start);
        run.FontIndex = r.ReadInteger();
    }
}

void TgmReportCellFormattedLabel::DrawText(TgmReportRenderer& ARenderer, const TRect& R)
{
    ARenderer.DrawFormattedText(GetTextRect(R), Text, Runs, TextAlignX, TextAlignY, Multiline);
}

// The four roots exist from the start, as the accessors dereference them without a test. Overlays
// are created only on request.
TgmReportCells::TgmReportCells()
    : FCells(std::make_unique<TgmReportCell>()),
      FHeaderCells(std::make_unique<TgmReportCell>()),
      FRowHeaderCells(std::make_unique<TgmReportCell>()),
      FHeaderCornerCells(std::make_unique<TgmReportCell>())
{
}

TgmReportCell* TgmReportCells::AddOverlay()
{
    // The vector holds pointers, so the returned cell stays where it is when more overlays are
    // added; it lives until Clear.
    FOverlays.push_back(std::make_unique<TgmReportCell>());
    return FOverlays.back().get();
}

// The roots are replaced, not emptied, so references and pointers obtained earlier are no longer
// valid afterwards. The font pool goes with them, since only their items' indices refer to it.
void TgmReportCells::Clear()
{
    FCells = std::make_unique<TgmReportCell>();
    FOverlays.clear();
    FHeaderCells = std::make_unique<TgmReportCell>();
    FRowHeaderCells = std::make_unique<TgmReportCell>();
    FHeaderCornerCells = std::make_unique<TgmReportCell>();
    FFontPool = TgmPSFontPool();
}

// TgmReportCellGraphic

void TgmReportCellGraphic::Draw(TgmReportRenderer& ARenderer, TgmReportDrawStage AStage)
{
    // Drawn with the backgrounds, so the texts and lines of the same tree, which come in the later
    // stage, appear over the picture.
    if (AStage == rdsBackground && !Image.isNull())
        ARenderer.DrawImage(AbsoluteRect(), Image);
}

std::unique_ptr<TgmReportCustomItem> TgmReportCellGraphic::Clone() const
{
    auto result = std::make_unique<TgmReportCellGraphic>();
    result->Assign(*this);
    return result;
}

void TgmReportCellGraphic::Assign(const TgmReportCustomItem& ASource)
{
    TgmReportCustomItem::Assign(ASource);
    if (auto* graphic = dynamic_cast<const TgmReportCellGraphic*>(&ASource))
        Image = graphic->Image;
}

void TgmReportCellGraphic::WriteData(TgmReportWriter& AWriter) const
{
    TgmReportCustomItem::WriteData(AWriter);
    // Stays empty for an item without an image, and ReadData turns empty data back into a null
    // image.
    QByteArray png;
    if (!Image.isNull())
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        Image.save(&buffer, "PNG");
    }
    AWriter.Writer().WriteAnsiString(png);
}

void TgmReportCellGraphic::ReadData(TgmReportReader& AReader)
{
    TgmReportCustomItem::ReadData(AReader);
    const QByteArray png = AReader.Reader().ReadAnsiString();
    // A picture that does not decode prints as nothing, as an empty one.
    Image = png.isEmpty() ? QImage() : QImage::fromData(png, "PNG");
}
