#pragma once
// Runs a function when the scope ends, also when an exception leaves it: the
// second half of a begin/end pair (locks, undo actions, resize brackets)
// written right after the first.
//
//     owner->BeginUpdate();
//     TuiScopeExit unlock([&] { owner->EndUpdate(); });
//
// While an exception is already on its way out, an exception of the function
// itself is dropped: the first failure is the one the caller hears of.

#include <exception>
#include <utility>

template <typename TProc>
class TuiScopeExit
{
public:
    explicit TuiScopeExit(TProc AProc) : FProc(std::move(AProc)) {}
    ~TuiScopeExit() noexcept(false)
    {
        if (std::uncaught_exceptions() > FUncaught) {
            try {
                FProc();
            } catch (...) {
            }
        } else {
            FProc();
        }
    }
    TuiScopeExit(const TuiScopeExit&) = delete;
    TuiScopeExit& operator=(const TuiScopeExit&) = delete;

private:
    TProc FProc;
    int FUncaught = std::uncaught_exceptions();
};
