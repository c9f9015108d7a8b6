/*
 * Defines the ribbon's texts, each with its English and Russian wording side by side under one
 * name; the customise dialogs read them through Text(). A changed meaning must be carried into
 * both wordings.
 */
#include "platform/widgets/RibbonMessages.h"

GM_RESOURCESTRING(suiRibbonAddToQuickAccessToolbar, "Add to Quick Access Toolbar",
                  "Добавить на панель быстрого доступа");
GM_RESOURCESTRING(suiRibbonRemoveFromQuickAccessToolbar, "Remove from Quick Access Toolbar",
                  "Удалить с панели быстрого доступа");
GM_RESOURCESTRING(suiRibbonShowQuickAccessToolbarBelow, "Show Quick Access Toolbar Below the Ribbon",
                  "Разместить панель быстрого доступа под лентой");
GM_RESOURCESTRING(suiRibbonShowQuickAccessToolbarAbove, "Show Quick Access Toolbar Above the Ribbon",
                  "Разместить панель быстрого доступа над лентой");
GM_RESOURCESTRING(suiRibbonCustomizeQuickAccessToolbar, "Customize Quick Access Toolbar...",
                  "Настройка панели быстрого доступа...");
GM_RESOURCESTRING(suiRibbonCustomizeRibbon, "Customize the Ribbon...", "Настройка ленты...");
GM_RESOURCESTRING(suiRibbonMinimize, "Minimize the Ribbon", "Свернуть ленту");

// The dialog titles repeat the menu captions without the closing dots, so a rewording belongs in
// both places.
GM_RESOURCESTRING(suiRibbonCustomizeQuickAccessToolbarCaption, "Customize Quick Access Toolbar",
                  "Настройка панели быстрого доступа");
GM_RESOURCESTRING(suiRibbonCustomizeRibbonCaption, "Customize the Ribbon", "Настройка ленты");
GM_RESOURCESTRING(suiRibbonCommands, "Commands:", "Команды:");
GM_RESOURCESTRING(suiRibbonQuickAccessToolbarCommands, "Quick Access Toolbar:", "Панель быстрого доступа:");
GM_RESOURCESTRING(suiRibbonTabsShown, "Tabs shown:", "Показывать вкладки:");
// The ampersand marks the access key. The four buttons stand in one dialog, so their keys must
// differ within each language: A, R, U, N in English.
GM_RESOURCESTRING(suiRibbonAdd, "&Add >>", "&Добавить >>");
GM_RESOURCESTRING(suiRibbonRemove, "<< &Remove", "<< &Удалить");
GM_RESOURCESTRING(suiRibbonMoveUp, "Move &Up", "&Вверх");
// The Russian caption marks its third letter because the first is already the key of the button
// that moves up.
GM_RESOURCESTRING(suiRibbonMoveDown, "Move Dow&n", "Вн&из");
GM_RESOURCESTRING(suiRibbonButtonOK, "OK", "ОК");
GM_RESOURCESTRING(suiRibbonButtonCancel, "Cancel", "Отмена");
