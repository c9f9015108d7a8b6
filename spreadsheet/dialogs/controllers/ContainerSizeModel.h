#pragma once
// The Size page of the object properties dialog without its widgets: the
// height, width, rotation, scales, aspect lock and, for pictures, the crop
// margins and whether sizes count from the picture's own image size. The
// values are coupled as the page's spin edits are: setting one that changes
// runs its handler, which may set others in turn.
//
// All sizes are sheet pixels (the object's unrotated bounds); scales are
// whole percentages of the base size BH x BW, the size that counts as 100 %
// (for a picture, the displayed size plus the crop margins, or the image's
// own size when sizes are relative to it). H and W are the displayed,
// cropped size. MulDiv (halves away from zero, -1 for a zero divisor) does
// every multiply-divide, and a value put into an edit is clamped to its
// minimum first, so a zero ratio ends at 0, not at -1.
//
// A handler that is running is not run again by the values it sets itself:
// height and width under the lock set each other once and stop, where a
// ratio that rounds differently each way could otherwise go back and forth.

#include "platform/Geometry.h"

#include <QSize>
#include <functional>

class TgmSpreadSheetContainer;
class TgmSpreadSheetPictureContainer;

// The edits of the page; the one with the focus is the one the user types
// in, which decides what a change means.
enum TgmSpreadSheetContainerSizeEdit : quint8 {
    cseNone,
    cseHeight,
    cseWidth,
    cseRotation,
    cseScaleHeight,
    cseScaleWidth,
    cseCropLeft,
    cseCropTop,
    cseCropRight,
    cseCropBottom
};

class TgmSpreadSheetContainerSizeModel
{
public:
    // Values
    int Height() const { return FHeight; }
    void SetHeight(int AValue);
    int Width() const { return FWidth; }
    void SetWidth(int AValue);
    double Rotation() const { return FRotation; }
    void SetRotation(double AValue);
    int ScaleHeight() const { return FScaleHeight; }
    void SetScaleHeight(int AValue);
    int ScaleWidth() const { return FScaleWidth; }
    void SetScaleWidth(int AValue);
    // Left, top, right and bottom crop as a rectangle's four fields.
    TRect CropMargins() const { return FCrop; }
    void SetCropMargins(const TRect& AValue);
    void SetCrop(TgmSpreadSheetContainerSizeEdit AEdit, int AValue);
    int Crop(TgmSpreadSheetContainerSizeEdit AEdit) const;
    bool LockAspectRatio() const { return FLockAspectRatio; }
    // A change of state (a click, or a value loaded) captures the ratio.
    void SetLockAspectRatio(bool AValue);
    bool RelativeToPictureSize() const { return FRelativeToPictureSize; }
    // A change of state takes the base size from the image (or back from
    // the object), captures the ratio and recomputes the scales.
    void SetRelativeToPictureSize(bool AValue);

    // State
    int BaseHeight() const { return FBaseHeight; }
    int BaseWidth() const { return FBaseWidth; }
    // The locked ratio, width over height; 0 over 0 until captured.
    int ScaleNumerator() const { return FScaleNumerator; }
    int ScaleDenominator() const { return FScaleDenominator; }
    TgmSpreadSheetContainerSizeEdit FocusedEdit() const { return FFocusedEdit; }
    void SetFocusedEdit(TgmSpreadSheetContainerSizeEdit AValue) { FFocusedEdit = AValue; }
    // The image of the edited picture; empty without one.
    QSize ImageSize() const { return FImageSize; }
    bool IsPicture() const { return FPicture != nullptr; }

    // Reads the object (Load of the page).
    void Load(TgmSpreadSheetContainer& AContainer);
    // Crop off, the image's own size, 100 %, no rotation (pictures).
    void Reset();
    // Writes crop, relative flag, size and rotation into the object; ABounds
    // is the object's bounds before the dialog changed anything.
    void Save(TgmSpreadSheetContainer& AContainer, TRect ABounds) const;

    // A value changed: the page shows the model again.
    std::function<void()> OnChanged;

private:
    void HeightChanged();
    void WidthChanged();
    void ScaleHeightChanged();
    void ScaleWidthChanged();
    void CropChanged(bool AHorizontal);
    void CaptureRatio();
    void Changed();

    TgmSpreadSheetContainer* FContainer = nullptr;
    TgmSpreadSheetPictureContainer* FPicture = nullptr;
    QSize FImageSize;
    bool FHasImage = false;

    int FHeight = 0;
    int FWidth = 0;
    double FRotation = 0;
    int FScaleHeight = 0;
    int FScaleWidth = 0;
    TRect FCrop;
    bool FLockAspectRatio = false;
    bool FRelativeToPictureSize = false;

    int FBaseHeight = 0;
    int FBaseWidth = 0;
    TRect FPrevCropMargins;
    int FScaleNumerator = 0;
    int FScaleDenominator = 0;
    bool FLockChangeSize = false;
    TgmSpreadSheetContainerSizeEdit FFocusedEdit = cseNone;
    bool FInHeightChanged = false;
    bool FInWidthChanged = false;
};
