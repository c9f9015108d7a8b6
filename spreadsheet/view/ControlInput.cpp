// The input side of the control's view: mouse and keys routed to the active
// sheet's controller, with the capture of a press, and the guide lines.
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/view/Controller.h"
#include "spreadsheet/view/InplaceEdit.h"
#include "spreadsheet/view/ViewInfo.h"

IgmSpreadSheetInputController* TgmSpreadSheetViewInfo::ActiveController() const
{
    TgmSpreadSheetCustomView* sheet = FSpreadSheet->ActiveSheet();
    return sheet ? dynamic_cast<IgmSpreadSheetInputController*>(sheet->Controller()) : nullptr;
}

bool TgmSpreadSheetViewInfo::MouseDown(const TgmMouseEventRecord& ARecord)
{
    IgmSpreadSheetInputController* controller = ActiveController();
    FCapturedController = dynamic_cast<TgmSpreadSheetCustomController*>(controller);
    return controller && controller->MouseDown(ARecord);
}

bool TgmSpreadSheetViewInfo::MouseMove(const TgmMouseEventRecord& ARecord)
{
    IgmSpreadSheetInputController* controller =
        FCapturedController ? static_cast<IgmSpreadSheetInputController*>(FCapturedController) : ActiveController();
    return controller && controller->MouseMove(ARecord);
}

bool TgmSpreadSheetViewInfo::MouseUp(const TgmMouseEventRecord& ARecord)
{
    IgmSpreadSheetInputController* controller =
        FCapturedController ? static_cast<IgmSpreadSheetInputController*>(FCapturedController) : ActiveController();
    FCapturedController = nullptr;
    return controller && controller->MouseUp(ARecord);
}

bool TgmSpreadSheetViewInfo::MouseWheel(const TgmMouseEventRecord& ARecord, int ADelta)
{
    IgmSpreadSheetInputController* controller = ActiveController();
    return controller && controller->MouseWheel(ARecord, ADelta);
}

bool TgmSpreadSheetViewInfo::KeyDown(const TgmKeyEventRecord& ARecord)
{
    IgmSpreadSheetInputController* controller = ActiveController();
    return controller && controller->KeyDown(ARecord);
}

bool TgmSpreadSheetViewInfo::KeyUp(const TgmKeyEventRecord& ARecord)
{
    IgmSpreadSheetInputController* controller = ActiveController();
    return controller && controller->KeyUp(ARecord);
}

bool TgmSpreadSheetViewInfo::KeyPress(const TgmKeyEventRecord& ARecord)
{
    IgmSpreadSheetInputController* controller = ActiveController();
    return controller && controller->KeyPress(ARecord);
}

bool TgmSpreadSheetViewInfo::ContextMenu(const QPoint& AClientPoint)
{
    IgmSpreadSheetInputController* controller = ActiveController();
    return controller && controller->ContextMenu(AClientPoint);
}

TgmCursor TgmSpreadSheetViewInfo::Cursor(const QPoint& AClientPoint)
{
    IgmSpreadSheetInputController* controller =
        FCapturedController ? static_cast<IgmSpreadSheetInputController*>(FCapturedController) : ActiveController();
    try {
        return controller ? controller->Cursor(AClientPoint) : crDefault;
    } catch (const std::exception&) {
        return crDefault;
    }
}

void TgmSpreadSheetViewInfo::FocusChanged(bool AFocused)
{
    if (IgmSpreadSheetInputController* controller = ActiveController())
        controller->FocusChanged(AFocused);
}

void TgmSpreadSheetViewInfo::ControllerDestroyed(TgmSpreadSheetCustomController* AController)
{
    if (FCapturedController == AController)
        FCapturedController = nullptr;
}

IgmSpreadSheetInplaceEdit* TgmSpreadSheetViewInfo::InplaceEdit()
{
    if (!FInplaceEdit && OnCreateInplaceEdit)
        FInplaceEdit = OnCreateInplaceEdit();
    return FInplaceEdit.get();
}

void TgmSpreadSheetViewInfo::SetGuideLines(std::vector<QRect> ALines)
{
    if (ALines == FGuideLines)
        return;
    for (const QRect& r : FGuideLines)
        FSpreadSheet->InvalidateRect(r);
    FGuideLines = std::move(ALines);
    for (const QRect& r : FGuideLines)
        FSpreadSheet->InvalidateRect(r);
}
