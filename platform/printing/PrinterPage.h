#pragma once
// The printer page of a report link: paper, orientation, margins, header
// and footer distances, scaling, centring, page order, grey shading and the
// page header and footer (three sections of lines each). Lengths are
// integers in thousandths of the page's unit (millimetres unless set to
// inches).

#include <QPageLayout>
#include <QSize>
#include <QStringList>
#include <array>
#include <functional>

class TgmPrinterPageHeaderFooter
{
public:
    static constexpr int SectionCount = 3; // left, centre, right
    std::array<QStringList, SectionCount> Sections;
    bool AlignWithMargins = true;
    bool AdjustOnScale = true;

    bool IsEmpty() const;
    bool operator==(const TgmPrinterPageHeaderFooter&) const = default;
};

class TgmPrinterPage
{
public:
    enum TUnits : quint8 { muMillimeters, muInches };
    enum TOrientation : quint8 { poPortrait, poLandscape };
    enum TScaleMode : quint8 { smAdjust, smFit };
    enum TPageOrder : quint8 { poOverThenDown, poDownThenOver };
    // The printing system's code of a paper of the user's own size.
    static constexpr int UserDefinedPaper = 256;
    static constexpr int A4Paper = 9;

    TUnits Units = muMillimeters;
    int DMPaper = A4Paper;
    // Portrait width and height.
    QSize PageSize{210000, 297000};
    TOrientation Orientation = poPortrait;
    int MarginLeft = 12700, MarginTop = 12700, MarginRight = 12700, MarginBottom = 12700;
    int HeaderDistance = 6350, FooterDistance = 6350;
    TScaleMode ScaleMode = smAdjust;
    int ScaleFactor = 100;
    int FitToPagesHorizontally = 1, FitToPagesVertically = 1;
    bool CenterOnPageH = false, CenterOnPageV = false;
    TPageOrder PageOrder = poDownThenOver;
    bool GrayShading = false;
    TgmPrinterPageHeaderFooter PageHeader, PageFooter;

    // Takes every setting of ASource (not its change handler), reporting
    // one change.
    void Assign(const TgmPrinterPage& ASource);

    // Changes between these are reported once to OnChange.
    void BeginUpdate() { ++FLockCount; }
    void EndUpdate();
    void Changed();
    std::function<void()> OnChange;

    // Sets the paper by code, taking its size when the code is known.
    void SetDMPaper(int ACode);
    // A length of the page in millimetres.
    double ToMillimeters(int AValue) const;
    // The page with its orientation, in millimetres.
    QPageLayout ToPageLayout() const;
    // Takes the paper and orientation of ALayout (as a print dialog left
    // them); margins stay the page's own.
    void AssignPageLayout(const QPageLayout& ALayout);
    // Width and height of the paper as oriented, in report units.
    QSizeF PaperSizeInReportUnits() const;
    double LengthInReportUnits(int AValue) const;

private:
    int FLockCount = 0;
    bool FChangePending = false;
};
