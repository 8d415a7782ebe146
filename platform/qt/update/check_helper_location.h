#pragma once
// Where the program finds the helper program that runs its update checks.

#include <QString>

// The folder that holds the running program's file; empty when the system does not say.
QString runningProgramFolder();

// The helper of the program in `programFolder`: in the libexec folder beside an installed
// program's bin folder, else beside the program itself, as in the build folder; the first of
// these that is an executable file. When neither is, the installed place, so that starting it
// fails as a missing helper does. Empty for an empty folder.
QString checkHelperFor(const QString& programFolder);
