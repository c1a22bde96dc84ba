// Claims, staging and the all-or-nothing move into place.
#include "hosts/cli/output/staged_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hosts/cli/output/internal.h"

namespace tarnel::cli {

using output::cannotWrite;
using output::TempPath;

struct StagedFiles::Claim {
    std::string path;  // as given, for messages
    std::string role;  // "--labels", or empty
    Kind kind = kBinary;
    bool toStdout = false;
    bool folder = false;
    output::Target target;  // a folder's is the folder itself
    TempPath made;          // a folder made for the outputs
};

struct StagedFiles::Staged {
    Claim* claim = nullptr;   // nullptr while a file staged into a folder has no name
    Claim* folder = nullptr;  // the folder it was staged into
    TempPath temp;
    TempPath backup;  // the replaced file, until every move succeeded
    std::unique_ptr<FILE, int (*)(FILE*)> text{nullptr, std::fclose};  // for standard output
    bool placed = false;
};

namespace {

constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kNewFileMode = 0666;  // before the umask, as any program creates files
constexpr size_t kCopyChunk = 64 * 1024;

// Same file: the same real path, or the same device and inode where both exist.
bool sameFile(const output::Target& a, const output::Target& b) {
    if (a.real == b.real) return true;
    return a.exists && b.exists && a.st.st_dev == b.st.st_dev && a.st.st_ino == b.st.st_ino;
}

std::string describe(const std::string& role, const std::string& path) {
    return (role.empty() ? "" : role + " ") + "'" + path + "'";
}

mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return kNewFileMode & ~mask;
}

bool copyToStdout(FILE* text) {
    std::rewind(text);
    char chunk[kCopyChunk];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, text)) > 0)
        if (std::fwrite(chunk, 1, n, stdout) != n) return false;
    return !std::ferror(text) && std::fflush(stdout) == 0;
}

}  // namespace

StagedFiles::StagedFiles() {
    output::beginSignalCleanup();
}

StagedFiles::~StagedFiles() {
    staged_.clear();  // temporary files first, then the folders made for them
    claims_.clear();
    output::endSignalCleanup();
}

StagedFiles::Claim* StagedFiles::find(const std::string& path) {
    for (Claim& c : claims_)
        if (c.path == path) return &c;
    return nullptr;
}

bool StagedFiles::checkUnique(const Claim& claim, std::string& error) const {
    auto clash = [&](const Claim& other) {
        error = describe(claim.role, claim.path) + " is the same file as " +
                describe(other.role, other.path);
        return false;
    };
    for (const Claim& other : claims_) {
        if (&other == &claim) continue;
        if (claim.toStdout || other.toStdout) {
            if (claim.toStdout && other.toStdout) return clash(other);
        } else if (sameFile(claim.target, other.target)) {
            return clash(other);
        }
    }
    for (const Claim& input : inputs_)
        if (!claim.toStdout && sameFile(claim.target, input.target)) return clash(input);
    return true;
}

void StagedFiles::addInput(const std::string& path, const std::string& role) {
    std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), free);
    struct stat st;
    if (!real || stat(real.get(), &st) != 0) return;  // reading it will fail
    Claim& input = inputs_.emplace_back();
    input.path = path;
    input.role = role;
    input.target.real = real.get();
    input.target.exists = true;
    input.target.st = st;
}

bool StagedFiles::claim(const std::string& path, const std::string& role, Kind kind,
                        std::string& error) {
    Claim& c = claims_.emplace_back();
    c.path = path;
    c.role = role;
    c.kind = kind;
    bool ok = true;
    if (path == "-") {
        c.toStdout = true;
        if (kind != kText) {
            error = describe(role, path) + ": standard output takes only text outputs";
            ok = false;
        }
    } else {
        ok = output::resolveTarget(path, c.target, error);
    }
    if (ok && !checkUnique(c, error)) ok = false;
    if (!ok) claims_.pop_back();
    return ok;
}

bool StagedFiles::claimDirectory(const std::string& path, const std::string& role,
                                 std::string& error) {
    Claim& c = claims_.emplace_back();
    c.path = path;
    c.role = role;
    c.folder = true;
    auto failed = [&](const std::string& message) {
        error = message;
        claims_.pop_back();
        return false;
    };
    int made;  // 0, or why mkdir failed
    {
        output::SignalsHeld still;  // no moment where the folder exists but is not held
        made = mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
        if (made == 0) c.made.hold(path, true);
    }
    if (made != 0 && made != EEXIST)
        return failed("cannot create directory '" + path + "': " + std::strerror(made));
    std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), free);
    if (!real || stat(real.get(), &c.target.st) != 0)
        return failed("cannot write into '" + path + "': " + std::strerror(errno));
    if (!S_ISDIR(c.target.st.st_mode))
        return failed("cannot write into '" + path + "': " + std::strerror(ENOTDIR));
    c.target.real = real.get();
    c.target.folder = c.target.real;
    c.target.exists = true;
    if (faccessat(AT_FDCWD, real.get(), W_OK | X_OK, AT_EACCESS) != 0)
        return failed("cannot write into '" + path + "': " + std::strerror(errno));
    if (!checkUnique(c, error)) {
        claims_.pop_back();
        return false;
    }
    return true;
}

bool StagedFiles::writeTemp(const std::string& folder, const std::string& shownPath,
                            const Writer& write, const struct stat* keep, Staged& staged,
                            std::string& error) {
    int fd = output::createTempFile(folder, staged.temp);
    if (fd < 0) {
        error = cannotWrite(shownPath, std::strerror(errno));
        return false;
    }
    // The replaced file's owner (where we may set it) and permission bits; a new file gets
    // those of any new file. Ownership first: changing it clears set-id bits.
    if (keep && (keep->st_uid != geteuid() || keep->st_gid != getegid()))
        (void)!fchown(fd, keep->st_uid, keep->st_gid);
    fchmod(fd, keep ? keep->st_mode & kPermissionBits : newFileMode());
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        int saved = errno;
        close(fd);
        error = cannotWrite(shownPath, std::strerror(saved));
        return false;
    }
    errno = 0;
    bool written = write(file) && std::fflush(file) == 0 && !std::ferror(file);
    int saved = errno;
    written = std::fclose(file) == 0 && written;
    if (saved == 0) saved = errno;
    if (!written) {
        error = cannotWrite(shownPath, saved ? std::strerror(saved) : "write failed");
        return false;
    }
    return true;
}

bool StagedFiles::stage(const std::string& path, const Writer& write, std::string& error) {
    Claim* c = find(path);
    if (!c) {
        if (!claim(path, "", kBinary, error)) return false;
        c = find(path);
    }
    for (const auto& s : staged_)
        if (s->claim == c) {
            error = cannotWrite(path, "written twice");
            return false;
        }
    auto s = std::make_unique<Staged>();
    s->claim = c;
    if (c->toStdout) {
        s->text.reset(std::tmpfile());
        errno = 0;
        if (!s->text || !write(s->text.get()) || std::fflush(s->text.get()) != 0) {
            error = "cannot write standard output: " +
                    std::string(errno ? std::strerror(errno) : "write failed");
            return false;
        }
    } else if (!writeTemp(c->target.folder, path, write, c->target.exists ? &c->target.st : nullptr,
                          *s, error)) {
        return false;
    }
    staged_.push_back(std::move(s));
    return true;
}

bool StagedFiles::stageInto(const std::string& directory, const Writer& write, size_t& id,
                            std::string& error) {
    Claim* c = find(directory);
    if (!c || !c->folder) {
        error = "cannot write into '" + directory + "': not claimed as a folder";
        return false;
    }
    auto s = std::make_unique<Staged>();
    s->folder = c;
    if (!writeTemp(c->target.real, directory, write, nullptr, *s, error)) return false;
    id = staged_.size();
    staged_.push_back(std::move(s));
    return true;
}

bool StagedFiles::nameStaged(size_t id, const std::string& name, std::string& error) {
    Staged& s = *staged_.at(id);
    const std::string& folder = s.folder->path;
    const std::string path = folder + (folder.ends_with('/') ? "" : "/") + name;
    if (name.empty() || name.find('/') != std::string::npos) {
        error = cannotWrite(path, "not a file name");
        return false;
    }
    if (!claim(path, s.folder->role, kBinary, error)) return false;
    Claim* c = find(path);
    if (c->target.folder != s.folder->target.real) {
        error = cannotWrite(path, "a link out of '" + s.folder->path + "'");
        return false;
    }
    if (c->target.exists) {
        const struct stat& keep = c->target.st;
        if (keep.st_uid != geteuid() || keep.st_gid != getegid())
            (void)!chown(s.temp.path().c_str(), keep.st_uid, keep.st_gid);
        chmod(s.temp.path().c_str(), keep.st_mode & kPermissionBits);
    }
    s.claim = c;
    return true;
}

void StagedFiles::rollBack(size_t moved) {
    for (size_t i = moved + 1; i-- > 0;) {
        if (i >= staged_.size()) continue;
        Staged& s = *staged_[i];
        const char* real = s.claim->target.real.c_str();
        if (s.backup.held()) {
            // Puts back the old file; for a hard-link backup of a file never replaced this
            // does nothing, and dropping the backup name removes the link.
            std::rename(s.backup.path().c_str(), real);
            s.backup.drop();
        } else if (s.placed) {
            unlink(real);
        }
        s.placed = false;
    }
}

bool StagedFiles::commit(std::string& error) {
    output::SignalsHeld still;  // no half-done moves if the user interrupts now
    // Every target again: the work may have taken a while, and nothing is moved until all
    // are still fit.
    for (const auto& s : staged_) {
        if (!s->claim) {
            error = cannotWrite(s->folder->path, "a file staged there was never named");
            return false;
        }
        if (s->claim->toStdout) continue;
        struct stat st;
        if (lstat(s->claim->target.real.c_str(), &st) == 0 && !S_ISREG(st.st_mode) &&
            !S_ISLNK(st.st_mode)) {
            error = cannotWrite(s->claim->path, "no longer a regular file");
            return false;
        }
    }
    for (size_t i = 0; i < staged_.size(); i++) {
        Staged& s = *staged_[i];
        if (s.claim->toStdout) continue;
        const std::string& real = s.claim->target.real;
        const std::string& folder = s.claim->target.folder;
        struct stat st;
        bool replaces = lstat(real.c_str(), &st) == 0;
        // The old file stays reachable under a second name until the last move succeeded;
        // where no hard link can be made it is moved aside instead.
        if (replaces && !output::linkToTemp(real, folder, s.backup)) {
            TempPath aside;
            int fd = output::createTempFile(folder, aside);
            if (fd >= 0) close(fd);
            if (fd < 0 || std::rename(real.c_str(), aside.path().c_str()) != 0) {
                error = cannotWrite(s.claim->path, std::strerror(errno));
                rollBack(i);
                return false;
            }
            s.backup.hold(aside.path(), false);
            aside.release();
        }
        if (std::rename(s.temp.path().c_str(), real.c_str()) != 0) {
            error = cannotWrite(s.claim->path, std::strerror(errno));
            rollBack(i);
            return false;
        }
        s.temp.release();
        s.placed = true;
    }
    // Standard output last: once written it cannot be taken back.
    for (const auto& s : staged_) {
        if (!s->claim->toStdout || copyToStdout(s->text.get())) continue;
        error = "cannot write standard output: " + std::string(std::strerror(errno));
        rollBack(staged_.size() - 1);
        return false;
    }
    for (const auto& s : staged_) s->backup.drop();
    staged_.clear();
    for (Claim& c : claims_) c.made.release();
    return true;
}

}  // namespace tarnel::cli
