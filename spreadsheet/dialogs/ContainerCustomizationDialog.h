#pragma once
// Customize Object: the modal properties dialog of one floating object (a
// picture, a shape, a text box or a cell comment). It shows the pages that
// apply to the object's kind (Size, Properties, Fill, Line, and for text
// boxes and comments Text and Text Box), loads every value from the object,
// and on OK writes them back as one undo step; Cancel leaves the object as
// it was. The Size page's arithmetic is TgmSpreadSheetContainerSizeModel's,
// the write-back gmSpreadSheetApplyContainerCustomization's.
//
// Pictures are never decoded or copied to open the dialog: their size is
// read from the file header, and a texture is shown as a preview decoded at
// its small size where the codec allows.

#include "spreadsheet/dialogs/controllers/ContainerCustomization.h"
#include "spreadsheet/dialogs/controllers/ContainerSizeModel.h"

#include <QDialog>
#include <QPushButton>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class IgmSpreadSheetDialogs;
class TgmSpreadSheetGradientStopsEdit;
struct TuiResourceString;

// A button showing an alpha colour as its glyph: the colour over a
// transparency checkerboard, framed in black.
class TgmSpreadSheetAlphaColorButton : public QPushButton
{
public:
    explicit TgmSpreadSheetAlphaColorButton(QWidget* AParent = nullptr);
    TgmAlphaColor Color() const { return FColor; }
    void SetColor(TgmAlphaColor AValue);
    // Drawn again for the screen's scale.
    void UpdateGlyph();

private:
    TgmAlphaColor FColor = 0;
};

class TgmSpreadSheetContainerCustomizationDialogForm : public QDialog
{
public:
    // The side of the texture preview, in pixels.
    static constexpr int TexturePreviewSize = 128;

    explicit TgmSpreadSheetContainerCustomizationDialogForm(QWidget* AOwner);
    ~TgmSpreadSheetContainerCustomizationDialogForm() override;

    void Initialize(TgmSpreadSheetContainer* AContainer);
    void Load();
    void Save();
    // AIndex among the shown pages; -1 the Text page when the object has
    // text, else the first page.
    void SetActivePage(int AIndex);

    TgmSpreadSheetContainer* Container() const { return FContainer; }
    TgmSpreadSheetCommentContainer* ContainerAsComment() const;
    TgmSpreadSheetPictureContainer* ContainerAsPicture() const;
    TgmSpreadSheetShapeContainer* ContainerAsShape() const;
    TgmSpreadSheetTextBoxContainer* ContainerAsTextBox() const;
    TgmSpreadSheetCustomTextBox* TextBox() const;
    TRect CropMargins() const { return FSize.CropMargins(); }
    void SetCropMargins(const TRect& AValue) { FSize.SetCropMargins(AValue); }
    TgmSpreadSheetGradientStopsEdit* GradientFillStops() const { return FGradientFillStops; }
    TgmSpreadSheetGradientStopsEdit* GradientLineStops() const { return FGradientLineStops; }
    const TgmSpreadSheetContainerSizeModel& SizeModel() const { return FSize; }
    // The texture the fill would take (shares the picture's bytes).
    const TgmSmartImage& Texture() const { return FTexture; }
    // Takes a picture file as the texture; false with a message when the
    // file is no readable picture (the texture stays).
    bool LoadTexture(const QString& AFileName);
    // Writes the texture's bytes as they are (its own format) to the file.
    bool SaveTexture(const QString& AFileName);
    // Load and Save: the file chosen in the workbook's open and save
    // dialogs. Save adds the picture's extension only to a name without
    // one, and asks before it replaces a file.
    void LoadTextureFromFile();
    void SaveTextureToFile();
    // The text box font of the Text page.
    const TgmSpreadSheetContainerTextValues& TextValues() const { return FTextValues; }
    void SetTextFont(const QFont& AFont);

    // Pages and buttons
    QTabWidget* lcgTabs;
    QWidget* lcgSize;
    QWidget* lcgProperties;
    QWidget* lcgFill;
    QWidget* lcgLine;
    QWidget* lcgText;
    QWidget* lcgTextBox;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    // Size
    QLabel* lbSizeAndRotate;
    QSpinBox* seHeight;
    QDoubleSpinBox* seRotation;
    QSpinBox* seWidth;
    QSpinBox* seScaleHeight;
    QSpinBox* seScaleWidth;
    QCheckBox* cbLockAspectRatio;
    QCheckBox* cbRelativeToPictureSize;
    QSpinBox* seCropLeft;
    QSpinBox* seCropRight;
    QSpinBox* seCropTop;
    QSpinBox* seCropBottom;
    QLabel* lclOriginalSize;
    QPushButton* btnReset;
    // Properties
    QRadioButton* rbTwoCells;
    QRadioButton* rbOneCell;
    QRadioButton* rbAbsolute;
    // Fill
    QRadioButton* rbNoFill;
    QRadioButton* rbSolidFill;
    QRadioButton* rbGradientFill;
    QRadioButton* rbTextureFill;
    TgmSpreadSheetAlphaColorButton* btnSolidFillColor;
    QComboBox* ccbGradientFillDirection;
    TgmSpreadSheetAlphaColorButton* btnGradientFillColor;
    QPushButton* btnGradientFillAddStop;
    QPushButton* btnGradientFillRemoveStop;
    QLabel* imTextureFill;
    QPushButton* acTextureFillLoad;
    QPushButton* acTextureFillSave;
    // Line
    QRadioButton* rbNoLine;
    QRadioButton* rbSolidLine;
    QRadioButton* rbGradientLine;
    QComboBox* ccbLineStyle;
    QDoubleSpinBox* ceLineWidth;
    TgmSpreadSheetAlphaColorButton* btnSolidLineColor;
    QComboBox* ccbGradientLineDirection;
    TgmSpreadSheetAlphaColorButton* btnGradientLineColor;
    QPushButton* btnGradientLineAddStop;
    QPushButton* btnGradientLineRemoveStop;
    // Text and Text Box
    QPlainTextEdit* meText;
    QPushButton* btnTextFont;
    QComboBox* cbTextBoxHorzAlign;
    QComboBox* cbTextBoxVertAlign;
    QSpinBox* seTextPaddingLeft;
    QSpinBox* seTextPaddingRight;
    QSpinBox* seTextPaddingTop;
    QSpinBox* seTextPaddingBottom;
    QCheckBox* cbTextBoxAutoSize;
    QCheckBox* cbTextBoxWordWrap;

protected:
    // The choices of the standard dialogs; tests answer them.
    virtual bool ChooseColor(TgmAlphaColor& AColor);
    virtual bool ChooseFont(QFont& AFont);

    void showEvent(QShowEvent* AEvent) override;

private:
    QWidget* CreateSizePage();
    QWidget* CreatePropertiesPage();
    QWidget* CreateFillPage();
    QWidget* CreateLinePage();
    // Direction, stops, and the selected stop's colour, Add and Remove.
    QWidget* CreateGradientGroup(TgmSpreadSheetGradientStopsEdit* AStops, QComboBox*& ADirection,
                                 TgmSpreadSheetAlphaColorButton*& AColor, QPushButton*& AAdd, QPushButton*& ARemove);
    QWidget* CreateTextPage();
    QWidget* CreateTextBoxPage();
    void ApplyLocalizations();
    void ConnectSizeEdit(QSpinBox* AEdit, TgmSpreadSheetContainerSizeEdit AId);
    // The Size page shows the model again.
    void RefreshSize();
    void UpdateFillGroups();
    void UpdateLineGroups();
    void UpdateTextureActions();
    void ShowTexturePreview();
    void StopsSelectionChanged(TgmSpreadSheetGradientStopsEdit* AStops, TgmSpreadSheetAlphaColorButton* AColor,
                               QPushButton* ARemove);
    void ChooseStopColor(TgmSpreadSheetGradientStopsEdit* AStops, TgmSpreadSheetAlphaColorButton* AColor);
    void ChooseButtonColor(TgmSpreadSheetAlphaColorButton* AButton);
    void ChooseTextFont();
    void UpdateGlyphs();
    TgmSpreadSheetContainerCustomization Values() const;
    IgmSpreadSheetDialogs* Dialogs() const;
    void ShowError(const QString& AText);

    TgmSpreadSheetContainer* FContainer = nullptr;
    TgmSpreadSheetGradientStopsEdit* FGradientFillStops;
    TgmSpreadSheetGradientStopsEdit* FGradientLineStops;
    TgmSpreadSheetContainerSizeModel FSize;
    TgmSmartImage FTexture;
    TgmSpreadSheetContainerTextValues FTextValues;
    bool FRefreshing = false;
    bool FScreenWatched = false;

    QLabel* lbScale;
    QLabel* lbCrop;
    QLabel* lbOriginalSize;
    QFormLayout* FSizeLayout;
    QWidget* FPictureItems;
    QWidget* FLineTypeGroup;
    QWidget* FLineStyleItems;
    QWidget* FSolidFillGroup;
    QWidget* FGradientFillGroup;
    QWidget* FTextureFillGroup;
    QWidget* FSolidLineGroup;
    QWidget* FGradientLineGroup;
    QWidget* FWordWrapItem;
    QLabel* lbPosition;
    QLabel* lbTextAlignment;
    QLabel* lbTextPadding;
    QList<QPair<QLabel*, const TuiResourceString*>> FCaptions;
};

// Opens the dialog for the object with the page (see SetActivePage); True
// exactly when the user confirmed and the object was written.
bool ShowContainerCustomizationDialog(TgmSpreadSheetContainer* AContainer, int AActivePage);
