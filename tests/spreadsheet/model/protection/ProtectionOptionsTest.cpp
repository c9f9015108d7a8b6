/*
 * Checks the options that guard a protected sheet or workbook: raw permissions, the "actual" ones
 * derived from them and the protected flag, the tie between the two cell-selection permissions,
 * change reports and Assign. The sheet tests read a whole state through two vector helpers, one
 * raw and one actual, so that a single comparison covers all twelve permissions. Reports are
 * counted by a callback given to the constructor. Counts accumulate through a test, so moving a
 * setter changes the numbers expected after it.
 */
#include "platform/Exception.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"

#include <gtest/gtest.h>

namespace {

using TSheetOptions = TgmSpreadSheetSheetProtectionOptions;
using TWorkbookOptions = TgmSpreadSheetWorkbookProtectionOptions;

// Named readings in index order, so that the indexed and the named
// accessors are checked against each other.
std::vector<bool> Named(const TSheetOptions& o)
{
    return {o.AllowDeleteColumns(), o.AllowDeleteRows(), o.AllowEditContainers(), o.AllowEditHyperlinks(),
            o.AllowFormatCells(), o.AllowInsertColumns(), o.AllowInsertRows(), o.AllowResizeColumns(),
            o.AllowResizeRows(), o.AllowSelectLockedCells(), o.AllowSelectUnlockedCells(), o.AllowSort()};
}

// Must list the permissions in the same order as Named, because both results are compared with the
// same vector of defaults.
std::vector<bool> NamedActual(const TSheetOptions& o)
{
    return {o.ActualAllowDeleteColumns(), o.ActualAllowDeleteRows(), o.ActualAllowEditContainers(),
            o.ActualAllowEditHyperlinks(), o.ActualAllowFormatCells(), o.ActualAllowInsertColumns(),
            o.ActualAllowInsertRows(), o.ActualAllowResizeColumns(), o.ActualAllowResizeRows(),
            o.ActualAllowSelectLockedCells(), o.ActualAllowSelectUnlockedCells(), o.ActualAllowSort()};
}

TEST(ProtectionOptions, SheetDefaultsAndActualPermissions)
{
    TSheetOptions options;
    // Three permissions start out granted: editing containers (index 2) and selecting locked and
    // unlocked cells (9 and 10).
    const std::vector<bool> defaults = {false, false, true, false, false, false, false, false, false, true, true, false};
    EXPECT_FALSE(options.Protected());
    EXPECT_EQ(options.ProtectionInfo(), nullptr);
    EXPECT_EQ(Named(options), defaults);
    EXPECT_EQ(NamedActual(options), std::vector<bool>(12, true)) << "nothing is refused while unprotected";

    options.SetProtected(true);
    // Turning protection on changes no raw permission. It only makes the actual ones follow the
    // raw values instead of all answering true.
    EXPECT_EQ(NamedActual(options), defaults);
    options.SetAllowSort(true);
    options.SetAllowResizeRows(true);
    EXPECT_TRUE(options.ActualAllowSort());
    // Set by name and read by index, which ties sppResizeRows to the resize-rows property.
    EXPECT_TRUE(options.GetActualPermission(sppResizeRows));
    EXPECT_FALSE(options.ActualAllowFormatCells());

    // Valid indexes run from 0 to 11, so 12 is the first one past the end. A bad index throws on
    // reading and on writing alike.
    EXPECT_THROW(options.GetPermission(12), EuiArgumentOutOfRange);
    EXPECT_THROW(options.SetPermission(-1, true), EuiArgumentOutOfRange);
}

TEST(ProtectionOptions, LockedCellsSelectableOnlyWithUnlockedOnes)
{
    int changes = 0;
    TSheetOptions options([&] { ++changes; });
    // Both selection permissions start as true. Refusing unlocked cells must refuse locked ones
    // too, so one call changes two values and is reported twice.
    options.SetAllowSelectUnlockedCells(false);
    EXPECT_FALSE(options.AllowSelectLockedCells());
    EXPECT_FALSE(options.AllowSelectUnlockedCells());
    EXPECT_EQ(changes, 2);

    // The tie also works upwards: granting locked cells grants unlocked ones, again with two
    // reports, which takes the count from 2 to 4.
    options.SetAllowSelectLockedCells(true);
    EXPECT_TRUE(options.AllowSelectUnlockedCells());
    EXPECT_TRUE(options.AllowSelectLockedCells());
    EXPECT_EQ(changes, 4);

    // Either may still be set alone where that keeps the rule.
    options.SetAllowSelectLockedCells(false);
    EXPECT_TRUE(options.AllowSelectUnlockedCells());
    // Unlocked cells are already allowed here, and granting them does not bring locked cells back:
    // the rule demands unlocked for locked, not the reverse.
    options.SetAllowSelectUnlockedCells(true);
    EXPECT_FALSE(options.AllowSelectLockedCells());
}

TEST(ProtectionOptions, ChangesAreReportedOnlyWhenValuesChange)
{
    int changes = 0;
    TWorkbookOptions options([&] { ++changes; });
    EXPECT_TRUE(options.AllowChangeStructure());
    EXPECT_TRUE(options.ActualAllowChangeStructure());
    // Each of these three setters receives the value already held, the absent record included, so
    // none may report.
    options.SetProtected(false);
    options.SetAllowChangeStructure(true);
    options.SetProtectionInfo(nullptr);
    EXPECT_EQ(changes, 0);

    options.SetProtected(true);
    EXPECT_TRUE(options.ActualAllowChangeStructure());
    options.SetAllowChangeStructure(false);
    EXPECT_FALSE(options.ActualAllowChangeStructure());
    options.SetProtectionInfo(std::make_unique<TgmSpreadSheetStandardProtectionInfo>(u"pw"_qs));
    ASSERT_NE(options.ProtectionInfo(), nullptr);
    EXPECT_TRUE(options.ProtectionInfo()->CheckPassword(u"pw"_qs));
    options.SetProtectionInfo(nullptr);
    // Four reports: protection on, structure refused, record set, record removed.
    EXPECT_EQ(changes, 4);

    // The sheet shares the workbook's counter. Its first two calls repeat defaults and leave the
    // count at 4.
    TSheetOptions sheet([&] { ++changes; });
    sheet.SetAllowEditContainers(true);
    sheet.SetPermission(sppFormatCells, false);
    EXPECT_EQ(changes, 4);
    sheet.SetPermission(sppFormatCells, true);
    EXPECT_EQ(changes, 5);
}

TEST(ProtectionOptions, AssignCopiesAndReportsOnce)
{
    TSheetOptions source;
    source.SetProtected(true);
    source.SetAllowDeleteRows(true);
    // This lowers the locked-cells permission as well, so the source differs from a new object in
    // both selection values.
    source.SetAllowSelectUnlockedCells(false);
    source.SetProtectionInfo(std::make_unique<TgmSpreadSheetStandardProtectionInfo>(u"x"_qs));

    int changes = 0;
    TSheetOptions target([&] { ++changes; });
    target.Assign(source);
    // Protection, several permissions and the record all differ, yet the whole copy is reported
    // once rather than once per value.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(target.Protected());
    EXPECT_EQ(Named(target), Named(source));
    ASSERT_NE(target.ProtectionInfo(), nullptr);
    EXPECT_NE(target.ProtectionInfo(), source.ProtectionInfo()) << "each options object owns its record";
    EXPECT_TRUE(target.ProtectionInfo()->CheckPassword(u"x"_qs));

    // The source's record may go; the copy still checks.
    source.SetProtectionInfo(nullptr);
    EXPECT_TRUE(target.ProtectionInfo()->CheckPassword(u"x"_qs));

    // Copying equal options without a record changes nothing.
    TSheetOptions plain;
    TSheetOptions other([&] { ++changes; });
    other.Assign(plain);
    EXPECT_EQ(changes, 1);

    // Between the two kinds only the common part is copied.
    TWorkbookOptions workbook([&] { ++changes; });
    workbook.SetAllowChangeStructure(false);
    // Refusing the structure change has just been reported, so the counter restarts to measure
    // Assign alone.
    changes = 0;
    workbook.Assign(target);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(workbook.Protected());
    // Sheet options hold no structure permission, so the workbook keeps the refusal set before the
    // copy.
    EXPECT_FALSE(workbook.AllowChangeStructure());
    EXPECT_TRUE(workbook.ProtectionInfo()->CheckPassword(u"x"_qs));

    TWorkbookOptions workbookCopy;
    // Between two workbook objects the structure permission is copied too, and with the protected
    // flag it takes effect at once.
    workbookCopy.Assign(workbook);
    EXPECT_FALSE(workbookCopy.AllowChangeStructure());
    EXPECT_FALSE(workbookCopy.ActualAllowChangeStructure());

    // Self-assignment must keep the record. Dropping the target's record before cloning the
    // source's would lose it here, as both are the same object.
    target.Assign(target);
    EXPECT_TRUE(target.ProtectionInfo()->CheckPassword(u"x"_qs));

    struct TOther : TuiPersistent
    {
    } unrelated;
    EXPECT_THROW(target.Assign(unrelated), EuiConvertError);
}

} // namespace
