#pragma once
// Objects that expose their state as named properties, and parents that
// expose their children, so that a generic store (a settings file, a
// property grid) can save and restore them without knowing their classes.
// Values travel as variants: enumerations as their ordinal numbers, colours
// as integers, sets of flags as separate Booleans.

#include "platform/Variant.h"

#include <QString>
#include <QStringList>
#include <vector>

class IuiStoredObject
{
public:
    virtual ~IuiStoredObject() = default;
    // The name the object is stored under in its parent.
    virtual QString GetObjectName() const = 0;
    // Appends the names of the stored properties; false when there are none.
    virtual bool GetProperties(QStringList& AProperties) const = 0;
    // The value of a property; Null for a name the object does not store.
    virtual TuiVariant GetPropertyValue(const QString& AName) const = 0;
    // Sets a property through the object's own setter (so it is validated
    // as any change); a name the object does not store is ignored.
    virtual void SetPropertyValue(const QString& AName, const TuiVariant& AValue) = 0;
};

// Declares the three property overrides of IuiStoredObject in a class that
// stores properties of its own.
#define GM_STORED_OBJECT_PROPERTIES                                                                                   \
    bool GetProperties(QStringList& AProperties) const override;                                                      \
    TuiVariant GetPropertyValue(const QString& AName) const override;                                                 \
    void SetPropertyValue(const QString& AName, const TuiVariant& AValue) override

class IuiStoredParent
{
public:
    virtual ~IuiStoredParent() = default;
    // The stored children, in order.
    virtual std::vector<IuiStoredObject*> GetStoredChildren() const = 0;
    // The child a store asks for by object and class name, nullptr when
    // there is none of that name and class.
    virtual IuiStoredObject* FindStoredChild(const QString& AObjectName, const QString& AClassName) const = 0;
};
