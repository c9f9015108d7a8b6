#pragma once
// The look and feel of the desktop: header cells and outline buttons drawn
// by the application's Qt style, with its palette's colours and metrics.

#include "platform/LookAndFeel.h"

class QWidget;

class TuiStyleLookAndFeelPainter : public TuiLookAndFeelPainter
{
public:
    // AWidget gives the style and palette (not owned; it outlives the painter).
    explicit TuiStyleLookAndFeelPainter(QWidget* AWidget) : FWidget(AWidget) {}

    int HeaderWidth(const QFont& AFont, const QString& AText) const override;
    int HeaderHeight(int AFontHeight) const override;
    TColor DefaultHeaderColor() const override;
    TColor DefaultHeaderTextColor() const override;
    TColor SpreadSheetSelectionColor() const override;
    void DrawHeader(TuiCanvas& ACanvas, const QRect& ABounds, TuiBorders ABorders, TuiButtonState AState,
                    const QString& AText, const QFont& AFont, TColor ATextColor,
                    TColor ABackgroundColor) const override;
    void DrawGroupButton(TuiCanvas& ACanvas, const QRect& R, TuiButtonState AState) const override;
    // The sheet tab bar is as high as the style's scroll bars at least.
    QSize SizeGripSize() const override;

private:
    QWidget* FWidget;
};

class TuiLookAndFeel;

// Gives AWindow and every widget in it the style ALookAndFeel names, or
// AOwner's while it names none (nothing without an owner either). A style
// made for the name belongs to AWindow.
void uiApplyLookAndFeel(QWidget* AWindow, const TuiLookAndFeel& ALookAndFeel, const QWidget* AOwner);
