#pragma once
// The BIFF8 record ids and option bits that the XLS reader and writer
// share.

#include <QtGlobal>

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
// The kind of a formula's cached result that is not a number.
enum : quint8 { gmXLSResultString = 0, gmXLSResultBoolean = 1, gmXLSResultError = 2, gmXLSResultEmpty = 3 };

// ptg bytes of formulas (reference class where a class applies).
enum : quint8 {
    gmPtgExp = 0x01,
    gmPtgAdd = 0x03,
    gmPtgUnion = 0x10,
    gmPtgParen = 0x15,
    gmPtgMissArg = 0x16,
    gmPtgStr = 0x17,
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
    gmPtgRefErr = 0x2A,
    gmPtgRefN = 0x2C,
    gmPtgAreaN = 0x2D,
    gmPtgAreaErr = 0x2B,
    gmPtgMemFunc = 0x29,
    gmPtgNameX = 0x39,
    gmPtgRef3d = 0x3A,
    gmPtgArea3d = 0x3B,
    gmPtgRefErr3d = 0x3C,
    gmPtgAreaErr3d = 0x3D,
};

