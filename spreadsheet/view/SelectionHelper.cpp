// Selection frames with corner squares and a translucent fill.
#include "spreadsheet/view/SelectionHelper.h"

#include "spreadsheet/view/BorderFillDrawing.h"

// Paints a selection frame at constant pixel size and supplies the geometry for hitting it. Draw
// removes the zoom from the canvas transform, scales the bounds itself, then paints corners, fill
// and frame in that order. Corners and frame are cut out of the clip once painted, so the corner
// squares must come before the frame that would run over them. GetCornerBounds serves drawing and
// hit testing alike.
void TgmSpreadSheetSelectionHelper::Draw(TuiCanvas& ACanvas, const QRect& ABounds, TColor AColor,
                                         TColor ABackgroundColor, TgmSpreadSheetSelectionElements AElements,
                                         TgmCorners ACorners)
{
    TuiWorldTransformSaver saver(ACanvas);
    const QTransform& old = saver.Saved();
    // Scale 1, translation kept: the frame is laid out in device pixels.
    ACanvas.SetWorldTransform(gmSpreadSheetUnscaledTransform(old));

    // At zoom 200, bounds with edges 11, 21, 41, 31 move to 10, 20, 40, 30, scale to 20, 40, 80,
    // 60 and widen to 19, 39, 82, 62.
    QRect r = uiScaleRect(ABounds.translated(-1, -1), gmSpreadSheetTransformZoom(old), 100);
    r = uiRect(r.x() - 1, r.y() - 1, uiRectRight(r) + 2, uiRectBottom(r) + 2);

    if (AElements.Contains(ssseCorners))
    {
        for (TgmCorner corner : {coTopLeft, coTopRight, coBottomLeft, coBottomRight})
        {
            if (!ACorners.Contains(corner))
                continue;
            const QRect c = GetCornerBounds(r, corner);
            ACanvas.FrameRect(uiInflateRect(c, 1, 1), ABackgroundColor, 1);
            ACanvas.FillRect(c, AColor);
            ACanvas.ExcludeClipRect(uiInflateRect(c, 1, 1));
        }
    }
    // The inset of 3 leaves room for the 2-pixel frame and the 1-pixel inner line.
    if (AElements.Contains(ssseBackground))
        ACanvas.FillRectAlpha(uiInflateRect(r, -3, -3), AColor, BackgroundAlpha);
    if (AElements.Contains(ssseFrame))
    {
        ACanvas.FrameRect(uiInflateRect(r, -2, -2), ABackgroundColor, 1);
        ACanvas.FrameRect(r, AColor, 2);
        // Just the ring is excluded, so the interior stays open to later painting.
        ACanvas.ExcludeClipRegion(QRegion(uiInflateRect(r, 1, 1)) - QRegion(uiInflateRect(r, -3, -3)));
    }
}

QRect TgmSpreadSheetSelectionHelper::GetCornerBounds(const QRect& R, TgmCorner ACorner)
{
    // Each square reaches one pixel outside R and four inside. For edges 0, 0, 100, 50 the bottom
    // right square is 96, 46, 101, 51.
    const int l = R.x(), t = R.y(), r = uiRectRight(R), b = uiRectBottom(R);
    switch (ACorner)
    {
    case coTopLeft: return uiRect(l - 1, t - 1, l + 4, t + 4);
    case coTopRight: return uiRect(r - 4, t - 1, r + 1, t + 4);
    case coBottomLeft: return uiRect(l - 1, b - 4, l + 4, b + 1);
    case coBottomRight: return uiRect(r - 4, b - 4, r + 1, b + 1);
    }
    return QRect();
}

bool TgmSpreadSheetSelectionHelper::IsInFrame(const QRect& R, const QPoint& P)
{
    if (uiIsRectEmpty(R) || !uiPtInRect(R, P))
        return false;
    return !uiPtInRect(uiInflateRect(R, -FrameHitWidth, -FrameHitWidth), P);
}
