/*
 * Declares the ribbon's texts for any source file that shows them, while RibbonMessages.cpp holds
 * the single definition of each. A const object is local to its source file by default, so extern
 * is what lets the files share it.
 */
#pragma once
// Texts of the ribbon: its context menu and its customise dialogs.

#include "platform/Localizer.h"

extern const TuiResourceString suiRibbonAddToQuickAccessToolbar;
extern const TuiResourceString suiRibbonRemoveFromQuickAccessToolbar;
extern const TuiResourceString suiRibbonShowQuickAccessToolbarBelow;
extern const TuiResourceString suiRibbonShowQuickAccessToolbarAbove;
extern const TuiResourceString suiRibbonCustomizeQuickAccessToolbar;
extern const TuiResourceString suiRibbonCustomizeRibbon;
extern const TuiResourceString suiRibbonMinimize;

// The customise dialogs.
extern const TuiResourceString suiRibbonCustomizeQuickAccessToolbarCaption;
extern const TuiResourceString suiRibbonCustomizeRibbonCaption;
// The headings of the toolbar dialog's left and right lists.
extern const TuiResourceString suiRibbonCommands;
extern const TuiResourceString suiRibbonQuickAccessToolbarCommands;
extern const TuiResourceString suiRibbonTabsShown;
extern const TuiResourceString suiRibbonAdd;
extern const TuiResourceString suiRibbonRemove;
extern const TuiResourceString suiRibbonMoveUp;
extern const TuiResourceString suiRibbonMoveDown;
// These replace the standard captions of the button box in both dialogs.
extern const TuiResourceString suiRibbonButtonOK;
extern const TuiResourceString suiRibbonButtonCancel;
