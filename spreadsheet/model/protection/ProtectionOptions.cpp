/*
 * Keeps the protection switch, password record and permissions of a sheet or workbook, and tells
 * the owner through OnChanged when they change. Setters store the new value first and then call
 * Changed, so a handler sees the new state. Assign runs those same setters with a depth counter
 * raised, which makes Changed note the change instead of reporting it.
 */
#include "spreadsheet/model/protection/ProtectionOptions.h"

#include "platform/Exception.h"

// ---------------------------------------------------------------------------
// TgmSpreadSheetCustomProtectionOptions

TgmSpreadSheetCustomProtectionOptions::TgmSpreadSheetCustomProtectionOptions(std::function<void()> onChanged)
    : OnChanged(std::move(onChanged))
{
}

void TgmSpreadSheetCustomProtectionOptions::SetProtected(bool value)
{
    if (FProtected != value) {
        FProtected = value;
        Changed();
    }
}

void TgmSpreadSheetCustomProtectionOptions::SetProtectionInfo(std::unique_ptr<IgmSpreadSheetProtectionInfo> value)
{
    // Clearing an absent record is no change. Records are not compared, so replacing one by an
    // equal one does report.
    if (!FProtectionInfo && !value)
        return;
    FProtectionInfo = std::move(value);
    Changed();
}

void TgmSpreadSheetCustomProtectionOptions::Assign(const TuiPersistent& source)
{
    const auto options = dynamic_cast<const TgmSpreadSheetCustomProtectionOptions*>(&source);
    if (!options) {
        TuiPersistent::Assign(source);
        return;
    }
    // Without this test, assigning an object to itself would clone its own record and report a
    // change.
    if (options == this)
        return;
    // The copy's changes are held back and reported once at the end, also
    // when a step fails part way.
    auto finish = [this] {
        // The flag is cleared before Changed is called, so a handler that starts another Assign
        // begins with a fresh one.
        if (--FAssignDepth == 0 && FChangedDuringAssign) {
            FChangedDuringAssign = false;
            Changed();
        }
    };
    ++FAssignDepth;
    try {
        // The clone is complete before the setter runs, so a failing Clone leaves the old record
        // in place.
        SetProtectionInfo(options->FProtectionInfo ? options->FProtectionInfo->Clone() : nullptr);
        SetProtected(options->Protected());
        // Between a sheet's and a workbook's options this copies nothing, and the target keeps its
        // own permissions.
        AssignPermissions(*options);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TgmSpreadSheetCustomProtectionOptions::Changed()
{
    if (FAssignDepth > 0) {
        FChangedDuringAssign = true;
        return;
    }
    // Calling an empty std::function would throw, and options may be created without a handler.
    if (OnChanged)
        OnChanged();
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetSheetProtectionOptions

bool TgmSpreadSheetSheetProtectionOptions::GetPermission(int index) const
{
    uiCheckIndex(index, PermissionCount);
    return FPermissions[size_t(index)];
}

void TgmSpreadSheetSheetProtectionOptions::SetPermission(int index, bool value)
{
    uiCheckIndex(index, PermissionCount);
    if (FPermissions[size_t(index)] == value)
        return;
    // The partner is set first, so no handler sees locked cells selectable without unlocked ones.
    // With both off, allowing locked cells reports twice outside an Assign: once for unlocked,
    // once for locked. The inner call matches neither condition, so the recursion ends there.
    if (index == sppSelectLockedCells && value)
        SetPermission(sppSelectUnlockedCells, true);
    if (index == sppSelectUnlockedCells && !value)
        SetPermission(sppSelectLockedCells, false);
    FPermissions[size_t(index)] = value;
    Changed();
}

void TgmSpreadSheetSheetProtectionOptions::AssignPermissions(const TgmSpreadSheetCustomProtectionOptions& source)
{
    const auto sheet = dynamic_cast<const TgmSpreadSheetSheetProtectionOptions*>(&source);
    if (sheet && sheet->FPermissions != FPermissions) {
        // The array is copied whole, bypassing SetPermission, because the source already keeps the
        // rule between locked and unlocked cells.
        FPermissions = sheet->FPermissions;
        Changed();
    }
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetWorkbookProtectionOptions

void TgmSpreadSheetWorkbookProtectionOptions::SetAllowChangeStructure(bool value)
{
    if (FAllowChangeStructure != value) {
        FAllowChangeStructure = value;
        Changed();
    }
}

void TgmSpreadSheetWorkbookProtectionOptions::AssignPermissions(const TgmSpreadSheetCustomProtectionOptions& source)
{
    if (const auto workbook = dynamic_cast<const TgmSpreadSheetWorkbookProtectionOptions*>(&source))
        SetAllowChangeStructure(workbook->AllowChangeStructure());
}
