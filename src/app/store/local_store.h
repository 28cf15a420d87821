#pragma once

#include <string>

// What the main window needs of every local database: open once at start-up on
// a file of the user data folder (":memory:" in preview mode), close at exit.
// A store that failed to open answers every later call with its empty result.
class LocalStore {
public:
    virtual ~LocalStore() = default;
    virtual bool open(const std::string &path) = 0;
    virtual void close() = 0;
};
