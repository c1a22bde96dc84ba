// Where an output path leads, and whether we may write there.
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "hosts/cli/output/internal.h"

namespace tarnel::cli::output {

namespace {

constexpr int kMaxLinks = 40;  // links followed in a row before giving up, as the system does

// A bare name gives "." so that the result can always be opened as a folder; "/a" gives "/" and
// "/a/b" gives "/a".
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "an unknown kind of file";
}

// On failure `real` is left alone and errno still tells why, which resolveTarget puts in its
// message.
bool realFolder(const std::string& folder, std::string& real) {
    std::unique_ptr<char, decltype(&free)> resolved(realpath(folder.c_str(), nullptr), free);
    if (!resolved) return false;
    real = resolved.get();
    return true;
}

}  // namespace

std::string cannotWrite(const std::string& path, const std::string& reason) {
    return "cannot write '" + path + "': " + reason;
}

// On success target.real is the path to replace and target.folder the real folder for its
// temporary file; target.st is filled only when target.exists. After a failure target may be half
// filled.
bool resolveTarget(const std::string& path, Target& target, std::string& error) {
    target = Target{};
    if (path.empty() || path.back() == '/') {
        error = cannotWrite(path, "no file name");
        return false;
    }
    // Each link leads on, relative to its own folder, until a file or a free name.
    std::string at = path;
    for (int links = 0;; links++) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0) {
            // Nothing has this name yet, which is fine for an output. After a link, `at` is the
            // missing file the link points to, so that file is the target and the link stays.
            if (errno == ENOENT) break;
            error = cannotWrite(path, std::strerror(errno));
            return false;
        }
        if (!S_ISLNK(st.st_mode)) {
            target.exists = true;
            target.st = st;
            break;
        }
        // Tested only once `at` is known to be another link: a file behind exactly 40 links is
        // accepted, a 41st link is refused.
        if (links == kMaxLinks) {
            error = cannotWrite(path, std::strerror(ELOOP));
            return false;
        }
        std::string text(size_t{PATH_MAX}, '\0');
        ssize_t length = readlink(at.c_str(), text.data(), text.size());
        if (length < 0) {
            error = cannotWrite(path, std::strerror(errno));
            return false;
        }
        // readlink adds no terminator and returns the length, so the buffer is cut to it.
        text.resize(size_t(length));
        // With `at` "out/a" and the link text "../b" this gives "out/../b"; the ".." is left for
        // realpath below.
        at = text.starts_with('/') ? text : folderOf(at) + "/" + text;
    }
    const std::string name = nameOf(at);
    if (name == "." || name == "..") {
        error = cannotWrite(path, std::strerror(EISDIR));
        return false;
    }
    // Only the folder is resolved, because realpath fails on a file that does not exist yet. The
    // links of the last name were followed above.
    if (!realFolder(folderOf(at), target.folder)) {
        error = cannotWrite(path, std::strerror(errno));
        return false;
    }
    // The root is special so that the result is "/name" and not "//name"; two spellings of one
    // file would not compare equal.
    target.real = (target.folder == "/" ? "" : target.folder) + "/" + name;
    if (target.exists) {
        if (S_ISDIR(target.st.st_mode)) {
            error = cannotWrite(path, std::strerror(EISDIR));
            return false;
        }
        if (!S_ISREG(target.st.st_mode)) {
            error =
                cannotWrite(path, std::string(kindOf(target.st.st_mode)) + ", not a regular file");
            return false;
        }
        // AT_EACCESS asks for the effective user, whose rights count when the file is really
        // written.
        if (faccessat(AT_FDCWD, target.real.c_str(), W_OK, AT_EACCESS) != 0) {
            error = cannotWrite(path, std::strerror(errno));
            return false;
        }
    }
    // The new file is made in the folder and renamed over the old one.
    if (faccessat(AT_FDCWD, target.folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        error = cannotWrite(
            path, "cannot create files in '" + folderOf(at) + "': " + std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace tarnel::cli::output
