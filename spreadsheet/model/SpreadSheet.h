#pragma once
// The workbook: it owns the sheets and everything else a document consists of,
// and keeps them consistent. Every change is made inside nestable update locks
// and marks change flags; when the outermost lock ends the flags are processed
// in a fixed order (sheets' own changes, data with recalculation, layout,
// modified flag) and listeners and events are told.
//
// The workbook is the model half of the spreadsheet control: the widget that
// shows it implements IgmSpreadSheetControlHost and forwards input to the
// controllers. A workbook without a host works headless (files, tests).

#include "spreadsheet/model/styles/CellStyleOwner.h"
#include "spreadsheet/model/base/Changes.h"
#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/base/Listeners.h"
#include "spreadsheet/model/SpreadSheetServices.h"
#include "spreadsheet/model/base/UnkeptContent.h"
#include "spreadsheet/model/ViewList.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <utility>
#include <functional>
#include <memory>
#include <vector>

class IgmSpreadSheetDialogs;
class IgmSpreadSheetPopupMenu;
class QIODevice;
class TgmSpreadSheetCustomFormat;
struct TgmSpreadSheetCellData;
class TgmSpreadSheetHyperlink;
class TgmSpreadSheetDefinedNames;
class TgmSpreadSheetExternalLinks;
class TgmSpreadSheetFormulaController;
class TgmSpreadSheetHistory;
class TgmSpreadSheetTableView;
class TgmSpreadSheetCustomProtectionOptions;
class TgmSpreadSheetWorkbookProtectionOptions;
class TgmSpreadSheetOptionsBehavior;
class TgmSpreadSheetOptionsView;
class TgmSpreadSheetPageControl;
class TgmSpreadSheetDefaultCellStyle;
class TgmSpreadSheetFormattedSharedStringCache;
class TgmSpreadSheetSharedImages;
class TgmSpreadSheetSharedStringTable;

// What the workbook asks of the widget that shows it.
class IgmSpreadSheetControlHost
{
public:
    virtual ~IgmSpreadSheetControlHost() = default;
    // The client rectangle, without the sheet-tab bar.
    virtual QRect ClientBounds() const = 0;
    virtual void InvalidateRect(const QRect& r) = 0;
    // The bounds or the active sheet changed: scroll bars, layout, repaint.
    virtual void BoundsChanged() = 0;
    // The active sheet's cell hint is hidden when another sheet is activated.
    virtual void HideCellHint() {}
    // Empties the system clipboard (a sheet whose area it holds is removed).
    virtual void EmptyClipboard() {}
    // The outermost update lock begins with the given snapshot mode, or ends:
    // the widget shows a snapshot of itself meanwhile.
    virtual void LockedStateBegins(TgmLockedStateImageMode mode) { Q_UNUSED(mode); }
    virtual void LockedStateEnds() {}
};

// Makes the layout of a sheet; the sheet view installs one so that the
// model's sheets get its layouts (nullptr: the sheet keeps the empty base).
using TgmSpreadSheetViewInfoFactory =
    std::function<std::unique_ptr<TgmSpreadSheetCustomViewViewInfo>(TgmSpreadSheetCustomView* AView)>;

class TgmCustomSpreadSheet : public virtual IuiInterface,
                             public IgmSpreadSheetFormatSettingsOwner,
                             public IgmSpreadSheetCellStyleOwner
{
public:
    TgmCustomSpreadSheet();
    ~TgmCustomSpreadSheet() override;
    TgmCustomSpreadSheet(const TgmCustomSpreadSheet&) = delete;
    TgmCustomSpreadSheet& operator=(const TgmCustomSpreadSheet&) = delete;

    // Sheets
    // Adds a sheet with the caption (a free "Sheet%d" when empty); a caption
    // that a sheet has already (ignoring case) answers that sheet.
    TgmSpreadSheetCustomView* AddSheet(const QString& caption = QString(),
                                       TgmSpreadSheetCustomViewClass viewClass = nullptr);
    // Inserts a sheet at the index (-1: the active sheet's position) and
    // activates it; nullptr when the workbook structure is protected.
    TgmSpreadSheetCustomView* InsertSheet(int index, const QString& caption = QString(),
                                          TgmSpreadSheetCustomViewClass viewClass = nullptr);
    // Destroys the sheet; the next visible sheet becomes active when it was.
    void DeleteSheet(TgmSpreadSheetCustomView* sheet);
    TgmSpreadSheetCustomView* GetSheetByName(const QString& caption) const;
    TgmSpreadSheetCustomView* Sheets(int index) const;
    int SheetCount() const { return FSheets.Count(); }
    TgmSpreadSheetCustomView* VisibleSheets(int index) const;
    int VisibleSheetCount() const { return int(FVisibleSheets.size()); }
    TgmSpreadSheetCustomView* ActiveSheet() const;
    void SetActiveSheet(TgmSpreadSheetCustomView* sheet);
    TgmSpreadSheetTableView* ActiveSheetAsTable() const;
    int ActiveSheetIndex() const { return FActiveSheetIndex; }
    void SetActiveSheetIndex(int value);
    QString GetUniqueSheetCaption(const QString& caption) const;

    // Empties the workbook for a load: no sheets, names or links are left.
    void ClearAll();

    // Loading and saving through the format registry
    // Reads the whole file, then loads it with the format of its extension,
    // or with the first format that recognises the content.
    virtual void LoadFromFile(const QString& AFileName);
    // Loads with the first registered format that recognises the content.
    void LoadFromStream(QIODevice& AStream);
    virtual void LoadFromStream(QIODevice& AStream, const TgmSpreadSheetCustomFormat* AFormat);
    // Writes a temporary file beside the target and renames it into place:
    // a failed save leaves the old file as it was.
    virtual void SaveToFile(const QString& AFileName);
    // Saves in AFormat whatever the file's extension says (two formats may
    // share one, as XML Spreadsheet and the XML document do).
    void SaveToFile(const QString& AFileName, const TgmSpreadSheetCustomFormat* AFormat);
    // nullptr: the native format.
    virtual void SaveToStream(QIODevice& AStream, const TgmSpreadSheetCustomFormat* AFormat = nullptr);
    // A load that fails puts the workbook back as it was (its content, its
    // Modified flag, its document password and its undo steps) and raises
    // the reader's error.
    virtual void InternalLoadFromStream(QIODevice& AStream, const TgmSpreadSheetCustomFormat* AFormat,
                                        const std::function<void(TgmCustomSpreadSheet*, int)>& AProgress);
    virtual void InternalSaveToStream(QIODevice& AStream, const TgmSpreadSheetCustomFormat* AFormat,
                                      const std::function<void(TgmCustomSpreadSheet*, int)>& AProgress);
    // The workbook data stored with a form: a 32-bit length, then the
    // workbook in the native format.
    void ReadBinaryData(QIODevice& AStream);
    void WriteBinaryData(QIODevice& AStream);
    // The whole workbook in the native format, and the workbook's content
    // put back from such a snapshot: an undo step that removes sheets keeps
    // one. Restoring is no load: the file name, the document password and
    // the format settings stay, and the history's clear waits for the
    // running step like any other.
    QByteArray WriteSnapshot();
    void RestoreSnapshot(const QByteArray& AData);

    // Update lock and change processing
    void BeginUpdate(TgmLockedStateImageMode mode = lsimNever);
    void EndUpdate();
    bool IsLocked() const;
    bool ProcessingChanges() const { return FProcessingChanges; }
    virtual void AddChanges(TgmSpreadSheetChanges changes);
    void LayoutChanged() { AddChanges({sscLayout}); }
    TgmSpreadSheetChanges Changes() const { return FChanges; }
    // Grows with every change reported to the workbook: answers worked out
    // from the cells may be kept while it stays the same.
    quint64 ChangeCount() const { return FChangeCount; }

    // Listeners: any object implementing one or more listener interfaces.
    void AddListener(IuiInterface* listener);
    void RemoveListener(IuiInterface* listener);
    TgmSpreadSheetListeners& Listeners() { return *FListeners; }

    // Structure protection and the document password
    void Protect();
    void Unprotect();
    // The unprotect road the workbook and its sheets share: asks for the
    // password when the options hold one and removes the protection.
    void UnprotectOptions(TgmSpreadSheetCustomProtectionOptions* options);
    // Asks for a document password; False abandons the load silently.
    virtual bool DoGetPassword(QString& password);
    const QString& Password() const { return FPassword; }
    // The warnings of the last LoadFromFile or SaveToFile (what a format
    // could not read or keep); taking them empties the list.
    QStringList TakeFilerWarnings() { return std::exchange(FFilerWarnings, {}); }
    // What the last read file held that this workbook does not keep; empty
    // once a save has written the file without it, or for a new document.
    TgmSpreadSheetUnkeptContent UnkeptContent() const { return FUnkeptContent; }
    void AddUnkeptContent(TgmSpreadSheetUnkeptKind AKind) { FUnkeptContent.Include(AKind); }
    void ClearUnkeptContent() { FUnkeptContent = {}; }
    void SetPassword(const QString& value) { FPassword = value; }

    bool Modified() const { return FModified; }
    void SetModified(bool value);

    TgmBiDiMode BiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TgmBiDiMode value);
    // The reading order in effect: the active sheet's, else the control's own.
    TgmBiDiMode ActualBiDiMode() const { return FActualBiDiMode; }

    // IgmSpreadSheetFormatSettingsOwner
    bool GetR1C1Reference() const override;
    TgmSpreadSheetDateTimeSystem GetActualDateTimeSystem() const override;

    // Styles and texts
    // The interned styles with their part tables and the default style.
    TgmSpreadSheetCellStyles* CellStyles() const { return FCellStyles.get(); }
    // The interned cell texts.
    TgmSpreadSheetSharedStringTable* StringTable() const { return FStringTable.get(); }
    // The editable default style: every cell without a style of its own
    // shows it.
    TgmSpreadSheetDefaultCellStyle* DefaultCellStyle() const { return FDefaultCellStyle.get(); }
    // The interned pictures of the picture containers.
    TgmSpreadSheetSharedImages* SharedImages() const { return FSharedImages.get(); }
    // The laid-out rich texts of the cells.
    TgmSpreadSheetFormattedSharedStringCache* FormattedSharedStringCache() const
    {
        return FFormattedSharedStringCache.get();
    }
    // IgmSpreadSheetCellStyleOwner, for the default cell style: a change of
    // it formats the cells again, re-fits the active sheet and marks the
    // layout and the document modified; it records no undo steps.
    TgmSpreadSheetFormatSettings* GetFormatSettings() const override;
    void CellStyleChanged() override;
    void CellStyleChanging() override {}
    void ProcessStyleChanges(TgmSpreadSheetCellStyleHandle*, TgmSpreadSheetCellStyleHandle*) override {}
    TgmSpreadSheetCellStyles* GetCellStyles() const override { return FCellStyles.get(); }

    TgmSpreadSheetStates& State() { return FState; }
    bool IsDestroying() const { return FIsDestroying; }

    // Owned parts
    // The workbook's own settings, or a file format's during a load or save.
    TgmSpreadSheetFormatSettings* FormatSettings() const { return FFormatSettings.get(); }
    // Puts other settings in place for a read or write of formula text in a
    // format's own notation (a clipboard format reads and writes while the
    // workbook stays open) and hands the previous ones back.
    std::unique_ptr<TgmSpreadSheetFormatSettings> ExchangeFormatSettings(
        std::unique_ptr<TgmSpreadSheetFormatSettings> ASettings);
    TgmSpreadSheetFormulaController* FormulaController() const { return FFormulaController.get(); }
    // Installs the formula engine's controller in place of the idle base.
    void SetFormulaController(std::unique_ptr<TgmSpreadSheetFormulaController> controller);
    TgmSpreadSheetHistory* History() const { return FHistory.get(); }
    TgmSpreadSheetDefinedNames* DefinedNames() const { return FDefinedNames.get(); }
    TgmSpreadSheetExternalLinks* ExternalLinks() const { return FExternalLinks.get(); }
    TgmSpreadSheetWorkbookProtectionOptions* OptionsProtection() const { return FOptionsProtection.get(); }
    TgmSpreadSheetOptionsBehavior* OptionsBehavior() const { return FOptionsBehavior.get(); }
    TgmSpreadSheetOptionsView* OptionsView() const { return FOptionsView.get(); }
    // The sheet tab bar's settings.
    TgmSpreadSheetPageControl* PageControl() const { return FPageControl.get(); }
    // Copy the given options into the workbook's own.
    void SetOptionsBehavior(const TgmSpreadSheetOptionsBehavior& value);
    void SetOptionsView(const TgmSpreadSheetOptionsView& value);
    TuiScaleFactor* ScaleFactor() const { return FScaleFactor.get(); }

    // The widget that shows the workbook (nullptr when headless).
    IgmSpreadSheetControlHost* Host() const { return FHost; }
    // The layouts of the sheets: existing sheets get a new one at once, new
    // sheets from then on.
    const TgmSpreadSheetViewInfoFactory& ViewInfoFactory() const { return FViewInfoFactory; }
    void SetViewInfoFactory(TgmSpreadSheetViewInfoFactory AFactory);
    // The controllers of the sheets, the same way.
    const TgmSpreadSheetControllerFactory& ControllerFactory() const { return FControllerFactory; }
    void SetControllerFactory(TgmSpreadSheetControllerFactory AFactory);
    void SetHost(IgmSpreadSheetControlHost* host) { FHost = host; }
    QRect ClientBounds() const;
    void InvalidateRect(const QRect& r);
    // What the program or a test installed for this workbook: dialogs,
    // painters, engines, the link opener (see SpreadSheetServices.h).
    TgmSpreadSheetServices& Services() { return FServices; }
    const TgmSpreadSheetServices& Services() const { return FServices; }
    void SetServices(const TgmSpreadSheetServices& services) { FServices = services; }
    // The dialogs of the services (nullptr: every question is cancelled).
    IgmSpreadSheetDialogs* Dialogs() const { return FServices.Dialogs(); }
    void SetDialogs(IgmSpreadSheetDialogs* dialogs) { FServices.SetDialogs(dialogs); }

    // Called back by the sheets
    void SheetVisibilityChanged();
    void ChangeSheetIndex(TgmSpreadSheetCustomView* sheet, int index);
    // Commits an open in-place edit.
    void CommitEditing();
    void PackSheets();
    virtual void AfterLoad();
    void DoLayoutChanged();
    void DoSelectionChanged(TgmSpreadSheetCustomView* sheet);
    void DoHistoryChanged();
    // A worksheet is about to move its focused cell to (AColumn, ARow):
    // False when a handler refuses it.
    bool DoActiveCellChanging(TgmSpreadSheetTableView* ASheet, int AColumn, int ARow);
    // In-place editing of a worksheet's focused cell: about to start (False:
    // a handler refused it), the editor set up, its start text (a handler
    // may change it), its text changed by typing, editing ended, and the
    // cell's value changed by the commit. The listeners hear of a start once
    // the editor is active (NotifyEditing), of a changed text and of the end
    // before the events.
    bool DoEditing(TgmSpreadSheetTableView* ASheet);
    void DoInitEdit(TgmSpreadSheetTableView* ASheet);
    void DoInitEditValue(TgmSpreadSheetTableView* ASheet, QString& AValue);
    void DoEditChanged(TgmSpreadSheetTableView* ASheet);
    void DoEdited(TgmSpreadSheetTableView* ASheet);
    void DoEditValueChanged(TgmSpreadSheetTableView* ASheet);
    // The sheet tab bar's events; the context-popup and new-tab notices
    // answer whether a handler took care of it.
    bool DoPageControlContextPopup(const QPoint& APoint, IgmSpreadSheetPopupMenu* AMenu);
    // The cells' and headers' context menu, built, before it shows; answers
    // whether a handler took care of it.
    bool DoTableViewContextPopup(const QPoint& APoint, IgmSpreadSheetPopupMenu* AMenu);
    bool DoPageControlNewTabButtonClick();
    void DoPageControlTabStartDrag(int AIndex);
    void DoPageControlTabDragAndDrop(int AOldIndex, int ANewIndex, bool& AAccept);
    void DoPageControlTabEndDrag(int AOldIndex, int ANewIndex);
    // Sorting compares two values of a sheet: the handler may change AResult
    // (below 0: A first, 0: equal, above 0: B first).
    void DoCompare(TgmSpreadSheetCustomView* ASheet, const TgmSpreadSheetCellData& A, const TgmSpreadSheetCellData& B,
                   int& AResult);

    // Events
    std::function<void(TgmCustomSpreadSheet*)> OnActiveSheetChanged;
    std::function<void(TgmCustomSpreadSheet*)> OnDataChanged;
    std::function<void(TgmCustomSpreadSheet*)> OnLayoutChanged;
    std::function<void(TgmCustomSpreadSheet*)> OnModifiedChanged;
    std::function<void(TgmCustomSpreadSheet*)> OnHistoryChanged;
    std::function<void(TgmSpreadSheetCustomView*)> OnSelectionChanged;
    std::function<void(TgmSpreadSheetTableView*, int AColumn, int ARow, bool& AAllow)> OnActiveCellChanging;
    std::function<void(TgmSpreadSheetTableView*, bool& AAllow)> OnEditing;
    std::function<void(TgmSpreadSheetTableView*)> OnInitEdit;
    std::function<void(TgmSpreadSheetTableView*, QString& AValue)> OnInitEditValue;
    std::function<void(TgmSpreadSheetTableView*)> OnEditChanged;
    std::function<void(TgmSpreadSheetTableView*)> OnEdited;
    std::function<void(TgmSpreadSheetTableView*)> OnEditValueChanged;
    std::function<bool(TgmCustomSpreadSheet*, QString&)> OnGetPassword;
    // A hyperlink is executed: True when the handler took care of it.
    std::function<bool(TgmSpreadSheetHyperlink*)> OnHyperlinkExecute;
    // The sheet tabs: a right click (the menu is built; set AHandled to show
    // it yourself), the new-sheet button (AHandled: no sheet is added), and
    // a tab drag by sheet indexes (AAccept False refuses the drop place).
    std::function<void(TgmCustomSpreadSheet*, const QPoint&, bool& AHandled, IgmSpreadSheetPopupMenu*)>
        OnPageControlContextPopup;
    // A right click on the cells or headers of the active worksheet, with
    // the menu built (set AHandled to show it yourself).
    std::function<void(TgmSpreadSheetTableView*, const QPoint&, bool& AHandled, IgmSpreadSheetPopupMenu*)>
        OnTableViewContextPopup;
    std::function<void(TgmCustomSpreadSheet*, bool& AHandled)> OnPageControlNewTabButtonClick;
    std::function<void(TgmCustomSpreadSheet*, int AIndex)> OnPageControlTabStartDrag;
    std::function<void(TgmCustomSpreadSheet*, int AOldIndex, int ANewIndex, bool& AAccept)> OnPageControlTabDragAndDrop;
    std::function<void(TgmCustomSpreadSheet*, int AOldIndex, int ANewIndex)> OnPageControlTabEndDrag;
    std::function<void(TgmSpreadSheetCustomView* ASheet, const TgmSpreadSheetCellData& A,
                       const TgmSpreadSheetCellData& B, int& AResult)>
        OnCompare;
    // Progress of a load or save, in percent.
    std::function<void(TgmCustomSpreadSheet*, int)> OnProgress;

protected:
    virtual void ProcessChanges();
    virtual void SheetRemoving(TgmSpreadSheetCustomView* sheet);
    virtual void DoActiveSheetChanged();
    virtual void DoDataChanged();
    virtual void DoModifiedChanged();
    void ProtectionChanged();

private:
    std::pair<TgmSpreadSheetCustomView*, bool> CreateSheet(const QString& caption,
                                                           TgmSpreadSheetCustomViewClass viewClass);
    void RegisterSheet(std::unique_ptr<TgmSpreadSheetCustomView> sheet);
    void RebuildVisibleSheets();
    void CheckSheetsChanges();
    void UpdateBiDiMode();
    int IndexOf(const TgmSpreadSheetCustomView* sheet) const;
    // A load's reader is done with the sheet while it reads the next ones:
    // packs and fits it now (ADocumentSettings: the document's settings,
    // held aside while the reader's are in use).
    void CompleteSheetOnRead(TgmSpreadSheetCustomView& ASheet,
                             std::unique_ptr<TgmSpreadSheetFormatSettings>& ADocumentSettings);
    bool IsCompleteOnRead(const TgmSpreadSheetCustomView* ASheet) const;

    // The options come first: the format settings read them while they are built.
    std::unique_ptr<TgmSpreadSheetOptionsBehavior> FOptionsBehavior;
    std::unique_ptr<TgmSpreadSheetOptionsView> FOptionsView;
    TgmSpreadSheetViewInfoFactory FViewInfoFactory;
    TgmSpreadSheetControllerFactory FControllerFactory;
    int FActiveSheetIndex = -1;
    TgmBiDiMode FBiDiMode = bdLeftToRight;
    TgmBiDiMode FActualBiDiMode = bdLeftToRight;
    // The style and string tables outlive the sheets, whose cells hold
    // references into them.
    std::unique_ptr<TgmSpreadSheetCellStyles> FCellStyles;
    std::unique_ptr<TgmSpreadSheetSharedStringTable> FStringTable;
    std::unique_ptr<TgmSpreadSheetDefaultCellStyle> FDefaultCellStyle;
    std::unique_ptr<TgmSpreadSheetSharedImages> FSharedImages;
    // Holds references to strings and fonts: emptied before the sheets go.
    std::unique_ptr<TgmSpreadSheetFormattedSharedStringCache> FFormattedSharedStringCache;
    std::unique_ptr<TgmSpreadSheetFormatSettings> FFormatSettings;
    std::unique_ptr<TgmSpreadSheetFormulaController> FFormulaController;
    std::unique_ptr<TgmSpreadSheetHistory> FHistory;
    std::unique_ptr<TgmSpreadSheetDefinedNames> FDefinedNames;
    std::unique_ptr<TgmSpreadSheetExternalLinks> FExternalLinks;
    std::unique_ptr<TgmSpreadSheetListeners> FListeners;
    bool FModified = false;
    std::unique_ptr<TgmSpreadSheetWorkbookProtectionOptions> FOptionsProtection;
    std::unique_ptr<TgmSpreadSheetPageControl> FPageControl;
    QString FPassword;
    QStringList FFilerWarnings;
    TgmSpreadSheetUnkeptContent FUnkeptContent;
    std::unique_ptr<TuiScaleFactor> FScaleFactor;
    int FScaleFactorListener = 0;
    TgmSpreadSheetChanges FChanges;
    int FLockCount = 0;
    bool FProcessingChanges = false;
    quint64 FChangeCount = 0;
    TgmSpreadSheetViewList FSheets;
    TgmSpreadSheetStates FState;
    std::vector<TgmSpreadSheetCustomView*> FVisibleSheets;
    // The sheets the load in progress packed and fitted as soon as they were
    // read: its end packs and fits the others, and of these only the rows
    // changed since.
    std::vector<TgmSpreadSheetCustomView*> FSheetsCompleteOnRead;
    bool FIsDestroying = false;
    // ClearAll is deleting every sheet.
    bool FClearingAll = false;
    IgmSpreadSheetControlHost* FHost = nullptr;
    TgmSpreadSheetServices FServices;

    friend class TgmSpreadSheetCustomView;
};

// The published workbook component.
class TgmSpreadSheet : public TgmCustomSpreadSheet
{
};
