/*
 * Builds the border, fill and protection pages of the dialog and keeps their widgets in step with
 * the model. Clicks and selections write to the Border, Fill or Protection part of FModel, after
 * which a Refresh method sets the controls from the model or a preview is repainted. The Create
 * methods run while FModel is still null, so their handlers, which use it unchecked, must not be
 * triggered before the model is there. List rows and button indexes double as enum values, so the
 * order in which items are added matters.
 */
#include "platform/Localizer.h"
#include "spreadsheet/dialogs/CellStyleEditDialog.h"

#include "spreadsheet/dialogs/CellStyleEditDialogWidgets.h"
#include "spreadsheet/dialogs/DialogControls.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "platform/Canvas.h"
#include "spreadsheet/view/BorderFillDrawing.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indexed by fill style, so the order must follow TgmSpreadSheetCellFillStyle. The assertion below
// catches a missing or extra caption but not two that are swapped.
const TuiResourceString* const FillStyleCaptions[] = {
    &sgmCellFillStyleSolid,
    &sgmCellFillStyleGray75,
    &sgmCellFillStyleGray50,
    &sgmCellFillStyleGray25,
    &sgmCellFillStyleGray12,
    &sgmCellFillStyleGray6,
    &sgmCellFillStyleHorzStrip,
    &sgmCellFillStyleVertStrip,
    &sgmCellFillStyleRevDiagonalStrip,
    &sgmCellFillStyleDiagonalStrip,
    &sgmCellFillStyleDiagCrossHatch,
    &sgmCellFillStyleThickDiagonalCrossHatch,
    &sgmCellFillStyleThinHorzStrip,
    &sgmCellFillStyleThinVertStrip,
    &sgmCellFillStyleThinRevDiagonalStrip,
    &sgmCellFillStyleThinDiagonalStrip,
    &sgmCellFillStyleThinDiagCrossHatch,
    &sgmCellFillStyleThinHorzCrossHatch};
static_assert(std::size(FillStyleCaptions) == gmSpreadSheetCellFillStyleCount);

// The line styles offered, sscbsDefault ("None") to sscbsDouble.
constexpr int LineStyleCount = sscbsDouble + 1;

// A picture of the borders a preset or a button sets (left, top, right,
// bottom, inside vertical, inside horizontal), the rest dotted.
QIcon BordersGlyph(std::initializer_list<TgmSpreadSheetCellStyleEditDialogBorder> ABorders, int ASize)
{
    QPixmap pixmap(ASize, ASize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The outer lines run from m to e and the inside ones at c: a glyph of 16 pixels has them at
    // 2, 13 and 8, one of 32 pixels at 2, 29 and 16.
    const int m = 2, e = ASize - 3, c = ASize / 2;
    // Picked by lines[border] below, so the entries must stand in the order of the border enum.
    const QLine lines[] = {QLine(m, m, m, e), QLine(m, m, e, m), QLine(e, m, e, e), QLine(m, e, e, e),
                           QLine(c, m, c, e), QLine(m, c, e, c)};
    painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    for (const QLine& line : lines)
        painter.drawLine(line);
    // Drawn after the dotted lines so that the chosen borders cover them.
    painter.setPen(QPen(Qt::black, 2));
    for (TgmSpreadSheetCellStyleEditDialogBorder border : ABorders)
        painter.drawLine(lines[border]);
    return QIcon(pixmap);
}

} // namespace

// Border page

QWidget* TgmSpreadSheetCellStyleEditDialogForm::CreateBorderPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* line = new QGroupBox(sgmFormatCellsDialogBorderLine.Text());
    auto* lineLayout = new QVBoxLayout(line);
    lbLineStyles = new QListWidget;
    lbLineStyles->setObjectName(QStringLiteral("lbLineStyles"));
    lbLineStyles->setFlow(QListView::TopToBottom);
    lbLineStyles->setWrapping(true);
    lbLineStyles->setResizeMode(QListView::Adjust);
    // Cells of 74 by 18 give two columns (148 of 160) of seven rows (126 of 137), filled from the
    // top down. With both scroll bars off, a style beyond the fourteenth would have no bar to
    // bring it into view.
    lbLineStyles->setFixedSize(160, 137);
    lbLineStyles->setIconSize(QSize(64, 12));
    lbLineStyles->setGridSize(QSize(74, 18));
    lbLineStyles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbLineStyles->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The items start empty and RefreshLineStyles gives them their text or picture. Each row
    // number is the line style itself.
    for (int i = 0; i < LineStyleCount; ++i)
        lbLineStyles->addItem(new QListWidgetItem);
    lineLayout->addWidget(gmDialogCaption(sgmFormatCellsDialogBorderLineStyle, lbLineStyles));
    lineLayout->addWidget(lbLineStyles);
    ccbBorderLineColor = new TgmSpreadSheetColorComboBox;
    ccbBorderLineColor->setObjectName(QStringLiteral("ccbBorderLineColor"));
    lineLayout->addWidget(gmDialogCaption(sgmFormatCellsDialogBorderLineColor, ccbBorderLineColor));
    lineLayout->addWidget(ccbBorderLineColor);
    lineLayout->addStretch();
    grid->addWidget(line, 0, 0, 3, 1);

    grid->addWidget(gmDialogSeparator(sgmFormatCellsDialogBorderPresets), 0, 1);
    auto* presets = new QHBoxLayout;
    // Makes one preset button. The click handler copies AApply, as the parameters of this lambda
    // are gone by the time the user clicks.
    auto preset = [&](const TuiResourceString& ACaption, const char* AName,
                      std::initializer_list<TgmSpreadSheetCellStyleEditDialogBorder> AGlyph,
                      void (TgmSpreadSheetCellStyleEditDialogBorderPage::*AApply)()) {
        auto* button = new QToolButton;
        button->setObjectName(QLatin1String(AName));
        button->setText(ACaption.Text());
        button->setIcon(BordersGlyph(AGlyph, 32));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        connect(button, &QToolButton::clicked, this, [this, AApply] {
            (FModel->Border.*AApply)();
            RefreshBorders();
        });
        presets->addWidget(button);
        return button;
    };
    preset(sgmFormatCellsDialogBorderNone, "btnBordersNone", {}, &TgmSpreadSheetCellStyleEditDialogBorderPage::ApplyPresetNone);
    preset(sgmFormatCellsDialogBorderOutline, "btnBordersOutline", {fcdbLeft, fcdbTop, fcdbRight, fcdbBottom},
           &TgmSpreadSheetCellStyleEditDialogBorderPage::ApplyPresetOutline);
    // This button alone is kept in a member, because RefreshBorders disables it when the preview
    // has no inside borders.
    btnBordersInside = preset(sgmFormatCellsDialogBorderInside, "btnBordersInside",
                              {fcdbInsideVertical, fcdbInsideHorizontal},
                              &TgmSpreadSheetCellStyleEditDialogBorderPage::ApplyPresetInside);
    presets->addStretch();
    grid->addLayout(presets, 1, 1);

    auto* borderArea = new QGridLayout;
    borderArea->addWidget(gmDialogSeparator(sgmFormatCellsDialogBorder), 0, 0, 1, 4);
    pbBordersPreview = new TgmSpreadSheetPaintBox;
    pbBordersPreview->setObjectName(QStringLiteral("pbBordersPreview"));
    pbBordersPreview->setFixedSize(192, 128);
    pbBordersPreview->OnPaint = [this](QPainter& APainter) { PaintBordersPreview(APainter); };
    // A press in the preview acts as a click on the matching button, so both ways share one
    // handler. A disabled button ignores click(), which keeps borders that are not available from
    // being toggled here. Direction and bounds are set first, as in PaintBordersPreview, so that
    // the hit test works on the geometry that is drawn.
    pbBordersPreview->OnMousePress = [this](const QPoint& APoint) {
        TgmSpreadSheetCellStyleEditDialogBordersPreview& preview = FModel->Border.Preview();
        preview.SetBiDiMode(layoutDirection() == Qt::RightToLeft);
        preview.SetBounds(TRect::FromQRect(pbBordersPreview->rect()));
        TgmSpreadSheetCellStyleEditDialogBorder border;
        if (preview.HitTest(APoint, border))
            FBordersButtons[border]->click();
    };
    borderArea->addWidget(pbBordersPreview, 1, 1, 3, 3);
    // The preview fills rows 1 to 3 of columns 1 to 3. The horizontal borders have their buttons
    // to its left in column 0, the vertical ones below it in row 4.
    const struct
    {
        TgmSpreadSheetCellStyleEditDialogBorder Border;
        const char* Name;
        int Row, Column;
    } buttons[] = {{fcdbTop, "btnBorderTop", 1, 0},       {fcdbInsideHorizontal, "btnBorderHorz", 2, 0},
                   {fcdbBottom, "btnBorderBottom", 3, 0}, {fcdbLeft, "btnBorderLeft", 4, 1},
                   {fcdbInsideVertical, "btnBorderVert", 4, 2}, {fcdbRight, "btnBorderRight", 4, 3}};
    for (const auto& item : buttons) {
        auto* button = new QToolButton;
        button->setObjectName(QLatin1String(item.Name));
        button->setCheckable(true);
        button->setFixedSize(24, 24);
        button->setIcon(BordersGlyph({item.Border}, 16));
        const TgmSpreadSheetCellStyleEditDialogBorder border = item.Border;
        // Qt has already flipped the checked state of the button when this runs. RefreshBorders
        // then sets it to what the model says. It needs no guard for that, since setChecked does
        // not send clicked.
        connect(button, &QToolButton::clicked, this, [this, border] {
            FModel->Border.ToggleBorder(border);
            RefreshBorders();
        });
        // Stored by border and not by position in the table, because RefreshBorders and the
        // preview's mouse handler look buttons up by border.
        FBordersButtons[border] = button;
        borderArea->addWidget(button, item.Row, item.Column, Qt::AlignCenter);
    }
    grid->addLayout(borderArea, 2, 1);
    grid->addWidget(gmDialogNotes(sgmFormatCellsDialogBordersHint.Text()), 3, 0, 1, 2);
    grid->setRowStretch(4, 1);

    // Row -1, which means no selection, becomes an empty line style; any other row is the style
    // with that number.
    connect(lbLineStyles, &QListWidget::currentRowChanged, this, [this](int ARow) {
        if (!FUpdating)
            FModel->Border.LineStyle =
                ARow < 0 ? std::nullopt : std::optional(TgmSpreadSheetCellBorderStyle(ARow));
    });
    // The style samples are drawn in the line colour, so a new colour means drawing them again.
    connect(ccbBorderLineColor, &TgmSpreadSheetColorComboBox::ValueChanged, this, [this] {
        FModel->Border.LineColor = ccbBorderLineColor->Value();
        RefreshLineStyles();
        pbBordersPreview->update();
    });
    return page;
}

// Draws each style again in the current line colour and then selects the model's style and colour.
// It runs on Load and after each change of the colour.
void TgmSpreadSheetCellStyleEditDialogForm::RefreshLineStyles()
{
    const TColor color = FModel->Border.GetActualColor();
    const QColor background = lbLineStyles->palette().color(QPalette::Base);
    for (int i = 0; i < LineStyleCount; ++i) {
        QListWidgetItem* item = lbLineStyles->item(i);
        // There is no line to draw for this style, so it shows a text in place of a picture.
        if (i == sscbsDefault) {
            item->setText(sgmFormatCellsDialogNone.Text());
            item->setTextAlignment(Qt::AlignCenter);
            continue;
        }
        const QSize size = lbLineStyles->iconSize();
        QPixmap pixmap(size);
        pixmap.fill(background);
        {
            // The inner block ends the painter before the pixmap is made into an icon.
            QPainter painter(&pixmap);
            TuiCanvas canvas(painter);
            const int thickness = gmSpreadSheetBorderThickness[i];
            // Centres the line in the icon with 4 pixels free at each side: in a 64 by 12 icon a
            // line of thickness 2 starts at y 5 and is 56 wide.
            const QRect rect(4, (size.height() - thickness) / 2, size.width() - 8, thickness);
            gmSpreadSheetDrawBorderLine(canvas, rect, color, uiQColorToColor(background),
                                        TgmSpreadSheetCellBorderStyle(i), true);
        }
        item->setIcon(QIcon(pixmap));
    }
    FUpdating = true;
    // An empty line style clears the selection through row -1. The guard keeps that from being
    // written back by the list's handler.
    lbLineStyles->setCurrentRow(FModel->Border.LineStyle ? int(*FModel->Border.LineStyle) : -1);
    ccbBorderLineColor->SetValue(FModel->Border.LineColor);
    FUpdating = false;
}

void TgmSpreadSheetCellStyleEditDialogForm::RefreshBorders()
{
    // Nothing can be shown until both the model and the buttons exist, so an early call does
    // nothing.
    if (!FModel || !FBordersButtons[0])
        return;
    const TgmSpreadSheetCellStyleEditDialogBorderPage& border = FModel->Border;
    for (int i = 0; i < gmSpreadSheetCellStyleEditDialogBorderCount; ++i) {
        const auto index = TgmSpreadSheetCellStyleEditDialogBorder(i);
        // A button is enabled only for a border the preview shows, and is down when the model
        // reports that border as set.
        FBordersButtons[i]->setEnabled(border.Info(index)->Visible());
        FBordersButtons[i]->setChecked(border.IsBorderDown(index));
    }
    // One kind of inside border is enough: a selection with only vertical inside borders can still
    // use this preset.
    btnBordersInside->setEnabled(border.Preview().HasHorzInsideBorder() || border.Preview().HasVertInsideBorder());
    pbBordersPreview->update();
}

void TgmSpreadSheetCellStyleEditDialogForm::PaintBordersPreview(QPainter& APainter)
{
    TgmSpreadSheetCellStyleEditDialogBordersPreview& preview = FModel->Border.Preview();
    // Set on every paint, so a change of size or layout direction shows without further steps.
    preview.SetBiDiMode(layoutDirection() == Qt::RightToLeft);
    preview.SetBounds(TRect::FromQRect(pbBordersPreview->rect()));
    preview.Draw(APainter, palette());
}

// Fill page

QWidget* TgmSpreadSheetCellStyleEditDialogForm::CreateFillPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* background = new QVBoxLayout;
    background->addWidget(new QLabel(sgmFormatCellsDialogBackgroundColor.Text().remove(QLatin1Char('&'))));
    btnFillNoColor = new QPushButton(sgmFormatCellsDialogNoColor.Text());
    btnFillNoColor->setObjectName(QStringLiteral("btnFillNoColor"));
    // Checkable so that it can stay down while the background is clDefault, as the selected state
    // of a choice outside the colour grid.
    btnFillNoColor->setCheckable(true);
    background->addWidget(btnFillNoColor);
    cgFill = new TgmSpreadSheetColorGrid;
    cgFill->setObjectName(QStringLiteral("cgFill"));
    background->addWidget(cgFill);
    auto* more = new QPushButton(sgmFormatCellsDialogMoreColors.Text());
    more->setObjectName(QStringLiteral("btnFillMoreColors"));
    background->addWidget(more);
    background->addStretch();
    grid->addLayout(background, 0, 0);

    auto* pattern = new QVBoxLayout;
    ccbPatternColor = new TgmSpreadSheetColorComboBox;
    ccbPatternColor->setObjectName(QStringLiteral("ccbPatternColor"));
    pattern->addWidget(gmDialogCaption(sgmFormatCellsDialogPatternColor, ccbPatternColor));
    pattern->addWidget(ccbPatternColor);
    icbPatternStyle = new QComboBox;
    icbPatternStyle->setObjectName(QStringLiteral("icbPatternStyle"));
    icbPatternStyle->setIconSize(QSize(32, 16));
    // Item i stands for fill style i, which the handler below and RefreshFill rely on when they
    // convert between index and style.
    for (int i = 0; i < gmSpreadSheetCellFillStyleCount; ++i) {
        QPixmap pixmap(32, 16);
        {
            QPainter painter(&pixmap);
            TuiCanvas canvas(painter);
            gmSpreadSheetFillRect(canvas, pixmap.rect(), clWhite, TgmSpreadSheetCellFillStyle(i), clBlack);
        }
        icbPatternStyle->addItem(QIcon(pixmap), FillStyleCaptions[i]->Text());
    }
    pattern->addWidget(gmDialogCaption(sgmFormatCellsDialogPatternStyle, icbPatternStyle));
    pattern->addWidget(icbPatternStyle);
    pattern->addStretch();
    grid->addLayout(pattern, 0, 1);

    pbFillPreview = new TgmSpreadSheetPaintBox;
    pbFillPreview->OnPaint = [this](QPainter& APainter) { PaintFillPreview(APainter); };
    grid->addWidget(gmSpreadSheetPaintBoxGroup(sgmFormatCellsDialogFillSample.Text(), pbFillPreview, QSize(442, 59)), 1,
                    0, 1, 2);
    grid->setRowStretch(2, 1);

    connect(cgFill, &TgmSpreadSheetColorGrid::ColorClicked, this, [this](TColor AColor) {
        FModel->Fill.BackgroundColor = AColor;
        RefreshFill();
    });
    // Clicking the button while it is down makes Qt release it; RefreshFill then presses it again,
    // as the background is still clDefault.
    connect(btnFillNoColor, &QPushButton::clicked, this, [this] {
        FModel->Fill.BackgroundColor = clDefault;
        RefreshFill();
    });
    connect(more, &QPushButton::clicked, this, &TgmSpreadSheetCellStyleEditDialogForm::ChooseMoreFillColors);
    connect(ccbPatternColor, &TgmSpreadSheetColorComboBox::ValueChanged, this, [this] {
        FModel->Fill.PatternColor = ccbPatternColor->Value();
        RefreshFill();
    });
    // Connected after the items are in: the first item added to an empty combo box becomes
    // current, and that signal would find no model. The guard keeps the index set by RefreshFill
    // from coming back as the user's choice.
    connect(icbPatternStyle, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        if (FUpdating)
            return;
        FModel->Fill.PatternStyle = AIndex < 0 ? std::nullopt : std::optional(TgmSpreadSheetCellFillStyle(AIndex));
        RefreshFill();
    });
    return page;
}

void TgmSpreadSheetCellStyleEditDialogForm::ChooseMoreFillColors()
{
    const TColor current = FModel->Fill.BackgroundColor;
    // clNone and clDefault are not colours the picker could start from, so it opens on white.
    const QColor initial = current == clNone || current == clDefault ? QColor(Qt::white) : uiColorToQColor(current);
    const QColor color = QColorDialog::getColor(initial, this);
    // Cancelling the picker returns an invalid colour, and the model keeps the one it had.
    if (!color.isValid())
        return;
    FModel->Fill.BackgroundColor = uiQColorToColor(color);
    RefreshFill();
}

// Brings the whole page in line with the model after any change to it. An empty pattern style
// shows as index -1, with no item selected.
void TgmSpreadSheetCellStyleEditDialogForm::RefreshFill()
{
    const TgmSpreadSheetCellStyleEditDialogFillPage& fill = FModel->Fill;
    FUpdating = true;
    cgFill->SetSelected(fill.BackgroundColor);
    btnFillNoColor->setChecked(fill.BackgroundColor == clDefault);
    ccbPatternColor->SetValue(fill.PatternColor);
    icbPatternStyle->setCurrentIndex(fill.PatternStyle ? int(*fill.PatternStyle) : -1);
    FUpdating = false;
    pbFillPreview->update();
}

void TgmSpreadSheetCellStyleEditDialogForm::PaintFillPreview(QPainter& APainter)
{
    const TgmSpreadSheetCellStyleEditDialogFillPage& fill = FModel->Fill;
    // With clNone there is no single background to show, so the sample stays unpainted.
    if (fill.BackgroundColor == clNone)
        return;
    // The default background is shown in the palette's base colour. This replaces it for painting
    // only; the model keeps clDefault.
    const TColor background =
        fill.BackgroundColor == clDefault ? uiQColorToColor(palette().color(QPalette::Base)) : fill.BackgroundColor;
    // While the pattern differs among the cells only the background shows.
    TuiCanvas canvas(APainter);
    // An empty pattern colour and clDefault both give black. The optional is read with * only
    // after value_or has shown that it holds another colour.
    gmSpreadSheetFillRect(canvas, pbFillPreview->rect(), background, fill.PatternStyle.value_or(sscfsSolid),
                          fill.PatternColor.value_or(clDefault) == clDefault ? clBlack : *fill.PatternColor);
}

// Protection page

QWidget* TgmSpreadSheetCellStyleEditDialogForm::CreateProtectionPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    cbLocked = new QCheckBox(sgmFormatCellsDialogLocked.Text());
    cbLocked->setObjectName(QStringLiteral("cbLocked"));
    cbHidden = new QCheckBox(sgmFormatCellsDialogHidden.Text());
    cbHidden->setObjectName(QStringLiteral("cbHidden"));
    layout->addWidget(cbLocked);
    layout->addWidget(cbHidden);
    layout->addWidget(gmDialogNotes(sgmFormatCellsDialogProtectionNotes.Text()));
    layout->addStretch();
    // Both boxes share one handler that stores both values, whichever box was changed.
    for (QCheckBox* box : {cbLocked, cbHidden})
        connect(box, &QCheckBox::stateChanged, this, [this] {
            if (FUpdating)
                return;
            FModel->Protection.Locked = gmDialogCheckValue(cbLocked);
            FModel->Protection.Hidden = gmDialogCheckValue(cbHidden);
        });
    return page;
}

void TgmSpreadSheetCellStyleEditDialogForm::RefreshProtection()
{
    // Without the guard, setting cbLocked would run the shared handler while cbHidden still shows
    // its old state, and that state would overwrite the model's Hidden before the next line reads
    // it.
    FUpdating = true;
    gmDialogSetCheckState(cbLocked, FModel->Protection.Locked);
    gmDialogSetCheckState(cbHidden, FModel->Protection.Hidden);
    FUpdating = false;
}
