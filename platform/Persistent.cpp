/*
 * Implements copying between persistent objects, an update lock that merges change reports, and
 * scale factors chained to owners. A copy that no override handles goes from Assign to the
 * source's AssignTo and ends in an exception naming both classes. A scale factor stores only its
 * own fraction, in lowest terms, and works out the effective one through its owners on each call.
 * A change compares the effective factor before and after, then passes the ratio to the listeners
 * and down to the children.
 */
#include "platform/Persistent.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "platform/MathUtils.h"

#include <algorithm>
#include <cxxabi.h>
#include <limits>
#include <memory>
#include <numeric>
#include <typeinfo>

GM_RESOURCESTRING(sAssignError, "Cannot assign a %s to a %s", "Нельзя присвоить объект %s объекту %s");
GM_RESOURCESTRING(sScaleFactorInvalid, "Invalid scale factor %s/%s", "Недопустимый коэффициент масштаба %s/%s");

namespace {

QString DemangledName(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter; when it
    // fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : type.name());
}

[[noreturn]] void RaiseInvalidScale(qint64 numerator, qint64 denominator)
{
    throw EuiArgumentOutOfRange(uiFormat(sScaleFactorInvalid, {QString::number(numerator), QString::number(denominator)}));
}

// numerator/denominator in lowest terms, checked to fit an int and be positive.
std::pair<int, int> Reduced(qint64 numerator, qint64 denominator)
{
    if (numerator <= 0 || denominator <= 0)
        RaiseInvalidScale(numerator, denominator);
    // Reducing before the range check lets large products through: 192/96 becomes 2/1, and only
    // parts still too big for an int are refused.
    const qint64 divisor = std::gcd(numerator, denominator);
    const qint64 n = numerator / divisor;
    const qint64 d = denominator / divisor;
    if (n > std::numeric_limits<int>::max() || d > std::numeric_limits<int>::max())
        RaiseInvalidScale(numerator, denominator);
    return {int(n), int(d)};
}

} // namespace

// ---------------------------------------------------------------------------
// TuiPersistent

void TuiPersistent::Assign(const TuiPersistent& source)
{
    source.AssignTo(*this);
}

void TuiPersistent::AssignTo(TuiPersistent& dest) const
{
    dest.RaiseAssignError(*this);
}

QString TuiPersistent::ClassName() const
{
    return DemangledName(typeid(*this));
}

void TuiPersistent::RaiseAssignError(const TuiPersistent& source) const
{
    throw EuiConvertError(uiFormat(sAssignError, {source.ClassName(), ClassName()}));
}

// ---------------------------------------------------------------------------
// TuiLockablePersistent

void TuiLockablePersistent::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored, so the count does not drop below zero.
    if (FLockCount == 0)
        return;
    if (--FLockCount == 0 && FHasChanges) {
        // Cleared before the report, so that a handler may lock and change the object again
        // without losing the new change.
        FHasChanges = false;
        DoChanged();
    }
}

void TuiLockablePersistent::CancelUpdate()
{
    if (FLockCount == 0)
        return;
    if (--FLockCount == 0)
        FHasChanges = false;
}

void TuiLockablePersistent::Changed()
{
    if (IsLocked())
        FHasChanges = true;
    else
        DoChanged();
}

void TuiLockablePersistent::Assign(const TuiPersistent& source)
{
    BeginUpdate();
    try {
        DoAssign(source);
    } catch (...) {
        // The lock must also be released on failure; fields copied before the exception are still
        // reported if they called Changed.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TuiLockablePersistent::DoAssign(const TuiPersistent& source)
{
    // The base has no state of its own to copy from another lockable object.
    if (!dynamic_cast<const TuiLockablePersistent*>(&source))
        TuiPersistent::Assign(source);
}

void TuiLockablePersistent::DoChanged()
{
    if (OnChanged)
        OnChanged(this);
}

// ---------------------------------------------------------------------------
// TuiScaleFactor

TuiScaleFactor::~TuiScaleFactor()
{
    // The children outlive this object with their own factors, so their owner pointers must not be
    // left dangling.
    for (TuiScaleFactor* child : FChildren)
        child->FOwner = nullptr;
    if (FOwner)
        std::erase(FOwner->FChildren, this);
}

qint64 TuiScaleFactor::EffectiveNumerator() const
{
    // The owner's numerator is already reduced to an int, so the product of the two fits 64 bits.
    return FOwner ? qint64(FNumerator) * FOwner->Numerator() : FNumerator;
}

qint64 TuiScaleFactor::EffectiveDenominator() const
{
    return FOwner ? qint64(FDenominator) * FOwner->Denominator() : FDenominator;
}

int TuiScaleFactor::Numerator() const
{
    if (!FOwner)
        return FNumerator;
    return Reduced(EffectiveNumerator(), EffectiveDenominator()).first;
}

int TuiScaleFactor::Denominator() const
{
    if (!FOwner)
        return FDenominator;
    return Reduced(EffectiveNumerator(), EffectiveDenominator()).second;
}

int TuiScaleFactor::Apply(int value) const
{
    return MulDiv(value, Numerator(), Denominator());
}

int TuiScaleFactor::Revert(int value) const
{
    return MulDiv(value, Denominator(), Numerator());
}

void TuiScaleFactor::SetOwnFactor(qint64 numerator, qint64 denominator)
{
    const auto [n, d] = Reduced(numerator, denominator);
    if (n == FNumerator && d == FDenominator)
        return;
    // The old effective factor must be read before the fields change, because NotifyChange
    // compares against it.
    const int oldN = Numerator();
    const int oldD = Denominator();
    FNumerator = n;
    FDenominator = d;
    NotifyChange(oldN, oldD);
}

void TuiScaleFactor::Assign(int numerator, int denominator)
{
    SetOwnFactor(numerator, denominator);
}

void TuiScaleFactor::Assign(const TuiScaleFactor& source)
{
    // Copies the effective factor, not the source's own one; an owner of this object still
    // multiplies it.
    SetOwnFactor(source.Numerator(), source.Denominator());
}

void TuiScaleFactor::Change(int M, int D)
{
    if (M <= 0 || D <= 0)
        RaiseInvalidScale(M, D);
    // An own factor of 3/2 changed by 4/3 gives 12/6, stored as 2/1.
    SetOwnFactor(qint64(FNumerator) * M, qint64(FDenominator) * D);
}

void TuiScaleFactor::SetOwner(TuiScaleFactor* owner)
{
    if (owner == FOwner)
        return;
    // Checked before anything is modified: in a cycle Numerator would call itself without end.
    for (TuiScaleFactor* o = owner; o; o = o->FOwner)
        if (o == this)
            RaiseInvalidScale(FNumerator, FDenominator); // a cycle has no factor
    const int oldN = Numerator();
    const int oldD = Denominator();
    if (FOwner)
        std::erase(FOwner->FChildren, this);
    FOwner = owner;
    if (FOwner)
        FOwner->FChildren.push_back(this);
    NotifyChange(oldN, oldD);
}

void TuiScaleFactor::NotifyChange(qint64 oldN, qint64 oldD)
{
    const qint64 newN = Numerator();
    const qint64 newD = Denominator();
    if (newN * oldD == newD * oldN)
        return;
    // The ratio of new to old: going from 3/2 to 2/1 gives (2 * 2) / (1 * 3) = 4/3.
    const auto [M, D] = Reduced(newN * oldD, newD * oldN);
    Notify(M, D);
}

void TuiScaleFactor::Notify(int M, int D)
{
    // Copies: a listener may add or remove listeners or children.
    const auto listeners = FListeners;
    for (const auto& entry : listeners)
        entry.second(this, M, D);
    const auto children = FChildren;
    // A child that a listener has just detached or destroyed is no longer in FChildren and must
    // not be called.
    for (TuiScaleFactor* child : children)
        if (std::find(FChildren.begin(), FChildren.end(), child) != FChildren.end())
            child->Notify(M, D);
}

int TuiScaleFactor::ListenerAdd(TListener listener)
{
    // Ids count up and are not given out again after a removal, so an old id cannot remove a later
    // listener.
    const int id = FNextListenerId++;
    FListeners.emplace_back(id, std::move(listener));
    return id;
}

void TuiScaleFactor::ListenerRemove(int id)
{
    std::erase_if(FListeners, [id](const auto& entry) { return entry.first == id; });
}
