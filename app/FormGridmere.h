#pragma once
// The program's one window: the ribbon with its quick-access toolbar and
// the backstage view of the application button, the place of the formula
// bar, the workbook control and the status bar. The form owns the document
// life cycle (new, open, save, save as, the questions asked before work is
// lost, the title and the modified state), the recent documents and folders
// and the per-user configuration files. Every question and file dialog goes
// through the program's dialog service, so tests script the answers.

#include "app/FormActions.h"
#include "app/GridmereApplication.h"

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class TgmSpreadSheetCustomFormat;
class QLabel;
class QTextBrowser;
class QUrl;
class TgmRibbonRecentDocumentsController;
class TgmSpreadSheet;
class TgmSpreadSheetControl;
class TgmSpreadSheetFormulaBar;
class TgmSpreadSheetReportLnk;
class TgmSpreadSheetTableView;
class TuiActionList;
class TuiBackstageGalleryControl;
class TuiIniFile;
class TuiBackstageGalleryItem;
class TuiBackstageView;
class TuiBackstageViewTabSheet;
class TuiRibbon;
class TuiRibbonColorGalleryItem;
class TuiRibbonStatusBar;
class TuiStatusBarIndicator;
class TFormFileProgress;
class IgmSpreadSheetDialogs;
class TgmSpreadSheetServices;
class QListWidget;
class QWidget;

class TFormGridmere : public QMainWindow
{
    Q_OBJECT

public:
    // AArguments: the command line without the program's name. The form's
    // workbook starts with AServices (the program's, gmProgramServices).
    TFormGridmere(const QStringList& AArguments, const TgmSpreadSheetServices& AServices,
                  QWidget* AParent = nullptr);
    ~TFormGridmere() override;

    // The document
    const QString& CurrentFilePath() const { return fCurrentFilePath; }
    void SetCurrentFilePath(const QString& AValue);
    bool Modified() const { return fDocumentModifications != 0; }
    void SetModified(bool AValue);
    const QString& ConfigFolder() const { return fConfigFolder; }
    bool Prepared() const { return fPrepared; }
    TgmRibbonRecentDocumentsController* RecentDocumentsController() const { return FRecentDocumentsController.get(); }

    // The parts
    TgmSpreadSheetControl* SpreadSheetControl() const { return FSpreadSheetControl; }
    TgmSpreadSheet& SpreadSheet() const;
    // The form's own report link, which its designer edits
    // (FormGridmerePrinting.cpp).
    TgmSpreadSheetReportLnk& SpreadSheetLink() const { return *FSpreadSheetLink; }
    // Opens the designer of the form's report link.
    void DesignReport();
    TuiRibbon* Ribbon() const { return FRibbon; }
    TuiBackstageView* BackstageView() const { return FBackstageView; }
    TuiRibbonStatusBar* StatusBar() const { return FStatusBar; }
    QLabel* StatusText() const { return FStatusText; }
    TuiStatusBarIndicator* ModifiedIndicator() const { return FModifiedIndicator; }
    // The status bar's progress of a long load or save.
    TFormFileProgress& FileProgress() const { return *FFileProgress; }
    QWidget* FormulaBarPlace() const { return FFormulaBarPlace; }
    TgmSpreadSheetFormulaBar* FormulaBar() const { return FFormulaBar; }
    QTextBrowser* WebBrowser() const { return FWebBrowser; }
    TuiBackstageGalleryControl* RecentDocumentsGallery() const { return FRecentDocumentsGallery; }
    TuiBackstageGalleryControl* RecentPathsGallery() const { return FRecentPathsGallery; }
    TuiRibbonColorGalleryItem* FillColorGallery() const { return FFillColorGallery; }
    TuiRibbonColorGalleryItem* FontColorGallery() const { return FFontColorGallery; }
    TuiBackstageViewTabSheet* OpenTab() const { return FOpenTab; }
    TuiBackstageViewTabSheet* SaveAsTab() const { return FSaveAsTab; }
    TuiBackstageViewTabSheet* AboutTab() const { return FAboutTab; }
    QAction* Action(TFormAction AKey) const { return FActions[AKey]; }
    TuiActionList* ActionList() const { return FActionList; }
    // The splash window to close when the form is first shown.
    void SetSplash(QWidget* ASplash) { FSplash = ASplash; }

    // The commands
    void gmSpreadSheetNewDocumentExecute();
    void gmSpreadSheetOpenDocumentExecute();
    void gmSpreadSheetSaveDocumentExecute();
    void gmSpreadSheetSaveDocumentAsExecute();
    void ActionExitExecute();
    // False when the user keeps the window open.
    bool FormCloseQuery();
    bool OpenDocumentFile(const QString& AFileName);
    bool OpenDocumentWithDialog(const QString& AInitialFolder);

    // The backstage view
    void bvgcRecentDocumentsItemClick(TuiBackstageGalleryItem* AItem);
    void bvgcCurrentFolderItemClick(TuiBackstageGalleryItem* AItem);
    void btnBrowsePathClick();
    void bvgcLocationsItemClick();
    // The about page's links.
    void WebBrowserLinkClicked(const QUrl& AUrl);

protected:
    void showEvent(QShowEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;
    bool event(QEvent* AEvent) override;

private:
    void FormCreate(const QStringList& AArguments);
    void FormShow();
    void FormDestroy();
    void LoadRibbonLayout(const TuiIniFile& ALayout);
    void SaveRibbonLayout(TuiIniFile& ALayout) const;
    void CreateActions();
    void BindDocumentActions();
    void BindEditingActions();
    void BindViewActions();
    // Print, Print Preview and Export to PDF (FormGridmerePrinting.cpp).
    void BindPrintingActions();
    // The galleries of the page layout and of the functions
    // (FormGridmereGalleries.cpp).
    void BindGalleries();
    // Updates the commands at once (their subjects changed) and enables
    // AutoSum as the selection allows.
    void UpdateEditingActions();
    // Checks the header and grid-line items as the active sheet shows them.
    void UpdateViewActions();
    // Runs a command on the active worksheet (none: nothing happens); a
    // refusal of the sheet is shown, never thrown into the event loop.
    void RunSheetCommand(const std::function<void(TgmSpreadSheetTableView&)>& ACommand);
    void CreateRibbon();
    void BindColorGalleries();
    void BindFontBoxes();
    // The item is enabled as the action is.
    void BindEnabling(QAction* AAction, QWidget* AItem);
    void CreateBackstageView();
    void CreateBackstageLocations();
    void CreateAboutPage();
    void CreateStatusBar();
    // The formula bar in its place above the sheet (FormGridmereFormulaBar.cpp).
    void CreateFormulaBar();
    void QuerySaveChanges(bool& AContinue);
    // Saves to the file; False (reported) when it failed.
    bool SaveDocumentTo(const QString& AFileName);
    // Tells the warnings of the last load or save of AFileName, if any.
    void ShowFilerWarnings(const QString& AFileName);
    bool SaveDocumentAs(const QString& AInitialFolder);
    void UpdateBackstageTabLayout();
    void ShowLocationPanes();
    void UpdateStatusAddress();
    void DrawColorGlyph(TuiRibbonColorGalleryItem* AItem, const QImage& APicture);
    IgmSpreadSheetDialogs* Dialogs() const;
    int Ask(const QString& AText, const QString& ACaption, int AKind, int AButtons);

    int fDocumentModifications = 0;
    QString fCurrentFilePath;
    // The format Save As chose for the current file (nullptr: by its name).
    const TgmSpreadSheetCustomFormat* fCurrentSaveFormat = nullptr;
    QString fConfigFolder;
    bool fPrepared = false;
    bool fShown = false;
    std::unique_ptr<TgmRibbonRecentDocumentsController> FRecentDocumentsController;
    TFormActionList FActions;
    // The commands with a class of their own: their targets, idle updates
    // and the guard that shows what a command let out.
    TuiActionList* FActionList = nullptr;
    TgmEventErrorGuard FCommandErrors;

    TgmSpreadSheetControl* FSpreadSheetControl = nullptr;
    QAction* FExportToPdfAction = nullptr;
    QAction* FDesignReportAction = nullptr;
    // Made where its class is known: shared_ptr keeps the deleter.
    std::shared_ptr<TgmSpreadSheetReportLnk> FSpreadSheetLink;
    TuiRibbon* FRibbon = nullptr;
    TuiBackstageView* FBackstageView = nullptr;
    TuiRibbonStatusBar* FStatusBar = nullptr;
    QLabel* FStatusText = nullptr;
    TuiStatusBarIndicator* FModifiedIndicator = nullptr;
    std::unique_ptr<TFormFileProgress> FFileProgress;
    QWidget* FFormulaBarPlace = nullptr;
    TgmSpreadSheetFormulaBar* FFormulaBar = nullptr;
    QTextBrowser* FWebBrowser = nullptr;
    TuiRibbonColorGalleryItem* FFillColorGallery = nullptr;
    TuiRibbonColorGalleryItem* FFontColorGallery = nullptr;
    QImage FFillColorPicture;
    QImage FFontColorPicture;

    TuiBackstageViewTabSheet* FOpenTab = nullptr;
    TuiBackstageViewTabSheet* FSaveAsTab = nullptr;
    TuiBackstageViewTabSheet* FAboutTab = nullptr;
    QWidget* FTabCaptionPanel = nullptr;
    QLabel* FTabCaptionLabel = nullptr;
    QWidget* FLocationsMain = nullptr;
    QListWidget* FLocations = nullptr;
    QWidget* FRecentDocumentsPane = nullptr;
    QWidget* FRecentPathsPane = nullptr;
    TuiBackstageGalleryControl* FRecentDocumentsGallery = nullptr;
    TuiBackstageGalleryControl* FRecentPathsGallery = nullptr;

    QPointer<QWidget> FSplash;
    QString FStatusAddress;
};
