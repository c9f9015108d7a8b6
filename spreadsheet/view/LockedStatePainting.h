#pragma once
// What the workbook control shows while it is locked for a long operation
// (loading or saving): a snapshot of itself taken as the lock began,
// optionally lightened or darkened and labelled, instead of laying out and
// painting its sheets.

#include "platform/Font.h"
#include "platform/Graphics.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <functional>
#include <optional>

enum TuiLockedStateImageEffect : quint8 { lsieNone, lsieLight, lsieDark };

class TgmSpreadSheetLockedStateImageOptions
{
public:
    static QString DefaultText() { return QStringLiteral("Please wait..."); }

    bool Enabled = true;
    // clNone: the text is drawn without a panel behind it.
    TColor Color = clNone;
    TuiLockedStateImageEffect Effect = lsieNone;
    // Unset: the workbook control's font.
    std::optional<TuiFont> Font;
    bool ShowText = false;
    QString Text = DefaultText();

    // The control changed its scale by M / D: an assigned font follows.
    void ChangeScale(int AMultiplier, int ADivider);
};

class TgmSpreadSheetLockedStatePaintHelper
{
public:
    explicit TgmSpreadSheetLockedStatePaintHelper(TgmSpreadSheetLockedStateImageOptions& AOptions)
        : FOptions(AOptions)
    {
    }

    // Draws the control into the image (the control's own rendering).
    std::function<void(QImage& AImage)> OnRenderControl;
    // Lets the program draw the snapshot itself: set ADone to keep it.
    std::function<void(QImage& AImage, bool& ADone)> OnPrepareLockedStateImage;
    // The control's font, for the text when the options assign none.
    TuiFont ControlFont;

    // A snapshot may be taken: the options allow it and the control is not
    // locked already (ALockCount is its lock count before this lock).
    bool CanCreateImage(int ALockCount) const { return FOptions.Enabled && ALockCount == 0; }
    // Takes the snapshot of a control of ASize.
    void BeginLockedState(const QSize& ASize);
    void EndLockedState() { FImage = QImage(); }
    bool IsActive() const { return !FImage.isNull(); }
    const QImage& Image() const { return FImage; }
    // Paints the snapshot with its effect and text.
    void Paint(QPainter& APainter) const;

private:
    TgmSpreadSheetLockedStateImageOptions& FOptions;
    QImage FImage;
};
