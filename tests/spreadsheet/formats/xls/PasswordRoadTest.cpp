// The password road of encrypted workbooks, XLS and XLSX alike: the
// standard's default password first, then one prompt; a refused prompt is
// the silent abort, a wrong password a clear error, and a password the
// workbook held for the document before is never tried unasked. The RC4
// fixtures come from tests/data/xls/encrypt_rc4.py (checked there with
// msoffcrypto-tool and xlrd); the XLSX ones from tests/data/ole.

#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "support/ScriptedDialogs.h"

#include "platform/Exception.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

struct TCountingDialogs : TScriptedDialogs
{
    int asked = 0;
    bool ShowPasswordDialog(TgmCustomSpreadSheet* book, int mode, QString& password) override
    {
        ++asked;
        return TScriptedDialogs::ShowPasswordDialog(book, mode, password);
    }
};

QByteArray Fixture(const char* AName)
{
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/") + QLatin1String(AName));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName;
    return file.readAll();
}

const QString kOpened = QStringLiteral("opened");
const QString kAbort = QStringLiteral("abort");
const QString kWrong = QStringLiteral("The password you supplied is not correct.");
const QString kDefault = QStringLiteral("VelvetSweatshop");

class PasswordRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gmSpreadSheetRegisterXLSFormats();
        gmSpreadSheetRegisterXLSXFormats();
        gmSpreadSheetInstallFormulaEngine(Book);
        Book.SetDialogs(&Dialogs);
    }

    void MakePrevious(const QString& APassword)
    {
        Book.ClearAll();
        if (Book.SheetCount() == 0)
            Book.AddSheet();
        Book.ActiveSheetAsTable()->CreateCell(0, 0)->SetAsString(QStringLiteral("previous"));
        Book.ActiveSheet()->SetCaption(QStringLiteral("Before"));
        Book.SetPassword(APassword);
    }

    QString Load(const QByteArray& ABytes)
    {
        QBuffer stream;
        stream.setData(ABytes);
        stream.open(QIODevice::ReadOnly);
        try {
            Book.LoadFromStream(stream);
        } catch (const EuiAbort&) {
            return kAbort;
        } catch (const EgmException& e) {
            return e.Message();
        }
        return kOpened;
    }

    QString Cell(int ARow, int AColumn) const
    {
        const TgmSpreadSheetCell* cell = Book.ActiveSheetAsTable()->GetCell(ARow, AColumn);
        return cell ? cell->GetAsString() : QString();
    }

    TCountingDialogs Dialogs;
    TgmSpreadSheet Book;
};

} // namespace

TEST_F(PasswordRoad, DefaultPasswordThenOnePromptNeverThePreviousOne)
{
    const struct
    {
        const char* File;
        QString Held; // the password of the document open before
        bool Answer;
        QString Typed;
        QString Expected;
        int Asked;
        QString Password; // the workbook's password after an opening
    } cases[] = {
        {"xls/rc4-default.xls", QStringLiteral("secret128"), false, QString(), kOpened, 0, kDefault},
        {"xls/rc4-standard.xls", QString(), true, QStringLiteral("Пароль"), kOpened, 1, QStringLiteral("Пароль")},
        {"xls/rc4-cryptoapi-40.xls", QString(), true, QStringLiteral("secret40"), kOpened, 1,
         QStringLiteral("secret40")},
        {"xls/rc4-cryptoapi-128.xls", QStringLiteral("other"), true, QStringLiteral("secret128"), kOpened, 1,
         QStringLiteral("secret128")},
        // The held password would open these: it is not tried.
        {"xls/rc4-cryptoapi-128.xls", QStringLiteral("secret128"), false, QString(), kAbort, 1, QString()},
        {"ole/agile-encrypted.xlsx", QStringLiteral("secret"), false, QString(), kAbort, 1, QString()},
        {"xls/rc4-cryptoapi-40.xls", QString(), true, QStringLiteral("secret41"), kWrong, 1, QString()},
        {"xls/rc4-standard.xls", QString(), true, QStringLiteral("пароль"), kWrong, 1, QString()},
        {"ole/agile-encrypted.xlsx", QStringLiteral("held"), true, QStringLiteral("wrong"), kWrong, 1, QString()},
        {"ole/agile-encrypted.xlsx", QStringLiteral("held"), true, QStringLiteral("secret"), kOpened, 1,
         QStringLiteral("secret")},
        // An unencrypted document takes no password from the one before.
        {"xls/values.xls", QStringLiteral("held"), false, QString(), kOpened, 0, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.File) + " typed " + c.Typed.toStdString());
        MakePrevious(c.Held);
        Dialogs.asked = 0;
        Dialogs.answer = c.Answer;
        Dialogs.typed = c.Typed;
        EXPECT_EQ(Load(Fixture(c.File)), c.Expected);
        EXPECT_EQ(Dialogs.asked, c.Asked);
        if (c.Expected != kOpened) {
            // The workbook as it was, its password included.
            EXPECT_EQ(Book.ActiveSheet()->Caption(), QStringLiteral("Before"));
            EXPECT_EQ(Cell(0, 0), QStringLiteral("previous"));
            EXPECT_EQ(Book.Password(), c.Held);
            continue;
        }
        EXPECT_EQ(Book.Password(), c.Password);
        if (QByteArray(c.File).startsWith("xls/")) {
            // The whole stream decrypted: numbers, a Cyrillic string, and one
            // of 9,100 characters over several CONTINUE records and blocks.
            EXPECT_EQ(Book.ActiveSheet()->Caption(), QStringLiteral("Data"));
            EXPECT_EQ(Cell(0, 0), QStringLiteral("1"));
            EXPECT_EQ(Cell(1, 2), QStringLiteral("Строка по-русски"));
            EXPECT_EQ(Cell(4, 0).size(), 9100);
            EXPECT_EQ(Cell(2, 0), QStringLiteral("3.5"));
        }
    }
}
