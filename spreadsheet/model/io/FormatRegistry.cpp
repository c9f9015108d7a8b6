/*
 * Keeps the list of document formats and answers questions about it: which format a file name
 * means, what the open and save dialogs offer, and which format a chosen save entry stands for.
 * Formats are held as plain pointers that the list does not own, so a format must outlive its
 * registration. Lookups and filters walk the list in registration order, so the earlier of two
 * formats with one extension wins.
 */
#include "spreadsheet/model/io/FormatRegistry.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/io/BinaryFormat.h"
#include "spreadsheet/model/io/Filers.h"
#include "spreadsheet/model/base/FormatSettings.h"

#include <algorithm>

// --- format -----------------------------------------------------------------------

bool TgmSpreadSheetCustomFormat::CanReadFromStream(QIODevice&) const
{
    // A subclass that leaves CanCheckByContent true and does not override this recognises no
    // content.
    return false;
}

std::unique_ptr<TgmSpreadSheetFormatSettings> TgmSpreadSheetCustomFormat::CreateFormatSettings() const
{
    return nullptr;
}

std::unique_ptr<TgmSpreadSheetCustomReader> TgmSpreadSheetCustomFormat::CreateReader(TgmCustomSpreadSheet* ASpreadSheet,
                                                                                     QIODevice* AStream) const
{
    // The format only names a constructor function; without one the caller gets an empty pointer
    // and must test for it.
    const TgmSpreadSheetCustomReaderClass readerClass = GetReader();
    return readerClass ? readerClass(ASpreadSheet, AStream) : nullptr;
}

std::unique_ptr<TgmSpreadSheetCustomWriter> TgmSpreadSheetCustomFormat::CreateWriter(TgmCustomSpreadSheet* ASpreadSheet,
                                                                                     QIODevice* AStream) const
{
    const TgmSpreadSheetCustomWriterClass writerClass = GetWriter();
    return writerClass ? writerClass(ASpreadSheet, AStream) : nullptr;
}

void TgmSpreadSheetCustomFormat::Register() const
{
    gmSpreadSheetFormatsRepository()->Register(this);
}

void TgmSpreadSheetCustomFormat::Unregister() const
{
    gmSpreadSheetFormatsRepository()->Unregister(this);
}

// --- registry ---------------------------------------------------------------------

void TgmSpreadSheetFormatsRepository::Register(TgmSpreadSheetCustomFormatClass AFormat)
{
    // A repeated registration keeps the first position, and null is refused, so the loops below
    // use the entries untested.
    if (AFormat && std::find(FList.begin(), FList.end(), AFormat) == FList.end())
        FList.push_back(AFormat);
}

void TgmSpreadSheetFormatsRepository::Unregister(TgmSpreadSheetCustomFormatClass AFormat)
{
    // Later formats move down one place, so positions taken before this call no longer hold; a
    // format not in the list changes nothing.
    FList.erase(std::remove(FList.begin(), FList.end(), AFormat), FList.end());
}

TgmSpreadSheetCustomFormatClass TgmSpreadSheetFormatsRepository::Items(int AIndex) const
{
    uiCheckIndex(AIndex, Count());
    return FList[size_t(AIndex)];
}

bool TgmSpreadSheetFormatsRepository::Find(const QString& AFileName, TgmSpreadSheetCustomFormatClass& AFormat) const
{
    // "Report.v2.BIN" gives ".BIN", folded to ".bin"; a name without a dot gives an empty
    // extension, which matches only a format whose own is empty.
    const qsizetype dot = AFileName.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : AFileName.mid(dot);
    // Only ASCII letters fold: a file name's other characters are compared
    // as they stand.
    const auto fold = [](QString s) {
        for (QChar& c : s)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        return s;
    };
    const QString folded = fold(ext);
    for (TgmSpreadSheetCustomFormatClass format : FList)
        if (fold(format->GetExt()) == folded) {
            AFormat = format;
            return true;
        }
    // AFormat keeps the caller's value here.
    return false;
}

namespace {
QString FilterEntry(TgmSpreadSheetCustomFormatClass AFormat)
{
    const QString ext = AFormat->GetExt();
    return AFormat->GetDescription() + QStringLiteral(" (*") + ext + QStringLiteral(")|*") + ext + u'|';
}
} // namespace

QString TgmSpreadSheetFormatsRepository::GetOpenDialogFilter() const
{
    QString entries;
    QString patterns;
    for (TgmSpreadSheetCustomFormatClass format : FList) {
        if (!format->GetReader() || format->GetDescription().isEmpty())
            continue;
        entries += FilterEntry(format);
        patterns += u'*' + format->GetExt() + u';';
    }
    return sgmFileDialogAllSupported.Text() + u'|' + patterns + u'|' + entries;
}

QString TgmSpreadSheetFormatsRepository::GetSaveDialogFilter() const
{
    QString entries;
    for (TgmSpreadSheetCustomFormatClass format : FList)
        if (format->GetWriter() && !format->GetDescription().isEmpty())
            entries += FilterEntry(format);
    return entries;
}

TgmSpreadSheetCustomFormatClass TgmSpreadSheetFormatsRepository::SaveDialogFormat(int AIndex) const
{
    int index = 0;
    // The test must stay the same as in GetSaveDialogFilter. The index moves only for formats that
    // pass it: with A and C writable and B not, 1 gives C.
    for (TgmSpreadSheetCustomFormatClass format : FList)
        if (format->GetWriter() && !format->GetDescription().isEmpty() && index++ == AIndex)
            return format;
    return nullptr;
}

TgmSpreadSheetFormatsRepository* gmSpreadSheetFormatsRepository()
{
    static TgmSpreadSheetFormatsRepository* repository = [] {
        static TgmSpreadSheetFormatsRepository instance;
        // Registered on the instance directly: the format's own Register would call this function
        // again while its static is still being initialised.
        instance.Register(TgmSpreadSheetBinaryFormat::Class());
        return &instance;
    }();
    return repository;
}
