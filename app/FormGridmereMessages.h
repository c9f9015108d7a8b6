/*
 * Gives other files access to the window's texts without the texts themselves: each line is only
 * an extern declaration, and the object behind it is defined once in FormGridmereMessages.cpp. The
 * ribbon builder passes these constants by reference and turns them into strings with Text() while
 * it creates tabs, groups and menus. A const object at namespace scope is private to its source
 * file unless an extern declaration comes first, which is why the defining file includes this
 * header too.
 */
#pragma once
// The main form's message table: every text the window shows of its own
// (ribbon tabs, groups and menus, the form's actions, the backstage view,
// the title and the questions), under its key with its default English text
// and its text in the built-in Russian table. The commands' captions are
// the actions' table (spreadsheet/actions/ActionMessages.h).

#include "platform/Localizer.h"

// Ribbon: the application button, the tabs and their groups.
extern const TuiResourceString sgmFormGridmereApplicationButton;
extern const TuiResourceString sgmFormGridmereTabFile;
extern const TuiResourceString sgmFormGridmereGroupCommon;
extern const TuiResourceString sgmFormGridmereGroupPrint;
// Home and the seven groups after it stand in the order in which AddHomeTab adds them. The
// ribbon's layout comes from those calls, so moving a declaration here moves nothing on the
// screen.
extern const TuiResourceString sgmFormGridmereTabHome;
extern const TuiResourceString sgmFormGridmereGroupUndo;
extern const TuiResourceString sgmFormGridmereGroupClipboard;
extern const TuiResourceString sgmFormGridmereGroupFont;
extern const TuiResourceString sgmFormGridmereGroupAlignment;
extern const TuiResourceString sgmFormGridmereGroupCells;
extern const TuiResourceString sgmFormGridmereGroupEditing;
extern const TuiResourceString sgmFormGridmereGroupTables;
extern const TuiResourceString sgmFormGridmereTabInsert;
extern const TuiResourceString sgmFormGridmereGroupPictures;
extern const TuiResourceString sgmFormGridmereGroupLinks;
extern const TuiResourceString sgmFormGridmereTabPageLayout;
extern const TuiResourceString sgmFormGridmereGroupPageSetup;
extern const TuiResourceString sgmFormGridmereTabFormulas;
extern const TuiResourceString sgmFormGridmereGroupFunctionLibrary;
// A tab's declaration is followed by those of its groups: Sort and Outline belong to Data, as
// Comments and Protection belong to Review.
extern const TuiResourceString sgmFormGridmereTabData;
extern const TuiResourceString sgmFormGridmereGroupSort;
extern const TuiResourceString sgmFormGridmereGroupOutline;
extern const TuiResourceString sgmFormGridmereTabReview;
extern const TuiResourceString sgmFormGridmereGroupComments;
extern const TuiResourceString sgmFormGridmereGroupProtection;
extern const TuiResourceString sgmFormGridmereTabView;
extern const TuiResourceString sgmFormGridmereGroupZoom;
extern const TuiResourceString sgmFormGridmereGroupWindow;
extern const TuiResourceString sgmFormGridmereGroupShow;

// Ribbon: the drop-down menus.
extern const TuiResourceString sgmFormGridmereMenuBorders;
// For the menus the key matters as well as the text, since MenuOf uses it as the action's object
// name. Borders is the exception: the builder gives that action a fixed name afterwards.
extern const TuiResourceString sgmFormGridmereMenuMergeCells;
extern const TuiResourceString sgmFormGridmereMenuInsert;
extern const TuiResourceString sgmFormGridmereMenuDelete;
extern const TuiResourceString sgmFormGridmereMenuFormat;
// Opens from inside the Format menu and not from a ribbon button, as Clear Rules does from inside
// Conditional Formatting.
extern const TuiResourceString sgmFormGridmereMenuHideUnhide;
extern const TuiResourceString sgmFormGridmereMenuClear;
extern const TuiResourceString sgmFormGridmereMenuConditionalFormatting;
extern const TuiResourceString sgmFormGridmereMenuClearRules;
extern const TuiResourceString sgmFormGridmereMenuPrintArea;
extern const TuiResourceString sgmFormGridmereMenuBreaks;
extern const TuiResourceString sgmFormGridmereMenuMoreFunctions;
extern const TuiResourceString sgmFormGridmereMenuGroup;
extern const TuiResourceString sgmFormGridmereMenuUngroup;
extern const TuiResourceString sgmFormGridmereMenuFreezePanes;

// The form's own actions.
extern const TuiResourceString sgmFormGridmereSaveDocumentCaption;
// Caption and Hint are separate constants, so both have to be declared and defined when an action
// is added to the form.
extern const TuiResourceString sgmFormGridmereSaveDocumentHint;
extern const TuiResourceString sgmFormGridmereShowHeadersCaption;
extern const TuiResourceString sgmFormGridmereShowHeadersHint;
extern const TuiResourceString sgmFormGridmereShowGridsCaption;
extern const TuiResourceString sgmFormGridmereShowGridsHint;
extern const TuiResourceString sgmFormGridmereExitCaption;
extern const TuiResourceString sgmFormGridmereExitHint;

// The backstage view.
extern const TuiResourceString sgmFormGridmereBackstageOpen;
extern const TuiResourceString sgmFormGridmereBackstageSaveAs;
extern const TuiResourceString sgmFormGridmereBackstageAbout;
extern const TuiResourceString sgmFormGridmereLocationRecent;
extern const TuiResourceString sgmFormGridmereLocationComputer;
extern const TuiResourceString sgmFormGridmereRecentDocuments;
extern const TuiResourceString sgmFormGridmereRecentFolders;
extern const TuiResourceString sgmFormGridmereBrowseFolder;

// The title and the questions and reports.
extern const TuiResourceString sgmFormGridmereNewDocumentTitle;
// Takes no arguments, unlike the save, replace and warnings texts below, whose "%s" placeholders
// must be matched by the caller.
extern const TuiResourceString sgmFormGridmereOpenFailed;
extern const TuiResourceString sgmFormGridmereQuerySave;
extern const TuiResourceString sgmFormGridmereQueryClose;
extern const TuiResourceString sgmFormGridmereQueryCloseCaption;
// Needs two arguments in a fixed order, the file's name and then the reason.
extern const TuiResourceString sgmFormGridmereSaveFailed;
extern const TuiResourceString sgmFormGridmereQueryReplace;
extern const TuiResourceString sgmFormGridmereQueryReplaceCaption;
extern const TuiResourceString sgmFormGridmereFilerWarnings;
