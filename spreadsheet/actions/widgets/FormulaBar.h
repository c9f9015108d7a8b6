#pragma once
// The formula bar: the strip above the workbook control in which the user
// reads and types the focused cell's content, reads and types the name of
// the selection, and reaches Insert Function. One row holds the name box
// (an editable combo box of the sheet's defined names), the button box
// (Cancel, Enter, Insert Function) and the formula editor, an editor of the
// in-cell editor's kind with an expand button atop its scroll bar.
//
// While the user types in the bar, the bar edits the focused cell through
// the active sheet's editing controller exactly as the in-cell editor does,
// and the two editors copy each other's text after every change: the copy
// is made with change events locked, so neither copy echoes back. Moving
// the focus between the bar and the sheet keeps the edit open (both are
// IgmSpreadSheet controls of one workbook).
//
// The bar hears of the workbook through its listener list: data, selection,
// selection gesture, active sheet, defined names, editing and keys (so that
// Ctrl+Shift+U and Shift+F3 work while the sheet has the focus).
//
// Height: the bar is a whole number of lines high; a requested height is
// snapped to LineHeight * max(1, round-half-even(height / LineHeight)).
// Expanded, it remembers the last height the user gave it.
//
// Left out on purpose: the skinned painters of the separator and the expand
// button (Qt's style draws them) and right-to-left mirroring of the layout.

#include "platform/DefaultBoolean.h"
#include "platform/LocalizerListeners.h"
#include "spreadsheet/model/base/Listeners.h"
#include "spreadsheet/view/InplaceEdit.h"
#include "spreadsheet/view/widgets/InplaceEditWidget.h"

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

class QComboBox;
class QToolButton;
class TgmSpreadSheetContainer;
class TgmSpreadSheetControl;
class TgmSpreadSheetDefinedName;
class TgmSpreadSheetFormulaBar;
class TgmSpreadSheetTableViewEditingController;

// The auto-complete options of the bar's editor: bDefault follows the
// workbook's behaviour options.
struct TgmSpreadSheetFormulaBarOptionsBehavior
{
    TgmDefaultBoolean FormulaAutoComplete = bDefault;
    TgmDefaultBoolean FormulaAutoCompleteShowHint = bDefault;
};

struct TgmSpreadSheetFormulaBarOptionsView
{
    bool ShowButtons = true;
    bool ShowNameBox = true;
};

// The layout of one row: name box, separator (the splitter's hit area,
// covering both gaps), button box, and the editor taking the rest.
class TgmSpreadSheetFormulaBarViewInfo
{
public:
    static constexpr int IndentBetweenElements = 6;

    // ABounds: the client rectangle; the element heights are ALineHeight.
    void Calculate(const QRect& ABounds, int ALineHeight, int ASeparatorPosition, int ASeparatorWidth,
                   int AButtonCount, int AButtonBorder, const TgmSpreadSheetFormulaBarOptionsView& AOptions);

    int LineHeight() const { return FLineHeight; }
    const QRect& NameBoxRect() const { return FNameBoxRect; }
    const QRect& SeparatorRect() const { return FSeparatorRect; }
    const QRect& ButtonBoxRect() const { return FButtonBoxRect; }
    const QRect& FormulaEditRect() const { return FFormulaEditRect; }
    // The widest the name box may grow: the client width less the button
    // box and the separator.
    int CalculateMaxSeparatorPosition(int AClientWidth) const;

private:
    // Cuts an element of AWidth off the left of ABounds, with one indent
    // after it; a zero width cuts nothing.
    QRect CalculateElementBounds(QRect& ABounds, int AWidth) const;

    int FLineHeight = 0;
    QRect FNameBoxRect;
    QRect FSeparatorRect;
    QRect FButtonBoxRect;
    QRect FFormulaEditRect;
};

// A height snapped to whole lines, halves to even (2.5 lines -> 2).
int gmSpreadSheetFormulaBarSnapHeight(int AHeight, int ALineHeight);

// The bar's editor: plain text only, a vertical scroll bar always shown, and
// the expand button atop it.
class TgmSpreadSheetFormulaBarInplaceEdit : public TgmSpreadSheetInplaceEditWidget
{
    Q_OBJECT

public:
    explicit TgmSpreadSheetFormulaBarInplaceEdit(TgmSpreadSheetFormulaBar* ABar);

    TgmSpreadSheetFormulaBar* Bar() const { return FBar; }
    int LineHeight() const { return FLineHeight; }
    void SetLineHeight(int AValue);
    QToolButton* ExpandButton() const { return FExpandButton; }
    bool CanFinishEditingOnExit() const override;

private:
    TgmSpreadSheetFormulaBar* FBar;
    QToolButton* FExpandButton;
    int FLineHeight = 0;
};

class TgmSpreadSheetFormulaBar : public QWidget,
                                 public IgmSpreadSheetInplaceEditController,
                                 public IgmSpreadSheet,
                                 public IgmSpreadSheetTableViewSelectionModeListener,
                                 public IgmSpreadSheetListener2,
                                 public IgmSpreadSheetKeyboardListener,
                                 public IgmSpreadSheetEditControllerListener,
                                 public IgmLocalizerListener
{
    Q_OBJECT

public:
    static constexpr int DefaultSeparatorPosition = 110;

    explicit TgmSpreadSheetFormulaBar(QWidget* AParent = nullptr);
    ~TgmSpreadSheetFormulaBar() override;

    // The workbook control the bar edits for (nullptr: none).
    TgmSpreadSheetControl* SpreadSheet() const { return FSpreadSheet; }
    void SetSpreadSheet(TgmSpreadSheetControl* AValue);

    const TgmSpreadSheetFormulaBarOptionsBehavior& OptionsBehavior() const { return FOptionsBehavior; }
    void SetOptionsBehavior(const TgmSpreadSheetFormulaBarOptionsBehavior& AValue);
    const TgmSpreadSheetFormulaBarOptionsView& OptionsView() const { return FOptionsView; }
    void SetOptionsView(const TgmSpreadSheetFormulaBarOptionsView& AValue);

    int SeparatorPosition() const { return FSeparatorPosition; }
    void SetSeparatorPosition(int AValue);
    int LineHeight() const { return FViewInfo.LineHeight(); }
    // Taller than one line.
    bool Expanded() const;
    void SetExpanded(bool AValue);
    int CustomHeight() const { return FCustomHeight; }
    // The height the bar takes for a requested one (whole lines).
    int SnapHeight(int AHeight) const;

    // The parts, for the form and for tests.
    QComboBox* NameBox() const { return FNameBox; }
    QToolButton* Button(int AIndex) const { return FButtons[AIndex]; }
    TgmSpreadSheetFormulaBarInplaceEdit* FormulaEdit() const { return FFormulaEdit; }
    const TgmSpreadSheetFormulaBarViewInfo& ViewInfo() const { return FViewInfo; }

    void CancelEditing() { FinishEditing(false, false, true); }
    void FinishEditing(bool AAccept, bool AIsArray, bool AFocusSpreadSheet);
    // True when the bar, the name box, the buttons or the editor has the
    // focus.
    bool IsFocused() const;
    // Starts editing the focused cell from the bar, as focusing the editor
    // does; False when the sheet refused it.
    bool StartEditing();
    void ExecuteInsertFunctionDialog();
    // The name box's commit: a defined name, a reference (A1, then R1C1), a
    // floating object, a new name for the focused object, or else a new
    // workbook-level name for the selection (one undo step).
    void DoSelectNamedObject(const QString& AName, TgmSpreadSheetDefinedName* AObject);
    // The buttons' hints and the name box's texts in the new language.
    void TranslationChanged() override;
    void FullRefresh();

    // Called first by Insert Function: setting AHandled does the rest.
    std::function<void(TgmSpreadSheetFormulaBar*, bool& AHandled)> OnExecuteInsertFunctionDialog;
    // The bar asks for another height (expanded or collapsed); the form
    // that holds it in a splitter applies it.
    std::function<void(int AHeight)> OnHeightRequested;

    // IgmSpreadSheet
    TgmCustomSpreadSheet* GetSpreadSheet() const override;

    // IgmSpreadSheetInplaceEditController
    bool GetFormulaAutoComplete() const override;
    bool GetFormulaAutoCompleteShowHint() const override;
    void ForwardKeyDown(int AKey, TgmShiftState AShift) override;
    void HideEditWithArrayFormula(bool AArrayFormula) override;
    void EditKeyDown(int& AKey, TgmShiftState AShift) override;
    void EditChanged() override;
    void EditExit() override;
    TgmSpreadSheetTableView* EditedSheet() const override;
    bool CanUseRichFormatting() const override { return false; }

    // The workbook's notifications
    void DataChanged(TgmCustomSpreadSheet* ASender) override;
    void SelectionChanged(TgmSpreadSheetCustomView* ASender) override;
    void SelectionModeChanged(TgmSpreadSheetTableView* ASender, TgmSpreadSheetTableViewSelectionMode AMode) override;
    void ActiveSheetChanged(TgmCustomSpreadSheet* ASender) override;
    void DefinedNamesChanged(TgmCustomSpreadSheet* ASender) override;
    void KeyDown(TgmCustomSpreadSheet* ASender, int& AKey, quint32 AShift) override;
    void Edited(TgmSpreadSheetCustomView* ASender) override;
    void Editing(TgmSpreadSheetCustomView* ASender) override;
    void EditingValueChanged(TgmSpreadSheetCustomView* ASender) override;

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    enum TChange : quint8 { fbcSize = 1, fbcLayout = 2, fbcState = 4 };
    void Changed(int AChanges);
    void CreateSubControls();
    void RecreateButtons();
    void UpdateHints();
    void UpdateSubControlsBounds();
    void UpdateSubControlsState();
    void UpdateNameBoxItems();
    void UpdateNameBoxText();
    void UpdateEditorValue();
    void HighlightReferences();
    // The key handling of the bar itself: True when it used the key.
    bool ProcessKeyDown(int AKey, Qt::KeyboardModifiers AModifiers);
    bool IsEditing() const;
    bool CanInsertFunction() const;
    void ButtonBoxButtonClick(int AButtonIndex);
    void NameBoxValueChanged();
    void ChildFocusChanged(QObject* ASender);
    void FocusChanged(QObject* ASender);
    void FormulaEditSelectionChange();
    // Copies the editing text of ASource into ATarget without firing its
    // change handling; the caret goes to the end.
    void SynchronizeEditText(IgmSpreadSheetInplaceEdit* ATarget, IgmSpreadSheetInplaceEdit* ASource);
    void SelectArea(TgmSpreadSheetTableView* AView, TRect AArea);
    void SelectContainer(TgmSpreadSheetContainer* AContainer);
    void RenameContainer(TgmSpreadSheetContainer* AContainer, const QString& AName);
    void CreateDefinedName(const TRect& AArea, const QString& AName, const QString& AViewCaption);
    void ShowError(const QString& AMessage);
    void Bind(TgmSpreadSheetControl* AValue);
    void Unbind();
    TgmSpreadSheetTableView* ActiveTable() const;
    TgmSpreadSheetTableViewEditingController* EditingController() const;
    // The in-cell editor of the bound control (nullptr: none yet).
    IgmSpreadSheetInplaceEdit* CellEditor() const;
    TgmSpreadSheetContainer* FocusedContainer() const;
    int CalculateLineHeight() const;

    QPointer<TgmSpreadSheetControl> FSpreadSheet;
    QMetaObject::Connection FDestroyedConnection;
    QComboBox* FNameBox = nullptr;
    QWidget* FButtonBox = nullptr;
    QToolButton* FButtons[3] = {};
    TgmSpreadSheetFormulaBarInplaceEdit* FFormulaEdit = nullptr;
    TgmSpreadSheetFormulaBarOptionsBehavior FOptionsBehavior;
    TgmSpreadSheetFormulaBarOptionsView FOptionsView;
    TgmSpreadSheetFormulaBarViewInfo FViewInfo;
    bool FFocused = false;
    int FCustomHeight = 0;
    int FSeparatorPosition = DefaultSeparatorPosition;
    // The separator drag: where it started.
    bool FDraggingSeparator = false;
    int FDragStartX = 0;
    int FDragStartPosition = 0;
    int FDragMaxPosition = 0;
    // True while the bar starts cell editing itself: the editor's start text
    // is the bar's already.
    bool FPreparingEdit = false;
    // Starting cell editing from the bar failed: the next focus on the
    // editor goes straight back to the sheet.
    bool FValidationErrorOccurs = false;
    bool FUpdatingNameBox = false;
    bool FDestroying = false;
};
