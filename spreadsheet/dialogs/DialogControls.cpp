#include "spreadsheet/dialogs/DialogControls.h"

#include "platform/Localizer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <algorithm>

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

int gmDialogTitleWidth(const QWidget* AWindow)
{
    // The window manager draws the title, in a font of its own: the bold
    // application font stands in for it, and the icon, the three buttons
    // and the margins are each as wide as the bar is high.
    QFont font = QApplication::font();
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(AWindow->windowTitle());
    const int bar = std::max(AWindow->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, AWindow),
                             QFontMetrics(font).height() + 4);
    return text + 5 * bar;
}

std::vector<int> gmDialogFitColumns(const std::vector<int>& ADesign, const std::vector<int>& AMinimum, int AAvailable)
{
    const size_t count = std::min(ADesign.size(), AMinimum.size());
    std::vector<int> widths(AMinimum.begin(), AMinimum.begin() + qsizetype(count));
    std::vector<bool> held(count, false);
    // A column whose share falls below its minimum keeps the minimum, and
    // the rest is shared again among the others; each round holds at least
    // one more column, so it ends within as many rounds as there are columns.
    for (size_t round = 0; round <= count; ++round) {
        int left = AAvailable;
        long long design = 0;
        for (size_t i = 0; i < count; ++i) {
            if (held[i])
                left -= widths[i];
            else
                design += std::max(ADesign[i], 1);
        }
        if (design == 0)
            break;
        bool changed = false;
        int given = 0;
        size_t last = count;
        for (size_t i = 0; i < count; ++i) {
            if (held[i])
                continue;
            const int share = int(std::max(left, 0) * (long long)std::max(ADesign[i], 1) / design);
            if (share < AMinimum[i]) {
                widths[i] = AMinimum[i];
                held[i] = true;
                changed = true;
            } else {
                widths[i] = share;
                given += share;
                last = i;
            }
        }
        if (!changed) {
            // Rounding leaves a few pixels; the last free column takes them.
            if (last < count)
                widths[last] += std::max(left, 0) - given;
            break;
        }
    }
    return widths;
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

QSize TgmSpreadSheetOkCancelDialogForm::sizeHint() const
{
    QSize size = QDialog::sizeHint();
    size.setWidth(std::max(size.width(), gmDialogTitleWidth(this)));
    return size;
}
