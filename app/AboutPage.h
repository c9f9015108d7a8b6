#pragma once
// The about page of the backstage view: an HTML page shown in a
// QTextBrowser, and the routing of its links. A link whose address holds
// "updates" after its first character starts a check for updates; any other
// link opens in the user's browser or mail program, and only when it is a
// web or mail address.

#include <QString>
#include <functional>

class IuiLinkOpenService;

// The page's HTML.
QString PrepareAboutPage();

enum TgmAboutLinkAction : quint8 { alaCheckForUpdates, alaOpened, alaRefused };

// Routes a link of the page: the check runs through ACheckForUpdates, other
// allowed links through ALinks (the link opener of the program's services).
TgmAboutLinkAction gmRouteAboutPageLink(const QString& AAddress, IuiLinkOpenService& ALinks,
                                        const std::function<void()>& ACheckForUpdates);
