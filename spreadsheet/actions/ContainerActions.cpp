/*
 * Carries out the commands on cell comments (new, edit, delete, next, previous, show or hide) and
 * inserts pictures from files. The single-comment commands find their comment through
 * GetCommentContainer or, for navigation, FindNextComment; both prefer a focused comment to the
 * focused cell. Show/hide and picture insertion change containers between BeginChanging and
 * EndChanging, inside a history scope and a view update lock. Picture data is checked and decoded
 * before the sheet is touched, and failures there are thrown as EgmException.
 */
#include "spreadsheet/actions/ContainerActions.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "platform/SmartImage.h"
#include "spreadsheet/actions/ActionMessages.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/TableViewController.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

namespace {

// A picture file is read whole before it is decoded; a larger one is
// refused, as are pictures whose pixels would need more memory than this.
constexpr qint64 MaxPictureFileBytes = qint64(256) << 20;
constexpr qint64 MaxPicturePixelBytes = qint64(256) << 20;

} // namespace

// Checks the header first and decodes only afterwards, so that a small file announcing huge
// dimensions is refused before its pixels take up memory. Unreadable and oversized pictures are
// told apart by the message of the exception.
void gmSpreadSheetLoadPictureData(const QByteArray& AData, TgmSmartImage& AImage)
{
    QBuffer buffer;
    buffer.setData(AData);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size from the header alone, before any pixel is allocated.
    const QSize size = reader.size();
    // A format whose reader cannot tell the size without decoding is refused here as well, because
    // the limit below could not be tested for it.
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        throw EgmException(sgmSpreadSheetPictureUnreadable.Text());
    // The cast makes the product 64-bit, as two large int sides could overflow. At four bytes a
    // pixel 8192 x 8192 is exactly the limit and passes, while 8193 x 8192 is refused.
    if (qint64(size.width()) * size.height() * 4 > MaxPicturePixelBytes)
        throw EgmException(sgmSpreadSheetPictureTooLarge.Text());
    // A good header does not prove that the pixel data is intact, so decoding can still fail.
    if (!AImage.LoadFromData(AData))
        throw EgmException(sgmSpreadSheetPictureUnreadable.Text());
}

void gmSpreadSheetLoadPictureFile(const QString& AFileName, TgmSmartImage& AImage)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EgmException(sgmSpreadSheetPictureUnreadable.Text());
    // Tested before readAll, which would otherwise bring the whole file into memory first.
    if (file.size() > MaxPictureFileBytes)
        throw EgmException(sgmSpreadSheetPictureTooLarge.Text());
    gmSpreadSheetLoadPictureData(file.readAll(), AImage);
}

// ---------------------------------------------------------------------------
// Comments

TgmSpreadSheetCustomCommentAction::TgmSpreadSheetCustomCommentAction(QObject* AOwner)
    : TgmSpreadSheetCustomContainerAction(AOwner)
{
    // A focused comment is what these commands work on.
    FIsContainerSelectionSupported = true;
}

// Returns null when there is no active sheet, no container list, or no comment to work on. Callers
// use that as their enabling test.
TgmSpreadSheetCommentContainer* TgmSpreadSheetCustomCommentAction::GetCommentContainer() const
{
    if (!FActiveTable || !FActiveTable->Containers())
        return nullptr;
    TgmSpreadSheetContainers* containers = FActiveTable->Containers();
    // The cast gives null both when nothing has the focus and when another kind of object has it;
    // in both cases the comment of the focused cell is taken.
    if (auto* focused = dynamic_cast<TgmSpreadSheetCommentContainer*>(containers->Focused()))
        return focused;
    return containers->FindCommentContainer(FActiveSelection->FocusedRow(), FActiveSelection->FocusedColumn());
}

// Needs an active table. The focus goes through the view controller if the table has one of this
// type, and straight to the container list otherwise.
void TgmSpreadSheetCustomCommentAction::FocusContainer(TgmSpreadSheetContainer* AContainer) const
{
    if (auto* controller = dynamic_cast<TgmSpreadSheetTableViewController*>(FActiveTable->Controller()))
        controller->SetFocusedContainer(AContainer);
    else
        FActiveTable->Containers()->SetFocused(AContainer);
}

TgmSpreadSheetNewComment::TgmSpreadSheetNewComment(QObject* AOwner) : TgmSpreadSheetCustomCommentAction(AOwner)
{
    // A new comment belongs to the focused cell, not to a focused object.
    FIsContainerSelectionSupported = false;
    SetDefaultTexts(&sgmSpreadSheetActionNewCommentCaption, &sgmSpreadSheetActionNewCommentHint);
}

// The test on GetCommentContainer is the reverse of the one in Edit Comment, so for one state of
// the sheet the two commands are not enabled together.
bool TgmSpreadSheetNewComment::IsEnabled()
{
    return TgmSpreadSheetCustomCommentAction::IsEnabled() && !GetCommentContainer() && FActiveTable->CanEditComment();
}

void TgmSpreadSheetNewComment::DoExecute()
{
    // Edit Comment makes the same call; the two commands differ in their flags, texts and enabling
    // test.
    FActiveTable->EditComment();
}

TgmSpreadSheetEditComment::TgmSpreadSheetEditComment(QObject* AOwner) : TgmSpreadSheetCustomCommentAction(AOwner)
{
    FIsSelectionNeeded = false;
    SetDefaultTexts(&sgmSpreadSheetActionEditCommentCaption, &sgmSpreadSheetActionEditCommentHint);
}

bool TgmSpreadSheetEditComment::IsEnabled()
{
    return TgmSpreadSheetCustomCommentAction::IsEnabled() && GetCommentContainer() != nullptr;
}

void TgmSpreadSheetEditComment::DoExecute()
{
    FActiveTable->EditComment();
}

TgmSpreadSheetDeleteComments::TgmSpreadSheetDeleteComments(QObject* AOwner) : TgmSpreadSheetAction(AOwner)
{
    FIsContainerSelectionSupported = true;
    SetDefaultTexts(&sgmSpreadSheetActionDeleteCommentsCaption, &sgmSpreadSheetActionDeleteCommentsHint);
}

bool TgmSpreadSheetDeleteComments::IsEnabled()
{
    // The table is tested before it is asked, so the command is merely disabled when no sheet is
    // active.
    return TgmSpreadSheetAction::IsEnabled() && FActiveTable && FActiveTable->CanDeleteComments();
}

void TgmSpreadSheetDeleteComments::DoExecute()
{
    FActiveTable->DeleteComments();
}

TgmSpreadSheetCustomCommentNavigationAction::TgmSpreadSheetCustomCommentNavigationAction(QObject* AOwner,
                                                                                         bool AGoForward)
    : TgmSpreadSheetCustomCommentAction(AOwner), FGoForward(AGoForward)
{
}

// Searches from the cell of the focused comment if there is one, and from the focused cell
// otherwise. Repeated commands therefore move on from the comment reached last.
TgmSpreadSheetCommentContainer* TgmSpreadSheetCustomCommentNavigationAction::FindNextComment() const
{
    if (!FActiveTable || !FActiveTable->Containers())
        return nullptr;
    TgmSpreadSheetContainers* containers = FActiveTable->Containers();
    int row = FActiveSelection->FocusedRow();
    int column = FActiveSelection->FocusedColumn();
    // A focused comment without a cell gives no position, so the focused cell remains the starting
    // point.
    if (auto* focused = dynamic_cast<TgmSpreadSheetCommentContainer*>(containers->Focused()); focused && focused->Cell()) {
        row = focused->Cell()->RowIndex();
        column = focused->Cell()->ColumnIndex();
    }
    return containers->FindNextCommentContainer(row, column, FGoForward);
}

bool TgmSpreadSheetCustomCommentNavigationAction::IsEnabled()
{
    return TgmSpreadSheetCustomCommentAction::IsEnabled() && !IsEditingCell() && FindNextComment() != nullptr;
}

void TgmSpreadSheetCustomCommentNavigationAction::DoExecute()
{
    // IsEnabled does not keep what it found, so the search runs again; if it now finds nothing,
    // the focus stays where it is.
    if (TgmSpreadSheetCommentContainer* comment = FindNextComment())
        FocusContainer(comment);
}

TgmSpreadSheetNextComment::TgmSpreadSheetNextComment(QObject* AOwner)
    : TgmSpreadSheetCustomCommentNavigationAction(AOwner, true)
{
    SetDefaultTexts(&sgmSpreadSheetActionNextCommentCaption, &sgmSpreadSheetActionNextCommentHint);
}

TgmSpreadSheetPreviousComment::TgmSpreadSheetPreviousComment(QObject* AOwner)
    : TgmSpreadSheetCustomCommentNavigationAction(AOwner, false)
{
    SetDefaultTexts(&sgmSpreadSheetActionPreviousCommentCaption, &sgmSpreadSheetActionPreviousCommentHint);
}

TgmSpreadSheetShowHideComments::TgmSpreadSheetShowHideComments(QObject* AOwner)
    : TgmSpreadSheetCustomCommentAction(AOwner)
{
    FIsSelectionNeeded = false;
    setCheckable(true);
    SetDefaultTexts(&sgmSpreadSheetActionShowHideCommentsCaption, &sgmSpreadSheetActionShowHideCommentsHint);
}

bool TgmSpreadSheetShowHideComments::IsEnabled()
{
    return TgmSpreadSheetCustomCommentAction::IsEnabled() && FActiveTable && !IsEditingCell() &&
           FActiveTable->Containers()->CommentCount() > 0;
}

namespace {

bool HasHiddenComment(const TgmSpreadSheetContainers& AContainers)
{
    bool hidden = false;
    AContainers.EnumCommentContainers([&hidden](TgmSpreadSheetCommentContainer* AComment) {
        // A hidden comment shown only while it has the focus counts as hidden.
        hidden = !AComment->Visible();
        // Returning false ends the enumeration at the first hidden comment. If it went on, a
        // visible comment further along would reset the flag. Without comments the result is
        // false.
        return !hidden;
    });
    return hidden;
}

} // namespace

// The count has to be tested too: a sheet without comments has no hidden one either and would
// light the button.
void TgmSpreadSheetShowHideComments::DoUpdateState()
{
    TgmSpreadSheetCustomCommentAction::DoUpdateState();
    // The button is lit while every comment shows.
    setChecked(FActiveTable && FActiveTable->Containers()->CommentCount() > 0 &&
               !HasHiddenComment(*FActiveTable->Containers()));
}

void TgmSpreadSheetShowHideComments::DoExecute()
{
    TgmSpreadSheetContainers* containers = FActiveTable->Containers();
    // One hidden comment is enough to show them all; they are hidden only when all are visible.
    // With three comments, one of them hidden, the first run shows all three and the second hides
    // all three.
    const bool show = HasHiddenComment(*containers);
    setChecked(show);
    // The comments are collected first, so that their visibility changes only after the
    // enumeration has ended.
    std::vector<TgmSpreadSheetCommentContainer*> comments;
    containers->EnumCommentContainers([&comments](TgmSpreadSheetCommentContainer* AComment) {
        comments.push_back(AComment);
        return true;
    });
    TgmSpreadSheetViewUpdateLock lock(FActiveTable);
    // The scope surrounds the whole loop, which puts the changes of all comments into one history
    // action. Declared after the lock, it closes before the view is released.
    TgmSpreadSheetHistoryActionScope action(History(), &TgmSpreadSheetHistoryChangeContainerAction::Create);
    for (TgmSpreadSheetCommentContainer* comment : comments) {
        comment->BeginChanging();
        // Closes the bracket at the end of each turn, even if SetVisible throws.
        TuiScopeExit end([comment] { comment->EndChanging(); });
        comment->SetVisible(show);
    }
}

// ---------------------------------------------------------------------------
// Pictures

TgmSpreadSheetInsertPicture::TgmSpreadSheetInsertPicture(QObject* AOwner) : TgmSpreadSheetCustomContainerAction(AOwner)
{
    FIsSelectionNeeded = false;
    SetDefaultTexts(&sgmSpreadSheetActionInsertPictureCaption, &sgmSpreadSheetActionInsertPictureHint);
}

QString TgmSpreadSheetInsertPicture::PictureFilter()
{
    QStringList patterns;
    // Lower-casing comes before the removal of duplicates, because formats differing only in case
    // would otherwise both stay. The result has the form "text|*.bmp;*.png".
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    patterns.removeDuplicates();
    return sgmSpreadSheetPictureFilesFilter.Text() + u'|' + patterns.join(u';');
}

TgmSpreadSheetContainer* TgmSpreadSheetInsertPicture::InsertPicture(TgmSpreadSheetTableView& ASheet,
                                                                    const QString& AFileName)
{
    // The picture is read before anything is added: a bad file leaves the
    // sheet as it was.
    TgmSmartImage image;
    gmSpreadSheetLoadPictureFile(AFileName, image);
    const QSize size = image.Size();
    TgmSpreadSheetViewUpdateLock lock(&ASheet);
    TgmSpreadSheetHistoryActionScope action(ASheet.SpreadSheet()->History(),
                                            &TgmSpreadSheetHistoryChangeContainerAction::Create);
    auto* picture =
        static_cast<TgmSpreadSheetPictureContainer*>(ASheet.Containers()->Add(TgmSpreadSheetPictureContainer::Class()));
    picture->BeginChanging();
    // Locals are destroyed in reverse order, so EndChanging runs while the history action and the
    // view lock are still open, on an exception too.
    TuiScopeExit end([picture] { picture->EndChanging(); });
    picture->SetAnchorType(catAbsolute);
    // The offset of the second anchor point carries the image size: a 640 x 480 picture gets (640,
    // 480).
    picture->AnchorPoint2()->SetOffset(QPoint(size.width(), size.height()));
    picture->Picture()->SetImage(&image);
    // A name the container already has is kept. Otherwise only the last extension is dropped, so
    // "plan.old.png" becomes "plan.old".
    if (picture->Name().isEmpty())
        picture->SetName(QFileInfo(AFileName).completeBaseName());
    // The same choice as in FocusContainer, which belongs to the comment actions and works on the
    // active table rather than on ASheet.
    if (auto* controller = dynamic_cast<TgmSpreadSheetTableViewController*>(ASheet.Controller()))
        controller->SetFocusedContainer(picture);
    else
        ASheet.Containers()->SetFocused(picture);
    return picture;
}

void TgmSpreadSheetInsertPicture::DoExecute()
{
    IgmSpreadSheetDialogs* dialogs = SpreadSheet()->Dialogs();
    if (!dialogs)
        return;
    QString fileName;
    // A cancelled dialog or an empty name ends the command before any history action is opened.
    if (!dialogs->ShowOpenFileDialog(nullptr, PictureFilter(), QString(), fileName) || fileName.isEmpty())
        return;
    InsertPicture(*FActiveTable, fileName);
}
