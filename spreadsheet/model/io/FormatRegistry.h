#pragma once
// The document formats and the one registry that knows them.
//
// A format is a class with nothing but class methods: here an object of a
// TgmSpreadSheetCustomFormat subclass of which exactly one instance exists,
// handed around by address (TgmSpreadSheetCustomFormatClass). A format says
// its extension and description, whether it can recognise its own content,
// and which reader and writer classes load and save it. Formats register at
// start-up; the registration order is also the order in which content is
// probed when a file's extension names no format (or names one that rejects
// the content).
//
// The native format is registered by the registry itself when it is first
// used, so that it always comes first whatever order the modules start in.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;
class TgmCustomSpreadSheet;
class TgmSpreadSheetCustomReader;
class TgmSpreadSheetCustomWriter;
class TgmSpreadSheetFormatSettings;

// Reader and writer classes: their constructors, (workbook, stream).
using TgmSpreadSheetCustomReaderClass = std::unique_ptr<TgmSpreadSheetCustomReader> (*)(TgmCustomSpreadSheet*,
                                                                                        QIODevice*);
using TgmSpreadSheetCustomWriterClass = std::unique_ptr<TgmSpreadSheetCustomWriter> (*)(TgmCustomSpreadSheet*,
                                                                                        QIODevice*);

template <typename TReader>
std::unique_ptr<TgmSpreadSheetCustomReader> gmCreateSpreadSheetReader(TgmCustomSpreadSheet* ASpreadSheet,
                                                                      QIODevice* AStream)
{
    return std::make_unique<TReader>(ASpreadSheet, AStream);
}

template <typename TWriter>
std::unique_ptr<TgmSpreadSheetCustomWriter> gmCreateSpreadSheetWriter(TgmCustomSpreadSheet* ASpreadSheet,
                                                                      QIODevice* AStream)
{
    return std::make_unique<TWriter>(ASpreadSheet, AStream);
}

class TgmSpreadSheetCustomFormat
{
public:
    TgmSpreadSheetCustomFormat() = default;
    virtual ~TgmSpreadSheetCustomFormat() = default;
    TgmSpreadSheetCustomFormat(const TgmSpreadSheetCustomFormat&) = delete;
    TgmSpreadSheetCustomFormat& operator=(const TgmSpreadSheetCustomFormat&) = delete;

    // Whether CanReadFromStream means anything (False: trusted by extension
    // only, never found by probing).
    virtual bool CanCheckByContent() const { return true; }
    // Whether the content at the stream's position is this format's; the
    // position is left as it was found.
    virtual bool CanReadFromStream(QIODevice& AStream) const;
    // The settings of values and formula text the format's files use for the
    // time of a load or save; nullptr: the workbook's own.
    virtual std::unique_ptr<TgmSpreadSheetFormatSettings> CreateFormatSettings() const;
    virtual std::unique_ptr<TgmSpreadSheetCustomReader> CreateReader(TgmCustomSpreadSheet* ASpreadSheet,
                                                                     QIODevice* AStream) const;
    virtual std::unique_ptr<TgmSpreadSheetCustomWriter> CreateWriter(TgmCustomSpreadSheet* ASpreadSheet,
                                                                     QIODevice* AStream) const;
    // The text of the dialog filters; empty leaves the format out of them.
    virtual QString GetDescription() const { return QString(); }
    // The extension with its dot (".bin").
    virtual QString GetExt() const { return QString(); }
    // Whether a save writes the active sheet only (a text or a page), so
    // that the document itself is not saved by it.
    virtual bool SavesActiveSheetOnly() const { return false; }
    // nullptr: the format cannot be read (written).
    virtual TgmSpreadSheetCustomReaderClass GetReader() const { return nullptr; }
    virtual TgmSpreadSheetCustomWriterClass GetWriter() const { return nullptr; }

    void Register() const;
    void Unregister() const;
};

using TgmSpreadSheetCustomFormatClass = const TgmSpreadSheetCustomFormat*;

class TgmSpreadSheetFormatsRepository
{
public:
    TgmSpreadSheetFormatsRepository() = default;
    TgmSpreadSheetFormatsRepository(const TgmSpreadSheetFormatsRepository&) = delete;
    TgmSpreadSheetFormatsRepository& operator=(const TgmSpreadSheetFormatsRepository&) = delete;

    // Appends a format (once); removes it.
    void Register(TgmSpreadSheetCustomFormatClass AFormat);
    void Unregister(TgmSpreadSheetCustomFormatClass AFormat);

    int Count() const { return int(FList.size()); }
    // By position; raises EuiArgumentOutOfRange outside the list.
    TgmSpreadSheetCustomFormatClass Items(int AIndex) const;
    QString Descriptions(int AIndex) const { return Items(AIndex)->GetDescription(); }
    QString Ext(int AIndex) const { return Items(AIndex)->GetExt(); }

    // The first format whose extension is the file name's (from the last
    // dot, dot included), ASCII letters compared without regard to case.
    bool Find(const QString& AFileName, TgmSpreadSheetCustomFormatClass& AFormat) const;

    // "All Supported|*.a;*.b;|A (*.a)|*.a|B (*.b)|*.b|" over the readable
    // formats with a description.
    QString GetOpenDialogFilter() const;
    // "A (*.a)|*.a|..." over the writable formats with a description.
    QString GetSaveDialogFilter() const;
    // The format of entry AIndex of GetSaveDialogFilter; nullptr outside.
    TgmSpreadSheetCustomFormatClass SaveDialogFormat(int AIndex) const;

private:
    std::vector<TgmSpreadSheetCustomFormatClass> FList;
};

// The registry of this process, created (with the native format in it) on
// first use.
TgmSpreadSheetFormatsRepository* gmSpreadSheetFormatsRepository();
