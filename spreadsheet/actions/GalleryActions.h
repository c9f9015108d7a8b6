#pragma once
// The commands behind the ribbon's galleries. A gallery command is a
// spreadsheet command that a gallery is linked to (platform/Gallery.h): the
// gallery asks it which item is current, tells it which one the user picked
// and has it create the items; the command keeps the group of its items so
// that a change of language rewrites their texts.
//
// TgmSpreadSheetCustomGalleryAction is the base of every gallery command:
// a subclass answers GetGalleryValue, applies SetGalleryValue and creates
// its items in PopulateGalleryInfo (after the base has added and tied the
// group). A pick runs as the command does (enabled only as the command's
// rule allows) and is one undo step.
//
// The galleries here: paper size, margins and orientation of the active
// sheet's page; AutoSum (SUM, AVERAGE, COUNT, MAX, MIN into the selection);
// and one gallery per function category that starts the call in the cell
// editor.

#include "platform/Gallery.h"
#include "platform/LocalizerListeners.h"
#include "spreadsheet/actions/SpreadSheetAction.h"
#include "spreadsheet/formulas/FunctionInfo.h"

#include <QLocale>
#include <QPointer>
#include <memory>

class TgmSpreadSheetHistory;
class TgmSpreadSheetHistoryAction;

class TgmSpreadSheetCustomGalleryAction : public TgmSpreadSheetAction,
                                          public IgmActionGalleryClient,
                                          public IgmLocalizerListener
{
public:
    explicit TgmSpreadSheetCustomGalleryAction(QObject* AOwner);
    ~TgmSpreadSheetCustomGalleryAction() override;

    // The group holding this gallery's items (nullptr: none tied).
    TuiGalleryGroup* GalleryGroup() const { return FGalleryGroup; }
    void SetGalleryGroup(TuiGalleryGroup* AGroup) { FGalleryGroup = AGroup; }

    // The item of AGroup whose value is AValue.
    virtual TuiGalleryItem* FindGalleryItem(TuiGalleryGroup* AGroup, const QVariant& AValue) const;
    // Rewrites the texts of the tied group's items (nothing in the base).
    virtual void PopulateGallery() {}
    // The value of the current item (invalid: none is current).
    virtual QVariant GetGalleryValue() = 0;
    // Applies the picked item to the workbook.
    virtual void SetGalleryValue(const QVariant& AValue) = 0;
    // Creates the items, into the group the base has tied.
    virtual void PopulateGalleryInfo(TuiGalleryInfo& AInfo) = 0;
    // PopulateGallery with the action locked, without a state update after.
    void UpdateGallery();

    // IgmActionGalleryClient
    QVariant GalleryClientGetValue() override;
    void GalleryClientSetValue(const QVariant& AValue) override;
    void GalleryClientPopulate(TuiGalleryInfo& AInfo) override;
    // IgmLocalizerListener
    void TranslationChanged() override { UpdateGallery(); }

protected:
    // Runs the pick: SetGalleryValue inside one undo step.
    void DoExecute() override;
    // Rewrites caption and description of the tied item of AValue.
    void SetItemTexts(const QVariant& AValue, const QString& ACaption, const QString& ADescription);
    // The item being applied (invalid while the command runs otherwise).
    const QVariant& PickedValue() const { return FPickedValue; }
    void SetPickedValue(const QVariant& AValue) { FPickedValue = AValue; }
    // Keeps the active sheet's print options for undo, before a change.
    void RecordPrintOptions();

private:
    QPointer<TuiGalleryGroup> FGalleryGroup;
    QVariant FPickedValue;
};

// A gallery of the functions of one category.
class TgmSpreadSheetCustomFormulasGalleryAction : public TgmSpreadSheetCustomGalleryAction
{
public:
    explicit TgmSpreadSheetCustomFormulasGalleryAction(QObject* AOwner, TgmSpreadSheetFunctionType AType);

    virtual TgmSpreadSheetFunctionType GetFunctionType() const { return FFunctionType; }
    bool IsEnabled() override;
    QVariant GetGalleryValue() override { return QVariant(); }
    // AValue: the function's English name. Starts editing the focused cell
    // when it is not edited, and types the call at the caret.
    void SetGalleryValue(const QVariant& AValue) override;
    void PopulateGalleryInfo(TuiGalleryInfo& AInfo) override;
    void PopulateGallery() override;

private:
    TgmSpreadSheetFunctionType FFunctionType;
};

// The paper sizes of the printing system that have a short name.
struct TgmSpreadSheetPaperInfo
{
    int Code;
    const char* ShortName;
    // Tenths of a millimetre.
    int Width;
    int Height;
    const char* ImageName;
};
const std::vector<TgmSpreadSheetPaperInfo>& gmSpreadSheetPapers();
// "210.00 mm x 297.00 mm", or in inches ("8.50 in x 11.00 in") when the
// locale measures in U.S. units; numbers as ALocale writes them.
QString gmSpreadSheetPaperDescription(const TgmSpreadSheetPaperInfo& APaper, const QLocale& ALocale);

class TgmSpreadSheetPaperSizeGallery : public TgmSpreadSheetCustomGalleryAction
{
public:
    explicit TgmSpreadSheetPaperSizeGallery(QObject* AOwner);
    QVariant GetGalleryValue() override;
    void SetGalleryValue(const QVariant& AValue) override;
    void PopulateGalleryInfo(TuiGalleryInfo& AInfo) override;
    void PopulateGallery() override;
};

// The margin presets, in inches.
struct TgmSpreadSheetMarginsPreset
{
    double Top, Bottom, Left, Right, Header, Footer;
};
extern const TgmSpreadSheetMarginsPreset gmSpreadSheetMarginsPresets[3];
// Three lines: top and bottom, left and right, header and footer.
QString gmSpreadSheetMarginsDescription(const TgmSpreadSheetMarginsPreset& APreset, const QLocale& ALocale);

class TgmSpreadSheetPageMarginsGallery : public TgmSpreadSheetCustomGalleryAction
{
public:
    explicit TgmSpreadSheetPageMarginsGallery(QObject* AOwner);
    // The first preset (Normal, Wide, Narrow) the six margins equal exactly.
    QVariant GetGalleryValue() override;
    void SetGalleryValue(const QVariant& AValue) override;
    void PopulateGalleryInfo(TuiGalleryInfo& AInfo) override;
    void PopulateGallery() override;
};

class TgmSpreadSheetPageOrientationGallery : public TgmSpreadSheetCustomGalleryAction
{
public:
    explicit TgmSpreadSheetPageOrientationGallery(QObject* AOwner);
    // The default orientation shows as Portrait.
    QVariant GetGalleryValue() override;
    void SetGalleryValue(const QVariant& AValue) override;
    void PopulateGalleryInfo(TuiGalleryInfo& AInfo) override;
    void PopulateGallery() override;
};

class TgmSpreadSheetAutoSumGallery : public TgmSpreadSheetCustomGalleryAction
{
public:
    explicit TgmSpreadSheetAutoSumGallery(QObject* AOwner);
    QVariant GetGalleryValue() override { return QVariant(); }
    // 0 SUM, 1 AVERAGE, 2 COUNT, 3 MAX, 4 MIN into the selection.
    void SetGalleryValue(const QVariant& AValue) override;
    void PopulateGalleryInfo(TuiGalleryInfo& AInfo) override;
    void PopulateGallery() override;

protected:
    void DoExecute() override;
};

// The category galleries of the ribbon's Formulas tab.
#define GM_FORMULAS_GALLERY(name, type)                                                                    \
    class name : public TgmSpreadSheetCustomFormulasGalleryAction                                          \
    {                                                                                                      \
    public:                                                                                                \
        explicit name(QObject* AOwner) : TgmSpreadSheetCustomFormulasGalleryAction(AOwner, type) {}        \
    };
GM_FORMULAS_GALLERY(TgmSpreadSheetFinancialFormulasGallery, ftFinancial)
GM_FORMULAS_GALLERY(TgmSpreadSheetLogicalFormulasGallery, ftLogical)
GM_FORMULAS_GALLERY(TgmSpreadSheetTextFormulasGallery, ftText)
GM_FORMULAS_GALLERY(TgmSpreadSheetDateAndTimeFormulasGallery, ftDateTime)
GM_FORMULAS_GALLERY(TgmSpreadSheetLookupAndReferenceFormulasGallery, ftLookupAndReference)
GM_FORMULAS_GALLERY(TgmSpreadSheetMathAndTrigFormulasGallery, ftMath)
GM_FORMULAS_GALLERY(TgmSpreadSheetStatisticalFormulasGallery, ftStatistical)
GM_FORMULAS_GALLERY(TgmSpreadSheetInformationFormulasGallery, ftInformation)
GM_FORMULAS_GALLERY(TgmSpreadSheetCompatibilityFormulasGallery, ftCompatibility)
#undef GM_FORMULAS_GALLERY

// The page-setup commands: enabled while no cell is edited in place; they
// open the Page Setup dialog of the active sheet at their page.
class TgmSpreadSheetCustomPageSetupAction : public TgmSpreadSheetAction
{
public:
    TgmSpreadSheetCustomPageSetupAction(QObject* AOwner, int APageIndex);
    bool IsEnabled() override;

protected:
    void DoExecute() override;

private:
    int FPageIndex;
};

class TgmSpreadSheetMorePaperSizes : public TgmSpreadSheetCustomPageSetupAction
{
public:
    explicit TgmSpreadSheetMorePaperSizes(QObject* AOwner);
};

class TgmSpreadSheetMorePageMargins : public TgmSpreadSheetCustomPageSetupAction
{
public:
    explicit TgmSpreadSheetMorePageMargins(QObject* AOwner);
};
