/*
 * Shows one page of a report link at a time, drawn into an image that sits in a scroll area. The
 * tool bar actions change the page or the zoom through SetPageIndex and SetZoom, which clamp the
 * value, drop requests that change nothing and call UpdatePage to redraw the label and the image.
 * The constructor draws the first page at 100 percent, and the first show event then fits the
 * whole page into the window.
 */
#include "platform/widgets/PrintPreviewWindow.h"

#include "platform/Localizer.h"
#include "platform/printing/GridReportLink.h"
#include "platform/printing/PrintingMessages.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr int MinZoom = 25;
constexpr int MaxZoom = 400;
// Steps are added to the current zoom and not rounded to multiples: from 63 percent, zooming out
// gives 38 and then stops at 25.
constexpr int ZoomStep = 25;
// The window's size where the screen has room for it.
constexpr int PreferredWidth = 900;
constexpr int PreferredHeight = 1000;
// Room left on the screen for the window's frame and title.
constexpr int FrameAllowance = 40;

} // namespace

// One page drawn on white paper with a thin frame.
class TgmPSPreviewPage : public QWidget
{
public:
    explicit TgmPSPreviewPage(TAbstractgmGridReportLink& ALink) : FLink(ALink) {}

    void Show(int APageIndex, int AZoom)
    {
        const QSizeF paper = FLink.PrinterPage().PaperSizeInReportUnits() * AZoom / 100.0;
        // Rounding up keeps the last partial pixel: 793.7 units at 50 percent are 396.85, so 397
        // pixels. The minimum of 1 avoids a null image, on which no painter can work.
        FImage = QImage(std::max(1, qCeil(paper.width())), std::max(1, qCeil(paper.height())), QImage::Format_RGB32);
        // RenderPage gets no zoom argument; it can follow the zoom through the resolution set
        // here. At 100 percent this is 96 dots per inch, or 3780 per metre, and at 200 percent
        // 7559.
        const int dotsPerMeter = qRound(96 * AZoom / 100.0 / 0.0254);
        FImage.setDotsPerMeterX(dotsPerMeter);
        FImage.setDotsPerMeterY(dotsPerMeter);
        FImage.fill(Qt::white);
        {
            // The inner block ends this painter before the image is used for display.
            QPainter painter(&FImage);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            FLink.RenderPage(painter, APageIndex);
        }
        // Two extra pixels each way leave room for the one-pixel frame, which is why paintEvent
        // draws the image at (1, 1).
        setFixedSize(FImage.size() + QSize(2, 2));
        // Another page at the same zoom leaves the size unchanged, so the repaint must be asked
        // for.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(1, 1, FImage);
        painter.setPen(Qt::darkGray);
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }

private:
    TAbstractgmGridReportLink& FLink;
    QImage FImage;
};

TgmPSPreviewWindow::TgmPSPreviewWindow(TAbstractgmGridReportLink& ALink, QWidget* AParent)
    : QDialog(AParent), FLink(ALink)
{
    setObjectName(QStringLiteral("gmPSPreviewWindow"));
    setWindowTitle(sgmPSPreviewCaption.Text());
    auto* toolBar = new QToolBar(this);
    // SP_CustomBase serves as the mark for "no icon"; such an action keeps its text on the button.
    auto addAction = [&](const TuiResourceString& AText, const char* AName, std::function<void()> AHandler,
                         QStyle::StandardPixmap AIcon = QStyle::SP_CustomBase) {
        QAction* action = toolBar->addAction(AText.Text());
        action->setObjectName(QLatin1String(AName));
        action->setToolTip(AText.Text());
        if (AIcon != QStyle::SP_CustomBase)
        {
            // Navigation shows its glyph only; the text is the tool tip.
            action->setIcon(style()->standardIcon(AIcon));
            if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action)))
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        connect(action, &QAction::triggered, this, std::move(AHandler));
        return action;
    };
    // The callback is looked up at the click, so the caller may assign it after construction. An
    // empty one does nothing.
    addAction(sgmPSPreviewPrint, "actPrint", [this] {
        if (OnPrint)
            OnPrint();
    });
    addAction(sgmPSPreviewExportPdf, "actExportPdf", [this] {
        if (OnExportPdf)
            OnExportPdf();
    });
    toolBar->addSeparator();
    addAction(sgmPSPreviewFirstPage, "actFirstPage", [this] { SetPageIndex(0); }, QStyle::SP_MediaSkipBackward);
    // May ask for page -1; SetPageIndex clamps it, so the handlers need no range checks.
    addAction(sgmPSPreviewPriorPage, "actPriorPage", [this] { SetPageIndex(FPageIndex - 1); }, QStyle::SP_MediaSeekBackward);
    FPageLabel = new QLabel(toolBar);
    toolBar->addWidget(FPageLabel);
    addAction(sgmPSPreviewNextPage, "actNextPage", [this] { SetPageIndex(FPageIndex + 1); }, QStyle::SP_MediaSeekForward);
    addAction(sgmPSPreviewLastPage, "actLastPage", [this] { SetPageIndex(FLink.PageCount() - 1); }, QStyle::SP_MediaSkipForward);
    toolBar->addSeparator();
    addAction(sgmPSPreviewZoomOut, "actZoomOut", [this] { SetZoom(FZoom - ZoomStep); });
    addAction(sgmPSPreviewZoomIn, "actZoomIn", [this] { SetZoom(FZoom + ZoomStep); });
    toolBar->addSeparator();
    addAction(sgmPSPreviewClose, "actClose", [this] { reject(); });

    // Created without a parent; setWidget below hands its ownership to the scroll area.
    FPage = new TgmPSPreviewPage(FLink);
    FScrollArea = new QScrollArea(this);
    FScrollArea->setAlignment(Qt::AlignCenter);
    FScrollArea->setBackgroundRole(QPalette::Dark);
    FScrollArea->setWidget(FPage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addWidget(FScrollArea, 1);
    // A window taller or wider than the screen would hide part of the page
    // and the scroll bar that reaches it: the window keeps to the screen.
    QSize size(PreferredWidth, PreferredHeight);
    const QScreen* screen = AParent && AParent->screen() ? AParent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        // With 1366 by 728 pixels available, the window becomes 900 by 688.
        size = size.boundedTo(QSize(std::max(200, room.width() - FrameAllowance),
                                    std::max(200, room.height() - FrameAllowance)));
    }
    resize(size);
    // Called directly, because SetPageIndex(0) would return at once: the index is already 0.
    UpdatePage();
}

void TgmPSPreviewWindow::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    // The first time the window is laid out, the page opens whole (a
    // landscape page is wider than the window at its real size).
    if (FShown)
        return;
    FShown = true;
    SetZoom(WholePageZoom());
}

int TgmPSPreviewWindow::WholePageZoom() const
{
    const QSizeF paper = FLink.PrinterPage().PaperSizeInReportUnits();
    const QSize room = FScrollArea->maximumViewportSize() - QSize(4, 4);
    if (paper.isEmpty() || room.isEmpty())
        return FZoom;
    // The added 2 is the page's frame. Paper of 800 by 1100 units in room for 900 by 840 gives the
    // smaller of 1.12 and 0.762, so 76 percent; rounding down keeps the page inside.
    const double fit = std::min(room.width() / (paper.width() + 2), room.height() / (paper.height() + 2));
    return std::clamp(int(std::floor(fit * 100)), MinZoom, 100);
}

QWidget* TgmPSPreviewWindow::PageWidget() const
{
    return FPage;
}

void TgmPSPreviewWindow::SetPageIndex(int AValue)
{
    // With no pages the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; the inner max makes it 0.
    AValue = std::clamp(AValue, 0, std::max(0, FLink.PageCount() - 1));
    if (AValue == FPageIndex)
        return;
    FPageIndex = AValue;
    UpdatePage();
}

void TgmPSPreviewWindow::SetZoom(int AValue)
{
    AValue = std::clamp(AValue, MinZoom, MaxZoom);
    if (AValue == FZoom)
        return;
    FZoom = AValue;
    UpdatePage();
}

QString TgmPSPreviewWindow::PageText() const
{
    return FPageLabel->text();
}

void TgmPSPreviewWindow::UpdatePage()
{
    // Both numbers are shifted by the link's first page number: three pages starting at 5, with
    // the second one shown, give 6 and 7.
    FPageLabel->setText(sgmPSPreviewPageOf.Text().arg(FLink.StartPageIndex() + FPageIndex).arg(
        FLink.StartPageIndex() + std::max(0, FLink.PageCount() - 1)));
    FPage->Show(FPageIndex, FZoom);
}
