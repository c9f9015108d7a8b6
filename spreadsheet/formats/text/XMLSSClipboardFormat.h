#pragma once
// The "XML Spreadsheet" clipboard format: a copied area as an XML
// Spreadsheet 2003 document, which other spreadsheet programs paste with
// styles, formulas and merged cells, and which pastes back through the
// document reader at the destination with the paste options.
//
// A formula that refers outside the copied area (or to another sheet) is
// copied as its value. The document may come from another process: the
// area it declares (ss:ExpandedColumnCount, ss:ExpandedRowCount) is clamped
// to the sheet before anything is made of it, and the reader clamps every
// position it reads.

#include "spreadsheet/formats/text/NativeClipboardFormat.h"

#include <memory>

class TgmXMLDocument;

// The MIME type the format travels under.
extern const QString gmSpreadSheetXMLSSClipboardMimeType;

class TgmSpreadSheetXMLSSClipboardData : public TgmSpreadSheetNativeClipboardFormatData
{
public:
    TgmSpreadSheetXMLSSClipboardData();
    ~TgmSpreadSheetXMLSSClipboardData() override;

    TgmXMLDocument& Document() const { return *FDocument; }
    void SaveToStream(QIODevice& AStream) const;
    // Loads the document and takes the data area from its first table.
    void LoadFromStream(QIODevice& AStream);

protected:
    TgmSpreadSheetTableViewClearCellsOptions ClearFlags(TgmSpreadSheetClipboardPasteOptions AOptions) const override;
    void CopyArea(TgmSpreadSheetTableView& AView) override;
    void CopyContainer(TgmSpreadSheetContainer* AContainer) override;
    void PasteArea(TgmSpreadSheetTableView& AView, const TRect& ATargetArea,
                   TgmSpreadSheetClipboardPasteOptions AOptions) override;

private:
    std::unique_ptr<TgmXMLDocument> FDocument;
};

class TgmSpreadSheetXMLSSClipboardFormat : public TgmSpreadSheetNativeClipboardFormat
{
public:
    static const TgmSpreadSheetXMLSSClipboardFormat& Instance();

    // nullptr for a floating object.
    TgmSpreadSheetClipboardDataRef Build(const TRect& AArea, TgmSpreadSheetContainer* AContainer,
                                         TgmSpreadSheetTableView& AView,
                                         TgmSpreadSheetClipboardCopyMode AMode) const override;
    QString GetDescription() const override { return QStringLiteral("XML Spreadsheet"); }
    QString GetFormatID() const override { return gmSpreadSheetXMLSSClipboardMimeType; }
    TgmSpreadSheetClipboardDataRef LoadFromStream(QIODevice& AStream) const override;
    void SaveToStream(QIODevice& AStream, const IgmSpreadSheetClipboardData& AData) const override;
};
