#pragma once
// Safe references from formulas to sheets and external links.
//
// A sheet or an external link creates one object link on itself when it is
// made and releases it when it dies; formula tokens keep shared references to
// the link, never to the object. After the release the link answers the one
// shared placeholder object (TgmSpreadSheetInvalidObject), which formulas
// show as #REF!, so a formula that outlives its sheet never reaches a freed
// object.

#include <memory>

// The base of every object an object link can point at (sheets, external
// links and the placeholder); callers cast down with dynamic_cast, which
// answers null for the placeholder.
class TgmSpreadSheetLinkTarget
{
public:
    virtual ~TgmSpreadSheetLinkTarget() = default;
};

class IgmSpreadSheetObjectLink
{
public:
    virtual ~IgmSpreadSheetObjectLink() = default;
    // The target, or the placeholder after ReleaseObject; never null.
    virtual TgmSpreadSheetLinkTarget* GetObject() const = 0;
    virtual void ReleaseObject() = 0;
};

using TgmSpreadSheetObjectLinkRef = std::shared_ptr<IgmSpreadSheetObjectLink>;

class TgmSpreadSheetObjectLink final : public IgmSpreadSheetObjectLink
{
public:
    // A null object makes a link that answers the placeholder.
    explicit TgmSpreadSheetObjectLink(TgmSpreadSheetLinkTarget* object);

    TgmSpreadSheetLinkTarget* GetObject() const override { return FObject; }
    void ReleaseObject() override;

    static TgmSpreadSheetObjectLinkRef Create(TgmSpreadSheetLinkTarget* object);

private:
    TgmSpreadSheetLinkTarget* FObject;
};

// The shared stand-in for a deleted or missing target. It lives for the
// whole program and is never freed by a link.
class TgmSpreadSheetInvalidObject final : public TgmSpreadSheetLinkTarget
{
public:
    static TgmSpreadSheetInvalidObject* Instance();
    static void AssignTo(TgmSpreadSheetLinkTarget*& object) { object = Instance(); }
    static bool IsInvalid(const TgmSpreadSheetLinkTarget* object) { return object == Instance(); }
    // Neither null nor the placeholder.
    static bool IsLive(const TgmSpreadSheetLinkTarget* object) { return object && !IsInvalid(object); }
    // A link that always answers the placeholder (references to "#REF!").
    static TgmSpreadSheetObjectLinkRef Link();

private:
    TgmSpreadSheetInvalidObject() = default;
};

// The link a sheet or an external link keeps on itself: made with its owner,
// released when the owner dies (or earlier, by Release).
class TgmSpreadSheetObjectLinkHost
{
public:
    explicit TgmSpreadSheetObjectLinkHost(TgmSpreadSheetLinkTarget* owner) : FLink(TgmSpreadSheetObjectLink::Create(owner)) {}
    ~TgmSpreadSheetObjectLinkHost() { Release(); }
    TgmSpreadSheetObjectLinkHost(const TgmSpreadSheetObjectLinkHost&) = delete;
    TgmSpreadSheetObjectLinkHost& operator=(const TgmSpreadSheetObjectLinkHost&) = delete;

    const TgmSpreadSheetObjectLinkRef& Link() const { return FLink; }
    void Release() { FLink->ReleaseObject(); }

private:
    TgmSpreadSheetObjectLinkRef FLink;
};
