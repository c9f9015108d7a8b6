#pragma once
// The program's start-up: the registrations every part of it relies on and
// the entry that shows the splash window and the main form.

#include <QStringList>

// Registers the file formats the program reads and writes; once per
// process, later calls do nothing.
void gmRegisterProgramModules();

// The program: returns its exit code.
int gmRunProgram(int argc, char** argv);
