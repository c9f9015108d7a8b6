// In-place editing of the focused cell.
#include "spreadsheet/view/EditingController.h"
#include "platform/Exception.h"
#include "spreadsheet/view/ClipboardHelper.h"

#include "platform/Graphics.h"
#include "platform/MathUtils.h"
#include "platform/FormattedText.h"
#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/formulas/WorkbookFormulaParser.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/CellTextService.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/view/CellViewInfo.h"
#include "spreadsheet/view/ReferenceHighlighter.h"
#include "spreadsheet/view/TableViewController.h"
#include "spreadsheet/view/TableViewInfo.h"
#include "spreadsheet/view/ViewInfo.h"

#include <QFontMetrics>

// AssignArrayFormula throws this text, and DoHideEdit shows it to the user once the editor is
// closed.
GM_RESOURCESTRING(sgmErrorArrayFormulaTooLarge, "The selection is too large for an array formula.",
                  "Выделенная область слишком велика для формулы массива.");

namespace {

// An array formula fills every cell of its area: a whole-column selection
// would make a billion of them.
constexpr qint64 MaxArrayFormulaCells = 1000000;

} // namespace

// One editor control serves one edit at a time. DoShowEdit fills it and sets FEditing, EditChanged
// keeps its size and the highlights in step with the text, and HideEdit writes the text to the
// cell or drops it. FEditRow and FEditColumn stay fixed for the whole edit, so a commit goes to
// the cell where editing began even when the selection has moved.
TgmSpreadSheetTableViewEditingController::TgmSpreadSheetTableViewEditingController(
    TgmSpreadSheetTableViewController* AOwner)
    : FOwner(AOwner)
{
    FReferenceHighlighter = std::make_unique<TgmSpreadSheetTableViewEditingCellReferenceHighlighter>(this);
}

TgmSpreadSheetTableViewEditingController::~TgmSpreadSheetTableViewEditingController()
{
    // The controller is detached first, so whatever the deactivation reports no longer reaches an
    // object being destroyed.
    if (FEdit) {
        FEdit->SetController(nullptr);
        FEdit->Deactivate();
    }
}

TgmSpreadSheetTableView* TgmSpreadSheetTableViewEditingController::View() const
{
    return FOwner->TableView();
}

TgmSpreadSheetTableView* TgmSpreadSheetTableViewEditingController::EditedSheet() const
{
    return View();
}

TgmSpreadSheetCell* TgmSpreadSheetTableViewEditingController::EditingCell()
{
    // Null when no edit is running. During an edit a cell is made if the position has none yet.
    if (!FEditing)
        return nullptr;
    TgmSpreadSheetTableView* view = View();
    if (TgmSpreadSheetCell* cell = view->GetCell(FEditRow, FEditColumn))
        return cell;
    // The cell is made with the sheet's history unhooked, so merely asking for it leaves no undo
    // step. The scope guard puts the history back even when CreateCell throws.
    IgmSpreadSheetCellsHistory* history = view->CellsHistory();
    view->SetCellsHistory(nullptr);
    TuiScopeExit restore([view, history] { view->SetCellsHistory(history); });
    return view->CreateCell(FEditRow, FEditColumn);
}

void TgmSpreadSheetTableViewEditingController::UpdateReferenceHighlighter()
{
    // While the owner drags, the highlights stay as they are and are not recalculated from the
    // text.
    if (FEditing && FEdit && !FOwner->IsDragAndDropping())
        FReferenceHighlighter->Calculate(FEdit);
}

void TgmSpreadSheetTableViewEditingController::StartComposition()
{
    // Opens an empty editor in replacement mode, without any key text, so that the composed
    // characters have somewhere to go. A running edit is left alone.
    if (!FEditing)
        ShowEditByKey(QString());
}

bool TgmSpreadSheetTableViewEditingController::GetFormulaAutoComplete() const
{
    return View()->SpreadSheet()->OptionsBehavior()->FormulaAutoComplete();
}

bool TgmSpreadSheetTableViewEditingController::GetFormulaAutoCompleteShowHint() const
{
    return View()->SpreadSheet()->OptionsBehavior()->FormulaAutoCompleteShowHint();
}

bool TgmSpreadSheetTableViewEditingController::CanUseRichFormatting() const
{
    // A formula carries no font runs; DoHideEdit likewise drops them for a text that starts with
    // '='.
    return FEdit && !FEdit->Text().startsWith(QLatin1Char('='));
}

QString TgmSpreadSheetTableViewEditingController::GetCellEditValue(TgmSpreadSheetCell* ACell)
{
    // The text the editor starts with, also used by DoHideEdit to tell whether a commit changed
    // anything. The array test comes before the plain formula test, so a cell of an array shows
    // the formula of the whole array in braces.
    if (!ACell)
        return QString();
    TgmSpreadSheetFormula* arrayFormula = nullptr;
    if (ACell->IsPartOfArrayFormula(&arrayFormula) != 0 && arrayFormula)
        return QLatin1Char('{') + ACell->View()->FormulaController()->FormulaText(arrayFormula) + QLatin1Char('}');
    if (ACell->IsFormula())
        return ACell->View()->FormulaController()->FormulaText(ACell->GetAsFormula());
    if (ACell->DataType() == cdtString) {
        // A text that would read as a number or formula keeps its apostrophe.
        const QString text = ACell->GetAsString();
        return text;
    }
    return ACell->IsEmpty() ? QString() : ACell->DisplayText();
}

// --- showing ----------------------------------------------------------------------------------

bool TgmSpreadSheetTableViewEditingController::PrepareEdit()
{
    TgmSpreadSheetTableView* view = View();
    // The second flag keeps an event raised in the middle of a commit from opening a new edit
    // before the old one is finished.
    if (FEditing || FIsEditHiding)
        return false;
    // An edit starts just on the active sheet, and just when the sheet allows editing.
    if (view->SpreadSheet()->ActiveSheet() != view || !view->IsEditingAllowed())
        return false;
    TgmSpreadSheetTableViewSelection* selection = view->Selection();
    const int row = selection->FocusedRow();
    const int column = selection->FocusedColumn();
    if (row < 0 || column < 0)
        return false;
    // A locked cell of a protected sheet is not edited, and the user is
    // told why the typing went nowhere.
    if (view->IsProtected() && view->GetLockedStateOfCellsInArea(TRect(column, row, column, row)) != 0) {
        if (IgmSpreadSheetDialogs* dialogs = view->SpreadSheet()->Dialogs())
            dialogs->ShowMessage(nullptr, sgmErrorCellProtected.Text(), QString(), mdkError, mdbOk);
        return false;
    }
    // The workbook has its say after the built-in checks; false refuses the edit before any state
    // has changed.
    if (!view->SpreadSheet()->DoEditing(view))
        return false;
    // The editor control is fetched from the control's view on first use and kept for later edits.
    if (!FEdit) {
        FEdit = FOwner->Control()->InplaceEdit();
        if (!FEdit)
            return false;
    }
    // The position is stored last, when nothing can refuse the edit any more; later steps use it
    // instead of the selection.
    FOwner->MakeVisible(row, column);
    FEditRow = row;
    FEditColumn = column;
    return true;
}

void TgmSpreadSheetTableViewEditingController::ShowEdit()
{
    // No value given: the text comes from the cell, DoInitEditValue is called for it, and the
    // cell's rich formatting is loaded.
    DoShowEdit(nullptr, false, QString());
}

void TgmSpreadSheetTableViewEditingController::ShowEdit(const QString& AValue)
{
    // The given text stands in for the cell's own; DoInitEditValue and the rich formatting are
    // skipped.
    DoShowEdit(&AValue, false, QString());
}

void TgmSpreadSheetTableViewEditingController::ShowEditByKey(const QString& AText)
{
    // The editor opens empty and the key text is then typed into it, so FEditValue is empty.
    // Typing 5 over a cell holding 12 shows "5"; Undo goes back to an empty editor, while Escape
    // leaves 12 in the cell.
    const QString empty;
    DoShowEdit(&empty, true, AText);
}

void TgmSpreadSheetTableViewEditingController::ShowEditByMouse(int X, int Y, TgmShiftState AShift)
{
    // X and Y are in layout coordinates, the unzoomed ones that GetAreaBounds returns.
    TgmSpreadSheetTableView* view = View();
    TgmSpreadSheetCell* cell = view->GetCell(view->Selection()->FocusedRow(), view->Selection()->FocusedColumn());
    const bool empty = !cell || cell->IsEmpty();
    DoShowEdit(nullptr, empty, QString());
    // PrepareEdit may have refused, and then there is no caret to place.
    if (!FEditing)
        return;
    // The caret goes to the character under the mouse.
    TgmSpreadSheetTableViewInfo* layout = FOwner->ViewInfo();
    const TRect bounds = layout->GetAreaBounds(view->MergedCells()->CheckCell(FEditRow, FEditColumn));
    const QString text = FEdit->Text();
    const QFont font = layout->CellFont(view->GetCellStyleHandle(FEditRow, FEditColumn, cell)->Font(),
                                        view->GetCellStyleHandle(FEditRow, FEditColumn, cell)->Font()->Size);
    QFontMetrics metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const int line = std::clamp((Y - bounds.Top) / std::max(1, metrics.height()), 0, int(lines.size()) - 1);
    // Each line before the clicked one counts its length plus one for the line break: in "ab\ncde"
    // the second line starts at 3.
    int position = 0;
    for (int i = 0; i < line; ++i)
        position += lines[i].size() + 1;
    const QString& lineText = lines[line];
    // Steps over characters whose right edge lies left of the mouse, less 2 for the inset. With
    // characters 7 wide and a click 20 from the edge, 7 and 14 are below 18 but 21 is not, so the
    // caret goes after the second character.
    int column = 0;
    while (column < lineText.size() && metrics.horizontalAdvance(lineText.left(column + 1)) < X - bounds.Left - 2)
        ++column;
    FEdit->SetCaretPosition(position + column);
}

void TgmSpreadSheetTableViewEditingController::DoShowEdit(const QString* AValue, bool AReplacement,
                                                          const QString& AKeyText)
{
    // A refused edit leaves the state of the controller and the editor text untouched.
    if (!PrepareEdit())
        return;
    TgmSpreadSheetTableView* view = View();
    TgmSpreadSheetCell* cell = view->GetCell(FEditRow, FEditColumn);
    // Replacement mode makes the arrow and paging keys commit instead of moving the caret (see
    // KeyDown), and makes DoHideEdit treat the text as modified. Typing into an empty cell works
    // that way however the editor was opened.
    FReplacementMode = AReplacement || !cell || cell->IsEmpty();
    TgmCustomSpreadSheet* book = view->SpreadSheet();
    FEditValue = AValue ? *AValue : GetCellEditValue(view->GetMergedActiveCell(FEditRow, FEditColumn));
    if (!AValue)
        book->DoInitEditValue(view, FEditValue);
    // Leftovers of the previous edit go first: a stale redo text could otherwise be offered in
    // this cell.
    FIsArrayFormula = false;
    FHasRedoValue = false;
    FRedoValue.clear();
    // Set before the editor is placed and the references are highlighted, since both methods
    // return at once without it.
    FEditing = true;
    FEdit->SetController(this);
    book->DoInitEdit(view);
    FEdit->SetText(FEditValue);
    // Needs the text already in the editor, because a leading '=' changes the alignment, and must
    // precede UpdateEditPosition, which reads FAlignment to choose the direction of growth.
    InitEditStyle();
    // Comes after SetText, since the runs address characters of the text now in the editor.
    if (!AValue)
        LoadRichText(view->GetMergedActiveCell(FEditRow, FEditColumn));
    UpdateEditPosition();
    FEdit->Activate();
    // Editing ends a pending cut or copy: the clipboard is emptied when it
    // holds our cells, so that a later paste does not bring back a cut.
    TgmSpreadSheetTableViewClipboardCommands::ReleaseClipboard(*FOwner->Control());
    if (!AKeyText.isEmpty()) {
        // The key text goes in over the selection as typing would, while FEditValue keeps the
        // starting text for Undo.
        FEdit->SelectAll();
        FEdit->ReplaceSelection(AKeyText);
    } else {
        FEdit->SetCaretPosition(int(FEditValue.size()));
    }
    // Done after the key text is in, so the highlights match what the editor shows.
    UpdateReferenceHighlighter();
    view->Invalidate();
    book->Listeners().NotifyEditing(view);
    book->DoHistoryChanged();
}

void TgmSpreadSheetTableViewEditingController::LoadRichText(TgmSpreadSheetCell* ACell)
{
    if (!ACell)
        return;
    // Returns without runs for a cell that holds no formatted text; the editor then shows the
    // cell's font throughout.
    const TgmSpreadSheetTextService& service = gmSpreadSheetTextService(*ACell);
    QString rtf;
    if (!service.IsFormattedTextValue(*ACell) || !service.GetAsRTF(*ACell, rtf, true))
        return;
    // The editor shows the pieces in other font styles than the cell's.
    const TuiFont& cellFont = ACell->StyleHandle()->Font()->GraphicObject();
    TgmFormattedText rich;
    rich.LoadFromRtf(rtf, &cellFont);
    // Runs are character positions. If DoInitEditValue has put another text in the editor they
    // would mark the wrong characters, so they are dropped.
    if (rich.Text() != FEditValue)
        return;
    // Pieces are measured against the cell's own font and plain ones are left out. For "red blue"
    // with a bold "blue" in a regular cell, one run remains, with start 4 and length 4.
    const TgmFormattedTextCharacterProperties base = TgmFormattedTextCharacterProperties::FromFont(cellFont);
    std::vector<TgmSpreadSheetInplaceEditRun> runs;
    for (const TgmFormattedTextRun& piece : rich.Pieces()) {
        const auto run = TgmSpreadSheetInplaceEditRun::FromFont(piece.Start, piece.Length, piece.Properties, base);
        if (!run.IsPlain(base.Style))
            runs.push_back(run);
    }
    FEdit->SetFontStyleRuns(runs);
}

void TgmSpreadSheetTableViewEditingController::InitEditStyle()
{
    TgmSpreadSheetTableView* view = View();
    TgmSpreadSheetTableViewInfo* layout = FOwner->ViewInfo();
    if (!layout)
        return;
    TgmSpreadSheetCell* cell = view->GetCell(FEditRow, FEditColumn);
    TgmSpreadSheetCellStyleHandle* style = view->GetCellStyleHandle(FEditRow, FEditColumn, cell);
    const TgmSpreadSheetFontHandle* fontHandle = style->Font();
    // The editor sits on the zoomed screen, so its font is scaled: 16 pixels at 150 % become 24. A
    // QFont holds either a pixel or a point size and reports -1 for the other, hence the two
    // branches.
    QFont font = layout->CellFont(fontHandle, fontHandle->Size);
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, MulDiv(font.pixelSize(), view->GetZoomFactor(), 100)));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * view->GetZoomFactor() / 100.0);
    // The default color has no fixed value of its own, so text falls back to black and the
    // background to white.
    const TColor textColor = fontHandle->Color == clDefault ? clBlack : fontHandle->Color;
    const TColor background =
        style->Brush()->BackgroundColor == clDefault ? clWhite : style->Brush()->BackgroundColor;
    const TColor rgbText = uiColorToRGB(textColor);
    const TColor rgbBack = uiColorToRGB(background);
    // TColor keeps red in the lowest byte, then green, then blue.
    auto toQColor = [](TColor C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); };
    const bool formula = FEdit->Text().startsWith(QLatin1Char('='));
    // FAlignment is 0 for left, 1 for right and 2 for center. Other cell alignments, such as fill
    // or justify, are edited as left.
    switch (style->AlignHorz()) {
    case ssahRight: FAlignment = 1; break;
    case ssahCenter: FAlignment = 2; break;
    default: FAlignment = 0; break;
    }
    // Formulas are edited from the left whatever the cell's alignment.
    if (formula)
        FAlignment = 0;
    FEdit->SetEditStyle(font, toQColor(rgbText), toQColor(rgbBack), FAlignment);
    FEdit->SetCellFont(TgmFormattedTextCharacterProperties::FromFont(fontHandle->GraphicObject()),
                       view->GetZoomFactor() / 100.0);
}

void TgmSpreadSheetTableViewEditingController::UpdateEditPosition()
{
    // Called again on each text change, so the editor grows and shrinks with its content.
    // Everything is measured in layout coordinates and converted to the screen in the last step.
    if (!FEditing || !FEdit)
        return;
    TgmSpreadSheetTableView* view = View();
    TgmSpreadSheetTableViewInfo* layout = FOwner->ViewInfo();
    if (!layout)
        return;
    // A layout that cannot be calculated now leaves the editor where it was; the edit itself goes
    // on.
    try {
        layout->Validate();
    } catch (const std::exception&) {
        return;
    }
    const TRect area = view->MergedCells()->CheckCell(FEditRow, FEditColumn);
    TRect bounds = layout->GetAreaBounds(area);
    // A cell without bounds in the layout parks the editor outside the window instead of hiding
    // it, so the edit stays alive.
    if (bounds.IsEmpty()) {
        FEdit->SetBounds(QRect(-10000, -10000, 10, 10));
        return;
    }
    TgmSpreadSheetCell* cell = view->GetCell(FEditRow, FEditColumn);
    TgmSpreadSheetCellStyleHandle* style = view->GetCellStyleHandle(FEditRow, FEditColumn, cell);
    // The unzoomed font, unlike in InitEditStyle, because the widths are compared with layout
    // bounds.
    const QFont font = layout->CellFont(style->Font(), style->Font()->Size);
    QFontMetrics metrics(font);
    const QString text = FEdit->Text();
    QStringList lines = text.split(QLatin1Char('\n'));
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const bool merged = area.Left != area.Right || area.Top != area.Bottom;
    const bool wordWrap = style->States().Contains(csWordWrap);
    const bool formula = text.startsWith(QLatin1Char('='));
    const int alignment = formula ? 0 : FAlignment;
    // A single-line, unmerged cell grows sideways over whole columns.
    if (!merged && !wordWrap && lines.size() == 1 && width > bounds.Width() - 4) {
        // Left-aligned text takes columns to the right, right-aligned text to the left, centered
        // text both in turn. A left-aligned text 150 wide in a cell 64 wide starts with 60
        // available; with neighbors of 64 that becomes 124, then 188, so two columns are added.
        // The loop also ends when the sheet's edge stops growth in each permitted direction.
        TgmSpreadSheetTableItems* columns = view->Columns();
        int left = area.Left;
        int right = area.Right;
        int available = bounds.Width() - 4;
        bool growRight = alignment != 1;
        bool growLeft = alignment != 0;
        while (available < width && ((growRight && right < gmSpreadSheetMaxColumnIndex) || (growLeft && left > 0))) {
            if (growRight && right < gmSpreadSheetMaxColumnIndex) {
                ++right;
                available += columns->GetItemSize(right);
            }
            // Without this test centered text would take a column on the left even when the one
            // just added on the right was enough.
            if (available >= width)
                break;
            if (growLeft && left > 0) {
                --left;
                available += columns->GetItemSize(left);
            }
        }
        bounds = layout->GetAreaBounds(TRect(left, area.Top, right, area.Bottom));
    }
    // Height: whole rows until the (wrapped) text fits.
    int lineCount = lines.size();
    if (wordWrap && bounds.Width() > 4) {
        // Each line is divided by the usable width and rounded up: 250 wide in bounds of 104 gives
        // (250 + 99) / 100 = 3 rows of text. An empty line still counts as one. The guard on the
        // width keeps the divisor above zero.
        lineCount = 0;
        for (const QString& line : lines)
            lineCount += std::max(1, (metrics.horizontalAdvance(line) + bounds.Width() - 5) / (bounds.Width() - 4));
    }
    const int needed = lineCount * metrics.height();
    int bottom = area.Bottom;
    int height = bounds.Height();
    // Adds whole rows below until the text fits or the sheet ends.
    while (height < needed && bottom < gmSpreadSheetMaxRowIndex) {
        ++bottom;
        height += view->Rows()->GetItemSize(bottom);
    }
    if (bottom != area.Bottom) {
        // Just the bottom edge is taken over, so a width gained from neighboring columns is kept.
        const TRect taller = layout->GetAreaBounds(TRect(area.Left, area.Top, area.Right, bottom));
        if (!taller.IsEmpty())
            bounds.Bottom = taller.Bottom;
    }
    // The editor is cut to the part of the control that shows cells, so it does not cover the
    // headers.
    bounds = gmRectIntersect(bounds, layout->ScrollableArea().IsEmpty() ? layout->CellsArea()
                                                                       : gmRectUnion(layout->CellsArea(), layout->ScrollableArea()));
    // A small inset within the cell's edges: 10 to 74 across becomes 11 to 72.
    bounds.Left += 1;
    bounds.Right -= 2;
    bounds.Bottom -= 2;
    // Checked again, because clipping and the inset can leave nothing of bounds that were not
    // empty before.
    if (bounds.IsEmpty()) {
        FEdit->SetBounds(QRect(-10000, -10000, 10, 10));
        return;
    }
    const int zoom = view->GetZoomFactor();
    // Layout coordinates to screen: at 150 % a left edge of 40 becomes 60.
    const QRect r(MulDiv(bounds.Left, zoom, 100), MulDiv(bounds.Top, zoom, 100),
                  MulDiv(bounds.Width(), zoom, 100), MulDiv(bounds.Height(), zoom, 100));
    FEdit->SetBounds(r);
}

// --- keys -------------------------------------------------------------------------------------

void TgmSpreadSheetTableViewEditingController::EditKeyDown(int& AKey, TgmShiftState AShift)
{
    KeyDown(AKey, AShift);
}

void TgmSpreadSheetTableViewEditingController::KeyDown(int& AKey, TgmShiftState AShift)
{
    // A handled key is set to 0. A key that ends the edit is passed on to the sheet; the others
    // are left for the editor.
    if (!FEditing)
        return;
    const bool ctrl = AShift.Contains(ssCtrl);
    const bool onlyCtrl = ctrl && !AShift.Contains(ssShift) && !AShift.Contains(ssAlt);
    switch (AKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab commits here and moves the selection below; with Ctrl held it does not end the edit.
        if (!ctrl)
            HideEdit(true);
        break;
    case Qt::Key_Escape:
        HideEdit(false);
        AKey = 0;
        return;
    case Qt::Key_Y:
        // Plain Ctrl+Y and Ctrl+Z are used up even when there is nothing to redo or undo, so they
        // do not reach another undo handler while a cell is being edited.
        if (onlyCtrl) {
            Redo();
            AKey = 0;
            return;
        }
        break;
    case Qt::Key_Z:
        if (onlyCtrl) {
            Undo();
            AKey = 0;
            return;
        }
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Outside replacement mode these keys belong to the editor and move its caret.
        if (FReplacementMode)
            HideEdit(true);
        break;
    default:
        break;
    }
    // The edit has just ended, so the sheet gets the same key to move its selection, and the
    // editor does not see it. A refused commit throws out of HideEdit and skips this, so the
    // selection does not move away from the cell.
    if (AKey != 0 && !FEditing) {
        FOwner->ProcessKeyDown(AKey, AShift);
        AKey = 0;
    }
}

void TgmSpreadSheetTableViewEditingController::KeyPress(QString& AText)
{
    // The escape character that follows the key press must not end up in the text.
    if (AText == QStringLiteral("\x1b"))
        AText.clear();
}

void TgmSpreadSheetTableViewEditingController::ForwardKeyDown(int AKey, TgmShiftState AShift)
{
    // The key is copied, so the caller is not told whether it was consumed.
    int key = AKey;
    if (FEditing)
        KeyDown(key, AShift);
    else
        FOwner->ProcessKeyDown(key, AShift);
}

void TgmSpreadSheetTableViewEditingController::EditChanged()
{
    // Text changes made while no edit is running are ignored. Otherwise the editor is fitted to
    // the text and the highlights are refreshed before the workbook's events run.
    if (!FEditing)
        return;
    UpdateEditPosition();
    UpdateReferenceHighlighter();
    View()->SpreadSheet()->DoEditChanged(View());
    View()->SpreadSheet()->DoHistoryChanged();
}

void TgmSpreadSheetTableViewEditingController::EditExit()
{
    // Focus moving to another part of the same control does not end editing.
    if (FEditing && !FIsEditHiding)
        HideEdit(true);
}

bool TgmSpreadSheetTableViewEditingController::IsCaretAfterFormulaSeparator() const
{
    if (!FEditing || !FEdit)
        return false;
    const QString text = FEdit->Text();
    if (!text.startsWith(QLatin1Char('=')))
        return false;
    const int caret = FEdit->CaretPosition();
    // At position 0 there is no character before the caret to look at.
    if (caret <= 0 || caret > text.size())
        return false;
    // The separators depend on the sheet's list separator. The leading '=' counts too, so right
    // after typing "=" the answer is true.
    return gmSpreadSheetIsFormulaSeparatorChar(text.at(caret - 1), View()->FormatSettings()->ListSeparator()) ||
           text.at(caret - 1) == QLatin1Char('=');
}

// --- undo and redo in the editor --------------------------------------------------------------

bool TgmSpreadSheetTableViewEditingController::CanUndo() const
{
    return FEditing && FEdit && FEdit->Modified();
}

bool TgmSpreadSheetTableViewEditingController::CanRedo() const
{
    // Redo holds just while the editor still shows the starting text; typing something else after
    // an undo makes it unavailable.
    return FEditing && FEdit && FHasRedoValue && FEdit->Text() == FEditValue && FRedoValue != FEditValue;
}

void TgmSpreadSheetTableViewEditingController::Undo()
{
    if (!CanUndo())
        return;
    // Undo is one step back to the text the editor opened with, not one per keystroke. Opened on
    // "12" and changed to "12+3", it returns to "12" and keeps "12+3" for Redo, so the text must
    // be read before SetText replaces it.
    FRedoValue = FEdit->Text();
    FHasRedoValue = true;
    FEdit->SetText(FEditValue);
    FEdit->SetCaretPosition(int(FEditValue.size()));
    // Clearing the modified mark makes CanUndo false until the text is changed again.
    FEdit->SetModified(false);
    UpdateEditPosition();
    UpdateReferenceHighlighter();
    View()->SpreadSheet()->DoEditChanged(View());
    View()->SpreadSheet()->DoHistoryChanged();
}

void TgmSpreadSheetTableViewEditingController::Redo()
{
    if (!CanRedo())
        return;
    FEdit->SetText(FRedoValue);
    FEdit->SetCaretPosition(int(FRedoValue.size()));
    // Marks the text as changed, so that Undo is available again after a redo.
    FEdit->SetModified(true);
    FHasRedoValue = false;
    UpdateEditPosition();
    UpdateReferenceHighlighter();
    View()->SpreadSheet()->DoEditChanged(View());
    View()->SpreadSheet()->DoHistoryChanged();
}

// --- hiding -----------------------------------------------------------------------------------

void TgmSpreadSheetTableViewEditingController::HideEditWithArrayFormula(bool AArrayFormula)
{
    // Must be set before HideEdit, since DoHideEdit and AssignValue read it during the commit.
    // HideEdit resets it once the edit has ended.
    FIsArrayFormula = AArrayFormula;
    HideEdit(true);
}

void TgmSpreadSheetTableViewEditingController::HideEdit(bool AAccept)
{
    if (!FEditing || FIsEditHiding)
        return;
    // Committing can move focus or raise events that call back here; with this flag set, EditExit,
    // PrepareEdit and a nested HideEdit do nothing. It is cleared on failure as well, or no later
    // edit could start.
    FIsEditHiding = true;
    try {
        DoHideEdit(AAccept);
    } catch (...) {
        FIsEditHiding = false;
        FIsArrayFormula = false;
        throw;
    }
    FIsEditHiding = false;
    FIsArrayFormula = false;
}

void TgmSpreadSheetTableViewEditingController::DoHideEdit(bool AAccept)
{
    TgmSpreadSheetTableView* view = View();
    // Text and runs are read now, while the editor still holds them.
    const QString text = FEdit->Text();
    // Replacement mode counts as a change even with nothing typed: committing an empty editor
    // opened by a key clears the cell. An array entry counts as well, since the same formula text
    // can turn from a single formula into an array.
    const bool modified = FEdit->Modified() || FReplacementMode || FIsArrayFormula ||
                          text != GetCellEditValue(view->GetCell(FEditRow, FEditColumn));
    // The parts of the text the user formatted (none for formulas).
    const std::vector<TgmSpreadSheetInplaceEditRun> runs =
        text.startsWith(QLatin1Char('=')) ? std::vector<TgmSpreadSheetInplaceEditRun>() : FEdit->FontStyleRuns();
    // Ends the edit in the same way after a commit, a cancel or a failure. FEditing goes false
    // before Deactivate, so a focus or text notification it causes finds no edit running. The
    // workbook hears of the end last, when the state is settled.
    auto release = [&] {
        FReferenceHighlighter->Clear();
        FEditing = false;
        FEdit->Deactivate();
        FEdit->SetController(nullptr);
        FEdit->SetModified(false);
        FEditValue.clear();
        view->Pack();
        view->Invalidate();
        view->SpreadSheet()->DoHistoryChanged();
        if (!view->SpreadSheet()->IsDestroying())
            view->SpreadSheet()->DoEdited(view);
    };
    if (AAccept && modified) {
        // The edit text before and after is compared, so retyping 12 over 12 writes the cell
        // without reporting a changed value.
        const QString before = GetCellEditValue(view->GetCell(FEditRow, FEditColumn));
        try {
            AssignValue(text, runs);
        } catch (const EgmException& E) {
            // The edit is closed before the message opens, so the dialog taking the focus cannot
            // start a second commit.
            release();
            // Key handling swallows failures: a refused commit (part of an
            // array, a protected cell, a formula that cannot be read) is
            // told here.
            if (IgmSpreadSheetDialogs* dialogs = view->SpreadSheet()->Dialogs())
                dialogs->ShowMessage(nullptr, E.Message(), QString(), mdkError, mdbOk);
            // Passed on after the message, so that callers such as KeyDown stop there.
            throw;
        } catch (...) {
            // Other failures close the editor too, but without a message.
            release();
            throw;
        }
        if (GetCellEditValue(view->GetCell(FEditRow, FEditColumn)) != before)
            view->SpreadSheet()->DoEditValueChanged(view);
    }
    release();
}

TRect TgmSpreadSheetTableViewEditingController::ArrayFormulaArea() const
{
    TgmSpreadSheetTableViewSelection* selection = View()->Selection();
    // While the focus is still on the edited cell, the focused selection area becomes the array;
    // once it has moved elsewhere, the array shrinks to the edited cell alone.
    if (selection->FocusedRow() == FEditRow && selection->FocusedColumn() == FEditColumn)
        return selection->GetFocusedArea();
    return TRect(FEditColumn, FEditRow, FEditColumn, FEditRow);
}

void TgmSpreadSheetTableViewEditingController::AssignValue(const QString& AText,
                                                           const std::vector<TgmSpreadSheetInplaceEditRun>& ARuns)
{
    TgmSpreadSheetTableView* view = View();
    // May be null: nothing is created until the checks below have passed.
    TgmSpreadSheetCell* existing = view->GetCell(FEditRow, FEditColumn);
    TgmSpreadSheetFormula* array = nullptr;
    const bool formula = AText.startsWith(QLatin1Char('='));
    if (existing && existing->IsPartOfArrayFormula(&array) != 0) {
        // An array formula is changed only whole: entered again as an array
        // over exactly its own area.
        if (!FIsArrayFormula || !formula || !array || array->ArrayFormulaArea() != ArrayFormulaArea())
            throw EgmSpreadSheetCannotChangePartOfArrayError(sgmErrorCannotChangePartOfArray.Text());
    }
    // Array entry of a text that is not a formula falls through and is stored in the one cell like
    // ordinary input.
    if (FIsArrayFormula && formula) {
        AssignArrayFormula(ArrayFormulaArea(), AText);
        return;
    }
    // Leaving an empty position empty creates no cell and records no undo step.
    if (!existing && AText.isEmpty())
        return;
    TgmSpreadSheetHistory* history = view->SpreadSheet()->History();
    TgmSpreadSheetViewUpdateLock lock(view);
    // From here each path out must call EndAction, or the history step stays open; the catch block
    // covers failures. The cell is created inside the step so that undo covers it.
    history->BeginAction<TgmSpreadSheetHistoryEditCellAction>();
    try {
        TgmSpreadSheetCell* cell = view->CreateCell(FEditRow, FEditColumn);
        // The order of the tests matters: "'=A1" is stored as the text "=A1" and a lone apostrophe
        // as an empty string. Formulas never try the rich path, and a text without usable
        // formatting falls back to SetText.
        if (AText.startsWith(QLatin1Char('\'')))
            // A leading apostrophe keeps what follows as text.
            cell->SetAsString(AText.mid(1));
        else if (AText.isEmpty())
            cell->Clear();
        else if (formula || !AssignRichText(*cell, AText, ARuns))
            cell->SetText(AText, formula);
    } catch (...) {
        history->EndAction();
        throw;
    }
    history->EndAction();
}

bool TgmSpreadSheetTableViewEditingController::AssignRichText(TgmSpreadSheetCell& ACell, const QString& AText,
                                                              const std::vector<TgmSpreadSheetInplaceEditRun>& ARuns)
{
    const TgmSpreadSheetTextService& service = gmSpreadSheetTextService(ACell);
    // False means nothing was stored as formatted text and the caller has to set the plain text
    // itself.
    if (ARuns.empty() || !service.IsRTFSupported())
        return false;
    // The runs state only what the user changed; the rest of each piece is
    // the cell's own font.
    const TuiFont& cellFont = ACell.StyleHandle()->Font()->GraphicObject();
    const TgmFormattedTextCharacterProperties base = TgmFormattedTextCharacterProperties::FromFont(cellFont);
    TgmFormattedText rich;
    // The cell's font is set as the default before the text and runs are added, so text outside
    // the runs has a font to rest on.
    rich.SetDefaultFont(cellFont);
    rich.SetText(AText);
    for (const TgmSpreadSheetInplaceEditRun& run : ARuns) {
        // Runs are held within the text. For 5 characters, a run at 3 of length 10 is cut to 2;
        // one starting at 9 moves to 5 with length 0 and is skipped.
        const int start = std::clamp(run.Start, 0, int(AText.size()));
        const int length = std::clamp(run.Length, 0, int(AText.size()) - start);
        const TgmFormattedTextCharacterProperties properties = run.FontOver(base);
        if (length == 0 || properties == base)
            continue;
        rich.AddRun(start, length, properties);
    }
    // If the runs come to nothing more than the cell's own font, the value is stored as plain
    // input, which SetText may read as a number.
    if (!rich.HasFormatting())
        return false;
    return service.SetAsRTF(ACell, rich.SaveToRtf());
}

void TgmSpreadSheetTableViewEditingController::AssignArrayFormula(const TRect& AArea, const QString& AText)
{
    TgmSpreadSheetTableView* view = View();
    TgmCustomSpreadSheet* book = view->SpreadSheet();
    // Protection, and arrays the area would cut (one lying inside it is
    // replaced).
    view->CheckCanModifyArea(cmmClear, AArea);
    // Tested before the history step opens. The width is cast first, so the product is formed in
    // 64 bits and a huge selection cannot overflow. An area of 1000 by 1000 is just allowed; one
    // more row is refused.
    if (qint64(AArea.Right - AArea.Left + 1) * (AArea.Bottom - AArea.Top + 1) > MaxArrayFormulaCells)
        throw EgmSpreadSheetError(sgmErrorArrayFormulaTooLarge.Text());
    auto* controller = dynamic_cast<TgmSpreadSheetWorkbookFormulaController*>(book->FormulaController());
    TgmSpreadSheetHistory* history = book->History();
    TgmSpreadSheetViewUpdateLock lock(view);
    history->BeginAction<TgmSpreadSheetHistoryEditCellAction>();
    try {
        // The formula is read as its anchor cell reads it, before anything
        // changes: a text that is no formula changes nothing.
        TgmSpreadSheetCell* anchor = view->CreateCell(AArea.Top, AArea.Left);
        if (!controller) {
            // Without a formula engine the text is kept as typed.
            anchor->SetText(AText, true);
            // This early return has to close the step itself, since the catch block runs just for
            // exceptions.
            history->EndAction();
            return;
        }
        // The formula is tied to the anchor while it is parsed and untied again right after,
        // whether parsing worked or not. A failed one is freed by its owning pointer, and the
        // throw below closes the history step in the catch block.
        auto formula = controller->CreateFormula();
        formula->SetCell(anchor);
        TgmSpreadSheetFormulaParser parser(book);
        const bool parsed = parser.ParseFormula(AText, formula.get());
        formula->SetCell(nullptr);
        if (!parsed)
            throw EgmSpreadSheetError(uiFormat(sgmErrorInvalidFormula, {AText}));
        // The old values go once the new formula is known to parse.
        view->ClearCells(AArea, TgmSpreadSheetTableViewClearCellsOptions{ccoValues});
        // Every cell of the array is made inside this step: undo frees the
        // new ones, and the values calculation puts into them are not
        // recorded.
        for (int row = AArea.Top; row <= AArea.Bottom; ++row)
            for (int column = AArea.Left; column <= AArea.Right; ++column)
                view->CreateCell(row, column);
        // Ownership of the formula passes to the controller here. QSize takes columns first, then
        // rows: B2:C4 gives 2 by 3.
        controller->SetCellFormula(view, AArea.Top, AArea.Left, std::move(formula),
                                   QSize(AArea.Right - AArea.Left + 1, AArea.Bottom - AArea.Top + 1));
    } catch (...) {
        history->EndAction();
        throw;
    }
    history->EndAction();
}
