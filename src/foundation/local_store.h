#pragma once

#include <string>

// Why a store cannot keep what is played, as found when it was opened.
enum class StoreProblem {
    None,
    ReadOnlyFolder,   // opened read-only: what it holds is shown, nothing new is kept
    DiskFull,         // the same, because the disk has no room left
    DamagedFile,      // the file is not a database this program can read
};

// What the main window needs of every local database: open once at start-up on
// a file of the user data folder (":memory:" in preview mode), close at exit.
// A store that failed to open answers every later call with its empty result.
class LocalStore {
public:
    virtual ~LocalStore() = default;
    virtual bool open(const std::string &path) = 0;
    virtual void close() = 0;
    // Set by `open`; the main window says once why progress cannot be saved.
    virtual StoreProblem problem() const { return StoreProblem::None; }
};
