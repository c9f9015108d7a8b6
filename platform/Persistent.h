#pragma once
// Persistent-object bases of the model and the view options:
// - TuiPersistent: an object whose state can be copied from another with
//   Assign; copying between classes that do not know each other raises
//   EuiConvertError (Exception.h).
// - TuiLockablePersistent: a persistent object with an optional owner and a
//   nestable update lock; Changed while locked is held back and delivered
//   once, through DoChanged, when the outermost EndUpdate runs.
// - TuiScaleFactor: the multiplier/divider pair by which a control scales its
//   pixel sizes (its DPI), optionally chained to an owner factor, reporting
//   each change as the ratio (M, D) between the new and the old factor.
//
// Left out: streaming of published properties; objects here are copied with
// Assign and stored by the record formats of their owners.

#include <QString>
#include <functional>
#include <utility>
#include <vector>

class TuiPersistent
{
public:
    TuiPersistent() = default;
    virtual ~TuiPersistent() = default;
    TuiPersistent(const TuiPersistent&) = delete;
    TuiPersistent& operator=(const TuiPersistent&) = delete;

    // Copies the state of source into this object. The base lets the source
    // try (AssignTo) and raises EuiConvertError when it cannot.
    virtual void Assign(const TuiPersistent& source);
    // Class name for messages.
    QString ClassName() const;

protected:
    virtual void AssignTo(TuiPersistent& dest) const;
    [[noreturn]] void RaiseAssignError(const TuiPersistent& source) const;
};

class TuiLockablePersistent : public TuiPersistent
{
public:
    explicit TuiLockablePersistent(TuiPersistent* owner = nullptr) : FOwner(owner) {}

    TuiPersistent* Owner() const { return FOwner; }

    void BeginUpdate() { ++FLockCount; }
    // Ends one lock level; the outermost one delivers a held-back change.
    void EndUpdate();
    // Ends one lock level; the outermost one drops a held-back change.
    void CancelUpdate();
    int LockCount() const { return FLockCount; }
    bool IsLocked() const { return FLockCount > 0; }

    // Reports a change: at once when unlocked, else at the outermost EndUpdate.
    void Changed();

    // Copies source inside an update lock, so that the changes the copy makes
    // are reported once. Override DoAssign to copy fields.
    void Assign(const TuiPersistent& source) override;

    // Raised by the base DoChanged.
    std::function<void(TuiLockablePersistent* sender)> OnChanged;

protected:
    virtual void DoAssign(const TuiPersistent& source);
    virtual void DoChanged();

private:
    TuiPersistent* FOwner;
    int FLockCount = 0;
    bool FHasChanges = false;
};

class TuiScaleFactor
{
public:
    // Called after a change with the ratio of the new factor to the old one:
    // a size s at the old factor is MulDiv(s, M, D) at the new one.
    using TListener = std::function<void(TuiScaleFactor* sender, int M, int D)>;

    TuiScaleFactor() = default;
    ~TuiScaleFactor();
    TuiScaleFactor(const TuiScaleFactor&) = delete;
    TuiScaleFactor& operator=(const TuiScaleFactor&) = delete;

    // The effective factor: the own factor times the owner's, in lowest terms.
    int Numerator() const;
    int Denominator() const;
    bool IsIdentity() const { return Numerator() == Denominator(); }

    int Apply(int value) const;  // MulDiv(value, Numerator, Denominator)
    int Revert(int value) const; // MulDiv(value, Denominator, Numerator)
    double Apply(double value) const { return value * Numerator() / Denominator(); }

    // Sets the own factor. Both parts must be positive.
    void Assign(int numerator, int denominator);
    // Takes over the effective factor of source as the own factor.
    void Assign(const TuiScaleFactor& source);
    // Multiplies the own factor by M / D (a DPI change from D to M).
    void Change(int M, int D);

    // Chains this factor to an owner factor (nullptr for none): the effective
    // factor becomes the own one times the owner's and follows its changes.
    // An owner that is destroyed first detaches its children without a report.
    TuiScaleFactor* Owner() const { return FOwner; }
    void SetOwner(TuiScaleFactor* owner);

    int ListenerAdd(TListener listener);
    void ListenerRemove(int id);

private:
    qint64 EffectiveNumerator() const;
    qint64 EffectiveDenominator() const;
    // Reports the change from the old effective factor oldN/oldD.
    void NotifyChange(qint64 oldN, qint64 oldD);
    void Notify(int M, int D);
    void SetOwnFactor(qint64 numerator, qint64 denominator);

    int FNumerator = 1;
    int FDenominator = 1;
    TuiScaleFactor* FOwner = nullptr;
    std::vector<TuiScaleFactor*> FChildren;
    std::vector<std::pair<int, TListener>> FListeners;
    int FNextListenerId = 1;
};
