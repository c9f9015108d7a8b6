#pragma once
// The progress of a load or a save in the main form's status bar. An
// operation that ends within half a second shows nothing (a bar that only
// flashes tells nothing); one that runs longer shows the workbook's
// OnProgress percentage from then on, painted at once, since the operation
// holds the event loop until it ends. When it ends, by success or by an
// exception, the bar is hidden and the workbook's own OnProgress handler,
// which is called on as before, is put back.

#include <QtGlobal>

#include <functional>

class QProgressBar;
class TgmCustomSpreadSheet;

class TFormFileProgress
{
public:
    // Time the operation runs before the bar is shown.
    static constexpr qint64 ShowAfterMs = 500;
    // Milliseconds from any fixed point.
    using TClock = std::function<qint64()>;

    explicit TFormFileProgress(QProgressBar* ABar);

    QProgressBar* Bar() const { return FBar; }
    // Where the time is read from (tests replace it; a monotonic clock).
    void SetClock(TClock AClock) { FClock = std::move(AClock); }

    // Runs AOperation (a load or a save of ABook) showing its progress.
    void Run(TgmCustomSpreadSheet& ABook, const std::function<void()>& AOperation);

private:
    void Report(qint64 AStart, int APercent);

    QProgressBar* FBar;
    TClock FClock;
};
