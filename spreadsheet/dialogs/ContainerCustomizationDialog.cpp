/*
 * Runs one editing session on a floating object: its state is copied into controls, and nothing is
 * written back until the form is accepted. Initialize stores the object and shows or hides pages
 * and rows by its kind, Load fills the controls, Values collects them into one plain record, and
 * Save passes that record on. Three things live outside the controls and are edited directly: the
 * size model, the texture and the text values, which hold the font. Load depends on what
 * Initialize has hidden, so Initialize must run first.
 */
#include "spreadsheet/dialogs/ContainerCustomizationDialog.h"

#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/dialogs/ContainerCustomizationDialogHelpers.h"
#include "spreadsheet/dialogs/ContainerCustomizationDialogMessages.h"
#include "spreadsheet/dialogs/ProtectionDialogs.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/base/DialogServices.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSaveFile>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Side of the colour glyph in logical pixels; UpdateGlyph multiplies it by the screen scale.
constexpr int GlyphSize = 18;

// Finds the entry whose item data equals the value. findData gives -1 for an unknown value, and
// the first entry is then used, so that the combo keeps a selection and Values can read its
// currentData.
int ComboIndexOfData(const QComboBox* ACombo, int AValue)
{
    const int index = ACombo->findData(AValue);
    return index >= 0 ? index : 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Colour button

TgmSpreadSheetAlphaColorButton::TgmSpreadSheetAlphaColorButton(QWidget* AParent) : QPushButton(AParent)
{
    // Gives a button that has not been given a colour yet a glyph too, drawn with the initial
    // FColor of 0.
    UpdateGlyph();
}

void TgmSpreadSheetAlphaColorButton::SetColor(TgmAlphaColor AValue)
{
    FColor = AValue;
    UpdateGlyph();
}

// Paints the glyph in device pixels and then tags it with the scale, so that it stays sharp on a
// scaled screen. At a scale of 1.5 the image is 27 pixels wide, the checkerboard squares are 6,
// and the icon still takes 18 logical pixels.
void TgmSpreadSheetAlphaColorButton::UpdateGlyph()
{
    const qreal scale = devicePixelRatioF();
    const int side = int(std::lround(GlyphSize * scale));
    QImage glyph(side, side, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&glyph);
    gmDrawTransparencyCheckerboard(painter, glyph.rect(), std::max(1, int(std::lround(4 * scale))));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(gmAlphaColorToQColor(FColor));
    // An outline drawn with a one pixel pen reaches one pixel past the rectangle's width and
    // height, so the rectangle is shrunk by one to keep the right and bottom edges inside the
    // image.
    painter.drawRect(glyph.rect().adjusted(0, 0, -1, -1));
    // Painting has to be finished before the image is converted to a pixmap.
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(glyph);
    // Without the ratio the pixmap would count as 27 logical pixels at a scale of 1.5 and be
    // scaled down to the icon size.
    pixmap.setDevicePixelRatio(scale);
    setIcon(QIcon(pixmap));
    setIconSize(QSize(GlyphSize, GlyphSize));
}

// ---------------------------------------------------------------------------
// Form

TgmSpreadSheetContainerCustomizationDialogForm::TgmSpreadSheetContainerCustomizationDialogForm(QWidget* AOwner)
    : QDialog(AOwner)
{
    // CreateGradientGroup takes a finished stops editor as an argument, so both editors exist
    // before the pages are built.
    FGradientFillStops = new TgmSpreadSheetGradientStopsEdit;
    FGradientLineStops = new TgmSpreadSheetGradientStopsEdit;
    lcgTabs = new QTabWidget;
    // Every shown page's tab in sight: the form is as wide as they need.
    lcgTabs->setUsesScrollButtons(false);
    lcgSize = CreateSizePage();
    lcgProperties = CreatePropertiesPage();
    lcgFill = CreateFillPage();
    lcgLine = CreateLinePage();
    lcgText = CreateTextPage();
    lcgTextBox = CreateTextBoxPage();
    // The order here is the tab order, and so the order in which SetActivePage counts the shown
    // pages.
    for (QWidget* page : {lcgSize, lcgProperties, lcgFill, lcgLine, lcgText, lcgTextBox})
        lcgTabs->addTab(page, QString());

    auto* buttons = new QDialogButtonBox;
    btnOK = buttons->addButton(QDialogButtonBox::Ok);
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnOK->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lcgTabs);
    layout->addWidget(buttons);
    // Keeps the form at its size hint: it grows and shrinks as the fill and line groups are shown
    // or hidden, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ApplyLocalizations();
}

TgmSpreadSheetContainerCustomizationDialogForm::~TgmSpreadSheetContainerCustomizationDialogForm() = default;
// Copies the size model into the controls. Setting a control emits its change signal, and a call
// that returns here through such a signal ends at once on FRefreshing instead of starting a second
// pass over half updated controls. The scope exit clears the flag on every way out.
void TgmSpreadSheetContainerCustomizationDialogForm::RefreshSize()
{
    if (FRefreshing)
        return;
    FRefreshing = true;
    TuiScopeExit done([this] { FRefreshing = false; });
    seHeight->setValue(FSize.Height());
    seWidth->setValue(FSize.Width());
    seRotation->setValue(FSize.Rotation());
    seScaleHeight->setValue(FSize.ScaleHeight());
    seScaleWidth->setValue(FSize.ScaleWidth());
    // The rectangle is used as four separate margins, not as a position with an extent.
    const TRect crop = FSize.CropMargins();
    seCropLeft->setValue(crop.Left);
    seCropTop->setValue(crop.Top);
    seCropRight->setValue(crop.Right);
    seCropBottom->setValue(crop.Bottom);
    cbLockAspectRatio->setChecked(FSize.LockAspectRatio());
    cbRelativeToPictureSize->setChecked(FSize.RelativeToPictureSize());
}

// Null when no object is set as well as when the object is of another kind, since dynamic_cast
// passes a null pointer through. The kinds tested by these casts need not exclude each other: Load
// deals with a comment's line inside its shape branch.
TgmSpreadSheetCommentContainer* TgmSpreadSheetContainerCustomizationDialogForm::ContainerAsComment() const
{
    return dynamic_cast<TgmSpreadSheetCommentContainer*>(FContainer);
}

TgmSpreadSheetPictureContainer* TgmSpreadSheetContainerCustomizationDialogForm::ContainerAsPicture() const
{
    return dynamic_cast<TgmSpreadSheetPictureContainer*>(FContainer);
}

TgmSpreadSheetShapeContainer* TgmSpreadSheetContainerCustomizationDialogForm::ContainerAsShape() const
{
    return dynamic_cast<TgmSpreadSheetShapeContainer*>(FContainer);
}

TgmSpreadSheetTextBoxContainer* TgmSpreadSheetContainerCustomizationDialogForm::ContainerAsTextBox() const
{
    return dynamic_cast<TgmSpreadSheetTextBoxContainer*>(FContainer);
}

// Asks the helper instead of casting, because text is not tied to one container class: comments
// have it as well as text boxes. Null means that the text pages do not apply.
TgmSpreadSheetCustomTextBox* TgmSpreadSheetContainerCustomizationDialogForm::TextBox() const
{
    return FContainer ? gmSpreadSheetContainerTextBox(*FContainer) : nullptr;
}

// Adapts the form to the kind of object, without reading its values. It must come before
// SetActivePage, which counts the tabs shown here, and before Load, which needs FContainer and
// checks whether the line kinds were hidden.
void TgmSpreadSheetContainerCustomizationDialogForm::Initialize(TgmSpreadSheetContainer* AContainer)
{
    FContainer = AContainer;
    const bool comment = ContainerAsComment() != nullptr;
    const bool picture = ContainerAsPicture() != nullptr;
    const bool shape = ContainerAsShape() != nullptr;
    const bool text = TextBox() != nullptr;
    // Hiding the row through the layout takes its label away with the control.
    FSizeLayout->setRowVisible(seRotation, !comment);
    lbSizeAndRotate->setText(comment ? sgmContainerCustomizationDialogSize.Text()
                                     : sgmContainerCustomizationDialogSizeAndRotate.Text());
    FPictureItems->setVisible(picture);
    lcgTabs->setTabVisible(lcgTabs->indexOf(lcgFill), shape);
    lcgTabs->setTabVisible(lcgTabs->indexOf(lcgLine), shape);
    lcgTabs->setTabVisible(lcgTabs->indexOf(lcgText), text);
    lcgTabs->setTabVisible(lcgTabs->indexOf(lcgTextBox), text);
    FLineTypeGroup->setVisible(!comment);
    btnGradientFillAddStop->setVisible(!comment);
    btnGradientFillRemoveStop->setVisible(!comment);
    // A comment's gradient has two fixed stops that can only be recoloured.
    FGradientFillStops->SetAllowModifySchema(!comment);
    // Starting stops for the fill editor. They stay only if Load finds another fill kind than
    // gradient, because the gradient case replaces them. For objects other than comments the list
    // is empty.
    TgmGPBrushGradientPoints stops;
    if (comment) {
        stops.Add(0, 0);
        stops.Add(1, 0);
    }
    FGradientFillStops->SetGradientPoints(stops);
    // Brings the colour and Remove buttons in line with the editors' selection before the user has
    // touched either editor.
    StopsSelectionChanged(FGradientFillStops, btnGradientFillColor, btnGradientFillRemoveStop);
    StopsSelectionChanged(FGradientLineStops, btnGradientLineColor, btnGradientLineRemoveStop);
}

// Turns an index among the shown tabs into a real tab index. With Fill and Line hidden, index 2
// skips tabs 2 and 3 and selects tab 4, the Text page. The counter moves only on visible tabs,
// because the && stops at a hidden one. An index beyond the last shown page leaves the current tab
// as it is.
void TgmSpreadSheetContainerCustomizationDialogForm::SetActivePage(int AIndex)
{
    if (AIndex < 0) {
        lcgTabs->setCurrentWidget(TextBox() ? lcgText : lcgSize);
        return;
    }
    for (int i = 0, shown = 0; i < lcgTabs->count(); ++i)
        if (lcgTabs->isTabVisible(i) && shown++ == AIndex) {
            lcgTabs->setCurrentIndex(i);
            return;
        }
}

// Reads the object into the controls and the edited copies. Only the controls of the fill and line
// kind in use are filled; those of the other kinds keep what they had. Without an object nothing
// happens.
void TgmSpreadSheetContainerCustomizationDialogForm::Load()
{
    if (!FContainer)
        return;
    switch (gmSpreadSheetContainerPositioning(*FContainer)) {
    case cpTwoCells: rbTwoCells->setChecked(true); break;
    case cpOneCell: rbOneCell->setChecked(true); break;
    case cpAbsolute: rbAbsolute->setChecked(true); break;
    }
    // The model is loaded first, since RefreshSize shows the model and not the object.
    FSize.Load(*FContainer);
    RefreshSize();

    if (TgmSpreadSheetShapeContainer* shape = ContainerAsShape()) {
        const TgmGPBrush& brush = shape->Shape()->Brush();
        switch (gmSpreadSheetFillKindOf(brush)) {
        case cfkSolid:
            rbSolidFill->setChecked(true);
            btnSolidFillColor->SetColor(brush.Color);
            break;
        case cfkGradient:
            rbGradientFill->setChecked(true);
            ccbGradientFillDirection->setCurrentIndex(ComboIndexOfData(ccbGradientFillDirection, brush.GradientMode));
            FGradientFillStops->SetGradientPoints(brush.GradientPoints);
            break;
        case cfkTexture:
            rbTextureFill->setChecked(true);
            FTexture = brush.Texture;
            ShowTexturePreview();
            break;
        case cfkNone:
            rbNoFill->setChecked(true);
            break;
        }
        const TgmGPPen& pen = shape->Shape()->Pen();
        ceLineWidth->setValue(pen.Width);
        ccbLineStyle->setCurrentIndex(ComboIndexOfData(ccbLineStyle, pen.Style));
        // Solid is the default that the tests below may override. The radio buttons of the group
        // exclude each other, so the later isChecked tests see the final choice.
        rbSolidLine->setChecked(true);
        // A comment's line is always solid: its line kinds are hidden.
        const bool lineKinds = !FLineTypeGroup->isHidden();
        // The flag above asks isHidden and not isVisible because Load runs before the form is
        // shown, when isVisible would still be false for every child. isHidden tells only whether
        // Initialize hid the group.
        if (lineKinds && pen.Brush.Style == gpbsClear)
            rbNoLine->setChecked(true);
        else if (lineKinds && pen.Brush.Style == gpbsGradient)
            rbGradientLine->setChecked(true);
        if (rbSolidLine->isChecked())
            btnSolidLineColor->SetColor(pen.Brush.Color);
        else if (rbGradientLine->isChecked()) {
            ccbGradientLineDirection->setCurrentIndex(ComboIndexOfData(ccbGradientLineDirection, pen.Brush.GradientMode));
            FGradientLineStops->SetGradientPoints(pen.Brush.GradientPoints);
        }
    }
    // Run for every kind of object, so that the groups match the radio buttons even when the shape
    // branch was skipped.
    UpdateFillGroups();
    UpdateLineGroups();

    if (TgmSpreadSheetCustomTextBox* textBox = TextBox()) {
        // The loaded values are kept beyond this method: Values starts from them, and the font has
        // no control that holds it.
        FTextValues.Load(*textBox);
        meText->setPlainText(FTextValues.Text);
        cbTextBoxHorzAlign->setCurrentIndex(ComboIndexOfData(cbTextBoxHorzAlign, FTextValues.AlignHorz));
        cbTextBoxVertAlign->setCurrentIndex(ComboIndexOfData(cbTextBoxVertAlign, FTextValues.AlignVert));
        seTextPaddingLeft->setValue(FTextValues.Padding.Left);
        seTextPaddingRight->setValue(FTextValues.Padding.Right);
        seTextPaddingTop->setValue(FTextValues.Padding.Top);
        seTextPaddingBottom->setValue(FTextValues.Padding.Bottom);
        cbTextBoxAutoSize->setChecked(FTextValues.AutoSize);
        // Comments reach this point too, but word wrap is offered for text boxes only.
        FWordWrapItem->setVisible(ContainerAsTextBox() != nullptr);
        cbTextBoxWordWrap->setChecked(FTextValues.WordWrap);
    }

    if (ContainerAsPicture()) {
        // Height comes before width in the format arguments.
        const QSize image = FSize.ImageSize();
        lclOriginalSize->setText(uiFormat(sgmContainerCustomizationDialogOriginalSizeFormatString,
                                          {QString::number(image.height()), QString::number(image.width())}));
    }
}

// Reads the form into one record without touching the object. All pages are read, hidden ones
// included, so the receiver must decide which parts apply to the object. In each radio chain the
// last choice, absolute, no fill or no line, also stands for nothing being checked.
TgmSpreadSheetContainerCustomization TgmSpreadSheetContainerCustomizationDialogForm::Values() const
{
    TgmSpreadSheetContainerCustomization values;
    values.Positioning = rbTwoCells->isChecked() ? cpTwoCells : rbOneCell->isChecked() ? cpOneCell : cpAbsolute;
    values.LockAspectRatio = cbLockAspectRatio->isChecked();

    values.FillKind = rbSolidFill->isChecked()      ? cfkSolid
                      : rbGradientFill->isChecked() ? cfkGradient
                      : rbTextureFill->isChecked()  ? cfkTexture
                                                    : cfkNone;
    values.FillColor = btnSolidFillColor->Color();
    values.FillStops = FGradientFillStops->GradientPoints();
    values.FillMode = TgmGPBrushGradientMode(ccbGradientFillDirection->currentData().toInt());
    values.FillTexture = FTexture;

    values.LineKind = rbSolidLine->isChecked() ? clkSolid : rbGradientLine->isChecked() ? clkGradient : clkNone;
    values.LineWidth = float(ceLineWidth->value());
    values.LineStyle = TgmGPPenStyle(ccbLineStyle->currentData().toInt());
    values.LineColor = btnSolidLineColor->Color();
    values.LineStops = FGradientLineStops->GradientPoints();
    values.LineMode = TgmGPBrushGradientMode(ccbGradientLineDirection->currentData().toInt());

    // Copied whole first, so that the font chosen through SetTextFont is carried along; the lines
    // below replace just the fields that have controls.
    values.TextBox = FTextValues;
    // The editor returns line breaks as a plain line feed whatever form they were loaded in, so
    // the helper is given the loaded text as well.
    values.TextBox.Text = gmSpreadSheetEditedTextBoxText(meText->toPlainText(), FTextValues.Text);
    values.TextBox.AlignHorz = TgmSpreadSheetTextAlignHorz(cbTextBoxHorzAlign->currentData().toInt());
    values.TextBox.AlignVert = TgmSpreadSheetTextAlignVert(cbTextBoxVertAlign->currentData().toInt());
    // TRect takes left, top, right, bottom, while Load fills the controls as left, right, top,
    // bottom.
    values.TextBox.Padding = TRect(seTextPaddingLeft->value(), seTextPaddingTop->value(), seTextPaddingRight->value(),
                                   seTextPaddingBottom->value());
    values.TextBox.AutoSize = cbTextBoxAutoSize->isChecked();
    values.TextBox.WordWrap = cbTextBoxWordWrap->isChecked();
    return values;
}

// The size model goes along as a separate argument because Values does not contain the Size page.
void TgmSpreadSheetContainerCustomizationDialogForm::Save()
{
    if (FContainer)
        gmSpreadSheetApplyContainerCustomization(*FContainer, Values(), FSize);
}

// Shows the options of the checked fill kind; for no fill all three groups are hidden. The
// texture's Save button depends on the fill kind as well, so it is updated here.
void TgmSpreadSheetContainerCustomizationDialogForm::UpdateFillGroups()
{
    FSolidFillGroup->setVisible(rbSolidFill->isChecked());
    FGradientFillGroup->setVisible(rbGradientFill->isChecked());
    FTextureFillGroup->setVisible(rbTextureFill->isChecked());
    UpdateTextureActions();
}

// Width and style are shared by solid and gradient lines, so they disappear only for no line.
void TgmSpreadSheetContainerCustomizationDialogForm::UpdateLineGroups()
{
    FLineStyleItems->setVisible(!rbNoLine->isChecked());
    FSolidLineGroup->setVisible(rbSolidLine->isChecked());
    FGradientLineGroup->setVisible(rbGradientLine->isChecked());
}

// Depends on both the fill kind and the texture, so it is called whenever either changes.
// SaveTextureToFile relies on the resulting button state as its own precondition.
void TgmSpreadSheetContainerCustomizationDialogForm::UpdateTextureActions()
{
    acTextureFillSave->setEnabled(rbTextureFill->isChecked() && !FTexture.Empty());
}

void TgmSpreadSheetContainerCustomizationDialogForm::ShowTexturePreview()
{
    // A preview of the preview's size: a large texture is neither copied
    // nor decoded whole where the codec can scale while decoding.
    const qreal scale = devicePixelRatioF();
    // The size is requested in device pixels: at a scale of 1.5 that is 192 by 192, shown as 128
    // logical pixels once the ratio is set below.
    const QImage preview = FTexture.Preview(QSize(TexturePreviewSize, TexturePreviewSize) * scale);
    QPixmap pixmap = QPixmap::fromImage(preview);
    pixmap.setDevicePixelRatio(scale);
    imTextureFill->setPixmap(pixmap);
    UpdateTextureActions();
}

// Makes the buttons follow the editor's selection. A negative index means that no stop is
// selected, and then there is nothing to recolour or remove.
void TgmSpreadSheetContainerCustomizationDialogForm::StopsSelectionChanged(TgmSpreadSheetGradientStopsEdit* AStops,
                                                                         TgmSpreadSheetAlphaColorButton* AColor,
                                                                         QPushButton* ARemove)
{
    AColor->SetColor(AStops->SelectedStopColor());
    const bool selected = AStops->SelectedStopIndex() >= 0;
    AColor->setEnabled(selected);
    ARemove->setEnabled(selected);
}

// Starts from the button's colour, which StopsSelectionChanged keeps equal to the selected stop's.
// Once confirmed, the colour goes to the stop and the button alike; a cancelled choice changes
// neither.
void TgmSpreadSheetContainerCustomizationDialogForm::ChooseStopColor(TgmSpreadSheetGradientStopsEdit* AStops,
                                                                   TgmSpreadSheetAlphaColorButton* AColor)
{
    TgmAlphaColor color = AColor->Color();
    if (!ChooseColor(color))
        return;
    AStops->SetSelectedStopColor(color);
    AColor->SetColor(color);
}

void TgmSpreadSheetContainerCustomizationDialogForm::ChooseButtonColor(TgmSpreadSheetAlphaColorButton* AButton)
{
    TgmAlphaColor color = AButton->Color();
    if (ChooseColor(color))
        AButton->SetColor(color);
}

bool TgmSpreadSheetContainerCustomizationDialogForm::ChooseColor(TgmAlphaColor& AColor)
{
    const QColor color = QColorDialog::getColor(gmAlphaColorToQColor(AColor), this, QString(),
                                                QColorDialog::ShowAlphaChannel);
    // The colour dialog reports Cancel as an invalid colour; AColor then keeps its value.
    if (!color.isValid())
        return false;
    // rgba() includes the alpha channel, which rgb() would replace with full opacity.
    AColor = color.rgba();
    return true;
}

// Stores the font in the edited text values only; the object gets it on Save.
void TgmSpreadSheetContainerCustomizationDialogForm::SetTextFont(const QFont& AFont)
{
    FTextValues.FontName = AFont.family();
    // A font whose size was set in pixels reports a point size of -1; the previous size is kept
    // then.
    if (AFont.pointSize() > 0)
        FTextValues.FontSize = AFont.pointSize();
    // Cleared first, so that a style switched off in the font dialog does not linger.
    FTextValues.FontStyle = {};
    if (AFont.bold())
        FTextValues.FontStyle.Include(fsBold);
    if (AFont.italic())
        FTextValues.FontStyle.Include(fsItalic);
    if (AFont.underline())
        FTextValues.FontStyle.Include(fsUnderline);
    if (AFont.strikeOut())
        FTextValues.FontStyle.Include(fsStrikeOut);
}

// Rebuilds a font from the stored values as the dialog's starting point, and stores the answer
// only if the user confirms.
void TgmSpreadSheetContainerCustomizationDialogForm::ChooseTextFont()
{
    QFont font(FTextValues.FontName);
    // Qt refuses point sizes of zero or less, hence the lower bound of 1.
    font.setPointSize(std::max(1, FTextValues.FontSize));
    font.setBold(FTextValues.FontStyle.Contains(fsBold));
    font.setItalic(FTextValues.FontStyle.Contains(fsItalic));
    font.setUnderline(FTextValues.FontStyle.Contains(fsUnderline));
    font.setStrikeOut(FTextValues.FontStyle.Contains(fsStrikeOut));
    if (ChooseFont(font))
        SetTextFont(font);
}

bool TgmSpreadSheetContainerCustomizationDialogForm::ChooseFont(QFont& AFont)
{
    // On Cancel getFont returns the initial font, so the flag is the only sign of the user's
    // answer.
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, AFont, this);
    if (ok)
        AFont = font;
    return ok;
}

// The workbook's dialog services, or null without an object; callers test the result before use.
IgmSpreadSheetDialogs* TgmSpreadSheetContainerCustomizationDialogForm::Dialogs() const
{
    return FContainer ? FContainer->SpreadSheet()->Dialogs() : nullptr;
}

// Shows nothing when there are no dialog services. The caller's false result still reports the
// failure.
void TgmSpreadSheetContainerCustomizationDialogForm::ShowError(const QString& AText)
{
    if (IgmSpreadSheetDialogs* dialogs = Dialogs())
        dialogs->ShowMessage(this, AText, windowTitle(), mdkError, mdbOk);
}

bool TgmSpreadSheetContainerCustomizationDialogForm::LoadTexture(const QString& AFileName)
{
    QFile file(AFileName);
    // Read into a local image, so that a file that fails to open or decode cannot disturb the
    // current texture.
    TgmSmartImage image;
    if (!file.open(QIODevice::ReadOnly) || !image.LoadFromStream(file)) {
        ShowError(uiFormat(sgmContainerCustomizationDialogCannotReadPicture, {AFileName}));
        return false;
    }
    FTexture = image;
    ShowTexturePreview();
    return true;
}

void TgmSpreadSheetContainerCustomizationDialogForm::LoadTextureFromFile()
{
    IgmSpreadSheetDialogs* dialogs = Dialogs();
    QStringList patterns;
    // Builds a single filter entry from the formats Qt can read here, such as the caption followed
    // by |*.bmp;*.png. The list depends on the installed image plugins.
    for (const QByteArray& suffix : QImageReader::supportedImageFormats())
        patterns += QStringLiteral("*.") + QString::fromLatin1(suffix);
    const QString filter = sgmContainerCustomizationDialogAllPictures.Text() + u'|' + patterns.join(u';');
    QString name;
    if (dialogs && dialogs->ShowOpenFileDialog(this, filter, QString(), name))
        LoadTexture(name);
}

bool TgmSpreadSheetContainerCustomizationDialogForm::SaveTexture(const QString& AFileName)
{
    // Written whole or not at all: a failed save leaves the old file.
    QSaveFile file(AFileName);
    // A write shorter than the data counts as a failure. On any failure before commit the
    // QSaveFile is destroyed uncommitted, which discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(FTexture.Data()) != FTexture.Data().size() || !file.commit()) {
        ShowError(uiFormat(sgmContainerCustomizationDialogCannotSavePicture, {AFileName, file.errorString()}));
        return false;
    }
    return true;
}

// Picks a name, settles its extension, asks before replacing a file, and leaves the writing to
// SaveTexture. The button state is tested here as well, so a direct call without a texture fill or
// with an empty texture does nothing.
void TgmSpreadSheetContainerCustomizationDialogForm::SaveTextureToFile()
{
    IgmSpreadSheetDialogs* dialogs = Dialogs();
    if (!acTextureFillSave->isEnabled() || !dialogs)
        return;
    const QString extension = gmSpreadSheetImageFileExtension(FTexture);
    const QString filter = uiFormat(sgmContainerCustomizationDialogImageFilter, {extension.toUpper()}) +
                           QStringLiteral("|*.") + extension + u';';
    QString chosen;
    int filterIndex = 0;
    if (!dialogs->ShowSaveFileDialog(this, filter, QString(), chosen, filterIndex))
        return;
    // The name asked about is the name written, extension and all.
    const QString name = gmSpreadSheetTextureSaveFileName(chosen, extension);
    // Checked against the completed name: if the user enters photo and the texture is a png,
    // photo.png is the file at risk, which the save dialog was not asked about. Any answer but Yes
    // ends without writing.
    if (QFileInfo::exists(name) &&
        dialogs->ShowMessage(this, uiFormat(sgmContainerCustomizationDialogReplaceFile, {name}), windowTitle(),
                             mdkWarning, mdbYesNo) != mdrYes)
        return;
    SaveTexture(name);
}

void TgmSpreadSheetContainerCustomizationDialogForm::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    // The glyphs follow the scale of the screen the form is on.
    UpdateGlyphs();
    // The window handle exists only once the native window has been created, so the screen is
    // watched from here and not from the constructor. FScreenWatched keeps repeated shows from
    // connecting again.
    if (QWindow* window = windowHandle(); window && !FScreenWatched) {
        FScreenWatched = true;
        connect(window, &QWindow::screenChanged, this, [this] { UpdateGlyphs(); });
    }
    // When the form opens on the Text page, typing continues at the end of the existing text.
    if (lcgTabs->currentWidget() == lcgText && meText->isEnabled()) {
        meText->setFocus();
        meText->moveCursor(QTextCursor::End);
    }
}

// Each button reads its own device pixel ratio when it redraws, so no scale needs to be passed.
void TgmSpreadSheetContainerCustomizationDialogForm::UpdateGlyphs()
{
    for (TgmSpreadSheetAlphaColorButton* button :
         {btnSolidFillColor, btnGradientFillColor, btnSolidLineColor, btnGradientLineColor})
        button->UpdateGlyph();
}

// The order matters: Initialize decides which tabs are shown, SetActivePage counts them, and Load
// fills the controls before exec shows the form. The object must outlive the call, since the form
// keeps a plain pointer to it until Save.
bool ShowContainerCustomizationDialog(TgmSpreadSheetContainer* AContainer, int AActivePage)
{
    if (!AContainer)
        return false;
    TgmSpreadSheetContainerCustomizationDialogForm form(gmSpreadSheetDialogOwner(AContainer->SpreadSheet()));
    form.Initialize(AContainer);
    form.SetActivePage(AActivePage);
    form.Load();
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Save();
    return true;
}
