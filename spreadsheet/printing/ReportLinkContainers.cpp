// Floating objects of the printed sheet: each printable object becomes an
// image in a cell of an overlay, placed through the report cells under its
// corners.
#include "spreadsheet/printing/SpreadSheetReportLink.h"

#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/ContainerViewInfo.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The report and the sheet measure in pixels at 96 per inch.
constexpr double ReportResolution = 96;

TRect OuterRect(const QRectF& R)
{
    return TRect(int(std::floor(R.left())), int(std::floor(R.top())), int(std::ceil(R.right())),
                 int(std::ceil(R.bottom())));
}

// An unrotated, unflipped picture without crop, outline or fill of its own
// prints as its image: nothing drawn over it would change it.
const QImage* PlainPictureImage(const TgmSpreadSheetContainer* AContainer)
{
    const auto* picture = dynamic_cast<const TgmSpreadSheetPictureContainer*>(AContainer);
    if (!picture || !picture->Shape()->IsDefault() || picture->Picture()->CropMargins() != TRect())
        return nullptr;
    const TgmSpreadSheetContainerTransform* transform = picture->Transform();
    if (transform->RotationAngle() != 0 || transform->FlipHorizontally() || transform->FlipVertically())
        return nullptr;
    const TgmSmartImage* image = picture->Picture()->Image();
    return image && !image->Image().isNull() ? &image->Image() : nullptr;
}

// AImage scaled down, when needed, to at most the cap's number of pixels.
QImage CappedImage(const QImage& AImage)
{
    const qint64 pixels = qint64(AImage.width()) * AImage.height();
    if (pixels <= gmPSMaxContainerImagePixels)
        return AImage;
    const double factor = std::sqrt(double(gmPSMaxContainerImagePixels) / double(pixels));
    return AImage.scaled(std::max(1, int(AImage.width() * factor)), std::max(1, int(AImage.height() * factor)),
                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The image in shades of grey, its transparency kept.
QImage GrayscaleImage(const QImage& AImage)
{
    QImage result = CappedImage(AImage).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
        {
            const int gray = qGray(line[x]);
            line[x] = qRgba(gray, gray, gray, qAlpha(line[x]));
        }
    }
    return result;
}

} // namespace

bool TgmSpreadSheetAbstractReportLink::IsContainerPrintable(TgmSpreadSheetContainer* AContainer)
{
    return AContainer->Visible();
}

TRect TgmSpreadSheetAbstractReportLink::GetContainerBounds(TgmSpreadSheetContainerViewInfo& AViewInfo)
{
    // Unscrolled sheet pixels are the view info's space here: no origin to
    // move by.
    const TRect bounds = AViewInfo.Container()->Calculator()->CalculateBounds();
    AViewInfo.Calculate(QRectF(bounds.ToQRect()));
    return OuterRect(AViewInfo.VisualBounds());
}

TRect TgmSpreadSheetAbstractReportLink::GetContainersArea()
{
    TRect result(INT_MAX, INT_MAX, 0, 0);
    TgmSpreadSheetTableView* sheet = Sheet();
    const TgmSpreadSheetContainers* containers = sheet ? sheet->Containers() : nullptr;
    if (!containers)
        return result;
    for (int i = 0; i < containers->Count(); ++i)
    {
        TgmSpreadSheetContainer* container = containers->Items(i);
        if (!IsContainerPrintable(container))
            continue;
        std::unique_ptr<TgmSpreadSheetContainerViewInfo> viewInfo = gmSpreadSheetCreateContainerViewInfo(container);
        const TRect R = GetContainerBounds(*viewInfo);
        int row = 0, column = 0;
        if (sheet->GetCellAtAbsolutePoint(QPoint(std::max(R.Left, 0), std::max(R.Top, 0)), row, column))
        {
            result.Left = std::min(result.Left, column);
            result.Top = std::min(result.Top, row);
        }
        // The far edges are exclusive: an object that ends on a cell's edge
        // does not reach into the next cell.
        const QPoint far(std::max(R.Left, R.Right - 1), std::max(R.Top, R.Bottom - 1));
        if (sheet->GetCellAtAbsolutePoint(far, row, column))
        {
            result.Right = std::max(result.Right, column);
            result.Bottom = std::max(result.Bottom, row);
        }
    }
    return result;
}

void TgmSpreadSheetAbstractReportLink::BuildReportCellsIndex()
{
    FReportCellsIndexed = true;
    FReportColumns.clear();
    FReportRows.clear();
    const TgmReportCell& root = ReportCells().Cells();
    if (root.CellCount() == 0)
        return;
    for (const auto& row : root.Cells())
    {
        if (row->Data < 0 || row->Height() <= 0)
            continue;
        if (size_t(row->Data) >= FReportRows.size())
            FReportRows.resize(size_t(row->Data) + 1);
        const TRect R = row->AbsoluteRect();
        FReportRows[size_t(row->Data)] = {R.Top, R.Bottom};
    }
    // Every row has the same columns; the first one tells them.
    for (const auto& item : root.Cell(0)->DataItems())
    {
        if (!item->IsGridCellItem() || item->Width() <= 0)
            continue;
        const int column = static_cast<const TgmReportCellSSString&>(*item).RealCol;
        if (column < 0)
            continue;
        if (size_t(column) >= FReportColumns.size())
            FReportColumns.resize(size_t(column) + 1);
        const TRect R = item->AbsoluteRect();
        FReportColumns[size_t(column)] = {R.Left, R.Right};
    }
}

bool TgmSpreadSheetAbstractReportLink::GetReportCellBounds(int ARow, int ACol, TRect& R, bool AExpandMerged)
{
    if (AExpandMerged && Sheet())
    {
        const TRect area = Sheet()->MergedCells()->ExpandArea(ACol, ARow);
        TRect first, last;
        if ((area.Right > area.Left || area.Bottom > area.Top) &&
            GetReportCellBounds(area.Top, area.Left, first, false) &&
            GetReportCellBounds(area.Bottom, area.Right, last, false))
        {
            R = TRect(first.Left, first.Top, last.Right, last.Bottom);
            return true;
        }
    }
    if (!FReportCellsIndexed)
        BuildReportCellsIndex();
    const size_t column = size_t(ACol) + 1, row = size_t(ARow) + 1;
    if (ACol < 0 || ARow < 0 || column >= FReportColumns.size() || row >= FReportRows.size())
        return false;
    const TReportSpan& x = FReportColumns[column];
    const TReportSpan& y = FReportRows[row];
    if (x.First < 0 || y.First < 0)
        return false;
    R = TRect(x.First, y.First, x.Last, y.Last);
    return true;
}

bool TgmSpreadSheetAbstractReportLink::ConvertContainerPoint(TgmSpreadSheetTableView* AView, QPoint& P,
                                                             const QPoint& AProbe)
{
    int row = 0, column = 0;
    if (!AView->GetCellAtAbsolutePoint(AProbe, row, column))
        return false;
    const TRect C = AView->GetCellAbsoluteBounds(row, column, false);
    const double fx = double(P.x() - C.Left) / std::max(C.Right - C.Left, 1);
    const double fy = double(P.y() - C.Top) / std::max(C.Bottom - C.Top, 1);
    TRect Q;
    if (!GetReportCellBounds(row, column, Q, false))
        return false;
    P = QPoint(Q.Left + int(std::trunc((Q.Right - Q.Left) * fx)), Q.Top + int(std::trunc((Q.Bottom - Q.Top) * fy)));
    return true;
}

QPoint TgmSpreadSheetAbstractReportLink::GetContainersOffset()
{
    if (!GetShowHeadings())
        return QPoint();
    return QPoint(-GetColumnsWidth(1), -GetRowsHeight(1));
}

bool TgmSpreadSheetAbstractReportLink::ConvertContainerBounds(TgmSpreadSheetTableView* AView, TRect& R)
{
    QPoint topLeft(R.Left, R.Top), bottomRight(R.Right, R.Bottom);
    // A turned object may reach out over the sheet's top or left edge: that
    // corner is placed through the first row or column, outside its cell.
    const QPoint nearProbe(std::max(R.Left, 0), std::max(R.Top, 0));
    // The far corner is placed through the cell it closes, so that an object
    // ending on a cell's edge keeps its size when the next cell is not
    // printed.
    const QPoint farProbe(std::max({R.Left, R.Right - 1, 0}), std::max({R.Top, R.Bottom - 1, 0}));
    if (!ConvertContainerPoint(AView, topLeft, nearProbe) || !ConvertContainerPoint(AView, bottomRight, farProbe))
        return false;
    const QPoint offset = GetContainersOffset();
    R = TRect(topLeft.x() + offset.x(), topLeft.y() + offset.y(), bottomRight.x() + offset.x(),
              bottomRight.y() + offset.y());
    return true;
}

TgmReportCell* TgmSpreadSheetAbstractReportLink::CreateContainersHost(TgmReportCells& AReportCells)
{
    const TRect root = AReportCells.Cells().BoundsRect;
    TgmReportCell* host = AReportCells.AddOverlay()->AddCell();
    host->BoundsRect = TRect(root.Left + 1, root.Top + 1, root.Right, root.Bottom);
    if (GetShowHeadings())
    {
        host->BoundsRect.Left += GetColumnsWidth(1);
        host->BoundsRect.Top += GetRowsHeight(1);
    }
    host->CellSides = 0;
    host->Transparent = true;
    // An object reaching over the sheet's edge stops at the headings.
    host->ClipChildren = true;
    return host;
}

QImage TgmSpreadSheetAbstractReportLink::CreateContainerImage(TgmSpreadSheetContainerViewInfo& AViewInfo)
{
    if (const QImage* plain = PlainPictureImage(AViewInfo.Container()))
        return *plain;
    const QRectF visual = AViewInfo.VisualBounds();
    if (visual.width() <= 0 || visual.height() <= 0)
        return QImage();
    double scale = std::clamp(ContainerImageResolution, 1, gmPSMaxContainerImageResolution) / ReportResolution;
    const auto pixelsAt = [&visual](double AScale) { return visual.width() * AScale * visual.height() * AScale; };
    if (pixelsAt(scale) > double(gmPSMaxContainerImagePixels))
        scale *= std::sqrt(double(gmPSMaxContainerImagePixels) / pixelsAt(scale));
    if (double(FContainerImagePixels) + pixelsAt(scale) > double(ContainerImagesBudgetPixels))
        scale = std::min(scale, 1.0);
    const int width = std::max(1, int(std::floor(visual.width() * scale)));
    const int height = std::max(1, int(std::floor(visual.height() * scale)));
    FContainerImagePixels += qint64(width) * height;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // Text in the object keeps its size against the shapes at any scale.
    const int dotsPerMeter = qRound(ReportResolution / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(width / visual.width(), height / visual.height());
    painter.translate(-visual.left(), -visual.top());
    AViewInfo.Draw(painter, false);
    return image;
}

void TgmSpreadSheetAbstractReportLink::AddContainerImage(TgmReportCell& AHost, TgmSpreadSheetContainerViewInfo& AViewInfo)
{
    QImage image = CreateContainerImage(AViewInfo);
    if (image.isNull())
        return;
    if (GetGrayscaleImages())
        image = GrayscaleImage(image);
    auto* item = AHost.AddDataItem<TgmReportCellGraphic>();
    item->BoundsRect = TRect(0, 0, AHost.Width(), AHost.Height());
    item->Transparent = true;
    item->Image = std::move(image);
}

void TgmSpreadSheetAbstractReportLink::AddContainers(TgmReportCells& AReportCells)
{
    TgmSpreadSheetTableView* sheet = Sheet();
    const TgmSpreadSheetContainers* containers = sheet ? sheet->Containers() : nullptr;
    if (!containers || containers->Count() == 0)
        return;
    // Objects are drawn without their focus frame, so the sheet's focused
    // object needs no change for the time of the pass.
    for (int i = 0; i < containers->Count(); ++i)
    {
        TgmSpreadSheetContainer* container = containers->Items(i);
        if (!IsContainerPrintable(container))
            continue;
        std::unique_ptr<TgmSpreadSheetContainerViewInfo> viewInfo = gmSpreadSheetCreateContainerViewInfo(container);
        TRect R = GetContainerBounds(*viewInfo);
        if (!ConvertContainerBounds(sheet, R))
            continue;
        if (!FHostContainers)
            FHostContainers = CreateContainersHost(AReportCells);
        TgmReportCell* cell = FHostContainers->AddCell();
        cell->BoundsRect = R;
        cell->CellSides = 0;
        cell->Transparent = true;
        cell->ClipChildren = true;
        AddContainerImage(*cell, *viewInfo);
    }
}
