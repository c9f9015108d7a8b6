#pragma once
// Builds the main form's ribbon out of its actions: one step per tab and
// per group, in the order the user sees them, then the quick-access
// toolbar. The drop-down menus and the colour galleries are the builder's;
// the form picks the galleries up afterwards to draw their glyphs.

#include "app/FormActions.h"
#include "app/RibbonGlyphs.h"

#include <initializer_list>

class QToolButton;
class QWidget;
class TuiRibbon;
class TuiRibbonColorGalleryItem;
class TuiRibbonGroup;
class TuiRibbonTab;
struct TuiResourceString;

class TFormGridmereRibbonBuilder
{
public:
    // The menus' actions are owned by AOwner, the form.
    TFormGridmereRibbonBuilder(TuiRibbon* ARibbon, const TFormActionList& AActions, QWidget* AOwner);

    void Build();

    TuiRibbonColorGalleryItem* FillColorGallery() const { return FFillColorGallery; }
    TuiRibbonColorGalleryItem* FontColorGallery() const { return FFontColorGallery; }

private:
    QAction* A(TFormAction AKey) const { return FActions[AKey]; }
    // A drop-down of actions; nullptr stands for a line between item groups.
    // A menu of the ribbon itself shows AGlyph; one inside another menu
    // shows its caption alone.
    QAction* MenuOf(const TuiResourceString& ACaption, std::initializer_list<QAction*> AItems) const;
    QAction* MenuOf(const TuiResourceString& ACaption, TRibbonGlyph AGlyph,
                    std::initializer_list<QAction*> AItems) const;
    // A small button showing its action's picture only.
    static QToolButton* IconButton(QAction* AAction, QWidget* AParent);

    void AddFileTab();
    TuiRibbonTab* AddHomeTab();
    void AddUndoGroup(TuiRibbonTab* ATab);
    void AddClipboardGroup(TuiRibbonTab* ATab);
    void AddFontGroup(TuiRibbonTab* ATab);
    void AddFontBoxesRow(TuiRibbonGroup* AGroup);
    void AddFontStyleRow(TuiRibbonGroup* AGroup);
    void AddAlignmentGroup(TuiRibbonTab* ATab);
    void AddCellsGroup(TuiRibbonTab* ATab);
    void AddEditingGroup(TuiRibbonTab* ATab);
    void AddTablesGroup(TuiRibbonTab* ATab);
    void AddInsertTab();
    void AddPageLayoutTab();
    void AddFormulasTab();
    void AddDataTab();
    void AddReviewTab();
    void AddViewTab();
    void AddQuickAccessItems();

    TuiRibbon* FRibbon;
    const TFormActionList& FActions;
    QWidget* FOwner;
    TuiRibbonColorGalleryItem* FFillColorGallery = nullptr;
    TuiRibbonColorGalleryItem* FFontColorGallery = nullptr;
};
