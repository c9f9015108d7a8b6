/*
 * Puts its own handler into the workbook's OnProgress for the length of one operation, so that
 * each percentage passes through Report to the bar and then on to the previous handler.
 */
#include "app/FileProgress.h"

#include "platform/ScopeExit.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <QElapsedTimer>
#include <QProgressBar>

namespace {

qint64 MonotonicMs()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

} // namespace

TFormFileProgress::TFormFileProgress(QProgressBar* ABar) : FBar(ABar), FClock(MonotonicMs) {}

void TFormFileProgress::Run(TgmCustomSpreadSheet& ABook, const std::function<void()>& AOperation)
{
    const qint64 start = FClock();
    auto previous = ABook.OnProgress;
    ABook.OnProgress = [this, start, previous](TgmCustomSpreadSheet* ASheet, int APercent) {
        Report(start, APercent);
        if (previous)
            previous(ASheet, APercent);
    };
    // Holds previous by reference, which works because the guard is declared later and so
    // destroyed first.
    const TuiScopeExit restore([this, &ABook, &previous] {
        ABook.OnProgress = previous;
        FBar->hide();
        FBar->reset();
    });
    AOperation();
}

void TFormFileProgress::Report(qint64 AStart, int APercent)
{
    if (FBar->isHidden()) {
        // With a start at 1000, a report at 1499 is dropped and one at 1500 shows the bar.
        if (FClock() - AStart < ShowAfterMs)
            return;
        // Showing lays the status bar out at once.
        FBar->show();
    }
    if (FBar->value() == APercent)
        return;
    FBar->setValue(APercent);
    // The operation keeps the event loop from painting: the bar is painted
    // here, alone.
    FBar->repaint();
}
