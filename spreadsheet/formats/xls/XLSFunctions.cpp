/*
 * Answers two questions about BIFF8 functions from constant tables: which number and fixed
 * argument count a built-in function has, and whether a name is in the add-in list. Numbers and
 * add-in names are found by binary search, so both tables must stay in ascending order when an
 * entry is added; built-in names are searched from row to row. Names go through one comparison
 * that ignores case. Nothing is allocated or changed, so a pointer handed out stays valid for the
 * whole run and must not be freed.
 */
#include "spreadsheet/formats/xls/XLSFunctions.h"

#include <QString>
#include <algorithm>
#include <iterator>

namespace {

// By number. The rows of the function table without a parameter list, with
// the counts BIFF8 fixes for them, and the built-in functions the table has
// no row for (CONFIDENCE, DATEDIF).
constexpr TgmXLSBuiltInFunction gmXLSBuiltInFunctions[] = {
    {40, "DCOUNT", 3},        {41, "DSUM", 3},         {42, "DAVERAGE", 3},     {43, "DMIN", 3},
    {44, "DMAX", 3},          {45, "DSTDEV", 3},       {47, "DVAR", 3},         {61, "MIRR", 3},
    {86, "TYPE", 1},          {142, "SLN", 3},         {143, "SYD", 4},         {163, "MDETERM", 1},
    {164, "MINVERSE", 1},     {189, "DPRODUCT", 3},    {195, "DSTDEVP", 3},     {196, "DVARP", 3},
    {199, "DCOUNTA", 3},      {207, "REPLACEB", 4},    {210, "MIDB", 3},        {211, "LENB", 1},
    {214, "ASC", 1},          {215, "DBCS", 1},        {235, "DGET", 3},        {244, "INFO", 1},
    {252, "FREQUENCY", 2},    {261, "ERROR.TYPE", 1},  {277, "CONFIDENCE", 3},  {278, "CRITBINOM", 3},
    {281, "FDIST", 3},        {282, "FINV", 3},        {283, "FISHER", 1},      {284, "FISHERINV", 1},
    {290, "LOGNORMDIST", 3},  {291, "LOGINV", 3},      {292, "NEGBINOMDIST", 3}, {306, "CHITEST", 2},
    {310, "FTEST", 2},        {316, "TTEST", 4},       {331, "TRIMMEAN", 2},    {350, "ISPMT", 4},
    {351, "DATEDIF", 3},      {360, "PHONETIC", 1},    {368, "BAHTTEXT", 1},
};

// Sorted.
const char* const gmXLSAddInFunctions[] = {
    "ACCRINT",     "ACCRINTM",    "AMORDEGRC",  "AMORLINC",   "BESSELI",    "BESSELJ",     "BESSELK",
    "BESSELY",     "BIN2DEC",     "BIN2HEX",    "BIN2OCT",    "COMPLEX",    "CONVERT",     "COUPDAYBS",
    "COUPDAYS",    "COUPDAYSNC",  "COUPNCD",    "COUPNUM",    "COUPPCD",    "CUMIPMT",     "CUMPRINC",
    "DEC2BIN",     "DEC2HEX",     "DEC2OCT",    "DELTA",      "DISC",       "DOLLARDE",    "DOLLARFR",
    "DURATION",    "EDATE",       "EFFECT",     "EOMONTH",    "ERF",        "ERFC",        "FACTDOUBLE",
    "FVSCHEDULE",  "GCD",         "GESTEP",     "HEX2BIN",    "HEX2DEC",    "HEX2OCT",     "IMABS",
    "IMAGINARY",   "IMARGUMENT",  "IMCONJUGATE", "IMCOS",     "IMDIV",      "IMEXP",       "IMLN",
    "IMLOG10",     "IMLOG2",      "IMPOWER",    "IMPRODUCT",  "IMREAL",     "IMSIN",       "IMSQRT",
    "IMSUB",       "IMSUM",       "INTRATE",    "ISEVEN",     "ISODD",      "LCM",         "MDURATION",
    "MROUND",      "MULTINOMIAL", "NETWORKDAYS", "NOMINAL",   "OCT2BIN",    "OCT2DEC",     "OCT2HEX",
    "ODDFPRICE",   "ODDFYIELD",   "ODDLPRICE",  "ODDLYIELD",  "PRICE",      "PRICEDISC",   "PRICEMAT",
    "QUOTIENT",    "RANDBETWEEN", "RECEIVED",   "SERIESSUM",  "SQRTPI",     "TBILLEQ",     "TBILLPRICE",
    "TBILLYIELD",  "WEEKNUM",     "WORKDAY",    "XIRR",       "XNPV",       "YEARFRAC",    "YIELD",
    "YIELDDISC",   "YIELDMAT",
};

// The sign tells where AName sorts against AEntry: negative before it, zero equal but for case,
// positive after it.
int CompareName(QStringView AName, const char* AEntry)
{
    return AName.compare(QLatin1StringView(AEntry), Qt::CaseInsensitive);
}

} // namespace

const TgmXLSBuiltInFunction* gmXLSFindBuiltInFunction(int AID)
{
    // Lands on the first row whose ID is not below AID: 45 stops at DSTDEV, while 46 stops at the
    // row of 47.
    const auto it = std::lower_bound(std::begin(gmXLSBuiltInFunctions), std::end(gmXLSBuiltInFunctions), AID,
                                     [](const TgmXLSBuiltInFunction& AItem, int AValue) { return AItem.ID < AValue; });
    // A landing place is not yet a match: 46 has landed on 47 and 369 on the end, so both give
    // null. The end test comes first because the end iterator must not be read.
    return it != std::end(gmXLSBuiltInFunctions) && it->ID == AID ? &*it : nullptr;
}

const TgmXLSBuiltInFunction* gmXLSFindBuiltInFunction(QStringView AName)
{
    // The rows are ordered by number, not by name (DSTDEV stands before CONFIDENCE), so a binary
    // search by name would miss entries.
    for (const TgmXLSBuiltInFunction& function : gmXLSBuiltInFunctions)
        if (CompareName(AName, function.Name) == 0)
            return &function;
    return nullptr;
}

bool gmXLSIsAddInFunction(QStringView AName)
{
    // CompareName takes the name first, so a positive result means that the entry sorts before it.
    // The name "edit" passes EDATE and stops at EFFECT, which differs, so the answer is false.
    const auto it = std::lower_bound(std::begin(gmXLSAddInFunctions), std::end(gmXLSAddInFunctions), AName,
                                     [](const char* AEntry, QStringView AValue) { return CompareName(AValue, AEntry) > 0; });
    return it != std::end(gmXLSAddInFunctions) && CompareName(AName, *it) == 0;
}
