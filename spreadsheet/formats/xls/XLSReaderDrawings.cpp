// The records around the drawing data of a worksheet: MsoDrawing and the
// drawing group go to the drawing reader, an Obj record makes the object
// the drawing data before it describe, a TxO gives that object its text,
// a Note ties a comment to its cell and names its author.
//
// An Obj record without drawing data before it (a control, or a damaged
// file) makes nothing; a TxO or Note that names no object read is passed
// over. Group objects are not kept: their children follow with anchors of
// their own.

#include "platform/Localizer.h"
#include "spreadsheet/formats/xls/XLSReader.h"
#include "platform/PluralForms.h"

#include "spreadsheet/formats/xls/XLSDrawingReader.h"
#include "spreadsheet/formats/xls/XLSMessages.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Exceptions.h"

namespace {

constexpr quint16 gmXLSObjCommonData = 0x0015;

bool IsTakenObjectType(int AType)
{
    // Groups (0) are left out: their children come with anchors of their own.
    switch (AType) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 8: case 9: case 25: case 30:
        return true;
    default:
        return false;
    }
}

bool IsAnchorComplete(const TgmSpreadSheetContainer& AContainer)
{
    switch (AContainer.AnchorType()) {
    case catOneCell:
        return AContainer.AnchorPoint1()->Cell() != nullptr;
    case catTwoCell:
        return AContainer.AnchorPoint1()->Cell() && AContainer.AnchorPoint2()->Cell();
    default:
        return !(AContainer.AnchorPoint1()->Offset().isNull() && AContainer.AnchorPoint2()->Offset().isNull());
    }
}

} // namespace

bool TgmSpreadSheetXLSReader::DrawingPaletteColor(const void* AContext, int AIndex, quint32& AColor)
{
    const TColor color = static_cast<const TgmSpreadSheetXLSReader*>(AContext)->GetColor(AIndex);
    if (color == clDefault)
        return false;
    AColor = gmColorToAlphaColor(color);
    return true;
}

void TgmSpreadSheetXLSReader::ReadMsoDrawing()
{
    FMSODrawingReader->Read(FInGlobals ? nullptr : SettingsSheet());
    if (const int damaged = FMSODrawingReader->TakeDamaged(); damaged > 0)
        DoError(uiFormat(sgmXLSWarningDamagedDrawing,
                         {FCurrentSheet ? FCurrentSheet->Caption() : QString()}),
                ssmtWarning);
}

void TgmSpreadSheetXLSReader::ReadObj()
{
    TgmSpreadSheetTableView* sheet = SettingsSheet();
    FLastObject = nullptr;
    if (!sheet || FReader->Remaining() < 8 || FReader->Words(0) != gmXLSObjCommonData)
        return;
    const int type = FReader->Words(4);
    const int id = FReader->Words(6);
    const bool hasData = FMSODrawingReader->HasData();
    if (!hasData || !IsTakenObjectType(type)) {
        // The data were this object's: the next Obj must not reuse them.
        FMSODrawingReader->Discard();
        return;
    }
    TgmSpreadSheetContainer* container = FMSODrawingReader->CreateContainer(sheet, type);
    FContainers.insert(id, container);
    FLastObject = container;
}

TgmSpreadSheetContainer* TgmSpreadSheetXLSReader::ReplaceContainer(TgmSpreadSheetContainer* AContainer,
                                                                   const TgmSpreadSheetContainerClass& AClass)
{
    if (&AContainer->GetClass() == &AClass)
        return AContainer;
    TgmSpreadSheetContainers& list = *AContainer->Parent()->Containers();
    TgmSpreadSheetContainer* replacement = list.Add(AClass);
    replacement->Assign(*AContainer);
    replacement->SetIndex(AContainer->Index());
    for (auto it = FContainers.begin(); it != FContainers.end(); ++it)
        if (*it == AContainer)
            *it = replacement;
    if (FLastObject == AContainer)
        FLastObject = replacement;
    list.Delete(AContainer);
    return replacement;
}

void TgmSpreadSheetXLSReader::ReadTxO()
{
    if (!FLastObject || !SettingsSheet() || FReader->Remaining() < 18)
        return;
    TgmSpreadSheetContainer* target = FLastObject;
    if (!dynamic_cast<TgmSpreadSheetCustomTextBoxContainer*>(target))
        target = ReplaceContainer(target, TgmSpreadSheetTextBoxContainer::Class());
    auto* container = static_cast<TgmSpreadSheetCustomTextBoxContainer*>(target);
    TgmSpreadSheetCustomTextBox& box = *container->TextBox();
    const quint16 options = FReader->Words(0);
    const int horz = (options >> 1) & 0x07;
    const int vert = (options >> 4) & 0x07;
    const int length = FReader->Words(10);
    const int runBytes = FReader->Words(12);
    container->BeginUpdate();
    box.SetAlignHorz(horz == 2 ? taCenter : horz == 3 ? taRightJustify : taLeftJustify);
    box.SetAlignVert(vert == 2 ? taVerticalCenter : vert == 3 ? taAlignBottom : taAlignTop);
    QString text;
    std::vector<TgmXLSStringRun> runs;
    const std::vector<int>& parts = FRecordReader->Parts();
    if (length > 0 && parts.size() > 1) {
        // A text cut short costs that text, not the workbook.
        try {
            // The characters begin in the first CONTINUE part.
            FReader->SetPosition(parts.front());
            text = FReader->ReadString(0, length);
            // The runs follow in a part of their own; the last one only
            // closes the text.
            const int count = runBytes / 8 - 1;
            for (int i = 0; i < count && FReader->Remaining() >= 8; ++i) {
                TgmXLSStringRun run;
                run.FirstChar = FReader->ReadWord();
                run.FontIndex = FReader->ReadWord();
                FReader->Skip(4);
                runs.push_back(run);
            }
        } catch (const EgmSpreadSheetReaderError&) {
            text.clear();
            runs.clear();
            DoError(uiFormat(sgmXLSWarningDamagedDrawing, {FCurrentSheet->Caption()}), ssmtWarning);
        }
    }
    if (!runs.empty() && runs.front().FirstChar == 0)
        box.SetFont(FontByIndex(runs.front().FontIndex));
    if (text.isEmpty())
        box.SetText(nullptr);
    else if (runs.size() > 1)
        box.SetText(AddRichString(text, runs));
    else
        box.SetTextAsString(text);
    container->EndUpdate();
}

void TgmSpreadSheetXLSReader::ReadNote()
{
    TgmSpreadSheetTableView* sheet = SettingsSheet();
    if (!sheet || FReader->Remaining() < 8)
        return;
    const int row = FReader->ReadWord();
    const int column = FReader->ReadWord();
    const quint16 options = FReader->ReadWord();
    const int id = FReader->ReadWord();
    TgmSpreadSheetContainer* found = FContainers.value(id, nullptr);
    if (!found)
        return;
    QString author;
    try {
        if (FReader->Remaining() >= 3)
            author = FReader->ReadUnicodeString();
    } catch (const EgmSpreadSheetReaderError&) {
        author.clear();
    }
    auto* comment = static_cast<TgmSpreadSheetCommentContainer*>(
        ReplaceContainer(found, TgmSpreadSheetCommentContainer::Class()));
    if (comment->Cell())
        return;
    TgmSpreadSheetCell* cell = sheet->CreateCell(row, column);
    try {
        comment->SetCell(cell);
    } catch (const EgmSpreadSheetError&) {
        // The cell has a comment already: this one has no place.
        FContainers.remove(id);
        sheet->Containers()->Delete(comment);
        return;
    }
    comment->SetVisible(options & 0x0002);
    if (!IsAnchorComplete(*comment)) {
        comment->SetAnchorType(catAbsolute);
        comment->Calculator()->UpdateAnchors(TgmSpreadSheetCommentContainer::GetDefaultPosition(cell));
    }
    comment->SetAuthor(author);
}

void TgmSpreadSheetXLSReader::FinishDrawings()
{
    TgmSpreadSheetTableView* sheet = FSubstreamDepth == 0 ? FCurrentSheet : nullptr;
    FContainers.clear();
    FLastObject = nullptr;
    if (!sheet)
        return;
    TgmSpreadSheetContainers& list = *sheet->Containers();
    int dropped = 0;
    for (int i = list.Count() - 1; i >= 0; --i) {
        if (!IsAnchorComplete(*list.Items(i))) {
            list.Delete(list.Items(i));
            ++dropped;
        }
    }
    if (dropped > 0)
        DoError(uiFormatCount(sgmXLSWarningObjectsOutsideSheet, dropped, {QString::number(dropped), sheet->Caption()}),
                ssmtWarning);
}
