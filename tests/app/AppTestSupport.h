#pragma once
// What the program's tests share: a temporary home with its own XDG data
// folder, and dialogs that answer as the test scripts them and record what
// was asked.

#include "app/FormActions.h"
#include "spreadsheet/model/SpreadSheetServices.h"
#include "support/ScriptedDialogs.h"

#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

class TFormGridmere;
class TgmSpreadSheetTableView;

struct TAskedMessage
{
    QString Text;
    QString Caption;
    TgmMessageDialogKind Kind;
    TgmMessageDialogButtons Buttons;
};

class TScriptedAppDialogs : public TScriptedDialogs
{
public:
    // Answers of the questions in turn; an unscripted question is cancelled.
    std::deque<TgmMessageDialogResult> answers;
    std::vector<TAskedMessage> asked;
    // The passwords typed in turn; when none is left the dialog is cancelled.
    std::deque<QString> passwords;
    bool ShowPasswordDialog(TgmCustomSpreadSheet*, int, QString& password) override
    {
        if (passwords.empty())
            return false;
        password = passwords.front();
        passwords.pop_front();
        return true;
    }
    // The file the open dialog chooses (empty: cancelled).
    QString openFile;
    int openShown = 0;
    QString openFolder;
    // The name typed in the save dialog (empty: cancelled) and its filter.
    QString saveFile;
    int saveFilter = -1;
    int saveShown = 0;
    QString saveFolder;

    TgmMessageDialogResult ShowMessage(QWidget*, const QString& text, const QString& caption,
                                       TgmMessageDialogKind kind, TgmMessageDialogButtons buttons) override
    {
        asked.push_back({text, caption, kind, buttons});
        if (buttons == mdbOk)
            return mdrOk;
        if (answers.empty())
            return mdrCancel;
        const TgmMessageDialogResult answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool ShowOpenFileDialog(QWidget*, const QString&, const QString& initialFolder, QString& fileName) override
    {
        ++openShown;
        openFolder = initialFolder;
        fileName = openFile;
        return !openFile.isEmpty();
    }
    bool ShowSaveFileDialog(QWidget*, const QString&, const QString& initialFolder, QString& fileName,
                            int& filterIndex) override
    {
        ++saveShown;
        saveFolder = initialFolder;
        fileName = saveFile;
        filterIndex = saveFilter;
        return !saveFile.isEmpty();
    }
    // The function Insert Function picks (empty: cancelled).
    QString insertFunction;
    int insertFunctionShown = 0;
    bool ShowInsertFunctionDialog(TgmCustomSpreadSheet*, QString& functionName) override
    {
        ++insertFunctionShown;
        functionName = insertFunction;
        return !insertFunction.isEmpty();
    }
    // The pages Page Setup was opened at.
    std::vector<int> pageSetupPages;
    void ShowPageSetupDialog(TgmSpreadSheetTableView*, int page) override { pageSetupPages.push_back(page); }
    QStringList AskedTexts() const
    {
        QStringList texts;
        for (const TAskedMessage& m : asked)
            texts += m.Text;
        return texts;
    }
};

// A temporary home: XDG_DATA_HOME points into it and LOCALAPPDATA is unset
// for the time of a test; the program's services are the program's own,
// with the scripted dialogs (forms of the test are made with Services).
class TAppTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    QString DataHome() const { return FHome.path() + QStringLiteral("/data"); }
    QString ConfigFolder() const { return DataHome() + QStringLiteral("/Quorvane"); }
    QString TempFile(const QString& AName) const { return FHome.path() + u'/' + AName; }

    QTemporaryDir FHome;
    TScriptedAppDialogs Dialogs;
    TgmSpreadSheetServices Services;

private:
    QByteArray FOldData, FOldLocal, FOldHome;
};

// The program's main form on a new workbook, made for each test and gone
// before the home; Sheet is its active sheet. A test shows the form when
// it needs a window.
class TFormTest : public TAppTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Shows the form. Being shown first, it starts a new document: Sheet is
    // its sheet then.
    void Show();
    // Opens the sample workbook of the program's test data in the form.
    void OpenSample();
    // Clicks the command's ribbon button, or its menu item when it sits in
    // a button's menu; the commands are updated first, as at an idle moment.
    void Press(TFormAction AKey);

    std::unique_ptr<TFormGridmere> Form;
    TgmSpreadSheetTableView* Sheet = nullptr;
};
