// The guarded link service: what a document's link may open.

#include "platform/LinkOpenService.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Records what would reach the desktop instead of opening it.
class TRecordingService : public TuiGuardedLinkOpenService
{
public:
    // Links that got past the checks, in the order they were opened.
    QList<QUrl> Opened;

protected:
    // Replaces only the last step, so classification and confirmation still run as they are.
    // Returning true stands for a successful open.
    bool OpenUrl(const QUrl& AUrl) override
    {
        Opened << AUrl;
        return true;
    }
};

TEST(LinkOpenService, Classification)
{
    QTemporaryDir dir;
    const QString document = dir.filePath("report.xlsx");
    const QString program = dir.filePath("tool");
    const QString script = dir.filePath("run.sh");
    for (const QString& name : {document, program, script}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // The name has no extension, so the execute permission alone makes this file a program.
    QFile(program).setPermissions(QFile::ReadOwner | QFile::ExeOwner);

    struct Case
    {
        QString Target;
        TuiLinkKind Kind;
    };
    // Schemes match in either case, and a web address without a host is refused. A drive letter
    // such as C: is not taken for a scheme. The extension decides for scripts even if the file
    // does not exist, as with missing.bat.
    const Case cases[] = {
        {"http://example.com/a?b=1", lkWeb},
        {"HTTPS://example.com", lkWeb},
        {"ftp://files.example.com/x", lkWeb},
        {"http://", lkUnsupported},
        {"mailto:a@b?subject=x", lkMail},
        {"javascript:alert(1)", lkUnsupported},
        {"smb://server/share", lkUnsupported},
        {"", lkUnsupported},
        {document, lkDocument},
        {QUrl::fromLocalFile(document).toString(), lkDocument},
        {"C:\\docs\\book.xls", lkDocument},
        {program, lkProgram},
        {script, lkProgram},
        {"C:\\Windows\\calc.EXE", lkProgram},
        {dir.filePath("missing.bat"), lkProgram},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uiClassifyLink(c.Target), c.Kind) << c.Target.toStdString();
}

TEST(LinkOpenService, OnlyWebAndMailOpenUnasked)
{
    QTemporaryDir dir;
    const QString document = dir.filePath("notes.txt");
    const QString script = dir.filePath("evil.sh");
    for (const QString& name : {document, script}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    TRecordingService service;
    // Collects each file the user would be asked about, whatever the answer.
    QStringList asked;
    EXPECT_TRUE(service.OpenLink("http://example.com"));
    EXPECT_TRUE(service.OpenLink("mailto:a@b"));
    // Nobody to ask: a local file stays closed.
    EXPECT_FALSE(service.OpenLink(document));
    // The first handler refuses, the second accepts, so the same document is tried with both
    // answers.
    service.OnConfirm = [&asked](const QString& AFile) {
        asked << AFile;
        return false;
    };
    EXPECT_FALSE(service.OpenLink(document));
    service.OnConfirm = [&asked](const QString& AFile) {
        asked << AFile;
        return true;
    };
    EXPECT_TRUE(service.OpenLink(document));
    // Programs and unknown schemes are never run, not even asked about.
    EXPECT_FALSE(service.OpenLink(script));
    EXPECT_FALSE(service.OpenLink("javascript:alert(1)"));
    // A missing file is turned down before the question, although the handler would now say yes.
    EXPECT_FALSE(service.OpenLink(dir.filePath("missing.txt")));
    // Two entries for one document are the refused and the accepted try. The script, the unknown
    // scheme and the missing file add none, and neither do the web and mail links.
    EXPECT_EQ(asked, (QStringList{document, document}));
    // Web, mail and the confirmed document make three. The assertion stops the test here if there
    // are fewer, since index 2 is read next.
    ASSERT_EQ(service.Opened.size(), 3);
    EXPECT_EQ(service.Opened[2], QUrl::fromLocalFile(document));
}

} // namespace
