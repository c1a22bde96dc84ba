// The pieces the staged files are made of: where an output path leads, and temporary paths
// that are removed when a signal ends the program.
#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <list>
#include <string>

namespace tarnel::cli::output {

// Where an output path leads.
struct Target {
    std::string real;    // the file written: links followed, in its folder's real path
    std::string folder;  // the real path of that folder
    bool exists = false;
    struct stat st {};  // of the existing file
};

// Follows links from `path` to the file they lead to. An existing target must be a regular
// file we may write, and its folder must take new files. Messages name `path`, or the folder
// when that is what refuses.
bool resolveTarget(const std::string& path, Target& target, std::string& error);

// "cannot write 'PATH': REASON"
std::string cannotWrite(const std::string& path, const std::string& reason);

struct HeldPath {
    std::string path;
    bool folder;
};

// A path that is removed (a file unlinked, a folder removed when empty) if SIGINT or SIGTERM
// ends the program while it is held, and when it is dropped unless released.
class TempPath {
public:
    TempPath() = default;
    ~TempPath() { drop(); }
    TempPath(const TempPath&) = delete;
    TempPath& operator=(const TempPath&) = delete;

    // Holds `path`, a file (or a folder) that exists.
    void hold(const std::string& path, bool folder);
    // Removes the path and forgets it.
    void drop();
    // Forgets the path, leaving it as it is (after it was renamed into place).
    void release();

    bool held() const { return held_; }
    const std::string& path() const { return entry_->path; }

private:
    bool held_ = false;
    std::list<HeldPath>::iterator entry_;
};

// Creates an empty private file ".tarnel-XXXXXX" in `folder` and holds it in `temp`; returns
// its open descriptor, or -1 with errno set.
int createTempFile(const std::string& folder, TempPath& temp);
// Makes a hard link to `file` under a fresh ".tarnel-XXXXXX" name in `folder` and holds it in
// `temp`; false with errno set when the file system cannot.
bool linkToTemp(const std::string& file, const std::string& folder, TempPath& temp);

// From the first begin to the matching end: SIGINT and SIGTERM remove every held path before
// they end the program (as they would have), and SIGPIPE and SIGXFSZ are ignored so that
// failed writes return errors. Calls nest.
void beginSignalCleanup();
void endSignalCleanup();

// Holds SIGINT and SIGTERM back for its lifetime (delivered when it ends), so that a run of
// renames and their undoing is never cut in half.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

}  // namespace tarnel::cli::output
