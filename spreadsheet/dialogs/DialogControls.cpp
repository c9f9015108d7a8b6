#include "spreadsheet/dialogs/DialogControls.h"

#include "platform/Localizer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QLabel>
#include <QListWidget>

QLabel* gmDialogCaption(const TuiResourceString& AText, QWidget* ABuddy)
{
    auto* label = new QLabel(AText.Text());
    label->setBuddy(ABuddy);
    return label;
}

QLabel* gmDialogSeparator(const TuiResourceString& AText)
{
    auto* label = new QLabel(QStringLiteral("<b>%1</b>").arg(AText.Text().remove(QLatin1Char('&')).toHtmlEscaped()));
    return label;
}

QLabel* gmDialogNotes(const QString& AText)
{
    auto* label = new QLabel(AText);
    label->setWordWrap(true);
    return label;
}

void gmDialogSetCheckState(QCheckBox* ABox, std::optional<bool> AValue)
{
    ABox->setCheckState(!AValue ? Qt::PartiallyChecked : *AValue ? Qt::Checked : Qt::Unchecked);
}

std::optional<bool> gmDialogCheckValue(const QCheckBox* ABox)
{
    if (ABox->checkState() == Qt::PartiallyChecked)
        return std::nullopt;
    return ABox->checkState() == Qt::Checked;
}

int gmDialogListIndexOf(const QListWidget* AList, const QString& AText)
{
    for (int i = 0; i < AList->count(); ++i)
        if (AList->item(i)->text() == AText)
            return i;
    return -1;
}

void gmDialogSelectListRow(QListWidget* AList, int ARow)
{
    AList->setCurrentRow(ARow);
    if (ARow < 0)
        AList->clearSelection();
}

TgmSpreadSheetOkCancelDialogForm::TgmSpreadSheetOkCancelDialogForm(QWidget* AOwner)
    : QDialog(AOwner),
      FContent(new QVBoxLayout()),
      FButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(FContent);
    layout->addWidget(FButtons);
    FButtons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TgmSpreadSheetOkCancelDialogForm::SetButtonTexts(const TuiResourceString& AOK, const TuiResourceString& ACancel)
{
    FButtons->button(QDialogButtonBox::Ok)->setText(AOK.Text());
    FButtons->button(QDialogButtonBox::Cancel)->setText(ACancel.Text());
}
