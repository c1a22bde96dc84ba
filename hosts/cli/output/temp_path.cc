// Temporary paths and the signal handling that removes them.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "hosts/cli/output/internal.h"

namespace tarnel::cli::output {

namespace {

// Every held path. Changed only with SIGINT and SIGTERM held back, so the handler, which only
// reads it, never sees it half-changed.
std::list<HeldPath> heldPaths;

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
constexpr int kTempTries = 100;  // fresh names tried when a link's name is taken meanwhile
constexpr char kTempPattern[] = "/.tarnel-XXXXXX";

int cleanupUsers = 0;
struct sigaction previousAction[NSIG];

void removeHeldAndEnd(int signal) {
    for (const HeldPath& held : heldPaths)
        if (!held.folder) unlink(held.path.c_str());
    // Folders after files: a folder made for outputs is empty once its files are gone.
    for (const HeldPath& held : heldPaths)
        if (held.folder) rmdir(held.path.c_str());
    ::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

SignalsHeld::SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int s : kCleanupSignals) sigaddset(&held, s);
    sigprocmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeld::~SignalsHeld() {
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

void TempPath::hold(const std::string& path, bool folder) {
    drop();
    SignalsHeld still;
    heldPaths.push_front({path, folder});
    entry_ = heldPaths.begin();
    held_ = true;
}

void TempPath::release() {
    if (!held_) return;
    SignalsHeld still;
    heldPaths.erase(entry_);
    held_ = false;
}

void TempPath::drop() {
    if (!held_) return;
    if (entry_->folder)
        rmdir(entry_->path.c_str());
    else
        unlink(entry_->path.c_str());
    release();
}

int createTempFile(const std::string& folder, TempPath& temp) {
    std::string name = folder + kTempPattern;
    SignalsHeld still;  // no moment where the file exists but is not held
    int fd = mkstemp(name.data());
    if (fd >= 0) temp.hold(name, false);
    return fd;
}

bool linkToTemp(const std::string& file, const std::string& folder, TempPath& temp) {
    for (int attempt = 0; attempt < kTempTries; attempt++) {
        TempPath fresh;
        int fd = createTempFile(folder, fresh);
        if (fd < 0) return false;
        close(fd);
        std::string name = fresh.path();
        fresh.drop();
        SignalsHeld still;
        if (link(file.c_str(), name.c_str()) == 0) {
            temp.hold(name, false);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

void beginSignalCleanup() {
    if (cleanupUsers++ > 0) return;
    struct sigaction cleanup {};
    cleanup.sa_handler = removeHeldAndEnd;
    sigemptyset(&cleanup.sa_mask);
    for (int s : kCleanupSignals) sigaddset(&cleanup.sa_mask, s);
    for (int s : kCleanupSignals) {
        sigaction(s, nullptr, &previousAction[s]);
        // A signal the program was started ignoring (nohup, a background job) stays ignored.
        if (previousAction[s].sa_handler != SIG_IGN) sigaction(s, &cleanup, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (int s : kIgnoredSignals) sigaction(s, &ignore, &previousAction[s]);
}

void endSignalCleanup() {
    if (--cleanupUsers > 0) return;
    for (int s : kCleanupSignals) sigaction(s, &previousAction[s], nullptr);
    for (int s : kIgnoredSignals) sigaction(s, &previousAction[s], nullptr);
}

}  // namespace tarnel::cli::output
