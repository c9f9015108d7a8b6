/*
 * Lets the user edit the look of a printed sheet, working directly on the report link rather than
 * on a copy. LoadValues fills the controls from the link; from then on a change in a control runs
 * its handler, which writes the value to the link and ends in Changed to mark the window modified
 * and repaint the preview. A second link, FSaved, holds the settings as last applied: DoApply
 * copies the link into it and DoCancel copies it back. PaintPreview reads the link itself, so it
 * shows a change before it is applied.
 */
#include "spreadsheet/printing/widgets/SpreadSheetDesignWindow.h"

#include "platform/Graphics.h"
#include "platform/Localizer.h"
#include "platform/printing/PrintingMessages.h"
#include "platform/widgets/ColorGallery.h"
#include "platform/widgets/PrinterPageSetupDialog.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/printing/CustomReportLink.h"
#include "spreadsheet/printing/PrintingLinkMessages.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The sample the preview shows: columns and rows of cells under headings.
constexpr int PreviewColumns = 4;
constexpr int PreviewRows = 6;
// The preview draws the sheet at this share of its printed size.
constexpr double PreviewScale = 0.8;

// The colour box shows its colour as a swatch.
void ShowSwatch(TuiRibbonColorGalleryItem* ABox)
{
    // The pixmap is twice the icon size, 64 by 24 for the 32 by 12 boxes made below, and QIcon
    // scales it down when it draws.
    QPixmap swatch(ABox->iconSize() * 2);
    swatch.fill(ABox->Color());
    QPainter painter(&swatch);
    painter.setPen(QColor(128, 128, 128));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, so without
    // the adjustment they would fall outside the pixmap.
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    ABox->setIcon(QIcon(swatch));
}

QString WithoutAccelerators(QString AText)
{
    return AText.remove('&');
}

QGroupBox* AddGroup(QVBoxLayout* APage, const TuiResourceString& ACaption)
{
    auto* group = new QGroupBox(ACaption.Text());
    group->setLayout(new QVBoxLayout);
    APage->addWidget(group);
    return group;
}

} // namespace

// The link is held by reference and must outlive the window. It is copied into FSaved before a
// control exists that could change it, and Initialize comes last, when the controls that
// LoadValues and UpdateControlsState touch have been created and the default hooks are set.
TfmgmSpreadSheet2DesignWindow::TfmgmSpreadSheet2DesignWindow(TgmSpreadSheetCustomReportLink& ALink, QWidget* AParent)
    : TStandardgmReportLinkDesignWindow(AParent), FLink(ALink), FSaved(std::make_unique<TgmSpreadSheetReportLnk>())
{
    setObjectName(QStringLiteral("fmgmSpreadSheet2DesignWindow"));
    FSaved->Assign(FLink);
    PreviewBox()->setTitle(WithoutAccelerators(sgmSSDesignerPreview.Text()));
    PageControl()->setMinimumWidth(380);
    CreateOptionsPage();
    CreateColorsPage();
    CreateFontsPage();
    CreateBehaviorsPage();

    FPreviewButton = new QPushButton(sgmPSDesignerPreview.Text(), this);
    FPreviewButton->setObjectName(QStringLiteral("btnPreview"));
    // The hook is read at click time, so a caller may set or replace it after construction;
    // without one the click only applies the changes.
    connect(FPreviewButton, &QPushButton::clicked, this, [this] {
        Apply();
        if (OnPreview)
            OnPreview(*this);
    });
    FPrintButton = new QPushButton(sgmPSDesignerPrint.Text(), this);
    FPrintButton->setObjectName(QStringLiteral("btnPrint"));
    connect(FPrintButton, &QPushButton::clicked, this, [this] {
        Apply();
        if (OnPrint)
            OnPrint(*this);
    });
    FPageSetupButton = new QPushButton(sgmPSPageSetup.Text(), this);
    FPageSetupButton->setObjectName(QStringLiteral("btnPageSetup"));
    connect(FPageSetupButton, &QPushButton::clicked, this, &TfmgmSpreadSheet2DesignWindow::btnPageSetupClick);
    // Positions 1 to 3 put the buttons after the first item already in the row, in the order Page
    // Setup, Print Preview, Print.
    ButtonsLayout()->insertWidget(1, FPageSetupButton);
    ButtonsLayout()->insertWidget(2, FPreviewButton);
    ButtonsLayout()->insertWidget(3, FPrintButton);
    OnPageSetup = [this](TgmPrinterPage& APage) {
        TgmPSPageSetupDialog dialog(APage, this);
        return dialog.exec() == QDialog::Accepted;
    };

    OnSelectFont = [this](QFont& AFont) {
        bool ok = false;
        // The dialog returns a font even when cancelled, so only ok decides whether the caller's
        // font is replaced.
        const QFont font = QFontDialog::getFont(&ok, AFont, this);
        if (ok)
            AFont = font;
        return ok;
    };
    Initialize();
}

TfmgmSpreadSheet2DesignWindow::~TfmgmSpreadSheet2DesignWindow() = default;

void TfmgmSpreadSheet2DesignWindow::CreateOptionsPage()
{
    QVBoxLayout* page = gmPSAddTabPage(PageControl(), sgmSSDesignerOptionsTab, "tshOptions");
    QGroupBox* show = AddGroup(page, sgmSSDesignerShow);
    const TuiResourceString* captions[] = {&sgmSSDesignerRowAndColumnHeadings, &sgmSSDesignerGridLines,
                                           &sgmSSDesignerSuppressSourceFormats};
    const char* names[] = {"chbxShowRowAndColumnHeadings", "chbxShowGridLines", "chbxSuppressSourceFormats"};
    // The tag is the index into the captions, names and check boxes, and chbxOptionsViewChanged
    // casts it to the option. The order of these arrays must therefore stay in step with the
    // option's enum values and with LoadValues.
    for (int tag = 0; tag < 3; ++tag)
    {
        FShowCheck[tag] = new QCheckBox(captions[tag]->Text());
        FShowCheck[tag]->setObjectName(QString::fromLatin1(names[tag]));
        connect(FShowCheck[tag], &QCheckBox::toggled, this, [this, tag](bool AChecked) { chbxOptionsViewChanged(tag, AChecked); });
        // Suppressing the formats is among the miscellaneous options.
        if (tag < 2)
            show->layout()->addWidget(FShowCheck[tag]);
    }
    QGroupBox* miscellaneous = AddGroup(page, sgmSSDesignerMiscellaneous);
    FRowAutoHeight = new QCheckBox(sgmSSDesignerRowAutoHeight.Text());
    FRowAutoHeight->setObjectName(QStringLiteral("chbxRowAutoHeight"));
    connect(FRowAutoHeight, &QCheckBox::toggled, this, &TfmgmSpreadSheet2DesignWindow::chbxRowAutoHeightClick);
    miscellaneous->layout()->addWidget(FRowAutoHeight);
    // The third check box was created without a parent in the loop above; adding it to this layout
    // gives it its place and its owner.
    miscellaneous->layout()->addWidget(FShowCheck[2]);
    page->addStretch(1);
}

void TfmgmSpreadSheet2DesignWindow::CreateColorsPage()
{
    QVBoxLayout* page = gmPSAddTabPage(PageControl(), sgmSSDesignerColorsTab, "tshColors");
    auto* grid = new QGridLayout;
    page->addLayout(grid);
    const TuiResourceString* transparent[] = {&sgmSSDesignerTransparent, &sgmSSDesignerFixedTransparent};
    const char* transparentNames[] = {"chbxTransparent", "chbxFixedTransparent"};
    for (int tag = 0; tag < 2; ++tag)
    {
        // One space either side, as the caption stands on the box's frame.
        FTransparentCheck[tag] = new QCheckBox(' ' + transparent[tag]->Text() + ' ');
        FTransparentCheck[tag]->setObjectName(QString::fromLatin1(transparentNames[tag]));
        connect(FTransparentCheck[tag], &QCheckBox::toggled, this,
                [this, tag](bool AChecked) { chbxFixedTransparentClick(tag, AChecked); });
    }
    const TuiResourceString* colors[] = {&sgmSSDesignerColor, &sgmSSDesignerFixedColor, &sgmSSDesignerGridLineColor};
    const char* colorNames[] = {"ccbxColor", "ccbxFixedColor", "ccbxGridLineColor"};
    // Rows are handed out as the loop goes: check box 0 in row 0 and its colour in row 1, check
    // box 1 in row 2 and its colour in row 3, then the grid line colour in row 4, which has no
    // transparent option.
    int row = 0;
    for (int tag = 0; tag < 3; ++tag)
    {
        if (tag < 2)
            grid->addWidget(FTransparentCheck[tag], row++, 0, 1, 2);
        FColorLabel[tag] = new QLabel(colors[tag]->Text());
        FColorBox[tag] = new TuiRibbonColorGalleryItem(WithoutAccelerators(colors[tag]->Text()));
        FColorBox[tag]->setObjectName(QString::fromLatin1(colorNames[tag]));
        FColorLabel[tag]->setBuddy(FColorBox[tag]);
        FColorBox[tag]->setAutoRaise(false);
        FColorBox[tag]->setIconSize(QSize(32, 12));
        // The swatch is redrawn before the handler runs, because ccbxColorChange returns early
        // while values are loading and the box must show its new colour in that case too.
        connect(FColorBox[tag], &TuiRibbonColorGalleryItem::ColorChanged, this, [this, tag] {
            ShowSwatch(FColorBox[tag]);
            ccbxColorChange(tag);
        });
        grid->addWidget(FColorLabel[tag], row, 0);
        grid->addWidget(FColorBox[tag], row++, 1);
    }
    page->addStretch(1);
}

void TfmgmSpreadSheet2DesignWindow::CreateFontsPage()
{
    QVBoxLayout* page = gmPSAddTabPage(PageControl(), sgmSSDesignerFontsTab, "tshFonts");
    const TuiResourceString* captions[] = {&sgmSSDesignerFont, &sgmSSDesignerFixedFont};
    const char* buttonNames[] = {"btnFont", "btnFixedFont"};
    const char* editNames[] = {"edFont", "edFixedFont"};
    for (int tag = 0; tag < 2; ++tag)
    {
        auto* button = new QPushButton(captions[tag]->Text());
        button->setObjectName(QString::fromLatin1(buttonNames[tag]));
        connect(button, &QPushButton::clicked, this, [this, tag] { btnFixedFontClick(tag); });
        FFontEdit[tag] = new QLineEdit;
        FFontEdit[tag]->setObjectName(QString::fromLatin1(editNames[tag]));
        FFontEdit[tag]->setReadOnly(true);
        page->addWidget(button, 0, Qt::AlignLeft);
        page->addWidget(FFontEdit[tag]);
    }
    page->addStretch(1);
}

void TfmgmSpreadSheet2DesignWindow::CreateBehaviorsPage()
{
    QVBoxLayout* page = gmPSAddTabPage(PageControl(), sgmSSDesignerBehaviorsTab, "tshBehaviors");
    QGroupBox* everyPage = AddGroup(page, sgmSSDesignerOnEveryPage);
    FFixedRowsOnEveryPage = new QCheckBox(sgmSSDesignerRepeatHeaderRow.Text());
    FFixedRowsOnEveryPage->setObjectName(QStringLiteral("chbxFixedRowsOnEveryPage"));
    connect(FFixedRowsOnEveryPage, &QCheckBox::toggled, this, &TfmgmSpreadSheet2DesignWindow::chbxFixedRowsOnEveryPageClick);
    everyPage->layout()->addWidget(FFixedRowsOnEveryPage);
    QGroupBox* selection = AddGroup(page, sgmSSDesignerSelection);
    FOnlySelected = new QCheckBox(sgmSSDesignerOnlySelected.Text());
    FOnlySelected->setObjectName(QStringLiteral("chbxOnlySelected"));
    connect(FOnlySelected, &QCheckBox::toggled, this, &TfmgmSpreadSheet2DesignWindow::chbxOnlySelectedClick);
    selection->layout()->addWidget(FOnlySelected);
    page->addStretch(1);
}

// Builds the text for the read-only font boxes, such as "Arial, 10, Bold, Italic".
QString TfmgmSpreadSheet2DesignWindow::FontDescription(const QFont& AFont)
{
    QString result = AFont.family() + QStringLiteral(", ") + QString::number(AFont.pointSize());
    if (AFont.bold())
        result += QStringLiteral(", Bold");
    if (AFont.italic())
        result += QStringLiteral(", Italic");
    return result;
}

// Setting a check box or a colour raises the same signals as a user's click. The handlers ignore
// them while IsLoading() is true, so this must run in the loading state; otherwise filling the
// controls would write to the link and mark the window modified.
void TfmgmSpreadSheet2DesignWindow::LoadValues()
{
    const TgmPSSpreadSheetReportLinkOptionsView options = FLink.OptionsView();
    FShowCheck[0]->setChecked(options.Contains(ssovRowAndColumnHeadings));
    FShowCheck[1]->setChecked(options.Contains(ssovGridLines));
    FShowCheck[2]->setChecked(options.Contains(ssovSuppressSourceFormats));
    FRowAutoHeight->setChecked(FLink.RowAutoHeight);
    FTransparentCheck[0]->setChecked(FLink.Transparent);
    FTransparentCheck[1]->setChecked(FLink.FixedTransparent);
    FColorBox[0]->SetColor(uiColorToQColor(uiColorToRGB(FLink.Color)));
    FColorBox[1]->SetColor(uiColorToQColor(uiColorToRGB(FLink.FixedColor)));
    FColorBox[2]->SetColor(uiColorToQColor(uiColorToRGB(FLink.GridLineColor)));
    // Drawn explicitly so that the swatches are right even if setting a colour raised no change
    // signal.
    for (TuiRibbonColorGalleryItem* box : FColorBox)
        ShowSwatch(box);
    FFontEdit[0]->setText(FontDescription(FLink.Font));
    FFontEdit[1]->setText(FontDescription(FLink.FixedFont));
    FFixedRowsOnEveryPage->setChecked(FLink.HeadersOnEveryPage);
    FOnlySelected->setChecked(FLink.OnlySelected);
}

void TfmgmSpreadSheet2DesignWindow::UpdateControlsState()
{
    // A colour shows only where the cells are not transparent.
    for (int tag = 0; tag < 2; ++tag)
    {
        FColorLabel[tag]->setEnabled(!FTransparentCheck[tag]->isChecked());
        FColorBox[tag]->setEnabled(!FTransparentCheck[tag]->isChecked());
    }
}

// Common end of the handlers, called after the link holds the new value, since the preview is
// painted from the link and not from the controls.
void TfmgmSpreadSheet2DesignWindow::Changed()
{
    SetModified(true);
    UpdateControlsState();
    UpdatePreview();
}

void TfmgmSpreadSheet2DesignWindow::chbxOptionsViewChanged(int ATag, bool AChecked)
{
    if (IsLoading())
        return;
    // The tag is used as the enum value itself: 0 for headings, 1 for grid lines, 2 for
    // suppressing source formats. The options are read as a set, changed by one member and stored
    // whole, so the other options keep their state.
    const TgmPSSpreadSheetReportLinkOptionView option = TgmPSSpreadSheetReportLinkOptionView(ATag);
    TgmPSSpreadSheetReportLinkOptionsView options = FLink.OptionsView();
    if (AChecked)
        options.Include(option);
    else
        options.Exclude(option);
    FLink.SetOptionsView(options);
    Changed();
}

void TfmgmSpreadSheet2DesignWindow::chbxRowAutoHeightClick(bool AChecked)
{
    if (IsLoading())
        return;
    FLink.RowAutoHeight = AChecked;
    FLink.LinkModified();
    Changed();
}

// Tag 0 is the cells' transparency and any other tag that of the headings. Changed then enables or
// disables the matching colour box through UpdateControlsState.
void TfmgmSpreadSheet2DesignWindow::chbxFixedTransparentClick(int ATag, bool AChecked)
{
    if (IsLoading())
        return;
    (ATag == 0 ? FLink.Transparent : FLink.FixedTransparent) = AChecked;
    FLink.LinkModified();
    Changed();
}

void TfmgmSpreadSheet2DesignWindow::ccbxColorChange(int ATag)
{
    if (IsLoading())
        return;
    const TColor color = uiQColorToColor(FColorBox[ATag]->Color());
    switch (ATag)
    {
    case 0: FLink.Color = color; break;
    case 1: FLink.FixedColor = color; break;
    default: FLink.GridLineColor = color; break;
    }
    FLink.LinkModified();
    Changed();
}

void TfmgmSpreadSheet2DesignWindow::btnFixedFontClick(int ATag)
{
    if (IsLoading())
        return;
    QFont& font = ATag == 0 ? FLink.Font : FLink.FixedFont;
    // The dialog works on a copy, so a cancelled choice leaves the link's font, the text box and
    // the modified state alone. The reference above then writes the accepted font straight into
    // the link's field.
    QFont chosen = font;
    if (!OnSelectFont || !OnSelectFont(chosen))
        return;
    font = chosen;
    FFontEdit[ATag]->setText(FontDescription(font));
    FLink.LinkModified();
    Changed();
}

void TfmgmSpreadSheet2DesignWindow::chbxFixedRowsOnEveryPageClick(bool AChecked)
{
    if (IsLoading())
        return;
    FLink.HeadersOnEveryPage = AChecked;
    FLink.LinkModified();
    Changed();
}

void TfmgmSpreadSheet2DesignWindow::chbxOnlySelectedClick(bool AChecked)
{
    if (IsLoading())
        return;
    FLink.OnlySelected = AChecked;
    FLink.LinkModified();
    Changed();
}

// The hook edits the link's printer page in place and reports whether it changed. Pages already
// laid out for the old paper or margins are then dropped, and nothing happens on a cancel or
// without a hook.
void TfmgmSpreadSheet2DesignWindow::btnPageSetupClick()
{
    if (!OnPageSetup || !OnPageSetup(FLink.PrinterPage()))
        return;
    FLink.InvalidatePages();
    Changed();
}

void TfmgmSpreadSheet2DesignWindow::DoCancel()
{
    FLink.Assign(*FSaved);
}

void TfmgmSpreadSheet2DesignWindow::DoApply()
{
    // From here on Cancel goes back to these settings, not to those the window was opened with.
    FSaved->Assign(FLink);
}

void TfmgmSpreadSheet2DesignWindow::DoRestoreDefaults()
{
    // Only the link is reset; FSaved keeps the last applied settings, so the defaults can still be
    // cancelled.
    FLink.RestoreDefaults();
}

// Draws a small sample sheet from the link's current settings. Row 0 and column 0 are the headings
// and real cells start at 1, so hiding the headings only means starting both loops at 1. At the
// scale of 0.8 a cell is 51 by 16 pixels and the heading column 32 wide.
void TfmgmSpreadSheet2DesignWindow::PaintPreview(QPainter& APainter, const QRect& ABounds)
{
    const bool headings = FLink.OptionsView().Contains(ssovRowAndColumnHeadings);
    const bool gridLines = FLink.OptionsView().Contains(ssovGridLines);
    const int cellWidth = qRound(64 * PreviewScale), cellHeight = qRound(20 * PreviewScale);
    const int headingWidth = qRound(40 * PreviewScale);
    const QPoint origin = ABounds.topLeft() + QPoint(8, 8);
    QFont font = FLink.Font, fixedFont = FLink.FixedFont;
    // The fonts are scaled on local copies, 10 points becoming 8, so the link's own fonts keep
    // their size.
    font.setPointSizeF(font.pointSizeF() * PreviewScale);
    fixedFont.setPointSizeF(fixedFont.pointSizeF() * PreviewScale);
    // Transparent cells are shown as white, standing for the bare paper.
    const QColor cellColor = FLink.Transparent ? QColor(Qt::white) : uiColorToQColor(uiColorToRGB(FLink.Color));
    const QColor fixedColor = FLink.FixedTransparent ? QColor(Qt::white) : uiColorToQColor(uiColorToRGB(FLink.FixedColor));
    const QColor lineColor = uiColorToQColor(uiColorToRGB(FLink.GridLineColor));
    const int firstColumn = headings ? 0 : 1, firstRow = headings ? 0 : 1;
    for (int r = firstRow; r <= PreviewRows; ++r)
        for (int c = firstColumn; c <= PreviewColumns; ++c)
        {
            // With headings, column 1 starts at 32 and column 2 at 83 from the origin; without
            // them they start at 0 and 51. For column 0 this value is not used, as the cell
            // rectangle takes the origin itself.
            const int x = origin.x() + (c > 0 && headings ? headingWidth + (c - 1) * cellWidth : (c - 1) * cellWidth);
            const QRect cell(c == 0 ? origin.x() : x, origin.y() + (r - firstRow) * cellHeight,
                             c == 0 ? headingWidth : cellWidth, cellHeight);
            const bool fixed = r == 0 || c == 0;
            APainter.fillRect(cell, fixed ? fixedColor : cellColor);
            // Heading cells keep their black frame even when grid lines are switched off.
            if (fixed || gridLines)
            {
                APainter.setPen(fixed ? QColor(Qt::black) : lineColor);
                APainter.drawRect(cell.adjusted(0, 0, -1, -1));
            }
            // Column headings get letters from a zero-based index, row headings their number, and
            // cells a sample number such as 23 for row 2, column 3. The corner where the headings
            // meet stays empty.
            QString text;
            if (r == 0 && c > 0)
                text = TgmSpreadSheetColumnReferences::NameByIndex(c - 1);
            else if (c == 0 && r > 0)
                text = QString::number(r);
            else if (r > 0 && c > 0)
                text = QString::number(r * 10 + c);
            APainter.setFont(fixed ? fixedFont : font);
            // Set again because the pen may still hold the grid line colour from the frame above.
            APainter.setPen(Qt::black);
            APainter.drawText(cell.adjusted(2, 0, -2, 0), (fixed ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter), text);
        }
}
