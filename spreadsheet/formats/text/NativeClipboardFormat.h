#pragma once
// The program's own clipboard format ("GMSpreadSheet"): a copied area with
// its cells, styles, merged areas, column widths, array formulas and
// hyperlinks (comments and floating objects have their sections, empty until
// the sheet holds such objects), and the worksheet's cell-data streams that
// carry the same payload.
//
// Layout: sections of a 32-bit tag, a 32-bit length and that many bytes;
// unknown tags are skipped. The data comes from another process: every
// count, size, length, offset and index read is checked against what the
// data itself declares and against the sheet before it is used, and a
// violation raises EgmSpreadSheetReaderError before anything is changed.

#include "spreadsheet/model/ClipboardData.h"

#include <QByteArray>
#include <QSize>
#include <vector>

class TgmSpreadSheetCellStyleHandle;
class TgmSpreadSheetFormulaAsTextInfoList;
class TuiReader;
class TuiWriter;

// The MIME type of the format on the system clipboard.
extern const QString gmSpreadSheetNativeClipboardMimeType;
// The format's name ("GMSpreadSheet").
extern const QString gmSpreadSheetNativeClipboardFormatName;
// The version written into the INFO section and the newest one read.
constexpr quint32 gmSpreadSheetBinaryClipboardVersion = 13;

struct TgmSpreadSheetBinaryClipboardFormatArrayFormulaInfo
{
    // The array part's top-left, from the data area's top-left.
    qint32 FRowIndex = 0;
    qint32 FColumnIndex = 0;
    // The array formula's own top-left at the source (X column, Y row).
    QPoint FAnchor;
    // The copied part: width columns, height rows.
    QSize FAreaSize;
    QString FFormulaStr;

    qint64 GetSize() const { return 28 + 2 * qint64(FFormulaStr.size()); }
    void ReadData(TuiReader& AReader);
    void WriteData(TuiWriter& AWriter) const;
};

class TgmSpreadSheetBinaryClipboardFormatArrayFormulasInfo
{
public:
    int Count() const { return int(FItems.size()); }
    const TgmSpreadSheetBinaryClipboardFormatArrayFormulaInfo& GetItem(int AIndex) const { return FItems[size_t(AIndex)]; }
    void Add(const TgmSpreadSheetBinaryClipboardFormatArrayFormulaInfo& AItem) { FItems.push_back(AItem); }
    void Clear() { FItems.clear(); }
    // 0 when empty, else 4 plus the items' sizes.
    qint64 GetSize() const;
    // Appends the stored items; an item outside ADataArea (offsets and
    // size from its top-left) raises.
    void ReadData(TuiReader& AReader, const TRect& ADataArea);
    void WriteData(TuiWriter& AWriter) const;

private:
    std::vector<TgmSpreadSheetBinaryClipboardFormatArrayFormulaInfo> FItems;
};

// The payload both native formats share: where the copied area lies and how
// a paste prepares its destination.
class TgmSpreadSheetNativeClipboardFormatData : public TgmSpreadSheetCustomClipboardData
{
public:
    void Paste(TgmSpreadSheetTableView& AView, const QPoint& ADestPoint,
               TgmSpreadSheetClipboardPasteOptions AOptions) override;
    // Fills the data from an area of AView (or from one floating object).
    void Copy(const TRect& AArea, TgmSpreadSheetContainer* AContainer, TgmSpreadSheetTableView& AView,
              TgmSpreadSheetClipboardCopyMode AMode);

    // The copied cells, moved so that their top-left is (0, 0).
    const TRect& DataArea() const { return FDataArea; }
    // The area as selected at the source; invalid for a floating object.
    const TRect& OriginalArea() const { return FOriginalArea; }

    static TgmSpreadSheetTableViewClearCellsOptions GetPasteFlags(TgmSpreadSheetClipboardPasteOptions AOptions);
    // A pasted cell whose border on a side is the default takes the facing
    // border of the existing cell next to it.
    static void MergeBordersForInsertedCells(TgmSpreadSheetTableView& AView, const TRect& AArea);

protected:
    // What a paste clears at the destination before the data lands.
    virtual TgmSpreadSheetTableViewClearCellsOptions ClearFlags(TgmSpreadSheetClipboardPasteOptions AOptions) const
    {
        return GetPasteFlags(AOptions);
    }
    virtual void CopyArea(TgmSpreadSheetTableView& AView) = 0;
    virtual void CopyContainer(TgmSpreadSheetContainer* AContainer) = 0;
    virtual void PasteArea(TgmSpreadSheetTableView& AView, const TRect& ATargetArea,
                           TgmSpreadSheetClipboardPasteOptions AOptions) = 0;

    TRect FDataArea{0, 0, 0, 0};
    TRect FOriginalArea = gmSpreadSheetInvalidArea();
};

class TgmSpreadSheetBinaryClipboardFormatData : public TgmSpreadSheetNativeClipboardFormatData
{
public:
    quint32 Version() const { return FVersion; }
    const std::vector<TRect>& MergedCells() const { return FMergedCells; }
    const TgmSpreadSheetBinaryClipboardFormatArrayFormulasInfo& ArrayFormulasInfo() const { return FArrayFormulasInfo; }

    // The sections, in order.
    void SaveToStream(QIODevice& AStream) const;
    // Reads sections to the end of the stream.
    void LoadFromStream(QIODevice& AStream);

protected:
    void CopyArea(TgmSpreadSheetTableView& AView) override;
    void CopyContainer(TgmSpreadSheetContainer* AContainer) override;
    void PasteArea(TgmSpreadSheetTableView& AView, const TRect& ATargetArea,
                   TgmSpreadSheetClipboardPasteOptions AOptions) override;
    virtual void PasteCells(TgmSpreadSheetTableView& AView, const std::vector<TgmSpreadSheetCellStyleHandle*>& AStyles,
                            TgmSpreadSheetClipboardPasteOptions AOptions, const TRect& ATargetArea);
    // Entries for the stored array formulas, placed at ATargetArea.
    void RestoreArrayFormulasInfo(TgmSpreadSheetTableView& AView, const TRect& ATargetArea,
                                  TgmSpreadSheetFormulaAsTextInfoList& AFormulas) const;
    // A formula cell pasted as its value: the result stored with it.
    static void KeepFormulaResults(TgmSpreadSheetFormulaAsTextInfoList& AFormulas, int AFirst, bool AKeepFormulas);
    // Raises the damaged-data error unless the formulas from AFirst on are
    // anchored on the sheet.
    static void CheckFormulaAnchors(TgmSpreadSheetFormulaAsTextInfoList& AFormulas, int AFirst);
    // The style of a cell record: an index the data does not define takes
    // the default style.
    static TgmSpreadSheetCellStyleHandle* StyleAt(TgmSpreadSheetTableView& AView,
                                                  const std::vector<TgmSpreadSheetCellStyleHandle*>& AStyles,
                                                  qint32 AIndex);
    void CheckDataArea() const;
    // Raises the damaged-data error unless the offsets lie in the data area.
    void CheckOffset(qint32 ARowOffset, qint32 AColumnOffset) const;

    QByteArray FStyles;
    QByteArray FCells;
    QByteArray FColumnWidths;
    QByteArray FComments;
    QByteArray FContainers;
    // The sections hold this build's object and comment records (the older
    // cell-data layout keeps its own, which are not pasted).
    bool FPastesObjects = true;
    QByteArray FHyperLinks;
    std::vector<TRect> FMergedCells;
    TgmSpreadSheetBinaryClipboardFormatArrayFormulasInfo FArrayFormulasInfo;
    quint32 FVersion = gmSpreadSheetBinaryClipboardVersion;

private:
    void ReadSection(quint32 ATag, TuiReader& AReader);
    // The styles of the data, each referenced until ReleaseStyles.
    std::vector<TgmSpreadSheetCellStyleHandle*> ReadStyles(TgmSpreadSheetTableView& AView) const;
    static void ReleaseStyles(const std::vector<TgmSpreadSheetCellStyleHandle*>& AStyles);
    void PasteHyperlinks(TgmSpreadSheetTableView& AView, const TRect& ATargetArea) const;
    void PasteColumnWidths(TgmSpreadSheetTableView& AView, const TRect& ATargetArea) const;
    void PasteMergedCells(TgmSpreadSheetTableView& AView, const TRect& ATargetArea) const;
    // The comments of the copied cells, bound to the cells at the same
    // offsets from the target's top-left cell.
    void PasteComments(TgmSpreadSheetTableView& AView, const TRect& ATargetArea) const;
    // A copied floating object, placed at the target's top-left cell and
    // focused.
    void PasteContainers(TgmSpreadSheetTableView& AView, const TRect& ATargetArea) const;
};

// The older cell-data layout (signature 0x53500001), read-only.
class TgmSpreadSheetPasteCellDataFromStreamHelper : public TgmSpreadSheetBinaryClipboardFormatData
{
public:
    explicit TgmSpreadSheetPasteCellDataFromStreamHelper(QIODevice& AStream);

protected:
    void CopyArea(TgmSpreadSheetTableView& AView) override;
    void PasteCells(TgmSpreadSheetTableView& AView, const std::vector<TgmSpreadSheetCellStyleHandle*>& AStyles,
                    TgmSpreadSheetClipboardPasteOptions AOptions, const TRect& ATargetArea) override;
};

class TgmSpreadSheetNativeClipboardFormat : public TgmSpreadSheetCustomClipboardFormat
{
public:
    bool IsPasteOptionsSupported() const override { return true; }
    // The source sheet's identifier, the copy mode and the source area of
    // the data on the clipboard; false when the format is absent or does
    // not load.
    virtual bool GetInfoFromClipboard(const IgmSpreadSheetClipboard& AClipboard, QString& AViewID,
                                      TgmSpreadSheetClipboardCopyMode& AMode, TRect& AArea) const;
};

class TgmSpreadSheetBinaryClipboardFormat : public TgmSpreadSheetNativeClipboardFormat
{
public:
    static const TgmSpreadSheetBinaryClipboardFormat& Instance();

    TgmSpreadSheetClipboardDataRef Build(const TRect& AArea, TgmSpreadSheetContainer* AContainer,
                                         TgmSpreadSheetTableView& AView,
                                         TgmSpreadSheetClipboardCopyMode AMode) const override;
    QString GetDescription() const override { return gmSpreadSheetNativeClipboardFormatName; }
    QString GetFormatID() const override { return gmSpreadSheetNativeClipboardMimeType; }
    // A damaged payload raises (EgmSpreadSheetReaderError or the stream's
    // read error).
    TgmSpreadSheetClipboardDataRef LoadFromStream(QIODevice& AStream) const override;
    void SaveToStream(QIODevice& AStream, const IgmSpreadSheetClipboardData& AData) const override;
};

// The worksheet's cell-data streams through the binary payload.
class TgmSpreadSheetBinaryCellDataStreamFormat : public IgmSpreadSheetCellDataStreamFormat
{
public:
    static TgmSpreadSheetBinaryCellDataStreamFormat& Instance();
    void SaveCellData(TgmSpreadSheetTableView& AView, const TRect& AArea, QIODevice& AStream) override;
    void PasteCellData(TgmSpreadSheetTableView& AView, const QPoint& ADestination, quint32 ASignature,
                       QIODevice& AStream) override;
};
