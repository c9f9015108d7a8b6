#pragma once
// The program's start-up: the registrations every part of it relies on and
// the entry that shows the splash window and the main form.

#include <QStringList>

class QCoreApplication;
class QTranslator;

// Registers the file formats the program reads and writes; once per
// process, later calls do nothing.
void gmRegisterProgramModules();

// Installs Qt's own Russian texts (standard dialogs and buttons); the
// translator belongs to AApplication, nullptr when none could be loaded.
QTranslator* gmInstallQtTranslations(QCoreApplication& AApplication);

// The program: returns its exit code.
int gmRunProgram(int argc, char** argv);
