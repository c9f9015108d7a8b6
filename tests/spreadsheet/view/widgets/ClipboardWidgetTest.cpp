// The control copies and pastes through the system clipboard: Ctrl+C puts
// our own format there and outlines the copied area, Ctrl+V pastes it, and
// a copy made by another program drops the outline and pastes nothing of
// ours.
#include "spreadsheet/formats/text/NativeClipboardFormat.h"
#include "spreadsheet/formats/text/TextFileFormats.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/ViewInfo.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

// The application keeps the modifiers of the last key pressed: a Ctrl left
// "held" would turn a later test's drag into a copy, so a key without
// modifiers, pressed on a widget of no consequence, lets go of it.
void Key(QWidget& AWidget, int AKey, Qt::KeyboardModifiers AModifiers)
{
    QKeyEvent press(QEvent::KeyPress, AKey, AModifiers);
    QApplication::sendEvent(&AWidget, &press);
    QWidget bystander;
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
    QApplication::sendEvent(&bystander, &plain);
}

TEST(TClipboardWidget, CtrlCAndCtrlVGoThroughTheSystemClipboard)
{
    gmSpreadSheetRegisterClipboardFormats();
    TgmSpreadSheetControl control;
    control.resize(640, 480);
    auto* sheet = dynamic_cast<TgmSpreadSheetTableView*>(control.SpreadSheet().ActiveSheet());
    ASSERT_TRUE(sheet);
    sheet->CreateCell(0, 0)->SetAsString(QStringLiteral("copied"));
    sheet->Selection()->SelectCell(0, 0);
    Key(control, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(gmSpreadSheetNativeClipboardMimeType));
    EXPECT_EQ(control.ViewInfo().ClipboardArea().View(), sheet);

    sheet->Selection()->SelectCell(2, 1);
    Key(control, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(sheet->GetCell(2, 1));
    EXPECT_EQ(sheet->GetCell(2, 1)->GetAsString(), QStringLiteral("copied"));

    // Another program copies: the outline goes, a paste brings its text.
    QApplication::clipboard()->setText(QStringLiteral("elsewhere"));
    EXPECT_TRUE(control.ViewInfo().ClipboardArea().IsEmpty());
    sheet->Selection()->SelectCell(5, 5);
    Key(control, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(sheet->GetCell(5, 5));
    EXPECT_EQ(sheet->GetCell(5, 5)->GetAsString(), QStringLiteral("elsewhere"));
}

} // namespace
