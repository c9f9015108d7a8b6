// Opening password-protected packages through the workbook's own load road:
// Standard and Agile packages written by independent programs, the order in
// which passwords are tried (never the one held for the document before), and what a wrong password or a refused prompt
// leaves behind.

#include "spreadsheet/formats/crypto/OLECryptoContainer.h"
#include "spreadsheet/formats/crypto/OLECryptoEncryptors.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "support/ScriptedDialogs.h"

#include "platform/Exception.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kStandardPassword = QString::fromUtf8("Пароль1");

QString FixturePath(const char* name)
{
    return QStringLiteral(GM_TEST_DATA_DIR "/ole/") + QLatin1String(name);
}

QByteArray Fixture(const char* name)
{
    QFile file(FixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Counts the prompts and answers as scripted.
struct TCountingDialogs : TScriptedDialogs
{
    int asked = 0;
    bool ShowPasswordDialog(TgmCustomSpreadSheet* book, int mode, QString& password) override
    {
        ++asked;
        return TScriptedDialogs::ShowPasswordDialog(book, mode, password);
    }
};

class EncryptedPackageLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gmSpreadSheetRegisterXLSXFormats();
        Book.SetDialogs(&Dialogs);
        Book.ActiveSheetAsTable()->CreateCell(0, 0)->SetAsString(QStringLiteral("previous"));
        Book.ActiveSheet()->SetCaption(QStringLiteral("Before"));
    }

    // Loads by content (no format named); answers the error text, "abort"
    // for the silent abort and "" on success.
    QString Load(const QByteArray& bytes)
    {
        QBuffer stream;
        stream.setData(bytes);
        stream.open(QIODevice::ReadOnly);
        try {
            Book.LoadFromStream(stream);
        } catch (const EuiAbort&) {
            return QStringLiteral("abort");
        } catch (const EgmException& e) {
            return e.Message();
        }
        return QString();
    }

    QString Cell(int row, int column) const
    {
        const TgmSpreadSheetCell* cell = Book.ActiveSheetAsTable()->GetCell(row, column);
        return cell ? cell->GetAsString() : QString();
    }

    bool PreviousIntact() const
    {
        return Book.SheetCount() == 1 && Book.ActiveSheet()->Caption() == QStringLiteral("Before") &&
               Cell(0, 0) == QStringLiteral("previous");
    }

    TCountingDialogs Dialogs;
    TgmSpreadSheet Book;
};

} // namespace

TEST_F(EncryptedPackageLoad, OpensStandardAndAgileWithTypedPassword)
{
    const struct
    {
        const char* File;
        QString Password;
    } cases[] = {{"standard-encrypted.xlsx", kStandardPassword},
                 {"agile-encrypted.xlsx", QStringLiteral("secret")},
                 // Encrypted by LibreOffice itself (tests/data/ole/libreoffice_encrypt.py).
                 {"libreoffice-standard-encrypted.xlsx", QStringLiteral("Пароль 3")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const QByteArray file = Fixture(c.File);
        ASSERT_FALSE(file.isEmpty());
        QBuffer probe;
        probe.setData(file);
        probe.open(QIODevice::ReadOnly);
        EXPECT_TRUE(TgmSpreadSheetXLSXFormat::Class()->CanReadFromStream(probe));

        Book.SetPassword(QString());
        Dialogs.asked = 0;
        Dialogs.answer = true;
        Dialogs.typed = c.Password;
        EXPECT_EQ(Load(file), QString());
        EXPECT_EQ(Dialogs.asked, 1);
        EXPECT_EQ(Book.ActiveSheet()->Caption(), QStringLiteral("book"));
        EXPECT_EQ(Cell(0, 0), QStringLiteral("1"));
        EXPECT_EQ(Cell(0, 1), QStringLiteral("Row 1"));
        EXPECT_EQ(Cell(198, 1), QStringLiteral("Row 199"));
        // The password that opened the package stays with the document.
        EXPECT_EQ(Book.Password(), c.Password);
        EXPECT_FALSE(Book.Modified());
    }
}

TEST_F(EncryptedPackageLoad, HeldPasswordIsNeitherTriedNorInherited)
{
    // The password the workbook held for the document before would open
    // the file: it is not tried, the user is asked.
    Book.SetPassword(QStringLiteral("secret"));
    Dialogs.answer = false;
    EXPECT_EQ(Load(Fixture("agile-encrypted.xlsx")), QStringLiteral("abort"));
    EXPECT_EQ(Dialogs.asked, 1);
    EXPECT_TRUE(PreviousIntact());
    Dialogs.answer = true;
    Dialogs.typed = QStringLiteral("secret");
    Book.LoadFromFile(FixturePath("agile-encrypted.xlsx"));
    EXPECT_EQ(Dialogs.asked, 2);
    EXPECT_EQ(Cell(1, 1), QStringLiteral("Row 2"));
    EXPECT_EQ(Book.Password(), QStringLiteral("secret"));

    // Another password is not carried into an unencrypted document.
    Book.LoadFromFile(FixturePath("package.xlsx"));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("Row 2"));
    EXPECT_TRUE(Book.Password().isEmpty());
    EXPECT_EQ(Dialogs.asked, 2);
}

TEST_F(EncryptedPackageLoad, DefaultPasswordOpensWithoutPrompt)
{
    QByteArray plain = Fixture("package.xlsx");
    QBuffer source(&plain);
    source.open(QIODevice::ReadOnly);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    TgmOLECryptoContainer::Encrypt(&source, &target, &TgmOLECryptoContainerEncryptorStandard::Class,
                                   TgmOLECryptoContainerSettings::DefaultPassword());
    Book.SetPassword(QStringLiteral("unrelated"));
    EXPECT_EQ(Load(target.data()), QString());
    EXPECT_EQ(Dialogs.asked, 0);
    EXPECT_EQ(Cell(2, 1), QStringLiteral("Row 3"));
    EXPECT_EQ(Book.Password(), TgmOLECryptoContainerSettings::DefaultPassword());
}

TEST_F(EncryptedPackageLoad, WrongPasswordAndRefusedPromptKeepThePreviousWorkbook)
{
    Book.SetPassword(QStringLiteral("held"));
    const struct
    {
        const char* File;
        bool Answer;
        QString Expected;
    } cases[] = {
        {"agile-encrypted.xlsx", true, QStringLiteral("The password you supplied is not correct.")},
        {"standard-encrypted.xlsx", true, QStringLiteral("The password you supplied is not correct.")},
        {"agile-encrypted.xlsx", false, QStringLiteral("abort")},
        {"standard-encrypted.xlsx", false, QStringLiteral("abort")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.File) + (c.Answer ? " wrong" : " refused"));
        Dialogs.asked = 0;
        Dialogs.answer = c.Answer;
        Dialogs.typed = QStringLiteral("wrong");
        EXPECT_EQ(Load(Fixture(c.File)), c.Expected);
        // Asked once only, and the workbook is as it was.
        EXPECT_EQ(Dialogs.asked, 1);
        EXPECT_TRUE(PreviousIntact());
        EXPECT_EQ(Book.Password(), QStringLiteral("held"));
    }
}
