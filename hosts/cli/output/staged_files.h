// The output files of one command, written all or nothing.
//
//   StagedFiles files;
//   files.addInput(script, "--script", error);        // no output may be written over it
//   files.claim(labels, "--labels", kText, error);    // checked before any work is done
//   ... the work ...
//   files.stage(labels, writeLabels, error);          // written to a temporary file
//   files.commit(error);                              // every file moved into place, or none
//
// An output that exists must be a regular file we may write; a symbolic link is followed and
// its target replaced, which keeps its permission bits (and owner, where we may set it). "-"
// is standard output for a text output. No two outputs, and no output and input, may be one
// file (device and inode where it exists, else its real path). Temporary files are named
// ".tarnel-XXXXXX" in the target's folder (always within the file-name limit) and removed on
// every failure, on destruction, and when SIGINT or SIGTERM ends the program. While any
// StagedFiles exists, SIGPIPE and SIGXFSZ are ignored, so that writes past a closed pipe or a
// file size limit fail as errors instead of ending the program with temporary files left.
// Every error message names the file (or folder) that failed.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace tarnel::cli {

class StagedFiles {
public:
    enum Kind { kBinary, kText };  // only a text may go to standard output
    using Writer = std::function<bool(FILE*)>;

    StagedFiles();
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // A file the command reads; `role` names it in messages ("--script").
    void addInput(const std::string& path, const std::string& role);
    // Checks `path` as the target of one output named `role` in messages ("--labels").
    bool claim(const std::string& path, const std::string& role, Kind kind, std::string& error);
    // A folder for outputs named only when the work is done, created now when missing (and
    // removed again unless the files are committed).
    bool claimDirectory(const std::string& path, const std::string& role, std::string& error);

    // Writes the output at `path` (claimed now as a binary output if it was not) to its
    // temporary file.
    bool stage(const std::string& path, const Writer& write, std::string& error);
    // Writes a file for the claimed folder `directory` now; `id` names it for `nameStaged`.
    bool stageInto(const std::string& directory, const Writer& write, size_t& id,
                   std::string& error);
    // Gives the file `id` its name in its folder, checked as `claim` checks a target.
    bool nameStaged(size_t id, const std::string& name, std::string& error);

    // Moves every staged file into place, then writes standard output. If any step fails,
    // every file already moved is put back as it was.
    bool commit(std::string& error);

private:
    struct Claim;
    struct Staged;
    Claim* find(const std::string& path);
    bool checkUnique(const Claim& claim, std::string& error) const;
    bool writeTemp(const std::string& folder, const std::string& shownPath, const Writer& write,
                   const struct stat* keep, Staged& staged, std::string& error);
    void rollBack(size_t moved);

    std::list<Claim> claims_;  // stable addresses: staged files point at their claim
    std::list<Claim> inputs_;
    std::vector<std::unique_ptr<Staged>> staged_;
};

}  // namespace tarnel::cli
