/*
 * Implements the floating objects of a sheet: shapes, pictures, text boxes and cell comments, with
 * their copying, auto-sizing and binary records. A drawing object's setter stores a differing
 * value and calls Changed(), which its container receives through OnChange as a content change; a
 * text-box container may then measure its text again. Creating and assigning a container go
 * through its base first, and a load reads fields in the order they were saved. Comments have a
 * record layout of their own and also register with the sheet. FAutoSizeLockCount and FLoaded keep
 * auto-sizing from reacting to its own work or to a load.
 */
#include "spreadsheet/model/ContainerKinds.h"

#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "platform/Stream.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/styles/SharedImages.h"

#include <QFont>
#include <QFontMetricsF>
#include <cmath>
#include <pwd.h>
#include <unistd.h>

namespace {

// Each Class() stores the address of one instantiation in its descriptor, which lets a container
// be made from the descriptor without naming its type.
template <typename T>
std::unique_ptr<TgmSpreadSheetContainer> CreateContainer(TgmCustomSpreadSheet* ASpreadSheet)
{
    return std::make_unique<T>(ASpreadSheet);
}

// Declared noreturn, so the readers below can go on after a failed check as if the value were
// valid.
[[noreturn]] void Corrupted()
{
    throw EgmSpreadSheetReaderError(sgmErrorDocumentIsCorrupted.Text());
}

// An enumeration stored as an integer, checked against its last value.
template <typename E>
E ReadEnum(qint64 AValue, E ALast)
{
    // ALast must be the highest enumerator. When an enumeration grows, the callers' last value has
    // to grow too, or records holding the new value are rejected as corrupted. The test runs on
    // the wide integer, before the cast could hide a bad value.
    if (AValue < 0 || AValue > qint64(ALast))
        Corrupted();
    return E(AValue);
}

} // namespace

// ---------------------------------------------------------------------------
// Records shared with the clipboard

void gmSpreadSheetWriteImageBlock(TuiWriter& AWriter, const TgmSmartImage& AImage)
{
    // The length goes first. An image without data is written as a length of 0, which the reader
    // turns back into a cleared image.
    AWriter.WriteInteger(qint32(AImage.Data().size()));
    AWriter.WriteBytes(AImage.Data());
}

void gmSpreadSheetReadImageBlock(TuiReader& AReader, TgmSmartImage& AImage)
{
    const qint32 length = AReader.ReadInteger();
    // A hostile length must not allocate: it is checked against what the
    // stream still holds before a byte is read.
    if (length < 0 || length > gmSpreadSheetMaxImageBlockSize || length > AReader.Remaining())
        Corrupted();
    if (length == 0) {
        AImage.Clear();
        return;
    }
    AImage.LoadFromRawData(AReader.ReadBytes(length));
}

void gmSpreadSheetWriteBrush(TuiWriter& AWriter, const TgmGPBrush& ABrush)
{
    AWriter.WriteCardinal(ABrush.Color);
    AWriter.WriteInteger(ABrush.Style);
    AWriter.WriteInteger(ABrush.GradientMode);
    AWriter.WriteInteger(ABrush.GradientPoints.Count());
    for (int i = 0; i < ABrush.GradientPoints.Count(); ++i) {
        AWriter.WriteSingle(float(ABrush.GradientPoints.Items(i).Offset));
        AWriter.WriteCardinal(ABrush.GradientPoints.Items(i).Color);
    }
    gmSpreadSheetWriteImageBlock(AWriter, ABrush.Texture);
}

void gmSpreadSheetReadBrush(TuiReader& AReader, TgmGPBrush& ABrush)
{
    // Everything is read into a local brush and moved out at the end, so a record that fails
    // halfway leaves ABrush as it was.
    TgmGPBrush brush;
    brush.Color = AReader.ReadCardinal();
    brush.Style = ReadEnum(AReader.ReadInteger(), gpbsClear);
    brush.GradientMode = ReadEnum(AReader.ReadInteger(), gpbgmBackwardDiagonal);
    const qint32 count = AReader.ReadInteger();
    // Each stop takes 8 bytes.
    if (count < 0 || qint64(count) * 8 > AReader.Remaining())
        Corrupted();
    for (qint32 i = 0; i < count; ++i) {
        // Read in a statement of its own because C++ does not fix the order in which call
        // arguments are evaluated; two reads inside the call could swap offset and colour.
        const float offset = AReader.ReadSingle();
        brush.GradientPoints.Add(offset, AReader.ReadCardinal());
    }
    gmSpreadSheetReadImageBlock(AReader, brush.Texture);
    ABrush = std::move(brush);
}

// ---------------------------------------------------------------------------
// Shape

void TgmSpreadSheetShape::SetBrush(const TgmGPBrush& AValue)
{
    // Equal values return early, so assigning the same brush again sends no change to the
    // container.
    if (FBrush.IsEqual(AValue))
        return;
    FBrush.Assign(AValue);
    Changed();
}

void TgmSpreadSheetShape::SetPen(const TgmGPPen& AValue)
{
    if (FPen.IsEqual(AValue))
        return;
    FPen.Assign(AValue);
    Changed();
}

void TgmSpreadSheetShape::SetShapeType(TgmSpreadSheetShapeType AValue)
{
    if (AValue == FShapeType)
        return;
    FShapeType = AValue;
    Changed();
}

void TgmSpreadSheetShape::Assign(const TgmSpreadSheetShape& ASource)
{
    SetPen(ASource.FPen);
    SetBrush(ASource.FBrush);
    SetShapeType(ASource.FShapeType);
}

// True for a rectangle that would paint nothing. A solid brush counts as empty when its alpha byte
// is 0: 0x00FF0000 shifted right by 24 gives 0, while opaque black 0xFF000000 gives 255. The pen's
// style and width are not consulted, because an empty pen brush draws no line whatever they are.
bool TgmSpreadSheetShape::IsDefault() const
{
    const auto isEmpty = [](const TgmGPBrush& ABrush) {
        return ABrush.Style == gpbsClear || (ABrush.Style == gpbsSolid && (ABrush.Color >> 24) == 0) ||
               (ABrush.Style == gpbsTexture && ABrush.Texture.Empty()) ||
               (ABrush.Style == gpbsGradient && ABrush.GradientPoints.Count() == 0);
    };
    return isEmpty(FPen.Brush) && isEmpty(FBrush) && FShapeType == stRect;
}

// The pen is split here: its style and width come before its brush, which uses the same record as
// the fill. LoadFromStream depends on this order.
void TgmSpreadSheetShape::SaveToStream(TuiWriter& AWriter) const
{
    AWriter.WriteInteger(FShapeType);
    gmSpreadSheetWriteBrush(AWriter, FBrush);
    AWriter.WriteInteger(FPen.Style);
    AWriter.WriteSingle(FPen.Width);
    gmSpreadSheetWriteBrush(AWriter, FPen.Brush);
}

void TgmSpreadSheetShape::LoadFromStream(TuiReader& AReader)
{
    const TgmSpreadSheetShapeType type = ReadEnum(AReader.ReadInteger(), stEllipse);
    TgmGPBrush brush;
    gmSpreadSheetReadBrush(AReader, brush);
    TgmGPPen pen;
    pen.Style = ReadEnum(AReader.ReadInteger(), gppsDashDotDot);
    pen.Width = AReader.ReadSingle();
    // The finite test is needed beside the sign test because NaN < 0 is false.
    if (!std::isfinite(pen.Width) || pen.Width < 0)
        Corrupted();
    gmSpreadSheetReadBrush(AReader, pen.Brush);
    // The setters run only after the whole record has been read and checked, so a corrupted one
    // throws with the shape unchanged.
    SetShapeType(type);
    SetBrush(brush);
    SetPen(pen);
}

// ---------------------------------------------------------------------------
// Picture

TgmSpreadSheetPicture::~TgmSpreadSheetPicture()
{
    // Set first, because giving up the handle below can still reach Changed().
    FIsDestroying = true;
    SetImageHandle(nullptr);
}

void TgmSpreadSheetPicture::SetCropMargins(const TRect& AValue)
{
    if (AValue == FCropMargins)
        return;
    FCropMargins = AValue;
    Changed();
}

const TgmSmartImage* TgmSpreadSheetPicture::Image() const
{
    return FImageHandle ? &FImageHandle->Image() : nullptr;
}

void TgmSpreadSheetPicture::SetImage(const TgmSmartImage* AValue)
{
    if (!AValue || AValue->Empty())
        SetImageHandle(nullptr);
    else
        SetImageHandle(SpreadSheet()->SharedImages()->Add(*AValue));
}

void TgmSpreadSheetPicture::SetImageHandle(TgmSpreadSheetSharedImageHandle* AValue)
{
    if (gmSpreadSheetReplaceHandle(FImageHandle, AValue))
        Changed();
}

bool TgmSpreadSheetPicture::Empty() const
{
    return !FImageHandle || FImageHandle->Image().Empty();
}

void TgmSpreadSheetPicture::Assign(const TgmSpreadSheetPicture& ASource)
{
    SetCropMargins(ASource.FCropMargins);
    // A handle belongs to the shared images of one workbook. Within that workbook the handle
    // itself is shared; across workbooks the image is added to the target's own table, and a
    // source without an image clears the target.
    if (ASource.SpreadSheet() == SpreadSheet())
        SetImageHandle(ASource.FImageHandle);
    else
        SetImage(ASource.Image());
}

// ---------------------------------------------------------------------------
// Text box

TgmSpreadSheetCustomTextBox::TgmSpreadSheetCustomTextBox(TgmCustomSpreadSheet* ASpreadSheet)
    : TgmSpreadSheetCustomDrawingObject(ASpreadSheet)
{
    // SaveToStream calls through FFont without a null test, so a box holds the default font from
    // the start. The handle is placed directly, without SetFont, and so without a change
    // notification.
    gmSpreadSheetReplaceHandle(FFont, ASpreadSheet->CellStyles()->Fonts()->DefaultFont());
}

TgmSpreadSheetCustomTextBox::~TgmSpreadSheetCustomTextBox()
{
    FIsDestroying = true;
    SetText(nullptr);
    gmSpreadSheetReplaceHandle(FFont, static_cast<TgmSpreadSheetFontHandle*>(nullptr));
}

void TgmSpreadSheetCustomTextBox::SetAlignHorz(TgmSpreadSheetTextAlignHorz AValue)
{
    if (AValue == FAlignHorz)
        return;
    FAlignHorz = AValue;
    Changed();
}

void TgmSpreadSheetCustomTextBox::SetAlignVert(TgmSpreadSheetTextAlignVert AValue)
{
    if (AValue == FAlignVert)
        return;
    FAlignVert = AValue;
    Changed();
}

void TgmSpreadSheetCustomTextBox::SetAutoSize(bool AValue)
{
    if (AValue == FAutoSize)
        return;
    FAutoSize = AValue;
    Changed();
}

void TgmSpreadSheetCustomTextBox::SetContentOffsets(const TRect& AValue)
{
    // Negative offsets are raised to 0 before the comparison: (-5, 3, 2, -1) becomes (0, 3, 2, 0),
    // and setting it twice reports one change. CalculateAutoSize can therefore count on offsets
    // that never widen the text area.
    const TRect value(std::max(AValue.Left, 0), std::max(AValue.Top, 0), std::max(AValue.Right, 0),
                      std::max(AValue.Bottom, 0));
    if (value == FContentOffsets)
        return;
    FContentOffsets = value;
    Changed();
}

void TgmSpreadSheetCustomTextBox::SetFont(TgmSpreadSheetFontHandle* AValue)
{
    if (gmSpreadSheetReplaceHandle(FFont, AValue))
        Changed();
}

void TgmSpreadSheetCustomTextBox::SetText(TgmSpreadSheetSharedString* AValue)
{
    if (gmSpreadSheetReplaceHandle(FText, AValue))
        Changed();
}

QString TgmSpreadSheetCustomTextBox::TextAsString() const
{
    return FText ? FText->Value() : QString();
}

void TgmSpreadSheetCustomTextBox::SetTextAsString(const QString& AValue)
{
    // Empty text is kept as a null FText rather than as an entry of the string table; TextAsString
    // maps null back to an empty string.
    SetText(AValue.isEmpty() ? nullptr : SpreadSheet()->StringTable()->Add(AValue));
}

void TgmSpreadSheetCustomTextBox::SetWordWrap(bool AValue)
{
    if (AValue == FWordWrap)
        return;
    FWordWrap = AValue;
    Changed();
}

void TgmSpreadSheetCustomTextBox::Assign(const TgmSpreadSheetCustomTextBox& ASource)
{
    SetAlignHorz(ASource.FAlignHorz);
    SetAlignVert(ASource.FAlignVert);
    SetAutoSize(ASource.FAutoSize);
    SetContentOffsets(ASource.FContentOffsets);
    // Strings and fonts are handles into one workbook's tables. Between workbooks the text is
    // added again by value and the font is cloned into the target's table.
    if (ASource.SpreadSheet() == SpreadSheet()) {
        SetText(ASource.FText);
        SetFont(ASource.FFont);
    } else {
        SetTextAsString(ASource.TextAsString());
        SetFont(SpreadSheet()->CellStyles()->Fonts()->AddClone(ASource.FFont));
    }
    SetWordWrap(ASource.FWordWrap);
}

// AContent decides whether the text is part of the record. Its presence flag is written only then,
// so the load must be given the same AContent or the fields after it are read out of step.
void TgmSpreadSheetCustomTextBox::SaveToStream(TuiWriter& AWriter, bool AContent) const
{
    AWriter.WriteByte(FAlignHorz);
    AWriter.WriteByte(FAlignVert);
    AWriter.WriteBoolean(FAutoSize);
    AWriter.WriteRect(FContentOffsets);
    AWriter.WriteBoolean(FWordWrap);
    FFont->SaveToStream(AWriter);
    if (AContent) {
        AWriter.WriteBoolean(FText != nullptr);
        if (FText)
            FText->SaveToStream(AWriter);
    }
}

void TgmSpreadSheetCustomTextBox::LoadFromStream(TuiReader& AReader, bool AContent)
{
    SetAlignHorz(ReadEnum(AReader.ReadByte(), taCenter));
    SetAlignVert(ReadEnum(AReader.ReadByte(), taVerticalCenter));
    SetAutoSize(AReader.ReadBoolean());
    SetContentOffsets(AReader.ReadRect());
    SetWordWrap(AReader.ReadBoolean());
    // The font is read into the workbook's font table, and the box takes the handle that comes
    // back.
    SetFont(SpreadSheet()->CellStyles()->Fonts()->CreateFromStream(AReader));
    if (AContent)
        SetText(AReader.ReadBoolean() ? SpreadSheet()->StringTable()->LoadItemFromStream(AReader) : nullptr);
}

// ---------------------------------------------------------------------------
// Shape container

const TgmSpreadSheetContainerClass& TgmSpreadSheetShapeContainer::Class()
{
    static const TgmSpreadSheetContainerClass c{QStringLiteral("TgmSpreadSheetShapeContainer"),
                                                &CreateContainer<TgmSpreadSheetShapeContainer>};
    return c;
}

void TgmSpreadSheetShapeContainer::CreateSubClasses()
{
    TgmSpreadSheetContainer::CreateSubClasses();
    FShape = std::make_unique<TgmSpreadSheetShape>(SpreadSheet());
    Connect(*FShape);
}

void TgmSpreadSheetShapeContainer::Connect(TgmSpreadSheetCustomDrawingObject& AObject)
{
    // The lambda keeps a bare pointer to this container. That holds because the container owns the
    // object through a unique_ptr. Changes of shape, picture and text box all arrive here as
    // ccContent; ccAnchors is left for changes of position.
    AObject.OnChange = [this] { Changed({ccContent}); };
}

void TgmSpreadSheetShapeContainer::DoAssign(const TgmSpreadSheetContainer& ASource)
{
    TgmSpreadSheetContainer::DoAssign(ASource);
    if (auto* source = dynamic_cast<const TgmSpreadSheetShapeContainer*>(&ASource))
        FShape->Assign(*source->FShape);
}

void TgmSpreadSheetShapeContainer::SaveToStream(TuiWriter& AWriter, bool AContent) const
{
    TgmSpreadSheetContainer::SaveToStream(AWriter, AContent);
    FShape->SaveToStream(AWriter);
}

void TgmSpreadSheetShapeContainer::DoLoadFromStream(TuiReader& AReader, quint16 AVersion, bool AContent)
{
    TgmSpreadSheetContainer::DoLoadFromStream(AReader, AVersion, AContent);
    FShape->LoadFromStream(AReader);
}

// ---------------------------------------------------------------------------
// Picture container

const TgmSpreadSheetContainerClass& TgmSpreadSheetPictureContainer::Class()
{
    static const TgmSpreadSheetContainerClass c{QStringLiteral("TgmSpreadSheetPictureContainer"),
                                                &CreateContainer<TgmSpreadSheetPictureContainer>};
    return c;
}

void TgmSpreadSheetPictureContainer::CreateSubClasses()
{
    TgmSpreadSheetShapeContainer::CreateSubClasses();
    FPicture = std::make_unique<TgmSpreadSheetPicture>(SpreadSheet());
    Connect(*FPicture);
    // A picture has no outline until one is set; the shapes' default black
    // line would frame every pasted or inserted picture.
    TgmGPPen pen = Shape()->Pen();
    // Alpha 0 is what IsDefault treats as an empty pen, so a new picture's outline counts as none.
    pen.Brush.Color = 0;
    Shape()->SetPen(pen);
    FRelativeResize = true;
    SetRestrictions(Restrictions() + TgmSpreadSheetContainerRestrictions{crNoChangeAspectUsingCornerHandles});
}

void TgmSpreadSheetPictureContainer::DoAssign(const TgmSpreadSheetContainer& ASource)
{
    TgmSpreadSheetShapeContainer::DoAssign(ASource);
    if (auto* source = dynamic_cast<const TgmSpreadSheetPictureContainer*>(&ASource))
        FPicture->Assign(*source->FPicture);
}

void TgmSpreadSheetPictureContainer::SaveToStream(TuiWriter& AWriter, bool AContent) const
{
    TgmSpreadSheetShapeContainer::SaveToStream(AWriter, AContent);
    AWriter.WriteRect(FPicture->CropMargins());
    AWriter.WriteBoolean(FRelativeResize);
    if (AContent) {
        // A picture without an image still needs its block, so an empty image stands in and writes
        // a length of 0.
        static const TgmSmartImage none;
        gmSpreadSheetWriteImageBlock(AWriter, FPicture->Image() ? *FPicture->Image() : none);
    }
}

void TgmSpreadSheetPictureContainer::DoLoadFromStream(TuiReader& AReader, quint16 AVersion, bool AContent)
{
    TgmSpreadSheetShapeContainer::DoLoadFromStream(AReader, AVersion, AContent);
    FPicture->SetCropMargins(AReader.ReadRect());
    // Version 0 records lack this flag. Reading it regardless would eat the first byte of the
    // image length that follows; skipping it keeps the value set in CreateSubClasses.
    if (AVersion != 0)
        FRelativeResize = AReader.ReadBoolean();
    if (AContent) {
        TgmSmartImage image;
        gmSpreadSheetReadImageBlock(AReader, image);
        // An image block of length 0 arrives as an empty image, which SetImage turns into a null
        // handle.
        FPicture->SetImage(&image);
    }
}

// ---------------------------------------------------------------------------
// Text-box containers

// Keeps AutoSize through moves (and, for word-wrapped text boxes, width
// changes): the box is re-measured at the proposed place.
class TgmSpreadSheetCustomTextBoxContainerCalculator : public TgmSpreadSheetContainerCalculator
{
public:
    explicit TgmSpreadSheetCustomTextBoxContainerCalculator(TgmSpreadSheetCustomTextBoxContainer* AOwner)
        : TgmSpreadSheetContainerCalculator(AOwner), FBox(AOwner)
    {
    }

    // Three ways out: the plain update when auto-size is off or locked, the plain update with
    // auto-size switched off when the new bounds are a resize the box can't follow, and otherwise
    // a new measurement at the proposed width.
    void UpdateAnchors(const TRect& ABounds) override
    {
        if (FBox->IsAutoSizeLocked() || !FBox->TextBox()->AutoSize()) {
            TgmSpreadSheetContainerCalculator::UpdateAnchors(ABounds);
            return;
        }
        if (!FBox->CanKeepAutoSize(CalculateBounds(), ABounds)) {
            FBox->TextBox()->SetAutoSize(false);
            TgmSpreadSheetContainerCalculator::UpdateAnchors(ABounds);
            return;
        }
        // Without the lock, the anchor change made below would look like an outside resize to
        // Changed(), which would switch AutoSize off.
        ++FBox->FAutoSizeLockCount;
        TuiScopeExit unlock([this] { --FBox->FAutoSizeLockCount; });
        const QSize size = FBox->CalculateAutoSize(ABounds.Width());
        // Centres the measured box in the proposed one. For bounds (100, 50, 300, 110) and a
        // measured size of 160 by 40, left is 100 + 40 / 2 = 120 and top is 50 + 20 / 2 = 60,
        // giving (120, 60, 280, 100).
        const int left = ABounds.Left + (ABounds.Width() - size.width()) / 2;
        const int top = ABounds.Top + (ABounds.Height() - size.height()) / 2;
        TgmSpreadSheetContainerCalculator::UpdateAnchors(
            CheckBounds(TRect(left, top, left + size.width(), top + size.height())));
    }

private:
    TgmSpreadSheetCustomTextBoxContainer* FBox;
};

void TgmSpreadSheetCustomTextBoxContainer::CreateSubClasses()
{
    TgmSpreadSheetShapeContainer::CreateSubClasses();
    // A virtual call, so a derived container supplies its own kind of box. The box is connected
    // afterwards, which keeps what CreateTextBox sets on it from reaching the container.
    FTextBox = CreateTextBox();
    Connect(*FTextBox);
}

std::unique_ptr<TgmSpreadSheetCustomTextBox> TgmSpreadSheetCustomTextBoxContainer::CreateTextBox()
{
    return std::make_unique<TgmSpreadSheetCustomTextBox>(SpreadSheet());
}

std::unique_ptr<TgmSpreadSheetContainerCalculator> TgmSpreadSheetCustomTextBoxContainer::CreateCalculator()
{
    return std::make_unique<TgmSpreadSheetCustomTextBoxContainerCalculator>(this);
}

void TgmSpreadSheetCustomTextBoxContainer::DoAssign(const TgmSpreadSheetContainer& ASource)
{
    TgmSpreadSheetShapeContainer::DoAssign(ASource);
    if (auto* source = dynamic_cast<const TgmSpreadSheetCustomTextBoxContainer*>(&ASource))
        FTextBox->Assign(*source->FTextBox);
}

// Equal width and height mean a pure move, which leaves the text's fit alone. Any other change
// counts as a manual resize.
bool TgmSpreadSheetCustomTextBoxContainer::CanKeepAutoSize(const TRect& ACurrent, const TRect& AProposed) const
{
    return ACurrent.Width() == AProposed.Width() && ACurrent.Height() == AProposed.Height();
}

void TgmSpreadSheetCustomTextBoxContainer::Changed(TgmSpreadSheetContainerChanges AChanges)
{
    // Anchors changed by someone else end auto-sizing. The null test covers the time before
    // CreateSubClasses has made the box. SetAutoSize(false) comes back here with ccContent alone,
    // so the condition does not hold a second time.
    if (AChanges.Contains(ccAnchors) && FAutoSizeLockCount == 0 && FTextBox && FTextBox->AutoSize())
        FTextBox->SetAutoSize(false);
    TgmSpreadSheetShapeContainer::Changed(AChanges);
}

void TgmSpreadSheetCustomTextBoxContainer::DoChanged(TgmSpreadSheetContainerChanges AChanges)
{
    // A record read back brings anchors that already fit its text.
    const bool loaded = FLoaded;
    // Cleared whatever the change is, so a load suppresses one notification and later edits of the
    // text measure again.
    FLoaded = false;
    if (AChanges.Contains(ccContent) && FTextBox->AutoSize() && FAutoSizeLockCount == 0 && !loaded)
        ApplyAutoSize();
    TgmSpreadSheetShapeContainer::DoChanged(AChanges);
}

// Measures the text at a box width of AWidth and returns the size of the whole box, offsets
// included. The width returned can differ from AWidth: with 5 on each side and a width of 150,
// text is laid out in 140; if it measures 120.3 wide, the result is 121 + 10 = 131.
QSize TgmSpreadSheetCustomTextBoxContainer::CalculateAutoSize(int AWidth) const
{
    QFont font;
    TuiFont uiFont;
    if (FTextBox->Font())
        FTextBox->Font()->AssignToFont(uiFont);
    font.setFamily(uiFont.Name);
    // Points to pixels at 96 per inch: 11 points give 14.67, rounded to 15. The floor of 1 is
    // there because Qt requires a pixel size above zero.
    font.setPixelSize(std::max(1, int(std::lround(uiFont.Size * 96.0 / 72.0))));
    const QFontMetricsF metrics(font);
    const TRect offsets = FTextBox->ContentOffsets();
    // At least one pixel remains even when the offsets are wider than the box.
    const int textWidth = std::max(1, AWidth - offsets.Left - offsets.Right);
    const int flags = FTextBox->WordWrap() ? Qt::TextWordWrap : 0;
    // The height of 1e6 leaves the text free to grow downwards. Rounding up afterwards keeps a
    // fraction of a pixel from cutting off the last line or column.
    const QRectF r = metrics.boundingRect(QRectF(0, 0, textWidth, 1e6), flags, FTextBox->TextAsString());
    return QSize(int(std::ceil(r.width())) + offsets.Left + offsets.Right,
                 int(std::ceil(r.height())) + offsets.Top + offsets.Bottom);
}

// Resizes the box to its text and keeps the top-left corner, unlike the calculator, which centres.
// Bounds starting at (100, 50) with a measured size of 90 by 40 become (100, 50, 190, 90) before
// CheckBounds.
void TgmSpreadSheetCustomTextBoxContainer::ApplyAutoSize()
{
    ++FAutoSizeLockCount;
    TuiScopeExit unlock([this] { --FAutoSizeLockCount; });
    const TRect bounds = Calculator()->CalculateBounds();
    const QSize size = CalculateAutoSize(bounds.Width());
    const TRect r = Calculator()->CheckBounds(
        TRect(bounds.Left, bounds.Top, bounds.Left + size.width(), bounds.Top + size.height()));
    BeginUpdate();
    // Declared after the unlock guard and therefore run before it: changes released by EndUpdate
    // still find the lock held, so they neither start another measurement nor switch AutoSize off.
    TuiScopeExit end([this] { EndUpdate(); });
    // A two-cell anchor ties both corners to cells, so the size would follow rows and columns
    // instead of the text.
    if (AnchorType() == catTwoCell)
        SetAnchorType(catOneCell);
    // Goes through the overridden calculator, which takes the plain path because the lock is held.
    Calculator()->UpdateAnchors(r);
}

void TgmSpreadSheetCustomTextBoxContainer::SaveToStream(TuiWriter& AWriter, bool AContent) const
{
    TgmSpreadSheetShapeContainer::SaveToStream(AWriter, AContent);
    FTextBox->SaveToStream(AWriter, AContent);
}

void TgmSpreadSheetCustomTextBoxContainer::DoLoadFromStream(TuiReader& AReader, quint16 AVersion, bool AContent)
{
    // The stored anchors already fit the stored text.
    ++FAutoSizeLockCount;
    TuiScopeExit unlock([this] { --FAutoSizeLockCount; });
    // The lock ends with this call, but FLoaded lasts until the next DoChanged, so a notification
    // that comes after the load does not measure either.
    FLoaded = true;
    TgmSpreadSheetShapeContainer::DoLoadFromStream(AReader, AVersion, AContent);
    FTextBox->LoadFromStream(AReader, AContent);
}

const TgmSpreadSheetContainerClass& TgmSpreadSheetTextBoxContainer::Class()
{
    static const TgmSpreadSheetContainerClass c{QStringLiteral("TgmSpreadSheetTextBoxContainer"),
                                                &CreateContainer<TgmSpreadSheetTextBoxContainer>};
    return c;
}

bool TgmSpreadSheetTextBoxContainer::CanKeepAutoSize(const TRect& ACurrent, const TRect& AProposed) const
{
    // With word wrap a new width only changes where lines break, so the height can be measured
    // again. Going from 200 by 60 to 150 by 60 keeps auto-size; going to 200 by 80 changes the
    // height alone and ends it.
    return TgmSpreadSheetCustomTextBoxContainer::CanKeepAutoSize(ACurrent, AProposed) ||
           (TextBox()->WordWrap() && ACurrent.Width() != AProposed.Width());
}

// ---------------------------------------------------------------------------
// Comment

namespace {

// Tries the full name, then the login name of the effective user, then USER and LOGNAME; the
// result is empty when none is set.
QString LookUpCurrentUserDisplayName()
{
    // The reentrant lookup with a buffer of our own: no shared static entry.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 with a null result when the user has no entry, so both are tested. The
    // strings found point into the buffer and are converted to QString before it goes away.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        // GECOS: full name, room, phones..., separated by commas.
        const QString fullName = QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : "").section(u',', 0, 0).trimmed();
        if (!fullName.isEmpty())
            return fullName.left(256);
        if (found->pw_name && *found->pw_name)
            return QString::fromLocal8Bit(found->pw_name);
    }
    const QByteArray login = qgetenv("USER").isEmpty() ? qgetenv("LOGNAME") : qgetenv("USER");
    return QString::fromLocal8Bit(login);
}

} // namespace

QString gmSpreadSheetCurrentUserDisplayName()
{
    // Every new comment asks, and a file of ten thousand comments would read
    // the user table as often; the process's user does not change.
    static const QString name = LookUpCurrentUserDisplayName();
    return name;
}

const TgmSpreadSheetContainerClass& TgmSpreadSheetCommentContainer::Class()
{
    static const TgmSpreadSheetContainerClass c{QStringLiteral("TgmSpreadSheetCommentContainer"),
                                                &CreateContainer<TgmSpreadSheetCommentContainer>};
    return c;
}

TgmSpreadSheetCommentContainer::~TgmSpreadSheetCommentContainer() = default;

std::unique_ptr<TgmSpreadSheetCustomTextBox> TgmSpreadSheetCommentContainer::CreateTextBox()
{
    auto result = std::make_unique<TgmSpreadSheetCustomTextBox>(SpreadSheet());
    result->SetWordWrap(true);
    return result;
}

void TgmSpreadSheetCommentContainer::CreateSubClasses()
{
    TgmSpreadSheetCustomTextBoxContainer::CreateSubClasses();
    FAuthor = gmSpreadSheetCurrentUserDisplayName();
    // Goes through the shared string table like other text. An author called Name gives "Name:"
    // and a line break, after which the note's own text can follow.
    TextBox()->SetTextAsString(FAuthor + QStringLiteral(":\r\n"));
    TgmGPBrush fill;
    fill.Color = gmColorToAlphaColor(clInfoBk);
    Shape()->SetBrush(fill);
    TgmGPPen pen;
    pen.Brush.Color = gmColorToAlphaColor(clWindowText);
    Shape()->SetPen(pen);
}

void TgmSpreadSheetCommentContainer::SetCell(TgmSpreadSheetCell* AValue)
{
    if (AValue == FCell)
        return;
    // Both checks come before any state changes, so a refused cell leaves the comment where it
    // was. Passing null detaches the comment and skips them, as does having no parent.
    if (AValue && Parent()) {
        if (AValue->View() != Parent())
            throw EgmSpreadSheetError(uiFormat(sgmErrorInvalidAnchorCell, {gmSpreadSheetAnchorCellReference(*AValue)}));
        // A note added for a cell a merged area covers is one for the area,
        // and the area holds one note; but a document read holds the notes of
        // its cells, one on the area's first cell and others on cells the
        // area covers, in any order. A cell holds one note either way.
        TgmSpreadSheetContainers& notes = *Parent()->Containers();
        const int row = AValue->RowIndex();
        const int column = AValue->ColumnIndex();
        if (notes.FindCellCommentContainer(row, column) ||
            (!Parent()->IsReadingDocument() && notes.FindCommentContainer(row, column)))
            throw EgmSpreadSheetError(
                uiFormat(sgmErrorCommentAlreadyExists, {gmSpreadSheetAnchorCellReference(*AValue)}));
    }
    if (Parent()) {
        // The containers are told while FCell still names the old cell, and again once it names
        // the new one. Changing FCell before the first call would make them unregister under the
        // wrong cell.
        Parent()->Containers()->UnregisterCommentContainer(this);
        FCell = AValue;
        Parent()->Containers()->RegisterCommentContainer(this);
    } else
        FCell = AValue;
    Changed({ccContent});
}

TRect TgmSpreadSheetCommentContainer::GetDefaultPosition(TgmSpreadSheetCell* ACell)
{
    const TRect r = ACell->View()->GetCellAbsoluteBounds(ACell->RowIndex(), ACell->ColumnIndex(), true);
    // The note starts 15 to the right of the cell and 10 above it, 130 wide and 75 high, but never
    // above the sheet. A cell with Right 200 and Top 5 gives (215, 0, 345, 75).
    const int top = std::max(r.Top - 10, 0);
    return TRect(r.Right + 15, top, r.Right + 145, top + 75);
}

// The commented cell counts as used in addition to the cells the base reports.
bool TgmSpreadSheetCommentContainer::IsCellUsed(const TgmSpreadSheetCell* ACell) const
{
    return (ACell && ACell == FCell) || TgmSpreadSheetCustomTextBoxContainer::IsCellUsed(ACell);
}

void TgmSpreadSheetCommentContainer::BeforeCellRemoved(TgmSpreadSheetCell* ACell)
{
    if (ACell && ACell == FCell && Parent()) {
        // A comment lives as long as its cell.
        Parent()->Containers()->Delete(this);
        // Leaves at once, so no member is touched after the comment has asked to be deleted.
        return;
    }
    TgmSpreadSheetCustomTextBoxContainer::BeforeCellRemoved(ACell);
}

void TgmSpreadSheetCommentContainer::DoAssign(const TgmSpreadSheetContainer& ASource)
{
    TgmSpreadSheetCustomTextBoxContainer::DoAssign(ASource);
    if (auto* source = dynamic_cast<const TgmSpreadSheetCommentContainer*>(&ASource)) {
        TgmSpreadSheetCell* cell = source->FCell;
        // A source cell on another sheet can't be used here, as SetCell demands a cell of the
        // parent; the cell at the same row and column of this sheet takes its place.
        if (cell && Parent() && cell->View() != Parent())
            cell = Parent()->CreateCell(cell->RowIndex(), cell->ColumnIndex());
        SetCell(cell);
        FAuthor = source->FAuthor;
    }
}

void TgmSpreadSheetCommentContainer::ApplyParent(TgmSpreadSheetTableView* AParent)
{
    // Row and column are kept as numbers because the cell belongs to the old sheet. The comment
    // leaves its cell while the old parent is still set, so it is unregistered there, and takes
    // the matching cell once the new parent is in place. With no new parent it ends without a
    // cell.
    const int row = FCell ? FCell->RowIndex() : -1;
    const int column = FCell ? FCell->ColumnIndex() : -1;
    SetCell(nullptr);
    TgmSpreadSheetCustomTextBoxContainer::ApplyParent(AParent);
    if (AParent && row >= 0)
        SetCell(AParent->CreateCell(row, column));
}

void TgmSpreadSheetCommentContainer::SaveToStream(TuiWriter& AWriter, bool AContent) const
{
    SaveToStream(AWriter, AContent, QPoint());
}

// Writes the whole record itself instead of calling the base, so that positions can be relative to
// AAnchor (x column, y row). A comment on column 5, row 9 with anchor (2, 4) stores 3 and 5;
// loaded with anchor (10, 20), it lands on column 13, row 25. An anchor of (0, 0) stores plain
// indexes.
void TgmSpreadSheetCommentContainer::SaveToStream(TuiWriter& AWriter, bool AContent, const QPoint& AAnchor) const
{
    AWriter.WriteWord(AnchorType());
    AWriter.WriteWord(gmSpreadSheetContainerRecordVersion);
    SaveBaseFields(AWriter, AAnchor);
    Shape()->SaveToStream(AWriter);
    TextBox()->SaveToStream(AWriter, AContent);
    AWriter.WriteInteger(FCell ? FCell->ColumnIndex() - AAnchor.x() : -1);
    AWriter.WriteInteger(FCell ? FCell->RowIndex() - AAnchor.y() : -1);
    AWriter.WriteWideString(FAuthor);
}

void TgmSpreadSheetCommentContainer::DoLoadFromStream(TuiReader& AReader, quint16 AVersion, bool AContent)
{
    LoadFromStream(AReader, AVersion, AContent, QPoint());
}

void TgmSpreadSheetCommentContainer::LoadFromStream(TuiReader& AReader, quint16 AVersion, bool AContent,
                                                    const QPoint& AAnchor)
{
    Q_UNUSED(AVersion);
    BeginUpdate();
    TuiScopeExit end([this] { EndUpdate(); });
    ++FAutoSizeLockCount;
    // Guards run in reverse order: the lock is released first and EndUpdate follows. Changes
    // delivered by EndUpdate thus find no lock, and FLoaded is what keeps them from measuring the
    // text again.
    TuiScopeExit unlock([this] { --FAutoSizeLockCount; });
    FLoaded = true;
    LoadBaseFields(AReader, AAnchor);
    Shape()->LoadFromStream(AReader);
    TextBox()->LoadFromStream(AReader, AContent);
    const qint32 column = AReader.ReadInteger();
    const qint32 row = AReader.ReadInteger();
    TgmSpreadSheetCell* cell = nullptr;
    // Both numbers at -1 mean a comment without a cell.
    if (column != -1 || row != -1) {
        // Added in 64 bits, so a stored index near the 32-bit limit can't wrap into the valid
        // range before the check.
        const qint64 c = qint64(column) + AAnchor.x();
        const qint64 r = qint64(row) + AAnchor.y();
        if (c < 0 || c > gmSpreadSheetMaxColumnIndex || r < 0 || r > gmSpreadSheetMaxRowIndex || !Parent())
            throw EgmSpreadSheetReaderError(sgmErrorInvalidAnchorDefinition.Text());
        cell = Parent()->CreateCell(int(r), int(c));
    }
    FAuthor = AReader.ReadWideString();
    // Comes last, when the author and all other fields have been read, and can still throw if the
    // cell already has a note.
    SetCell(cell);
}
