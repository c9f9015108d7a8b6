#include "spreadsheet/dialogs/DialogControls.h"

#include <QCheckBox>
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
