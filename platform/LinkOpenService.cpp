/*
 * Decides what kind of thing a link target is and opens it only if that kind is allowed.
 * uiClassifyLink sorts the text into a kind and hands back the local path where there is one;
 * OpenLink acts on that answer, asking OnConfirm for local documents. What passes goes through
 * OpenUrl to the desktop.
 */
#include "platform/LinkOpenService.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Extensions of programs, scripts and installers of the common desktops: a
// link to one of them never runs it, whatever its file permissions say.
bool IsProgramExtension(const QString& ASuffix)
{
    static const QStringList extensions = {
        QStringLiteral("exe"), QStringLiteral("com"),  QStringLiteral("bat"),      QStringLiteral("cmd"),
        QStringLiteral("scr"), QStringLiteral("pif"),  QStringLiteral("msi"),      QStringLiteral("vbs"),
        QStringLiteral("vbe"), QStringLiteral("js"),   QStringLiteral("jse"),      QStringLiteral("wsf"),
        QStringLiteral("wsh"), QStringLiteral("ps1"),  QStringLiteral("hta"),      QStringLiteral("cpl"),
        QStringLiteral("lnk"), QStringLiteral("jar"),  QStringLiteral("sh"),       QStringLiteral("bash"),
        QStringLiteral("zsh"), QStringLiteral("csh"),  QStringLiteral("ksh"),      QStringLiteral("py"),
        QStringLiteral("pl"),  QStringLiteral("rb"),   QStringLiteral("php"),      QStringLiteral("desktop"),
        QStringLiteral("run"), QStringLiteral("appimage"), QStringLiteral("deb"),  QStringLiteral("rpm"),
        QStringLiteral("command"), QStringLiteral("app"), QStringLiteral("elf"),   QStringLiteral("so")};
    // The list is in lower case, so the suffix is lowered to match.
    return extensions.contains(ASuffix.toLower());
}

} // namespace

TuiLinkKind uiClassifyLink(const QString& ATarget, QString* ALocalFile)
{
    const QString target = ATarget.trimmed();
    if (target.isEmpty())
        return lkUnsupported;
    // A drive letter is a path, not a one-letter scheme.
    static const QRegularExpression drivePath(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    // Parsed as a URL, "C:\a.txt" would seem to have the scheme "c" and be refused as unsupported.
    QString path;
    if (drivePath.match(target).hasMatch()) {
        path = target;
    } else {
        const QUrl url(target, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (scheme == u"http" || scheme == u"https" || scheme == u"ftp")
            return url.isValid() && !url.host().isEmpty() ? lkWeb : lkUnsupported;
        if (scheme == u"mailto")
            return url.isValid() ? lkMail : lkUnsupported;
        if (scheme == u"file")
            path = url.toLocalFile();
        else if (scheme.isEmpty())
            path = target;
        else
            return lkUnsupported;
    }
    if (path.isEmpty())
        return lkUnsupported;
    // Written for programs as well as documents; for the other kinds the caller's string is left
    // untouched.
    if (ALocalFile)
        *ALocalFile = path;
    // The extension counts even when the file does not exist. The permission counts for files
    // only, since folders on Unix normally carry the execute bit and would otherwise be taken for
    // programs.
    const QFileInfo info(path);
    if (IsProgramExtension(info.suffix()) || (info.isFile() && info.isExecutable()))
        return lkProgram;
    return lkDocument;
}

bool TuiGuardedLinkOpenService::OpenLink(const QString& ATarget)
{
    QString file;
    switch (uiClassifyLink(ATarget, &file)) {
    case lkWeb:
    case lkMail:
        // Trimmed and parsed just as in uiClassifyLink, so the address opened is the one that was
        // judged.
        return OpenUrl(QUrl(ATarget.trimmed(), QUrl::StrictMode));
    case lkDocument:
        // Existence is tested first, so the user is not asked about a missing file, and OnConfirm
        // is tested before the call because calling an empty std::function throws.
        if (!QFileInfo::exists(file) || !OnConfirm || !OnConfirm(file))
            return false;
        // A link may hold a relative path; it is made absolute against the current directory to
        // give a complete file URL.
        return OpenUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    case lkProgram:
    case lkUnsupported:
        break;
    }
    return false;
}

bool TuiGuardedLinkOpenService::OpenUrl(const QUrl& AUrl)
{
    return QDesktopServices::openUrl(AUrl);
}

IuiLinkOpenService& uiGuardedLinkOpenService()
{
    // Created on the first call and shared by all callers, who see only the interface and so have
    // no OnConfirm to set.
    static TuiGuardedLinkOpenService guarded;
    return guarded;
}
