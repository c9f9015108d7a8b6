#pragma once
// The in-cell editor as the editing controller sees it, and the controller
// as the editor sees it. The widget library implements the editor on a
// rich-text edit control; tests use a scripted one. The editor's own rules
// that need no widget (closing parentheses on Enter, the word the formula
// auto-complete list searches for, the suggestions it offers) are here.

#include "platform/Font.h"
#include "platform/FormattedText.h"
#include "spreadsheet/model/Selection.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <functional>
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

// A piece of the edited text in a font other than the cell's: its whole
// font style, and the font name, size (points) and colour it has of its own
// (empty, 0 and clDefault where it keeps the cell's). The user formatted it
// with the font keys or commands while the cell was edited.
struct TgmSpreadSheetInplaceEditRun
{
    TgmSpreadSheetInplaceEditRun() = default;
    TgmSpreadSheetInplaceEditRun(int AStart, int ALength, TuiFontStyles AStyle)
        : Start(AStart), Length(ALength), Style(AStyle)
    {
    }

    // The piece of ALength characters from AStart that shows AFont over
    // the cell's font.
    static TgmSpreadSheetInplaceEditRun FromFont(int AStart, int ALength,
                                                 const TgmFormattedTextCharacterProperties& AFont,
                                                 const TgmFormattedTextCharacterProperties& ACellFont);
    // The piece's whole font over the cell's font.
    TgmFormattedTextCharacterProperties FontOver(const TgmFormattedTextCharacterProperties& ACellFont) const;
    // True when the piece looks as text in ACellStyle with nothing of its own.
    bool IsPlain(TuiFontStyles ACellStyle) const
    {
        return Style == ACellStyle && FontName.isEmpty() && FontSize == 0 && FontColor == clDefault;
    }

    int Start = 0;
    int Length = 0;
    TuiFontStyles Style;
    QString FontName;
    int FontSize = 0;
    TColor FontColor = clDefault;
    bool operator==(const TgmSpreadSheetInplaceEditRun&) const = default;
};

// A change of the font of some edited text, called once for each piece of
// one font.
using TgmSpreadSheetInplaceEditFontChange = std::function<void(TgmFormattedTextCharacterProperties&)>;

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
    // Gives pieces of the text (set by SetText) their fonts.
    virtual void SetFontStyleRuns(const std::vector<TgmSpreadSheetInplaceEditRun>& ARuns) { Q_UNUSED(ARuns); }
    // The edited cell's font, unzoomed, and the scale (zoom / 100) the
    // editor shows text at: the pieces state their fonts against it.
    virtual void SetCellFont(const TgmFormattedTextCharacterProperties& AFont, double AScale)
    {
        Q_UNUSED(AFont);
        Q_UNUSED(AScale);
    }
    // Whether the editor can format parts of its text now (a rich editor
    // holding no formula).
    virtual bool CanFormatText() const { return false; }
    // The font of the selected text (of its first character), or of the
    // text typed next at the caret when nothing is selected.
    virtual TgmFormattedTextCharacterProperties SelectionFont() const { return {}; }
    // Changes the font of every piece of the selected text, or that of the
    // text typed next when nothing is selected; a change of the text, as
    // typing is (the editor's undo takes it back).
    virtual void ChangeSelectionFont(const TgmSpreadSheetInplaceEditFontChange& AChange) { Q_UNUSED(AChange); }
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
