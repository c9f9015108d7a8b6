#pragma once
// The printing system's paper list and the two length units the page setup
// shows margins in.
//
// Papers carry the Windows paper codes that the file formats store (1
// Letter, 9 A4, ...); Qt maps each code to its page size and gives the name.
// Code 256 stands for a paper of the user's own size: it closes the list so
// that a sheet holding a custom size still has an entry to show.

#include <QLocale>
#include <QSizeF>
#include <QString>
#include <vector>

struct TgmPaper
{
    int DMPaper = 0;
    QString Name;
    // Portrait width and height in millimetres (empty for the custom size).
    QSizeF SizeMM;
};

class TgmPapers
{
public:
    static constexpr int CustomPaper = 256;

    TgmPapers() = delete;

    // Every paper Qt knows a code for, in code order, then the custom size.
    static const std::vector<TgmPaper>& Items();
    // The index in Items of the paper with that code; -1 when none.
    static int FindByDMPaper(int ACode);
};

// Margins are kept in inches; the dialog shows them in the unit of the
// user's measurement system.
class TgmCustomUnits
{
public:
    virtual ~TgmCustomUnits() = default;
    virtual double FromInches(double AValue) const = 0;
    virtual double ToInches(double AValue) const = 0;
    // The spin step in this unit.
    virtual double Step() const = 0;
    virtual bool IsInches() const = 0;
};

class TgmInchesUnits : public TgmCustomUnits
{
public:
    double FromInches(double AValue) const override { return AValue; }
    double ToInches(double AValue) const override { return AValue; }
    double Step() const override { return 0.25; }
    bool IsInches() const override { return true; }
    static const TgmInchesUnits& Instance();
};

class TgmMillimetersUnits : public TgmCustomUnits
{
public:
    static constexpr double MillimetersPerInch = 25.4;
    double FromInches(double AValue) const override { return AValue * MillimetersPerInch; }
    double ToInches(double AValue) const override { return AValue / MillimetersPerInch; }
    double Step() const override { return 0.5; }
    bool IsInches() const override { return false; }
    static const TgmMillimetersUnits& Instance();
};

// Inches for a locale of the U.S. measurement system, millimetres otherwise.
const TgmCustomUnits& gmUnitsForLocale(const QLocale& ALocale);

// The default page of the printing system: its paper code and margins in
// thousandths of an inch (top, bottom, left, right half an inch; header
// and footer a quarter). Letter in a U.S. locale, A4 elsewhere.
struct TgmDefaultPageInfo
{
    int DMPaper = 9;
    int MarginTop = 500, MarginBottom = 500, MarginLeft = 500, MarginRight = 500;
    int MarginHeader = 250, MarginFooter = 250;
};

class TgmPrintingDefaults
{
public:
    TgmPrintingDefaults() = delete;
    static TgmDefaultPageInfo GetDefaultPageInfo(const QLocale& ALocale = QLocale());
};
