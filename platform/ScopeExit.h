#pragma once
// Runs a function when the scope ends, also when an exception leaves it: the
// second half of a begin/end pair (locks, undo actions, resize brackets)
// written right after the first.
//
//     owner->BeginUpdate();
//     TuiScopeExit unlock([&] { owner->EndUpdate(); });

#include <utility>

template <typename TProc>
class TuiScopeExit
{
public:
    explicit TuiScopeExit(TProc AProc) : FProc(std::move(AProc)) {}
    ~TuiScopeExit() noexcept(false) { FProc(); }
    TuiScopeExit(const TuiScopeExit&) = delete;
    TuiScopeExit& operator=(const TuiScopeExit&) = delete;

private:
    TProc FProc;
};
