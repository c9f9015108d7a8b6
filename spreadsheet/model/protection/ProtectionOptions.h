#pragma once
// Protection switches of a sheet and of the workbook structure, each with an
// optional password record (spreadsheet/model/protection/ProtectionInfo.h).
//
// A sheet's options hold twelve permissions: what the user may still do while
// the sheet is protected. The Actual... readings are what callers ask before
// acting: True when the sheet is not protected or the permission is set. The
// workbook's options hold one permission, AllowChangeStructure (adding,
// removing, renaming, moving and hiding sheets).
//
// Every setter reports a change (OnChanged) only when the value changes;
// Assign reports at most one change for the whole copy.

#include "platform/Persistent.h"
#include "spreadsheet/model/protection/ProtectionInfo.h"

#include <array>
#include <functional>
#include <memory>

class TgmSpreadSheetCustomProtectionOptions : public TuiPersistent
{
public:
    TgmSpreadSheetCustomProtectionOptions() = default;
    explicit TgmSpreadSheetCustomProtectionOptions(std::function<void()> onChanged);

    bool Protected() const { return FProtected; }
    void SetProtected(bool value);
    // The password record; nullptr when there is no password.
    const IgmSpreadSheetProtectionInfo* ProtectionInfo() const { return FProtectionInfo.get(); }
    void SetProtectionInfo(std::unique_ptr<IgmSpreadSheetProtectionInfo> value);

    // From other protection options: Protected and a copy of the password
    // record, and the permissions when both are of the same kind.
    void Assign(const TuiPersistent& source) override;

    // Raises OnChanged, or holds it back while an Assign runs.
    virtual void Changed();

    std::function<void()> OnChanged;

protected:
    // Copies the permissions of a source of the same kind, reporting through
    // Changed; the base has none.
    virtual void AssignPermissions(const TgmSpreadSheetCustomProtectionOptions& source) {}

private:
    bool FProtected = false;
    std::unique_ptr<IgmSpreadSheetProtectionInfo> FProtectionInfo;
    int FAssignDepth = 0;
    bool FChangedDuringAssign = false;
};

// Indexes of the sheet permissions (GetPermission and its kin).
enum TgmSpreadSheetSheetProtectionPermission : quint8 {
    sppDeleteColumns,
    sppDeleteRows,
    sppEditContainers,
    sppEditHyperlinks,
    sppFormatCells,
    sppInsertColumns,
    sppInsertRows,
    sppResizeColumns,
    sppResizeRows,
    sppSelectLockedCells,
    sppSelectUnlockedCells,
    sppSort
};

class TgmSpreadSheetSheetProtectionOptions : public TgmSpreadSheetCustomProtectionOptions
{
public:
    static constexpr int PermissionCount = 12;

    using TgmSpreadSheetCustomProtectionOptions::TgmSpreadSheetCustomProtectionOptions;

    // By index (TgmSpreadSheetSheetProtectionPermission); an index outside
    // 0..11 raises EuiArgumentOutOfRange.
    bool GetPermission(int index) const;
    // Locked cells can be selectable only while unlocked ones are: allowing
    // the selection of locked cells allows that of unlocked ones first, and
    // forbidding unlocked ones forbids locked ones first.
    void SetPermission(int index, bool value);
    bool GetActualPermission(int index) const { return !Protected() || GetPermission(index); }

    bool AllowDeleteColumns() const { return GetPermission(sppDeleteColumns); }
    bool AllowDeleteRows() const { return GetPermission(sppDeleteRows); }
    bool AllowEditContainers() const { return GetPermission(sppEditContainers); }
    bool AllowEditHyperlinks() const { return GetPermission(sppEditHyperlinks); }
    bool AllowFormatCells() const { return GetPermission(sppFormatCells); }
    bool AllowInsertColumns() const { return GetPermission(sppInsertColumns); }
    bool AllowInsertRows() const { return GetPermission(sppInsertRows); }
    bool AllowResizeColumns() const { return GetPermission(sppResizeColumns); }
    bool AllowResizeRows() const { return GetPermission(sppResizeRows); }
    bool AllowSelectLockedCells() const { return GetPermission(sppSelectLockedCells); }
    bool AllowSelectUnlockedCells() const { return GetPermission(sppSelectUnlockedCells); }
    bool AllowSort() const { return GetPermission(sppSort); }

    void SetAllowDeleteColumns(bool value) { SetPermission(sppDeleteColumns, value); }
    void SetAllowDeleteRows(bool value) { SetPermission(sppDeleteRows, value); }
    void SetAllowEditContainers(bool value) { SetPermission(sppEditContainers, value); }
    void SetAllowEditHyperlinks(bool value) { SetPermission(sppEditHyperlinks, value); }
    void SetAllowFormatCells(bool value) { SetPermission(sppFormatCells, value); }
    void SetAllowInsertColumns(bool value) { SetPermission(sppInsertColumns, value); }
    void SetAllowInsertRows(bool value) { SetPermission(sppInsertRows, value); }
    void SetAllowResizeColumns(bool value) { SetPermission(sppResizeColumns, value); }
    void SetAllowResizeRows(bool value) { SetPermission(sppResizeRows, value); }
    void SetAllowSelectLockedCells(bool value) { SetPermission(sppSelectLockedCells, value); }
    void SetAllowSelectUnlockedCells(bool value) { SetPermission(sppSelectUnlockedCells, value); }
    void SetAllowSort(bool value) { SetPermission(sppSort, value); }

    bool ActualAllowDeleteColumns() const { return GetActualPermission(sppDeleteColumns); }
    bool ActualAllowDeleteRows() const { return GetActualPermission(sppDeleteRows); }
    bool ActualAllowEditContainers() const { return GetActualPermission(sppEditContainers); }
    bool ActualAllowEditHyperlinks() const { return GetActualPermission(sppEditHyperlinks); }
    bool ActualAllowFormatCells() const { return GetActualPermission(sppFormatCells); }
    bool ActualAllowInsertColumns() const { return GetActualPermission(sppInsertColumns); }
    bool ActualAllowInsertRows() const { return GetActualPermission(sppInsertRows); }
    bool ActualAllowResizeColumns() const { return GetActualPermission(sppResizeColumns); }
    bool ActualAllowResizeRows() const { return GetActualPermission(sppResizeRows); }
    bool ActualAllowSelectLockedCells() const { return GetActualPermission(sppSelectLockedCells); }
    bool ActualAllowSelectUnlockedCells() const { return GetActualPermission(sppSelectUnlockedCells); }
    bool ActualAllowSort() const { return GetActualPermission(sppSort); }

protected:
    void AssignPermissions(const TgmSpreadSheetCustomProtectionOptions& source) override;

private:
    // Editing floating objects and selecting cells stay allowed by default.
    std::array<bool, PermissionCount> FPermissions = {
        false, false, true, false, false, false, false, false, false, true, true, false};
};

class TgmSpreadSheetWorkbookProtectionOptions : public TgmSpreadSheetCustomProtectionOptions
{
public:
    using TgmSpreadSheetCustomProtectionOptions::TgmSpreadSheetCustomProtectionOptions;

    bool AllowChangeStructure() const { return FAllowChangeStructure; }
    void SetAllowChangeStructure(bool value);
    bool ActualAllowChangeStructure() const { return !Protected() || FAllowChangeStructure; }

protected:
    void AssignPermissions(const TgmSpreadSheetCustomProtectionOptions& source) override;

private:
    bool FAllowChangeStructure = true;
};
