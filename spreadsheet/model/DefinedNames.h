#pragma once
// The workbook's defined names and external links: two owning lists of
// workbook-level objects whose changes reach the workbook's change
// processing.
//
// A defined name binds a caption to a reference text, visible in the whole
// workbook (scope nullptr) or in one sheet. Captions are compared without
// regard to case; several names may share a caption when their scopes
// differ. An index from the lower-cased caption to its names keeps lookups
// fast.
//
// The reference is kept as text ("=" first) in the document syntax: the
// syntax files hold (invariant separators, A1 references, English function
// names), whatever the user's locale. The formula engine parses it in that
// syntax against the workbook, so the text is what the native format stores
// and reads back, and a file read under any locale computes the same. Text
// the user types or is shown goes through UserReference and SetUserReference.
//
// An external link is the target of another workbook that formulas refer to
// by the link's position.

#include "platform/Geometry.h"
#include "spreadsheet/model/references/ObjectLink.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TgmCustomSpreadSheet;
class TgmSpreadSheetCustomView;
class TgmSpreadSheetDefinedNames;
class TgmSpreadSheetFormulaController;
class TuiReader;
class TuiWriter;

class TgmSpreadSheetDefinedName
{
public:
    TgmSpreadSheetDefinedName(TgmSpreadSheetDefinedNames* AOwner, const QString& ACaption,
                              TgmSpreadSheetCustomView* AScope);
    TgmSpreadSheetDefinedName(const TgmSpreadSheetDefinedName&) = delete;
    TgmSpreadSheetDefinedName& operator=(const TgmSpreadSheetDefinedName&) = delete;

    TgmSpreadSheetDefinedNames* Owner() const { return FOwner; }
    int Index() const;
    const QString& Caption() const { return FCaption; }
    // Renames; a change of letter case only is not applied. Formulas and
    // names that use the name show the new caption. No duplicate check:
    // callers that rename check first.
    void SetCaption(const QString& AValue);
    TgmSpreadSheetCustomView* Scope() const { return FScope; }
    void SetScope(TgmSpreadSheetCustomView* AValue) { FScope = AValue; }
    // The reference text in the document syntax, "=" first; empty for a
    // name without reference.
    const QString& Reference() const { return FReference; }
    // AValue is in the document syntax; while a document is read, in the
    // syntax of its reader's settings. Text equal to the current one without
    // regard to case changes nothing. A text that does not parse raises
    // EgmSpreadSheetError and the name keeps its reference.
    void SetReference(const QString& AValue);
    // The reference as the user reads and types it (the workbook's
    // settings); setting it raises as SetReference does.
    QString UserReference() const;
    void SetUserReference(const QString& AValue);
    // The formula engine rewrote the reference (cells shifted, a name it
    // uses renamed): the text is taken as it is. Without ANotify the caller
    // tells the workbook once it is done.
    void SetRewrittenReference(const QString& AValue, bool ANotify = true);
    // Parses the reference anew against the workbook as it is now.
    void ReparseReference();
    // The reference's current value as text; empty without reference.
    QString ValueAsText() const;
    // True when the reference is made of cell references only.
    bool IsCellReference() const;
    // The same, with the last reference's area and sheet; false unless both
    // are valid.
    bool IsCellReference(TRect& AArea, TgmSpreadSheetCustomView*& AView) const;
    // Every area and sheet the reference refers to.
    void EnumReferences(const std::function<void(const TRect& AArea, TgmSpreadSheetCustomView* AView)>& AProc) const;
    // The caption; for a sheet-scoped name "Sheet!Caption"; in apostrophes
    // when it holds a blank.
    QString ToString() const;

    // Caption, scope position (-1: the workbook), has-reference, reference.
    void SaveToStream(TuiWriter& AWriter) const;
    // Has-reference and the reference (after the caption and scope).
    void LoadFromStream(TuiReader& AReader);

private:
    friend class TgmSpreadSheetDefinedNames;

    // The workbook's formula controller; nil without one.
    TgmSpreadSheetFormulaController* Controller() const;
    // AValue normalised and, while a document is read, turned from the
    // reader's syntax into the document syntax.
    QString IncomingReference(const QString& AValue) const;

    TgmSpreadSheetDefinedNames* FOwner;
    QString FCaption;
    TgmSpreadSheetCustomView* FScope;
    QString FReference;
};

class TgmSpreadSheetDefinedNames
{
public:
    explicit TgmSpreadSheetDefinedNames(TgmCustomSpreadSheet* ASpreadSheet);
    ~TgmSpreadSheetDefinedNames();
    TgmSpreadSheetDefinedNames(const TgmSpreadSheetDefinedNames&) = delete;
    TgmSpreadSheetDefinedNames& operator=(const TgmSpreadSheetDefinedNames&) = delete;

    TgmCustomSpreadSheet* SpreadSheet() const { return FSpreadSheet; }
    int Count() const { return int(FItems.size()); }
    // nullptr outside 0..Count-1.
    TgmSpreadSheetDefinedName* GetItem(int AIndex) const;
    TgmSpreadSheetDefinedName* operator[](int AIndex) const { return GetItem(AIndex); }

    // A new name, its reference read as SetReference reads it; raises
    // EgmSpreadSheetError when the caption exists with that scope, reads as
    // a cell, or the reference does not parse (nothing is made then).
    TgmSpreadSheetDefinedName* Add(const QString& ACaption, const QString& AReference,
                                   TgmSpreadSheetCustomView* AScope = nullptr);
    // The name of that caption and scope gets the reference; a new one when
    // there is none.
    TgmSpreadSheetDefinedName* AddOrSet(const QString& ACaption, const QString& AReference,
                                        TgmSpreadSheetCustomView* AScope = nullptr);
    // Reads caption and scope, adds the name, then its record. A caption
    // that reads as a cell is kept: a workbook saved with one still opens.
    TgmSpreadSheetDefinedName* AddFromStream(TuiReader& AReader);
    bool Contains(const QString& ACaption, TgmSpreadSheetCustomView* AScope) const
    {
        return GetItemByName(ACaption, AScope) != nullptr;
    }
    // The name of that caption with exactly that scope.
    TgmSpreadSheetDefinedName* GetItemByName(const QString& ACaption, TgmSpreadSheetCustomView* AScope) const;
    // The workbook-scoped name of the caption, else the first of any scope.
    int IndexOf(const QString& ACaption) const;
    int IndexOf(const QString& ACaption, TgmSpreadSheetCustomView* AScope) const;
    int IndexOf(const TgmSpreadSheetDefinedName* AName) const;

    void Delete(int AIndex);
    void Remove(TgmSpreadSheetDefinedName* AName);
    void Clear();
    // A sheet leaves the workbook: its names become workbook-scoped, except
    // those whose caption a workbook-scoped name has already, which go.
    void ResetScope(TgmSpreadSheetCustomView* AView);
    // After a document was read: every reference is parsed again, now that
    // every sheet and name is present.
    void AfterLoad();

    void Changed();

private:
    friend class TgmSpreadSheetDefinedName;

    static QString Key(const QString& ACaption);
    // Add, with or without refusing a caption that reads as a cell.
    TgmSpreadSheetDefinedName* Insert(const QString& ACaption, const QString& AReference,
                                      TgmSpreadSheetCustomView* AScope, bool ACheckCaption);
    void AddToIndex(TgmSpreadSheetDefinedName* AName);
    void RemoveFromIndex(TgmSpreadSheetDefinedName* AName);

    TgmCustomSpreadSheet* FSpreadSheet;
    std::vector<std::unique_ptr<TgmSpreadSheetDefinedName>> FItems;
    QHash<QString, std::vector<TgmSpreadSheetDefinedName*>> FIndex;
};

class TgmSpreadSheetExternalLink : public TgmSpreadSheetLinkTarget
{
public:
    explicit TgmSpreadSheetExternalLink(const QString& ATarget) : FReferenceLinkHost(this), FTarget(ATarget) {}
    const QString& Target() const { return FTarget; }
    const QString& ActualTarget() const { return FTarget; }
    // The link formulas keep on this one.
    TgmSpreadSheetObjectLinkRef Link() const { return FReferenceLinkHost.Link(); }

private:
    TgmSpreadSheetObjectLinkHost FReferenceLinkHost;
    QString FTarget;
};

class TgmSpreadSheetExternalLinks
{
public:
    explicit TgmSpreadSheetExternalLinks(TgmCustomSpreadSheet* ASpreadSheet) : FSpreadSheet(ASpreadSheet) {}
    TgmSpreadSheetExternalLinks(const TgmSpreadSheetExternalLinks&) = delete;
    TgmSpreadSheetExternalLinks& operator=(const TgmSpreadSheetExternalLinks&) = delete;

    int Count() const { return int(FItems.size()); }
    // The link, or the invalid-object placeholder outside the list.
    TgmSpreadSheetLinkTarget* GetItem(int AIndex) const;
    TgmSpreadSheetExternalLink* Add(const QString& ATarget);
    TgmSpreadSheetExternalLink* GetLinkByTarget(const QString& ATarget) const;
    void Delete(int AIndex);
    void Clear();

private:
    void Changed();

    TgmCustomSpreadSheet* FSpreadSheet;
    std::vector<std::unique_ptr<TgmSpreadSheetExternalLink>> FItems;
};
