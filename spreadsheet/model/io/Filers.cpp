/*
 * Implements the plumbing shared by the format readers and writers. Sub-tasks and the progress
 * helper hold a raw pointer to their filer and forward to it, so messages and percentages from any
 * depth of nested tasks end in the filer's DoError and DoProgress. The filer holds the state they
 * share: the ignored message kinds, the warning list, the stream and one progress helper. Reader
 * helpers work in pairs: a CreateTemp method makes a handle to fill in, and the matching Add
 * method passes it to a workbook table. Fonts, borders, brushes and number formats go in before
 * the style, because a style is built from pointers to them.
 */
#include "spreadsheet/model/io/Filers.h"

#include "platform/Localizer.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/styles/SharedImages.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <QIODevice>

// --- progress and sub-tasks ---------------------------------------------------

void TgmSpreadSheetCustomFilerProgressHelper::ProgressChanged(int APercent)
{
    FOwner->DoProgress(APercent);
}

TgmCustomSpreadSheet* TgmSpreadSheetCustomFilerSubTask::SpreadSheet() const
{
    return FOwner->SpreadSheet();
}

void TgmSpreadSheetCustomFilerSubTask::DoError(const QString& AMessage, TgmSpreadSheetMessageType AType)
{
    FOwner->DoError(AMessage, AType);
}

void TgmSpreadSheetCustomFilerSubTask::DoErrorFmt(const QString& AFormat, const QStringList& AArguments,
                                                  TgmSpreadSheetMessageType AType)
{
    FOwner->DoErrorFmt(AFormat, AArguments, AType);
}

void TgmSpreadSheetCustomFilerSubTask::ExecuteSubTask(std::unique_ptr<TgmSpreadSheetCustomFilerSubTask> ATask)
{
    // The nested task runs to its end before this call returns, so an outer task can rely on its
    // results in the next statement.
    FOwner->ExecuteSubTask(std::move(ATask));
}

// --- filer ----------------------------------------------------------------------

TgmSpreadSheetCustomFiler::TgmSpreadSheetCustomFiler(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream)
    : TgmSpreadSheetPersistentObject(ASpreadSheet),
      FInvariantFormatSettings(TuiFormatSettings::Invariant()),
      FStream(AStream)
{
}

// Defined here because freeing the owned stream needs the complete QIODevice type, which the
// header only declares.
TgmSpreadSheetCustomFiler::~TgmSpreadSheetCustomFiler() = default;

void TgmSpreadSheetCustomFiler::DoError(const QString& AMessage, TgmSpreadSheetMessageType AType)
{
    if (!FIgnoreMessages.Contains(AType))
        throw EgmSpreadSheetReaderError(AMessage);
    // Reached only for ignored kinds, after which the caller carries on. Duplicates are found by
    // exact text: the same warning raised for three sheets leaves one entry. Ignored hints and
    // errors leave no trace.
    if (AType == ssmtWarning && !FWarnings.contains(AMessage))
        FWarnings.append(AMessage);
}

void TgmSpreadSheetCustomFiler::DoErrorFmt(const QString& AFormat, const QStringList& AArguments,
                                           TgmSpreadSheetMessageType AType)
{
    if (!FIgnoreMessages.Contains(AType))
        DoError(uiFormat(AFormat, AArguments), AType);
}

void TgmSpreadSheetCustomFiler::DoErrorFmt(const TuiResourceString& AFormat, const QStringList& AArguments,
                                           TgmSpreadSheetMessageType AType)
{
    DoErrorFmt(AFormat.Text(), AArguments, AType);
}

void TgmSpreadSheetCustomFiler::DoProgress(int APercent)
{
    if (OnProgress)
        OnProgress(SpreadSheet(), APercent);
}

void TgmSpreadSheetCustomFiler::ExecuteSubTask(std::unique_ptr<TgmSpreadSheetCustomFilerSubTask> ATask)
{
    // A null task is accepted and does nothing.
    if (ATask)
        ATask->Execute();
}

TgmSpreadSheetCellStyles* TgmSpreadSheetCustomFiler::CellStyles() const
{
    return SpreadSheet()->CellStyles();
}

TgmSpreadSheetSharedStringTable* TgmSpreadSheetCustomFiler::StringTable() const
{
    return SpreadSheet()->StringTable();
}

void TgmSpreadSheetCustomFiler::SetOwnedStream(std::unique_ptr<QIODevice> AStream)
{
    // The pointer must be taken before the move, which leaves AStream null. The stream given to
    // the constructor is not deleted here, as it was never owned.
    FStream = AStream.get();
    FOwnedStream = std::move(AStream);
}

TgmSpreadSheetCustomFilerProgressHelper* TgmSpreadSheetCustomFiler::ProgressHelper()
{
    // Creation waits for the first call because CreateProgressHelper is pure virtual and cannot be
    // reached from the base constructor. The stage count is therefore fixed at that first call.
    if (!FProgressHelper)
        FProgressHelper = CreateProgressHelper();
    return FProgressHelper.get();
}

// --- reader helpers ---------------------------------------------------------------

TgmSpreadSheetBordersHandle* TgmSpreadSheetCustomReader::AddBorders(std::unique_ptr<TgmSpreadSheetBordersHandle> ABorders)
{
    // The temporary is given up here, so callers must continue with the returned handle. The same
    // holds for the other Add methods that take a unique_ptr.
    return CellStyles()->Borders()->AddBorders(std::move(ABorders));
}

TgmSpreadSheetBrushHandle* TgmSpreadSheetCustomReader::AddBrush(std::unique_ptr<TgmSpreadSheetBrushHandle> ABrush)
{
    return CellStyles()->Brushes()->AddBrush(std::move(ABrush));
}

TgmSpreadSheetFontHandle* TgmSpreadSheetCustomReader::AddFont(std::unique_ptr<TgmSpreadSheetFontHandle> AFont)
{
    return CellStyles()->Fonts()->AddFont(std::move(AFont));
}

TgmSpreadSheetCellStyleHandle* TgmSpreadSheetCustomReader::AddCellStyle(std::unique_ptr<TgmSpreadSheetCellStyleHandle> AStyle)
{
    return CellStyles()->AddStyle(std::move(AStyle));
}

TgmSpreadSheetFormatHandle* TgmSpreadSheetCustomReader::AddNumberFormat(const QString& AFormatCode,
                                                                        qint32 AFormatCodeID)
{
    TgmSpreadSheetFormats* formats = CellStyles()->Formats();
    // For id 14 with an empty code, the built-in format 14 is returned if there is one; otherwise
    // the empty code is interned under 14. An id given together with a code skips this lookup and
    // is used as given.
    if (AFormatCodeID >= 0 && AFormatCode.isEmpty())
        if (TgmSpreadSheetFormatHandle* predefined = formats->PredefinedFormats().GetFormatHandleByID(AFormatCodeID))
            return predefined;
    // An id of -1 means the caller knows only the code, so the id is derived from it before
    // interning.
    if (AFormatCodeID < 0)
        AFormatCodeID = formats->PredefinedFormats().GetIDByFormatCode(AFormatCode);
    return formats->AddFormat(AFormatCode, AFormatCodeID);
}

TgmSpreadSheetSharedString* TgmSpreadSheetCustomReader::AddSharedString(const QString& AText)
{
    return StringTable()->Add(AText);
}

TgmSpreadSheetSharedString* TgmSpreadSheetCustomReader::AddFormattedSharedString(
    std::unique_ptr<TgmSpreadSheetFormattedSharedString> AString)
{
    return StringTable()->Add(std::move(AString));
}

TgmSpreadSheetSharedImageHandle* TgmSpreadSheetCustomReader::AddImage(QIODevice& AStream)
{
    return SpreadSheet()->SharedImages()->Add(AStream);
}

TgmSpreadSheetTableView* TgmSpreadSheetCustomReader::AddTableView(const QString& ACaption)
{
    // The cast is unchecked and relies on the creator passed alongside it making a table view;
    // change both together.
    return static_cast<TgmSpreadSheetTableView*>(SpreadSheet()->AddSheet(ACaption, &TgmSpreadSheetTableView::Create));
}

void TgmSpreadSheetCustomReader::Check(bool ACondition, const QString& AMessage, TgmSpreadSheetMessageType AType)
{
    // When AType is an ignored kind, this returns normally even though the condition failed, so
    // the code after a check must cope with that.
    if (!ACondition)
        DoError(AMessage, AType);
}

std::unique_ptr<TgmSpreadSheetBordersHandle> TgmSpreadSheetCustomReader::CreateTempBorders() const
{
    return CellStyles()->Borders()->CreateBorders();
}

std::unique_ptr<TgmSpreadSheetBrushHandle> TgmSpreadSheetCustomReader::CreateTempBrush() const
{
    return CellStyles()->Brushes()->CreateBrush();
}

std::unique_ptr<TgmSpreadSheetFontHandle> TgmSpreadSheetCustomReader::CreateTempFont() const
{
    return CellStyles()->Fonts()->CreateFont();
}

std::unique_ptr<TgmSpreadSheetCellStyleHandle> TgmSpreadSheetCustomReader::CreateTempCellStyle(
    TgmSpreadSheetFontHandle* AFont, TgmSpreadSheetFormatHandle* AFormat, TgmSpreadSheetBordersHandle* ABorders,
    TgmSpreadSheetBrushHandle* ABrush) const
{
    // CreateStyle takes the brush before the borders, the reverse of this method's own parameter
    // order.
    return CellStyles()->CreateStyle(AFont, AFormat, ABrush, ABorders);
}

std::unique_ptr<TgmSpreadSheetFormattedSharedString> TgmSpreadSheetCustomReader::CreateTempFormattedSharedString(
    const QString& AText) const
{
    return std::make_unique<TgmSpreadSheetFormattedSharedString>(AText);
}
