#pragma once
// The program's start-up: the registrations every part of it relies on and
// the entry that shows the splash window and the main form.

#include "spreadsheet/model/SpreadSheetServices.h"

#include <QStringList>

class QCoreApplication;
class QTranslator;

// Registers the file formats the program reads and writes; once per
// process, later calls do nothing.
void gmRegisterProgramModules();

// What the program installs for its workbooks (SpreadSheetServices.h lists
// every service): ADialogs, the sheet view's painter of floating objects and
// the offline update check of this build; the text service and the link
// opener stay the defaults. The rule formula engine and the cell-data stream
// format come with the formula engine and the sheet view of the workbook.
TgmSpreadSheetServices gmProgramServices(IgmSpreadSheetDialogs* ADialogs);

// Installs Qt's own Russian texts (standard dialogs and buttons); the
// translator belongs to AApplication, nullptr when none could be loaded.
QTranslator* gmInstallQtTranslations(QCoreApplication& AApplication);

// The program: returns its exit code.
int gmRunProgram(int argc, char** argv);
