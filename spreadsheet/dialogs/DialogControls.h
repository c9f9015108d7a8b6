#pragma once
// Small helpers the dialogs share to build and fill their Qt controls, and
// the frame of the small dialogs: controls above OK and Cancel.

#include <QDialog>
#include <QString>
#include <optional>
#include <vector>

class QCheckBox;
class QDialogButtonBox;
class QVBoxLayout;
class QLabel;
class QListWidget;
class QWidget;
struct TuiResourceString;

// A caption whose mnemonic focuses ABuddy.
QLabel* gmDialogCaption(const TuiResourceString& AText, QWidget* ABuddy);
// A bold heading of a group of controls (without its mnemonic).
QLabel* gmDialogSeparator(const TuiResourceString& AText);
// A word-wrapping label.
QLabel* gmDialogNotes(const QString& AText = QString());
// Checked, unchecked, or grayed for a value the edited objects do not share.
void gmDialogSetCheckState(QCheckBox* ABox, std::optional<bool> AValue);
std::optional<bool> gmDialogCheckValue(const QCheckBox* ABox);
// The row whose text is AText, -1 when none.
int gmDialogListIndexOf(const QListWidget* AList, const QString& AText);
// Selects ARow; -1 leaves no row selected.
void gmDialogSelectListRow(QListWidget* AList, int ARow);

// The least width at which a window's title shows whole in its title bar:
// the title in a bold application font, with room for the window's icon,
// its three buttons and the bar's margins.
int gmDialogTitleWidth(const QWidget* AWindow);
// Column widths that fill AAvailable pixels in the proportions of ADesign,
// none narrower than its entry of AMinimum (when the minimums together
// need more than AAvailable, the minimums themselves).
std::vector<int> gmDialogFitColumns(const std::vector<int>& ADesign, const std::vector<int>& AMinimum, int AAvailable);

// A column of controls above OK (default) and Cancel.
class TgmSpreadSheetOkCancelDialogForm : public QDialog
{
public:
    explicit TgmSpreadSheetOkCancelDialogForm(QWidget* AOwner);

    QDialogButtonBox* Buttons() const { return FButtons; }
    // Wide enough for the window's title as well as its controls.
    QSize sizeHint() const override;

protected:
    // The controls go here, above the buttons.
    QVBoxLayout* Content() const { return FContent; }
    void SetButtonTexts(const TuiResourceString& AOK, const TuiResourceString& ACancel);

private:
    QVBoxLayout* FContent;
    QDialogButtonBox* FButtons;
};
