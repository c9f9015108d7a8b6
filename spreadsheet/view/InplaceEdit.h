#pragma once
// The in-cell editor as the editing controller sees it, and the controller
// as the editor sees it. The widget library implements the editor on a
// rich-text edit control; tests use a scripted one. The editor's own rules
// that need no widget (closing parentheses on Enter, the word the formula
// auto-complete list searches for, the suggestions it offers) are here.

#include "platform/Font.h"
#include "spreadsheet/model/Selection.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <vector>

class TgmCustomSpreadSheet;
class TgmSpreadSheetTableView;

// A control that edits for a workbook: the workbook control, the formula
// bar. Moving the focus between such controls of one workbook does not end
// the editing of a cell.
class IgmSpreadSheet
{
public:
    virtual ~IgmSpreadSheet() = default;
    virtual TgmCustomSpreadSheet* GetSpreadSheet() const = 0;
};

// A piece of the edited text in a font style other than the editor's own
// (the user toggled bold, italic, underline or strike-out over it).
struct TgmSpreadSheetInplaceEditRun
{
    int Start = 0;
    int Length = 0;
    TuiFontStyles Style;
    bool operator==(const TgmSpreadSheetInplaceEditRun&) const = default;
};

// A piece of the edited text drawn in a colour of its own (a reference of a
// formula in the colour of its frame on the sheet).
struct TgmSpreadSheetInplaceEditColorRun
{
    int Start = 0;
    int Length = 0;
    QColor Color;
};

// What the editor asks of the controller that edits through it.
class IgmSpreadSheetInplaceEditController
{
public:
    virtual ~IgmSpreadSheetInplaceEditController() = default;
    // The behaviour options of the formula auto-complete list.
    virtual bool GetFormulaAutoComplete() const = 0;
    virtual bool GetFormulaAutoCompleteShowHint() const = 0;
    // A key the editor does not use goes on to the sheet's key handling.
    virtual void ForwardKeyDown(int AKey, TgmShiftState AShift) = 0;
    // Commits the text, as an array formula when asked.
    virtual void HideEditWithArrayFormula(bool AArrayFormula) = 0;
    // The editor's key handling after its own (Qt key codes): AKey becomes
    // 0 when the key was used.
    virtual void EditKeyDown(int& AKey, TgmShiftState AShift) = 0;
    // The text changed (typing, not SetText).
    virtual void EditChanged() = 0;
    // The editor lost the keyboard focus.
    virtual void EditExit() = 0;
    // The sheet whose names the auto-complete list offers.
    virtual TgmSpreadSheetTableView* EditedSheet() const = 0;
    // Whether the editor may format parts of the text (not for formulas).
    virtual bool CanUseRichFormatting() const = 0;
};

class IgmSpreadSheetInplaceEdit
{
public:
    virtual ~IgmSpreadSheetInplaceEdit() = default;
    virtual void SetController(IgmSpreadSheetInplaceEditController* AController) = 0;
    // The plain text; setting it fires no change and clears the modified flag.
    virtual QString Text() const = 0;
    virtual void SetText(const QString& AText) = 0;
    virtual bool Modified() const = 0;
    virtual void SetModified(bool AValue) = 0;
    virtual void SelectAll() = 0;
    virtual int CaretPosition() const = 0;
    virtual void SetCaretPosition(int APosition) = 0;
    virtual void ReplaceSelection(const QString& AText) = 0;
    // The font, colours and paragraph alignment (0 left, 1 right, 2 centre)
    // of the edited cell, already zoomed.
    virtual void SetEditStyle(const QFont& AFont, const QColor& ATextColor, const QColor& ABackground,
                              int AAlignment) = 0;
    // Placing and showing, in the control's client coordinates.
    virtual void SetBounds(const QRect& ABounds) = 0;
    virtual QRect Bounds() const = 0;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    virtual bool IsVisible() const = 0;
    virtual bool HasFocus() const = 0;
    // True while the auto-complete list is open.
    virtual bool HasPopupWindow() const { return false; }
    // The pieces of the text whose font style differs from the edit font,
    // in order (none for a plain editor).
    virtual std::vector<TgmSpreadSheetInplaceEditRun> FontStyleRuns() const { return {}; }
    // Gives pieces of the text (set by SetText) their font styles.
    virtual void SetFontStyleRuns(const std::vector<TgmSpreadSheetInplaceEditRun>& ARuns) { Q_UNUSED(ARuns); }
    // The clipboard commands while a cell is edited work on the editor's
    // selected text.
    // Gives pieces of the text their colours and the rest the edit style's
    // text colour; the caret, the selection and the modified flag stay, and
    // no change is fired.
    virtual void SetTextColors(const std::vector<TgmSpreadSheetInplaceEditColorRun>& ARuns) { Q_UNUSED(ARuns); }
    // True while an input method is composing text in the editor: the text
    // is not final and is left alone.
    virtual bool IsComposing() const { return false; }
    // False when the focus went to another control that edits for the same
    // workbook (the formula bar and the cell editor hand the edit over).
    virtual bool CanFinishEditingOnExit() const { return true; }
    virtual void CopySelectedText() {}
    virtual void CutSelectedText() {}
    virtual void PasteText() {}
};

// More "(" than ")" in a formula text: the count to close on Enter;
// parentheses inside string literals do not count.
int gmSpreadSheetGetBracketsBalance(const QString& AText);

// True when AChar ends a formula part after which a name starts: "(", "{",
// the list separator, a line break or an operator character.
bool gmSpreadSheetIsFormulaSeparatorChar(QChar AChar, QChar AListSeparator);

// The word before the caret that the auto-complete list searches for: from
// after the nearest formula separator up to the caret.
QString gmSpreadSheetAutoCompleteSearchText(const QString& AText, int ACaret, QChar AListSeparator);

// One line of the auto-complete list.
struct TgmSpreadSheetAutoCompleteItem
{
    QString Text;
    bool IsFunction = false;
    // The function's description (empty for names).
    QString Description;
};

// The defined names visible from the sheet, then the functions with a
// handler, whose names start with ASearchText (ignoring case), sorted by
// text ignoring case.
std::vector<TgmSpreadSheetAutoCompleteItem> gmSpreadSheetPopulateAutoCompleteSuggestions(
    TgmSpreadSheetTableView* ASheet, const QString& ASearchText);
