/*
 * Turns finished stages plus the finished share of the current stage's tasks into a whole
 * percentage.
 */
#include "platform/ProgressHelper.h"

#include <algorithm>

// At least one stage, since Update divides by the count.
TuiProgressCalculationHelper::TuiProgressCalculationHelper(int AStageCount) : FStageCount(std::max(AStageCount, 1)) {}

void TuiProgressCalculationHelper::BeginStage(int ATaskCount)
{
    if (FInStage)
        EndStage();
    FInStage = true;
    FTaskCount = std::max(ATaskCount, 0);
    FTask = 0;
    Update();
}

void TuiProgressCalculationHelper::NextTask(int ACount)
{
    if (!FInStage)
        return;
    FTask = std::min(FTask + std::max(ACount, 0), FTaskCount);
    Update();
}

void TuiProgressCalculationHelper::EndStage()
{
    if (!FInStage)
        return;
    FInStage = false;
    FStage = std::min(FStage + 1, FStageCount);
    FTask = 0;
    FTaskCount = 0;
    Update();
}

void TuiProgressCalculationHelper::Update()
{
    double done = FStage;
    if (FInStage && FTaskCount > 0)
        done += double(FTask) / FTaskCount;
    // With 1 of 4 stages finished and 5 of 10 tasks done, 1.5 * 100 / 4 is cut from 37.5 to 37.
    const int percent = std::clamp(int(done * 100.0 / FStageCount), 0, 100);
    if (percent == FPercent)
        return;
    FPercent = percent;
    ProgressChanged(percent);
}
