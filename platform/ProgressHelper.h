#pragma once
// Progress by stages: a long operation announces how many stages it has, and
// each stage how many tasks; the helper turns finished tasks into a
// percentage (0..100) and reports it whenever the whole number changes. A
// stage that is left early counts as finished.

#include <functional>

class TuiProgressCalculationHelper
{
public:
    explicit TuiProgressCalculationHelper(int AStageCount);
    virtual ~TuiProgressCalculationHelper() = default;
    TuiProgressCalculationHelper(const TuiProgressCalculationHelper&) = delete;
    TuiProgressCalculationHelper& operator=(const TuiProgressCalculationHelper&) = delete;

    void BeginStage(int ATaskCount);
    void NextTask(int ACount = 1);
    void EndStage();

    int Percent() const { return FPercent; }
    int StageCount() const { return FStageCount; }

protected:
    // The percentage changed.
    virtual void ProgressChanged(int APercent) = 0;

private:
    void Update();

    int FStageCount;
    int FStage = 0; // finished stages
    int FTaskCount = 0;
    int FTask = 0;
    bool FInStage = false;
    int FPercent = 0;
};
