#pragma once
// The links through which a reference names a sheet of this workbook or an
// external workbook. A link keeps the target's object link (never the object
// itself), so a reference that outlives its sheet reads #REF! instead of a
// freed sheet.
//
// Prefix texts: every link answers the text that stands before the cell in a
// reference, with its closing "!" when it has one (a live sheet "Sheet1!",
// an invalid one "#REF!", an external one "[1]Sheet1!"). An external link
// without live target answers its sheet name alone; ReferencePrefix adds the
// "!" so that tokens never write "!!" nor lose the separator.

#include "spreadsheet/model/references/ObjectLink.h"

#include <QString>
#include <memory>

class TgmSpreadSheetCustomView;
class TgmSpreadSheetExternalLink;
class TgmSpreadSheetFormulaToken;

class TgmSpreadSheet3DReferenceCustomLink
{
public:
    // AData: the sheet or external link (nil: a link without target).
    explicit TgmSpreadSheet3DReferenceCustomLink(const TgmSpreadSheetObjectLinkRef& AData);
    virtual ~TgmSpreadSheet3DReferenceCustomLink() = default;
    TgmSpreadSheet3DReferenceCustomLink(const TgmSpreadSheet3DReferenceCustomLink&) = delete;
    TgmSpreadSheet3DReferenceCustomLink& operator=(const TgmSpreadSheet3DReferenceCustomLink&) = delete;

    // A new link of the same class on the same target.
    virtual std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> Clone() const = 0;
    // The link's prefix text (see the module comment).
    virtual QString ToString() const { return QString(); }
    // The text to put directly before a cell or name: ToString with its
    // closing "!" ensured (empty stays empty).
    QString ReferencePrefix() const;

    // The target (the invalid-object placeholder once it is gone), nil
    // without one.
    TgmSpreadSheetLinkTarget* Data() const { return FLink ? FLink->GetObject() : nullptr; }
    // Data, or nil for none or the placeholder.
    TgmSpreadSheetLinkTarget* ActualData() const;
    // The link names a sheet of another workbook.
    virtual bool IsExternal() const { return false; }
    const TgmSpreadSheetObjectLinkRef& Link() const { return FLink; }
    TgmSpreadSheetFormulaToken* Owner() const { return FOwner; }
    void SetOwner(TgmSpreadSheetFormulaToken* AValue) { FOwner = AValue; }

protected:
    TgmSpreadSheetObjectLinkRef FLink;
    TgmSpreadSheetFormulaToken* FOwner = nullptr;
};

// A sheet of this workbook.
class TgmSpreadSheet3DReferenceLink : public TgmSpreadSheet3DReferenceCustomLink
{
public:
    using TgmSpreadSheet3DReferenceCustomLink::TgmSpreadSheet3DReferenceCustomLink;
    // On a sheet; nil makes a link without target.
    explicit TgmSpreadSheet3DReferenceLink(TgmSpreadSheetCustomView* AView);
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> Clone() const override;
    // "" without target, the quoted sheet prefix with "!" for a live sheet,
    // "#REF!" for a sheet that is gone.
    QString ToString() const override;
    // The live sheet, nil otherwise.
    TgmSpreadSheetCustomView* Sheet() const;
};

// The formula's own sheet, for references written without a prefix: the
// parser makes it so that such references still follow their sheet.
class TgmSpreadSheet3DReferenceAutoLink : public TgmSpreadSheet3DReferenceLink
{
public:
    using TgmSpreadSheet3DReferenceLink::TgmSpreadSheet3DReferenceLink;
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> Clone() const override;
};

// An external workbook and the sheet or name inside it.
class TgmSpreadSheet3DReferenceCustomExternalLink : public TgmSpreadSheet3DReferenceCustomLink
{
public:
    TgmSpreadSheet3DReferenceCustomExternalLink(const TgmSpreadSheetObjectLinkRef& AData, const QString& AName)
        : TgmSpreadSheet3DReferenceCustomLink(AData), FName(AName)
    {
    }
    const QString& Name() const { return FName; }
    void SetName(const QString& AValue) { FName = AValue; }
    bool IsExternal() const override { return true; }

protected:
    QString FName;
};

// An external link of the workbook's list.
class TgmSpreadSheet3DExternalReferenceLink : public TgmSpreadSheet3DReferenceCustomExternalLink
{
public:
    using TgmSpreadSheet3DReferenceCustomExternalLink::TgmSpreadSheet3DReferenceCustomExternalLink;
    // On an external link of the workbook (nil: none) and a sheet name.
    TgmSpreadSheet3DExternalReferenceLink(TgmSpreadSheetExternalLink* ALink, const QString& AName);
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> Clone() const override;
    // "[n]Name!" (n the link's 1-based place in the workbook's list), or
    // with expanded links "[target]Name!". Without a live target, the
    // number it was written with ("[9]Name!", "[9]" without a name), so that
    // it never reads back as a sheet of this workbook; Name alone when it
    // has none.
    QString ToString() const override;
    TgmSpreadSheetExternalLink* ExternalLink() const;
    // The 1-based number the reference was written with; 0 when unknown.
    int WrittenIndex() const { return FWrittenIndex; }
    void SetWrittenIndex(int AValue) { FWrittenIndex = AValue; }

private:
    int FWrittenIndex = 0;
};
