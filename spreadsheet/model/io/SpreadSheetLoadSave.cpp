// The workbook's load and save road: formats are found through the registry,
// every load takes a restore point in the native format first and puts it
// back when the reader fails, and files are saved through a temporary file
// that replaces the target only when the whole document is written.

#include "platform/Localizer.h"
#include "spreadsheet/model/SpreadSheet.h"

#include "platform/BusyCursor.h"
#include "platform/Exception.h"
#include "platform/ScopeExit.h"
#include "platform/Stream.h"
#include "spreadsheet/model/io/BinaryFormat.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/io/Filers.h"
#include "spreadsheet/model/io/FormatRegistry.h"
#include "spreadsheet/model/io/SaveFailure.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/TableView.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

GM_RESOURCESTRING(sgmErrorCannotOpenFile, "Cannot open the file \"%s\": %s", "Не удаётся открыть файл \"%s\": %s");
GM_RESOURCESTRING(sgmErrorDamagedOrNotSpreadsheet, "The file is damaged or is not a spreadsheet.",
                  "Файл повреждён или не является электронной таблицей.");

namespace {
[[noreturn]] void RaiseUnsupportedFormat()
{
    throw EgmSpreadSheetFormatError(sgmErrorUnsupportedDocumentFormat.Text());
}

// The cells the workbook holds, for weighing its restore point.
qint64 CellsHeld(TgmCustomSpreadSheet& ABook)
{
    qint64 cells = 0;
    for (int i = 0; i < ABook.SheetCount(); ++i)
        if (auto* table = dynamic_cast<TgmSpreadSheetTableView*>(ABook.Sheets(i)))
            table->Rows()->ForEachRowCells(0, gmMaxRowIndex,
                                           [&cells](TgmSpreadSheetTableRowCells& ARow) { cells += ARow.ItemCount(); });
    return cells;
}

// One progress over a load: the restore point's, then the reader's, each
// given its share of the bar by what it is likely to cost, and never going
// back. Writing the restore point costs about twice per cell what reading
// a packed file does, and a packed file takes some five bytes a cell. A
// restore point too small to be waited for reports nothing, and leaves the
// reader the whole bar.
class TLoadProgress
{
public:
    using TProgress = std::function<void(TgmCustomSpreadSheet*, int)>;

    TLoadProgress(const TProgress& AProgress, qint64 AOldCells, qint64 AStreamSize) : FProgress(AProgress)
    {
        const double restore = 2.0 * double(AOldCells);
        const double read = double(std::max<qint64>(AStreamSize, 0)) / 5;
        const int share = restore + read > 0 ? int(100 * restore / (restore + read)) : 0;
        FRestoreShare = share >= 5 ? std::min(share, 95) : 0;
    }
    // Each phase's own reports, mapped into its part of the bar.
    TProgress RestorePoint()
    {
        if (!FProgress || FRestoreShare == 0)
            return nullptr;
        return [this](TgmCustomSpreadSheet* ABook, int APercent) { Report(ABook, APercent * FRestoreShare / 100); };
    }
    TProgress Reading()
    {
        if (!FProgress || FRestoreShare == 0)
            return FProgress;
        return [this](TgmCustomSpreadSheet* ABook, int APercent) {
            Report(ABook, FRestoreShare + APercent * (100 - FRestoreShare) / 100);
        };
    }

private:
    void Report(TgmCustomSpreadSheet* ABook, int APercent)
    {
        if (APercent <= FLast)
            return;
        FLast = APercent;
        FProgress(ABook, APercent);
    }

    const TProgress& FProgress;
    int FRestoreShare = 0;
    int FLast = -1;
};
} // namespace

void TgmCustomSpreadSheet::LoadFromFile(const QString& AFileName)
{
    FFilerWarnings.clear();
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EgmSpreadSheetError(uiFormat(sgmErrorCannotOpenFile, {AFileName, file.errorString()}));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EgmSpreadSheetError(uiFormat(sgmErrorCannotOpenFile, {AFileName, file.errorString()}));
    file.close();
    QBuffer stream(&data);
    stream.open(QIODevice::ReadOnly);

    TgmSpreadSheetCustomFormatClass format = nullptr;
    const bool named = gmSpreadSheetFormatsRepository()->Find(AFileName, format);
    if (named && (!format->CanCheckByContent() || format->CanReadFromStream(stream))) {
        LoadFromStream(stream, format);
        return;
    }
    try {
        LoadFromStream(stream);
    } catch (const EgmSpreadSheetFormatError&) {
        // A file of a known extension that no format reads is a damaged
        // one (a package cut short), not one of an unknown format.
        if (named)
            throw EgmSpreadSheetFormatError(sgmErrorDamagedOrNotSpreadsheet.Text());
        throw;
    }
}

void TgmCustomSpreadSheet::LoadFromStream(QIODevice& AStream)
{
    TgmSpreadSheetFormatsRepository* repository = gmSpreadSheetFormatsRepository();
    for (int i = 0; i < repository->Count(); ++i) {
        TgmSpreadSheetCustomFormatClass format = repository->Items(i);
        if (format->CanCheckByContent() && format->CanReadFromStream(AStream)) {
            LoadFromStream(AStream, format);
            return;
        }
    }
    RaiseUnsupportedFormat();
}

void TgmCustomSpreadSheet::LoadFromStream(QIODevice& AStream, const TgmSpreadSheetCustomFormat* AFormat)
{
    InternalLoadFromStream(AStream, AFormat, OnProgress);
}

void TgmCustomSpreadSheet::SaveToStream(QIODevice& AStream, const TgmSpreadSheetCustomFormat* AFormat)
{
    InternalSaveToStream(AStream, AFormat, OnProgress);
}

void TgmCustomSpreadSheet::SaveToFile(const QString& AFileName)
{
    FFilerWarnings.clear();
    TgmSpreadSheetCustomFormatClass format = nullptr;
    if (!gmSpreadSheetFormatsRepository()->Find(AFileName, format))
        RaiseUnsupportedFormat();
    SaveToFile(AFileName, format);
}

void TgmCustomSpreadSheet::SaveToFile(const QString& AFileName, const TgmSpreadSheetCustomFormat* AFormat)
{
    FFilerWarnings.clear();
    const TgmSpreadSheetCustomFormat* format = AFormat;
    if (!format || !format->GetWriter())
        RaiseUnsupportedFormat();
    // The document goes to a temporary file beside the target, which
    // replaces the target only once everything is written.
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        gmSpreadSheetRaiseSaveFailure(file, AFileName);
    try {
        gmSpreadSheetSaveToFileDevice(*this, file, AFileName, format);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        gmSpreadSheetRaiseSaveFailure(file, AFileName);
}

void TgmCustomSpreadSheet::InternalLoadFromStream(QIODevice& AStream, const TgmSpreadSheetCustomFormat* AFormat,
                                                  const std::function<void(TgmCustomSpreadSheet*, int)>& AProgress)
{
    CommitEditing();
    if (!AFormat || !AFormat->GetReader())
        RaiseUnsupportedFormat();

    // What a failed load puts back beside the content: the restore point
    // holds the document, not the editing state around it.
    const bool wasModified = FModified;
    const QString previousPassword = FPassword;
    const TgmSpreadSheetUnkeptContent previousUnkept = FUnkeptContent;
    // Whether the reader failed once the old content was gone (the restore
    // point put it back), and whether the old content was ever touched: a
    // load that stops while its restore point is written changed nothing.
    bool failed = false;
    bool replacing = false;
    // The undo steps go back too when the load fails: taken out while the
    // old sheets still live, so that they can be led to the rebuilt ones.
    TgmSpreadSheetHistoryStash history = FHistory->ExtractActions();

    // A load that puts a restore point back runs inside the failed one,
    // still reading: it takes no restore point of its own, which would only
    // keep the half-read workbook it is about to replace (at the cost of
    // writing all of it).
    const bool restoring = FState.Contains(sssReading);
    FSheetsCompleteOnRead.clear();
    TuiScopeExit forgetComplete([this] { FSheetsCompleteOnRead.clear(); });

    BeginUpdate(lsimImmediate);
    std::optional<TuiBusyCursor> busy(std::in_place);
    try {
        FHistory->Lock();
        FState.Include(sssReading);
        TuiScopeExit leave([this] {
            FState.Exclude(sssReading);
            FHistory->Unlock();
        });
        QBuffer restorePoint;
        restorePoint.open(QIODevice::ReadWrite);
        // Writing a large workbook's restore point takes seconds before the
        // reader starts: the bar moves through it too.
        TLoadProgress progress(AProgress, restoring || !AProgress ? 0 : CellsHeld(*this),
                               AStream.isSequential() ? 0 : AStream.size());
        if (!restoring)
            InternalSaveToStream(restorePoint, TgmSpreadSheetBinaryFormat::Class(), progress.RestorePoint());

        std::exception_ptr readFailure;
        std::unique_ptr<TgmSpreadSheetFormatSettings> formatSettings = AFormat->CreateFormatSettings();
        if (formatSettings)
            std::swap(FFormatSettings, formatSettings);
        FFormulaController->FormatSettingsChanged();
        {
            TuiScopeExit restoreSettings([this, &formatSettings] {
                if (formatSettings)
                    std::swap(FFormatSettings, formatSettings);
                FFormulaController->FormatSettingsChanged();
            });

            try {
                replacing = true;
                ClearAll();
                // A password belongs to the document it opened: the next
                // document is never opened with it unasked.
                FPassword.clear();
                {
                    std::unique_ptr<TgmSpreadSheetCustomReader> reader = AFormat->CreateReader(this, &AStream);
                    reader->OnProgress = progress.Reading();
                    reader->OnSheetComplete = [this, &formatSettings](TgmSpreadSheetCustomView* ASheet) {
                        CompleteSheetOnRead(*ASheet, formatSettings);
                    };
                    reader->ReadData();
                    FFilerWarnings += reader->Warnings();
                }
                if (SheetCount() == 0)
                    AddSheet();
                PackSheets();
                // Names may refer to sheets and names read after them; a
                // reference that fails now fails the load.
                FDefinedNames->AfterLoad();
            } catch (...) {
                failed = true;
                readFailure = std::current_exception();
            }
        }
        // The restore point is read once the document's own settings are
        // back: it is calculated as it loads, and formulas that turn numbers
        // into text would otherwise keep the read format's separators.
        if (failed) {
            if (!restoring) {
                restorePoint.seek(0);
                InternalLoadFromStream(restorePoint, TgmSpreadSheetBinaryFormat::Class(), nullptr);
            }
            std::rethrow_exception(readFailure);
        }
        AfterLoad();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        try {
            EndUpdate();
        } catch (...) {
        }
        busy.reset();
        SetModified(false);
        if (failed || !replacing) {
            FPassword = previousPassword;
            FUnkeptContent = previousUnkept;
            // After the history's lock has ended: leaving it clears.
            FHistory->RestoreActions(std::move(history));
            SetModified(wasModified);
        }
        std::rethrow_exception(failure);
    }
    TuiScopeExit finish([this, &busy] {
        busy.reset();
        SetModified(false);
    });
    EndUpdate();
}

void TgmCustomSpreadSheet::CompleteSheetOnRead(TgmSpreadSheetCustomView& ASheet,
                                               std::unique_ptr<TgmSpreadSheetFormatSettings>& ADocumentSettings)
{
    // As the end of the load would: packed first, so that the cells it
    // drops are not measured, then fitted under the document's own
    // settings, which what a cell shows follows, not the reader's. The
    // other cores are reading the next sheets meanwhile: the passes keep
    // to this thread.
    TgmSpreadSheetTableRows::TOwnThreadOnly ownThread;
    ASheet.Pack();
    if (ADocumentSettings)
        std::swap(FFormatSettings, ADocumentSettings);
    TuiScopeExit readerSettings([this, &ADocumentSettings] {
        if (ADocumentSettings)
            std::swap(FFormatSettings, ADocumentSettings);
    });
    ASheet.RecalculateBestFit();
    FSheetsCompleteOnRead.push_back(&ASheet);
}

void TgmCustomSpreadSheet::InternalSaveToStream(QIODevice& AStream, const TgmSpreadSheetCustomFormat* AFormat,
                                                const std::function<void(TgmCustomSpreadSheet*, int)>& AProgress)
{
    CommitEditing();
    if (!AFormat)
        AFormat = TgmSpreadSheetBinaryFormat::Class();
    if (!AFormat->GetWriter())
        RaiseUnsupportedFormat();
    BeginUpdate(lsimImmediate);
    TuiBusyCursor busy;
    FState.Include(sssWriting);
    TuiScopeExit leave([this] {
        FState.Exclude(sssWriting);
        EndUpdate();
    });
    // The file keeps row heights: those that follow their content are
    // brought up to date first, or a workbook without a view would store
    // heights from before its last edits.
    for (int i = 0; i < SheetCount(); ++i)
        Sheets(i)->CheckBestFit();
    PackSheets();
    // Packing drops cells that hold nothing, and the formulas reading them
    // wait to be calculated again: under automatic calculation they are
    // brought up to date here, or the file would keep 0 for their values.
    FFormulaController->AutomaticCalculation();
    std::unique_ptr<TgmSpreadSheetFormatSettings> formatSettings = AFormat->CreateFormatSettings();
    if (formatSettings)
        std::swap(FFormatSettings, formatSettings);
    TuiScopeExit restoreSettings([this, &formatSettings] {
        if (formatSettings)
            std::swap(FFormatSettings, formatSettings);
    });
    std::unique_ptr<TgmSpreadSheetCustomWriter> writer = AFormat->CreateWriter(this, &AStream);
    writer->OnProgress = AProgress;
    writer->WriteData();
    FFilerWarnings += writer->Warnings();
}

void TgmCustomSpreadSheet::WriteBinaryData(QIODevice& AStream)
{
    QBuffer data;
    data.open(QIODevice::ReadWrite);
    InternalSaveToStream(data, TgmSpreadSheetBinaryFormat::Class(), nullptr);
    TuiWriter writer(&AStream);
    writer.WriteInteger(qint32(data.size()));
    writer.WriteBytes(data.data());
}

QByteArray TgmCustomSpreadSheet::WriteSnapshot()
{
    QBuffer data;
    data.open(QIODevice::ReadWrite);
    InternalSaveToStream(data, TgmSpreadSheetBinaryFormat::Class(), nullptr);
    return data.data();
}

void TgmCustomSpreadSheet::RestoreSnapshot(const QByteArray& AData)
{
    CommitEditing();
    QBuffer data;
    data.setData(AData);
    data.open(QIODevice::ReadOnly);
    BeginUpdate(lsimImmediate);
    TuiScopeExit update([this] { EndUpdate(); });
    FHistory->Lock();
    FState.Include(sssReading);
    TuiScopeExit leave([this] {
        FState.Exclude(sssReading);
        FHistory->Unlock();
    });
    {
        // Read with the settings the snapshot was written with, as a load
        // reads a document.
        std::unique_ptr<TgmSpreadSheetFormatSettings> formatSettings =
            TgmSpreadSheetBinaryFormat::Class()->CreateFormatSettings();
        if (formatSettings)
            std::swap(FFormatSettings, formatSettings);
        FFormulaController->FormatSettingsChanged();
        TuiScopeExit restoreSettings([this, &formatSettings] {
            if (formatSettings)
                std::swap(FFormatSettings, formatSettings);
            FFormulaController->FormatSettingsChanged();
        });
        ClearAll();
        TgmSpreadSheetBinaryFormat::Class()->CreateReader(this, &data)->ReadData();
        PackSheets();
        FDefinedNames->AfterLoad();
    }
    AfterLoad();
}

void TgmCustomSpreadSheet::ReadBinaryData(QIODevice& AStream)
{
    TuiReader reader(&AStream);
    const qint32 size = reader.ReadInteger();
    if (size < 0 || size > reader.Remaining())
        throw EgmSpreadSheetFormatError(sgmErrorDocumentIsCorrupted.Text());
    QByteArray bytes = reader.ReadBytes(size);
    QBuffer data(&bytes);
    data.open(QIODevice::ReadOnly);
    InternalLoadFromStream(data, TgmSpreadSheetBinaryFormat::Class(), nullptr);
}
