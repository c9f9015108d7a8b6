#pragma once
// The BIFF8 record ids and option bits that the XLS reader and writer
// share.

#include <QtGlobal>

#include <array>
#include <iterator>

enum : quint16 {
    gmXLSBOF = 0x0809,
    gmXLSEOF = 0x000A,
    gmXLSBoundSheet = 0x0085,
    gmXLSSupBook = 0x01AE,
    gmXLSExternSheet = 0x0017,
    gmXLSExternName = 0x0023,
    gmXLSLbl = 0x0018,
    gmXLSWindow1 = 0x003D,
    gmXLSDate1904 = 0x0022,
    gmXLSCalcCount = 0x000C,
    gmXLSCalcMode = 0x000D,
    gmXLSCalcIter = 0x0011,
    gmXLSFilePass = 0x002F,
    gmXLSSST = 0x00FC,
    gmXLSPalette = 0x0092,
    gmXLSFont = 0x0031,
    gmXLSFormat = 0x041E,
    gmXLSXF = 0x00E0,
    gmXLSBlank = 0x0201,
    gmXLSMulBlank = 0x00BE,
    gmXLSNumber = 0x0203,
    gmXLSRK = 0x027E,
    gmXLSMulRk = 0x00BD,
    gmXLSBoolErr = 0x0205,
    gmXLSLabel = 0x0204,
    gmXLSRString = 0x00D6,
    gmXLSLabelSst = 0x00FD,
    gmXLSFormula = 0x0006,
    gmXLSString = 0x0207,
    gmXLSArray = 0x0221,
    gmXLSShrFmla = 0x04BC,
    gmXLSRow = 0x0208,
    gmXLSColInfo = 0x007D,
    gmXLSDefColWidth = 0x0055,
    gmXLSStandardWidth = 0x0099,
    gmXLSDefaultRowHeight = 0x0225,
    gmXLSMergeCells = 0x00E5,
    gmXLSWindow2 = 0x023E,
    gmXLSPane = 0x0041,
    gmXLSSelection = 0x001D,
    gmXLSScl = 0x00A0,
    gmXLSSetup = 0x00A1,
    gmXLSLeftMargin = 0x0026,
    gmXLSRightMargin = 0x0027,
    gmXLSTopMargin = 0x0028,
    gmXLSBottomMargin = 0x0029,
    gmXLSHeader = 0x0014,
    gmXLSFooter = 0x0015,
    gmXLSHCenter = 0x0083,
    gmXLSVCenter = 0x0084,
    gmXLSPrintGridLines = 0x002B,
    gmXLSPrintHeaders = 0x002A,
    gmXLSWsBool = 0x0081,
    gmXLSHorizontalPageBreaks = 0x001B,
    gmXLSVerticalPageBreaks = 0x001A,
    gmXLSProtect = 0x0012,
    gmXLSPassword = 0x0013,
    gmXLSHLink = 0x01B8,
    gmXLSTheme = 0x0896,
    gmXLSFeatHdr = 0x0867,
    gmXLSHLinkTooltip = 0x0800,
    gmXLSXFExt = 0x087D,
    gmXLSXFCRC = 0x087C,
    gmXLSStyle = 0x0293,
    gmXLSTabId = 0x013D,
    gmXLSRecalcId = 0x01C1,
    gmXLSExtSST = 0x00FF,
    gmXLSIndex = 0x020B,
    gmXLSRefMode = 0x000F,
    gmXLSGuts = 0x0080,
    gmXLSDimensions = 0x0200,
    gmXLSCondFmt = 0x01B0,
    gmXLSCF = 0x01B1,
    gmXLSCFEx = 0x087B,
    gmXLSObj = 0x005D,
    gmXLSTxO = 0x01B6,
    gmXLSNote = 0x001C,
    gmXLSMsoDrawing = 0x00EC,
    gmXLSMsoDrawingGroup = 0x00EB,
    gmXLSHighestRecord = 0x0896,
};

// CF condition types.
constexpr quint8 gmXLSCFCellValue = 1;
constexpr quint8 gmXLSCFFormula = 2;

// Window2 option bits.
constexpr quint16 gmXLSWindowShowFormulas = 0x0001;
constexpr quint16 gmXLSWindowGridLines = 0x0002;
constexpr quint16 gmXLSWindowHeaders = 0x0004;
constexpr quint16 gmXLSWindowFrozen = 0x0008;
constexpr quint16 gmXLSWindowZeroValues = 0x0010;
constexpr quint16 gmXLSWindowDefaultGridColor = 0x0020;
constexpr quint16 gmXLSWindowRightToLeft = 0x0040;
// Grid colour indexes that mean the system's colour.
constexpr quint32 gmXLSAutomaticColorIndex = 64;

// Setup option bits.
constexpr quint16 gmXLSSetupOverThenDown = 0x0001;
constexpr quint16 gmXLSSetupPortrait = 0x0002;
constexpr quint16 gmXLSSetupNoPrinterSettings = 0x0004;
constexpr quint16 gmXLSSetupBlackAndWhite = 0x0008;
constexpr quint16 gmXLSSetupDraft = 0x0010;
constexpr quint16 gmXLSSetupNoOrientation = 0x0040;
constexpr quint16 gmXLSSetupUseFirstPageNumber = 0x0080;
// WsBool bits.
constexpr quint16 gmXLSWsBoolRowSumsBelow = 0x0040;
constexpr quint16 gmXLSWsBoolColumnSumsRight = 0x0080;
constexpr quint16 gmXLSWsBoolFitToPage = 0x0100;

// Substreams and versions of BOF, and the option values the reader and the
// writer both use.
constexpr quint16 gmXLSBIFF8Version = 0x0600;
constexpr quint16 gmXLSGlobalsSubstream = 0x0005;
constexpr quint16 gmXLSWorksheetSubstream = 0x0010;
constexpr quint16 gmXLSEncryptionRC4 = 0x0001;
constexpr quint16 gmXLSSupBookSelf = 0x0401;
constexpr quint16 gmXLSNameBuiltIn = 0x0020;
// The one-character codes of the built-in print area and print titles names.
constexpr quint8 gmXLSPrintAreaCode = 0x06;
constexpr quint8 gmXLSPrintTitlesCode = 0x07;
// The XF table: 15 style XFs, then the default cell XF.
constexpr int gmXLSDefaultXF = 15;
constexpr int gmXLSDefaultFontRecords = 5;
// Cell formats past this are not written: an XF index must fit the 12 bits
// that rows keep it in, and XFCRC counts no further.
constexpr int gmXLSMaxXFCount = 4050;
// The collapsed flags of ROW and COLINFO.
constexpr quint16 gmXLSRowCollapsed = 0x0010;
constexpr quint16 gmXLSColumnCollapsed = 0x1000;
// COLINFO: the column has a width of its own (not the sheet's default).
constexpr quint16 gmXLSColumnWidthSet = 0x0002;
// The kind of a formula's cached result that is not a number.
enum : quint8 { gmXLSResultString = 0, gmXLSResultBoolean = 1, gmXLSResultError = 2, gmXLSResultEmpty = 3 };

// ptg bytes of formulas (reference class where a class applies).
enum : quint8 {
    gmPtgExp = 0x01,
    // The binary operators, in this order: + - * / ^ & < <= = >= > <>, the
    // intersection (a space), the union (a comma) and the range (a colon).
    gmPtgAdd = 0x03,
    gmPtgUnion = 0x10,
    gmPtgRange = 0x11,
    gmPtgUplus = 0x12,
    gmPtgUminus = 0x13,
    gmPtgPercent = 0x14,
    gmPtgParen = 0x15,
    gmPtgMissArg = 0x16,
    gmPtgStr = 0x17,
    gmPtgAttr = 0x19,
    gmPtgErr = 0x1C,
    gmPtgBool = 0x1D,
    gmPtgInt = 0x1E,
    gmPtgNum = 0x1F,
    gmPtgArray = 0x20,
    gmPtgFunc = 0x21,
    gmPtgFuncVar = 0x22,
    gmPtgName = 0x23,
    gmPtgRef = 0x24,
    gmPtgArea = 0x25,
    gmPtgMemArea = 0x26,
    gmPtgMemErr = 0x27,
    gmPtgMemNoMem = 0x28,
    gmPtgMemFunc = 0x29,
    gmPtgRefErr = 0x2A,
    gmPtgAreaErr = 0x2B,
    gmPtgRefN = 0x2C,
    gmPtgAreaN = 0x2D,
    gmPtgMemAreaN = 0x2E,
    gmPtgMemNoMemN = 0x2F,
    gmPtgNameX = 0x39,
    gmPtgRef3d = 0x3A,
    gmPtgArea3d = 0x3B,
    gmPtgRefErr3d = 0x3C,
    gmPtgAreaErr3d = 0x3D,
};

// What a token of a parsed expression stands for.
enum TgmXLSPtgKind : quint8 {
    // Read and passed over: a ptgExp inside an expression, the mem tokens
    // (their subexpression follows as tokens of its own), ptgMemArea with
    // its references after the expression.
    xpkSkip,
    xpkMemArea,
    // Operators: between the two operands before the token; before the
    // one (ptgUplus, ptgUminus); after it (ptgPercent); around it.
    xpkBinary,
    xpkUnary,
    xpkPercent,
    xpkParen,
    // Constants: an omitted argument, a string (its characters follow the
    // operand bytes), an error code, a Boolean, an integer, a double, an
    // array (its values follow the expression).
    xpkMissArg,
    xpkString,
    xpkError,
    xpkBoolean,
    xpkInteger,
    xpkNumber,
    xpkArray,
    // ptgAttr: a space, a sum, a choose (its offsets follow the operand
    // bytes) or a control token.
    xpkAttr,
    xpkFunc,
    xpkFuncVar,
    xpkName,
    xpkNameX,
    // References: plain, relative to the formula's cell where the
    // expression keeps offsets (RefN, AreaN), of a sheet (3d), and the
    // forms that point nowhere (#REF!).
    xpkRef,
    xpkArea,
    xpkRefN,
    xpkAreaN,
    xpkRef3d,
    xpkArea3d,
    xpkRefError,
};

// One token of BIFF8's parsed expressions: its byte (of the reference
// class), the operand bytes that follow it in the expression and what it
// stands for.
struct TgmXLSPtgInfo
{
    quint8 Code;
    quint8 OperandBytes;
    TgmXLSPtgKind Kind;
};

// Every token the reader reads and the writer writes, by code.
inline constexpr TgmXLSPtgInfo gmXLSPtgs[] = {
    {gmPtgExp, 4, xpkSkip},
    {0x03, 0, xpkBinary},
    {0x04, 0, xpkBinary},
    {0x05, 0, xpkBinary},
    {0x06, 0, xpkBinary},
    {0x07, 0, xpkBinary},
    {0x08, 0, xpkBinary},
    {0x09, 0, xpkBinary},
    {0x0A, 0, xpkBinary},
    {0x0B, 0, xpkBinary},
    {0x0C, 0, xpkBinary},
    {0x0D, 0, xpkBinary},
    {0x0E, 0, xpkBinary},
    {0x0F, 0, xpkBinary},
    {gmPtgUnion, 0, xpkBinary},
    {gmPtgRange, 0, xpkBinary},
    {gmPtgUplus, 0, xpkUnary},
    {gmPtgUminus, 0, xpkUnary},
    {gmPtgPercent, 0, xpkPercent},
    {gmPtgParen, 0, xpkParen},
    {gmPtgMissArg, 0, xpkMissArg},
    // A length byte and an option byte, then the characters.
    {gmPtgStr, 2, xpkString},
    // An option byte and a word (the choose count: the offsets follow).
    {gmPtgAttr, 3, xpkAttr},
    {gmPtgErr, 1, xpkError},
    {gmPtgBool, 1, xpkBoolean},
    {gmPtgInt, 2, xpkInteger},
    {gmPtgNum, 8, xpkNumber},
    // Reserved bytes; the values follow the expression.
    {gmPtgArray, 7, xpkArray},
    // The function number; ptgFuncVar: the argument count first.
    {gmPtgFunc, 2, xpkFunc},
    {gmPtgFuncVar, 3, xpkFuncVar},
    // The name's index and a reserved word.
    {gmPtgName, 4, xpkName},
    // Row words, then column words (with the relative flags).
    {gmPtgRef, 4, xpkRef},
    {gmPtgArea, 8, xpkArea},
    // Reserved bytes and the length of the subexpression.
    {gmPtgMemArea, 6, xpkMemArea},
    {gmPtgMemErr, 6, xpkSkip},
    {gmPtgMemNoMem, 6, xpkSkip},
    {gmPtgMemFunc, 2, xpkSkip},
    {gmPtgRefErr, 4, xpkRefError},
    {gmPtgAreaErr, 8, xpkRefError},
    {gmPtgRefN, 4, xpkRefN},
    {gmPtgAreaN, 8, xpkAreaN},
    {gmPtgMemAreaN, 2, xpkSkip},
    {gmPtgMemNoMemN, 2, xpkSkip},
    // The ExternSheet entry, the name's index and a reserved word.
    {gmPtgNameX, 6, xpkNameX},
    // The ExternSheet entry, then the words of ptgRef or ptgArea.
    {gmPtgRef3d, 6, xpkRef3d},
    {gmPtgArea3d, 10, xpkArea3d},
    {gmPtgRefErr3d, 6, xpkRefError},
    {gmPtgAreaErr3d, 10, xpkRefError},
};

// The row of the token a byte starts; nullptr for ptgTbl and every byte
// that starts no token. From 0x20 on only the low five bits count: the
// value and array classes (and the high bit) read as the reference class.
inline const TgmXLSPtgInfo* gmXLSFindPtg(quint8 AByte)
{
    static constexpr auto rows = [] {
        std::array<qint8, 0x40> result{};
        result.fill(-1);
        for (size_t i = 0; i < std::size(gmXLSPtgs); ++i)
            result[gmXLSPtgs[i].Code] = qint8(i);
        return result;
    }();
    const quint8 code = AByte >= 0x20 ? quint8((AByte & 0x1F) | 0x20) : AByte;
    const int row = rows[code];
    return row < 0 ? nullptr : &gmXLSPtgs[row];
}

// The operand bytes of a token by its code (of any class).
inline int gmXLSPtgOperandBytes(quint8 ACode)
{
    const TgmXLSPtgInfo* ptg = gmXLSFindPtg(ACode);
    return ptg ? ptg->OperandBytes : 0;
}
