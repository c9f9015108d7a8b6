// The in-cell editor widget.
#include "spreadsheet/view/widgets/InplaceEditWidget.h"

#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/TableView.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <cmath>

namespace {

// Only Shift, Ctrl and Alt are carried over. Other bits, such as the keypad flag, are dropped, so
// Shift with a keypad key gives just ssShift.
TgmShiftState ShiftOf(Qt::KeyboardModifiers AModifiers)
{
    TgmShiftState shift;
    if (AModifiers & Qt::ShiftModifier)
        shift.Include(ssShift);
    if (AModifiers & Qt::ControlModifier)
        shift.Include(ssCtrl);
    if (AModifiers & Qt::AltModifier)
        shift.Include(ssAlt);
    return shift;
}

// The font style of a piece of text: what its format sets, else the
// editor's own font.
TuiFontStyles StyleOf(const QTextCharFormat& AFormat, const QFont& ABase)
{
    // Each property is tested for presence first: a format that sets no weight would read as not
    // bold, though in a bold editor font its text is bold. An explicit normal weight, in contrast,
    // overrides a bold base.
    TuiFontStyles style;
    if (AFormat.hasProperty(QTextFormat::FontWeight) ? AFormat.fontWeight() > QFont::Normal : ABase.bold())
        style.Include(fsBold);
    if (AFormat.hasProperty(QTextFormat::FontItalic) ? AFormat.fontItalic() : ABase.italic())
        style.Include(fsItalic);
    // Two property ids can hold an underline: setFontUnderline stores it as TextUnderlineStyle,
    // while FontUnderline is a separate id, so either one counts as set.
    if (AFormat.hasProperty(QTextFormat::TextUnderlineStyle) || AFormat.hasProperty(QTextFormat::FontUnderline)
            ? AFormat.fontUnderline()
            : ABase.underline())
        style.Include(fsUnderline);
    if (AFormat.hasProperty(QTextFormat::FontStrikeOut) ? AFormat.fontStrikeOut() : ABase.strikeOut())
        style.Include(fsStrikeOut);
    return style;
}

// Where a piece of the text keeps the font name, size (points) and colour
// (TColor) that it has of its own.
constexpr int InplaceRunNameProperty = QTextFormat::UserProperty + 1;
constexpr int InplaceRunSizeProperty = QTextFormat::UserProperty + 2;
constexpr int InplaceRunColorProperty = QTextFormat::UserProperty + 3;

// The widget property of boxes that format the edited text.
constexpr const char* FormatsEditedTextProperty = "gmFormatsEditedText";

} // namespace

TgmSpreadSheetInplaceEditWidget::TgmSpreadSheetInplaceEditWidget(QWidget* AParent) : QTextEdit(AParent)
{
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(false);
    // Pasted text arrives without its formatting, so formats from elsewhere do not enter through
    // the clipboard and turn up in FontStyleRuns.
    setAcceptRichText(false);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDocumentMargin(1);
    hide();
    connect(this, &QTextEdit::textChanged, this, [this] { TextChanged(); });
}

TgmSpreadSheetInplaceEditWidget::~TgmSpreadSheetInplaceEditWidget()
{
    // The list and the hint are children of the window, not of this editor, so they would outlive
    // it if they were not deleted here.
    CloseAutoComplete();
}

QString TgmSpreadSheetInplaceEditWidget::Text() const
{
    return toPlainText();
}

void TgmSpreadSheetInplaceEditWidget::SetText(const QString& AText)
{
    // setPlainText emits textChanged at once. While the counter is above zero TextChanged returns
    // early, so loaded text is not reported to the controller as typing. A counter lets locked
    // calls nest.
    ++FLockChanges;
    // A style toggled in the last edit does not carry over to this text.
    setCurrentCharFormat(QTextCharFormat());
    setPlainText(AText);
    document()->setModified(false);
    --FLockChanges;
}

bool TgmSpreadSheetInplaceEditWidget::Modified() const
{
    return document()->isModified();
}

void TgmSpreadSheetInplaceEditWidget::SetModified(bool AValue)
{
    document()->setModified(AValue);
}

std::vector<TgmSpreadSheetInplaceEditRun> TgmSpreadSheetInplaceEditWidget::FontStyleRuns() const
{
    std::vector<TgmSpreadSheetInplaceEditRun> runs;
    // The style of text with no format of its own. It is the yardstick for IsPlain below, so bold
    // text in a bold editor is not a run.
    const TuiFontStyles base = StyleOf(QTextCharFormat(), font());
    // Document positions are plain-text positions: a block break is one
    // character, as the line break of the plain text is.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const TgmSpreadSheetInplaceEditRun run = TgmSpreadSheetInplaceEditRun::FromFont(
                fragment.position(), fragment.length(), PropertiesOf(fragment.charFormat()), FCellFont);
            // Text that looks like the cell is left out, so an empty result means that no piece
            // has a font of its own.
            if (run.IsPlain(base))
                continue;
            if (!runs.empty()) {
                TgmSpreadSheetInplaceEditRun& last = runs.back();
                // Takes the previous run's position and length so that the comparison is decided
                // by the font alone. Neighbouring fragments can differ just in something a run
                // does not carry, such as a painted reference colour.
                TgmSpreadSheetInplaceEditRun joined = run;
                joined.Start = last.Start;
                joined.Length = last.Length;
                // Only touching runs join: 0..3 and 3..5 of one font become start 0, length 5.
                // Across a line break the next run starts at 4, not 3, and stays separate.
                if (joined == last && last.Start + last.Length == run.Start) {
                    last.Length += run.Length;
                    continue;
                }
            }
            runs.push_back(run);
        }
    return runs;
}

void TgmSpreadSheetInplaceEditWidget::SetFontStyleRuns(const std::vector<TgmSpreadSheetInplaceEditRun>& ARuns)
{
    ++FLockChanges;
    const int length = int(toPlainText().size());
    for (const TgmSpreadSheetInplaceEditRun& run : ARuns) {
        // Runs may reach past the text. With a length of 5, start 3 and length 10 give 3..5, while
        // start 8 gives 5..5 and is skipped. Clamping the end from start also turns a negative
        // length into an empty range.
        const int start = std::clamp(run.Start, 0, length);
        const int end = std::clamp(run.Start + run.Length, start, length);
        if (start == end)
            continue;
        QTextCursor cursor(document());
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        ApplyProperties(format, run.FontOver(FCellFont));
        cursor.mergeCharFormat(format);
    }
    // Applying stored runs marks the document as modified, which would make an untouched cell look
    // edited.
    document()->setModified(false);
    --FLockChanges;
}

void TgmSpreadSheetInplaceEditWidget::SetCellFont(const TgmFormattedTextCharacterProperties& AFont, double AScale)
{
    // Only remembers the font; existing text is not reformatted. ApplyProperties and PropertiesOf
    // decide what is a piece's own by comparing with or falling back to this font, so it has to be
    // set before runs are written or read.
    FCellFont = AFont;
    FScale = AScale > 0 ? AScale : 1.0;
}

TgmFormattedTextCharacterProperties TgmSpreadSheetInplaceEditWidget::PropertiesOf(const QTextCharFormat& AFormat) const
{
    // The reverse of ApplyProperties: begins with the cell's font and replaces what the piece has
    // of its own. Name, size and colour come from the custom properties, never from the shown
    // font, whose size includes the zoom.
    TgmFormattedTextCharacterProperties properties = FCellFont;
    properties.Style = StyleOf(AFormat, font());
    if (AFormat.hasProperty(InplaceRunNameProperty))
        properties.Name = AFormat.stringProperty(InplaceRunNameProperty);
    if (AFormat.hasProperty(InplaceRunSizeProperty))
        properties.Size = AFormat.intProperty(InplaceRunSizeProperty);
    if (AFormat.hasProperty(InplaceRunColorProperty))
        properties.Color = TColor(AFormat.property(InplaceRunColorProperty).toUInt());
    return properties;
}

void TgmSpreadSheetInplaceEditWidget::ApplyProperties(QTextCharFormat& AFormat,
                                                      const TgmFormattedTextCharacterProperties& AProperties) const
{
    // The four styles are written out even when off, so that a piece can be not bold inside a bold
    // cell. Leaving the property out would let the editor's font show through.
    AFormat.setFontWeight(AProperties.Style.Contains(fsBold) ? QFont::Bold : QFont::Normal);
    AFormat.setFontItalic(AProperties.Style.Contains(fsItalic));
    AFormat.setFontUnderline(AProperties.Style.Contains(fsUnderline));
    AFormat.setFontStrikeOut(AProperties.Style.Contains(fsStrikeOut));
    // The name, size and colour of the piece's own are kept as the cell's
    // values (the shown font is zoomed, the shown colour resolved), and
    // what equals the cell's font goes back to the editor's.
    if (AProperties.Name != FCellFont.Name && !AProperties.Name.isEmpty()) {
        AFormat.setProperty(InplaceRunNameProperty, AProperties.Name);
        AFormat.setFontFamilies(QStringList{AProperties.Name});
    } else {
        AFormat.clearProperty(InplaceRunNameProperty);
        AFormat.setFontFamilies(font().families());
    }
    if (AProperties.Size != FCellFont.Size && AProperties.Size > 0) {
        AFormat.setProperty(InplaceRunSizeProperty, AProperties.Size);
        // Points become pixels, then the zoom is applied. If DefaultPixelsPerInch is 96, 12 points
        // at scale 1.5 give 12 * 96 / 72 * 1.5 = 24 pixels.
        const double pixels = AProperties.Size * double(TuiFont::DefaultPixelsPerInch) / 72.0 * FScale;
        AFormat.clearProperty(QTextFormat::FontPointSize);
        // A small size at a low zoom may round to 0, which is no valid pixel size, hence the
        // minimum of 1. The point size is cleared above so that the two do not compete.
        AFormat.setProperty(QTextFormat::FontPixelSize, std::max(1, int(std::lround(pixels))));
    } else {
        AFormat.clearProperty(InplaceRunSizeProperty);
        AFormat.clearProperty(QTextFormat::FontPointSize);
        AFormat.clearProperty(QTextFormat::FontPixelSize);
    }
    if (AProperties.Color != FCellFont.Color) {
        // Stored as an unsigned number because PropertiesOf reads it back with toUInt. The
        // foreground is for display only and is not read back, so the reference colours of
        // SetTextColors are never taken for a font colour.
        AFormat.setProperty(InplaceRunColorProperty, uint(AProperties.Color));
        AFormat.setForeground(uiColorToQColor(AProperties.Color, palette().color(QPalette::Text)));
    } else {
        AFormat.clearProperty(InplaceRunColorProperty);
        AFormat.clearForeground();
    }
}

TgmFormattedTextCharacterProperties TgmSpreadSheetInplaceEditWidget::SelectionFont() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return PropertiesOf(currentCharFormat());
    // A cursor's format is that of the character before it: one past the
    // start gives the first selected character's.
    QTextCursor first(document());
    // For a selection from 4 to 9, position 5 gives the format of character 4. The selection is
    // not empty here, so the position exists. A selection of mixed fonts reports that of its first
    // character.
    first.setPosition(cursor.selectionStart() + 1);
    return PropertiesOf(first.charFormat());
}

void TgmSpreadSheetInplaceEditWidget::ChangeSelectionFont(const TgmSpreadSheetInplaceEditFontChange& AChange)
{
    if (!CanFormatText())
        return;
    const QTextCursor selection = textCursor();
    if (!selection.hasSelection()) {
        // Without a selection only the format for text typed next changes. No existing character
        // is touched, so the document is not marked as modified.
        QTextCharFormat format = currentCharFormat();
        TgmFormattedTextCharacterProperties properties = PropertiesOf(format);
        AChange(properties);
        ApplyProperties(format, properties);
        setCurrentCharFormat(format);
        return;
    }
    // The pieces of one format first: formatting splits and joins the
    // fragments being walked.
    struct TPiece
    {
        // Document positions, with End one past the last character.
        int Start;
        int End;
        QTextCharFormat Format;
    };
    std::vector<TPiece> pieces;
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Cuts the fragment to the selection: fragment 2..8 with selection 4..6 gives 4..6. A
            // fragment wholly outside gives from >= to and is dropped.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (fragment.isValid() && from < to)
                pieces.push_back({from, to, fragment.charFormat()});
        }
    QTextCursor cursor(document());
    // Groups the pieces into a single undo step.
    cursor.beginEditBlock();
    for (TPiece& piece : pieces) {
        // AChange runs on each piece's own font, so making a selection bold keeps the different
        // sizes and colours within it.
        TgmFormattedTextCharacterProperties properties = PropertiesOf(piece.Format);
        AChange(properties);
        ApplyProperties(piece.Format, properties);
        cursor.setPosition(piece.Start);
        cursor.setPosition(piece.End, QTextCursor::KeepAnchor);
        // Replaces the whole format instead of merging. A merge would leave in place the
        // properties that ApplyProperties cleared, and a size set back to the cell's would not go
        // away.
        cursor.setCharFormat(piece.Format);
    }
    cursor.endEditBlock();
    // Only the formatting may have changed: the commit must still write it.
    document()->setModified(true);
}

void TgmSpreadSheetInplaceEditWidget::SetTextColors(const std::vector<TgmSpreadSheetInplaceEditColorRun>& ARuns)
{
    // Formatting emits textChanged too. Without the lock, colouring would come back to the
    // controller as an edit.
    ++FLockChanges;
    // Merging formats marks the document as modified, so the state from before is put back at the
    // end.
    const bool modified = document()->isModified();
    const int length = int(toPlainText().size());
    // Colouring is no edit of the user's: the editor's undo stays as it was.
    const bool undo = document()->isUndoRedoEnabled();
    document()->setUndoRedoEnabled(false);
    auto paint = [this](int AStart, int AEnd, const QColor& AColor) {
        QTextCursor cursor(document());
        cursor.setPosition(AStart);
        cursor.setPosition(AEnd, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setForeground(AColor);
        cursor.mergeCharFormat(format);
    };
    // The whole text goes back to the plain colour first, or a reference that was moved or deleted
    // would leave its old colour behind. Where runs overlap, the later one wins.
    paint(0, length, palette().color(QPalette::Text));
    for (const TgmSpreadSheetInplaceEditColorRun& run : ARuns) {
        const int start = std::clamp(run.Start, 0, length);
        const int end = std::clamp(run.Start + run.Length, start, length);
        if (start < end)
            paint(start, end, run.Color);
    }
    // Text typed next takes the plain colour, not that of the reference
    // before the caret.
    QTextCharFormat plain = currentCharFormat();
    plain.setForeground(palette().color(QPalette::Text));
    setCurrentCharFormat(plain);
    document()->setUndoRedoEnabled(undo);
    document()->setModified(modified);
    --FLockChanges;
}

void TgmSpreadSheetInplaceEditWidget::inputMethodEvent(QInputMethodEvent* AEvent)
{
    // Set before the base class handles the event, since that may insert text and run TextChanged.
    // A commit comes with an empty preedit string, so IsComposing is already false when the
    // committed text arrives.
    FComposing = !AEvent->preeditString().isEmpty();
    QTextEdit::inputMethodEvent(AEvent);
}

void TgmSpreadSheetInplaceEditWidget::SetCaretPosition(int APosition)
{
    QTextCursor cursor = textCursor();
    // QTextCursor refuses a position outside the document, so the caret is brought to the nearest
    // end instead. Moving without KeepAnchor also drops the selection.
    cursor.setPosition(std::clamp(APosition, 0, int(toPlainText().size())));
    setTextCursor(cursor);
}

void TgmSpreadSheetInplaceEditWidget::SetEditStyle(const QFont& AFont, const QColor& ATextColor,
                                                   const QColor& ABackground, int AAlignment)
{
    ++FLockChanges;
    setFont(AFont);
    QPalette p = palette();
    p.setColor(QPalette::Text, ATextColor);
    p.setColor(QPalette::Base, ABackground);
    setPalette(p);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    // Weight and italic are merged over the whole text and override those of earlier runs, so
    // SetFontStyleRuns has to come after this call.
    QTextCharFormat format;
    format.setFontFamilies(AFont.families());
    // A font sized in pixels reports a point size of -1. Its size then comes from setFont alone.
    if (AFont.pointSizeF() > 0)
        format.setFontPointSize(AFont.pointSizeF());
    format.setFontWeight(AFont.weight());
    format.setFontItalic(AFont.italic());
    cursor.mergeCharFormat(format);
    // 1 is right, 2 is centre, and any other value is left.
    setAlignment(AAlignment == 1 ? Qt::AlignRight : AAlignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    document()->setModified(false);
    --FLockChanges;
}

void TgmSpreadSheetInplaceEditWidget::Activate()
{
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void TgmSpreadSheetInplaceEditWidget::Deactivate()
{
    CloseAutoComplete();
    // Has to be read before hide(), because a hidden widget loses the focus. The parent takes the
    // focus only if the editor had it, so closing the edit does not pull it away from another
    // control.
    const bool hadFocus = hasFocus();
    hide();
    if (hadFocus && parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
}

bool TgmSpreadSheetInplaceEditWidget::HasPopupWindow() const
{
    return FList && FList->isVisible();
}

bool TgmSpreadSheetInplaceEditWidget::CanUseRichFormatting() const
{
    // A formula has no formatting of its own, whatever the controller says. Without a controller
    // nothing can be formatted.
    return !IsFormula() && FController && FController->CanUseRichFormatting();
}

void TgmSpreadSheetInplaceEditWidget::ToggleFontStyle(int AStyle)
{
    if (AStyle < fsBold || AStyle > fsStrikeOut)
        return;
    const auto flag = TuiFontStyle(AStyle);
    // The first selected character decides for the whole selection: if it is bold, bold is removed
    // everywhere, otherwise it is added everywhere. Toggling each piece by itself would only swap
    // a mixed selection.
    const bool add = !SelectionFont().Style.Contains(flag);
    ChangeSelectionFont([add, flag](TgmFormattedTextCharacterProperties& AProperties) {
        if (add)
            AProperties.Style.Include(flag);
        else
            AProperties.Style.Exclude(flag);
    });
}

bool TgmSpreadSheetInplaceEditWidget::ProcessEnterKey(Qt::KeyboardModifiers AModifiers)
{
    if (!FController)
        return false;
    // Drops the keypad flag, without which the keypad's Enter would match none of the cases below.
    const Qt::KeyboardModifiers mods = AModifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    IgmSpreadSheetInplaceEditController* controller = FController;
    const bool arrayFormula = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    if (mods == Qt::NoModifier || mods == Qt::ShiftModifier || arrayFormula) {
        if (IsFormula()) {
            // A balance of 2 adds "))". Zero or less leaves the text alone, and Ctrl+Enter does
            // not come through here.
            const int balance = gmSpreadSheetGetBracketsBalance(Text());
            if (balance > 0) {
                QTextCursor cursor = textCursor();
                // The brackets belong at the end of the text, wherever the caret stands, and must
                // be in place before the commit below reads it.
                cursor.movePosition(QTextCursor::End);
                cursor.insertText(QString(balance, QLatin1Char(')')));
            }
        }
        // The edit ends before Enter is passed on. If the commit is refused with an exception, the
        // key is not forwarded. An array formula commits without forwarding.
        controller->HideEditWithArrayFormula(arrayFormula);
        if (!arrayFormula)
            controller->ForwardKeyDown(Qt::Key_Return, ShiftOf(mods));
    } else if (mods == Qt::ControlModifier)
        controller->HideEditWithArrayFormula(false);
    else if (mods == Qt::AltModifier)
        insertPlainText(QStringLiteral("\n"));
    // Combinations not handled above, such as Ctrl+Alt+Enter, also count as taken and do nothing.
    return true;
}

void TgmSpreadSheetInplaceEditWidget::Forward(QKeyEvent* AEvent)
{
    if (!FController) {
        QTextEdit::keyPressEvent(AEvent);
        return;
    }
    int key = AEvent->key();
    // The controller may change key; 0 means that it has used the key up.
    FController->EditKeyDown(key, ShiftOf(AEvent->modifiers()));
    // The controller may also have ended the edit and hidden the editor, in which case the key
    // must not type into it.
    if (key != 0 && isVisible())
        QTextEdit::keyPressEvent(AEvent);
}

bool TgmSpreadSheetInplaceEditWidget::event(QEvent* AEvent)
{
    // Tab reaches the editor, not the focus chain.
    if (AEvent->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(AEvent);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QTextEdit::event(AEvent);
}

void TgmSpreadSheetInplaceEditWidget::keyPressEvent(QKeyEvent* AEvent)
{
    try {
        DoKeyPress(AEvent);
    } catch (const std::exception&) {
        // Operations report their failures themselves (a refused commit
        // through the dialogs); nothing may leave the event loop.
    }
}

void TgmSpreadSheetInplaceEditWidget::DoKeyPress(QKeyEvent* AEvent)
{
    const Qt::KeyboardModifiers mods = AEvent->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const int key = AEvent->key();
    // Tab first: as a character it is also Ctrl+I, and it must never toggle
    // italic.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // With an item selected in the list, Tab completes the word. Otherwise it goes to the
        // controller.
        if (HasPopupWindow() && FList->currentRow() >= 0) {
            InsertSelectedItem();
            return;
        }
        Forward(AEvent);
        return;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ctrl and Alt pass the list by, so Ctrl+Shift+Enter commits even while it is open.
        // Shift+Enter still takes the selected item.
        if (HasPopupWindow() && FList->currentRow() >= 0 && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
            InsertSelectedItem();
            return;
        }
        if (ProcessEnterKey(mods))
            return;
        break;
    case Qt::Key_Escape:
        // The first Escape only closes the list; the next one reaches the controller.
        if (HasPopupWindow()) {
            CloseAutoComplete();
            return;
        }
        Forward(AEvent);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (HasPopupWindow()) {
            // The selection stops at both ends without wrapping. The key is consumed there too, so
            // the caret stays put while the list is open.
            const int row = FList->currentRow() + (key == Qt::Key_Up ? -1 : 1);
            if (row >= 0 && row < FList->count()) {
                FList->setCurrentRow(row);
                UpdateHint();
            }
            return;
        }
        break;
    default:
        break;
    }
    // Ctrl together with Alt is left out because AltGr is reported that way on Windows, and its
    // characters must still be typed.
    if (ctrl && !(mods & Qt::AltModifier)) {
        switch (key) {
        case Qt::Key_2:
        case Qt::Key_B:
            if (!shift) {
                // The key is consumed even when the text cannot be formatted, as in a formula.
                // With Shift the combination goes on to Forward.
                ToggleFontStyle(fsBold);
                return;
            }
            break;
        case Qt::Key_3:
        case Qt::Key_I:
            if (!shift) {
                ToggleFontStyle(fsItalic);
                return;
            }
            break;
        case Qt::Key_4:
        case Qt::Key_U:
            if (!shift) {
                ToggleFontStyle(fsUnderline);
                return;
            }
            break;
        case Qt::Key_S:
            if (!shift) {
                ToggleFontStyle(fsStrikeOut);
                return;
            }
            break;
        case Qt::Key_1:
        case Qt::Key_5:
        case Qt::Key_E:
        case Qt::Key_J:
        case Qt::Key_L:
        case Qt::Key_R:
            // Swallowed here: neither the controller nor QTextEdit sees these combinations.
            return;
        case Qt::Key_A:
            if (shift)
                return;
            break;
        default:
            break;
        }
    }
    // The keypad's decimal key types the locale's separator.
    if ((mods & Qt::KeypadModifier) && (key == Qt::Key_Period || key == Qt::Key_Comma)) {
        // The edited sheet's own separator comes first, and the system locale serves when there is
        // no sheet. The text is inserted directly, so the controller learns of it through
        // TextChanged and not as a key.
        const QChar separator = FController && FController->EditedSheet()
                                    ? FController->EditedSheet()->FormatSettings()->DecimalSeparator()
                                    : QLocale().decimalPoint().at(0);
        insertPlainText(QString(separator));
        return;
    }
    Forward(AEvent);
}

TgmCustomSpreadSheet* gmSpreadSheetOfWidget(const QWidget* AWidget, const QWidget** AOwner)
{
    // The nearest control wins. With AWidget null, or no control above it, AOwner is left
    // untouched, so callers must initialise it.
    for (const QWidget* widget = AWidget; widget; widget = widget->parentWidget())
        if (const auto* owner = dynamic_cast<const IgmSpreadSheet*>(widget)) {
            if (AOwner)
                *AOwner = widget;
            return owner->GetSpreadSheet();
        }
    return nullptr;
}

void gmSpreadSheetSetFormatsEditedText(QWidget* AWidget)
{
    AWidget->setProperty(FormatsEditedTextProperty, true);
}

bool gmSpreadSheetCanFinishEditingOnExit(const QWidget* AEditor)
{
    // Parents are checked as well, because the focus may lie in an inner part of the marked box,
    // such as the line edit of a combo box.
    for (const QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (widget->property(FormatsEditedTextProperty).toBool())
            return false;
    const QWidget* editorOwner = nullptr;
    const QWidget* focusOwner = nullptr;
    TgmCustomSpreadSheet* book = gmSpreadSheetOfWidget(AEditor, &editorOwner);
    TgmCustomSpreadSheet* focusBook = gmSpreadSheetOfWidget(QApplication::focusWidget(), &focusOwner);
    // Only a different control showing the same workbook keeps the edit open. With no focus widget
    // focusBook is null, which differs from the editor's workbook, so the edit may finish.
    return !book || focusBook != book || focusOwner == editorOwner;
}

bool TgmSpreadSheetInplaceEditWidget::CanFinishEditingOnExit() const
{
    return gmSpreadSheetCanFinishEditingOnExit(this);
}

void TgmSpreadSheetInplaceEditWidget::focusOutEvent(QFocusEvent* AEvent)
{
    QTextEdit::focusOutEvent(AEvent);
    // A context menu or a switch to another window takes the focus only for a while, so the edit
    // and the list stay.
    if (AEvent->reason() == Qt::PopupFocusReason || AEvent->reason() == Qt::ActiveWindowFocusReason)
        return;
    CloseAutoComplete();
    if (FController && isVisible() && CanFinishEditingOnExit()) {
        try {
            FController->EditExit();
        } catch (const std::exception&) {
            // A refused commit was told through the dialogs.
        }
    }
}

// --- auto-complete ----------------------------------------------------------------------------

void TgmSpreadSheetInplaceEditWidget::TextChanged()
{
    if (FLockChanges > 0 || !FController)
        return;
    // A list opens only for typing in this editor. A formula changed while the focus is elsewhere
    // closes it.
    if (!IsFormula() || !hasFocus()) {
        CloseAutoComplete();
    } else {
        const QChar listSeparator = FController->EditedSheet()
                                        ? FController->EditedSheet()->FormatSettings()->ListSeparator()
                                        : QLatin1Char(',');
        const QString search = gmSpreadSheetAutoCompleteSearchText(Text(), CaretPosition(), listSeparator);
        if (search.isEmpty())
            CloseAutoComplete();
        else
            ShowAutoComplete(search);
    }
    if (FController)
        FController->EditChanged();
}

void TgmSpreadSheetInplaceEditWidget::ShowAutoComplete(const QString& ASearchText)
{
    // FItems and the rows of FList run in the same order; UpdateHint and InsertSelectedItem use
    // the row as an index into FItems.
    FItems = gmSpreadSheetPopulateAutoCompleteSuggestions(FController->EditedSheet(), ASearchText);
    if (FItems.empty() || !FController->GetFormulaAutoComplete()) {
        CloseAutoComplete();
        return;
    }
    // Kept for InsertSelectedItem, which needs its length to know how much typed text to replace.
    FSearchText = ASearchText;
    if (!FList) {
        FList = new QListWidget(window());
        FList->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        // The editor must keep the focus while the list is open: typing goes on there, and losing
        // the focus would close the list.
        FList->setFocusPolicy(Qt::NoFocus);
        FList->setFont(font());
        connect(FList, &QListWidget::itemClicked, this, [this] { UpdateHint(); });
        connect(FList, &QListWidget::itemDoubleClicked, this, [this] { InsertSelectedItem(); });
    }
    FList->clear();
    for (const TgmSpreadSheetAutoCompleteItem& item : FItems)
        FList->addItem(item.Text);
    FList->setCurrentRow(0);
    const int rowHeight = FList->sizeHintForRow(0);
    const int rows = std::min(12, int(FItems.size()));
    // Room for the widest item, a scroll bar and the frame, but at least 120 pixels. For example,
    // 150 + 16 + 2 gives 168.
    const int width = std::max(120, FList->sizeHintForColumn(0) + FList->verticalScrollBar()->sizeHint().width() + 2);
    FList->resize(width, rows * rowHeight + 2);
    const QRect caret = cursorRect();
    // Lines up with the caret horizontally and with the editor's lower edge vertically, so the
    // list does not cover the edited text.
    FList->move(mapToGlobal(QPoint(caret.left(), height())));
    FList->show();
    if (FController->GetFormulaAutoCompleteShowHint())
        UpdateHint();
}

void TgmSpreadSheetInplaceEditWidget::UpdateHint()
{
    if (!FList || FList->currentRow() < 0 || FList->currentRow() >= int(FItems.size()))
        return;
    const QString description = FItems[size_t(FList->currentRow())].Description;
    // An item without a description hides the hint of the one before it. The label is kept for the
    // next item.
    if (description.isEmpty() || !FController || !FController->GetFormulaAutoCompleteShowHint()) {
        if (FHint)
            FHint->hide();
        return;
    }
    if (!FHint) {
        FHint = new QLabel(window());
        FHint->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        FHint->setWordWrap(true);
        FHint->setMargin(2 * 2 + 2);
        FHint->setFrameStyle(QFrame::Box | QFrame::Plain);
    }
    FHint->setText(description);
    FHint->setMaximumWidth(320);
    FHint->adjustSize();
    const QRect item = FList->visualItemRect(FList->currentItem());
    QPoint right = FList->mapToGlobal(QPoint(FList->width() + 3, item.top()));
    QScreen* screen = QApplication::screenAt(right);
    // Moves the hint to the left of the list when it would pass the screen's edge. At x 1800 with
    // a width of 320 it would end at 2120 on a screen whose right edge is 1919, so it starts 323
    // pixels left of the list.
    if (screen && right.x() + FHint->width() > screen->availableGeometry().right())
        right = FList->mapToGlobal(QPoint(-3 - FHint->width(), item.top()));
    FHint->move(right);
    FHint->show();
}

void TgmSpreadSheetInplaceEditWidget::InsertSelectedItem()
{
    if (!FList || FList->currentRow() < 0 || FList->currentRow() >= int(FItems.size()))
        return;
    // A copy, because CloseAutoComplete below clears FItems and a reference would dangle.
    const TgmSpreadSheetAutoCompleteItem item = FItems[size_t(FList->currentRow())];
    QString text = item.Text;
    if (item.IsFunction)
        text += QLatin1Char('(');
    QTextCursor cursor = textCursor();
    // Selects the typed word so that insertText replaces it: in "=SU" the search text "SU" selects
    // two characters, and the function SUM makes it "=SUM(".
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, int(FSearchText.size()));
    CloseAutoComplete();
    // The insertion must not search again and reopen the list. As TextChanged is held back, the
    // controller is told once by hand afterwards.
    ++FLockChanges;
    cursor.insertText(text);
    // insertText worked on a copy of the cursor, so the caret is set behind the inserted text
    // here.
    setTextCursor(cursor);
    --FLockChanges;
    if (FController)
        FController->EditChanged();
}

void TgmSpreadSheetInplaceEditWidget::CloseAutoComplete()
{
    // May be called with nothing open, since deleting a null pointer does nothing. The pointers
    // must be cleared, because null is how the other methods tell that the list and hint are
    // closed and have to be created again.
    delete FHint;
    FHint = nullptr;
    delete FList;
    FList = nullptr;
    FItems.clear();
}
