#pragma once
// The XLSX writer: the whole workbook as an Office Open XML package, a ZIP
// archive of XML parts with a relationships part beside each part that
// refers to others, the pictures, and "[Content_Types].xml".
//
// Parts are written by builders, each run once. The workbook builder runs
// first and drives the rest: every worksheet (with what hangs from it), the
// external links, the shared strings, the styles, then its own
// relationships and part. Worksheets, shared strings and styles are
// streamed through the streaming XML writer into compressed streams, so a
// large sheet never exists as a tree; the small parts are built as XML
// documents. Resource lists give the objects of one table (cell styles,
// fonts, fills, borders, custom number formats, shared strings, differential
// styles) their index in the file, in order of first use.
//
// Finishing: the package (its ZIP central directory, and the encryption of
// the finished package when the workbook has a password) is completed by an
// explicit step at the end of WriteData, after everything was written. A
// writer that failed or was never finished leaves no central directory and
// writes nothing encrypted: a broken save never looks like a finished file.
//
// Numbers: values that are doubles in the model are written in the shortest
// text that reads back to the same double (gmXLSXFloatToText).

#include "spreadsheet/model/io/Filers.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class QBuffer;
class TgmSmartImage;
class TgmHashTableItem;
class TgmSpreadSheetCellStyleHandle;
class TgmSpreadSheetExcelColumnWidthHelper;
class TgmSpreadSheetFormatHandle;
class TgmSpreadSheetSharedImageHandle;
class TgmXMLDocument;
class TgmXMLNode;
class TgmXmlWriter;
class TgmZIPStreamWriter;

// The text of a double as the format stores it: the shortest digits that
// read back to the same value; fixed notation when at most 15 digits stand
// before the point and the magnitude is at least 0.00001, otherwise the
// mantissa, "E" and the exponent without "+" or leading zeros (1E-6,
// 1.5E20); "0" for zero. AOut must hold 32 bytes; the length is returned.
int gmXLSXFloatToText(double AValue, char* AOut);
QByteArray gmXLSXFloatToText(double AValue);

// The threads that write the rows of a large sheet beside the saving
// thread: by default one fewer than the cores the process may use (none on
// one core). A count set here (0: none) holds instead until -1 is set;
// every count writes the same bytes.
void gmXLSXSetRowWriterThreads(int ACount);
int gmXLSXRowWriterThreads();

// The objects of one table with their zero-based index in the file. Objects
// compare by identity: interning in the workbook makes identity equal
// content.
class TgmSpreadSheetXLSXWriterResourceList
{
public:
    TgmSpreadSheetXLSXWriterResourceList();
    // The index of the object, appended when it is new.
    int Add(const void* AObject);
    // The index of an object known to be in the list; an absent one raises
    // "Item not found".
    int IndexOf(const void* AObject) const;
    bool Contains(const void* AObject) const { return Find(AObject) >= 0; }
    int Count() const { return int(FList.size()); }
    const std::vector<const void*>& List() const { return FList; }
    template <typename T>
    T* Item(int AIndex) const
    {
        return static_cast<T*>(const_cast<void*>(FList[size_t(AIndex)]));
    }

private:
    // The objects' indexes by address, open addressed with linear probing
    // in a table of a power of two slots: the strings of a large workbook
    // are millions, looked up once per cell, and a flat table touches one
    // cache line where a node hash touches several.
    struct TSlot
    {
        const void* Object = nullptr;
        int Index = -1;
    };
    size_t SlotOf(const void* AObject) const;
    int Find(const void* AObject) const;
    void Grow();

    std::vector<const void*> FList;
    std::vector<TSlot> FSlots;
    // A null object has no slot: nullptr marks the empty ones.
    int FNullIndex = -1;
};

// One relationships part: Relationship elements with Ids rId1, rId2, ... in
// the order they were added. Targets are added absolute ("/xl/...");
// MakeTargetsRelative rewrites the internal ones when the part is saved.
class TgmSpreadSheetXLSXWriterRels
{
public:
    TgmSpreadSheetXLSXWriterRels();
    ~TgmSpreadSheetXLSXWriterRels();
    TgmSpreadSheetXLSXWriterRels(const TgmSpreadSheetXLSXWriterRels&) = delete;
    TgmSpreadSheetXLSXWriterRels& operator=(const TgmSpreadSheetXLSXWriterRels&) = delete;

    void AddRelationship(QByteArrayView AType, const QString& ATarget);
    // With TargetMode "External"; the target is never rewritten.
    void AddExternalRelationship(QByteArrayView AType, const QString& ATarget);
    // The Id of the first relationship whose target is exactly ATarget, or "".
    QString GetRelationshipId(const QString& ATarget) const;
    bool Empty() const { return FCount == 0; }
    int Count() const { return FCount; }
    // Internal targets become relative to AFolder ("xl/" for the workbook's
    // relationships; "" for the package's).
    void MakeTargetsRelative(const QByteArray& AFolder);
    TgmXMLDocument& Document() { return *FDocument; }

private:
    TgmXMLNode* Add(QByteArrayView AType, const QString& ATarget);

    std::unique_ptr<TgmXMLDocument> FDocument;
    TgmXMLNode* FRoot = nullptr;
    int FCount = 0;
    QHash<QString, QString> FFirstIdByTarget;
};

// The package half of a writer: a ZIP archive over the output stream.
class TgmSpreadSheetCustomPackedWriter : public TgmSpreadSheetCustomWriter
{
public:
    TgmSpreadSheetCustomPackedWriter(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream);
    ~TgmSpreadSheetCustomPackedWriter() override;

    // Adds a part: a compressed stream's data as it is, any other stream's
    // bytes compressed.
    virtual void WriteFile(const QByteArray& AName, QIODevice& AStream);
    // Saves the document (with its declaration) and adds it.
    virtual void WriteXML(const QByteArray& AName, TgmXMLDocument& ADocument);

protected:
    // Opens the package over AStream; called by the constructors of the
    // subclasses once they know where the package goes.
    void OpenPackage(QIODevice* AStream);
    // Completes the archive (its central directory).
    virtual void FinishPackage();
    TgmZIPStreamWriter& Package() const { return *FPackage; }

private:
    std::unique_ptr<TgmZIPStreamWriter> FPackage;
};

class TgmSpreadSheetXLSXCustomWriter : public TgmSpreadSheetCustomPackedWriter
{
public:
    // With a workbook password the package is built in memory and encrypted
    // into the caller's stream when it is finished.
    TgmSpreadSheetXLSXCustomWriter(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream);
    ~TgmSpreadSheetXLSXCustomWriter() override;

protected:
    void FinishPackage() override;

    // The caller's stream while the package is built in memory, else null.
    QIODevice* FTargetStream = nullptr;

private:
    std::unique_ptr<QBuffer> FPackageBuffer;
};

class TgmSpreadSheetXLSXWriter : public TgmSpreadSheetXLSXCustomWriter
{
public:
    TgmSpreadSheetXLSXWriter(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream);
    ~TgmSpreadSheetXLSXWriter() override;

    // Writes the whole package and finishes it.
    void WriteData() override;
    // The content type of the workbook part.
    virtual QByteArrayView GetContentType() const;
    // Adds an Override for the part to [Content_Types].xml (when a content
    // type is given) and a relationship of AType to it (when ARels is).
    void RegisterFile(const QByteArray& AFileName, QByteArrayView AContentType, TgmSpreadSheetXLSXWriterRels* ARels,
                      QByteArrayView ARelationshipType);
    // Makes the internal targets relative to the owner's folder and saves
    // the relationships under ARelsFileName.
    void WriteRels(const QByteArray& ARelsFileName, TgmSpreadSheetXLSXWriterRels& ARels);

    // The resource lists of the tables.
    TgmSpreadSheetXLSXWriterResourceList& CellStyles() { return FCellStyles; }
    TgmSpreadSheetXLSXWriterResourceList& Fonts() { return FFonts; }
    TgmSpreadSheetXLSXWriterResourceList& Fills() { return FFills; }
    TgmSpreadSheetXLSXWriterResourceList& Borders() { return FBorders; }
    TgmSpreadSheetXLSXWriterResourceList& CustomFormats() { return FCustomFormats; }
    TgmSpreadSheetXLSXWriterResourceList& SharedStrings() { return FSharedStrings; }
    TgmSpreadSheetXLSXWriterResourceList& ConditionalFormattingStyles() { return FConditionalFormattingStyles; }
    // The style with every part at its default, interned for the writer.
    TgmSpreadSheetCellStyleHandle* CellStyleDefault() const { return FCellStyleDefault; }
    TgmSpreadSheetExcelColumnWidthHelper& ColumnWidthHelper() { return *FColumnWidthHelper; }
    // The package name of a picture already stored, or "".
    QByteArray ImageName(const TgmSpreadSheetSharedImageHandle* AImage) const { return FImages.value(AImage); }
    // A fill's picture interned in the workbook and held until the writer
    // is gone, so that it is stored once however many fills show it.
    const TgmSpreadSheetSharedImageHandle* HoldImage(const TgmSmartImage& AImage);
    // Stores a picture once: the name it is stored under.
    QByteArray StoreImage(const TgmSpreadSheetSharedImageHandle* AImage);
    // The id the styles use for a number format: built-in formats their own,
    // custom ones 164 upwards in order of first request.
    int GetFormatID(const TgmSpreadSheetFormatHandle* AFormat);

protected:
    std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> CreateProgressHelper() override;

private:
    std::unique_ptr<TgmXMLDocument> FContentType;
    TgmXMLNode* FContentTypeRoot = nullptr;
    QHash<const TgmSpreadSheetSharedImageHandle*, QByteArray> FImages;
    // The metafile extensions [Content_Types].xml has a Default for.
    QList<QByteArray> FMetafileTypes;
    std::vector<TgmSpreadSheetSharedImageHandle*> FHeldImages;
    TgmSpreadSheetXLSXWriterResourceList FCellStyles;
    TgmSpreadSheetXLSXWriterResourceList FFonts;
    TgmSpreadSheetXLSXWriterResourceList FFills;
    TgmSpreadSheetXLSXWriterResourceList FBorders;
    TgmSpreadSheetXLSXWriterResourceList FCustomFormats;
    TgmSpreadSheetXLSXWriterResourceList FSharedStrings;
    TgmSpreadSheetXLSXWriterResourceList FConditionalFormattingStyles;
    TgmSpreadSheetCellStyleHandle* FCellStyleDefault = nullptr;
    std::unique_ptr<TgmSpreadSheetExcelColumnWidthHelper> FColumnWidthHelper;
};

class TgmSpreadSheetXLTXWriter : public TgmSpreadSheetXLSXWriter
{
public:
    using TgmSpreadSheetXLSXWriter::TgmSpreadSheetXLSXWriter;
    QByteArrayView GetContentType() const override;
};

// ---------------------------------------------------------------------------
// Builders: each writes one part (or a piece of one) and is run once.

class TgmSpreadSheetXLSXWriterCustomBuilder : public TgmSpreadSheetCustomFilerSubTask
{
public:
    TgmSpreadSheetXLSXWriterCustomBuilder(TgmSpreadSheetXLSXWriter* AOwner, TgmSpreadSheetXLSXWriterRels* AOwnerRels);
    TgmSpreadSheetXLSXWriter* Owner() const { return FWriter; }
    // Stores the picture once per package and relates the owner part to it:
    // the Id of the first relationship to it in FOwnerRels.
    QString WriteImage(const TgmSpreadSheetSharedImageHandle* AImage);

protected:
    TgmSpreadSheetXLSXWriter* FWriter;
    // The relationships of the part that refers to what this builder writes.
    TgmSpreadSheetXLSXWriterRels* FOwnerRels;
};

class TgmSpreadSheetXLSXWriterCustomFileBuilder : public TgmSpreadSheetXLSXWriterCustomBuilder
{
public:
    TgmSpreadSheetXLSXWriterCustomFileBuilder(TgmSpreadSheetXLSXWriter* AOwner, TgmSpreadSheetXLSXWriterRels* AOwnerRels,
                                             const QByteArray& ATargetFileName);
    const QByteArray& TargetFileName() const { return FTargetFileName; }
    QByteArray GetTargetFileNameRels() const;

protected:
    // The package name of the part, without a leading "/".
    QByteArray FTargetFileName;
};

// A part written through the streaming XML writer into a compressed stream.
class TgmSpreadSheetXLSXWriterCustomXMLBuilder : public TgmSpreadSheetXLSXWriterCustomFileBuilder
{
public:
    using TgmSpreadSheetXLSXWriterCustomFileBuilder::TgmSpreadSheetXLSXWriterCustomFileBuilder;
    void Execute() override;

protected:
    virtual QByteArrayView GetRelationshipType() const = 0;
    virtual QByteArrayView GetContentType() const = 0;
    virtual void ExecuteCore(TgmXmlWriter& AWriter) = 0;
    // The stream under the writer: markup written straight into it (after
    // the writer is flushed) lands in the part at that place.
    QIODevice* PartStream() const { return FPartStream; }

private:
    QIODevice* FPartStream = nullptr;
};

// Starts an element, writes the text (with xml:space="preserve" when its
// spaces would otherwise be lost) and ends it; an empty text gives an empty
// element.
void gmXLSXWriteTextElement(TgmXmlWriter& AWriter, const QString& AName, const QString& AText);
// A place where a run of rich text starts or ends, moved past the low half
// of a surrogate pair that it would cut: XML holds no lone halves.
qsizetype gmXLSXRunBoundary(const QString& AText, qsizetype APosition);
