/*
 * Keeps the workbook's names in a list that owns them, plus a caption index of raw pointers into
 * that list; both must change together, which is why adding, renaming and removing go through the
 * same index helpers. Reference text is normalised, converted where needed and checked by the
 * formula controller before it is stored, so a rejected text leaves the old one in place. Edits
 * end in Changed, which tells the controller and the listeners and marks the workbook modified.
 * When a document is read, the sheets must exist before the names, and AfterLoad comes last.
 * External links are a simpler owning list that reports to the workbook alone.
 */
#include "spreadsheet/model/DefinedNames.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "platform/Stream.h"
#include "platform/TextCompare.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <algorithm>

namespace {

// A reference text as names keep it: trimmed, "=" first, empty for none.
QString NormalizeReference(const QString& AText)
{
    // " A1 " becomes "=A1", "=A1" stays as it is, and blanks alone give the empty text that stands
    // for no reference.
    QString text = AText.trimmed();
    if (!text.isEmpty() && !text.startsWith(u'='))
        text.prepend(u'=');
    return text;
}

// A name that reads as a cell would make one formula text mean the cell
// before the name exists and the name after it, and change meaning when
// saved and read again.
void CheckNameCaption(const QString& ACaption)
{
    if (gmSpreadSheetTextReadsAsCell(ACaption))
        throw EgmSpreadSheetError(uiFormat(sgmErrorDefinedNameReadsAsCell, {ACaption}));
}

} // namespace

// --- name ---------------------------------------------------------------------------

TgmSpreadSheetDefinedName::TgmSpreadSheetDefinedName(TgmSpreadSheetDefinedNames* AOwner, const QString& ACaption,
                                                     TgmSpreadSheetCustomView* AScope)
    : FOwner(AOwner), FCaption(ACaption), FScope(AScope)
{
}

// Searches the owner's list, so the cost grows with the number of names; -1 for a name that is not
// in the list yet, as during Insert.
int TgmSpreadSheetDefinedName::Index() const
{
    return FOwner->IndexOf(this);
}

// Callers treat nullptr as "no engine": references are then stored unconverted and unchecked, and
// values come back empty.
TgmSpreadSheetFormulaController* TgmSpreadSheetDefinedName::Controller() const
{
    return FOwner->SpreadSheet() ? FOwner->SpreadSheet()->FormulaController() : nullptr;
}

void TgmSpreadSheetDefinedName::SetCaption(const QString& AValue)
{
    if (uiSameText(AValue, FCaption))
        return;
    CheckNameCaption(AValue);
    // The tokens find the name by its caption: they follow while it still
    // has the old one. Nothing is calculated before the name has its new
    // caption too.
    TgmCustomSpreadSheet* book = FOwner->SpreadSheet();
    // The update lock keeps the token rewrite and the new caption together as one change; each way
    // out below has to release it.
    book->BeginUpdate();
    try {
        if (TgmSpreadSheetFormulaController* controller = Controller())
            controller->UpdateDefinedNameTokens(this, AValue);
    } catch (...) {
        // The caption and the index are still untouched here, so the name stays findable under its
        // old caption.
        book->EndUpdate();
        throw;
    }
    // The index key is computed from the current caption, so the name must leave the index before
    // FCaption changes; afterwards its old entry could no longer be found.
    FOwner->RemoveFromIndex(this);
    FCaption = AValue;
    FOwner->AddToIndex(this);
    // Formulas that named the new caption while no name had it find it now.
    FOwner->Changed();
    book->EndUpdate();
}

QString TgmSpreadSheetDefinedName::IncomingReference(const QString& AValue) const
{
    const QString text = NormalizeReference(AValue);
    TgmSpreadSheetFormulaController* controller = Controller();
    // Conversion applies just while the workbook is in its reading state; at other times the text
    // already is in the document syntax.
    if (!controller || text.isEmpty() || !FOwner->SpreadSheet()->State().Contains(sssReading))
        return text;
    // The converted text is normalised again, so the stored form does not depend on how the
    // controller returns it.
    return NormalizeReference(controller->DefinedNameTextToDocument(text));
}

void TgmSpreadSheetDefinedName::SetReference(const QString& AValue)
{
    const QString text = IncomingReference(AValue);
    // The comparison comes before the check, so setting an equal text again neither parses nor
    // notifies.
    if (uiSameText(text, FReference))
        return;
    // The check raises on a text that does not parse, so it must run before FReference is
    // assigned.
    if (TgmSpreadSheetFormulaController* controller = Controller())
        controller->CheckDefinedNameReference(this, text);
    FReference = text;
    FOwner->Changed();
}

QString TgmSpreadSheetDefinedName::UserReference() const
{
    TgmSpreadSheetFormulaController* controller = Controller();
    return controller ? controller->DefinedNameTextFromDocument(FReference) : FReference;
}

void TgmSpreadSheetDefinedName::SetUserReference(const QString& AValue)
{
    const QString text = NormalizeReference(AValue);
    TgmSpreadSheetFormulaController* controller = Controller();
    // An empty text skips the conversion and clears the reference.
    SetReference(controller && !text.isEmpty() ? controller->DefinedNameTextToDocument(text) : text);
}

void TgmSpreadSheetDefinedName::SetRewrittenReference(const QString& AValue, bool ANotify)
{
    const QString text = NormalizeReference(AValue);
    // Compared exactly, unlike in SetReference: a rewrite that changes nothing but letter case is
    // still stored. The text is not checked, since it comes from the engine.
    if (text == FReference)
        return;
    FReference = text;
    if (ANotify)
        FOwner->Changed();
}

void TgmSpreadSheetDefinedName::ReparseReference()
{
    if (TgmSpreadSheetFormulaController* controller = Controller())
        controller->ReparseDefinedName(this);
}

QString TgmSpreadSheetDefinedName::ValueAsText() const
{
    TgmSpreadSheetFormulaController* controller = Controller();
    if (!controller || FReference.isEmpty())
        return QString();
    // The controller's calls take a non-const name, hence the cast here and in the const methods
    // below.
    return controller->DefinedNameValue(const_cast<TgmSpreadSheetDefinedName*>(this)).ToString();
}

bool TgmSpreadSheetDefinedName::IsCellReference() const
{
    TgmSpreadSheetFormulaController* controller = Controller();
    return controller && !FReference.isEmpty() &&
           controller->DefinedNameIsCellReference(const_cast<TgmSpreadSheetDefinedName*>(this), nullptr, nullptr);
}

bool TgmSpreadSheetDefinedName::IsCellReference(TRect& AArea, TgmSpreadSheetCustomView*& AView) const
{
    // Both results are preset, so a name without controller or reference yields no area and no
    // sheet.
    AArea = TRect(-1, -1, -1, -1);
    AView = nullptr;
    TgmSpreadSheetFormulaController* controller = Controller();
    if (!controller || FReference.isEmpty() ||
        !controller->DefinedNameIsCellReference(const_cast<TgmSpreadSheetDefinedName*>(this), &AArea, &AView))
        return false;
    // Right and Bottom are inclusive: a single cell such as (2, 3, 2, 3) passes. The results may
    // already be filled when this yields false, so callers must go by the return value.
    return AView && AArea.Left >= 0 && AArea.Top >= 0 && AArea.Right >= AArea.Left && AArea.Bottom >= AArea.Top;
}

void TgmSpreadSheetDefinedName::EnumReferences(
    const std::function<void(const TRect& AArea, TgmSpreadSheetCustomView* AView)>& AProc) const
{
    if (TgmSpreadSheetFormulaController* controller = Controller(); controller && !FReference.isEmpty())
        controller->EnumDefinedNameReferences(const_cast<TgmSpreadSheetDefinedName*>(this), AProc);
}

QString TgmSpreadSheetDefinedName::ToString() const
{
    // The apostrophes enclose the whole text: caption Tax on sheet "My Sheet" gives 'My
    // Sheet!Tax', on Sheet1 plain Sheet1!Tax.
    QString result = FScope ? FScope->Caption() + u'!' + FCaption : FCaption;
    if (result.contains(u' '))
        result = u'\'' + result + u'\'';
    return result;
}

void TgmSpreadSheetDefinedName::SaveToStream(TuiWriter& AWriter) const
{
    AWriter.WriteWideString(FCaption);
    // The scope is stored as the sheet's position, so it resolves correctly on reading just when
    // the sheets were restored in the same order. AddFromStream reads these fields in the order
    // written here.
    AWriter.WriteInteger(FScope ? FScope->Index() : -1);
    AWriter.WriteBoolean(!FReference.isEmpty());
    if (!FReference.isEmpty())
        AWriter.WriteWideString(FReference);
}

void TgmSpreadSheetDefinedName::LoadFromStream(TuiReader& AReader)
{
    if (AReader.ReadBoolean()) {
        // A stream below version 4 may hold names without a reference, but one that claims a
        // reference text is rejected.
        if (AReader.Version() < 4)
            throw EgmSpreadSheetFormatError(sgmErrorDocumentIsCorrupted.Text());
        SetReference(AReader.ReadWideString());
    } else {
        SetReference(QString());
    }
}

// --- names ---------------------------------------------------------------------------

TgmSpreadSheetDefinedNames::TgmSpreadSheetDefinedNames(TgmCustomSpreadSheet* ASpreadSheet)
    : FSpreadSheet(ASpreadSheet)
{
}

TgmSpreadSheetDefinedNames::~TgmSpreadSheetDefinedNames() = default;

QString TgmSpreadSheetDefinedNames::Key(const QString& ACaption)
{
    return uiTextHashKey(ACaption);
}

TgmSpreadSheetDefinedName* TgmSpreadSheetDefinedNames::GetItem(int AIndex) const
{
    return AIndex >= 0 && AIndex < Count() ? FItems[size_t(AIndex)].get() : nullptr;
}

void TgmSpreadSheetDefinedNames::AddToIndex(TgmSpreadSheetDefinedName* AName)
{
    FIndex[Key(AName->Caption())].push_back(AName);
}

void TgmSpreadSheetDefinedNames::RemoveFromIndex(TgmSpreadSheetDefinedName* AName)
{
    // Must be called while the name still has the caption it was indexed under.
    auto it = FIndex.find(Key(AName->Caption()));
    if (it == FIndex.end())
        return;
    auto& names = it.value();
    names.erase(std::remove(names.begin(), names.end(), AName), names.end());
    // Emptied entries are dropped, so the index holds no captions without names.
    if (names.empty())
        FIndex.erase(it);
}

TgmSpreadSheetDefinedName* TgmSpreadSheetDefinedNames::Add(const QString& ACaption, const QString& AReference,
                                                           TgmSpreadSheetCustomView* AScope)
{
    return Insert(ACaption, AReference, AScope, true);
}

TgmSpreadSheetDefinedName* TgmSpreadSheetDefinedNames::Insert(const QString& ACaption, const QString& AReference,
                                                              TgmSpreadSheetCustomView* AScope, bool ACheckCaption)
{
    // Captions may repeat across scopes: "Tax" for the workbook and "Tax" for one sheet can
    // coexist, a second "tax" for the same scope is refused.
    if (Contains(ACaption, AScope))
        throw EgmSpreadSheetError(uiFormat(sgmErrorDefinedNameAlreadyExists, {ACaption}));
    if (ACheckCaption)
        CheckNameCaption(ACaption);
    // The name is complete (reference checked and set) before it joins the
    // list and the index: a failure leaves nothing half-made behind.
    auto name = std::make_unique<TgmSpreadSheetDefinedName>(this, ACaption, AScope);
    const QString reference = name->IncomingReference(AReference);
    if (TgmSpreadSheetFormulaController* controller = name->Controller(); controller && !reference.isEmpty()) {
        try {
            controller->CheckDefinedNameReference(name.get(), reference);
        } catch (...) {
            // The controller was handed this name's address, so it is told before unwinding
            // destroys the name.
            controller->DefinedNameRemoving(name.get());
            throw;
        }
    }
    // Assigned directly, since the text is checked already and SetReference would notify before
    // the name is in the list.
    name->FReference = reference;
    TgmSpreadSheetDefinedName* result = name.get();
    FItems.push_back(std::move(name));
    AddToIndex(result);
    Changed();
    return result;
}

TgmSpreadSheetDefinedName* TgmSpreadSheetDefinedNames::AddOrSet(const QString& ACaption, const QString& AReference,
                                                                TgmSpreadSheetCustomView* AScope)
{
    if (TgmSpreadSheetDefinedName* name = GetItemByName(ACaption, AScope)) {
        name->SetReference(AReference);
        return name;
    }
    return Add(ACaption, AReference, AScope);
}

TgmSpreadSheetDefinedName* TgmSpreadSheetDefinedNames::AddFromStream(TuiReader& AReader)
{
    const QString caption = AReader.ReadWideString();
    const qint32 scope = AReader.ReadInteger();
    TgmSpreadSheetCustomView* view = nullptr;
    if (scope >= 0) {
        // With three sheets, positions 0 to 2 are accepted and 3 is rejected; a negative position
        // means the workbook.
        if (scope >= FSpreadSheet->SheetCount())
            throw EgmSpreadSheetFormatError(sgmErrorDocumentIsCorrupted.Text());
        view = FSpreadSheet->Sheets(scope);
    }
    // The name joins the list without a reference first, because its record is read through the
    // name itself; a failure there takes it out again.
    TgmSpreadSheetDefinedName* name = Insert(caption, QString(), view, false);
    try {
        name->LoadFromStream(AReader);
    } catch (...) {
        Remove(name);
        throw;
    }
    return name;
}

TgmSpreadSheetDefinedName* TgmSpreadSheetDefinedNames::GetItemByName(const QString& ACaption,
                                                                     TgmSpreadSheetCustomView* AScope) const
{
    const auto it = FIndex.constFind(Key(ACaption));
    if (it == FIndex.constEnd())
        return nullptr;
    // The key leaves out the scope, so the names sharing a caption are told apart here.
    for (TgmSpreadSheetDefinedName* name : it.value())
        if (name->Scope() == AScope)
            return name;
    return nullptr;
}

int TgmSpreadSheetDefinedNames::IndexOf(const QString& ACaption) const
{
    if (TgmSpreadSheetDefinedName* name = GetItemByName(ACaption, nullptr))
        return IndexOf(name);
    const auto it = FIndex.constFind(Key(ACaption));
    if (it == FIndex.constEnd() || it.value().empty())
        return -1;
    int result = -1;
    // Entries stand in the order they were indexed, not in list order: when the name at 0 is
    // renamed to the caption of the name at 3, the entry holds 3, then 0. The smallest position is
    // therefore searched for.
    for (TgmSpreadSheetDefinedName* name : it.value()) {
        const int index = IndexOf(name);
        if (result < 0 || index < result)
            result = index;
    }
    return result;
}

int TgmSpreadSheetDefinedNames::IndexOf(const QString& ACaption, TgmSpreadSheetCustomView* AScope) const
{
    return IndexOf(GetItemByName(ACaption, AScope));
}

int TgmSpreadSheetDefinedNames::IndexOf(const TgmSpreadSheetDefinedName* AName) const
{
    for (size_t i = 0; AName && i < FItems.size(); ++i)
        if (FItems[i].get() == AName)
            return int(i);
    return -1;
}

void TgmSpreadSheetDefinedNames::Delete(int AIndex)
{
    if (TgmSpreadSheetDefinedName* name = GetItem(AIndex))
        Remove(name);
}

void TgmSpreadSheetDefinedNames::Remove(TgmSpreadSheetDefinedName* AName)
{
    // A null name, or one that belongs to another list, gives -1 and is ignored.
    const int index = IndexOf(AName);
    if (index < 0)
        return;
    RemoveFromIndex(AName);
    // The controller is told while the name is still alive; the erase below destroys it and leaves
    // AName dangling.
    if (TgmSpreadSheetFormulaController* controller = AName->Controller())
        controller->DefinedNameRemoving(AName);
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TgmSpreadSheetDefinedNames::Clear()
{
    if (FItems.empty())
        return;
    FSpreadSheet->BeginUpdate();
    // The index goes first, so no lookup can return a name that is being destroyed in the loop.
    FIndex.clear();
    TgmSpreadSheetFormulaController* controller = FSpreadSheet->FormulaController();
    while (!FItems.empty()) {
        if (controller)
            controller->DefinedNameRemoving(FItems.back().get());
        FItems.pop_back();
    }
    Changed();
    FSpreadSheet->EndUpdate();
}

void TgmSpreadSheetDefinedNames::AfterLoad()
{
    if (FItems.empty())
        return;
    FSpreadSheet->BeginUpdate();
    // A name may refer to one that comes later in the list, which was absent when its text was
    // first read.
    try {
        for (size_t i = 0; i < FItems.size(); ++i)
            FItems[i]->ReparseReference();
    } catch (...) {
        FSpreadSheet->EndUpdate();
        throw;
    }
    FSpreadSheet->EndUpdate();
}

void TgmSpreadSheetDefinedNames::ResetScope(TgmSpreadSheetCustomView* AView)
{
    if (!AView)
        return;
    // Walking backwards, a removal shifts just the names already visited. The size is tested again
    // because Remove notifies listeners, which could change the list.
    for (size_t i = FItems.size(); i-- > 0;) {
        if (i >= FItems.size() || FItems[i]->Scope() != AView)
            continue;
        TgmSpreadSheetDefinedName* name = FItems[i].get();
        // Two workbook-scoped names of one caption could not be told apart:
        // the sheet's own name goes with its sheet then.
        if (GetItemByName(name->Caption(), nullptr))
            Remove(name);
        else {
            // No index update is needed, as the key depends on the caption alone.
            name->SetScope(nullptr);
            Changed();
        }
    }
}

void TgmSpreadSheetDefinedNames::Changed()
{
    // The controller hears of the change before the listeners, so it is already informed when they
    // query names or formulas.
    if (TgmSpreadSheetFormulaController* controller = FSpreadSheet->FormulaController())
        controller->DefinedNamesChanged();
    FSpreadSheet->Listeners().NotifyDefinedNamesChanged(FSpreadSheet);
    FSpreadSheet->AddChanges({sscData, sscModified});
}

// --- external links ---------------------------------------------------------------------

TgmSpreadSheetLinkTarget* TgmSpreadSheetExternalLinks::GetItem(int AIndex) const
{
    // Callers get an object to work with even for a position outside the list, never nullptr.
    if (AIndex < 0 || AIndex >= Count())
        return TgmSpreadSheetInvalidObject::Instance();
    return FItems[size_t(AIndex)].get();
}

TgmSpreadSheetExternalLink* TgmSpreadSheetExternalLinks::Add(const QString& ATarget)
{
    FItems.push_back(std::make_unique<TgmSpreadSheetExternalLink>(ATarget));
    return FItems.back().get();
}

TgmSpreadSheetExternalLink* TgmSpreadSheetExternalLinks::GetLinkByTarget(const QString& ATarget) const
{
    // Letter case is ignored, and the earliest link wins when several have the same target.
    for (const auto& link : FItems)
        if (uiSameText(link->Target(), ATarget))
            return link.get();
    return nullptr;
}

void TgmSpreadSheetExternalLinks::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        return;
    // The links behind the deleted one move down by one position.
    FItems.erase(FItems.begin() + AIndex);
    Changed();
}

void TgmSpreadSheetExternalLinks::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

void TgmSpreadSheetExternalLinks::Changed()
{
    FSpreadSheet->AddChanges({sscData, sscModified});
}
