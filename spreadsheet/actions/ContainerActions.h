#pragma once
// The Review tab's comment commands and the Insert tab's picture: new, edit
// and delete comments, walk from comment to comment, show or hide them all,
// and insert a picture from a file. Each change is one undo step.

#include "spreadsheet/actions/SpreadSheetAction.h"

class QByteArray;
class TgmSmartImage;
class TgmSpreadSheetCommentContainer;
class TgmSpreadSheetContainer;

// The comment of the focused cell: the focused object when it is a comment,
// else the comment of the focused cell, else none.
class TgmSpreadSheetCustomCommentAction : public TgmSpreadSheetCustomContainerAction
{
public:
    explicit TgmSpreadSheetCustomCommentAction(QObject* AOwner);

protected:
    TgmSpreadSheetCommentContainer* GetCommentContainer() const;
    // Focuses the object through the sheet's controller, so that a hidden
    // comment shows while it has the focus.
    void FocusContainer(TgmSpreadSheetContainer* AContainer) const;
};

class TgmSpreadSheetNewComment : public TgmSpreadSheetCustomCommentAction
{
public:
    explicit TgmSpreadSheetNewComment(QObject* AOwner);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
};

class TgmSpreadSheetEditComment : public TgmSpreadSheetCustomCommentAction
{
public:
    explicit TgmSpreadSheetEditComment(QObject* AOwner);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
};

// The focused comment, or every comment in the selection's bounds.
class TgmSpreadSheetDeleteComments : public TgmSpreadSheetAction
{
public:
    explicit TgmSpreadSheetDeleteComments(QObject* AOwner);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
};

// The next (previous) comment in reading order from the focused comment's
// cell, or from the focused cell, gets the focus.
class TgmSpreadSheetCustomCommentNavigationAction : public TgmSpreadSheetCustomCommentAction
{
public:
    TgmSpreadSheetCustomCommentNavigationAction(QObject* AOwner, bool AGoForward);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
    TgmSpreadSheetCommentContainer* FindNextComment() const;

private:
    bool FGoForward;
};

class TgmSpreadSheetNextComment : public TgmSpreadSheetCustomCommentNavigationAction
{
public:
    explicit TgmSpreadSheetNextComment(QObject* AOwner);
};

class TgmSpreadSheetPreviousComment : public TgmSpreadSheetCustomCommentNavigationAction
{
public:
    explicit TgmSpreadSheetPreviousComment(QObject* AOwner);
};

// Shows every comment when one is hidden (the button lights up), else hides
// them all, as one undo step.
class TgmSpreadSheetShowHideComments : public TgmSpreadSheetCustomCommentAction
{
public:
    explicit TgmSpreadSheetShowHideComments(QObject* AOwner);
    bool IsEnabled() override;

protected:
    void DoUpdateState() override;
    void DoExecute() override;
};

// A picture file on the sheet, absolutely placed at its own size, focused.
class TgmSpreadSheetInsertPicture : public TgmSpreadSheetCustomContainerAction
{
public:
    explicit TgmSpreadSheetInsertPicture(QObject* AOwner);
    // The command once the file is chosen, as one undo step. A file that is
    // no picture, or too large a one, raises EgmException before anything
    // is added.
    static TgmSpreadSheetContainer* InsertPicture(TgmSpreadSheetTableView& ASheet, const QString& AFileName);
    // The open dialog's filter: every picture kind Qt reads here.
    static QString PictureFilter();

protected:
    void DoExecute() override;
};

// Reads a picture file whole, refusing a file or a picture whose pixels
// would need more than the allocation limit, before they are decoded.
void gmSpreadSheetLoadPictureFile(const QString& AFileName, TgmSmartImage& AImage);
// The same for bytes already read.
void gmSpreadSheetLoadPictureData(const QByteArray& AData, TgmSmartImage& AImage);
