#pragma once
// The custom header and footer editor: the three sections of the common
// header and footer in six boxes, and buttons that insert the page number,
// page total, date, time and sheet name codes at the caret. Modal; the
// options handed in change only on OK.

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class TgmSpreadSheetTableView;
class TgmSpreadSheetTableViewOptionsPrintHeaderFooter;

class TgmSpreadSheetPageSetupHeaderFooterDialogForm : public QDialog
{
    Q_OBJECT

public:
    // The boxes: header left, center, right, then footer left, center, right.
    enum TBox { bxLeftHeader, bxCenterHeader, bxRightHeader, bxLeftFooter, bxCenterFooter, bxRightFooter, bxCount };

    explicit TgmSpreadSheetPageSetupHeaderFooterDialogForm(QWidget* AOwner);

    void Initialize(TgmSpreadSheetTableView* ASheet);
    void Load(const TgmSpreadSheetTableViewOptionsPrintHeaderFooter& AOptions);
    // Every section is written, so both texts become assigned.
    void Save(TgmSpreadSheetTableViewOptionsPrintHeaderFooter& AOptions) const;

    QPlainTextEdit* Box(TBox AIndex) const { return FBoxes[size_t(AIndex)]; }
    // The frames that name the two rows of boxes.
    QGroupBox* HeaderGroup() const { return FGroups[0]; }
    QGroupBox* FooterGroup() const { return FGroups[1]; }
    // Puts ACode at the caret of the box last focused, else of the center
    // header box.
    void InsertCode(const QString& ACode);

protected:
    void changeEvent(QEvent* AEvent) override;

private:
    void ApplyLocalizations();

    TgmSpreadSheetTableView* FSheet = nullptr;
    std::array<QPlainTextEdit*, bxCount> FBoxes{};
    std::array<QLabel*, bxCount> FLabels{};
    std::array<QGroupBox*, 2> FGroups{};
    QLabel* FDescription = nullptr;
};

// Edits the common header and footer of AOptions; True after OK.
bool ShowPageSetupHeaderFooterDialog(QWidget* AOwner, TgmSpreadSheetTableView* ASheet,
                                     TgmSpreadSheetTableViewOptionsPrintHeaderFooter& AOptions);
