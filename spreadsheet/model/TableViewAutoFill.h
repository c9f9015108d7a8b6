#pragma once
// Auto-fill: extending the cells of a source area into the neighbouring
// cells in one direction. Numbers continue their least-squares line, a
// number inside a text counts on ("Item 9" -> "Item 10"; quarters wrap from
// 4 to 1), dates and times continue by their regular step in days, months
// or milliseconds, and everything else (texts, formulas, booleans, blanks)
// repeats in a cycle together with styles and merged areas.
//
// The source is cut into lines along the direction of filling and each line
// into ranges of compatible neighbouring cells; a range of numbers, numbers
// in texts or dates gets a pattern, which writes one step of its series per
// target cell it serves. Targets are visited outwards from the source, so
// each pattern receives its cells in order.
//
// A date source whose dates are a whole number of months apart (the same day
// of the month, or the last day of each) is a series of months even when
// the day gaps differ: 1 Jan, 1 Feb, 1 Mar goes on with 1 Apr.

#include "platform/Geometry.h"
#include "spreadsheet/model/TableViewHelper.h"

#include <QString>
#include <memory>
#include <vector>

enum TgmSpreadSheetAutoFillingDataType : quint8 {
    afdtText,
    afdtTextWithNumbers,
    afdtDateTime,
    afdtNumeric,
    afdtFormula
};

struct TgmSpreadSheetAutoFillingCellInfo
{
    TgmSpreadSheetAutoFillingDataType DataType = afdtText;
    QString PatternPrefixPart;
    QString PatternSuffixPart;

    bool IsCompatible(const TgmSpreadSheetAutoFillingCellInfo& AInfo) const;
};

// Patterns of one family serve each other's lone numbers.
enum TgmSpreadSheetAutoFillingPatternFamily : quint8 { afpfNumeric, afpfDateTime };

// One series: writes its next value into a target cell.
class TgmSpreadSheetAutoFillingPattern
{
public:
    virtual ~TgmSpreadSheetAutoFillingPattern() = default;
    virtual void CalculateValue(TgmSpreadSheetCell& ACell) = 0;
    // A single cell still makes a series.
    virtual bool IsLoner() const { return true; }
    // Patterns of the same family (a numeric-in-text pattern is numeric).
    virtual TgmSpreadSheetAutoFillingPatternFamily Family() const = 0;
};

class TgmSpreadSheetAutoFillingPatternNumericSequence : public TgmSpreadSheetAutoFillingPattern
{
public:
    TgmSpreadSheetAutoFillingPatternNumericSequence(TgmSpreadSheetTableView* AView, TgmSpreadSheetFillDirection ADirection,
                                                    const TRect& ASourceArea);
    void CalculateValue(TgmSpreadSheetCell& ACell) override;
    bool IsLoner() const override { return false; }
    TgmSpreadSheetAutoFillingPatternFamily Family() const override { return afpfNumeric; }

protected:
    TgmSpreadSheetAutoFillingPatternNumericSequence(TgmSpreadSheetFillDirection ADirection);
    void AddValues(TgmSpreadSheetTableView* AView, const TRect& ASourceArea);
    virtual double GetValue(const TgmSpreadSheetCell& ACell) { return ACell.GetAsFloat(); }
    void AddValue(double AValue);
    double NextValue();

private:
    int FIndex = 0;
    bool FReversed = false;
    double FSumX = 0;
    double FSumY = 0;
    double FSumXY = 0;
    double FSumSquareX = 0;
};

class TgmSpreadSheetAutoFillingPatternNumericInTextSequence : public TgmSpreadSheetAutoFillingPatternNumericSequence
{
public:
    TgmSpreadSheetAutoFillingPatternNumericInTextSequence(TgmSpreadSheetTableView* AView, const TRect& ASourceArea,
                                                          TgmSpreadSheetFillDirection ADirection,
                                                          const TgmSpreadSheetAutoFillingCellInfo& AInfo);
    void CalculateValue(TgmSpreadSheetCell& ACell) override;
    bool IsLoner() const override { return true; }

protected:
    double GetValue(const TgmSpreadSheetCell& ACell) override;

private:
    QString FPatternPrefixPart;
    QString FPatternSuffixPart;
    bool FIsQuarterTemplate = false;
};

class TgmSpreadSheetAutoFillingPatternDateTimeSequence : public TgmSpreadSheetAutoFillingPattern
{
public:
    struct TDistance
    {
        qint32 Days = 0;
        qint64 MilliSeconds = 0;
        qint32 Months = 0;

        // Each part that differs from ASource's becomes 0.
        void Combine(const TDistance& ASource);
        bool IsAssigned() const { return Days >= 1 || MilliSeconds > 0 || Months >= 1; }
    };

    TgmSpreadSheetAutoFillingPatternDateTimeSequence(TgmSpreadSheetTableView* AView, const TRect& ASourceArea,
                                                     TgmSpreadSheetFillDirection ADirection);
    void CalculateValue(TgmSpreadSheetCell& ACell) override;
    TgmSpreadSheetAutoFillingPatternFamily Family() const override { return afpfDateTime; }
    const TDistance& Distance() const { return FDistance; }

    // Whether the cell's number format shows the date part and the time part.
    static bool ShowsDate(const TgmSpreadSheetCell& ACell);
    static bool ShowsTime(const TgmSpreadSheetCell& ACell);
    static TDistance CalculateDistance(double APrevious, double ACurrent);

private:
    double GetValue(const TgmSpreadSheetCell& ACell) const;
    void CalculateDistance(TgmSpreadSheetTableView* AView, const TRect& ASourceArea,
                           TgmSpreadSheetFillDirection ADirection);

    TDistance FDistance;
    int FIndex = 0;
    double FInitialDate = 0;
};

// The source cells a range covers and its pattern (none: the cells repeat).
struct TgmSpreadSheetAutoFillingRange
{
    TRect Area;
    std::unique_ptr<TgmSpreadSheetAutoFillingPattern> Pattern;
};

class TgmSpreadSheetAutoFillingRanges
{
public:
    explicit TgmSpreadSheetAutoFillingRanges(TgmSpreadSheetTableView* AView) : FView(AView) {}
    void Initialize(const TRect& ASourceArea, TgmSpreadSheetFillDirection ADirection);
    // Gives the target cell the value of its source position.
    void ApplyTo(TgmSpreadSheetCell& ACell);
    const std::vector<TgmSpreadSheetAutoFillingRange>& Ranges() const { return FList; }

    static TgmSpreadSheetAutoFillingCellInfo GetCellInfo(const TgmSpreadSheetCell* ACell);

private:
    std::unique_ptr<TgmSpreadSheetAutoFillingPattern> CreatePattern(const TRect& AArea);
    QPoint GetPatternPosition(const TgmSpreadSheetCell& ACell) const;
    void BuildRanges();
    void BuildLine(int ALine);
    void CloseRange(int& AStart, int& AEnd, int ALine);
    void AddRange(int ALine, int AFirst, int ALast);
    void PostProcessLine(size_t AFirstRange);
    bool IsLoneNumber(const TgmSpreadSheetAutoFillingRange& ARange) const;
    TRect LineArea(int ALine, int AFirst, int ALast) const;
    void ApplyRange(const TgmSpreadSheetAutoFillingRange& ARange, const QPoint& APosition, TgmSpreadSheetCell& ACell);

    TgmSpreadSheetTableView* FView;
    TgmSpreadSheetFillDirection FDirection = fdNone;
    TRect FSourceArea;
    std::vector<TgmSpreadSheetAutoFillingRange> FList;
    // The range last found: neighbouring targets usually share it.
    size_t FLastRange = 0;
};

class TgmSpreadSheetTableViewAutoFillingHelper : public TgmSpreadSheetCustomTableViewHelper
{
public:
    using TgmSpreadSheetCustomTableViewHelper::TgmSpreadSheetCustomTableViewHelper;
    // Fills ACount rows or columns beside ASourceArea in ADirection.
    void Fill(const TRect& ASourceArea, TgmSpreadSheetFillDirection ADirection, int ACount);
};

// Fill down and fill right: the first row (column) of each selected area is
// copied into the rest of it; a one-row (one-column) area takes the row
// above (the column to the left).
class TgmSpreadSheetTableViewFillCellsHelper : public TgmSpreadSheetCustomTableViewHelper
{
public:
    using TgmSpreadSheetCustomTableViewHelper::TgmSpreadSheetCustomTableViewHelper;
    void FillCells(bool AToDown);
    void FillCells(const TRect& AArea, bool AToDown);
};
