/*
 * Converts a printer page's stored integer lengths to millimetres, report units and a Qt page
 * layout, and takes a layout back from Qt. Outgoing lengths pass through ToMillimeters, which
 * resolves the page's unit; SetDMPaper and AssignPageLayout scale the other way. Changed calls
 * OnChange at once or, while an update is open, leaves a mark that the outermost EndUpdate
 * reports.
 */
#include "platform/printing/PrinterPage.h"

#include <QPageSize>

namespace {

constexpr double MillimetersPerInch = 25.4;
constexpr double ReportUnitsPerInch = 96;

} // namespace

bool TgmPrinterPageHeaderFooter::IsEmpty() const
{
    for (const QStringList& lines : Sections)
        for (const QString& line : lines)
            if (!line.isEmpty())
                return false;
    return true;
}

void TgmPrinterPage::Assign(const TgmPrinterPage& ASource)
{
    if (this == &ASource)
        return;
    // The copy below overwrites every member, so the handler, the lock depth and the pending mark
    // are set aside and put back; otherwise this page would take over ASource's handler and update
    // state.
    std::function<void()> onChange = std::move(OnChange);
    const int lockCount = FLockCount;
    const bool pending = FChangePending;
    *this = ASource;
    OnChange = std::move(onChange);
    FLockCount = lockCount;
    FChangePending = pending;
    Changed();
}

void TgmPrinterPage::EndUpdate()
{
    if (FLockCount > 0 && --FLockCount == 0 && FChangePending)
    {
        // Cleared before the call, so that a handler which opens and closes an update of its own
        // does not report the same change again.
        FChangePending = false;
        if (OnChange)
            OnChange();
    }
}

void TgmPrinterPage::Changed()
{
    if (FLockCount > 0)
        FChangePending = true;
    else if (OnChange)
        OnChange();
}

void TgmPrinterPage::SetDMPaper(int ACode)
{
    DMPaper = ACode;
    const QPageSize size(QPageSize::id(ACode));
    if (!size.isValid())
        return;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // Thousandths of the unit in one millimetre: A4 becomes 210000 x 297000 in millimetres and
    // 8268 x 11693 in inches.
    const double factor = Units == muInches ? 1000 / MillimetersPerInch : 1000;
    PageSize = QSize(qRound(mm.width() * factor), qRound(mm.height() * factor));
}

double TgmPrinterPage::ToMillimeters(int AValue) const
{
    return Units == muInches ? AValue / 1000.0 * MillimetersPerInch : AValue / 1000.0;
}

QPageLayout TgmPrinterPage::ToPageLayout() const
{
    // Rounding shifts inch sizes a little: 8268 x 11693 comes back as about 210.007 x 297.002 mm,
    // which the fuzzy match still takes for A4.
    const QPageSize size(QSizeF(ToMillimeters(PageSize.width()), ToMillimeters(PageSize.height())),
                         QPageSize::Millimeter, QString(), QPageSize::FuzzyOrientationMatch);
    // The report places everything inside the paper itself, margins
    // included; the layout asks for none so that the device does not move
    // the origin.
    return QPageLayout(size, Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void TgmPrinterPage::AssignPageLayout(const QPageLayout& ALayout)
{
    BeginUpdate();
    const TOrientation orientation = ALayout.orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
    if (orientation != Orientation)
    {
        Orientation = orientation;
        Changed();
    }
    // QPageSize answers the portrait size whatever the orientation.
    const QSizeF mm = ALayout.pageSize().size(QPageSize::Millimeter);
    const double factor = Units == muInches ? 1000 / MillimetersPerInch : 1000;
    const QSize size(qRound(mm.width() * factor), qRound(mm.height() * factor));
    if (size != PageSize)
    {
        PageSize = size;
        // The code is looked up only when the size differs, so a layout of the same size leaves
        // DMPaper alone.
        const int code = ALayout.pageSize().windowsId();
        DMPaper = code > 0 ? code : UserDefinedPaper;
        Changed();
    }
    EndUpdate();
}

double TgmPrinterPage::LengthInReportUnits(int AValue) const
{
    // With millimetres as the unit, 12700 is 12.7 mm, half an inch, and gives 48.
    return ToMillimeters(AValue) / MillimetersPerInch * ReportUnitsPerInch;
}

QSizeF TgmPrinterPage::PaperSizeInReportUnits() const
{
    const QSizeF portrait(LengthInReportUnits(PageSize.width()), LengthInReportUnits(PageSize.height()));
    return Orientation == poLandscape ? portrait.transposed() : portrait;
}
