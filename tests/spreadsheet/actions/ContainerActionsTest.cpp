// The comment commands and Insert Picture: when each is enabled (a table of
// states), what each does, one undo step each, and a picture file that is
// damaged or too large refused before anything is added.
#include "ActionFixture.h"
#include "platform/Localizer.h"

#include "platform/Crc32.h"
#include "spreadsheet/actions/ActionMessages.h"
#include "spreadsheet/actions/ContainerActions.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "support/ScriptedDialogs.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// Opens the file the test names; the customization dialog says OK.
class TObjectDialogs : public TScriptedDialogs
{
public:
    // Doubles as the dialog's answer: a path makes the dialog return true, an empty string makes
    // it return false as if cancelled.
    QString FileName;
    QString Filter;
    // Counts how often the customization dialog was asked for, so a test can tell one call from
    // none or two.
    int Customized = 0;
    bool ShowContainerCustomizationDialog(TgmSpreadSheetContainer*, int) override
    {
        ++Customized;
        return true;
    }
    // Keeps the filter the action passed in, so a test can look for "*.png" in it, then answers
    // with FileName without showing anything.
    bool ShowOpenFileDialog(QWidget*, const QString& AFilter, const QString&, QString& AFileName) override
    {
        Filter = AFilter;
        AFileName = FileName;
        return !FileName.isEmpty();
    }
};

// Runs the commands against a real sheet with scripted dialogs. Comments are put straight into the
// model by AddComment, while the command under test goes through Press, so the undo steps a test
// counts around a press are the command's own.
class ContainerActionsTest : public TActionDialogsFixture<TObjectDialogs>
{
protected:
    // Takes row before column, zero-based, so (1, 4) is E2. TRect goes the other way: left, top,
    // right, bottom, with columns first. The cell is created first because the comment is attached
    // to a cell.
    TgmSpreadSheetCommentContainer* AddComment(int ARow, int AColumn, bool AVisible = true)
    {
        TgmSpreadSheetCommentContainer* comment = Sheet->Containers()->AddCommentContainer(Sheet->CreateCell(ARow, AColumn));
        comment->SetVisible(AVisible);
        return comment;
    }
    // As the user would: the button as the last idle update left it.
    static void Press(TgmBasicAction* AAction)
    {
        // The enabled state may date from before the last change of selection or comments, so it
        // is refreshed first; otherwise the press would act on an old answer.
        AAction->Update();
        AAction->trigger();
    }
    // The QFile closes when it goes out of scope, which flushes the data, so the file is complete
    // by the time the caller has its path. The check is an EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    QString WriteFile(const QString& AName, const QByteArray& AData)
    {
        const QString path = Folder.filePath(AName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AData);
        return path;
    }
    // Encodes a plain red image in memory. The buffer writes straight into data, so the bytes are
    // there once save returns.
    static QByteArray Png(int AWidth, int AHeight)
    {
        QImage image(AWidth, AHeight, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return data;
    }
    // A PNG that claims 100,000 x 100,000 pixels and holds no pixel data.
    static QByteArray HugePng()
    {
        // Builds one PNG chunk: big-endian data length, four-letter type, data, checksum. The
        // length counts the data alone, while the checksum covers type and data. IEND with no data
        // is therefore 4 + 4 + 0 + 4 = 12 bytes, with a length of 0.
        const auto chunk = [](const char* AType, const QByteArray& AData) {
            QByteArray body = QByteArray(AType) + AData;
            QByteArray result(4, '\0');
            qToBigEndian(quint32(AData.size()), result.data());
            QByteArray crc(4, '\0');
            qToBigEndian(uiCrc32(body.constData(), body.size()), crc.data());
            return result + body + crc;
        };
        // The 13 bytes of IHDR: width at 0, height at 4, bit depth at 8, colour type at 9. The
        // last three stay zero, the standard values for compression, filter and no interlacing.
        // Both dimensions are written big-endian, as PNG wants them.
        QByteArray header(13, '\0');
        qToBigEndian(quint32(100000), header.data());
        qToBigEndian(quint32(100000), header.data() + 4);
        header[8] = 8; // bits per sample
        header[9] = 6; // RGBA
        // Signature, then IHDR first and IEND last, as the format demands. The header has to read
        // as a proper one, or the file would be refused as unreadable and the size limit would go
        // untested. At four bytes a pixel the claimed image would need 40 GB.
        return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray()) +
               chunk("IEND", QByteArray());
    }

    // Each test gets its own fixture and so its own empty folder, which is deleted with its files
    // when the fixture goes.
    QTemporaryDir Folder;
};

// The situations the table below walks through. The trace prints them as numbers, so a failure
// marked 5 is csEditingOff.
enum TContainerState : quint8 { csNoComment, csComment, csCommentFocused, csShapeFocused, csProtected, csEditingOff, csInplace };

// Every row selects a cell, brings about its state, compares all seven commands and then puts the
// state back. The rows share one sheet, so anything left over would change the answers of the next
// row.
TEST_F(ContainerActionsTest, EnablingOfTheCommentCommands)
{
    TgmBasicAction* newComment = Make<TgmSpreadSheetNewComment>();
    TgmBasicAction* edit = Make<TgmSpreadSheetEditComment>();
    TgmBasicAction* remove = Make<TgmSpreadSheetDeleteComments>();
    TgmBasicAction* next = Make<TgmSpreadSheetNextComment>();
    TgmBasicAction* previous = Make<TgmSpreadSheetPreviousComment>();
    TgmBasicAction* showHide = Make<TgmSpreadSheetShowHideComments>();
    TgmBasicAction* picture = Make<TgmSpreadSheetInsertPicture>();
    // Comments at B2 and D4; a shape.
    TgmSpreadSheetCommentContainer* b2 = AddComment(1, 1);
    // This one is hidden, yet Next is expected to be enabled from B2, where it is the only comment
    // ahead: hidden comments count as stops.
    AddComment(3, 3, false);
    // A container that is not a comment. With it focused, Edit and Delete must be off although a
    // container has the focus.
    TgmSpreadSheetContainer* shape = Sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class());
    shape->Calculator()->UpdateAnchors(TRect(400, 10, 450, 60));

    struct TCase
    {
        TContainerState State;
        bool New, Edit, Delete, Next, Previous, ShowHide, Picture;
    };
    const TCase cases[] = {
        // C3: between the two comments.
        {csNoComment, true, false, false, true, true, true, true},
        // B2: the first comment; nothing before it.
        {csComment, false, true, true, true, false, true, true},
        {csCommentFocused, false, true, true, true, false, true, true},
        // A focused picture or shape is no cell: New Comment waits.
        {csShapeFocused, false, false, false, true, true, true, true},
        // A protected sheet that keeps its objects.
        {csProtected, false, false, false, false, false, false, false},
        {csEditingOff, false, false, false, false, false, false, false},
        // Deleting a comment does not touch the edited cell.
        {csInplace, false, false, true, false, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.State));
        // Only csNoComment starts on C3; csShapeFocused moves there itself further down. The
        // protected, editing-off and in-place rows stay on B2, which has a comment, so a disabled
        // Edit there comes from the state and not from a missing comment.
        Select(c.State == csNoComment ? TRect(2, 2, 2, 2) : TRect(1, 1, 1, 1));
        switch (c.State) {
        case csNoComment:
        case csComment:
            break;
        case csCommentFocused:
            Controller()->SetFocusedContainer(b2);
            break;
        case csShapeFocused:
            // C3 has no comment, so New would be enabled here as in the csNoComment row. The
            // focused shape is the one difference between the two rows, and New the one answer
            // that changes.
            Select(TRect(2, 2, 2, 2));
            Controller()->SetFocusedContainer(shape);
            break;
        case csProtected:
            Sheet->OptionsProtection()->SetAllowEditContainers(false);
            Sheet->OptionsProtection()->SetProtected(true);
            break;
        case csEditingOff:
            Book.OptionsBehavior()->SetEditing(false);
            break;
        case csInplace:
            StartInplaceEditing();
            break;
        }
        // EXPECT rather than ASSERT, so one run reports every command that is wrong in a row and
        // still goes on to the next row.
        EXPECT_EQ(Enabled(newComment), c.New);
        EXPECT_EQ(Enabled(edit), c.Edit);
        EXPECT_EQ(Enabled(remove), c.Delete);
        EXPECT_EQ(Enabled(next), c.Next);
        EXPECT_EQ(Enabled(previous), c.Previous);
        EXPECT_EQ(Enabled(showHide), c.ShowHide);
        EXPECT_EQ(Enabled(picture), c.Picture);

        // The csInplace row expects Delete to be enabled, so the protection and the editing switch
        // of the two rows before it must not last beyond their own turn.
        ResetEditingState();
        // Without this the shape of csShapeFocused would still have the focus in the rows that
        // follow.
        Controller()->SetFocusedContainer(nullptr);
    }
}

TEST_F(ContainerActionsTest, NewEditAndDeleteAreOneUndoStepEach)
{
    TgmBasicAction* newComment = Make<TgmSpreadSheetNewComment>();
    TgmBasicAction* remove = Make<TgmSpreadSheetDeleteComments>();
    // Column 2, row 3, which is C4; the lookup below names the same cell as (3, 2), row first.
    Select(TRect(2, 3, 2, 3));
    int steps = Steps();
    Press(newComment);
    EXPECT_EQ(Dialogs.Customized, 1);
    ASSERT_NE(Sheet->Containers()->FindCommentContainer(3, 2), nullptr);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_FALSE(Enabled(newComment)) << "the cell has its comment now";

    // Delete takes every comment of the selection's bounds.
    AddComment(4, 4);
    // J10 lies outside the A1:F6 selected next. Of the three comments, C4 and E5 go and this one
    // stays, which gives the count of 1.
    AddComment(9, 9);
    Select(TRect(0, 0, 5, 5));
    // Read again, because New Comment has added a step since the first reading.
    steps = Steps();
    Press(remove);
    EXPECT_EQ(Sheet->Containers()->CommentCount(), 1);
    EXPECT_EQ(Steps(), steps + 1);
    // A single undo has to bring back both deleted comments, which shows that they went as one
    // step.
    Book.History()->Undo(1);
    EXPECT_EQ(Sheet->Containers()->CommentCount(), 3);
}

// Reading order is by row, then by column: A5 comes last although its column is the first. The
// walk starts on A1, which has no comment, and the first stop is hidden.
TEST_F(ContainerActionsTest, NextAndPreviousWalkTheCommentsInReadingOrder)
{
    TgmBasicAction* next = Make<TgmSpreadSheetNextComment>();
    TgmBasicAction* previous = Make<TgmSpreadSheetPreviousComment>();
    TgmSpreadSheetCommentContainer* b2 = AddComment(1, 1, false);
    TgmSpreadSheetCommentContainer* e2 = AddComment(1, 4);
    TgmSpreadSheetCommentContainer* a5 = AddComment(4, 0);
    Select(TRect(0, 0, 0, 0));
    // Clears whatever building the sheet did to the flag, so the check at the end sees the effect
    // of the walk alone.
    Book.SetModified(false);
    const int steps = Steps();
    for (TgmSpreadSheetContainer* expected : {b2, e2, a5}) {
        ASSERT_TRUE(Enabled(next));
        Press(next);
        EXPECT_EQ(Controller()->FocusedContainer(), expected);
    }
    EXPECT_FALSE(Enabled(next)) << "the last comment";
    // From A5 the first press goes to E2, the second to B2.
    Press(previous);
    Press(previous);
    EXPECT_EQ(Controller()->FocusedContainer(), b2);
    EXPECT_FALSE(b2->Visible()) << "a hidden comment only shows while focused";
    // Walking is looking: nothing to undo, nothing to save.
    EXPECT_EQ(Steps(), steps);
    EXPECT_FALSE(Book.Modified());
}

// The first press finds one comment hidden and shows both, the second finds none hidden and hides
// both. The button is lit only while all are shown.
TEST_F(ContainerActionsTest, ShowHideShowsAllWhenOneIsHiddenElseHidesAll)
{
    TgmBasicAction* showHide = Make<TgmSpreadSheetShowHideComments>();
    TgmSpreadSheetCommentContainer* shown = AddComment(1, 1);
    TgmSpreadSheetCommentContainer* hidden = AddComment(5, 1, false);
    EXPECT_FALSE(Enabled(showHide) && showHide->isChecked());
    int steps = Steps();
    Press(showHide);
    EXPECT_TRUE(shown->Visible());
    EXPECT_TRUE(hidden->Visible());
    EXPECT_TRUE(showHide->isChecked());
    EXPECT_EQ(Steps(), steps + 1);
    Press(showHide);
    EXPECT_FALSE(shown->Visible());
    EXPECT_FALSE(hidden->Visible());
    showHide->Update();
    EXPECT_FALSE(showHide->isChecked());
    // Takes back the hiding only, so both comments are visible again. The state before the first
    // press, with one hidden, would need a second undo.
    Book.History()->Undo(1);
    EXPECT_TRUE(shown->Visible());
    EXPECT_TRUE(hidden->Visible());
}

TEST_F(ContainerActionsTest, InsertPictureAddsTheFileAtItsSizeAsOneUndoStep)
{
    TgmBasicAction* insert = Make<TgmSpreadSheetInsertPicture>();
    // Width and height differ, so a mix-up of the two would show in the bounds and in the image
    // size.
    Dialogs.FileName = WriteFile(QStringLiteral("logo.png"), Png(40, 30));
    const int steps = Steps();
    Press(insert);
    EXPECT_TRUE(Targets.Errors.isEmpty()) << Targets.Errors.join(u'|').toStdString();
    EXPECT_TRUE(Dialogs.Filter.contains(QStringLiteral("*.png")));
    ASSERT_EQ(Sheet->Containers()->Count(), 1);
    // The cast checks the kind of container: it gives null if the command added something other
    // than a picture.
    auto* picture = dynamic_cast<TgmSpreadSheetPictureContainer*>(Sheet->Containers()->Items(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->AnchorType(), catAbsolute);
    EXPECT_EQ(picture->Calculator()->CalculateBounds(), TRect(0, 0, 40, 30));
    ASSERT_NE(picture->Picture()->Image(), nullptr);
    EXPECT_EQ(picture->Picture()->Image()->Size(), QSize(40, 30));
    EXPECT_EQ(Controller()->FocusedContainer(), picture);
    // A picture shows its bare image: no outline unless one is set.
    EXPECT_TRUE(picture->Shape()->IsDefault());
    EXPECT_EQ(Steps(), steps + 1);
    Book.History()->Undo(1);
    EXPECT_EQ(Sheet->Containers()->Count(), 0);
    Book.History()->Redo(1);
    ASSERT_EQ(Sheet->Containers()->Count(), 1);
}

// Each case must give exactly one message and leave both the container count and the undo steps
// alone.
TEST_F(ContainerActionsTest, ABadPictureFileIsRefusedBeforeAnythingIsAdded)
{
    TgmBasicAction* insert = Make<TgmSpreadSheetInsertPicture>();
    // The cut PNG keeps 40 bytes: 8 of signature, 25 of IHDR and 7 of whatever follows. Its size
    // can still be read but its pixels cannot, so checking the header alone would let it through.
    // The message is held as a pointer and its text fetched at the comparison, in the language
    // then in use.
    const struct
    {
        const char* Name;
        QByteArray Data;
        const TuiResourceString* Message;
    } cases[] = {
        {"notes.png", QByteArray("just some text, no picture"), &sgmSpreadSheetPictureUnreadable},
        {"cut.png", Png(20, 20).left(40), &sgmSpreadSheetPictureUnreadable},
        {"empty.bmp", QByteArray(), &sgmSpreadSheetPictureUnreadable},
        {"huge.png", HugePng(), &sgmSpreadSheetPictureTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The list collects messages across presses; without clearing it, the second case would
        // find two.
        Targets.Errors.clear();
        Dialogs.FileName = WriteFile(QString::fromLatin1(c.Name), c.Data);
        const int steps = Steps();
        Press(insert);
        EXPECT_EQ(Targets.Errors, QStringList{c.Message->Text()});
        EXPECT_EQ(Sheet->Containers()->Count(), 0);
        EXPECT_EQ(Steps(), steps);
    }
    // A file that is gone.
    Targets.Errors.clear();
    // Only the path is built and nothing is written there, so the dialog hands over a name with no
    // file behind it.
    Dialogs.FileName = Folder.filePath(QStringLiteral("missing.png"));
    Press(insert);
    EXPECT_EQ(Targets.Errors, QStringList{sgmSpreadSheetPictureUnreadable.Text()});
}

} // namespace
