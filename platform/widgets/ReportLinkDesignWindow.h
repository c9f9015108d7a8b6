#pragma once
// The printing system's designer of a report link: pages of settings that
// the link's own designer fills, a preview of the link's look, and OK,
// Cancel, Apply and Restore Defaults.
//
// The designer edits the link as the user goes, so that the preview and a
// print started from the window show the changes; Cancel (and closing the
// window) puts back what the window opened with or last applied.

#include <QDialog>
#include <functional>

class QGroupBox;
class QHBoxLayout;
class QPainter;
class QPushButton;
class QTabWidget;

class TStandardgmReportLinkDesignWindow : public QDialog
{
    Q_OBJECT

public:
    explicit TStandardgmReportLinkDesignWindow(QWidget* AParent = nullptr);

    QTabWidget* PageControl() const { return FPageControl; }
    // The preview's frame and the panel inside it that paints the preview.
    QGroupBox* PreviewBox() const { return FPreviewBox; }
    QWidget* PreviewPanel() const { return FPreviewPanel; }

    bool Modified() const { return FModified; }
    void SetModified(bool AValue);
    // True while the controls take the link's values: their change
    // handlers then do nothing.
    bool IsLoading() const { return FLoadingCount > 0; }

    // Loads the link's values into the controls and sets their enabling.
    void Initialize();
    void Apply();
    void RestoreDefaults();

    void accept() override;
    void reject() override;

protected:
    virtual void LoadValues() {}
    virtual void UpdateControlsState() {}
    // Puts the link back as the window opened with it, or last applied.
    virtual void DoCancel() {}
    // Keeps the link's current settings as the ones Cancel goes back to.
    virtual void DoApply() {}
    virtual void DoRestoreDefaults() {}
    virtual void PaintPreview(QPainter& APainter, const QRect& ABounds) {}
    void UpdatePreview();
    // The row of buttons, for a designer's own.
    QHBoxLayout* ButtonsLayout() const { return FButtons; }

private:
    QTabWidget* FPageControl = nullptr;
    QGroupBox* FPreviewBox = nullptr;
    QWidget* FPreviewPanel = nullptr;
    QHBoxLayout* FButtons = nullptr;
    QPushButton* FApplyButton = nullptr;
    bool FModified = false;
    int FLoadingCount = 0;
};
