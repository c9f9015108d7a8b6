// Formulas that read their own cell, through an area's implicit intersection,
// a name or an array formula's own area, are circular references: the
// warning, then the iteration rules, whichever way the formula arrives
// (typed, opened from a file, pasted).
#include "ControllerFixture.h"
#include "spreadsheet/formats/text/TextFileFormats.h"
#include "spreadsheet/formats/text/XMLSSClipboardFormat.h"
#include "spreadsheet/formats/text/XMLSSFormat.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/view/ClipboardHelper.h"

#include <QBuffer>
#include <QFile>

namespace {

class TSelfReadingFormulas : public TControllerFixture
{
protected:
    void SetUp() override
    {
        TControllerFixture::SetUp();
        // The paste reads the XML Spreadsheet data through its registered
        // format, whichever test ran before.
        gmSpreadSheetRegisterClipboardFormats();
        gmSpreadSheetInstallFormulaEngine(Book);
        Book.OptionsBehavior()->SetHistory(true);
        Sheet->SetCaption(QStringLiteral("S1"));
        Control->SetClipboard(&Clipboard);
    }
    TgmSpreadSheetTableView* View() { return Book.ActiveSheetAsTable(); }
    // Answers whether the edit raised the circular-reference warning.
    template <typename TEdit> bool Warns(TEdit AEdit)
    {
        try {
            AEdit();
        } catch (const EgmSpreadSheetCircularReferencesError&) {
            return true;
        }
        return false;
    }
    bool PutWarns(const QString& ARef, const QString& AText)
    {
        const QPoint p = Cell(ARef);
        return Warns([&] { View()->CreateCell(p.y(), p.x())->SetText(AText, true); });
    }
    QString ValueOf(const QString& ARef)
    {
        const QPoint p = Cell(ARef);
        TuiVariant value;
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        View()->GetCellValue(p.y(), p.x(), value, code);
        return code == ecNone ? value.ToString() : gmSpreadSheetErrorCodeToString(code);
    }
    // The values of A1:A4, after a full calculation.
    QString ArrayValues()
    {
        Warns([&] { Book.FormulaController()->Calculate(); });
        QStringList values;
        for (const char* ref : {"A1", "A2", "A3", "A4"})
            values << ValueOf(QString::fromLatin1(ref));
        return values.join(u' ');
    }
    // With iteration the circle settles on the value it starts from.
    void IterateAndExpect(const QStringList& ARefs, const QString& AValue)
    {
        static_cast<TgmSpreadSheetWorkbookFormulaController*>(Book.FormulaController())->SetMaxIterationCount(100);
        EXPECT_FALSE(Warns([&] { Book.FormulaController()->Calculate(); }));
        for (const QString& ref : ARefs)
            EXPECT_EQ(ValueOf(ref), AValue) << ref.toStdString();
    }

    TgmSpreadSheetMemoryClipboard Clipboard;
};

TEST_F(TSelfReadingFormulas, AnAreaHoldingTheCellIsACircleDirectlyOrThroughANameInEitherOrder)
{
    struct TCase
    {
        const char* Name;
        const char* NameTarget; // defined before the formula is typed, or after with AfterFormula
        bool AfterFormula;
        const char* Formula;
    } const cases[] = {
        {"implicit intersection", nullptr, false, "=$G$7:$G$9"},
        {"relative area", nullptr, false, "=G7:G9"},
        {"name defined first", "=S1!$G$7:$G$9", false, "=Nb"},
        {"name defined after", "=S1!$G$7:$G$9", true, "=Nb"},
        {"in an expression", nullptr, false, "=2*$G$7:$G$9"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        View()->ClearCells(TRect(0, 0, 10, 10), true, true);
        Book.DefinedNames()->Clear();
        static_cast<TgmSpreadSheetWorkbookFormulaController*>(Book.FormulaController())->SetMaxIterationCount(1);
        Book.FormulaController()->Calculate();
        if (c.NameTarget && !c.AfterFormula)
            Book.DefinedNames()->Add(QStringLiteral("Nb"), QString::fromLatin1(c.NameTarget));
        bool warned = PutWarns("G9", QString::fromLatin1(c.Formula));
        if (c.NameTarget && c.AfterFormula) {
            EXPECT_FALSE(warned);
            EXPECT_EQ(ValueOf("G9"), "#NAME?");
            warned = Warns([&] { Book.DefinedNames()->Add(QStringLiteral("Nb"), QString::fromLatin1(c.NameTarget)); });
            warned = Warns([&] { Book.FormulaController()->Calculate(); }) || warned;
        }
        EXPECT_TRUE(warned);
        EXPECT_EQ(ValueOf("G9"), "0");
        EXPECT_EQ(Text("G9"), "0");
        IterateAndExpect({QStringLiteral("G9")}, QStringLiteral("0"));
    }
}

TEST_F(TSelfReadingFormulas, ACellReadingItselfThroughANameIsACircleWhileAnotherCellReadsTheName)
{
    // A18 evaluates the name first; C4, reached through it, evaluates the
    // same name again. That is C4's circle, not a name reaching itself.
    Book.DefinedNames()->Add(QStringLiteral("Tot"), QStringLiteral("=S1!$C$4"));
    EXPECT_FALSE(PutWarns("A18", QStringLiteral("=Tot&\"\"")));
    EXPECT_TRUE(PutWarns("C4", QStringLiteral("=Tot&\"\"")));
    // A formula reading the circle takes its 0, as it does where C4 reads
    // itself directly.
    PutWarns("F21", QStringLiteral("=IF(C4>0,1,2)"));
    EXPECT_EQ(ValueOf("C4"), "0");
    EXPECT_EQ(ValueOf("F21"), "0");
    EXPECT_EQ(ValueOf("A18"), "0");
    Warns([&] { Book.FormulaController()->Calculate(); });
    EXPECT_EQ(ValueOf("C4"), "0");
    EXPECT_EQ(ValueOf("A18"), "0");
    IterateAndExpect({QStringLiteral("C4")}, QStringLiteral("0"));
}

TEST_F(TSelfReadingFormulas, AnArrayFormulaReadingItsOwnCellIsACircleWhenTyped)
{
    Sheet->Selection()->SelectCell(0, 0);
    Sheet->Selection()->Add(TRect(0, 0, 0, 3));
    Press("F2");
    Editor->SetText(QStringLiteral("=A1"));
    Editor->SetModified(true);
    EXPECT_TRUE(Warns([&] { Editor->Controller->HideEditWithArrayFormula(true); }));
    ASSERT_NE(Sheet->GetCell(0, 0), nullptr);
    EXPECT_EQ(TgmSpreadSheetTableViewEditingController::GetCellEditValue(Sheet->GetCell(0, 0)), "{=A1}");
    EXPECT_EQ(Sheet->GetCell(0, 0)->IsPartOfArrayFormula(), 1);
    EXPECT_EQ(ArrayValues(), "0 0 0 0");
    IterateAndExpect({QStringLiteral("A1"), QStringLiteral("A4")}, QStringLiteral("0"));
    // Undo and redo bring the circle back without a crash (whether a redo
    // warns again is the history's business).
    Warns([&] { Book.History()->Undo(1); });
    EXPECT_EQ(Sheet->GetCell(0, 0), nullptr);
    Warns([&] { Book.History()->Redo(1); });
    EXPECT_EQ(ArrayValues(), "0 0 0 0");
}

QByteArray SelfReadingArrayXml()
{
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/xmlss/self-reading-array-formula.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST_F(TSelfReadingFormulas, AnArrayFormulaReadingItsOwnCellIsACircleWhenOpened)
{
    QByteArray bytes = SelfReadingArrayXml();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Book.LoadFromStream(buffer, TgmSpreadSheetXMLSSFormat::Class());
    ASSERT_NE(View()->GetCell(0, 0), nullptr);
    EXPECT_EQ(TgmSpreadSheetTableViewEditingController::GetCellEditValue(View()->GetCell(0, 0)), "{=A1}");
    // The first reads come before any calculation.
    (void)ValueOf("A1");
    (void)ValueOf("A4");
    (void)View()->GetCell(0, 0)->DisplayText();
    EXPECT_EQ(ArrayValues(), "0 0 0 0");
    IterateAndExpect({QStringLiteral("A1"), QStringLiteral("A4")}, QStringLiteral("0"));
}

TEST_F(TSelfReadingFormulas, AnArrayFormulaReadingItsOwnCellIsACircleWhenPasted)
{
    Clipboard.SetForeignData(gmSpreadSheetXMLSSClipboardMimeType, SelfReadingArrayXml());
    Sheet->Selection()->SelectCell(1, 2); // C2
    Warns([&] { TgmSpreadSheetTableViewClipboardCommands::PasteFromClipboard(*Control, *Sheet); });
    ASSERT_NE(Sheet->GetCell(1, 2), nullptr);
    EXPECT_EQ(TgmSpreadSheetTableViewEditingController::GetCellEditValue(Sheet->GetCell(1, 2)), "{=C2}");
    Warns([&] { Book.FormulaController()->Calculate(); });
    for (const char* ref : {"C2", "C3", "C4", "C5"})
        EXPECT_EQ(ValueOf(QString::fromLatin1(ref)), "0") << ref;
}

} // namespace
