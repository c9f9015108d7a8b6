#pragma once
// One 1920 x 1080 screen of a workbook with one active sheet, laid out and
// painted into an image as the program paints its window, and the entry
// point of the benchmarks that paint (the view measures fonts: a GUI
// application must exist).

#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/TableViewInfo.h"
#include "spreadsheet/view/ViewInfo.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>

namespace gmBench {

class TScreenHost : public IgmSpreadSheetControlHost
{
public:
    QRect ClientBounds() const override { return QRect(0, 0, 1920, 1080); }
    void InvalidateRect(const QRect&) override {}
    void BoundsChanged() override {}
};

struct TScreen
{
    TScreenHost Host;
    TgmSpreadSheet Book;
    std::unique_ptr<TgmSpreadSheetViewInfo> Control;
    TgmSpreadSheetTableView* Sheet = nullptr;
    QImage Image{1920, 1080, QImage::Format_ARGB32_Premultiplied};

    TScreen()
    {
        Book.SetHost(&Host);
        Control = std::make_unique<TgmSpreadSheetViewInfo>(&Book);
        Sheet = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
        Sheet->SetActive(true);
    }

    TgmSpreadSheetTableViewInfo* Layout() { return static_cast<TgmSpreadSheetTableViewInfo*>(Sheet->ViewInfo()); }

    void Paint()
    {
        QPainter painter(&Image);
        TuiCanvas canvas(painter);
        Control->Paint(canvas, QRect(0, 0, 1920, 1080));
    }
};

inline int GuiMain(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace gmBench
