/*
 * Builds a modal form with six text boxes, fills them from a header and footer options object, and
 * copies them back after OK. A box index does three jobs: it picks the frame, the grid column and
 * the text section, so the order of TBox, the label table and the loops must agree. The box that
 * last had focus is kept in a dynamic property, which the focus handler writes and InsertCode
 * reads. Texts are set in one place, run again when the layout direction changes, because the side
 * labels depend on it.
 */
#include "spreadsheet/dialogs/PageSetupHeaderFooterDialog.h"

#include "platform/Localizer.h"
#include "spreadsheet/dialogs/DialogControls.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using TText = TgmSpreadSheetTableViewOptionsPrintHeaderFooterText;
using TForm = TgmSpreadSheetPageSetupHeaderFooterDialogForm;

// One entry makes one tool button, in this order from left to right; a new code needs only a new
// row here.
const struct
{
    // Inserted as it stands. The first character is also dropped to form the button's object name,
    // so "&P" gives "btnInsertP"; the rest must therefore differ from row to row.
    const char* code;
    const char* caption;
    const TuiResourceString* hint;
} InsertButtons[] = {
    {"&P", "#", &sgmPageSetupHeaderFooterDialogHintInsertPageNumber},
    {"&N", "++", &sgmPageSetupHeaderFooterDialogHintInsertPageTotal},
    {"&D", "D", &sgmPageSetupHeaderFooterDialogHintInsertDate},
    {"&T", "T", &sgmPageSetupHeaderFooterDialogHintInsertTime},
    {"&A", "A", &sgmPageSetupHeaderFooterDialogHintInsertSheetName},
};

// The box that last had the focus; it keeps its caret while a button is
// pressed since the buttons take no focus.
const char* const LastFocusProperty = "gmLastFocusedBox";

} // namespace

TForm::TgmSpreadSheetPageSetupHeaderFooterDialogForm(QWidget* AOwner) : QDialog(AOwner)
{
    // Object names given here and below are fixed, so lookups by name do not depend on the
    // translated texts.
    setObjectName(QStringLiteral("PageSetupHeaderFooterDialog"));
    FDescription = gmDialogNotes();
    auto* tools = new QHBoxLayout;
    tools->addStretch();
    // The loop variable refers to a static table, but each button's handler captures its own
    // QString copy of the code.
    for (const auto& button : InsertButtons)
    {
        auto* tool = new QToolButton(this);
        tool->setText(QString::fromLatin1(button.caption));
        tool->setToolTip(button.hint->Text());
        // A button that took the focus on a click would pull it out of the box being edited.
        tool->setFocusPolicy(Qt::NoFocus);
        tool->setObjectName(QStringLiteral("btnInsert") + QString::fromLatin1(button.code).mid(1));
        const QString code = QString::fromLatin1(button.code);
        connect(tool, &QToolButton::clicked, this, [this, code] { InsertCode(code); });
        tools->addWidget(tool);
    }
    tools->addStretch();

    // The three boxes of the header in one named frame, those of the footer
    // in another: the section labels alone do not say which row is which.
    std::array<QGridLayout*, 2> grids{};
    for (size_t g = 0; g < FGroups.size(); ++g)
    {
        FGroups[g] = new QGroupBox(this);
        grids[g] = new QGridLayout(FGroups[g]);
    }
    // Boxes 0 to 2 go to the first frame and 3 to 5 to the second; i % 3 is the column. Box 4, for
    // example, lands in the footer frame at column 1, with its label in row 0 and the box in row
    // 1.
    for (int i = 0; i < bxCount; ++i)
    {
        QGroupBox* group = FGroups[i < bxLeftFooter ? 0 : 1];
        auto* box = new QPlainTextEdit(group);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves on to the next control instead of putting a tab character into the header
        // text.
        box->setTabChangesFocus(true);
        box->setMinimumHeight(60);
        FBoxes[size_t(i)] = box;
        FLabels[size_t(i)] = new QLabel(group);
        FLabels[size_t(i)]->setBuddy(box);
        QGridLayout* grid = grids[i < bxLeftFooter ? 0 : 1];
        grid->addWidget(FLabels[size_t(i)], 0, i % 3);
        grid->addWidget(box, 1, i % 3);
    }
    // The signal covers the whole application, so ANow may be null or belong to another window.
    // Only a match with one of the six boxes updates the property; otherwise the last box stays
    // remembered. With the form as context object, the connection ends when the form is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ANow) {
        for (QPlainTextEdit* box : FBoxes)
            if (box == ANow)
                setProperty(LastFocusProperty, QVariant::fromValue(static_cast<QObject*>(box)));
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));

    auto* layout = new QVBoxLayout(this);
    // The notes label was created without naming a parent here; the layout makes it a child of the
    // form, which then owns it.
    layout->addWidget(FDescription);
    layout->addLayout(tools);
    for (QGroupBox* group : FGroups)
        layout->addWidget(group);
    layout->addWidget(buttons);
    // Must come after the labels, frames and button box exist: the labels and frames are used
    // without a null check, and the button box is found by searching the children.
    ApplyLocalizations();
}

void TForm::Initialize(TgmSpreadSheetTableView* ASheet)
{
    FSheet = ASheet;
    ApplyLocalizations();
}

// Only captions change here. Under right to left the labels of indexes 0 and 2, and of 3 and 5,
// trade places, while Load and Save keep the same section for each index in both directions.
void TForm::ApplyLocalizations()
{
    setWindowTitle(sgmPageSetupHeaderFooterDialogCaption.Text());
    FDescription->setText(sgmPageSetupHeaderFooterDialogDescription.Text());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Right to left, the box on the left holds the right section.
    const TuiResourceString* labels[bxCount] = {
        rtl ? &sgmPageSetupHeaderFooterDialogRightHeader : &sgmPageSetupHeaderFooterDialogLeftHeader,
        &sgmPageSetupHeaderFooterDialogCenterHeader,
        rtl ? &sgmPageSetupHeaderFooterDialogLeftHeader : &sgmPageSetupHeaderFooterDialogRightHeader,
        rtl ? &sgmPageSetupHeaderFooterDialogRightFooter : &sgmPageSetupHeaderFooterDialogLeftFooter,
        &sgmPageSetupHeaderFooterDialogCenterFooter,
        rtl ? &sgmPageSetupHeaderFooterDialogLeftFooter : &sgmPageSetupHeaderFooterDialogRightFooter,
    };
    for (int i = 0; i < bxCount; ++i)
        FLabels[size_t(i)]->setText(labels[i]->Text());
    // The Page Setup dialog's own names of the two lists, without their
    // access keys and colons.
    const TuiResourceString* groups[] = {&sgmPageSetupDialogHeader, &sgmPageSetupDialogFooter};
    for (size_t g = 0; g < FGroups.size(); ++g)
    {
        // A text such as "&Header:" becomes "Header". Every ampersand goes, but only one trailing
        // colon.
        QString title = groups[g]->Text().remove(QLatin1Char('&'));
        if (title.endsWith(QLatin1Char(':')))
            title.chop(1);
        FGroups[g]->setTitle(title);
    }
    if (auto* buttons = findChild<QDialogButtonBox*>())
    {
        buttons->button(QDialogButtonBox::Ok)->setText(sgmPageSetupHeaderFooterDialogButtonOK.Text());
        buttons->button(QDialogButtonBox::Cancel)->setText(sgmPageSetupHeaderFooterDialogButtonCancel.Text());
    }
}

// The side labels are chosen by layout direction, so a change while the form exists has to choose
// them again. The base class still receives every event.
void TForm::changeEvent(QEvent* AEvent)
{
    if (AEvent->type() == QEvent::LayoutDirectionChange)
        ApplyLocalizations();
    QDialog::changeEvent(AEvent);
}

// Section i goes to boxes i and 3 + i, so section 2 fills boxes 2 and 5. This relies on at most
// three sections: a fourth header section would land in box 3, the first of the footer.
void TForm::Load(const TgmSpreadSheetTableViewOptionsPrintHeaderFooter& AOptions)
{
    for (int i = 0; i < TText::SectionCount; ++i)
    {
        FBoxes[size_t(bxLeftHeader + i)]->setPlainText(AOptions.CommonHeader().Section(i));
        FBoxes[size_t(bxLeftFooter + i)]->setPlainText(AOptions.CommonFooter().Section(i));
    }
}

void TForm::Save(TgmSpreadSheetTableViewOptionsPrintHeaderFooter& AOptions) const
{
    for (int i = 0; i < TText::SectionCount; ++i)
    {
        AOptions.CommonHeader().SetSection(i, FBoxes[size_t(bxLeftHeader + i)]->toPlainText());
        AOptions.CommonFooter().SetSection(i, FBoxes[size_t(bxLeftFooter + i)]->toPlainText());
    }
}

void TForm::InsertCode(const QString& ACode)
{
    // Before any box has had the focus the property is unset, which yields a null pointer and
    // selects the center header box.
    auto* box = qobject_cast<QPlainTextEdit*>(property(LastFocusProperty).value<QObject*>());
    if (!box)
    {
        box = FBoxes[bxCenterHeader];
        box->setFocus();
        // Written directly as well, since setFocus need not raise focusChanged at once, for
        // instance while the window is inactive.
        setProperty(LastFocusProperty, QVariant::fromValue(static_cast<QObject*>(box)));
    }
    // Text selected in the box is replaced by the code; otherwise the code goes in at the caret.
    box->insertPlainText(ACode);
}

bool ShowPageSetupHeaderFooterDialog(QWidget* AOwner, TgmSpreadSheetTableView* ASheet,
                                     TgmSpreadSheetTableViewOptionsPrintHeaderFooter& AOptions)
{
    // The form works on its own copies of the texts, so returning before Save leaves AOptions as
    // it was.
    TForm form(AOwner);
    form.Initialize(ASheet);
    form.Load(AOptions);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Save(AOptions);
    return true;
}
