// Customize Object driven through its widgets, offscreen: the pages each
// kind of object shows, a picture's size and fill changed as one undo step,
// a comment's text box, fills that have nothing to paint, Cancel, and the
// texture written under the name the user confirmed.
#include "platform/Localizer.h"
#include "spreadsheet/dialogs/ContainerCustomizationDialog.h"
#include "spreadsheet/dialogs/ContainerCustomizationDialogHelpers.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using TCustomizationForm = TgmSpreadSheetContainerCustomizationDialogForm;

// The file dialogs and questions the texture buttons ask.
class TTextureDialogs : public TScriptedDialogs
{
public:
    // An empty name plays the user who cancels the file dialog; the same holds for SaveName.
    QString OpenName;
    QString SaveName;
    // The default is No, so a test that wants a file replaced has to say so.
    TgmMessageDialogResult Answer = mdrNo;
    // Holds error messages and questions alike, in the order they were shown.
    QStringList Messages;

    bool ShowOpenFileDialog(QWidget*, const QString&, const QString&, QString& AFileName) override
    {
        AFileName = OpenName;
        return !OpenName.isEmpty();
    }
    bool ShowSaveFileDialog(QWidget*, const QString&, const QString&, QString& AFileName, int& AIndex) override
    {
        AFileName = SaveName;
        // Reports the first file type of the save dialog as the chosen one.
        AIndex = 0;
        return !SaveName.isEmpty();
    }
    TgmMessageDialogResult ShowMessage(QWidget*, const QString& AText, const QString&, TgmMessageDialogKind,
                                       TgmMessageDialogButtons) override
    {
        Messages += AText;
        return Answer;
    }
};

struct ContainerCustomizationDialogTest : ::testing::Test
{
    // Undo recording is switched on for the tests that count steps, and the workbook's file
    // dialogs and messages are routed to the scripted ones.
    ContainerCustomizationDialogTest()
    {
        Sheet = Book.ActiveSheetAsTable();
        Book.History()->SetEnabled(true);
        Book.SetDialogs(&Dialogs);
    }
    // Dialogs is declared after Book and so destroyed before it. The workbook lets go of the
    // pointer here, while both still exist.
    ~ContainerCustomizationDialogTest() override { Book.SetDialogs(nullptr); }

    // The bounds are left, top, right, bottom and are independent of the image's own size. The
    // history is cleared at the end, so adding the picture does not count as an undo step.
    TgmSpreadSheetPictureContainer* AddPicture(const TRect& ABounds, QSize AImage)
    {
        auto* picture = static_cast<TgmSpreadSheetPictureContainer*>(
            Sheet->Containers()->Add(TgmSpreadSheetPictureContainer::Class()));
        QImage image(AImage, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        TgmSmartImage smart;
        smart.LoadFromImage(image);
        picture->Picture()->SetImage(&smart);
        picture->SetRelativeResize(false);
        picture->Calculator()->UpdateAnchors(ABounds);
        Book.History()->Clear();
        return picture;
    }
    TgmSpreadSheetShapeContainer* AddShape(const TRect& ABounds)
    {
        auto* shape = static_cast<TgmSpreadSheetShapeContainer*>(
            Sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class()));
        shape->Calculator()->UpdateAnchors(ABounds);
        Book.History()->Clear();
        return shape;
    }
    static QStringList ShownPages(const TCustomizationForm& AForm)
    {
        QStringList pages;
        // Pages that do not apply to the object are hidden but stay in the tab widget, so count()
        // includes them and each tab has to be asked.
        for (int i = 0; i < AForm.lcgTabs->count(); ++i)
            if (AForm.lcgTabs->isTabVisible(i))
                pages += AForm.lcgTabs->tabText(i);
        return pages;
    }
    // The form is filled but never shown, and Save is called directly by the tests. A page of -1
    // leaves the choice to the form: Size for a picture, Text for a comment.
    static void Open(TCustomizationForm& AForm, TgmSpreadSheetContainer* AContainer, int APage)
    {
        AForm.Initialize(AContainer);
        AForm.SetActivePage(APage);
        AForm.Load();
    }
    // Shown when its page is: the tab widget hides the pages not in front.
    static bool Shown(const QWidget* AWidget)
    {
        // Climbs to the page, the widget whose parent is the tab widget's stack, and asks whether
        // the widget would be visible if that page were. A plain isVisible() would be false for
        // everything in a form that is not shown.
        const QWidget* page = AWidget;
        while (page->parentWidget() && !qobject_cast<const QStackedWidget*>(page->parentWidget()))
            page = page->parentWidget();
        return AWidget->isVisibleTo(page);
    }
    TRect Bounds(const TgmSpreadSheetContainer* AContainer) const { return AContainer->Calculator()->CalculateBounds(); }

    TgmSpreadSheet Book;
    TgmSpreadSheetTableView* Sheet = nullptr;
    TTextureDialogs Dialogs;
};

TEST_F(ContainerCustomizationDialogTest, APicturesSizeAndFillChangeAsOneUndoStep)
{
    // The picture is shown at 200 by 100 and its image is 400 by 200, so displayed size and
    // original size can be told apart while both have the ratio 2:1.
    TgmSpreadSheetPictureContainer* picture = AddPicture(TRect(20, 20, 220, 120), QSize(400, 200));
    picture->SetRestrictions(TgmSpreadSheetContainerRestrictions{crNoChangeAspectUsingCornerHandles});
    // Cleared again, because the restriction was set after AddPicture had emptied the history.
    Book.History()->Clear();
    TCustomizationForm form(nullptr);
    Open(form, picture, -1);
    EXPECT_EQ(ShownPages(form), QStringList({sgmContainerCustomizationDialogGroupSize.Text(),
                                             sgmContainerCustomizationDialogGroupProperties.Text(),
                                             sgmContainerCustomizationDialogGroupFill.Text(),
                                             sgmContainerCustomizationDialogLine.Text()}));
    EXPECT_EQ(form.lcgTabs->currentWidget(), form.lcgSize);
    EXPECT_TRUE(Shown(form.seCropLeft));
    EXPECT_TRUE(Shown(form.btnReset));
    EXPECT_TRUE(Shown(form.seRotation));
    // The height comes first in this text: 200 high, 400 wide.
    EXPECT_EQ(form.lclOriginalSize->text(),
              uiFormat(sgmContainerCustomizationDialogOriginalSizeFormatString, {QStringLiteral("200"), QStringLiteral("400")}));
    EXPECT_TRUE(form.cbLockAspectRatio->isChecked());
    EXPECT_TRUE(form.rbAbsolute->isChecked());

    // Halving the height from 100 to 50 takes the width along from 200 to 100, since the aspect
    // ratio is locked.
    form.seHeight->setValue(50);
    EXPECT_EQ(form.seWidth->value(), 100);
    // The scale refers to the size at opening, 50 of 100; measured against the image's own height
    // of 200 it would be 25.
    EXPECT_EQ(form.seScaleHeight->value(), 50);
    EXPECT_EQ(form.seScaleWidth->value(), 50);
    form.rbNoFill->setChecked(true);
    EXPECT_FALSE(Shown(form.btnSolidFillColor));
    form.rbSolidFill->setChecked(true);
    EXPECT_TRUE(Shown(form.btnSolidFillColor));
    // The colour is alpha, red, green, blue from the high byte down, so this is opaque red.
    form.btnSolidFillColor->SetColor(0xFFFF0000);
    form.Save();

    // The top left corner stays at 20, 20 and the new size is added to it: 20 + 100 = 120 and 20 +
    // 50 = 70.
    EXPECT_EQ(Bounds(picture), TRect(20, 20, 120, 70));
    EXPECT_EQ(picture->Shape()->Brush().Style, gpbsSolid);
    EXPECT_EQ(picture->Shape()->Brush().Color, 0xFFFF0000u);
    // Size and fill were changed on different pages, yet one Save records one step, and a single
    // undo reverts both.
    ASSERT_EQ(Book.History()->UndoActionCount(), 1);
    Book.History()->Undo();
    EXPECT_EQ(Bounds(picture), TRect(20, 20, 220, 120));
    EXPECT_NE(picture->Shape()->Brush().Color, 0xFFFF0000u);
}

TEST_F(ContainerCustomizationDialogTest, ACommentsTextBoxIsEditedOnItsTextPages)
{
    TgmSpreadSheetCommentContainer* comment = Sheet->Containers()->AddCommentContainer(Sheet->CreateCell(2, 2));
    Book.History()->Clear();
    TCustomizationForm form(nullptr);
    Open(form, comment, -1);
    EXPECT_EQ(ShownPages(form).size(), 6);
    EXPECT_EQ(form.lcgTabs->currentWidget(), form.lcgText);
    // A comment offers neither rotation, nor a line that is switched off, nor added gradient
    // stops, nor the word wrap choice.
    EXPECT_FALSE(Shown(form.seRotation));
    EXPECT_FALSE(Shown(form.rbNoLine));
    EXPECT_FALSE(Shown(form.btnGradientFillAddStop));
    EXPECT_FALSE(Shown(form.cbTextBoxWordWrap));
    EXPECT_TRUE(form.rbSolidLine->isChecked());
    // Two fixed stops that can only be recoloured.
    EXPECT_EQ(form.GradientFillStops()->GradientPoints().Count(), 2);
    EXPECT_FALSE(form.GradientFillStops()->AllowModifySchema());
    const QString author = comment->TextBox()->TextAsString();
    // The new comment starts with an author line that ends in a colon and CR LF; the line end is
    // what the text round trip below depends on.
    ASSERT_TRUE(author.endsWith(QStringLiteral(":\r\n")));
    // The edit control reports line ends as a bare LF, so the comment's CR LF is converted before
    // the two are compared.
    EXPECT_EQ(form.meText->toPlainText() + u'x', QString(author).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + u'x');

    // The text keeps the comment's own line ends.
    form.meText->setPlainText(form.meText->toPlainText() + QStringLiteral("Checked by Olga"));
    // The positions in the lists are checked by the alignments read back below: index 2 is the
    // centre horizontally and index 1 the bottom vertically.
    form.cbTextBoxHorzAlign->setCurrentIndex(2);
    form.cbTextBoxVertAlign->setCurrentIndex(1);
    form.seTextPaddingLeft->setValue(7);
    form.seTextPaddingBottom->setValue(3);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSize(14);
    font.setItalic(true);
    form.SetTextFont(font);
    form.Save();

    TgmSpreadSheetCustomTextBox* text = comment->TextBox();
    // The author part must come back with its CR LF although the edit control had only LF.
    EXPECT_EQ(text->TextAsString(), author + QStringLiteral("Checked by Olga"));
    EXPECT_EQ(text->AlignHorz(), taCenter);
    EXPECT_EQ(text->AlignVert(), taAlignBottom);
    EXPECT_EQ(text->ContentOffsets().Left, 7);
    EXPECT_EQ(text->ContentOffsets().Bottom, 3);
    EXPECT_EQ(text->Font()->Name, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(text->Font()->Size, 14);
    EXPECT_TRUE(text->Font()->Style.Contains(fsItalic));
    // Text, alignment, padding and font are saved together as one step.
    EXPECT_EQ(Book.History()->UndoActionCount(), 1);
    Book.History()->Undo();
    EXPECT_EQ(comment->TextBox()->TextAsString(), author);
}

TEST_F(ContainerCustomizationDialogTest, FillsWithNothingToPaintLeaveTheShapeWithoutFill)
{
    TgmSpreadSheetShapeContainer* shape = AddShape(TRect(10, 10, 110, 60));
    TgmGPBrush gradient;
    gradient.Style = gpbsGradient;
    // The first argument is the position along the gradient, from 0 for the start to 1 for the
    // end.
    gradient.GradientPoints.Add(0, 0xFF0000FF);
    gradient.GradientPoints.Add(1, 0xFFFFFFFF);
    shape->Shape()->SetBrush(gradient);

    // Every stop deleted in the editor.
    TCustomizationForm form(nullptr);
    Open(form, shape, 0);
    ASSERT_TRUE(form.rbGradientFill->isChecked());
    TgmSpreadSheetGradientStopsEdit* stops = form.GradientFillStops();
    EXPECT_EQ(stops->GradientPoints().Count(), 2);
    stops->SetSelectedStopIndex(0);
    EXPECT_TRUE(form.btnGradientFillRemoveStop->isEnabled());
    // Two clicks are enough to empty the editor because a remaining stop is selected after the
    // first removal. With no stop left the button is disabled.
    form.btnGradientFillRemoveStop->click();
    form.btnGradientFillRemoveStop->click();
    EXPECT_FALSE(form.btnGradientFillRemoveStop->isEnabled());
    form.Save();
    // A gradient without stops is stored as a clear brush and not as an empty gradient.
    EXPECT_EQ(shape->Shape()->Brush().Style, gpbsClear);

    // A texture fill without a picture: nothing to save, nothing to paint.
    TCustomizationForm texture(nullptr);
    // The shape now has the clear brush from the first half, so the form opens without a texture.
    Open(texture, shape, 0);
    texture.rbTextureFill->setChecked(true);
    EXPECT_FALSE(texture.acTextureFillSave->isEnabled());
    // Switching away and back must not make up a texture; the fill is still saved as clear.
    texture.rbSolidFill->setChecked(true);
    texture.rbTextureFill->setChecked(true);
    texture.Save();
    EXPECT_EQ(shape->Shape()->Brush().Style, gpbsClear);
}

TEST_F(ContainerCustomizationDialogTest, MoveButDontSizeIsKeptAndCancelChangesNothing)
{
    TgmSpreadSheetShapeContainer* shape = AddShape(TRect(100, 45, 300, 145));
    {
        // The block destroys this form before the dialog is opened again through the function that
        // runs it modally.
        TCustomizationForm form(nullptr);
        Open(form, shape, 1);
        EXPECT_EQ(form.lcgTabs->currentWidget(), form.lcgProperties);
        form.rbOneCell->setChecked(true);
        form.Save();
    }
    // "Move but don't size" is stored as a two-cell anchor whose first point is fixed to its cell
    // and whose second is not, so reading the choice back needs all three values.
    EXPECT_EQ(shape->AnchorType(), catTwoCell);
    EXPECT_TRUE(shape->AnchorPoint1()->FixedToCell());
    EXPECT_FALSE(shape->AnchorPoint2()->FixedToCell());
    EXPECT_EQ(Bounds(shape), TRect(100, 45, 300, 145));

    // Through the opener: reopened it shows the choice; toggling the lock
    // and cancelling leaves the object as it was.
    const TgmSpreadSheetContainerRestrictions before = shape->Restrictions();
    bool seen = false;
    // The opener blocks until the dialog closes, so the script is queued beforehand and runs in
    // the dialog's own event loop, where the form is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TCustomizationForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        seen = form->rbOneCell->isChecked();
        form->cbLockAspectRatio->click();
        form->reject();
    });
    EXPECT_FALSE(ShowContainerCustomizationDialog(shape, -1));
    EXPECT_TRUE(seen);
    EXPECT_EQ(shape->Restrictions(), before);
    // The one step comes from the Save at the start of the test; the cancelled dialog added none.
    EXPECT_EQ(Book.History()->UndoActionCount(), 1);

    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TCustomizationForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->cbLockAspectRatio->click();
        form->btnOK->click();
    });
    EXPECT_TRUE(ShowContainerCustomizationDialog(shape, -1));
    // The lock was off before, so a single click followed by OK leaves it set, as a second undo
    // step.
    EXPECT_TRUE(shape->Restrictions().Contains(crNoChangeAspectUsingCornerHandles));
    EXPECT_EQ(Book.History()->UndoActionCount(), 2);
}

TEST_F(ContainerCustomizationDialogTest, ATextureIsSavedUnderTheNameTheUserConfirmed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir dir(folder.path());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("brick.png"))));
    // The name promises a picture but the content is none. The file serves first for a load that
    // fails, later as the existing file that a save would replace.
    QFile junk(dir.filePath(QStringLiteral("notes.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    // Closing writes the buffered text out before the dialog reads the file.
    junk.close();

    TgmSpreadSheetShapeContainer* shape = AddShape(TRect(10, 10, 110, 60));
    TCustomizationForm form(nullptr);
    Open(form, shape, 0);
    form.rbTextureFill->setChecked(true);
    Dialogs.OpenName = dir.filePath(QStringLiteral("notes.png"));
    form.acTextureFillLoad->click();
    // The failed load shows one message and leaves the texture empty, so no half-loaded picture is
    // kept.
    EXPECT_EQ(Dialogs.Messages.size(), 1);
    EXPECT_TRUE(form.Texture().Empty());
    Dialogs.OpenName = dir.filePath(QStringLiteral("brick.png"));
    form.acTextureFillLoad->click();
    ASSERT_FALSE(form.Texture().Empty());
    EXPECT_TRUE(form.acTextureFillSave->isEnabled());
    EXPECT_FALSE(form.imTextureFill->pixmap().isNull());

    // Every saved file is compared with these bytes: the texture is written as it is and not
    // converted to suit the chosen extension.
    const QByteArray bytes = form.Texture().Data();
    const auto read = [&](const QString& AName) {
        QFile file(dir.filePath(AName));
        // A file that cannot be opened gives an empty array, which differs from the texture's
        // bytes, so a missing file fails the comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const struct
    {
        const char* Chosen;
        // An extension the user typed is kept, even .jpg for this PNG; only a name without one is
        // completed, from "plain" to "plain.png".
        const char* Written;
    } names[] = {{"copy.jpg", "copy.jpg"}, {"plain", "plain.png"}, {"other.png", "other.png"}};
    for (const auto& n : names) {
        Dialogs.SaveName = dir.filePath(QString::fromLatin1(n.Chosen));
        form.acTextureFillSave->click();
        EXPECT_EQ(read(QString::fromLatin1(n.Written)), bytes) << n.Chosen;
    }
    // The name "copy.jpg" must not also lead to a file with the default extension.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("copy.png"))));
    // An existing file is replaced only when the user says so.
    const int asked = int(Dialogs.Messages.size());
    // The chosen name does not exist, but the completed "notes.png" does. The question therefore
    // has to be asked about the completed name.
    Dialogs.SaveName = dir.filePath(QStringLiteral("notes"));
    Dialogs.Answer = mdrNo;
    form.acTextureFillSave->click();
    EXPECT_EQ(Dialogs.Messages.size(), asked + 1);
    // After No the old content is untouched; the same click answered with Yes replaces it.
    EXPECT_EQ(read(QStringLiteral("notes.png")), QByteArray("not a picture"));
    Dialogs.Answer = mdrYes;
    form.acTextureFillSave->click();
    EXPECT_EQ(read(QStringLiteral("notes.png")), bytes);

    form.Save();
    EXPECT_EQ(shape->Shape()->Brush().Style, gpbsTexture);
    EXPECT_EQ(shape->Shape()->Brush().Texture.Data(), bytes);
}

TEST_F(ContainerCustomizationDialogTest, ATextBoxWrapsItsTextAndTakesAGradientLine)
{
    auto* box = static_cast<TgmSpreadSheetTextBoxContainer*>(
        Sheet->Containers()->Add(TgmSpreadSheetTextBoxContainer::Class()));
    box->Calculator()->UpdateAnchors(TRect(30, 30, 230, 90));
    Book.History()->Clear();
    TCustomizationForm form(nullptr);
    Open(form, box, 5);
    EXPECT_EQ(form.lcgTabs->currentWidget(), form.lcgTextBox);
    EXPECT_TRUE(Shown(form.cbTextBoxWordWrap));
    EXPECT_TRUE(Shown(form.seRotation));
    // The flag is inverted and not set to a fixed value, so this is a real change whatever a new
    // text box starts with.
    form.cbTextBoxWordWrap->setChecked(!box->TextBox()->WordWrap());
    form.rbGradientLine->setChecked(true);
    EXPECT_FALSE(Shown(form.btnSolidLineColor));
    EXPECT_TRUE(Shown(form.ceLineWidth));
    TgmSpreadSheetGradientStopsEdit* stops = form.GradientLineStops();
    form.btnGradientLineAddStop->click();
    // The added stop is selected at once, which is why its colour can be set without picking it
    // first.
    EXPECT_EQ(stops->SelectedStopIndex(), 0);
    EXPECT_TRUE(form.btnGradientLineColor->isEnabled());
    stops->SetSelectedStopColor(0xFF00FF00);
    // List positions again, checked through the pen below: direction 3 is the backward diagonal
    // and line style 2 is the dotted one.
    form.ccbGradientLineDirection->setCurrentIndex(3);
    form.ceLineWidth->setValue(2.5);
    form.ccbLineStyle->setCurrentIndex(2);
    const bool wrap = form.cbTextBoxWordWrap->isChecked();
    form.Save();
    EXPECT_EQ(box->TextBox()->WordWrap(), wrap);
    const TgmGPPen& pen = box->Shape()->Pen();
    EXPECT_EQ(pen.Brush.Style, gpbsGradient);
    EXPECT_EQ(pen.Brush.GradientMode, gpbgmBackwardDiagonal);
    // One stop is enough for the gradient to be kept; only a gradient with none is stored as
    // clear, as the fill test shows.
    ASSERT_EQ(pen.Brush.GradientPoints.Count(), 1);
    EXPECT_EQ(pen.Brush.GradientPoints.Items(0).Color, 0xFF00FF00u);
    // 2.5 has an exact binary form, so the comparison as float needs no tolerance.
    EXPECT_EQ(pen.Width, 2.5f);
    EXPECT_EQ(pen.Style, gppsDot);
    EXPECT_EQ(Book.History()->UndoActionCount(), 1);
}

} // namespace
