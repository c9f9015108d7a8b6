#pragma once
// Writing references as text: column names (A..XFD, or numbers in R1C1
// style), one cell, an area from a rectangle or from two ends, and the sheet
// prefix ('Sheet name'!). Every origin is the row or column of the cell the
// reference is written for; relative parts are written from it. Building never
// fails: a reference that points before the sheet is written "#REF!".
//
// A sheet name written in apostrophes has its own apostrophes doubled
// ('It''s'!A1), so that the text reads back to the same sheet;
// gmSpreadSheetSplitViewReference is the matching reader.
//
// The forms that take a formula's link object instead of its prefix text live
// with the formula references, which own those links.

#include "platform/Geometry.h"
#include "platform/Set.h"
#include "spreadsheet/model/references/References.h"

#include <QString>

class IgmSpreadSheetViewCaption;

enum TgmSpreadSheetCellReferenceOption : quint8 { croAbsoluteColumn, croAbsoluteRow, croSheetName };
using TgmSpreadSheetCellReferenceOptions = TuiSet<TgmSpreadSheetCellReferenceOption>;

class TgmSpreadSheetColumnReferences
{
public:
    TgmSpreadSheetColumnReferences() = delete;

    // A1: the letters (0 is A, 16383 is XFD); R1C1: the number AIndex + 1.
    // Empty for a negative index.
    static QString NameByIndex(int AIndex, bool AR1C1ReferenceStyle = false);
    // A1: the name must be a whole-column reference (C, $C); R1C1: a positive
    // decimal number. Answers the 0-based column.
    static bool TryIndexByName(const QString& AName, int& AIndex, bool AR1C1ReferenceStyle = false);
    // As TryIndexByName; -1 on failure.
    static int IndexByName(const QString& AName, bool AR1C1ReferenceStyle = false);
};

class TgmSpreadSheetReferenceAsString
{
public:
    TgmSpreadSheetReferenceAsString() = delete;

    // One cell after the prefix text.
    static QString Build(const QString& APrefix, const TgmSpreadSheetReference& ARow,
                         const TgmSpreadSheetReference& AColumn, int ARowOrigin, int AColumnOrigin,
                         bool AR1C1ReferenceStyle);
    static void Build(QString& ABuffer, const QString& APrefix, const TgmSpreadSheetReference& ARow,
                      const TgmSpreadSheetReference& AColumn, int ARowOrigin, int AColumnOrigin,
                      bool AR1C1ReferenceStyle);
    // An area given as a rectangle of indexes, appended to ABuffer. Whole
    // rows and columns fold to 1:3 and B:D; the whole sheet is written as
    // A1:XFD1048576; a one-cell area as the cell.
    static void Build(QString& ABuffer, const QString& APrefix, const TRect& AArea, int ARowOrigin,
                      int AColumnOrigin, bool AR1C1ReferenceStyle);
    // An area given by its two ends.
    static QString BuildArea(const QString& APrefix1, const TgmSpreadSheetReference& ARow1,
                             const TgmSpreadSheetReference& AColumn1, const QString& APrefix2,
                             const TgmSpreadSheetReference& ARow2, const TgmSpreadSheetReference& AColumn2,
                             int ARowOrigin, int AColumnOrigin, bool AR1C1ReferenceStyle);
    static void BuildArea(QString& ABuffer, const QString& APrefix1, const TgmSpreadSheetReference& ARow1,
                          const TgmSpreadSheetReference& AColumn1, const QString& APrefix2,
                          const TgmSpreadSheetReference& ARow2, const TgmSpreadSheetReference& AColumn2,
                          int ARowOrigin, int AColumnOrigin, bool AR1C1ReferenceStyle);

    // The sheet prefix of a sheet ("" without one).
    static QString BuildViewReference(const IgmSpreadSheetViewCaption* AView);
    // "" for an empty name; otherwise the name, in apostrophes (its own
    // apostrophes doubled) when AIsDelimited, followed by "!".
    static QString BuildViewReference(const QString& AViewName, bool AIsDelimited = true);
    // True when any character of the name occurs in ABreakChars, or when
    // the bare name would read back as something else
    // (gmSpreadSheetViewNameNeedsQuotes).
    static bool CheckIfViewNameMustBeEscaped(const QString& AName, const QString& ABreakChars);
};

// The text of an area for dialogs and files; relative parts are written from
// row 0 and column 0, croSheetName puts the quoted sheet name in front.
QString gmSpreadSheetAreaReferenceToString(const TRect& AArea, bool AR1C1ReferenceStyle,
                                           TgmSpreadSheetCellReferenceOptions AOptions = {},
                                           const QString& AViewName = QString());
// The same without a sheet name, with explicit origins (negative: absolute).
QString gmSpreadSheetBuildAreaReference(const TRect& AArea, bool AR1C1ReferenceStyle, int ARowOrigin,
                                        int AColumnOrigin);

// True when a sheet name written bare before "!" would not read back as
// that name: it starts with a digit, or reads as a cell (A1), an R1C1
// reference (R1C1, R, C2) or a Boolean.
bool gmSpreadSheetViewNameNeedsQuotes(const QString& AName);
// True when the text reads as one cell in either reference style: A1, R1C1,
// R, C2 and the like.
bool gmSpreadSheetTextReadsAsCell(const QString& AText);

// Splits "Sheet1!A1" or "'It''s'!A1" into the sheet name (apostrophes
// undoubled) and the text after "!". Text without a sheet prefix gives an
// empty name and the whole text; false for an unclosed quoted name or a
// quoted name not followed by "!".
bool gmSpreadSheetSplitViewReference(const QString& AText, QString& AViewName, QString& AReference);
