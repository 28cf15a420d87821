#pragma once

#include <QString>

// The two places the program reads and writes files. Every part of the program
// goes through these so that tests can redirect the user data folder.
namespace AppPaths {

// Path of a read-only data file, `relative` to the assets folder ("fonts/OpenSans-Regular.ttf").
// The data is built into the program as Qt resources, so the result opens with QFile.
QString asset(const QString &relative);

// The user data folder, created when missing. Empty when it cannot be created; the
// first such failure is explained once on stderr.
QString userDataDir();

// A file in the user data folder; empty when there is no such folder, so that callers
// take their storage-failure path instead of writing into the working directory.
QString userFile(const QString &name);

} // namespace AppPaths
