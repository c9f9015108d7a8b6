/*
 * Turns the three sections of a header or footer into one line for a list and back, offers
 * ready-made lines, and expands codes into sample text. Build and Parse mirror each other around
 * the separator, and both take the reading direction, so an entry must be parsed with the
 * direction it was built for. Templates yields entries in the same form, which Parse accepts
 * unchanged. The preview half keeps just the sheet caption and answers the codes without any page
 * layout.
 */
#include "spreadsheet/dialogs/controllers/PageSetupHeaderFooter.h"

#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <QtGlobal>
#include <algorithm>
#include <array>

#include <pwd.h>
#include <unistd.h>

namespace {

using TText = TgmSpreadSheetTableViewOptionsPrintHeaderFooterText;

// "%0:s" stands for the separator, "%1:s" for the user's name. Not
// translated: they are the texts that end up printed.
constexpr std::array<const char*, 9> HeaderFooterTemplates = {
    "%0:sPage &P%0:s",
    "%0:sPage &P of &N%0:s",
    "%0:s&A%0:s",
    "Confidential%0:s&D%0:sPage &P",
    "%0:s&A%0:sPage &P",
    "&A%0:sConfidential%0:sPage &P",
    "%0:sPage &P%0:s&A",
    "%1:s%0:sPage &P%0:s&D",
    "%0:sPrepared by %1:s &D%0:sPage &P",
};

// A section as a list entry shows it: one line, no blanks at the ends.
QString EntryPart(const QString& ASection)
{
    // Breaks are removed with nothing in their place, so "Top\nBottom" becomes "TopBottom".
    QString result = ASection;
    result.remove(QStringLiteral("\r\n"));
    // The editor on this system breaks lines with a lone LF; a list entry
    // cannot show either kind.
    result.remove(u'\n');
    result.remove(u'\r');
    return result.trimmed();
}

} // namespace

QString TgmSpreadSheetPageSetupHeaderFooterEntries::Build(const TText& AText, bool ARightToLeft)
{
    QStringList parts{EntryPart(AText.LeftSection()), EntryPart(AText.CenterSection()),
                      EntryPart(AText.RightSection())};
    // Three empty sections give an empty string instead of ";;", which equals the first entry of
    // Templates. A lone center "Page &P" gives ";Page &P;".
    if (std::all_of(parts.cbegin(), parts.cend(), [](const QString& S) { return S.isEmpty(); }))
        return QString();
    if (ARightToLeft)
        std::reverse(parts.begin(), parts.end());
    return parts.join(Separator);
}

void TgmSpreadSheetPageSetupHeaderFooterEntries::Parse(TText& AText, const QString& AEntry, bool ARightToLeft)
{
    const QStringList parts = AEntry.split(Separator);
    std::array<QString, TText::SectionCount> sections;
    // The indexes below need three parts. A shorter entry, such as the empty one, leaves all the
    // sections empty and so clears the text.
    if (parts.size() >= TText::SectionCount)
    {
        sections = {parts[0].trimmed(), parts[1].trimmed(), parts[2].trimmed()};
        if (ARightToLeft)
            std::swap(sections[0], sections[2]);
    }
    // The sections and the assigned flag change inside one change block; the flag is set last,
    // from the new contents.
    AText.BeginChange();
    for (int i = 0; i < TText::SectionCount; ++i)
        AText.SetSection(i, sections[i]);
    AText.SetAssigned(std::any_of(sections.cbegin(), sections.cend(), [](const QString& S) { return !S.isEmpty(); }));
    AText.EndChange();
}

QStringList TgmSpreadSheetPageSetupHeaderFooterEntries::Templates(const QString& AUserName, bool ARightToLeft)
{
    QStringList result{QString()};
    for (const char* pattern : HeaderFooterTemplates)
    {
        QString entry = QString::fromLatin1(pattern);
        // The separators go in before the name, so a name is not searched for "%0:s". Each pattern
        // has two of them and so makes three parts.
        entry.replace(QStringLiteral("%0:s"), QString(Separator));
        entry.replace(QStringLiteral("%1:s"), AUserName);
        result.append(ARightToLeft ? Reverse(entry) : entry);
    }
    return result;
}

QString TgmSpreadSheetPageSetupHeaderFooterEntries::Reverse(const QString& AEntry)
{
    // Applying this twice gives the entry back; "Confidential;&D;Page &P" turns into "Page
    // &P;&D;Confidential".
    QStringList parts = AEntry.split(Separator);
    std::reverse(parts.begin(), parts.end());
    return parts.join(Separator);
}

QString TgmSpreadSheetPageSetupHeaderFooterEntries::UserDisplayName()
{
    // The full name sits in the first comma-separated field of GECOS.
    if (const passwd* pw = getpwuid(getuid()))
    {
        // getpwuid answers a pointer to storage that a later call may overwrite, so the text is
        // copied at once. "Full Name,Room 12" gives "Full Name"; an empty field falls through to
        // the login name.
        const QString gecos = QString::fromLocal8Bit(pw->pw_gecos ? pw->pw_gecos : "").section(u',', 0, 0).trimmed();
        if (!gecos.isEmpty())
            return gecos;
        if (pw->pw_name && *pw->pw_name)
            return QString::fromLocal8Bit(pw->pw_name);
    }
    // Reached when the user has no password entry or one with neither name filled in.
    return qEnvironmentVariable("USER");
}

QString TgmSpreadSheetHeaderFooterMacroPreview::Evaluate(const QString& AText, const TgmSpreadSheetCustomView* ASheet)
{
    TgmSpreadSheetHeaderFooterMacroPreview preview(ASheet ? ASheet->Caption() : QString());
    return preview.Expand(AText);
}

QString TgmSpreadSheetHeaderFooterMacroPreview::EvalDate(const QString&, int&, int)
{
    // Uses the default QLocale and, like the other overrides, ignores the text and position passed
    // in.
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

QString TgmSpreadSheetHeaderFooterMacroPreview::EvalPageNumber(const QString&, int&, int)
{
    return QStringLiteral("1");
}

QString TgmSpreadSheetHeaderFooterMacroPreview::EvalPageCount(const QString&, int&, int)
{
    return QStringLiteral("1");
}

QString TgmSpreadSheetHeaderFooterMacroPreview::EvalSheetName(const QString&, int&, int)
{
    return FSheetCaption;
}

QString TgmSpreadSheetHeaderFooterMacroPreview::EvalTime(const QString&, int&, int)
{
    return QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
}
