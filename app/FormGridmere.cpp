/*
 * Builds the main window of a spreadsheet program and joins its parts: the ribbon, the formula
 * bar's place, the sheet, the status bar and the backstage view all work on one workbook held by
 * the spreadsheet control. Commands run through the shared action list, and the workbook's events
 * come back to keep the status bar, the check items and the count of unsaved changes up to date.
 * Opening, saving, starting anew and closing all turn on that count and on the current file path.
 * The constructor builds the parts in a fixed order and the first showing completes the start;
 * loaded state is written back on destruction.
 */
#include "app/FormGridmere.h"

#include "app/AboutPage.h"
#include "app/FileProgress.h"
#include "app/FormGridmereMessages.h"
#include "app/FormGridmereRibbon.h"
#include "app/RibbonGlyphs.h"
#include "app/RecentDocuments.h"
#include "app/UpdateCheck.h"
#include "platform/AppDataFolder.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/Localizer.h"
#include "platform/LocalizerListeners.h"
#include "platform/Graphics.h"
#include "platform/widgets/ActionList.h"
#include "platform/widgets/BackstageGallery.h"
#include "platform/widgets/BackstageView.h"
#include "platform/widgets/ColorGallery.h"
#include "platform/widgets/Ribbon.h"
#include "platform/widgets/RibbonStatusBar.h"
#include "spreadsheet/actions/SpreadSheetAction.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/formats/crypto/OLECryptoContainer.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/io/FormatRegistry.h"
#include "spreadsheet/model/io/OpenFailure.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/view/ClipboardHelper.h"
#include "spreadsheet/view/InplaceEdit.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <utility>

namespace {

// The program's name, the same in every language: the caption of its
// message boxes and the end of the window title.
const QString ProgramCaption = QStringLiteral("Gridmere");
const QString TitleSuffix = QStringLiteral(" - Gridmere");
const QString ConfigFolderName = QStringLiteral("Quorvane");
const QString RecentDocumentsFileName = QStringLiteral("XRecentDocuments.ini");
const QString LayoutFileName = QStringLiteral("XConfig.ini");
const QString RibbonSection = QStringLiteral("Ribbon");
const QString QuickAccessItemsKey = QStringLiteral("QuickAccessItems");
constexpr int RecentMaxCount = 19;

// The format a save uses: the one chosen in the dialog when the name has
// its extension (two formats may share one), else the one the name says.
TgmSpreadSheetCustomFormatClass SaveFormat(const QString& AFileName, TgmSpreadSheetCustomFormatClass AChosen)
{
    // GetExt() carries a leading character that mid(1) drops before the comparison, so a chosen
    // ".xls" matches "REPORT.XLS". With no format chosen, or another extension typed, the name
    // decides below.
    if (AChosen && QFileInfo(AFileName).suffix().compare(AChosen->GetExt().mid(1), Qt::CaseInsensitive) == 0)
        return AChosen;
    // Stays null unless Find sets it, and the null is then handed on to SaveToFile.
    TgmSpreadSheetCustomFormatClass format = nullptr;
    gmSpreadSheetFormatsRepository()->Find(AFileName, format);
    return format;
}

// The extension of the save filter's entry at AIndex ("" when it has none
// or several).
QString FilterExtension(const QString& AFilter, int AIndex)
{
    // The filter is a flat run of caption and pattern pairs, "caption|patterns|caption|patterns",
    // so the patterns of entry 0 are part 1 and those of entry 2 are part 5.
    const QStringList parts = AFilter.split(u'|');
    const qsizetype at = qsizetype(AIndex) * 2 + 1;
    // An index of -1, which SaveDocumentAs starts with, and one past the last pair both give no
    // extension: with two pairs, entry 2 would need part 5 of 4.
    if (AIndex < 0 || at >= parts.size())
        return QString();
    // An entry such as "*.xls;*.xlt" gives two patterns and so no single answer; the caller then
    // falls back to its default extension.
    const QStringList patterns = parts[at].split(u';', Qt::SkipEmptyParts);
    if (patterns.size() != 1 || !patterns[0].startsWith(QStringLiteral("*.")))
        return QString();
    return patterns[0].mid(2);
}

} // namespace

// The order of the steps matters. The spreadsheet control must exist before SpreadSheet() is used,
// the actions before the ribbon and the backstage view that show them, and all the parts before
// FormCreate, which fills the galleries and may already open a file.
TFormGridmere::TFormGridmere(const QStringList& AArguments, const TgmSpreadSheetServices& AServices,
                             QWidget* AParent)
    : QMainWindow(AParent), FCommandErrors(AServices.Dialogs())
{
    setWindowTitle(ProgramCaption);
    resize(1224, 820);
    setMinimumSize(640, 480);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FRibbon = new TuiRibbon(central);
    layout->addWidget(FRibbon);

    // The formula bar's place above the sheet, with a splitter between
    // them.
    auto* splitter = new QSplitter(Qt::Vertical, central);
    splitter->setObjectName(QStringLiteral("uiSplitter"));
    FFormulaBarPlace = new QWidget(splitter);
    FFormulaBarPlace->setObjectName(QStringLiteral("FormulaBar"));
    FFormulaBarPlace->setMinimumHeight(24);
    FSpreadSheetControl = new TgmSpreadSheetControl(AServices, splitter);
    FSpreadSheetControl->setObjectName(QStringLiteral("SpreadSheet"));
    // Both widgets are the splitter's children already; adding them here settles their order,
    // which the indexes below rely on: 0 is the formula bar, 1 the sheet.
    splitter->addWidget(FFormulaBarPlace);
    splitter->addWidget(FSpreadSheetControl);
    // The sheet takes the extra height when the window grows, and it cannot be dragged down to
    // nothing.
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(1, false);
    splitter->setSizes({24, 600});
    layout->addWidget(splitter, 1);

    FStatusBar = new TuiRibbonStatusBar(central);
    layout->addWidget(FStatusBar);
    setCentralWidget(central);

    TgmSpreadSheet& book = SpreadSheet();
    // The engine is installed before FormCreate can load a file, so the formulas of a document
    // given on the command line find it in place.
    gmSpreadSheetInstallFormulaEngine(book);
    book.OptionsBehavior()->SetHistory(true);
    book.OptionsBehavior()->SetIterativeCalculation(true);
    book.OptionsView()->SetGridLineColor(clSilver);
    // The events are chained, not replaced: a copy of the earlier handler is kept and called
    // first, or whatever was listening before would go silent.
    auto previousHistory = book.OnHistoryChanged;
    book.OnHistoryChanged = [this, previousHistory](TgmCustomSpreadSheet* ASender) {
        if (previousHistory)
            previousHistory(ASender);
        // Each history event adds one to the count of changes. Loading or clearing a workbook may
        // raise such events too, so the methods that do so reset the count afterwards.
        SetModified(true);
    };
    auto previousSelection = book.OnSelectionChanged;
    book.OnSelectionChanged = [this, previousSelection](TgmSpreadSheetCustomView* AView) {
        if (previousSelection)
            previousSelection(AView);
        // This may be called before CreateStatusBar has run; UpdateStatusAddress then stores the
        // address and leaves the panel alone.
        UpdateStatusAddress();
    };
    auto previousActive = book.OnActiveSheetChanged;
    book.OnActiveSheetChanged = [this, previousActive](TgmCustomSpreadSheet* ASender) {
        if (previousActive)
            previousActive(ASender);
        UpdateStatusAddress();
    };

    // The form's texts are read from the message tables as its parts are
    // built, so the built-in Russian table is switched on first.
    TuiLocalizer::Instance().SetLocale(TuiLocalizer::LocaleRussian);
    CreateActions();
    CreateRibbon();
    CreateBackstageView();
    CreateStatusBar();
    CreateFormulaBar();
    FormCreate(AArguments);
}

// FormDestroy runs while the members and child widgets are still there; the base class deletes the
// children only after this body has finished.
TFormGridmere::~TFormGridmere()
{
    FormDestroy();
}

// Gives the control's own workbook under its fuller type. The cast is unchecked and relies on the
// control holding a TgmSpreadSheet; it cannot be called before the control is made.
TgmSpreadSheet& TFormGridmere::SpreadSheet() const
{
    return static_cast<TgmSpreadSheet&>(FSpreadSheetControl->SpreadSheet());
}

// May be null when the workbook has no dialog services, so the callers test it before use.
IgmSpreadSheetDialogs* TFormGridmere::Dialogs() const
{
    return SpreadSheet().Dialogs();
}

// Shows a message box and returns the button chosen, one of the mdr values. Without dialog
// services it answers for the user: a plain OK message counts as confirmed, and any question as
// cancelled, so a Yes/No question is not taken as Yes and unsaved changes stop a close.
int TFormGridmere::Ask(const QString& AText, const QString& ACaption, int AKind, int AButtons)
{
    IgmSpreadSheetDialogs* dialogs = Dialogs();
    if (!dialogs)
        return AButtons == mdbOk ? mdrOk : mdrCancel;
    return dialogs->ShowMessage(this, AText, ACaption, TgmMessageDialogKind(AKind), TgmMessageDialogButtons(AButtons));
}

// Actions -------------------------------------------------------------------

void TFormGridmere::CreateActions()
{
    // Creation comes first, since all the steps below look the actions up by key.
    FActions.Create(this);
    FActionList = new TuiActionList(this);
    // An exception thrown by a command's handler goes to the shared error handler, which was given
    // the dialogs in the constructor.
    FActionList->OnException = [this](std::exception_ptr AError) { FCommandErrors.Handle(AError); };
    // Only actions that are TgmBasicAction join the list; the cast gives null for the others, and
    // they are passed over.
    for (int key = 0; key < FormActionCount; ++key)
        if (auto* action = dynamic_cast<TgmBasicAction*>(FActions[TFormAction(key)]))
            FActionList->Add(action);
    BindDocumentActions();
    BindEditingActions();
    BindViewActions();
    BindPrintingActions();
    BindGalleries();
    // Short cuts reach the form's actions wherever the focus is in the window.
    addActions(findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly));
}

// New, Open and Save As are the spreadsheet's commands with the form's own
// handlers in place of their built-in behaviour (the form asks about
// unsaved changes and keeps its file name); Save and Exit are the form's
// actions, Exit closing the window under the closing rules.
void TFormGridmere::BindDocumentActions()
{
    // These three are spreadsheet commands, so the handler goes into OnExecute. The cast below is
    // unchecked: a key whose action is not a TgmBasicAction must not be put in this table.
    const std::pair<TFormAction, void (TFormGridmere::*)()> commandHandlers[] = {
        {faNewDocument, &TFormGridmere::gmSpreadSheetNewDocumentExecute},
        {faOpenDocument, &TFormGridmere::gmSpreadSheetOpenDocumentExecute},
        {faSaveDocumentAs, &TFormGridmere::gmSpreadSheetSaveDocumentAsExecute},
    };
    for (const auto& [key, handler] : commandHandlers)
        static_cast<TgmBasicAction*>(FActions[key])->OnExecute = [this, handler] { (this->*handler)(); };
    const std::pair<TFormAction, void (TFormGridmere::*)()> formHandlers[] = {
        {faSaveDocument, &TFormGridmere::gmSpreadSheetSaveDocumentExecute},
        {faExit, &TFormGridmere::ActionExitExecute},
    };
    // The form's own actions are enabled here because they are created disabled. Their handlers
    // take no argument; Qt drops the checked flag that triggered carries.
    for (const auto& [key, handler] : formHandlers) {
        FActions[key]->setEnabled(true);
        connect(FActions[key], &QAction::triggered, this, handler);
    }
}

// Headers and grid lines: the check items show what the active sheet shows
// and set the workbook's view options. A sheet that a file gave a setting of
// its own is put back to the workbook's, or the button would change nothing
// that the user sees.
namespace {

// One check item's ties to the model, held as pointers to members so that the same loops serve
// every such item: setting the workbook's option, reading what a sheet really shows, and setting
// the sheet's own override.
struct TViewOptionBinding
{
    TFormAction Key;
    void (TgmSpreadSheetOptionsView::*SetWorkbookOption)(bool);
    bool (TgmSpreadSheetTableViewOptions::*ActualOption)() const;
    void (TgmSpreadSheetTableViewOptions::*SetSheetOption)(TgmDefaultBoolean);
};

// The binding loop and the refresh loop both walk this table, so a new check item of this kind
// needs a row here and no further code in them.
const TViewOptionBinding ViewOptionBindings[] = {
    {faShowHeaders, &TgmSpreadSheetOptionsView::SetHeaders, &TgmSpreadSheetTableViewOptions::ActualHeaders,
     &TgmSpreadSheetTableViewOptions::SetHeaders},
    {faShowGrids, &TgmSpreadSheetOptionsView::SetGridLines, &TgmSpreadSheetTableViewOptions::ActualGridLines,
     &TgmSpreadSheetTableViewOptions::SetGridLines},
};

} // namespace

// Joins both directions: a click goes to the workbook's options, and a change of sheet or layout
// comes back to the check marks.
void TFormGridmere::BindViewActions()
{
    for (const TViewOptionBinding& binding : ViewOptionBindings) {
        QAction* action = FActions[binding.Key];
        action->setEnabled(true);
        action->setChecked(true);
        // The signal triggered comes from the user's activation and not from setChecked, so
        // UpdateViewActions can set the marks without running this again. The binding is captured
        // by value.
        connect(action, &QAction::triggered, this, [this, binding](bool AChecked) {
            (SpreadSheet().OptionsView()->*binding.SetWorkbookOption)(AChecked);
            if (TgmSpreadSheetTableView* sheet = SpreadSheet().ActiveSheetAsTable()) {
                TgmSpreadSheetTableViewOptions* options = sheet->Options();
                // Compares after the workbook's option is set. If the user turns grid lines off
                // and the sheet has its own "on", the actual value is still true, so the override
                // is dropped with bDefault and the sheet follows the workbook.
                if ((options->*binding.ActualOption)() != AChecked)
                    (options->*binding.SetSheetOption)(bDefault);
            }
            // The click has already flipped the mark; this sets it back to what the sheet really
            // shows.
            UpdateViewActions();
        });
    }
    TgmSpreadSheet& book = SpreadSheet();
    // OnActiveSheetChanged already holds the constructor's handler, so this adds a second link to
    // the chain: the status address is refreshed first, then the check marks.
    for (std::function<void(TgmCustomSpreadSheet*)>* event : {&book.OnActiveSheetChanged, &book.OnLayoutChanged}) {
        auto previous = *event;
        *event = [this, previous](TgmCustomSpreadSheet* ASender) {
            if (previous)
                previous(ASender);
            UpdateViewActions();
        };
    }
}

// Reads the marks from the active sheet. When the active sheet is not a table they stay as they
// were.
void TFormGridmere::UpdateViewActions()
{
    TgmSpreadSheetTableView* sheet = SpreadSheet().ActiveSheetAsTable();
    for (const TViewOptionBinding& binding : ViewOptionBindings)
        if (sheet)
            FActions[binding.Key]->setChecked((sheet->Options()->*binding.ActualOption)());
}

// Ribbon --------------------------------------------------------------------

void TFormGridmere::CreateRibbon()
{
    FRibbon->SetApplicationButtonCaption(sgmFormGridmereApplicationButton.Text());
    // The backstage view is made after the ribbon, so the lambda reads the member when the button
    // is clicked and not now.
    connect(FRibbon, &TuiRibbon::ApplicationButtonClicked, this, [this] { FBackstageView->Popup(); });
    TFormGridmereRibbonBuilder builder(FRibbon, FActions, this);
    builder.Build();
    // The builder is local to this method, so the two galleries are taken from it while it lives;
    // BindColorGalleries needs both set.
    FFillColorGallery = builder.FillColorGallery();
    FFontColorGallery = builder.FontColorGallery();
    BindColorGalleries();
}

// A colour gallery's glyph shows its colour.
void TFormGridmere::BindColorGalleries()
{
    // These are the base pictures. Each glyph is drawn anew from them and the current colour, so
    // one colour is not painted over another.
    FFillColorPicture = gmColorGalleryPicture(cgpFill);
    FFontColorPicture = gmColorGalleryPicture(cgpFont);
    connect(FFillColorGallery, &TuiRibbonColorGalleryItem::ColorChanged, this,
            [this] { DrawColorGlyph(FFillColorGallery, FFillColorPicture); });
    connect(FFontColorGallery, &TuiRibbonColorGalleryItem::ColorChanged, this,
            [this] { DrawColorGlyph(FFontColorGallery, FFontColorPicture); });
    // A colour picked is applied to the selection; the galleries show the
    // last colour picked, as a brush keeps its paint.
    const std::pair<TuiRibbonColorGalleryItem*, TFormAction> galleries[] = {
        {FFillColorGallery, faChangeFillColor},
        {FFontColorGallery, faChangeFontColor},
    };
    for (const auto& [gallery, key] : galleries) {
        auto* action = static_cast<TgmSpreadSheetValueAction*>(FActions[key]);
        BindEnabling(action, gallery);
        // ColorChanged above only redraws the glyph; ColorPicked is what carries a colour to the
        // command. The value is wrapped as a TColor, not a QColor. With the action as the context
        // object, the connection ends when the action goes.
        connect(gallery, &TuiRibbonColorGalleryItem::ColorPicked, action, [action](const QColor& AColor) {
            action->SetValue(QVariant::fromValue<TColor>(uiQColorToColor(AColor)));
        });
    }
    BindFontBoxes();
}

// Makes an item's enabled state follow its action's. The state is copied once first, because
// enabledChanged tells only of later changes.
void TFormGridmere::BindEnabling(QAction* AAction, QWidget* AItem)
{
    AItem->setEnabled(AAction->isEnabled());
    connect(AAction, &QAction::enabledChanged, AItem, &QWidget::setEnabled);
}

// The font boxes show the focused cell's font and apply what is chosen.
void TFormGridmere::BindFontBoxes()
{
    // The boxes are found by object name, so these names must match the ones given when the ribbon
    // is built. If either is missing, neither box is bound.
    auto* fontName = FRibbon->findChild<QFontComboBox*>(QStringLiteral("FontNameBox"));
    auto* fontSize = FRibbon->findChild<QComboBox*>(QStringLiteral("FontSizeBox"));
    if (!fontName || !fontSize)
        return;
    auto* nameAction = static_cast<TgmSpreadSheetValueAction*>(FActions[faChangeFontName]);
    auto* sizeAction = static_cast<TgmSpreadSheetValueAction*>(FActions[faChangeFontSize]);
    BindEnabling(nameAction, fontName);
    BindEnabling(sizeAction, fontSize);
    // What the user is typing into a box stays until Enter or leaving it:
    // the commands' idle update publishes the focused cell's font all the
    // time.
    const auto typing = [](QComboBox* ABox) { return ABox->lineEdit() && ABox->lineEdit()->isModified(); };
    // Typing sets the line edit's modified flag, and editingFinished, sent on Enter or on losing
    // the focus, clears it. From then on published values may replace the text again.
    for (QComboBox* box : {static_cast<QComboBox*>(fontName), fontSize})
        if (QLineEdit* edit = box->lineEdit())
            connect(edit, &QLineEdit::editingFinished, edit, [edit] { edit->setModified(false); });
    nameAction->OnValuePublished = [fontName, typing](const QVariant& AValue) {
        if (typing(fontName))
            return;
        // Showing the cell's font must not look like a choice: the blocker keeps the box's change
        // signals from going out while it is set.
        const QSignalBlocker blocker(fontName);
        fontName->setCurrentFont(QFont(AValue.toString()));
        // The text is set separately so that the cell's font name is shown even when the list has
        // no such font.
        fontName->setEditText(AValue.toString());
    };
    sizeAction->OnValuePublished = [fontSize, typing](const QVariant& AValue) {
        if (typing(fontSize))
            return;
        const QSignalBlocker blocker(fontSize);
        fontSize->setCurrentText(QString::number(AValue.toInt()));
    };
    // textActivated is sent when the user chooses an entry, not when code sets the text, so a
    // value shown by the handler above is not written back to the cells.
    connect(fontName, &QComboBox::textActivated, nameAction,
            [nameAction](const QString& AName) { nameAction->SetValue(AName); });
    // Only a whole number reaches the command: " 12 " gives 12, while "abc" leaves ok false and
    // nothing is applied.
    connect(fontSize, &QComboBox::textActivated, sizeAction, [sizeAction](const QString& AText) {
        bool ok = false;
        const int size = AText.trimmed().toInt(&ok);
        if (ok)
            sizeAction->SetValue(size);
    });
}

void TFormGridmere::DrawColorGlyph(TuiRibbonColorGalleryItem* AItem, const QImage& APicture)
{
    AItem->setIcon(QIcon(QPixmap::fromImage(gmDrawColorGlyph(APicture, AItem->Color()))));
}

// Backstage view ------------------------------------------------------------

void TFormGridmere::CreateBackstageView()
{
    FBackstageView = new TuiBackstageView(this);
    FBackstageView->AddButton(FActions[faNewDocument]);
    FBackstageView->AddButton(FActions[faSaveDocument]);
    FOpenTab = FBackstageView->AddTab(sgmFormGridmereBackstageOpen.Text());
    FOpenTab->setObjectName(QStringLiteral("bvtsOpen"));
    FSaveAsTab = FBackstageView->AddTab(sgmFormGridmereBackstageSaveAs.Text());
    FSaveAsTab->setObjectName(QStringLiteral("bvtsSaveAs"));
    FAboutTab = FBackstageView->AddTab(sgmFormGridmereBackstageAbout.Text());
    FAboutTab->setObjectName(QStringLiteral("gmRibbonBackstageViewTabSheetAbout"));
    FBackstageView->AddButton(FActions[faShowPrintForm]);
    FBackstageView->AddButton(FActions[faShowPrintPreviewForm]);
    FBackstageView->AddButton(FExportToPdfAction);
    FBackstageView->AddButton(FActions[faShowPageSetupForm]);
    FBackstageView->AddButton(FDesignReportAction);
    FBackstageView->AddSeparator();
    // A disabled action without text serves as an empty entry that keeps Exit apart from the
    // others.
    auto* empty = new QAction(this);
    empty->setEnabled(false);
    FBackstageView->AddButton(empty);
    FBackstageView->AddButton(FActions[faExit]);

    // UpdateBackstageTabLayout casts each tab's layout to QVBoxLayout, and CreateAboutPage adds to
    // the About tab's, so all three must have one before those run.
    for (TuiBackstageViewTabSheet* tab : {FOpenTab, FSaveAsTab, FAboutTab}) {
        auto* layout = new QVBoxLayout(tab);
        layout->setContentsMargins(24, 16, 24, 16);
    }

    // There is one caption panel for all the tabs. It starts on the Open tab and moves to
    // whichever tab is active.
    FTabCaptionPanel = new QWidget(FOpenTab);
    FTabCaptionPanel->setObjectName(QStringLiteral("gbBackstageViewTabCaption"));
    auto* captionLayout = new QHBoxLayout(FTabCaptionPanel);
    captionLayout->setContentsMargins(0, 0, 0, 8);
    FTabCaptionLabel = new QLabel(FTabCaptionPanel);
    QFont captionFont = FTabCaptionLabel->font();
    captionFont.setPointSizeF(captionFont.pointSizeF() * 2);
    FTabCaptionLabel->setFont(captionFont);
    captionLayout->addWidget(FTabCaptionLabel);

    CreateBackstageLocations();
    CreateAboutPage();

    // The layout is refreshed both when the view opens and when the tab changes, and once directly
    // below so that the first tab is complete before either signal.
    connect(FBackstageView, &TuiBackstageView::PoppedUp, this, &TFormGridmere::UpdateBackstageTabLayout);
    connect(FBackstageView, &TuiBackstageView::TabChanged, this, &TFormGridmere::UpdateBackstageTabLayout);
    UpdateBackstageTabLayout();
}

// The panel that the Open and Save As tabs share: the list of locations,
// and beside it the recent documents or the recent folders.
void TFormGridmere::CreateBackstageLocations()
{
    FLocationsMain = new QWidget(FOpenTab);
    FLocationsMain->setObjectName(QStringLiteral("gbLocationsMain"));
    auto* mainLayout = new QHBoxLayout(FLocationsMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    FLocations = new QListWidget(FLocationsMain);
    FLocations->setObjectName(QStringLiteral("bvgcLocations"));
    FLocations->setFixedWidth(200);
    // The order is fixed: row 0 is the recent documents and row 1 the folders, and the methods
    // below go by these numbers.
    FLocations->addItem(sgmFormGridmereLocationRecent.Text());
    FLocations->addItem(sgmFormGridmereLocationComputer.Text());
    connect(FLocations, &QListWidget::itemClicked, this, [this] { bvgcLocationsItemClick(); });
    mainLayout->addWidget(FLocations);

    FRecentDocumentsPane = new QWidget(FLocationsMain);
    FRecentDocumentsPane->setObjectName(QStringLiteral("gbRecentDocumentsPane"));
    auto* documentsLayout = new QVBoxLayout(FRecentDocumentsPane);
    documentsLayout->addWidget(new QLabel(sgmFormGridmereRecentDocuments.Text(), FRecentDocumentsPane));
    FRecentDocumentsGallery = new TuiBackstageGalleryControl(FRecentDocumentsPane);
    FRecentDocumentsGallery->setObjectName(QStringLiteral("bvgcRecentDocuments"));
    FRecentDocumentsGallery->OnItemClick = [this](TuiBackstageGalleryItem* AItem) {
        bvgcRecentDocumentsItemClick(AItem);
    };
    documentsLayout->addWidget(FRecentDocumentsGallery);
    mainLayout->addWidget(FRecentDocumentsPane, 1);

    FRecentPathsPane = new QWidget(FLocationsMain);
    FRecentPathsPane->setObjectName(QStringLiteral("gbRecentPathsPane"));
    auto* pathsLayout = new QVBoxLayout(FRecentPathsPane);
    pathsLayout->addWidget(new QLabel(sgmFormGridmereRecentFolders.Text(), FRecentPathsPane));
    FRecentPathsGallery = new TuiBackstageGalleryControl(FRecentPathsPane);
    FRecentPathsGallery->setObjectName(QStringLiteral("bvgcRecentPaths"));
    FRecentPathsGallery->OnItemClick = [this](TuiBackstageGalleryItem* AItem) { bvgcCurrentFolderItemClick(AItem); };
    pathsLayout->addWidget(FRecentPathsGallery);
    auto* browse = new QPushButton(sgmFormGridmereBrowseFolder.Text(), FRecentPathsPane);
    browse->setObjectName(QStringLiteral("btnBrowsePath"));
    connect(browse, &QPushButton::clicked, this, &TFormGridmere::btnBrowsePathClick);
    pathsLayout->addWidget(browse, 0, Qt::AlignLeft);
    mainLayout->addWidget(FRecentPathsPane, 1);
}

void TFormGridmere::CreateAboutPage()
{
    FWebBrowser = new QTextBrowser(FAboutTab);
    FWebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    // The browser must not follow links by itself and replace the page; anchorClicked still comes,
    // and WebBrowserLinkClicked decides what happens.
    FWebBrowser->setOpenLinks(false);
    FWebBrowser->setFrameShape(QFrame::NoFrame);
    connect(FWebBrowser, &QTextBrowser::anchorClicked, this, &TFormGridmere::WebBrowserLinkClicked);
    FAboutTab->layout()->addWidget(FWebBrowser);
}

void TFormGridmere::UpdateBackstageTabLayout()
{
    TuiBackstageViewTabSheet* tab = FBackstageView->ActiveTab();
    if (!tab)
        return;
    auto* layout = static_cast<QVBoxLayout*>(tab->layout());
    // Inserting a widget into another tab's layout takes it out of the old one and gives it the
    // new parent, so the one panel moves along with the active tab.
    layout->insertWidget(0, FTabCaptionPanel);
    FTabCaptionLabel->setText(tab->Caption());
    if (tab != FOpenTab && tab != FSaveAsTab)
        return;
    // The Open tab offers the recent documents and folders, Save As the
    // folders only.
    FLocations->item(0)->setHidden(tab != FOpenTab);
    // Save As always lands on row 1, the folders. Open keeps row 1 if it was chosen and otherwise
    // takes row 0, also when no row is current (-1). After a visit to Save As the row is 1, so
    // Open then shows the folders too.
    FLocations->setCurrentRow(tab == FOpenTab && FLocations->currentRow() != 1 ? 0 : 1);
    layout->insertWidget(1, FLocationsMain, 1);
    // setCurrentRow does not send itemClicked, so the panes have to be switched here by hand.
    ShowLocationPanes();
}

// Shows the pane of the current row; with no row current, both are hidden.
void TFormGridmere::ShowLocationPanes()
{
    FRecentDocumentsPane->setVisible(FLocations->currentRow() == 0);
    FRecentPathsPane->setVisible(FLocations->currentRow() == 1);
}

void TFormGridmere::bvgcLocationsItemClick()
{
    // fPrepared is false until the first showing, so clicks before that do nothing.
    if (fPrepared)
        ShowLocationPanes();
}

void TFormGridmere::bvgcRecentDocumentsItemClick(TuiBackstageGalleryItem* AItem)
{
    if (!fPrepared || !AItem)
        return;
    // QuerySaveChanges writes to this flag only when it has something to say, so it must start as
    // true.
    bool proceed = true;
    if (Modified())
        QuerySaveChanges(proceed);
    if (!proceed)
        return;
    // The hint is the full path; the item may go while the file opens.
    const QString path = AItem->Hint;
    OpenDocumentFile(path);
    // The view closes whether or not the file was opened, whereas a folder click on the Open tab
    // closes it only after a successful load.
    FBackstageView->HideView();
}

void TFormGridmere::bvgcCurrentFolderItemClick(TuiBackstageGalleryItem* AItem)
{
    if (!fPrepared || !AItem)
        return;
    const QString folder = AItem->Hint;
    if (FBackstageView->ActiveTab() == FSaveAsTab) {
        SaveDocumentAs(folder);
        FBackstageView->HideView();
    } else if (OpenDocumentWithDialog(folder))
        FBackstageView->HideView();
}

// Runs the same handlers as the ribbon's Open and Save As, chosen by the active tab, and then
// closes the view even if the dialog was cancelled.
void TFormGridmere::btnBrowsePathClick()
{
    if (FBackstageView->ActiveTab() == FSaveAsTab)
        gmSpreadSheetSaveDocumentAsExecute();
    else
        gmSpreadSheetOpenDocumentExecute();
    FBackstageView->HideView();
}

void TFormGridmere::WebBrowserLinkClicked(const QUrl& AUrl)
{
    const TgmSpreadSheetServices& services = SpreadSheet().Services();
    // The last argument is what the link router can call to start an update check. If the check
    // fails, the inner lambda looks the dialogs up at that moment and stays silent when there are
    // none.
    gmRouteAboutPageLink(AUrl.toString(), services.LinkOpener(), [this, &services] {
        StartUpdateCheck(services.UpdateCheck(), true, {}, uiRegistryFileName(fConfigFolder), this, [this] {
            if (IgmSpreadSheetDialogs* dialogs = Dialogs())
                dialogs->ShowMessage(nullptr, gmUpdateCheckFailedText(), QString(), mdkError, mdbOk);
        });
    });
}

// Status bar ----------------------------------------------------------------

void TFormGridmere::CreateStatusBar()
{
    FStatusText = FStatusBar->AddTextPanel(50, 50);
    FStatusText->setObjectName(QStringLiteral("StatusAddress"));
    FModifiedIndicator = FStatusBar->AddIndicatorPanel(1).front();
    FStatusBar->AddStretchPanel();
    // Loading and saving both run through this object, so it must exist before FormCreate opens a
    // file from the command line.
    FFileProgress = std::make_unique<TFormFileProgress>(FStatusBar->AddProgressPanel());
    FStatusBar->AddToolbarPanel({FActions[faZoomOut], FActions[faZoomIn], FActions[faZoomDefault]});
    FStatusBar->AddKeyboardStatePanel();
    UpdateStatusAddress();
}

void TFormGridmere::UpdateStatusAddress()
{
    TgmSpreadSheetTableView* table = SpreadSheet().ActiveSheetAsTable();
    // On a sheet that is not a table the last address stays.
    if (!table)
        return;
    // Row indexes start at 0 and are shown from 1, so row index 4 reads as 5. A negative column or
    // row, meaning none, is taken as 0.
    const TgmSpreadSheetTableViewSelection* selection = table->Selection();
    // Addresses are shown in A1 style whatever the workbook's reference style.
    FStatusAddress = TgmSpreadSheetColumnReferences::NameByIndex(std::max(selection->FocusedColumn(), 0))
                     + QString::number(std::max(selection->FocusedRow(), 0) + 1);
    if (FStatusText)
        FStatusText->setText(FStatusAddress);
}

bool TFormGridmere::event(QEvent* AEvent)
{
    // The first panel shows the hint of what the mouse is over, and the
    // address again when there is none.
    if (AEvent->type() == QEvent::StatusTip && FStatusText) {
        const QString tip = static_cast<QStatusTipEvent*>(AEvent)->tip();
        FStatusText->setText(tip.isEmpty() ? FStatusAddress : tip);
        // The event ends here: QMainWindow would look for a QStatusBar of its own, while this
        // window's bar is a widget inside the central area.
        return true;
    }
    // The user changed the system's locale settings: separators and date
    // formats are read again and the workbooks' formulas follow.
    if (AEvent->type() == QEvent::LocaleChange)
        uiLocaleFormatsChanged();
    return QMainWindow::event(AEvent);
}

// Life cycle ----------------------------------------------------------------

void TFormGridmere::FormCreate(const QStringList& AArguments)
{
    fPrepared = false;
    SetCurrentFilePath(QString());
    fConfigFolder = uiApplicationConfigFolder(ConfigFolderName);
    // The controller is made even when there is no config folder, because OpenDocumentFile adds
    // each loaded file to it.
    FRecentDocumentsController =
        std::make_unique<TgmRibbonRecentDocumentsController>(FRecentDocumentsGallery, FRecentPathsGallery);
    FRecentDocumentsController->SetMaxCount(RecentMaxCount);
    if (!fConfigFolder.isEmpty()) {
        // The saved lists are read before a file from the command line is opened, so that file is
        // added to them and not overwritten by them.
        FRecentDocumentsController->LoadFromIniFile(QDir(fConfigFolder).filePath(RecentDocumentsFileName));
        LoadRibbonLayout(TuiIniFile(QDir(fConfigFolder).filePath(LayoutFileName)));
    }
    // Only the first argument is opened; further ones are ignored.
    if (!AArguments.isEmpty())
        OpenDocumentFile(AArguments.constFirst());
    FWebBrowser->setHtml(PrepareAboutPage());
}

void TFormGridmere::showEvent(QShowEvent* AEvent)
{
    QMainWindow::showEvent(AEvent);
    // A window gets a show event each time it is shown again, but the start-up work must run once.
    if (!fShown) {
        fShown = true;
        FormShow();
    }
}

void TFormGridmere::FormShow()
{
    if (FSplash)
        FSplash->close();
    fPrepared = true;
    // The path is set only by a successful load, so an empty one means that no file was given or
    // that it could not be opened; the user then gets a new workbook.
    if (fCurrentFilePath.isEmpty())
        gmSpreadSheetNewDocumentExecute();
    // Whatever the start has done to the workbook does not count as an edit.
    SetModified(false);
    FFontColorGallery->SetColor(Qt::black);
    FFillColorGallery->SetColor(Qt::white);
    // The galleries had no colour before: draw their glyphs even when the
    // colour did not change.
    DrawColorGlyph(FFontColorGallery, FFontColorPicture);
    DrawColorGlyph(FFillColorGallery, FFillColorPicture);
    FSpreadSheetControl->setFocus();
}

void TFormGridmere::FormDestroy()
{
    // The workbook goes with the child widgets, after this form's own part:
    // its events must not reach the form any more.
    TgmSpreadSheet& book = SpreadSheet();
    // All four events the form has hooked are cleared, before the early return below, so that this
    // also happens when there is no state to save. An event hooked later must be added here.
    book.OnHistoryChanged = nullptr;
    book.OnSelectionChanged = nullptr;
    book.OnActiveSheetChanged = nullptr;
    book.OnLayoutChanged = nullptr;
    if (fConfigFolder.isEmpty() || !FRecentDocumentsController)
        return;
    // A state file that cannot be written is not worth a message at exit.
    FRecentDocumentsController->SaveToIniFile(QDir(fConfigFolder).filePath(RecentDocumentsFileName));
    TuiIniFile layout(QDir(fConfigFolder).filePath(LayoutFileName));
    SaveRibbonLayout(layout);
    layout.UpdateFile();
    FRecentDocumentsController.reset();
}

// The ribbon as the user left it: minimised or not, the quick-access
// toolbar's commands and place, and the tabs shown (by position: the
// captions follow the language).
void TFormGridmere::LoadRibbonLayout(const TuiIniFile& ALayout)
{
    FRibbon->SetMinimized(ALayout.ReadBool(RibbonSection, QStringLiteral("Minimized"), false));
    // A missing key and an empty value differ: without the key the toolbar keeps its default
    // commands, while an empty value means that the user removed them all.
    if (ALayout.ValueExists(RibbonSection, QuickAccessItemsKey))
        FRibbon->SetQuickAccessItemNames(
            ALayout.ReadString(RibbonSection, QuickAccessItemsKey).split(QLatin1Char(','), Qt::SkipEmptyParts));
    FRibbon->SetQuickAccessPosition(
        ALayout.ReadBool(RibbonSection, QStringLiteral("QuickAccessBelow"), false) ? qapBelowRibbon : qapAboveRibbon);
    const QStringList hidden =
        ALayout.ReadString(RibbonSection, QStringLiteral("HiddenTabs")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Tabs are only hidden here, not shown, and positions outside the ribbon are skipped: "2,7" on
    // a ribbon of six tabs hides tab 2 alone.
    for (const QString& index : hidden)
        if (const int tab = index.toInt(); tab >= 0 && tab < FRibbon->TabCount())
            FRibbon->SetTabShown(FRibbon->Tab(tab), false);
}

void TFormGridmere::SaveRibbonLayout(TuiIniFile& ALayout) const
{
    ALayout.WriteBool(RibbonSection, QStringLiteral("Minimized"), FRibbon->Minimized());
    ALayout.WriteString(RibbonSection, QuickAccessItemsKey, FRibbon->QuickAccessItemNames().join(QLatin1Char(',')));
    ALayout.WriteBool(RibbonSection, QStringLiteral("QuickAccessBelow"),
                      FRibbon->QuickAccessPosition() == qapBelowRibbon);
    QStringList hidden;
    // Only a tab that is visible as such but switched off counts as hidden. One that IsTabVisible
    // rules out at this moment is left out, or it would come back as hidden by the user. Tabs 1
    // and 3 give "1,3".
    for (int tab = 0; tab < FRibbon->TabCount(); ++tab)
        if (FRibbon->Tab(tab)->IsTabVisible() && !FRibbon->IsTabShown(FRibbon->Tab(tab)))
            hidden += QString::number(tab);
    ALayout.WriteString(RibbonSection, QStringLiteral("HiddenTabs"), hidden.join(QLatin1Char(',')));
}

void TFormGridmere::SetCurrentFilePath(const QString& AValue)
{
    // A format chosen for another file does not carry over.
    if (AValue != fCurrentFilePath)
        fCurrentSaveFormat = nullptr;
    // The title takes the bare file name: "C:/docs/a.xls" gives "a.xls" followed by the suffix.
    setWindowTitle(QFileInfo(AValue).fileName() + TitleSuffix);
    fCurrentFilePath = AValue;
}

// Keeps a count, not a flag: true adds one and false sets it to zero, so three edits and a save go
// 1, 2, 3, 0. The indicator is red while the count is not zero.
void TFormGridmere::SetModified(bool AValue)
{
    if (AValue)
        ++fDocumentModifications;
    else
        fDocumentModifications = 0;
    if (FModifiedIndicator)
        FModifiedIndicator->SetColor(fDocumentModifications != 0 ? QColor(Qt::red) : QColor());
}

// Asks whether to save before the document is replaced. AContinue is changed only after Yes or a
// cancel; with no changes, or on No, it keeps the caller's value, so callers set it to true first.
void TFormGridmere::QuerySaveChanges(bool& AContinue)
{
    if (!Modified())
        return;
    switch (Ask(sgmFormGridmereQuerySave.Text(), ProgramCaption, mdkQuestion, mdbYesNoCancel)) {
    case mdrYes:
        gmSpreadSheetSaveDocumentExecute();
        // The save returns nothing, so its success is read from the count: a failed save or a
        // cancelled dialog leaves it above zero, and the caller must not go on.
        AContinue = !Modified();
        break;
    case mdrNo: break;
    default: AContinue = false; break;
    }
}

void TFormGridmere::gmSpreadSheetNewDocumentExecute()
{
    bool proceed = true;
    if (Modified())
        QuerySaveChanges(proceed);
    if (!proceed)
        return;
    TgmSpreadSheet& book = SpreadSheet();
    // The old sheets go and the new one comes within one update. EndUpdate must match it on both
    // ways out, so the catch block calls it before passing the exception on.
    book.BeginUpdate(lsimNever);
    try {
        book.ClearAll();
        book.AddSheet();
    } catch (...) {
        book.EndUpdate();
        throw;
    }
    book.EndUpdate();
    // The path is cleared directly and not through SetCurrentFilePath, because the title of a new
    // document has its own text.
    fCurrentFilePath.clear();
    setWindowTitle(sgmFormGridmereNewDocumentTitle.Text());
    // The workbook and the form each keep a state of their own, and both are cleared after
    // EndUpdate, when the changes above have been told.
    book.SetModified(false);
    SetModified(false);
    UpdateStatusAddress();
}

void TFormGridmere::gmSpreadSheetOpenDocumentExecute()
{
    OpenDocumentWithDialog(QString());
}

// Returns true only when a file was really loaded. The question about unsaved changes comes before
// the dialog, so a cancel there spares the user from choosing a file.
bool TFormGridmere::OpenDocumentWithDialog(const QString& AInitialFolder)
{
    bool proceed = true;
    if (Modified())
        QuerySaveChanges(proceed);
    if (!proceed)
        return false;
    IgmSpreadSheetDialogs* dialogs = Dialogs();
    QString fileName;
    if (!dialogs
        || !dialogs->ShowOpenFileDialog(this, gmSpreadSheetFormatsRepository()->GetOpenDialogFilter(), AInitialFolder,
                                        fileName))
        return false;
    return OpenDocumentFile(fileName);
}

bool TFormGridmere::OpenDocumentFile(const QString& AFileName)
{
    // The path is made absolute and clean, so that the title, the recent list and later saves do
    // not depend on the working folder: "docs/../a.xls" under "C:/work" becomes "C:/work/a.xls".
    const QString path = AFileName.isEmpty() ? AFileName : QDir::cleanPath(QFileInfo(AFileName).absoluteFilePath());
    // The workbook put back after a failed load tells of its changes as an
    // edit would: the document is as modified as it was before, and the
    // status bar shows its cell again.
    const bool wasModified = Modified();
    const auto failed = [this, wasModified] {
        // Setting false first and then true gives a count of exactly 1 for a modified document,
        // however many events the restored workbook sent.
        SetModified(false);
        if (wasModified)
            SetModified(true);
        UpdateStatusAddress();
        return false;
    };
    // A wrong password is told and asked again until the user cancels.
    for (;;) {
        // Handlers are tried in order, so the cancel and the wrong password stand before the
        // general EgmException. The wrong password alone falls through to the next round of the
        // loop; the others leave with failed().
        try {
            FFileProgress->Run(SpreadSheet(), [this, &path] { SpreadSheet().LoadFromFile(path); });
            break;
        } catch (const EuiAbort&) {
            // The user stopped the load, so there is no message.
            return failed();
        } catch (const EgmOLECryptoContainerInvalidPassword& e) {
            Ask(gmOpenFailedMessage(path, e.Message()), ProgramCaption, mdkError, mdbOk);
        } catch (const EgmException& e) {
            Ask(gmOpenFailedMessage(path, e.Message()), ProgramCaption, mdkError, mdbOk);
            return failed();
        } catch (...) {
            Ask(gmOpenFailedMessage(path, QString()), ProgramCaption, mdkError, mdbOk);
            return failed();
        }
    }
    // Path, recent list and count change only after a complete load; a failed one leaves the old
    // path and title as they were.
    SetCurrentFilePath(path);
    FRecentDocumentsController->Add(path);
    SetModified(false);
    UpdateStatusAddress();
    ShowFilerWarnings(path);
    return true;
}

void TFormGridmere::ShowFilerWarnings(const QString& AFileName)
{
    // What the format could not read or keep, told once the file is done:
    // a warning never stops a load or a save.
    const QStringList warnings = SpreadSheet().TakeFilerWarnings();
    if (!warnings.isEmpty())
        Ask(uiFormat(sgmFormGridmereFilerWarnings, {QFileInfo(AFileName).fileName(), warnings.join(u'\n')}),
            ProgramCaption, mdkWarning, mdbOk);
}

// Asks about content that would be lost, picks the format, writes the file and clears the count.
// It returns false when the user declines or the save fails, and then the count still stands. It
// does not change the current path; that is left to SaveDocumentAs.
bool TFormGridmere::SaveDocumentTo(const QString& AFileName)
{
    // What the opened file held beyond what the workbook keeps is lost by
    // any save: the user hears it once and may keep the file as it is.
    const TgmSpreadSheetUnkeptContent unkept = SpreadSheet().UnkeptContent();
    // The question names the file that was opened, since that is where the content is, and not the
    // target of a Save As.
    const QString source = fCurrentFilePath.isEmpty() ? AFileName : fCurrentFilePath;
    if (!unkept.IsEmpty()
        && Ask(gmUnkeptContentQuestion(QFileInfo(source).fileName(), unkept), ProgramCaption, mdkWarning, mdbYesNo)
               != mdrYes)
        return false;
    const TgmSpreadSheetCustomFormatClass format = SaveFormat(AFileName, fCurrentSaveFormat);
    try {
        FFileProgress->Run(SpreadSheet(), [this, &AFileName, format] {
            SpreadSheet().SaveToFile(AFileName, format);
        });
    } catch (const std::exception& e) {
        // The program's own exceptions carry their text in Message(); for any other standard
        // exception the text of what() is read as UTF-8.
        const QString reason = dynamic_cast<const EgmException*>(&e)
                                   ? static_cast<const EgmException&>(e).Message()
                                   : QString::fromUtf8(e.what());
        Ask(uiFormat(sgmFormGridmereSaveFailed, {QFileInfo(AFileName).fileName(), reason}), ProgramCaption, mdkError,
            mdbOk);
        return false;
    }
    // Done only after a successful save: after a failure the content is still at stake, and the
    // next attempt must ask again.
    SpreadSheet().ClearUnkeptContent();
    ShowFilerWarnings(AFileName);
    SetModified(false);
    return true;
}

// A document without a path goes through Save As. The result is not returned, so callers that need
// it look at Modified() afterwards.
void TFormGridmere::gmSpreadSheetSaveDocumentExecute()
{
    if (fCurrentFilePath.isEmpty()) {
        gmSpreadSheetSaveDocumentAsExecute();
        return;
    }
    SaveDocumentTo(fCurrentFilePath);
}

void TFormGridmere::gmSpreadSheetSaveDocumentAsExecute()
{
    // The dialog opens where the document lies.
    SaveDocumentAs(fCurrentFilePath.isEmpty() ? QString() : QFileInfo(fCurrentFilePath).absolutePath());
}

bool TFormGridmere::SaveDocumentAs(const QString& AInitialFolder)
{
    IgmSpreadSheetDialogs* dialogs = Dialogs();
    const QString filter = gmSpreadSheetFormatsRepository()->GetSaveDialogFilter();
    QString fileName;
    int filterIndex = -1;
    if (!dialogs || !dialogs->ShowSaveFileDialog(this, filter, AInitialFolder, fileName, filterIndex)
        || fileName.isEmpty())
        return false;
    fileName = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    // A name typed as "report" becomes "report.xlsx" under an entry "*.xlsx", and "report.xls"
    // under an entry with several patterns. "report.v2" already has a suffix and stays as it is.
    if (QFileInfo(fileName).suffix().isEmpty()) {
        // The chosen filter's extension, else the default one.
        const QString extension = FilterExtension(filter, filterIndex);
        fileName += u'.' + (extension.isEmpty() ? QStringLiteral("xls") : extension);
    }
    // The test comes after the extension is added, because the completed name may belong to a file
    // that the name as typed did not.
    if (QFileInfo::exists(fileName)
        && Ask(uiFormat(sgmFormGridmereQueryReplace, {QFileInfo(fileName).fileName()}),
               sgmFormGridmereQueryReplaceCaption.Text(), mdkWarning, mdbYesNo)
               != mdrYes)
        return false;
    const TgmSpreadSheetCustomFormatClass previousFormat = fCurrentSaveFormat;
    const TgmSpreadSheetCustomFormatClass chosen = gmSpreadSheetFormatsRepository()->SaveDialogFormat(filterIndex);
    // SaveDocumentTo reads the format from this member, so it is set before the save and put back
    // if the save fails; the document then keeps its old path and format together.
    fCurrentSaveFormat = chosen;
    if (!SaveDocumentTo(fileName)) {
        fCurrentSaveFormat = previousFormat;
        return false;
    }
    SetCurrentFilePath(fileName);
    // SetCurrentFilePath drops the format when the path changes, so the choice is set again after
    // it; a later plain save then uses the same format.
    fCurrentSaveFormat = chosen;
    return true;
}

void TFormGridmere::ActionExitExecute()
{
    // Goes through closeEvent, so Exit asks the same question as the window's close button.
    close();
}

bool TFormGridmere::FormCloseQuery()
{
    if (!Modified())
        return true;
    const QString text = sgmFormGridmereQueryClose.Text();
    switch (Ask(text, sgmFormGridmereQueryCloseCaption.Text(), mdkQuestion, mdbYesNoCancel)) {
    // Closing goes on only if the save cleared the count; after a failed or cancelled save the
    // window stays open with the changes.
    case mdrYes: gmSpreadSheetSaveDocumentExecute(); return !Modified();
    case mdrNo: return true;
    default: return false;
    }
}

void TFormGridmere::closeEvent(QCloseEvent* AEvent)
{
    if (FormCloseQuery())
        AEvent->accept();
    else
        AEvent->ignore();
}
