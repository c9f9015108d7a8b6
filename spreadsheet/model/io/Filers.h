#pragma once
// The bases of every format's reader and writer. A filer lives for one
// ReadData or WriteData on one stream of one workbook; it carries the
// progress by stages, the error policy (which message kinds are ignored,
// the others raise EgmSpreadSheetReaderError) and, for readers, helpers that
// intern styles, strings and pictures in the workbook's tables.
//
// Formats split their work into sub-tasks (one per sheet, per part of a
// package) run through ExecuteSubTask, which frees each task however it
// ends.

#include "platform/LocaleFormatSettings.h"
#include "platform/ProgressHelper.h"
#include "platform/Set.h"
#include "spreadsheet/model/base/PersistentObject.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;
class TgmSpreadSheetBordersHandle;
class TgmSpreadSheetBrushHandle;
class TgmSpreadSheetCellStyleHandle;
class TgmSpreadSheetCellStyles;
class TgmSpreadSheetCustomFiler;
class TgmSpreadSheetCustomView;
class TgmSpreadSheetFontHandle;
class TgmSpreadSheetFormatHandle;
class TgmSpreadSheetFormattedSharedString;
class TgmSpreadSheetSharedImageHandle;
class TgmSpreadSheetSharedString;
class TgmSpreadSheetSharedStringTable;
class TgmSpreadSheetTableView;
struct TuiResourceString;

enum TgmSpreadSheetMessageType : quint8 { ssmtError, ssmtWarning, ssmtHint };
using TgmSpreadSheetMessageTypes = TuiSet<TgmSpreadSheetMessageType, 8>;

// The workbook's progress event: (workbook, percent).
using TuiProgressEvent = std::function<void(TgmCustomSpreadSheet*, int)>;

class TgmSpreadSheetCustomFilerProgressHelper : public TuiProgressCalculationHelper
{
public:
    TgmSpreadSheetCustomFilerProgressHelper(TgmSpreadSheetCustomFiler* AOwner, int AStageCount)
        : TuiProgressCalculationHelper(AStageCount), FOwner(AOwner)
    {
    }
    TgmSpreadSheetCustomFiler* Owner() const { return FOwner; }

protected:
    void ProgressChanged(int APercent) override;

private:
    TgmSpreadSheetCustomFiler* FOwner;
};

// One part of a read or a write.
class TgmSpreadSheetCustomFilerSubTask
{
public:
    explicit TgmSpreadSheetCustomFilerSubTask(TgmSpreadSheetCustomFiler* AOwner) : FOwner(AOwner) {}
    virtual ~TgmSpreadSheetCustomFilerSubTask() = default;
    TgmSpreadSheetCustomFilerSubTask(const TgmSpreadSheetCustomFilerSubTask&) = delete;
    TgmSpreadSheetCustomFilerSubTask& operator=(const TgmSpreadSheetCustomFilerSubTask&) = delete;

    virtual void Execute() = 0;

    TgmSpreadSheetCustomFiler* Owner() const { return FOwner; }
    TgmCustomSpreadSheet* SpreadSheet() const;

protected:
    void DoError(const QString& AMessage, TgmSpreadSheetMessageType AType);
    void DoErrorFmt(const QString& AFormat, const QStringList& AArguments, TgmSpreadSheetMessageType AType);
    void ExecuteSubTask(std::unique_ptr<TgmSpreadSheetCustomFilerSubTask> ATask);

private:
    TgmSpreadSheetCustomFiler* FOwner;
};

class TgmSpreadSheetCustomFiler : public TgmSpreadSheetPersistentObject
{
public:
    TgmSpreadSheetCustomFiler(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream);
    ~TgmSpreadSheetCustomFiler() override;

    // Raises EgmSpreadSheetReaderError with the message unless AType is
    // ignored (warnings, unless a format changes IgnoreMessages); an
    // ignored warning is kept for Warnings, once.
    void DoError(const QString& AMessage, TgmSpreadSheetMessageType AType);
    void DoErrorFmt(const QString& AFormat, const QStringList& AArguments, TgmSpreadSheetMessageType AType);
    void DoErrorFmt(const TuiResourceString& AFormat, const QStringList& AArguments, TgmSpreadSheetMessageType AType);
    // Raises OnProgress (workbook, percent) when assigned.
    void DoProgress(int APercent);
    // Runs the task and frees it, also when it raises.
    void ExecuteSubTask(std::unique_ptr<TgmSpreadSheetCustomFilerSubTask> ATask);

    TgmSpreadSheetCellStyles* CellStyles() const;
    TgmSpreadSheetSharedStringTable* StringTable() const;

    QIODevice* Stream() const { return FStream; }
    // Makes the filer the owner of a stream of its own (a decrypted or
    // unpacked copy), freed with the filer.
    void SetOwnedStream(std::unique_ptr<QIODevice> AStream);
    bool StreamAutoFree() const { return FOwnedStream != nullptr; }

    // The warnings of this read or write, in order: the workbook hands
    // them to the program, which tells them once the file is done.
    const QStringList& Warnings() const { return FWarnings; }

    TgmSpreadSheetMessageTypes IgnoreMessages() const { return FIgnoreMessages; }
    void SetIgnoreMessages(TgmSpreadSheetMessageTypes AValue) { FIgnoreMessages = AValue; }
    // The invariant locale's settings, for culture-independent text.
    const TuiFormatSettings& InvariantFormatSettings() const { return FInvariantFormatSettings; }
    // Made on first use with the filer's own stage count.
    TgmSpreadSheetCustomFilerProgressHelper* ProgressHelper();

    TuiProgressEvent OnProgress;

protected:
    virtual std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> CreateProgressHelper() = 0;

private:
    TgmSpreadSheetMessageTypes FIgnoreMessages{ssmtWarning};
    QStringList FWarnings;
    TuiFormatSettings FInvariantFormatSettings;
    std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> FProgressHelper;
    QIODevice* FStream;
    std::unique_ptr<QIODevice> FOwnedStream;
};

class TgmSpreadSheetCustomReader : public TgmSpreadSheetCustomFiler
{
public:
    using TgmSpreadSheetCustomFiler::TgmSpreadSheetCustomFiler;

    virtual void ReadData() = 0;

    // Called by a reader that reads the next sheets on other threads while
    // this one files a sheet's cells, once a sheet is complete and nothing
    // the reader does after the sheets changes it: the load finishes that
    // sheet (packs it, fits its rows) while the others are read.
    std::function<void(TgmSpreadSheetCustomView*)> OnSheetComplete;

    // Interning helpers: each answers the instance kept by the table.
    TgmSpreadSheetBordersHandle* AddBorders(std::unique_ptr<TgmSpreadSheetBordersHandle> ABorders);
    TgmSpreadSheetBrushHandle* AddBrush(std::unique_ptr<TgmSpreadSheetBrushHandle> ABrush);
    TgmSpreadSheetFontHandle* AddFont(std::unique_ptr<TgmSpreadSheetFontHandle> AFont);
    TgmSpreadSheetCellStyleHandle* AddCellStyle(std::unique_ptr<TgmSpreadSheetCellStyleHandle> AStyle);
    // With an id >= 0 and no code: the built-in format of that id when one
    // exists. Otherwise a negative id is looked up from the code among the
    // built-in formats, and the code is interned with the id.
    TgmSpreadSheetFormatHandle* AddNumberFormat(const QString& AFormatCode, qint32 AFormatCodeID);
    TgmSpreadSheetSharedString* AddSharedString(const QString& AText);
    TgmSpreadSheetSharedString* AddFormattedSharedString(std::unique_ptr<TgmSpreadSheetFormattedSharedString> AString);
    TgmSpreadSheetSharedImageHandle* AddImage(QIODevice& AStream);
    TgmSpreadSheetTableView* AddTableView(const QString& ACaption);
    // DoError(AMessage, AType) unless ACondition holds.
    void Check(bool ACondition, const QString& AMessage, TgmSpreadSheetMessageType AType = ssmtError);

    std::unique_ptr<TgmSpreadSheetBordersHandle> CreateTempBorders() const;
    std::unique_ptr<TgmSpreadSheetBrushHandle> CreateTempBrush() const;
    std::unique_ptr<TgmSpreadSheetFontHandle> CreateTempFont() const;
    // A style over the parts (nullptr: the default part), not interned.
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> CreateTempCellStyle(TgmSpreadSheetFontHandle* AFont,
                                                                       TgmSpreadSheetFormatHandle* AFormat,
                                                                       TgmSpreadSheetBordersHandle* ABorders,
                                                                       TgmSpreadSheetBrushHandle* ABrush) const;
    std::unique_ptr<TgmSpreadSheetFormattedSharedString> CreateTempFormattedSharedString(const QString& AText) const;
};

class TgmSpreadSheetCustomWriter : public TgmSpreadSheetCustomFiler
{
public:
    using TgmSpreadSheetCustomFiler::TgmSpreadSheetCustomFiler;

    virtual void WriteData() = 0;
};
