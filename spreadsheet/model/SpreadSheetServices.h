#pragma once
// The services a workbook uses: the parts that stand above the document core
// (dialogs, painters, engines) or outside it (the desktop, the network), which
// the program installs and a test scripts. They are held here, one object per
// workbook (TgmCustomSpreadSheet::Services), not in process-wide slots, so
// that a test gives its own workbook what it scripts, touches nothing another
// test sees and needs nothing put back.
//
// What each is for, and what a workbook does without one:
//   Dialogs               the dialogs and message boxes the model, the view
//                         and the commands open (IgmSpreadSheetDialogs).
//                         None: every question is cancelled, no file chosen.
//   CellDataStreamFormat  the payload of cell-data streams, as cells dragged
//                         to another sheet are copied. None: copying raises
//                         "Unsupported document format". The sheet view adds
//                         its own when it shows the workbook.
//   ContainerPainter      draws a floating object away from the screen (the
//                         web page export). None: exports leave objects out.
//   ConditionalFormattingFormulaEngine
//                         parses and evaluates the formulas of conditional-
//                         formatting rules. None: a formula keeps its text and
//                         evaluates to Null. Giving the workbook its formula
//                         engine (gmSpreadSheetInstallFormulaEngine) adds it.
//   TextService           measures a cell's text for best fit and reads and
//                         writes rich text. Default: the rich-text service.
//   LinkOpener            opens the targets of hyperlinks and of the about
//                         page. Default: the guarded service, which opens web
//                         and mail addresses and nothing else unasked.
//   UpdateCheck           where an update check's reply comes from. None:
//                         the check asks the offline service of this build.
//
// The program fills one at start-up (gmProgramServices, app/Program.h) and
// its main form's workbook starts with a copy; the program's own pieces that
// have no workbook (the event error guard, the start-up update check) use
// that same object. Test fixtures fill their workbook's.
//
// Not services, and process-wide by design: the registries of file formats,
// functions and streamable classes, filled once at start-up, and the table
// of rows lists by slot (RowsColumns.h says why).

#include <QString>
#include <memory>

class IgmSpreadSheetCellDataStreamFormat;
class IgmSpreadSheetConditionalFormattingFormulaEngine;
class IgmSpreadSheetContainerPainter;
class IgmSpreadSheetDialogs;
class IuiLinkOpenService;
class TgmSpreadSheetTextService;

// Where the reply of an update check comes from. The update check is the
// program's (app/UpdateCheck.h); the interface is declared here so that the
// services object can hold it.
class IgmUpdateCheckService
{
public:
    virtual ~IgmUpdateCheckService() = default;
    // True with the reply when one has arrived.
    virtual bool PollReply(QString& AReply) = 0;
    // Waits the given milliseconds for a reply to arrive.
    virtual void Wait(int AMilliseconds) = 0;
};

class TgmSpreadSheetServices
{
public:
    IgmSpreadSheetDialogs* Dialogs() const { return FDialogs; }
    void SetDialogs(IgmSpreadSheetDialogs* ADialogs) { FDialogs = ADialogs; }

    IgmSpreadSheetCellDataStreamFormat* CellDataStreamFormat() const { return FCellDataStreamFormat; }
    void SetCellDataStreamFormat(IgmSpreadSheetCellDataStreamFormat* AFormat) { FCellDataStreamFormat = AFormat; }

    IgmSpreadSheetContainerPainter* ContainerPainter() const { return FContainerPainter; }
    void SetContainerPainter(IgmSpreadSheetContainerPainter* APainter) { FContainerPainter = APainter; }

    IgmSpreadSheetConditionalFormattingFormulaEngine* ConditionalFormattingFormulaEngine() const
    {
        return FConditionalFormattingFormulaEngine;
    }
    void SetConditionalFormattingFormulaEngine(IgmSpreadSheetConditionalFormattingFormulaEngine* AEngine)
    {
        FConditionalFormattingFormulaEngine = AEngine;
    }

    // The service set, or the rich-text service; nullptr sets the default.
    const TgmSpreadSheetTextService& TextService() const;
    void SetTextService(const TgmSpreadSheetTextService* AService) { FTextService = AService; }

    // The opener set, or the guarded one; nullptr sets the default.
    IuiLinkOpenService& LinkOpener() const;
    void SetLinkOpener(IuiLinkOpenService* AOpener) { FLinkOpener = AOpener; }

    const std::shared_ptr<IgmUpdateCheckService>& UpdateCheck() const { return FUpdateCheck; }
    void SetUpdateCheck(std::shared_ptr<IgmUpdateCheckService> AService) { FUpdateCheck = std::move(AService); }

private:
    IgmSpreadSheetDialogs* FDialogs = nullptr;
    IgmSpreadSheetCellDataStreamFormat* FCellDataStreamFormat = nullptr;
    IgmSpreadSheetContainerPainter* FContainerPainter = nullptr;
    IgmSpreadSheetConditionalFormattingFormulaEngine* FConditionalFormattingFormulaEngine = nullptr;
    const TgmSpreadSheetTextService* FTextService = nullptr;
    IuiLinkOpenService* FLinkOpener = nullptr;
    std::shared_ptr<IgmUpdateCheckService> FUpdateCheck;
};
