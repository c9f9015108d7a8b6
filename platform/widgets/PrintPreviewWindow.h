#pragma once
// The printing system's preview window: the pages of a report link drawn
// as they will print, with page navigation, zoom, and commands to print or
// export to PDF that the caller supplies.

#include <QDialog>
#include <functional>

class QLabel;
class QScrollArea;
class TAbstractgmGridReportLink;
class TgmPSPreviewPage;

class TgmPSPreviewWindow : public QDialog
{
    Q_OBJECT

public:
    // ALink must be built and outlive the window.
    TgmPSPreviewWindow(TAbstractgmGridReportLink& ALink, QWidget* AParent = nullptr);

    std::function<void()> OnPrint;
    std::function<void()> OnExportPdf;

    int PageIndex() const { return FPageIndex; }
    void SetPageIndex(int AValue);
    // Percent of the paper's real size.
    int Zoom() const { return FZoom; }
    void SetZoom(int AValue);
    QString PageText() const;
    // The page as it is drawn in the window, and the area that shows it.
    QWidget* PageWidget() const;
    QScrollArea* ScrollArea() const { return FScrollArea; }

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void UpdatePage();
    // The largest zoom up to the paper's real size at which the whole page
    // shows without scrolling.
    int WholePageZoom() const;

    TAbstractgmGridReportLink& FLink;
    TgmPSPreviewPage* FPage = nullptr;
    QScrollArea* FScrollArea = nullptr;
    QLabel* FPageLabel = nullptr;
    int FPageIndex = 0;
    int FZoom = 100;
    bool FShown = false;
};
