#pragma once
// The base of the readers of ZIP packages of XML parts (XLSX, ODS): it opens
// the package over the reader's stream and hands out its parts, whole, a
// piece at a time or parsed into a tree. A missing part is an error naming
// it; a part's size is bounded by the ZIP reader's entry limit.

#include "spreadsheet/model/io/Filers.h"

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

class TgmXMLDocument;
class TgmZIPEntryStream;
class TgmZIPStreamReader;

class TgmSpreadSheetCustomPackedReader : public TgmSpreadSheetCustomReader
{
public:
    // Over the caller's stream; AWorkbook may be null for a content test.
    TgmSpreadSheetCustomPackedReader(TgmCustomSpreadSheet* AWorkbook, QIODevice* AStream);
    ~TgmSpreadSheetCustomPackedReader() override;

    // Package access. A leading "." is dropped (relationship targets
    // written "./name"); names compare ignoring case.
    bool FileExists(QByteArrayView AName) const;
    // The part's bytes; a missing part is an error.
    QByteArray ReadFile(QByteArrayView AName);
    // The part to be inflated a piece at a time; nullptr (the error said)
    // when it is missing.
    std::unique_ptr<TgmZIPEntryStream> OpenFile(QByteArrayView AName);
    // The part parsed; a part nested deeper than MaxPartDepth is an error.
    std::unique_ptr<TgmXMLDocument> ReadXML(QByteArrayView AName);

    // The deepest a part's elements may nest. The XML parsers cost no stack
    // at any depth, but no spreadsheet program nests a part a tenth as
    // deep: a part past it is damaged or hostile, and reading on would
    // open a sheet with some of its cells and no word about the rest.
    static constexpr int MaxPartDepth = 256;
    // Raises EgmSpreadSheetReaderError naming the part when its elements
    // nested deeper (ADeepest) than MaxPartDepth.
    static void CheckPartDepth(QByteArrayView AName, int ADeepest);

protected:
    TgmZIPStreamReader* PackageReader() const { return FPackageReader.get(); }

private:
    std::unique_ptr<TgmZIPStreamReader> FPackageReader;
};

// The base of the parsers of a packed reader's parts and elements: a
// sub-task of the reader, run once.
class TgmSpreadSheetCustomPackedReaderParser : public TgmSpreadSheetCustomFilerSubTask
{
public:
    explicit TgmSpreadSheetCustomPackedReaderParser(TgmSpreadSheetCustomPackedReader* AOwner)
        : TgmSpreadSheetCustomFilerSubTask(AOwner)
    {
    }
    TgmSpreadSheetCustomPackedReader* PackedReader() const
    {
        return static_cast<TgmSpreadSheetCustomPackedReader*>(Owner());
    }
};
