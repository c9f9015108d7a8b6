/*
 * Holds the numbers behind the object dialog's size page and keeps them consistent as one of them
 * is edited. A setter clamps where needed, drops a value that changes nothing, stores the new one,
 * notifies through OnChanged and then runs a handler that derives the dependent values by calling
 * other setters. Three things cut this chain short: equal values, the reentry flags, and
 * FLockChangeSize during Reset. The focused edit decides whether a scale drives a size or follows
 * it, and whether a crop shrinks the object. Load fills the model from an object, and nothing is
 * written to an object until Save.
 */
#include "spreadsheet/dialogs/controllers/ContainerSizeModel.h"

#include "platform/MathUtils.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/model/ContainerKinds.h"

#include <algorithm>

namespace {

// The edits' minimum: sizes and scales are never negative.
int NotNegative(int AValue)
{
    // Callers pass differences that can go below zero: a scaled size of 20 with crop margins of 30
    // in that direction arrives as -10 and is stored as 0.
    return std::max(AValue, 0);
}

// Sets AFlag for the life of the guard; false when it was set already.
class TReentryGuard
{
public:
    // FEntered must take the flag's old value before the body sets it. Reading it afterwards would
    // make each guard look like a nested one.
    explicit TReentryGuard(bool& AFlag) : FFlag(AFlag), FEntered(!AFlag) { FFlag = true; }
    ~TReentryGuard()
    {
        // Only the outermost guard clears the flag. If a nested guard cleared it too, the handler
        // could be entered again while its first run is still going on.
        if (FEntered)
            FFlag = false;
    }
    // A copy would clear the flag when it is destroyed, while the original guard still counts on
    // it being set.
    TReentryGuard(const TReentryGuard&) = delete;
    TReentryGuard& operator=(const TReentryGuard&) = delete;
    bool Entered() const { return FEntered; }

private:
    // Held by reference, so the flag has to outlive the guard. Here the flags are members of the
    // model and the guards are locals of its methods.
    bool& FFlag;
    bool FEntered;
};

} // namespace

void TgmSpreadSheetContainerSizeModel::Changed()
{
    // Calling an empty std::function throws, so a model without a listener must skip the call. The
    // callback runs inside the setter and before the dependent values are derived, so a listener
    // can see a new height beside an old scale. Each dependent value that changes then notifies
    // again.
    if (OnChanged)
        OnChanged();
}

// A real change runs on into HeightChanged, which derives the height scale and, under the lock,
// the width. The new value has to be stored first, because the handler reads FHeight and takes no
// argument.
void TgmSpreadSheetContainerSizeModel::SetHeight(int AValue)
{
    // Clamped before the comparison, so that -5 given to a height of 0 counts as no change and
    // notifies nobody.
    AValue = NotNegative(AValue);
    if (AValue == FHeight)
        return;
    FHeight = AValue;
    Changed();
    HeightChanged();
}

// The mirror of SetHeight: WidthChanged derives the width scale and, under the lock, the height.
void TgmSpreadSheetContainerSizeModel::SetWidth(int AValue)
{
    AValue = NotNegative(AValue);
    if (AValue == FWidth)
        return;
    FWidth = AValue;
    Changed();
    WidthChanged();
}

// The angle is stored as given, with no clamping or wrapping to a range, and no other value
// depends on it, so there is no handler to run.
void TgmSpreadSheetContainerSizeModel::SetRotation(double AValue)
{
    if (AValue == FRotation)
        return;
    FRotation = AValue;
    Changed();
}

// The percentage is stored in either case, but ScaleHeightChanged turns it into a height only
// while the height scale is the focused edit.
void TgmSpreadSheetContainerSizeModel::SetScaleHeight(int AValue)
{
    AValue = NotNegative(AValue);
    if (AValue == FScaleHeight)
        return;
    FScaleHeight = AValue;
    Changed();
    ScaleHeightChanged();
}

void TgmSpreadSheetContainerSizeModel::SetScaleWidth(int AValue)
{
    AValue = NotNegative(AValue);
    if (AValue == FScaleWidth)
        return;
    FScaleWidth = AValue;
    Changed();
    ScaleWidthChanged();
}

// Shares its mapping from edit to side with SetCrop. An edit that is not a crop edit reads as 0
// here and is ignored there.
int TgmSpreadSheetContainerSizeModel::Crop(TgmSpreadSheetContainerSizeEdit AEdit) const
{
    switch (AEdit) {
    case cseCropLeft: return FCrop.Left;
    case cseCropTop: return FCrop.Top;
    case cseCropRight: return FCrop.Right;
    case cseCropBottom: return FCrop.Bottom;
    default: return 0;
    }
}

// Sets one side's margin, which is not clamped. If that side's own edit has the focus, the
// displayed size gives way so that the uncropped size stays the same. Set in any other way, for
// instance by Load with no edit focused, the margin changes alone and leaves sizes and scales as
// they are.
void TgmSpreadSheetContainerSizeModel::SetCrop(TgmSpreadSheetContainerSizeEdit AEdit, int AValue)
{
    // A pointer to the side lets one comparison and one assignment serve all four. It stays null
    // for an edit that is not a crop edit.
    int* field = AEdit == cseCropLeft    ? &FCrop.Left
                 : AEdit == cseCropTop   ? &FCrop.Top
                 : AEdit == cseCropRight ? &FCrop.Right
                 : AEdit == cseCropBottom ? &FCrop.Bottom
                                          : nullptr;
    if (!field || *field == AValue)
        return;
    *field = AValue;
    // FCrop already holds the new margin here, while FPrevCropMargins still holds the old set. The
    // resize below needs both.
    Changed();
    // The user crops while keeping the uncropped size: what is cut off
    // leaves the displayed size.
    if (FFocusedEdit == AEdit) {
        // Old margins are added back and new ones taken off. With a width of 100, a left crop
        // going from 0 to 10 gives 100 + 0 - 10 = 90, and going on from 10 to 4 gives 90 + 10 - 4
        // = 96. WidthChanged then sees 90 + 10 = 100 uncropped, as before, so the width scale does
        // not move.
        if (AEdit == cseCropLeft || AEdit == cseCropRight)
            SetWidth(FWidth + (FPrevCropMargins.Left + FPrevCropMargins.Right) - (FCrop.Left + FCrop.Right));
        else
            SetHeight(FHeight + (FPrevCropMargins.Top + FPrevCropMargins.Bottom) - (FCrop.Top + FCrop.Bottom));
    }
    // Must come after the resize and also run when there was none. Otherwise the next focused crop
    // would count an earlier change of margins a second time.
    FPrevCropMargins = FCrop;
}

// The sides go through SetCrop one by one, so a listener can be called up to four times and see a
// mix of old and new margins on the way. A side whose edit is focused resizes the object as typing
// would.
void TgmSpreadSheetContainerSizeModel::SetCropMargins(const TRect& AValue)
{
    SetCrop(cseCropLeft, AValue.Left);
    SetCrop(cseCropTop, AValue.Top);
    SetCrop(cseCropRight, AValue.Right);
    SetCrop(cseCropBottom, AValue.Bottom);
}

// The ratio is taken at the moment the flag flips and does not follow sizes that change later
// without the lock. Setting the flag to the value it already has keeps the ratio captured before.
void TgmSpreadSheetContainerSizeModel::SetLockAspectRatio(bool AValue)
{
    if (AValue == FLockAspectRatio)
        return;
    FLockAspectRatio = AValue;
    Changed();
    CaptureRatio();
}

// Changes what 100 % means. The displayed size is the starting point and the scales are derived
// anew: at a height of 100, moving to an image 300 high turns the scale into 33. For an object
// that is not a picture only the flag is stored and reported.
void TgmSpreadSheetContainerSizeModel::SetRelativeToPictureSize(bool AValue)
{
    if (AValue == FRelativeToPictureSize)
        return;
    FRelativeToPictureSize = AValue;
    Changed();
    if (!FPicture)
        return;
    // Only the height and width of this rectangle are used, not its position.
    TRect base;
    if (AValue)
        base = TRect(0, 0, FImageSize.width(), FImageSize.height());
    else {
        // Going back, the base comes from the object itself, with its own bounds and crop, and not
        // from values edited in the model. Bounds 100 wide with crops of 10 left and 10 right give
        // a base width of 120.
        const TRect bounds = FPicture->Calculator()->CalculateBounds();
        const TRect& crop = FPicture->Picture()->CropMargins();
        base = TRect(bounds.Left - crop.Left, bounds.Top - crop.Top, bounds.Right + crop.Right,
                     bounds.Bottom + crop.Bottom);
    }
    // Base and ratio must both be in place before the handlers run, since HeightChanged and
    // WidthChanged divide by them.
    FBaseHeight = base.Height();
    FBaseWidth = base.Width();
    CaptureRatio();
    // Height goes first, so under the lock the width adapts to it. An object 200 wide and 100 high
    // with an uncropped image of 400 x 300 gets a width of 100 * 400 / 300 = 133, and both scales
    // come out as 33.
    HeightChanged();
    WidthChanged();
}

// Reads FRelativeToPictureSize, so a caller that changes the flag has to store it before calling
// this.
void TgmSpreadSheetContainerSizeModel::CaptureRatio()
{
    if (!FRelativeToPictureSize) {
        FScaleNumerator = FWidth;
        FScaleDenominator = FHeight;
    } else if (FHasImage) {
        FScaleNumerator = FImageSize.width();
        FScaleDenominator = FImageSize.height();
    } else {
        // With no image to take proportions from, the ratio is one to one: the lock then makes
        // uncropped height and width equal.
        FScaleNumerator = 1;
        FScaleDenominator = 1;
    }
}

// Derives what depends on the height: the width if the ratio is locked, then the height scale.
// Under the lock SetWidth leads to WidthChanged, which sets the height once more. The
// HeightChanged started by that returns at once, and this outer run finishes the scale.
void TgmSpreadSheetContainerSizeModel::HeightChanged()
{
    // Built before the test below, so a nested call also creates a guard, one that has not entered
    // and leaves the flag alone when it goes.
    const TReentryGuard guard(FInHeightChanged);
    if (FLockChangeSize || !guard.Entered())
        return;
    // The ratio applies to uncropped sizes. A height of 80 with 10 cropped at top and bottom
    // counts as 100; at a ratio of 200 to 100 this gives 200, less a left crop of 20, so a width
    // of 180.
    const int height = FHeight + FCrop.Top + FCrop.Bottom;
    if (FLockAspectRatio)
        SetWidth(MulDiv(height, FScaleNumerator, FScaleDenominator) - FCrop.Left - FCrop.Right);
    // FHeight is read again instead of using the local, because the width's handler may have moved
    // it by rounding. At a ratio of 100 to 300 a height of 100 gives width 33, which sets the
    // height to 99. While the percentage itself is being typed it is left alone: 50 % of a base of
    // 3 rounds to 2, which would turn the typed 50 into 67.
    if (FFocusedEdit != cseScaleHeight)
        SetScaleHeight(MulDiv(100, FHeight + FCrop.Top + FCrop.Bottom, FBaseHeight));
}

// Does for the width what HeightChanged does for the height, with the ratio turned over. It has a
// flag of its own, so each handler can run once inside the other.
void TgmSpreadSheetContainerSizeModel::WidthChanged()
{
    const TReentryGuard guard(FInWidthChanged);
    if (FLockChangeSize || !guard.Entered())
        return;
    const int width = FWidth + FCrop.Left + FCrop.Right;
    if (FLockAspectRatio)
        SetHeight(MulDiv(width, FScaleDenominator, FScaleNumerator) - FCrop.Top - FCrop.Bottom);
    // Read after SetHeight, whose handler may have corrected the width by rounding.
    if (FFocusedEdit != cseScaleWidth)
        SetScaleWidth(MulDiv(100, FWidth + FCrop.Left + FCrop.Right, FBaseWidth));
}

// Acts only on a typed percentage. A scale derived from the height must not set the height in
// turn: with a base of 300 a height of 100 shows as 33 %, and going back would give 99.
void TgmSpreadSheetContainerSizeModel::ScaleHeightChanged()
{
    // The percentage is of the uncropped base, so the margins come off afterwards: 50 % of 300
    // with crops of 10 and 20 gives 120. SetHeight then carries the change on to the width and its
    // scale if the ratio is locked.
    if (FFocusedEdit == cseScaleHeight)
        SetHeight(MulDiv(FBaseHeight, FScaleHeight, 100) - FCrop.Top - FCrop.Bottom);
}

// The same rule for the width: only a percentage typed into the focused width scale sets the size.
void TgmSpreadSheetContainerSizeModel::ScaleWidthChanged()
{
    if (FFocusedEdit == cseScaleWidth)
        SetWidth(MulDiv(FBaseWidth, FScaleWidth, 100) - FCrop.Left - FCrop.Right);
}

// Takes over the object's values through the ordinary setters, so listeners are told of each one
// that changes. The order matters: sizes, then the base made from them, then crop, lock and
// scales, and last the relative flag, which may replace the base.
void TgmSpreadSheetContainerSizeModel::Load(TgmSpreadSheetContainer& AContainer)
{
    // The object is kept by pointer and not owned. FPicture is used again when the relative flag
    // changes, so the object has to live as long as the model is used with it.
    FContainer = &AContainer;
    // Null for any other kind of object, which is how the rest of the class tells a picture from
    // other objects.
    FPicture = dynamic_cast<TgmSpreadSheetPictureContainer*>(&AContainer);
    FHasImage = FPicture && !FPicture->Picture()->Empty();
    if (FHasImage) {
        // Read from the picture's header: no copy and no decoding of the
        // picture itself.
        const QSize size = FPicture->Picture()->Image()->Size();
        // A QSize with a negative side is not valid, and a default one is -1 x -1. Zero keeps
        // negative numbers out of the base and the ratio.
        FImageSize = size.isValid() ? size : QSize(0, 0);
    } else
        FImageSize = QSize(0, 0);

    SetRotation(AContainer.Transform()->RotationAngle());
    const TRect bounds = AContainer.Calculator()->CalculateBounds();
    // The base is not set yet for this object, so scales derived during these two calls are
    // provisional. They are replaced by 100 further down.
    SetHeight(bounds.Height());
    SetWidth(bounds.Width());
    FBaseHeight = FHeight;
    FBaseWidth = FWidth;
    if (FPicture) {
        SetCropMargins(FPicture->Picture()->CropMargins());
        // Bounds are the cropped size, so the margins are added to get the size that counts as 100
        // %. A picture shown 80 high with 10 cropped at top and bottom has a base of 100.
        FBaseHeight += FCrop.Top + FCrop.Bottom;
        FBaseWidth += FCrop.Left + FCrop.Right;
    }
    SetLockAspectRatio(AContainer.Restrictions().Contains(crNoChangeAspectUsingCornerHandles));
    // True by construction, since the base was just made from the size and the margins.
    SetScaleHeight(100);
    SetScaleWidth(100);
    // Comes last because it needs the image size, the displayed size, the margins and the lock. If
    // the picture is sized relative to its image, the 100 % above gives way to the scale against
    // the image.
    if (FPicture)
        SetRelativeToPictureSize(FPicture->RelativeResize());
}

// Changes only the model; the object keeps its values until Save. Objects that are not pictures
// are left as they are.
void TgmSpreadSheetContainerSizeModel::Reset()
{
    if (!FPicture)
        return;
    // The crop goes first, while the handlers still work. Any size change it causes is overwritten
    // below, and with zero margins a focused scale edit gives exactly the base size.
    SetCropMargins(TRect());
    // Stops HeightChanged and WidthChanged from deriving anything, so height, width and scales can
    // be set one after another without the locked ratio or rounding altering those already set.
    FLockChangeSize = true;
    TuiScopeExit unlock([this] { FLockChangeSize = false; });
    // Takes the image as the base whatever the relative flag says. Without an image the present
    // base stays, and the object returns to that size.
    if (FHasImage) {
        FBaseHeight = FImageSize.height();
        FBaseWidth = FImageSize.width();
    }
    SetHeight(FBaseHeight);
    SetWidth(FBaseWidth);
    SetScaleHeight(100);
    SetScaleWidth(100);
    SetRotation(0);
}

// Writes to the object passed in, not to the one remembered by Load, and finds out again whether
// it is a picture. ABounds is a copy, so adjusting it does not touch the caller's rectangle.
void TgmSpreadSheetContainerSizeModel::Save(TgmSpreadSheetContainer& AContainer, TRect ABounds) const
{
    if (auto* picture = dynamic_cast<TgmSpreadSheetPictureContainer*>(&AContainer)) {
        picture->Picture()->SetCropMargins(FCrop);
        picture->SetRelativeResize(FRelativeToPictureSize);
    }
    // The top left corner stays and the size grows from there: bounds from (10, 20) to (110, 70)
    // with a new width of 200 and the same height end at (210, 70).
    if (FWidth != ABounds.Width() || FHeight != ABounds.Height()) {
        ABounds.Right = ABounds.Left + FWidth;
        ABounds.Bottom = ABounds.Top + FHeight;
    }
    // Always, so that changed positioning flags take effect.
    AContainer.Calculator()->UpdateAnchors(ABounds);
    AContainer.Transform()->SetRotationAngle(FRotation);
}
