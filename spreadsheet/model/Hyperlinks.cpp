/*
 * Keeps the hyperlinks of a table view in an owned list and turns link text into one of three data
 * kinds: a plain link, a mail link, or a target inside the workbook. A setter on a hyperlink opens
 * an undo scope, records the old state through Changing, alters the data, styles the cells where
 * needed and then reports Changed, which also drops the list's lookup cache. Changing has to run
 * before the data is touched, because the history command copies the state at that moment. Undo
 * and redo exchange that copy with the live state and find the hyperlink again by its index.
 * Document targets are plain pointers to sheets and names owned by the workbook, so they are
 * validated against it before being followed.
 */
#include "spreadsheet/model/Hyperlinks.h"

#include "platform/Exception.h"
#include "platform/LinkOpenService.h"
#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "platform/Stream.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/history/HyperlinkHistory.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/Selection.h"

#include <algorithm>
#include <optional>

namespace {

// Qt's case-insensitive comparison folds letters beyond ASCII as well.
bool SameTextAscii(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// The text without spaces and control characters at either end.
QString TrimmedValue(const QString& AText)
{
    // Whatever has a UTF-16 code of 32 or less counts as blank, so a no-break space (160) stays. A
    // text of blanks alone ends with start equal to end and gives an empty string.
    qsizetype start = 0;
    qsizetype end = AText.size();
    while (start < end && AText[start].unicode() <= 32)
        ++start;
    while (end > start && AText[end - 1].unicode() <= 32)
        --end;
    return AText.mid(start, end - start);
}

// Quotes go wherever they stand, not just at the ends, so 'My Sheet'!B2 and My Sheet!B2 compare
// equal. The text is taken by value, which leaves the caller's string as it was.
QString WithoutQuotes(QString AText)
{
    AText.remove(u'\'');
    AText.remove(u'"');
    return AText;
}

// A change of a hyperlink and the cells it styles are one undo step.
void BeginChangeAction(const TgmSpreadSheetHyperlink& AHyperlink,
                       std::optional<TgmSpreadSheetHistoryActionScope>& AAction)
{
    // The scope lives in the caller's optional and closes when the caller returns. It stays empty
    // when history takes no commands, and the change then goes ahead unrecorded.
    if (AHyperlink.CanRecordHistory())
        AAction.emplace(AHyperlink.View()->SpreadSheet()->History(), &TgmSpreadSheetHistoryChangeHyperlinkAction::Create);
}

// The text of an area, with the sheet's name in front when it is given
// (quoted only when the name needs it).
QString AreaText(const TRect& AArea, bool AR1C1, const TgmSpreadSheetCustomView* ASheet)
{
    QString result = gmSpreadSheetAreaReferenceToString(AArea, AR1C1);
    if (ASheet) {
        const QString caption = ASheet->Caption();
        static const QString breakChars = QStringLiteral(" !\"#$%&'()*+,-/:;<=>?@[\\]^`{|}~");
        // A caption needs quotes when it is empty, begins with a digit or holds one of the break
        // characters: 2024 and My Sheet are quoted, Sales2024 is not.
        bool quote = caption.isEmpty() || caption[0].isDigit();
        for (const QChar c : caption)
            quote = quote || breakChars.contains(c);
        result = TgmSpreadSheetReferenceAsString::BuildViewReference(caption, quote) + result;
    }
    return result;
}

// The flags travel as one byte mask. The executed mark is dropped, so a hyperlink that has just
// been read counts as not yet followed.
void ReadAssignedValues(TuiReader& AReader, TgmSpreadSheetHyperlinkAssignedValues& AValues)
{
    AValues = TgmSpreadSheetHyperlinkAssignedValues::FromMask(AReader.ReadByte());
    AValues.Exclude(havExecuted);
}

} // namespace

// --- data -----------------------------------------------------------------------------

std::unique_ptr<TgmSpreadSheetHyperlinkData> TgmSpreadSheetHyperlinkData::Create(TgmSpreadSheetHyperlinkValueType AType)
{
    // Plain links use the base class itself, and the return after the switch also answers for a
    // value that matches no case.
    switch (AType) {
    case hvtReference:
        return std::make_unique<TgmSpreadSheetHyperlinkDocumentReference>();
    case hvtEMail:
        return std::make_unique<TgmSpreadSheetHyperlinkEMailReference>();
    case hvtFileOrWebPage:
        break;
    }
    return std::make_unique<TgmSpreadSheetHyperlinkData>();
}

std::unique_ptr<TgmSpreadSheetHyperlinkData> TgmSpreadSheetHyperlinkData::Clone() const
{
    // Create picks the class from ValueType and the virtual Assign then copies that class's own
    // fields, so a new data kind needs a case in Create and its own Assign.
    std::unique_ptr<TgmSpreadSheetHyperlinkData> result = Create(ValueType());
    result->Assign(*this);
    return result;
}

// Copies just the fields shared by the data kinds. The overrides call this first and add their own
// when the source is of the same class.
void TgmSpreadSheetHyperlinkData::Assign(const TgmSpreadSheetHyperlinkData& ASource)
{
    AssignedValues = ASource.AssignedValues;
    DisplayText = ASource.DisplayText;
    ScreenTip = ASource.ScreenTip;
    Value = ASource.Value;
}

// Without an assigned text the address is shown. GetValue is virtual, so a mail link shows its
// full mailto: form here.
QString TgmSpreadSheetHyperlinkData::GetDisplayText(TgmSpreadSheetTableView* AView)
{
    return AssignedValues.Contains(havDisplayText) ? DisplayText : GetValue(AView);
}

QString TgmSpreadSheetHyperlinkData::GetValue(TgmSpreadSheetTableView*)
{
    return Value;
}

// The order is fixed by SaveToStream: three strings, then the flag byte. Derived classes append
// their fields after these, and the list's size check counts on this minimum.
void TgmSpreadSheetHyperlinkData::LoadFromStream(TgmCustomSpreadSheet*, TuiReader& AReader)
{
    DisplayText = AReader.ReadWideString();
    ScreenTip = AReader.ReadWideString();
    Value = AReader.ReadWideString();
    ReadAssignedValues(AReader, AssignedValues);
}

void TgmSpreadSheetHyperlinkData::SaveToStream(TgmCustomSpreadSheet*, TuiWriter& AWriter)
{
    AWriter.WriteWideString(DisplayText);
    AWriter.WriteWideString(ScreenTip);
    AWriter.WriteWideString(Value);
    // The executed mark is taken off a copy, so saving does not make the live hyperlink forget
    // that it was followed.
    TgmSpreadSheetHyperlinkAssignedValues stored = AssignedValues;
    stored.Exclude(havExecuted);
    AWriter.WriteByte(quint8(stored.Mask()));
}

void TgmSpreadSheetHyperlinkData::SetValue(TgmSpreadSheetTableView*, const QString& AValue)
{
    Value = AValue;
}

// --- e-mail -----------------------------------------------------------------------------

void TgmSpreadSheetHyperlinkEMailReference::Assign(const TgmSpreadSheetHyperlinkData& ASource)
{
    TgmSpreadSheetHyperlinkData::Assign(ASource);
    // A source of another kind has no subject to give; the shared fields are taken over and
    // Subject keeps what it had.
    if (auto* source = dynamic_cast<const TgmSpreadSheetHyperlinkEMailReference*>(&ASource))
        Subject = source->Subject;
}

// Value holds the bare recipient, so the address is put together on each call: recipient info with
// subject Hello gives mailto:info?subject=Hello. A subject of blanks alone adds no subject part.
QString TgmSpreadSheetHyperlinkEMailReference::GetValue(TgmSpreadSheetTableView*)
{
    QString result = QStringLiteral("mailto:") + Value;
    const QString subject = Subject.trimmed();
    if (!subject.isEmpty())
        result += QStringLiteral("?subject=") + subject;
    return result;
}

void TgmSpreadSheetHyperlinkEMailReference::LoadFromStream(TgmCustomSpreadSheet* ASpreadSheet, TuiReader& AReader)
{
    TgmSpreadSheetHyperlinkData::LoadFromStream(ASpreadSheet, AReader);
    Subject = AReader.ReadWideString();
}

void TgmSpreadSheetHyperlinkEMailReference::SaveToStream(TgmCustomSpreadSheet* ASpreadSheet, TuiWriter& AWriter)
{
    TgmSpreadSheetHyperlinkData::SaveToStream(ASpreadSheet, AWriter);
    AWriter.WriteWideString(Subject);
}

// Splits the address that GetValue puts together. For MailTo:info?subject=Hi the marker is found
// at 11, the subject starts at 11 + 9 = 20 and is Hi, and what remains loses its first 7
// characters to become info.
void TgmSpreadSheetHyperlinkEMailReference::SetValue(TgmSpreadSheetTableView*, const QString& AValue)
{
    Value = TrimmedValue(AValue);
    Subject.clear();
    static const QString SubjectMarker = QStringLiteral("?subject=");
    static const QString MailTo = QStringLiteral("mailto:");
    // The subject is cut off before mailto: is searched for, so that the word inside a subject is
    // not taken for the prefix.
    const qsizetype subject = Value.indexOf(SubjectMarker, 0, Qt::CaseInsensitive);
    if (subject >= 0) {
        Subject = Value.mid(subject + SubjectMarker.size());
        Value.truncate(subject);
    }
    const qsizetype mailTo = Value.indexOf(MailTo, 0, Qt::CaseInsensitive);
    // Text standing in front of mailto: is dropped together with it.
    if (mailTo >= 0)
        Value = Value.mid(mailTo + MailTo.size());
}

// --- document reference ---------------------------------------------------------------------

void TgmSpreadSheetHyperlinkDocumentReference::Assign(const TgmSpreadSheetHyperlinkData& ASource)
{
    TgmSpreadSheetHyperlinkData::Assign(ASource);
    // Sheet and Name are copied as pointers; both data objects then refer to the same target and
    // neither owns it.
    if (auto* source = dynamic_cast<const TgmSpreadSheetHyperlinkDocumentReference*>(&ASource)) {
        Area = source->Area;
        Name = source->Name;
        Sheet = source->Sheet;
    }
}

bool TgmSpreadSheetHyperlinkDocumentReference::IsAreaValid() const
{
    return gmSpreadSheetIsAreaInSheet(Area);
}

// A name is enough by itself, while an area also needs its sheet. The pointers are tested as they
// stand, so call Validate first when sheets or names may have gone.
bool TgmSpreadSheetHyperlinkDocumentReference::IsValid() const
{
    return Name || (Sheet && IsAreaValid());
}

// Clears pointers to targets that have left the workbook. Sheet is merely compared with the sheets
// present and not dereferenced, since it may point to one already deleted. Area and Value are left
// alone, which lets GetValue fall back to the typed text.
void TgmSpreadSheetHyperlinkDocumentReference::Validate(TgmCustomSpreadSheet* ASpreadSheet)
{
    bool found = false;
    for (int i = 0; Sheet && i < ASpreadSheet->SheetCount(); ++i)
        found = found || ASpreadSheet->Sheets(i) == Sheet;
    if (!found)
        Sheet = nullptr;
    if (Name && ASpreadSheet->DefinedNames()->IndexOf(Name) < 0)
        Name = nullptr;
}

void TgmSpreadSheetHyperlinkDocumentReference::SetValue(TgmSpreadSheetTableView* AView, const QString& AValue)
{
    // The text is kept without its leading = sign, and GetValue adds it again. The target is reset
    // at once, so each early return below leaves a link that has its text but no sheet, no name
    // and an area of -1.
    Value = AValue.startsWith(u'=') ? AValue.mid(1) : AValue;
    Sheet = nullptr;
    Name = nullptr;
    Area = TRect(-1, -1, -1, -1);
    // Without a view there is no workbook to look names and sheets up in, so the text alone is
    // kept.
    if (!AView)
        return;
    // The target: an optional sheet prefix, then a cell or an area in the
    // workbook's reference style, brackets around it allowed.
    QString text = Value.trimmed();
    // Nested brackets are peeled one pair per pass: ((B2)) becomes (B2), then B2. The size test
    // stops a single bracket from matching as both ends.
    while (text.size() >= 2 && text.startsWith(u'(') && text.endsWith(u')'))
        text = text.mid(1, text.size() - 2).trimmed();
    QString sheetName;
    QString reference;
    TgmCustomSpreadSheet* book = AView->SpreadSheet();
    // A defined name visible from the sheet, its own names first.
    TgmSpreadSheetDefinedNames* names = book->DefinedNames();
    // Names are tried before cell references, so a text that could be read as both is taken as the
    // name.
    if (TgmSpreadSheetDefinedName* name = names->GetItemByName(text, AView) ? names->GetItemByName(text, AView)
                                                                            : names->GetItemByName(text, nullptr)) {
        Name = name;
        Area = TRect(0, 0, 0, 0);
        return;
    }
    if (!gmSpreadSheetSplitViewReference(text, sheetName, reference))
        return;
    // A reference without a sheet prefix means the sheet that holds the hyperlink. A prefix that
    // finds no sheet leaves this null, and the test below gives up.
    TgmSpreadSheetCustomView* sheet = sheetName.isEmpty() ? AView : book->GetSheetByName(sheetName);
    TRect area;
    // The workbook's reference style first; the other one is accepted too,
    // as files store their locations in A1 whatever the workbook shows.
    reference.remove(u'$');
    // The order decides for a text spelled validly in both notations, such as RC1, which is column
    // RC, row 1 in A1 style and a row-relative reference in R1C1 style.
    const bool r1c1 = book->OptionsView()->R1C1Reference();
    if (!sheet || !(gmSpreadSheetTryParseAreaReference(reference, r1c1, area) ||
                    gmSpreadSheetTryParseAreaReference(reference, !r1c1, area)))
        return;
    // A reference running past the last column or row is cut at the sheet's edge. Left and Top
    // stay as parsed, so the check below judges where the area begins.
    area.Right = std::min(area.Right, gmSpreadSheetMaxColumnIndex);
    area.Bottom = std::min(area.Bottom, gmSpreadSheetMaxRowIndex);
    if (!gmSpreadSheetIsAreaInSheet(area))
        return;
    // Stored only after the checks have passed, so a half-read reference cannot leave a sheet
    // without an area.
    Sheet = sheet;
    Area = area;
    // With no view given, the comparison uses the text with its sheet prefix. For cell B2 of
    // Sheet1 a display text of Sheet1!B2 stops counting as assigned, while a plain B2 stays
    // assigned.
    CheckDisplayTextAssigned(nullptr);
}

// Drops the assigned mark from a display text that merely repeats the target. The shown text is
// then built from the reference again and follows a renamed sheet or a changed reference style.
void TgmSpreadSheetHyperlinkDocumentReference::CheckDisplayTextAssigned(TgmSpreadSheetTableView* AView)
{
    if (Name || !IsAreaValid() || (!Sheet && !AView))
        return;
    const QString display = WithoutQuotes(DisplayText);
    if (display.isEmpty())
        return;
    TgmSpreadSheetCustomView* target = Sheet ? Sheet : AView;
    // The prefix is left out only when the target is the very sheet passed in; a null view
    // therefore asks for the prefix.
    const bool withSheet = Sheet != AView;
    // Both notations are tried whatever the workbook shows, because the display text may have been
    // written under the other one: B2 and R2C2 both match the same cell.
    for (const bool r1c1 : {false, true}) {
        const QString text = WithoutQuotes(AreaText(Area, r1c1, withSheet ? target : nullptr));
        if (SameTextAscii(display, text)) {
            AssignedValues.Exclude(havDisplayText);
            return;
        }
    }
}

QString TgmSpreadSheetHyperlinkDocumentReference::GetValue(TgmSpreadSheetTableView* AView)
{
    // Must come before the pointers are used below: a sheet or name deleted since the last call is
    // cleared here, and the typed text is returned instead.
    if (AView)
        Validate(AView->SpreadSheet());
    QString result = Value;
    if (Name) {
        result = Name->ToString();
    } else if (AView && Sheet && IsAreaValid()) {
        // Rebuilt from the area instead of returning the typed text, so the current caption and
        // reference style show. The sheet prefix appears only for a target on another sheet.
        result = AreaText(Area, AView->SpreadSheet()->OptionsView()->R1C1Reference(), Sheet != AView ? Sheet : nullptr);
    }
    // The result begins with = whichever branch made it, and SetValue of the hyperlink relies on
    // that sign to recognize a reference.
    return result.startsWith(u'=') ? result : u'=' + result;
}

QString TgmSpreadSheetHyperlinkDocumentReference::GetDisplayText(TgmSpreadSheetTableView* AView)
{
    if (AssignedValues.Contains(havDisplayText))
        return DisplayText;
    // GetValue puts = in front, which is right for a value but not for a cell's text: =Sheet2!B2
    // is shown as Sheet2!B2.
    const QString value = GetValue(AView);
    return value.startsWith(u'=') ? value.mid(1) : value;
}

// Sheets and names are stored as text and looked up right here, so they have to be in the workbook
// before its hyperlinks are read.
void TgmSpreadSheetHyperlinkDocumentReference::LoadFromStream(TgmCustomSpreadSheet* ASpreadSheet, TuiReader& AReader)
{
    TgmSpreadSheetHyperlinkData::LoadFromStream(ASpreadSheet, AReader);
    Area = AReader.ReadRect();
    Name = nullptr;
    Sheet = nullptr;
    // A text follows only when the flag is true. It has to be read even if no name matches, or the
    // fields after it would be read from the wrong place. The first match is taken, and without
    // one Name stays null.
    if (AReader.ReadBoolean()) {
        const QString text = AReader.ReadWideString();
        TgmSpreadSheetDefinedNames* names = ASpreadSheet->DefinedNames();
        for (int i = 0; i < names->Count() && !Name; ++i)
            if (names->GetItem(i)->ToString() == text)
                Name = names->GetItem(i);
    }
    if (AReader.ReadBoolean())
        Sheet = ASpreadSheet->GetSheetByName(AReader.ReadWideString());
}

void TgmSpreadSheetHyperlinkDocumentReference::SaveToStream(TgmCustomSpreadSheet* ASpreadSheet, TuiWriter& AWriter)
{
    // Comes first because the flags and captions below are taken through these pointers. A target
    // that has gone is stored as absent, and the live data loses it too.
    Validate(ASpreadSheet);
    TgmSpreadSheetHyperlinkData::SaveToStream(ASpreadSheet, AWriter);
    AWriter.WriteRect(Area);
    AWriter.WriteBoolean(Name != nullptr);
    if (Name)
        AWriter.WriteWideString(Name->ToString());
    AWriter.WriteBoolean(Sheet != nullptr);
    if (Sheet)
        AWriter.WriteWideString(Sheet->Caption());
}

void TgmSpreadSheetHyperlinkDocumentReference::Execute(TgmSpreadSheetTableView* AView)
{
    TgmCustomSpreadSheet* book = AView->SpreadSheet();
    Validate(book);
    // A reference that was not understood, or whose area lies outside the sheet, does nothing. An
    // area whose sheet was cleared opens on the hyperlink's own sheet.
    if (!Name && !(IsAreaValid() && (Sheet || AView)))
        return;
    TgmSpreadSheetCustomView* target = Sheet ? Sheet : AView;
    book->SetActiveSheet(target);
    // Read back after the switch, since the target may be a sheet that is no table and has no cell
    // selection.
    TgmSpreadSheetTableView* active = book->ActiveSheetAsTable();
    if (!active)
        return;
    const TRect area = Name ? TRect(0, 0, 0, 0) : Area;
    // Equal bounds mean one cell, as Right and Bottom are inclusive. SelectCell takes the row
    // first, unlike TRect, which begins with the column.
    if (area.Left == area.Right && area.Top == area.Bottom)
        active->Selection()->SelectCell(area.Top, area.Left);
    else
        active->Selection()->Add(area);
}

// --- hyperlink -----------------------------------------------------------------------------

TgmSpreadSheetHyperlink::TgmSpreadSheetHyperlink(TgmSpreadSheetHyperlinks* AOwner)
    : FOwner(AOwner), FData(std::make_unique<TgmSpreadSheetHyperlinkData>())
{
}

TgmSpreadSheetHyperlink::~TgmSpreadSheetHyperlink() = default;

// A hyperlink without a list has no view. Callers test for null before styling cells, recording
// history or checking references.
TgmSpreadSheetTableView* TgmSpreadSheetHyperlink::View() const
{
    return FOwner ? FOwner->View() : nullptr;
}

// Negative starts are raised to 0 while Right and Bottom stay, so an area of -1 throughout becomes
// 0, 0, -1, -1 and contains no cell. Code that must notice an unset area reads FArea.
TRect TgmSpreadSheetHyperlink::Area() const
{
    TRect result = FArea;
    result.Left = std::max(result.Left, 0);
    result.Top = std::max(result.Top, 0);
    return result;
}

bool TgmSpreadSheetHyperlink::CanRecordHistory() const
{
    TgmSpreadSheetTableView* view = View();
    return view && view->SpreadSheet()->History()->CanAddCommand();
}

// Call this before altering FData or FArea: the command clones both as they are now, and undo
// gives back exactly that copy.
void TgmSpreadSheetHyperlink::Changing()
{
    if (CanRecordHistory())
        View()->SpreadSheet()->History()->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeHyperlinkCommand>(
            *this, TgmSpreadSheetHistoryChangeHyperlinkCommand::hckChange));
}

void TgmSpreadSheetHyperlink::Changed()
{
    if (FOwner)
        FOwner->Changed();
}

// Records the old area and stores the new one, but neither styles cells nor reports a change;
// UpdateArea does both.
void TgmSpreadSheetHyperlink::SetArea(const TRect& AArea)
{
    if (AArea == FArea)
        return;
    Changing();
    FArea = AArea;
}

void TgmSpreadSheetHyperlink::UpdateArea(const TRect& AArea)
{
    std::optional<TgmSpreadSheetHistoryActionScope> action;
    // Opened before Changing, so that the recorded state and the cell changes made by ApplyToCells
    // fall into one undo step.
    BeginChangeAction(*this, action);
    Changing();
    FArea = AArea;
    ApplyToCells();
    Changed();
}

void TgmSpreadSheetHyperlink::SetAssignedValues(TgmSpreadSheetHyperlinkAssignedValues AValue)
{
    // Leaving here when nothing differs keeps empty steps out of the undo history.
    if (AValue == FData->AssignedValues)
        return;
    std::optional<TgmSpreadSheetHistoryActionScope> action;
    BeginChangeAction(*this, action);
    Changing();
    FData->AssignedValues = AValue;
    Changed();
}

QString TgmSpreadSheetHyperlink::DisplayText() const
{
    // Unless a text was assigned, the top-left cell speaks for the hyperlink, so an edit of that
    // cell shows here. An absent or empty cell leaves it to the address.
    if (!FData->AssignedValues.Contains(havDisplayText) && View()) {
        const TRect area = Area();
        if (TgmSpreadSheetCell* cell = View()->GetCell(area.Top, area.Left))
            if (!cell->IsEmpty())
                return cell->DisplayText();
    }
    return FData->GetDisplayText(View());
}

void TgmSpreadSheetHyperlink::SetDisplayText(const QString& AValue)
{
    // Both conditions are needed: the stored text may be equal but unassigned, and setting it must
    // then still raise the flag.
    if (FData->AssignedValues.Contains(havDisplayText) && FData->DisplayText == AValue)
        return;
    std::optional<TgmSpreadSheetHistoryActionScope> action;
    BeginChangeAction(*this, action);
    Changing();
    FData->DisplayText = AValue;
    // Raised before ApplyToCells, which overwrites a filled cell only when the display text is
    // assigned.
    FData->AssignedValues.Include(havDisplayText);
    ApplyToCells();
    Changed();
}

QString TgmSpreadSheetHyperlink::ScreenTip() const
{
    // The stored text can outlast its flag, so it is handed out only while the flag is set.
    return FData->AssignedValues.Contains(havScreenTip) ? FData->ScreenTip : QString();
}

void TgmSpreadSheetHyperlink::SetScreenTip(const QString& AValue)
{
    if (FData->AssignedValues.Contains(havScreenTip) && FData->ScreenTip == AValue)
        return;
    std::optional<TgmSpreadSheetHistoryActionScope> action;
    BeginChangeAction(*this, action);
    Changing();
    FData->ScreenTip = AValue;
    FData->AssignedValues.Include(havScreenTip);
    Changed();
}

QString TgmSpreadSheetHyperlink::Value() const
{
    return FData->GetValue(View());
}

// Changes the data kind but keeps display text, screen tip and flags. The new object is filled
// from the old one before the swap, which frees the old one.
void TgmSpreadSheetHyperlink::CreateData(TgmSpreadSheetHyperlinkValueType AType)
{
    std::unique_ptr<TgmSpreadSheetHyperlinkData> data = TgmSpreadSheetHyperlinkData::Create(AType);
    data->Assign(*FData);
    data->CheckDisplayTextAssigned(View());
    FData = std::move(data);
}

void TgmSpreadSheetHyperlink::SetValue(const QString& AValue)
{
    // The comparison is with the composed value, including mailto: or the leading =, and ignores
    // case, so a change of case alone is not taken over.
    if (SameTextAscii(AValue, Value()))
        return;
    std::optional<TgmSpreadSheetHistoryActionScope> action;
    BeginChangeAction(*this, action);
    Changing();
    TgmSpreadSheetHyperlinkValueType type = hvtFileOrWebPage;
    // The mail test looks anywhere in the text and goes first: =mailto:info becomes a mail link,
    // =Sheet1!A1 a reference. A reference typed without its = sign is kept as a file or web link.
    if (AValue.toLower().contains(QStringLiteral("mailto:")))
        type = hvtEMail;
    else if (AValue.startsWith(u'='))
        type = hvtReference;
    if (type != FData->ValueType())
        CreateData(type);
    FData->SetValue(View(), AValue);
    FData->AssignedValues.Include(havValue);
    // Follows the new value because an empty top-left cell receives the display text, which may be
    // derived from it.
    ApplyToCells();
    Changed();
}

int TgmSpreadSheetHyperlink::Index() const
{
    return FOwner ? FOwner->IndexOf(this) : -1;
}

void TgmSpreadSheetHyperlink::SetIndex(int AValue)
{
    if (FOwner)
        FOwner->Move(this, AValue);
}

TgmSpreadSheetHyperlink* TgmSpreadSheetHyperlink::Next() const
{
    const int index = Index();
    // An index of 0 or more implies an owner, so testing it first also guards the use of FOwner.
    return index >= 0 && index + 1 < FOwner->Count() ? FOwner->GetItem(index + 1) : nullptr;
}

TgmSpreadSheetHyperlink* TgmSpreadSheetHyperlink::Prev() const
{
    const int index = Index();
    // Rules out both the first hyperlink (0) and one that stands in no list (-1).
    return index > 0 ? FOwner->GetItem(index - 1) : nullptr;
}

void TgmSpreadSheetHyperlink::Assign(const TgmSpreadSheetHyperlink* ASource)
{
    if (!ASource || ASource == this)
        return;
    std::optional<TgmSpreadSheetHistoryActionScope> action;
    BeginChangeAction(*this, action);
    Changing();
    FArea = ASource->FArea;
    // The data object is replaced only for another kind; otherwise it is refilled in place.
    if (ASource->ValueType() != ValueType())
        FData = TgmSpreadSheetHyperlinkData::Create(ASource->ValueType());
    FData->Assign(*ASource->FData);
    ApplyToCells();
    Changed();
}

bool TgmSpreadSheetHyperlink::Contains(int ARow, int AColumn) const
{
    const TRect area = Area();
    // Bounds are inclusive on all four sides, so a one-cell area has Left equal to Right and still
    // contains its cell.
    return AColumn >= area.Left && AColumn <= area.Right && ARow >= area.Top && ARow <= area.Bottom;
}

bool TgmSpreadSheetHyperlink::IsAreaCorrect() const
{
    // Tests the stored area, because Area would hide a negative start by raising it to 0.
    return FArea.Left >= 0 && FArea.Top >= 0 && FArea.Right >= FArea.Left && FArea.Bottom >= FArea.Top;
}

bool TgmSpreadSheetHyperlink::IsValid() const
{
    if (FData->Value.isEmpty())
        return false;
    if (auto* reference = dynamic_cast<TgmSpreadSheetHyperlinkDocumentReference*>(FData.get())) {
        // Though this method is const, validating may clear the sheet or name of the data it
        // points to. A reference whose sheet was deleted therefore turns invalid here.
        if (View())
            reference->Validate(View()->SpreadSheet());
        return reference->IsValid();
    }
    return true;
}

QString TgmSpreadSheetHyperlink::GetEMailSubject() const
{
    auto* mail = dynamic_cast<const TgmSpreadSheetHyperlinkEMailReference*>(FData.get());
    return mail ? mail->Subject : QString();
}

TRect TgmSpreadSheetHyperlink::GetReferenceArea() const
{
    auto* reference = dynamic_cast<TgmSpreadSheetHyperlinkDocumentReference*>(FData.get());
    if (!reference)
        return TRect(-1, -1, -1, -1);
    // Validation affects the pointers only, so the area is still answered after its sheet has
    // gone; ask GetReferenceSheet as well.
    if (View())
        reference->Validate(View()->SpreadSheet());
    return reference->Area;
}

TgmSpreadSheetDefinedName* TgmSpreadSheetHyperlink::GetReferenceDefinedName() const
{
    auto* reference = dynamic_cast<TgmSpreadSheetHyperlinkDocumentReference*>(FData.get());
    if (!reference)
        return nullptr;
    // Makes the answer null once the name has left the workbook.
    if (View())
        reference->Validate(View()->SpreadSheet());
    return reference->Name;
}

TgmSpreadSheetCustomView* TgmSpreadSheetHyperlink::GetReferenceSheet() const
{
    auto* reference = dynamic_cast<TgmSpreadSheetHyperlinkDocumentReference*>(FData.get());
    if (!reference)
        return nullptr;
    if (View())
        reference->Validate(View()->SpreadSheet());
    return reference->Sheet;
}

void TgmSpreadSheetHyperlink::Execute()
{
    TgmSpreadSheetTableView* view = View();
    if (!view || FData->Value.isEmpty())
        return;
    TgmCustomSpreadSheet* book = view->SpreadSheet();
    if (book->Host())
        book->Host()->HideCellHint();
    // A handler that answers true has dealt with the hyperlink: nothing is opened, and it is not
    // marked as executed.
    if (book->OnHyperlinkExecute && book->OnHyperlinkExecute(this))
        return;
    if (auto* reference = dynamic_cast<TgmSpreadSheetHyperlinkDocumentReference*>(FData.get())) {
        reference->Execute(view);
    } else {
        const QString value = Value();
        if (!book->Services().LinkOpener().OpenLink(value))
            throw EgmSpreadSheetHyperlinkExecuteError(uiFormat(sgmHyperlinkExecuteError, {value}));
    }
    // Reached only when no exception was raised, so a link that failed to open stays unmarked.
    FData->AssignedValues.Include(havExecuted);
}

// Runs AProc over the cells of the area. Cells are created only on request and up to a limit,
// since a link on whole columns would otherwise fill the sheet with cells; beyond it the view's
// own enumeration is used. Callers make sure that there is a view.
template <typename TProc>
void TgmSpreadSheetHyperlink::ForEachAreaCell(bool ACreate, TProc&& AProc)
{
    TgmSpreadSheetTableView* view = View();
    const TRect area = gmSpreadSheetValidateArea(FArea);
    // Inclusive bounds need the + 1: B2:C4 has columns 1 to 2 and rows 1 to 3, so 2 * 3 = 6 cells.
    // The first factor is widened before multiplying, as 100000 rows by 50000 columns already
    // exceed 32 bits.
    const qint64 cellCount = qint64(area.Right - area.Left + 1) * (area.Bottom - area.Top + 1);
    if (ACreate && cellCount <= gmSpreadSheetHyperlinkMaxCreatedCells) {
        for (int row = area.Top; row <= area.Bottom; ++row)
            for (int column = area.Left; column <= area.Right; ++column)
                AProc(view->CreateCell(row, column));
    } else {
        view->ForEachCell(area, [&AProc](TgmSpreadSheetCell* ACell) { AProc(ACell); });
    }
}

// Writes the display text and the link font into the cells. It does nothing while a document or
// the clipboard is being read, or a document written, because the cells' own text and styles must
// not be overwritten then.
void TgmSpreadSheetHyperlink::ApplyToCells()
{
    TgmSpreadSheetTableView* view = View();
    if (!view || !IsAreaCorrect() ||
        view->SpreadSheet()->State().Intersects({sssReading, sssReadingCells, sssWriting, sssReadingFromClipboard}))
        return;
    view->BeginUpdate();
    // Ends the update on an exception too; otherwise the view would stay locked.
    TuiScopeExit endUpdate([view] { view->EndUpdate(); });
    TgmSpreadSheetCell* topLeft = view->CreateCell(FArea.Top, FArea.Left);
    const QString display = FData->GetDisplayText(view);
    // An assigned text replaces what the cell holds. A derived one fills only an empty cell, so
    // linking a cell that already has content keeps it.
    if (FData->AssignedValues.Contains(havDisplayText)) {
        topLeft->SetAsString(display);
    } else if (topLeft->IsEmpty() && !display.isEmpty()) {
        topLeft->SetAsString(display);
    }
    ForEachAreaCell(true, [](TgmSpreadSheetCell* ACell) {
        TgmSpreadSheetCellStyle* style = ACell->Style();
        style->BeginUpdate();
        TuiFontStyles fontStyle = style->Font()->Style();
        // Added to the existing set, so bold or italic cells stay so.
        fontStyle.Include(fsUnderline);
        style->Font()->SetStyle(fontStyle);
        style->Font()->SetColor(gmSpreadSheetDefaultHyperlinkTextColor);
        style->EndUpdate();
    });
}

// Undoes the look given by ApplyToCells when the hyperlink is deleted. It does not ask for cells
// to be created, since there would be nothing to take away from them.
void TgmSpreadSheetHyperlink::RestoreCellsStyle()
{
    TgmSpreadSheetTableView* view = View();
    if (!view || !IsAreaCorrect())
        return;
    // ApplyToCells keeps no note of the colour it replaced, so the default style's font colour
    // takes its place.
    const TColor defaultColor = view->SpreadSheet()->CellStyles()->DefaultStyle()->Font()->Color;
    view->BeginUpdate();
    TuiScopeExit endUpdate([view] { view->EndUpdate(); });
    // Only what the hyperlink added goes: the underline, and the hyperlink
    // colour where the cell still shows it; the cell's own font stays.
    ForEachAreaCell(false, [defaultColor](TgmSpreadSheetCell* ACell) {
        TgmSpreadSheetCellStyle* style = ACell->Style();
        style->BeginUpdate();
        TuiFontStyles fontStyle = style->Font()->Style();
        fontStyle.Exclude(fsUnderline);
        style->Font()->SetStyle(fontStyle);
        // A colour chosen after the link was made differs from the link colour and is kept.
        if (style->Font()->Color() == gmSpreadSheetDefaultHyperlinkTextColor)
            style->Font()->SetColor(defaultColor);
        style->EndUpdate();
    });
}

void TgmSpreadSheetHyperlink::LoadFromStream(TuiReader& AReader)
{
    FArea = AReader.ReadRect();
    const quint8 type = AReader.ReadByte();
    // Checked before the cast, so that no value above the enumeration's range reaches Create. The
    // hyperlink must already belong to a list, as the view is used below without a test.
    if (type > hvtEMail)
        throw EgmSpreadSheetFormatError(sgmErrorDocumentIsCorrupted.Text());
    FData = TgmSpreadSheetHyperlinkData::Create(TgmSpreadSheetHyperlinkValueType(type));
    FData->LoadFromStream(View()->SpreadSheet(), AReader);
}

void TgmSpreadSheetHyperlink::SaveToStream(TuiWriter& AWriter) const
{
    // The area is stored with its negative starts raised to 0, not as FArea holds it.
    AWriter.WriteRect(Area());
    AWriter.WriteByte(FData->ValueType());
    FData->SaveToStream(View()->SpreadSheet(), AWriter);
}

// An exchange, not a copy: the caller receives the state that was live, so calling it again with
// the same variables reverses it. Cells are not styled here.
void TgmSpreadSheetHyperlink::SwapState(std::unique_ptr<TgmSpreadSheetHyperlinkData>& AData, TRect& AArea)
{
    std::swap(FData, AData);
    std::swap(FArea, AArea);
    Changed();
}

// --- list --------------------------------------------------------------------------------

TgmSpreadSheetHyperlinks::TgmSpreadSheetHyperlinks(TgmSpreadSheetTableView* AView) : FView(AView) {}

TgmSpreadSheetHyperlinks::~TgmSpreadSheetHyperlinks()
{
    FCache = nullptr;
    FItems.clear();
}

TgmSpreadSheetHyperlink* TgmSpreadSheetHyperlinks::GetItem(int AIndex) const
{
    uiCheckIndex(AIndex, Count());
    return FItems[size_t(AIndex)].get();
}

int TgmSpreadSheetHyperlinks::IndexOf(const TgmSpreadSheetHyperlink* AItem) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == AItem)
            return int(i);
    return -1;
}

// Adds silently: callers record history and report the change. The items are held by pointer, so
// their addresses survive the growth of the vector.
TgmSpreadSheetHyperlink* TgmSpreadSheetHyperlinks::AddItem()
{
    FItems.push_back(std::make_unique<TgmSpreadSheetHyperlink>(this));
    return FItems.back().get();
}

void TgmSpreadSheetHyperlinks::Remove(TgmSpreadSheetHyperlink* AItem)
{
    const int index = IndexOf(AItem);
    if (index < 0)
        return;
    // The cache may point to the very item that the next line destroys. AItem itself is no longer
    // usable afterwards.
    FCache = nullptr;
    FItems.erase(FItems.begin() + index);
}

void TgmSpreadSheetHyperlinks::Move(TgmSpreadSheetHyperlink* AItem, int AIndex)
{
    const int from = IndexOf(AItem);
    AIndex = std::clamp(AIndex, 0, Count() - 1);
    if (from < 0 || from == AIndex)
        return;
    // Taken out before the slot is erased, so the hyperlink survives and pointers to it stay good.
    std::unique_ptr<TgmSpreadSheetHyperlink> item = std::move(FItems[size_t(from)]);
    FItems.erase(FItems.begin() + from);
    // AIndex is the final position, counted after the removal: moving A to 2 in A, B, C, D leaves
    // B, C, D and then gives B, C, A, D.
    FItems.insert(FItems.begin() + AIndex, std::move(item));
}

TgmSpreadSheetHyperlink* TgmSpreadSheetHyperlinks::Add(const TRect& AArea)
{
    FView->BeginUpdate();
    // Declared before the action scope and so destroyed after it: the undo step closes first, then
    // the view's update ends.
    TuiScopeExit endUpdate([this] { FView->EndUpdate(); });
    TgmSpreadSheetHistory* history = FView->SpreadSheet()->History();
    // The making, the area and the styled cells are one undo step.
    std::optional<TgmSpreadSheetHistoryActionScope> action;
    if (history->CanAddCommand())
        action.emplace(history, &TgmSpreadSheetHistoryChangeHyperlinkAction::Create);
    // The item has to be in the list before the command is made, because the command stores its
    // index.
    TgmSpreadSheetHyperlink* result = AddItem();
    if (action)
        history->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeHyperlinkCommand>(
            *result, TgmSpreadSheetHistoryChangeHyperlinkCommand::hckNew));
    result->UpdateArea(AArea);
    Changed();
    return result;
}

TgmSpreadSheetHyperlink* TgmSpreadSheetHyperlinks::Add(const QString& AArea)
{
    const TRect area = gmSpreadSheetParseAreaReference(AArea);
    // The parser's result is checked here, so a negative or reversed area raises an error that
    // quotes the text and no hyperlink is made.
    if (area.Left < 0 || area.Top < 0 || area.Right < area.Left || area.Bottom < area.Top)
        throw EgmSpreadSheetError(uiFormat(sgmErrorInvalidCellsReference, {AArea}));
    return Add(area);
}

TgmSpreadSheetHyperlink* TgmSpreadSheetHyperlinks::Add(int ARow, int AColumn)
{
    // TRect takes the column first: row 4, column 2 becomes 2, 4, 2, 4.
    return Add(TRect(AColumn, ARow, AColumn, ARow));
}

TgmSpreadSheetHyperlink* TgmSpreadSheetHyperlinks::AddOrChange(const TgmSpreadSheetHyperlink* ASource,
                                                               TgmSpreadSheetHyperlink* ATarget)
{
    FView->BeginUpdate();
    TuiScopeExit endUpdate([this] { FView->EndUpdate(); });
    TgmSpreadSheetHistory* history = FView->SpreadSheet()->History();
    // Asked once, before the scope opens, so that the scope and the command for a new item go
    // together.
    const bool record = history->CanAddCommand();
    std::optional<TgmSpreadSheetHistoryActionScope> action;
    if (record)
        action.emplace(history, &TgmSpreadSheetHistoryChangeHyperlinkAction::Create);
    if (!ATarget) {
        ATarget = AddItem();
        if (record)
            history->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeHyperlinkCommand>(
                *ATarget, TgmSpreadSheetHistoryChangeHyperlinkCommand::hckNew));
        // Floating objects do not exist yet: a new hyperlink always belongs
        // to cells.
    }
    // Brings the source's area along, which is how a new hyperlink gets its cells. A null source
    // changes nothing.
    ATarget->Assign(ASource);
    // Assign copies the flags too, so an empty screen tip marked as assigned would come across as
    // one; the mark is taken off again.
    if (ASource && ASource->FData->ScreenTip.isEmpty()) {
        TgmSpreadSheetHyperlinkAssignedValues values = ATarget->AssignedValues();
        values.Exclude(havScreenTip);
        ATarget->SetAssignedValues(values);
    }
    return ATarget;
}

TgmSpreadSheetHyperlink* TgmSpreadSheetHyperlinks::FindItem(int ARow, int AColumn) const
{
    // Repeated queries for the same link skip the search. The area is tested again on each call,
    // and Changed empties the cache so that a newer overlapping link is found.
    if (FCache && FCache->Contains(ARow, AColumn))
        return FCache;
    // Searched from the end, so the later of two overlapping hyperlinks wins. With three items the
    // index runs 2, 1, 0 and the unsigned counter does not wrap inside the loop.
    for (size_t i = FItems.size(); i-- > 0;)
        if (FItems[i]->Contains(ARow, AColumn)) {
            FCache = FItems[i].get();
            return FCache;
        }
    return nullptr;
}

TgmSpreadSheetHyperlink* TgmSpreadSheetHyperlinks::FindItem(const QString& ACellReference) const
{
    // Starting at -1 lets the range check catch a parse that sets neither value. The parser takes
    // the column first, FindItem the row.
    int column = -1;
    int row = -1;
    gmSpreadSheetParseCellReference(ACellReference, column, row);
    if (column < 0 || column > gmSpreadSheetMaxColumnIndex || row < 0 || row > gmSpreadSheetMaxRowIndex)
        throw EgmSpreadSheetError(uiFormat(sgmErrorInvalidCellReference, {ACellReference}));
    return FindItem(row, column);
}

void TgmSpreadSheetHyperlinks::Delete(TgmSpreadSheetHyperlink* AItem)
{
    // Also turns away null and hyperlinks of another list before they are dereferenced.
    if (IndexOf(AItem) < 0)
        return;
    FView->BeginUpdate();
    TuiScopeExit endUpdate([this] { FView->EndUpdate(); });
    if (AItem->CanRecordHistory()) {
        TgmSpreadSheetHistory* history = FView->SpreadSheet()->History();
        TgmSpreadSheetHistoryActionScope action(history, &TgmSpreadSheetHistoryChangeHyperlinkAction::Create);
        // Recorded while the item still stands in the list, since the command needs its index and
        // data. The font changes that follow fall into the same step, so undo brings back both.
        history->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangeHyperlinkCommand>(
            *AItem, TgmSpreadSheetHistoryChangeHyperlinkCommand::hckDelete));
        AItem->RestoreCellsStyle();
    } else {
        AItem->RestoreCellsStyle();
    }
    Remove(AItem);
    Changed();
}

void TgmSpreadSheetHyperlinks::DeleteItemsInArea(const TRect& AArea)
{
    // Backwards, because a deletion shifts only the items after it, which have been visited
    // already.
    for (size_t i = FItems.size(); i-- > 0;) {
        // Guards against a Delete during which the list shrank by more than the one item.
        if (i >= FItems.size())
            continue;
        const TRect area = FItems[i]->Area();
        // Only the top-left cell counts. For the area B2:D4 a link on C3:F9 is deleted whole,
        // while one on A1:C3 stays although it overlaps.
        if (area.Left >= AArea.Left && area.Left <= AArea.Right && area.Top >= AArea.Top && area.Top <= AArea.Bottom)
            Delete(FItems[i].get());
    }
}

void TgmSpreadSheetHyperlinks::Clear()
{
    // Goes through Delete so that cells lose the link font and history is recorded. Taking the
    // last item keeps the indexes of the others, which the undo commands rely on.
    while (!FItems.empty())
        Delete(FItems.back().get());
}

void TgmSpreadSheetHyperlinks::Changed()
{
    // Areas or items may have changed, so the remembered hit can no longer be trusted to be the
    // right one.
    FCache = nullptr;
    FView->AddChanges({sscData, sscModified});
}

void TgmSpreadSheetHyperlinks::LoadFromStream(TuiReader& AReader)
{
    // The count is held against the bytes left before any item is made. A record takes at least
    // the rectangle plus 14 bytes: one for the type, 12 for three strings even when empty, one for
    // the flags. Mail and reference records are longer, so this is a lower bound; the 64-bit
    // product cannot overflow.
    const qint32 count = AReader.ReadInteger();
    // area, type, three strings, flags
    if (count < 0 || qint64(count) * (gmStreamRectSize + 1 + 12 + 1) > AReader.Remaining())
        throw EgmSpreadSheetFormatError(sgmErrorDocumentIsCorrupted.Text());
    FCache = nullptr;
    // The old items are replaced without restoring cell fonts or recording undo, unlike in Clear.
    FItems.clear();
    for (qint32 i = 0; i < count; ++i)
        AddItem()->LoadFromStream(AReader);
    Changed();
}

void TgmSpreadSheetHyperlinks::SaveToStream(TuiWriter& AWriter) const
{
    // List order is part of what is stored, because FindItem prefers later items where areas
    // overlap.
    AWriter.WriteInteger(Count());
    for (const auto& item : FItems)
        item->SaveToStream(AWriter);
}

// --- history command ----------------------------------------------------------------

TgmSpreadSheetHistoryChangeHyperlinkCommand::TgmSpreadSheetHistoryChangeHyperlinkCommand(
    TgmSpreadSheetHyperlink& AHyperlink, TKind AKind)
    : FList(AHyperlink.Owner()), FKind(AKind), FItemIndex(AHyperlink.Index()), FData(AHyperlink.FData->Clone()),
      FArea(AHyperlink.FArea)
{
}

TgmSpreadSheetHistoryChangeHyperlinkCommand::~TgmSpreadSheetHistoryChangeHyperlinkCommand() = default;

TgmSpreadSheetHistoryActionClass TgmSpreadSheetHistoryChangeHyperlinkCommand::ActionClass() const
{
    // The same action class that the scopes around hyperlink changes are opened with.
    return &TgmSpreadSheetHistoryChangeHyperlinkAction::Create;
}

void TgmSpreadSheetHistoryChangeHyperlinkCommand::Restore()
{
    // A new object is made, so pointers to the hyperlink from before its removal do not become
    // valid again. The swap gives it the saved state and leaves the blank one in the command.
    TgmSpreadSheetHyperlink* item = FList->AddItem();
    item->SwapState(FData, FArea);
    // AddItem appends, so a move is needed unless the old place was the last: with four items
    // after adding, index 1 is moved and index 3 stays.
    if (FItemIndex < FList->Count() - 1)
        FList->Move(item, FItemIndex);
}

void TgmSpreadSheetHistoryChangeHyperlinkCommand::Take()
{
    if (FItemIndex < 0 || FItemIndex >= FList->Count())
        return;
    TgmSpreadSheetHyperlink* item = FList->GetItem(FItemIndex);
    // Saves the current state in the command before the item is destroyed, so that Restore can
    // bring it back.
    item->SwapState(FData, FArea);
    FList->Remove(item);
    // SwapState reported a change while the item was still listed; this one reports the list
    // without it.
    FList->Changed();
}

// Undo and redo share this method. A change is the same exchange in both directions, while making
// and deleting mirror each other. The item is looked up by index, since Restore puts a different
// object in the old one's place.
void TgmSpreadSheetHistoryChangeHyperlinkCommand::Swap(bool AUndo)
{
    switch (FKind) {
    case hckChange:
        if (FItemIndex >= 0 && FItemIndex < FList->Count())
            FList->GetItem(FItemIndex)->SwapState(FData, FArea);
        break;
    case hckNew:
        AUndo ? Take() : Restore();
        break;
    case hckDelete:
        AUndo ? Restore() : Take();
        break;
    }
}
