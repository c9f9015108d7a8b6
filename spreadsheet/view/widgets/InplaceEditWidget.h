#pragma once
// The in-cell editor on QTextEdit: Enter closes open parentheses of a
// formula and commits (Ctrl+Shift+Enter as an array formula, Alt+Enter a
// line break), the font of a text value is toggled with Ctrl+B/I/U/S and
// Ctrl+2/3/4 (the ribbon's font commands change the font of the selected
// text through ChangeSelectionFont), the keypad's decimal key types the
// locale's separator, and
// while a formula is typed a list offers the functions and names that start
// with the word before the caret, with the description of the selected one
// beside it.

#include "spreadsheet/view/InplaceEdit.h"

#include <QTextEdit>

class QLabel;
class QListWidget;

// The workbook a widget edits for: the IgmSpreadSheet among AWidget and its
// parents (nullptr: none), with that control as AOwner.
TgmCustomSpreadSheet* gmSpreadSheetOfWidget(const QWidget* AWidget, const QWidget** AOwner = nullptr);
// False when the focus now lies in another control that edits for the same
// workbook as AEditor's control (the edit goes on there), or in a box that
// formats the edited text (the ribbon's font name and size).
bool gmSpreadSheetCanFinishEditingOnExit(const QWidget* AEditor);
// Marks AWidget as a box that formats the edited text: the focus moving
// into it does not end the edit.
void gmSpreadSheetSetFormatsEditedText(QWidget* AWidget);

class TgmSpreadSheetInplaceEditWidget : public QTextEdit, public IgmSpreadSheetInplaceEdit
{
    Q_OBJECT

public:
    explicit TgmSpreadSheetInplaceEditWidget(QWidget* AParent);
    ~TgmSpreadSheetInplaceEditWidget() override;

    // IgmSpreadSheetInplaceEdit
    void SetController(IgmSpreadSheetInplaceEditController* AController) override { FController = AController; }
    QString Text() const override;
    void SetText(const QString& AText) override;
    bool Modified() const override;
    void SetModified(bool AValue) override;
    void SelectAll() override { selectAll(); }
    int CaretPosition() const override { return textCursor().position(); }
    void SetCaretPosition(int APosition) override;
    void ReplaceSelection(const QString& AText) override { insertPlainText(AText); }
    void SetEditStyle(const QFont& AFont, const QColor& ATextColor, const QColor& ABackground,
                      int AAlignment) override;
    void SetBounds(const QRect& ABounds) override { setGeometry(ABounds); }
    QRect Bounds() const override { return geometry(); }
    void Activate() override;
    void Deactivate() override;
    bool IsVisible() const override { return isVisible(); }
    bool HasFocus() const override { return hasFocus(); }
    bool HasPopupWindow() const override;
    std::vector<TgmSpreadSheetInplaceEditRun> FontStyleRuns() const override;
    void SetFontStyleRuns(const std::vector<TgmSpreadSheetInplaceEditRun>& ARuns) override;
    void SetCellFont(const TgmFormattedTextCharacterProperties& AFont, double AScale) override;
    bool CanFormatText() const override { return CanUseRichFormatting(); }
    TgmFormattedTextCharacterProperties SelectionFont() const override;
    void ChangeSelectionFont(const TgmSpreadSheetInplaceEditFontChange& AChange) override;
    void SetTextColors(const std::vector<TgmSpreadSheetInplaceEditColorRun>& ARuns) override;
    bool IsComposing() const override { return FComposing; }
    bool CanFinishEditingOnExit() const override;
    void CopySelectedText() override { copy(); }
    void CutSelectedText() override { cut(); }
    void PasteText() override { paste(); }

    // The auto-complete list (nullptr while closed), for tests.
    QListWidget* AutoCompleteList() const { return FList; }
    QLabel* AutoCompleteHint() const { return FHint; }
    bool IsFormula() const { return Text().startsWith(QLatin1Char('=')); }
    // Enter with these modifiers; True when a controller took it.
    bool ProcessEnterKey(Qt::KeyboardModifiers AModifiers);
    void ToggleFontStyle(int AStyle);
    void CloseAutoComplete();

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;
    bool event(QEvent* AEvent) override;
    // The input method's text shows as it is composed and is inserted when
    // committed; the references are coloured again only then.
    void inputMethodEvent(QInputMethodEvent* AEvent) override;

private:
    void DoKeyPress(QKeyEvent* AEvent);
    void TextChanged();
    void ShowAutoComplete(const QString& ASearchText);
    void InsertSelectedItem();
    void UpdateHint();
    bool CanUseRichFormatting() const;
    void Forward(QKeyEvent* AEvent);
    // The whole font of text in AFormat, and the format made to show
    // AProperties (what equals the cell's font is left to the editor's).
    TgmFormattedTextCharacterProperties PropertiesOf(const QTextCharFormat& AFormat) const;
    void ApplyProperties(QTextCharFormat& AFormat, const TgmFormattedTextCharacterProperties& AProperties) const;

    IgmSpreadSheetInplaceEditController* FController = nullptr;
    QListWidget* FList = nullptr;
    QLabel* FHint = nullptr;
    QString FSearchText;
    std::vector<TgmSpreadSheetAutoCompleteItem> FItems;
    int FLockChanges = 0;
    bool FComposing = false;
    TgmFormattedTextCharacterProperties FCellFont;
    double FScale = 1.0;
};
