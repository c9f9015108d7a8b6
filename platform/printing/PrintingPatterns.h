#pragma once
// Edge and fill patterns of the printing system, and the factory that knows
// them by class name.
//
// A pattern is a class used through its class methods only; here each class
// is one constant descriptor, and "a pattern class" is a pointer to it. A
// descriptor names its base so that "is or derives from" questions (a solid
// edge, a double line) read as they do for classes.
//
// Edge pattern: Thickness lines across the edge; Size is the width along the
// edge and the height across it; Bits(i) is the 32-bit mask of row i across
// the edge, bit k (from the least significant) being pixel k along it, a set
// bit drawn in the border colour and a clear one in the background colour.
// A solid pattern is drawn as one filled band.
//
// Fill pattern: eight 16-bit rows of an 8 x 8 cell, bit c of a row being
// column c; a clear bit is painted in the pattern colour, a set bit in the
// background colour.
//
// The printing system brings the solid edge, the solid fill and the 50 %
// grey fill; the spreadsheet's printing registers the rest at start-up.

#include "platform/Localizer.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <array>
#include <vector>

struct TgmPSEdgePatternClass
{
    const char* ClassName;
    const TgmPSEdgePatternClass* Base;
    const TuiResourceString* NameText; // nullptr: the empty name
    int Thickness;
    QSize Size;                    // width along the edge x height across it
    std::array<quint32, 5> Rows;   // masks of the rows; rows past RowCount repeat the last
    int RowCount;
    bool Solid;

    QString Name() const { return NameText ? NameText->Text() : QString(); }
    quint32 Bits(int AIndex) const { return Rows[size_t(qBound(0, AIndex, RowCount - 1))]; }
    bool RequiredBrushOrigin() const { return !Solid; }
    bool RequiredScaling() const { return !Solid; }
    bool InheritsFrom(const TgmPSEdgePatternClass* AClass) const;
};

struct TgmPSFillPatternClass
{
    const char* ClassName;
    const TuiResourceString* NameText;
    std::array<quint16, 8> Bits;

    QString Name() const { return NameText ? NameText->Text() : QString(); }
    QSize Dimensions() const { return QSize(8, 8); }
    bool IsSolid() const;
    // The 8 x 8 cell in the two colours (ARGB32).
    QImage CreateImage(const QColor& APatternColor, const QColor& ABackgroundColor) const;
};

// The edge pattern as an image of one repeat along a horizontal edge (the
// pattern's width x its height); AVertical turns it for vertical edges.
QImage gmPSCreateEdgePatternImage(const TgmPSEdgePatternClass& APattern, const QColor& ALineColor,
                                  const QColor& ABackgroundColor, bool AVertical);

extern const TgmPSEdgePatternClass TgmPSEdgePattern;
extern const TgmPSEdgePatternClass TgmPSSolidEdgePattern;
extern const TgmPSFillPatternClass TgmPSSolidFillPattern;
extern const TgmPSFillPatternClass TgmPSGray50FillPattern;

// The registry of pattern classes. Registering a class twice keeps one entry.
class TgmPSPatternFactory
{
public:
    static TgmPSPatternFactory& Instance();

    void RegisterEdgePattern(const TgmPSEdgePatternClass* AClass);
    void UnregisterEdgePattern(const TgmPSEdgePatternClass* AClass);
    void RegisterFillPattern(const TgmPSFillPatternClass* AClass);
    void UnregisterFillPattern(const TgmPSFillPatternClass* AClass);

    const std::vector<const TgmPSEdgePatternClass*>& EdgePatterns() const { return FEdgePatterns; }
    const std::vector<const TgmPSFillPatternClass*>& FillPatterns() const { return FFillPatterns; }
    // By class name; nullptr when unknown.
    const TgmPSEdgePatternClass* FindEdgePattern(const QString& AClassName) const;
    const TgmPSFillPatternClass* FindFillPattern(const QString& AClassName) const;

private:
    TgmPSPatternFactory();
    std::vector<const TgmPSEdgePatternClass*> FEdgePatterns;
    std::vector<const TgmPSFillPatternClass*> FFillPatterns;
};
