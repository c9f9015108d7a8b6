#include "spreadsheet/model/io/FormulaAsTextInfo.h"

#include "platform/HugePageAllocator.h"
#include "platform/Stream.h"
#include "platform/VariantStream.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

void TgmSpreadSheetFormulaAsTextInfo::LoadFromStream(TuiReader& AReader, TuiVariant& AFormulaResult)
{
    AFormulaResult = AReader.Version() > 7 ? uiReadVariant(AReader) : TuiVariant::Null();
    Anchor = AReader.ReadPoint();
    Formula = AReader.ReadWideString();
    IsArray = AReader.ReadBoolean();
    IsShared = AReader.ReadBoolean();
    Reference = AReader.ReadRect();
}

void TgmSpreadSheetFormulaAsTextInfo::SaveToStream(TuiWriter& AWriter, const TuiVariant& AFormulaResult) const
{
    uiWriteVariant(AWriter, AFormulaResult);
    AWriter.WritePoint(Anchor);
    AWriter.WriteWideString(Formula);
    AWriter.WriteBoolean(IsArray);
    AWriter.WriteBoolean(IsShared);
    AWriter.WriteRect(Reference);
}

// Writes to the pages of a block, 2 MiB at a time, a few steps ahead of the
// thread that fills it, so that the filling finds its pages made, and the
// memory held grows as the filling's own would. The pages' contents do not
// change (a populating write keeps them as they are), so the threads agree
// on the filling's progress alone; they stop when asked, and before the
// block may move. The system clears a fresh page slower than a list of
// records fills it: with cores to spare, two threads make every other page
// each.
struct TgmSpreadSheetFormulaAsTextInfoList::TPageMaker
{
    static constexpr size_t Page = size_t(2) * 1024 * 1024;
    static constexpr size_t Ahead = 8 * Page;
    std::atomic<bool> Stop{false};
    // Bytes of the block filled, told at each page.
    std::atomic<size_t> Filled{0};
    std::vector<std::thread> Threads;

    void Run(char* ABegin, size_t ABytes, size_t AFirst, size_t AStep)
    {
        for (size_t offset = AFirst * Page; offset < ABytes; offset += AStep * Page) {
            size_t filled = Filled;
            while (!Stop && offset >= filled + Ahead) {
                Filled.wait(filled);
                filled = Filled;
            }
            if (Stop)
                return;
            // A page the filling reached first is made already.
            if (offset + Page > filled)
                gmMakePages(ABegin + offset, std::min(Page, ABytes - offset));
        }
    }
    void Tell(size_t AFilled)
    {
        Filled = AFilled;
        Filled.notify_all();
    }
    ~TPageMaker()
    {
        Stop = true;
        Tell(size_t(-1));
        for (std::thread& thread : Threads)
            thread.join();
    }
};

TgmSpreadSheetFormulaAsTextInfoList::TgmSpreadSheetFormulaAsTextInfoList(TgmCustomSpreadSheet* ASpreadSheet)
    : FSpreadSheet(ASpreadSheet)
{
}

TgmSpreadSheetFormulaAsTextInfoList::~TgmSpreadSheetFormulaAsTextInfoList()
{
    // The threads making pages write into the records' block.
    FPageMaker.reset();
    DropItems();
}

void TgmSpreadSheetFormulaAsTextInfoList::DropItems()
{
    std::destroy(FItems.begin() + std::ptrdiff_t(std::min(FForgotten, FItems.size())), FItems.end());
    FItems.clear();
}

void TgmSpreadSheetFormulaAsTextInfoList::StopMakingPages()
{
    if (!FPageMaker)
        return;
    FPageMaker.reset();
    // The pages made ahead of the last record go back: the room is a guess
    // when a reader sizes it before the last sheet, and more records, if
    // any, make theirs again.
    constexpr size_t step = TPageMaker::Page;
    const size_t filled = (FItems.size() * sizeof(TgmSpreadSheetFormulaAsTextInfo) + step - 1) / step * step;
    const size_t bytes = FItems.capacity() * sizeof(TgmSpreadSheetFormulaAsTextInfo);
    if (filled < bytes)
        gmReleaseZeroedBlockPages(FItems.data(), bytes, filled, bytes - filled);
}

void TgmSpreadSheetFormulaAsTextInfoList::Reserve(int ACount)
{
    StopMakingPages();
    FItems.reserve(size_t(std::max(ACount, 0)));
    if (!gmCanMakePages())
        return;
    // Blocks this large are mapped on their own, at a huge page (see
    // TgmHugePageAllocator); smaller ones are not worth a thread.
    const size_t bytes = FItems.capacity() * sizeof(TgmSpreadSheetFormulaAsTextInfo);
    if (FThreads < 2 || !FItems.empty() || bytes < 2 * TPageMaker::Ahead)
        return;
    auto maker = std::make_unique<TPageMaker>();
    const size_t threads = FThreads >= 4 ? 2 : 1;
    try {
        for (size_t t = 0; t < threads; ++t)
            maker->Threads.emplace_back(&TPageMaker::Run, maker.get(), reinterpret_cast<char*>(FItems.data()), bytes,
                                        t, threads);
    } catch (const std::system_error&) {
        if (maker->Threads.empty())
            return; // the filling makes its own pages
        // The threads that started make every other page; the filling
        // makes the rest.
    }
    FPageMaker = std::move(maker);
}

TgmSpreadSheetFormulaAsTextInfo& TgmSpreadSheetFormulaAsTextInfoList::Add(TgmSpreadSheetCell* ACell,
                                                                          const QString& AFormula,
                                                                          const TRect& AReference, bool AIsShared,
                                                                          bool AIsArray)
{
    return Add(ACell, ACell ? QPoint(ACell->ColumnIndex(), ACell->RowIndex()) : QPoint(), AReference, AIsShared,
               AIsArray, AFormula);
}

TgmSpreadSheetFormulaAsTextInfo& TgmSpreadSheetFormulaAsTextInfoList::Add(TgmSpreadSheetCell* ACell,
                                                                          const QPoint& AAnchor,
                                                                          const TRect& AReference, bool AIsShared,
                                                                          bool AIsArray, const QString& AFormula)
{
    // The block moves when it grows.
    if (FPageMaker && FItems.size() == FItems.capacity())
        StopMakingPages();
    TgmSpreadSheetFormulaAsTextInfo& info = FItems.emplace_back();
    if (FPageMaker) {
        const size_t filled = FItems.size() * sizeof(TgmSpreadSheetFormulaAsTextInfo);
        if (filled % TPageMaker::Page < sizeof(TgmSpreadSheetFormulaAsTextInfo))
            FPageMaker->Tell(filled);
    }
    info.Cell = ACell;
    info.Anchor = AAnchor;
    info.Reference = AReference;
    info.IsShared = AIsShared;
    info.IsArray = AIsArray;
    info.Formula = AFormula;
    return info;
}

TgmSpreadSheetFormulaAsTextInfo& TgmSpreadSheetFormulaAsTextInfoList::AddUtf8(TgmSpreadSheetCell* ACell,
                                                                              const QPoint& AAnchor,
                                                                              const TRect& AReference, bool AIsShared,
                                                                              bool AIsArray, QByteArrayView AFormula)
{
    TgmSpreadSheetFormulaAsTextInfo& info = Add(ACell, AAnchor, AReference, AIsShared, AIsArray, QString());
    info.FormulaUtf8 = AFormula;
    return info;
}

TgmSpreadSheetFormulaAsTextInfo& TgmSpreadSheetFormulaAsTextInfoList::AddDependent(TgmSpreadSheetCell* ACell,
                                                                                   int AMaster)
{
    const TgmSpreadSheetFormulaAsTextInfo& master = FItems.at(size_t(AMaster));
    const QPoint anchor = master.Anchor;
    const QString text = master.Formula;
    const QByteArrayView utf8 = master.FormulaUtf8;
    TgmSpreadSheetFormulaAsTextInfo& info = Add(ACell, anchor, TRect(-1, -1, -1, -1), false, false, text);
    info.FormulaUtf8 = utf8;
    info.Master = AMaster;
    return info;
}

TgmSpreadSheetFormulaAsTextInfo& TgmSpreadSheetFormulaAsTextInfoList::AddDependentUtf8(TgmSpreadSheetCell* ACell,
                                                                                       int AMaster,
                                                                                       const QPoint& AAnchor,
                                                                                       QByteArrayView AFormula)
{
    TgmSpreadSheetFormulaAsTextInfo& info = AddUtf8(ACell, AAnchor, TRect(-1, -1, -1, -1), false, false, AFormula);
    info.Master = AMaster;
    return info;
}

TgmSpreadSheetFormulaAsTextInfo& TgmSpreadSheetFormulaAsTextInfoList::AddFromStream(TgmSpreadSheetCell* ACell,
                                                                                    TuiReader& AReader)
{
    TgmSpreadSheetFormulaAsTextInfo info;
    TuiVariant result;
    info.LoadFromStream(AReader, result);
    info.Cell = ACell;
    if (FPageMaker && FItems.size() == FItems.capacity())
        StopMakingPages();
    FItems.push_back(std::move(info));
    if (!result.IsEmptyOrNull())
        SetFormulaResult(Count() - 1, result);
    return FItems.back();
}

TuiVariant TgmSpreadSheetFormulaAsTextInfoList::FormulaResult(int AIndex) const
{
    return AIndex >= 0 && size_t(AIndex) < FFormulaResults.size() ? FFormulaResults[size_t(AIndex)]
                                                                   : TuiVariant::Null();
}

void TgmSpreadSheetFormulaAsTextInfoList::SetFormulaResult(int AIndex, const TuiVariant& AValue)
{
    if (AIndex < 0 || AIndex >= Count())
        return;
    if (FFormulaResults.size() <= size_t(AIndex))
        FFormulaResults.resize(size_t(AIndex) + 1, TuiVariant::Null());
    FFormulaResults[size_t(AIndex)] = AValue;
}

void TgmSpreadSheetFormulaAsTextInfoList::ForgetRecordsBefore(int AIndex)
{
    // The threads making pages ahead go on: they make none before what
    // the filling told them it reached, and a page given back that one
    // makes again all the same holds zeros, which read as empty records.
    const size_t end = std::min(size_t(std::max(AIndex, 0)), FItems.size());
    if (end <= FForgotten)
        return;
    // An empty record is what every pass over the records skips. A page of
    // them given back reads as zeros: no cell and null texts, but record 0
    // as the master, so the passes over the records start at Forgotten().
    for (size_t i = FForgotten; i < end; ++i)
        FItems[i] = TgmSpreadSheetFormulaAsTextInfo();
    FForgotten = end;
    if (FPagesReleasedApart)
        FForgottenTold.store(end, std::memory_order_release);
    else
        ReleasePagesBefore(end);
    if (FOnRecordsForgotten)
        FOnRecordsForgotten(int(end));
}

void TgmSpreadSheetFormulaAsTextInfoList::ReleasePagesBefore(size_t AIndex)
{
    // In steps of a huge page, the block's own alignment.
    constexpr size_t step = size_t(2) * 1024 * 1024;
    const size_t released = AIndex * sizeof(TgmSpreadSheetFormulaAsTextInfo) / step * step;
    if (released <= FReleasedBytes)
        return;
    gmReleaseZeroedBlockPages(FItems.data(), FItems.capacity() * sizeof(TgmSpreadSheetFormulaAsTextInfo),
                              FReleasedBytes, released - FReleasedBytes);
    FReleasedBytes = released;
}

void TgmSpreadSheetFormulaAsTextInfoList::SetPagesReleasedApart(bool AValue)
{
    if (AValue == FPagesReleasedApart)
        return;
    if (AValue)
        FForgottenTold.store(FForgotten, std::memory_order_relaxed);
    else
        ReleaseForgottenPages();
    FPagesReleasedApart = AValue;
}

void TgmSpreadSheetFormulaAsTextInfoList::ReleaseForgottenPages()
{
    // The records before the count told are written for good: no thread
    // touches their pages again.
    if (FPagesReleasedApart)
        ReleasePagesBefore(FForgottenTold.load(std::memory_order_acquire));
}

bool TgmSpreadSheetFormulaAsTextInfoList::HasCell(const TgmSpreadSheetCell* ACell) const
{
    // A forgotten record holds no cell, and its page may have gone back.
    return std::any_of(FItems.begin() + std::ptrdiff_t(std::min(FForgotten, FItems.size())), FItems.end(),
                       [ACell](const TgmSpreadSheetFormulaAsTextInfo& AInfo) { return AInfo.Cell == ACell; });
}

void TgmSpreadSheetFormulaAsTextInfoList::ResolveReferences()
{
    StopMakingPages();
    if (FItems.empty() || !FSpreadSheet)
        return;
    FSpreadSheet->FormulaController()->ResolveFormulas(*this);
}
