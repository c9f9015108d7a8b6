// The object properties dialog without widgets: the gradient stops editor's
// placement, drag and re-finding of stops; the Size page's coupled height,
// width, scale, crop and lock; and the write-back as one undo step.
#include "spreadsheet/dialogs/controllers/ContainerCustomization.h"
#include "spreadsheet/dialogs/controllers/ContainerSizeModel.h"
#include "spreadsheet/dialogs/controllers/GradientStopsModel.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"
#include "support/QtPrinters.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------------------
// Gradient stops: bounds 112 x 20 make a track of 100 pixels from x = 6, so
// offset f sits at x = 6 + 100 f.

struct GradientStopsModelTest : ::testing::Test
{
    // The callback also counts events raised by a test's own setup calls, so a test that checks
    // SelectionEvents must zero it just before the call it measures.
    GradientStopsModelTest()
    {
        Model.SetBounds(TRect(0, 0, 112, 20));
        Model.OnSelectionChanged = [this] { ++SelectionEvents; };
    }
    // Points are added in the order given, and the tests' indexes are positions in that list; it
    // may start unsorted, as with 0.5 before 0.3 further down.
    void SetStops(std::initializer_list<std::pair<double, TgmAlphaColor>> AStops)
    {
        TgmGPBrushGradientPoints points;
        for (const auto& [offset, color] : AStops)
            points.Add(offset, color);
        Model.SetGradientPoints(points);
    }
    double Offset(int AIndex) const { return Model.Brush().GradientPoints.Items(AIndex).Offset; }
    int Count() const { return Model.Brush().GradientPoints.Count(); }

    TgmSpreadSheetGradientStopsModel Model;
    int SelectionEvents = 0;
};

TEST_F(GradientStopsModelTest, MarkersSitOnTheTrackAndMirrorRightToLeft)
{
    SetStops({{0, 0xFF000000}, {0.25, 0xFFFF0000}, {1, 0xFFFFFFFF}});
    // The bar lies 2 pixels inside the content rect on each side. Markers use the full height of
    // the bounds and reach 6 pixels either side of their centre, so those at offsets 0 and 1 end
    // exactly at x = 0 and x = 112.
    EXPECT_EQ(Model.ContentRect(), TRect(0, 2, 112, 18));
    EXPECT_EQ(Model.BarRect(), TRect(2, 4, 110, 16));
    EXPECT_EQ(Model.TrackLeft(), 6);
    EXPECT_EQ(Model.TrackWidth(), 100);
    ASSERT_EQ(Model.Markers().size(), 3u);
    EXPECT_EQ(Model.Markers()[0], TRect(0, 0, 12, 20));
    EXPECT_EQ(Model.Markers()[1], TRect(25, 0, 37, 20));
    EXPECT_EQ(Model.Markers()[2], TRect(100, 0, 112, 20));
    Model.SetRightToLeft(true);
    // Mirrored, an offset counts back from the track's right end at 106: 0.25 has its centre at
    // 106 - 25 = 81, which gives a marker from 75 to 87.
    EXPECT_EQ(Model.Markers()[1], TRect(75, 0, 87, 20));
    // A press on the mirrored marker (1 pixel left of its centre) selects
    // it; its centre dragged to x = 96 is offset 0.1 from the right.
    EXPECT_TRUE(Model.MouseDown(QPoint(80, 10), true, false));
    EXPECT_EQ(Model.SelectedStopIndex(), 1);
    Model.MouseMove(QPoint(95, 10));
    EXPECT_DOUBLE_EQ(Offset(1), 0.1);
}

TEST_F(GradientStopsModelTest, DragsClampAtTheEndsAndKeepTheGrabOffset)
{
    SetStops({{0.5, 0xFFFF0000}});
    // Pressed 3 pixels right of the marker's centre (56).
    ASSERT_TRUE(Model.MouseDown(QPoint(59, 5), true, false));
    // The 3 pixels between press and centre come off each position before it is converted: 79
    // gives (76 - 6) / 100 = 0.7. The last row, (31 - 6) / 100 = 0.25, shows that overshooting
    // both ends has not changed the grab offset.
    const struct
    {
        int X;
        double Offset;
    } moves[] = {{79, 0.7}, {-40, 0}, {500, 1}, {34, 0.25}};
    for (const auto& m : moves) {
        Model.MouseMove(QPoint(m.X, 5));
        EXPECT_DOUBLE_EQ(Offset(0), m.Offset) << m.X;
    }
    Model.MouseUp();
    // With the button released this move must be ignored; a drag still active would put the stop
    // at (87 - 6) / 100 = 0.81.
    Model.MouseMove(QPoint(90, 5));
    EXPECT_DOUBLE_EQ(Offset(0), 0.25);
    // Right buttons and double presses do nothing.
    EXPECT_FALSE(Model.MouseDown(QPoint(31, 5), false, false));
    EXPECT_FALSE(Model.MouseDown(QPoint(31, 5), true, true));
}

TEST_F(GradientStopsModelTest, AnEmptyBrushTakesAStopByDoubleClickOnly)
{
    int doubleClicks = 0;
    Model.OnDblClick = [&] { ++doubleClicks; };
    // With no stops there is nothing to select, move or delete, so these keys must leave the index
    // at -1 instead of reaching into an empty list.
    for (TgmGradientStopsKey key : {gskLeft, gskRight, gskUp, gskDown, gskDelete})
        Model.KeyDown(key);
    EXPECT_EQ(Model.SelectedStopIndex(), -1);
    EXPECT_EQ(Count(), 0);
    // The press position sets the offset, (31 - 6) / 100 = 0.25. The new stop starts with colour 0
    // and is selected at once, and OnDblClick fires for this click too.
    Model.DblClick(QPoint(31, 10));
    ASSERT_EQ(Count(), 1);
    EXPECT_DOUBLE_EQ(Offset(0), 0.25);
    EXPECT_EQ(Model.Brush().GradientPoints.Items(0).Color, 0u);
    EXPECT_EQ(Model.SelectedStopIndex(), 0);
    EXPECT_EQ(doubleClicks, 1);
    // A double-click with a stop selected only asks for its colour.
    Model.DblClick(QPoint(90, 10));
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(doubleClicks, 2);
}

TEST_F(GradientStopsModelTest, KeysSelectMoveAddAndDelete)
{
    SetStops({{0, 0xFF000000}, {0.5, 0xFF00FF00}, {1, 0xFFFFFFFF}});
    // The rows are one sequence, each starting from the state the row above left. Left and right
    // stop at the ends of the list, insert appends the new stop as index 3 and selects it, and
    // deleting that last stop selects the new last one, 2.
    const struct
    {
        TgmGradientStopsKey Key;
        int Selected;
        int Count;
    } keys[] = {
        {gskLeft, 0, 3},  {gskRight, 1, 3}, {gskRight, 2, 3}, {gskRight, 2, 3},
        {gskLeft, 1, 3},  {gskInsert, 3, 4}, {gskDelete, 2, 3}, {gskLeft, 1, 3},
    };
    for (const auto& k : keys) {
        Model.KeyDown(k.Key);
        EXPECT_EQ(Model.SelectedStopIndex(), k.Selected) << int(k.Key);
        EXPECT_EQ(Count(), k.Count) << int(k.Key);
    }
    // A step is one hundredth of the track: 1 pixel, 0.01.
    Model.KeyDown(gskUp);
    Model.KeyDown(gskUp);
    // Two steps up from 0.5. The tolerance allows for rounding, since 0.01 has no exact binary
    // form and the steps may add up.
    EXPECT_NEAR(Offset(1), 0.52, 1e-9);
    Model.KeyDown(gskDown);
    EXPECT_NEAR(Offset(1), 0.51, 1e-9);
}

TEST_F(GradientStopsModelTest, DeletingKeepsTheIndexOrSelectsTheNewLast)
{
    SetStops({{0, 1}, {0.5, 2}, {1, 3}});
    // The rows work on one shrinking list of 3, 2 and then 1 stops, so their order matters. Select
    // is an index into what the rows above have left.
    const struct
    {
        int Select;
        int Selected;
        int Events;
    } deletes[] = {
        {1, 1, 0}, // the middle: the next stop takes its index, no event
        {1, 0, 1}, // the last: the new last one
        {0, -1, 1}, // the only one: none
    };
    for (const auto& d : deletes) {
        Model.SetSelectedStopIndex(d.Select);
        // Zeroed after the selection call, so that Events counts what DeleteSelected raises and
        // nothing from choosing the stop.
        SelectionEvents = 0;
        Model.DeleteSelected();
        EXPECT_EQ(Model.SelectedStopIndex(), d.Selected) << d.Select;
        EXPECT_EQ(SelectionEvents, d.Events) << d.Select;
    }
    EXPECT_EQ(Count(), 0);
}

TEST_F(GradientStopsModelTest, AFixedSchemaSelectsButNeverChanges)
{
    SetStops({{0, 0}, {1, 0}});
    Model.SetAllowModifySchema(false);
    // The result does not say whether a marker was hit: here the press selects stop 1 and still
    // returns false, because no drag may start.
    EXPECT_FALSE(Model.MouseDown(QPoint(106, 10), true, false));
    EXPECT_EQ(Model.SelectedStopIndex(), 1);
    // If the press had started a drag, this would move stop 1 off offset 1, which the check after
    // the keys and the double-click would catch.
    Model.MouseMove(QPoint(50, 10));
    for (TgmGradientStopsKey key : {gskUp, gskDown, gskInsert, gskDelete})
        Model.KeyDown(key);
    Model.DblClick(QPoint(50, 10));
    EXPECT_EQ(Count(), 2);
    EXPECT_DOUBLE_EQ(Offset(1), 1);
    // Recolouring is what it allows.
    Model.SetSelectedStopColor(0xFF123456);
    EXPECT_EQ(Model.Brush().GradientPoints.Items(1).Color, 0xFF123456u);
}

TEST_F(GradientStopsModelTest, AMovedStopIsFoundAgainByColourAndOffsetTheLastFirst)
{
    SetStops({{0.5, 0xFFFF0000}, {0.3, 0xFFFF0000}});
    Model.SetSelectedStopIndex(0);
    // x = 36 is offset 0.3, so both stops now have the same colour and offset. Looking the moved
    // stop up again from the end of the list finds index 1, and the selection changes from 0 to 1
    // although stop 0 was moved.
    Model.MoveSelectedTo(QPoint(36, 5));
    EXPECT_EQ(Model.SelectedStopIndex(), 1);
    // Offsets match within a tolerance: a difference of 0.00001 is still the same stop, 0.01 is
    // not. The colour has to match as well.
    EXPECT_EQ(Model.FindStop(0xFFFF0000, 0.30001), 1);
    EXPECT_EQ(Model.FindStop(0xFFFF0000, 0.31), -1);
    EXPECT_EQ(Model.FindStop(0xFF00FF00, 0.3), -1);
}

// ---------------------------------------------------------------------------
// Size, scale and crop

struct ContainerSizeModelTest : ::testing::Test
{
    // History is switched on here because the undo test counts the steps that applying the
    // dialog's values records. Sheet points into Book and is not deleted by the fixture.
    ContainerSizeModelTest()
    {
        Sheet = Book.ActiveSheetAsTable();
        Book.History()->SetEnabled(true);
    }

    // The corner-handle restriction is what the size model loads as its aspect lock. Without
    // ALocked the shape keeps the restrictions it was created with, which leave height and width
    // uncoupled.
    TgmSpreadSheetContainer* AddShape(const TRect& ABounds, bool ALocked = false)
    {
        TgmSpreadSheetContainer* shape = Sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class());
        shape->Calculator()->UpdateAnchors(ABounds);
        if (ALocked)
            shape->SetRestrictions(TgmSpreadSheetContainerRestrictions{crNoChangeAspectUsingCornerHandles});
        return shape;
    }

    // ABounds is the visible, already cropped area and ACrop the margins outside it, so the
    // uncropped size is the sum of the two. Restrictions are emptied so that no aspect lock
    // couples the sides in the crop and scale tests.
    TgmSpreadSheetPictureContainer* AddPicture(const TRect& ABounds, QSize AImage, const TRect& ACrop,
                                               bool ARelative = false)
    {
        auto* picture = static_cast<TgmSpreadSheetPictureContainer*>(
            Sheet->Containers()->Add(TgmSpreadSheetPictureContainer::Class()));
        QImage image(AImage, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        TgmSmartImage smart;
        smart.LoadFromImage(image);
        picture->Picture()->SetImage(&smart);
        picture->Picture()->SetCropMargins(ACrop);
        picture->SetRelativeResize(ARelative);
        picture->SetRestrictions({});
        picture->Calculator()->UpdateAnchors(ABounds);
        return picture;
    }

    // Works the place out from the container's anchors, so comparing it with the rectangle given
    // to UpdateAnchors checks the round trip through them.
    TRect Bounds(const TgmSpreadSheetContainer* AContainer) const { return AContainer->Calculator()->CalculateBounds(); }

    TgmSpreadSheet Book;
    TgmSpreadSheetTableView* Sheet = nullptr;
    TgmSpreadSheetContainerSizeModel Size;
};

TEST_F(ContainerSizeModelTest, HeightUnderTheLockSetsWidthAndBothScales)
{
    TgmSpreadSheetContainer* shape = AddShape(TRect(10, 10, 210, 110), true);
    Size.Load(*shape);
    EXPECT_TRUE(Size.LockAspectRatio());
    EXPECT_EQ(Size.ScaleNumerator(), 200);
    EXPECT_EQ(Size.ScaleDenominator(), 100);
    // The focused edit tells the model where a change comes from, and the coupling depends on it,
    // so it has to be set before the value.
    Size.SetFocusedEdit(cseHeight);
    // The lock keeps the ratio 200 : 100, so height 50 gives width 50 * 200 / 100 = 100, and both
    // sides are at 50 percent of the loaded size.
    Size.SetHeight(50);
    EXPECT_EQ(Size.Width(), 100);
    EXPECT_EQ(Size.ScaleHeight(), 50);
    EXPECT_EQ(Size.ScaleWidth(), 50);
}

TEST_F(ContainerSizeModelTest, ATypedScaleSetsTheSizeAndTheOtherSideOnlyUnderTheLock)
{
    // From 50 x 100, a height scale of 200 gives height 200. Under the lock the width follows as
    // 200 * 50 / 100 = 100, which is 200 percent of 50; without it the width stays at 50 and 100
    // percent.
    const struct
    {
        bool Locked;
        int Width;
        int ScaleWidth;
    } cases[] = {{false, 50, 100}, {true, 100, 200}};
    for (const auto& c : cases) {
        TgmSpreadSheetContainerSizeModel size;
        size.Load(*AddShape(TRect(0, 0, 50, 100), c.Locked));
        size.SetFocusedEdit(cseScaleHeight);
        size.SetScaleHeight(200);
        EXPECT_EQ(size.Height(), 200) << c.Locked;
        EXPECT_EQ(size.Width(), c.Width) << c.Locked;
        EXPECT_EQ(size.ScaleWidth(), c.ScaleWidth) << c.Locked;
        // The edit being typed in keeps what is typed.
        EXPECT_EQ(size.ScaleHeight(), 200) << c.Locked;
    }
}

TEST_F(ContainerSizeModelTest, CropCountsInTheBaseAndTypingACropKeepsTheUncroppedSize)
{
    auto* picture = AddPicture(TRect(0, 0, 180, 80), QSize(300, 150), TRect(10, 10, 10, 10));
    Size.Load(*picture);
    // The base is the visible size plus its margins, 80 + 10 + 10 = 100 and 180 + 10 + 10 = 200;
    // the image's own 300 x 150 plays no part.
    EXPECT_EQ(Size.BaseHeight(), 100);
    EXPECT_EQ(Size.BaseWidth(), 200);
    EXPECT_EQ(Size.ScaleHeight(), 100);
    Size.SetFocusedEdit(cseHeight);
    // Going through 79 makes the return to 80 a real change, so the scale is worked out anew: (80
    // + 20) / 100 is 100 percent, where leaving out the crop would give 80.
    Size.SetHeight(79);
    Size.SetHeight(80);
    EXPECT_EQ(Size.ScaleHeight(), 100);
    Size.SetFocusedEdit(cseCropLeft);
    // Ten more pixels cropped on the left come off the width, 180 - 10 = 170, while 170 + 20 + 10
    // is still the base of 200, so the scale stays at 100.
    Size.SetCrop(cseCropLeft, 20);
    EXPECT_EQ(Size.Width(), 170);
    EXPECT_EQ(Size.ScaleWidth(), 100);
    // A crop set while another edit has the focus leaves the size alone.
    Size.SetFocusedEdit(cseNone);
    Size.SetCrop(cseCropTop, 30);
    EXPECT_EQ(Size.Height(), 80);
    // The crop above left the height at 80, so the uncropped height is now 80 + 30 + 10 = 120.
    // Typing 0 here keeps that sum: 120 - 30 - 0 = 90.
    Size.SetFocusedEdit(cseCropBottom);
    Size.SetCrop(cseCropBottom, 0);
    EXPECT_EQ(Size.Height(), 90);
}

TEST_F(ContainerSizeModelTest, RelativeToThePictureTakesTheImageAsTheBase)
{
    auto* picture = AddPicture(TRect(0, 0, 200, 150), QSize(400, 300), TRect());
    Size.Load(*picture);
    EXPECT_EQ(Size.ImageSize(), QSize(400, 300));
    // Switching the base leaves the size alone and recounts the scales against the image: 150 /
    // 300 and 200 / 400 are both 50 percent. The ratio pair becomes the image's width and height.
    Size.SetRelativeToPictureSize(true);
    EXPECT_EQ(Size.ScaleHeight(), 50);
    EXPECT_EQ(Size.ScaleWidth(), 50);
    EXPECT_EQ(Size.ScaleNumerator(), 400);
    EXPECT_EQ(Size.ScaleDenominator(), 300);
    // The base returns to the size at loading, 200 x 150, which the object still has.
    Size.SetRelativeToPictureSize(false);
    EXPECT_EQ(Size.ScaleHeight(), 100);
    // Loaded relative: the base is the image at once.
    TgmSpreadSheetContainerSizeModel relative;
    relative.Load(*AddPicture(TRect(0, 0, 100, 75), QSize(400, 300), TRect(), true));
    EXPECT_EQ(relative.ScaleWidth(), 25);
}

TEST_F(ContainerSizeModelTest, ALockTakenAtHeightZeroEndsAtWidthZero)
{
    TgmSpreadSheetContainer* shape = AddShape(TRect(0, 0, 100, 0));
    Size.Load(*shape);
    // Taking the lock stores the current size as the ratio, here 100 : 0, so the denominator is
    // zero.
    Size.SetLockAspectRatio(true);
    EXPECT_EQ(Size.ScaleDenominator(), 0);
    Size.SetFocusedEdit(cseHeight);
    // A width of 10 * 100 / 0 cannot be worked out; the model must give 0 and not divide.
    Size.SetHeight(10);
    EXPECT_EQ(Size.Width(), 0);
}

TEST_F(ContainerSizeModelTest, ResetAndOkApplyTheImagesOwnSizeWithoutCropOrRotation)
{
    auto* picture = AddPicture(TRect(40, 30, 140, 80), QSize(120, 90), TRect(5, 6, 7, 8));
    // Set before Load, which reads the angle into the model.
    picture->Transform()->SetRotationAngle(30);
    Size.Load(*picture);
    EXPECT_DOUBLE_EQ(Size.Rotation(), 30);
    // Returns the model to the image's 120 x 90 at 100 percent with no margins and no angle. The
    // picture itself is checked after the values are applied below.
    Size.Reset();
    EXPECT_EQ(Size.CropMargins(), TRect());
    EXPECT_EQ(Size.Height(), 90);
    EXPECT_EQ(Size.Width(), 120);
    EXPECT_EQ(Size.ScaleHeight(), 100);
    EXPECT_EQ(Size.ScaleWidth(), 100);
    EXPECT_DOUBLE_EQ(Size.Rotation(), 0);

    TgmSpreadSheetContainerCustomization values;
    // The picture's present positioning is passed back, so applying the values asks for no change
    // of anchoring.
    values.Positioning = gmSpreadSheetContainerPositioning(*picture);
    gmSpreadSheetApplyContainerCustomization(*picture, values, Size);
    EXPECT_EQ(picture->Picture()->CropMargins(), TRect());
    EXPECT_EQ(picture->Transform()->RotationAngle(), 0);
    const TRect bounds = Bounds(picture);
    EXPECT_EQ(bounds.Width(), 120);
    EXPECT_EQ(bounds.Height(), 90);
}

TEST_F(ContainerSizeModelTest, OkWithoutChangesKeepsTheBoundsAndMakesOneUndoStep)
{
    const TRect place(100, 45, 300, 145);
    // The choice is stored in the two anchors' FixedToCell flags: neither for absolute, the first
    // for one cell, both for two cells. A cell choice turns an absolute container into catTwoCell,
    // but choosing absolute for a catTwoCell one keeps its type and leaves both flags off.
    const struct
    {
        TgmSpreadSheetContainerAnchorType Type;
        TgmSpreadSheetContainerPositioning Chosen;
        TgmSpreadSheetContainerAnchorType NewType;
        bool Fixed1;
        bool Fixed2;
    } cases[] = {
        {catAbsolute, cpAbsolute, catAbsolute, false, false},
        {catAbsolute, cpOneCell, catTwoCell, true, false},
        {catAbsolute, cpTwoCells, catTwoCell, true, true},
        {catTwoCell, cpAbsolute, catTwoCell, false, false},
    };
    for (const auto& c : cases) {
        Book.History()->Clear();
        TgmSpreadSheetContainer* shape = Sheet->Containers()->Add(TgmSpreadSheetShapeContainer::Class());
        // The type is set before the place, so that UpdateAnchors writes anchors of the type under
        // test.
        shape->SetAnchorType(c.Type);
        shape->Calculator()->UpdateAnchors(place);
        // Drops whatever creating and placing the shape recorded, so that the count below covers
        // the apply call alone.
        Book.History()->Clear();
        TgmSpreadSheetContainerSizeModel size;
        size.Load(*shape);
        TgmSpreadSheetContainerCustomization values;
        values.Positioning = c.Chosen;
        values.LineKind = clkSolid;
        // The shape's own pen colour is handed back so that the line keeps its colour. The cast
        // holds because the container was created from the shape class above.
        values.LineColor = static_cast<TgmSpreadSheetShapeContainer*>(shape)->Shape()->Pen().Brush.Color;
        gmSpreadSheetApplyContainerCustomization(*shape, values, size);
        EXPECT_EQ(Bounds(shape), place) << int(c.Chosen);
        EXPECT_EQ(shape->AnchorType(), c.NewType) << int(c.Chosen);
        EXPECT_EQ(shape->AnchorPoint1()->FixedToCell(), c.Fixed1) << int(c.Chosen);
        EXPECT_EQ(shape->AnchorPoint2()->FixedToCell(), c.Fixed2) << int(c.Chosen);
        // Read back, the choice is the one made.
        EXPECT_EQ(gmSpreadSheetContainerPositioning(*shape), c.Chosen) << int(c.Chosen);
        // One step however much the choice changes, even in the first row, where type and place
        // stay as they were.
        EXPECT_EQ(Book.History()->UndoActionCount(), 1) << int(c.Chosen);
        Book.History()->Undo();
        EXPECT_EQ(shape->AnchorType(), c.Type) << int(c.Chosen);
        EXPECT_EQ(Bounds(shape), place) << int(c.Chosen);
    }
}

TEST_F(ContainerSizeModelTest, FillsAndLinesBecomeClearWhenTheirChoiceHasNothingToPaint)
{
    TgmGPBrushGradientPoints stops;
    stops.Add(0, 0xFF000000);
    // A kind without its material falls back to clear: a gradient needs at least one stop, a
    // texture a non-empty image. The first row passes both and must still end clear, so the kind
    // decides before the material does.
    const struct
    {
        TgmSpreadSheetContainerFillKind Kind;
        bool WithStops;
        bool WithTexture;
        TgmGPBrushStyle Style;
    } cases[] = {
        {cfkNone, true, true, gpbsClear},         {cfkSolid, false, false, gpbsSolid},
        {cfkGradient, false, false, gpbsClear},   {cfkGradient, true, false, gpbsGradient},
        {cfkTexture, false, false, gpbsClear},    {cfkTexture, false, true, gpbsTexture},
    };
    TgmSmartImage texture;
    // The pixels are left unset; what matters here is that the image is not empty.
    texture.LoadFromImage(QImage(4, 4, QImage::Format_RGB32));
    for (const auto& c : cases) {
        TgmGPBrush brush;
        brush.Color = 0xFF00FF00;
        gmSpreadSheetApplyFill(brush, c.Kind, 0xFFFF0000, c.WithStops ? stops : TgmGPBrushGradientPoints(),
                               gpbgmVertical, c.WithTexture ? texture : TgmSmartImage());
        EXPECT_EQ(brush.Style, c.Style) << int(c.Kind);
    }
}

TEST(ContainerTextureFileTest, TheChosenNameKeepsItsExtension)
{
    // Columns are the chosen name, the image's extension and the result. An extension already
    // typed wins, even a different one; a trailing dot is completed, not doubled; a dot in a
    // folder name does not count; and an empty extension adds no dot.
    const char* const names[][3] = {
        {"/tmp/a.png", "png", "/tmp/a.png"},
        {"/tmp/a.jpg", "png", "/tmp/a.jpg"},
        {"/tmp/a", "png", "/tmp/a.png"},
        {"/tmp/a.", "png", "/tmp/a.png"},
        {"/tmp/dir.d/a", "jpg", "/tmp/dir.d/a.jpg"},
        {"/tmp/a", "", "/tmp/a"},
    };
    for (const auto& n : names)
        EXPECT_EQ(gmSpreadSheetTextureSaveFileName(QString::fromUtf8(n[0]), QString::fromUtf8(n[1])),
                  QString::fromUtf8(n[2]))
            << n[0];
    TgmSmartImage image;
    image.LoadFromImage(QImage(2, 2, QImage::Format_RGB32));
    EXPECT_EQ(gmSpreadSheetImageFileExtension(image), QStringLiteral("png"));
    // An empty image has no extension, the case the last row above covers for the file name.
    EXPECT_EQ(gmSpreadSheetImageFileExtension(TgmSmartImage()), QString());
}

} // namespace
