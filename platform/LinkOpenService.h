#pragma once
// The one road by which a document's links reach the system: a document is
// outside input, so what a link may open is decided here, never by the
// caller.
//   - web addresses (http, https, ftp) and mail addresses (mailto) open;
//   - a local file or folder opens only after the user confirms it;
//   - a program or script (an executable file, or a file whose extension
//     names a program or script) and every other scheme never open.
// A workbook's services name the opener it uses (a test's records what it
// was asked); the default is the guarded one below, which asks through
// OnConfirm and refuses when nobody answers.

#include <QString>
#include <QUrl>
#include <functional>

enum TuiLinkKind : quint8 { lkWeb, lkMail, lkDocument, lkProgram, lkUnsupported };

// What a link target is; ALocalFile receives the local path of a file target.
TuiLinkKind uiClassifyLink(const QString& ATarget, QString* ALocalFile = nullptr);

class IuiLinkOpenService
{
public:
    virtual ~IuiLinkOpenService() = default;
    // Opens the target; False when it may not or cannot be opened.
    virtual bool OpenLink(const QString& ATarget) = 0;
};

class TuiGuardedLinkOpenService : public IuiLinkOpenService
{
public:
    bool OpenLink(const QString& ATarget) override;
    // Asks the user whether a local file may be opened; not set: refused.
    std::function<bool(const QString& AFileName)> OnConfirm;

protected:
    // Hands an allowed target to the desktop.
    virtual bool OpenUrl(const QUrl& AUrl);
};

// The default opener: a guarded service with no OnConfirm, so that a local
// file is refused. It is never changed.
IuiLinkOpenService& uiGuardedLinkOpenService();
