#pragma once
// A one-shot timer of the workbook control, for the view's time-driven
// behaviour (the cell-click timer, the hint pause). The widget gives real
// timers; without a widget a timer only records that it runs, and whoever
// drives the view (a test) fires it.

#include <functional>

class TgmSpreadSheetViewTimer
{
public:
    virtual ~TgmSpreadSheetViewTimer() = default;

    // (Re)starts the timer: OnTimer runs once after AInterval milliseconds.
    virtual void Start(int AInterval)
    {
        FInterval = AInterval;
        FActive = true;
    }
    virtual void Stop() { FActive = false; }
    bool IsActive() const { return FActive; }
    int Interval() const { return FInterval; }
    // The timer ran out: OnTimer runs when the timer is active.
    void Fire()
    {
        if (!FActive)
            return;
        Stop();
        if (OnTimer)
            OnTimer();
    }

    std::function<void()> OnTimer;

private:
    bool FActive = false;
    int FInterval = 0;
};
