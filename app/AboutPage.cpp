/*
 * Builds the about page and acts on a click in it. PrepareAboutPage fills a fixed HTML text with
 * the program's version and two lists that FormatList draws from the format registry, so the page
 * follows the registered formats. gmRouteAboutPageLink takes the clicked address and returns what
 * became of it: a check for updates, an opened link or a refusal.
 */
#include "app/AboutPage.h"

#include "app/UpdateCheck.h"
#include "platform/LinkOpenService.h"
#include "spreadsheet/model/io/FormatRegistry.h"

#include <QStringList>

namespace {

// The registered formats that read (AWrites false) or write files, as the
// file dialogs name them, with their extensions.
QString FormatList(bool AWrites)
{
    QStringList names;
    const TgmSpreadSheetFormatsRepository& formats = *gmSpreadSheetFormatsRepository();
    for (int i = 0; i < formats.Count(); ++i) {
        TgmSpreadSheetCustomFormatClass format = formats.Items(i);
        const bool handles = AWrites ? format->GetWriter() != nullptr : format->GetReader() != nullptr;
        // A format without a description is left out whichever way it works, since the list would
        // have no name to show for it.
        if (format->GetDescription().isEmpty() || !handles)
            continue;
        names += (format->GetDescription() + QStringLiteral(" (") + format->GetExt() + u')').toHtmlEscaped();
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

QString PrepareAboutPage()
{
    const QString version = VersionToText(GetOwnFileVersion());
    // The arg call with three strings fills the markers in one pass, so a percent sign in a
    // description is not taken for another marker.
    return QStringLiteral(
               "<html><body style=\"font-family: sans-serif;\">"
               "<h1 style=\"color:#2b579a;\">Gridmere</h1>"
               "<p>Табличный редактор для Linux.</p>"
               "<p>Версия %1</p>"
               "<p>Книги из листов по 1&nbsp;048&nbsp;576 строк и 16&nbsp;384 столбца, формулы, стили, "
               "числовые форматы и условное форматирование.</p>"
               "<p>Открывает файлы: %2 и собственный двоичный формат (.bin).</p>"
               "<p>Сохраняет файлы: %3 и собственный двоичный формат (.bin).</p>"
               "<p><a href=\"about:updates\">Проверить обновления</a></p>"
               "<p style=\"color:#808080;\">&copy; Quorvane</p>"
               "</body></html>")
        .arg(version, FormatList(false), FormatList(true));
}

TgmAboutLinkAction gmRouteAboutPageLink(const QString& AAddress, IuiLinkOpenService& ALinks,
                                        const std::function<void()>& ACheckForUpdates)
{
    // The page's own about:updates matches at index 6; the search starts at 1, so a bare "updates"
    // does not match.
    if (AAddress.indexOf(QStringLiteral("updates"), 1) > 0) {
        if (ACheckForUpdates)
            ACheckForUpdates();
        return alaCheckForUpdates;
    }
    const TuiLinkKind kind = uiClassifyLink(AAddress);
    if (kind != lkWeb && kind != lkMail)
        return alaRefused;
    return ALinks.OpenLink(AAddress) ? alaOpened : alaRefused;
}
