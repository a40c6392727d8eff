// Files that a run would write byte for byte as they are are left alone: after a change to
// one table only the pictures that depend on the changed rows are drawn again.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace gen {

// The running generator itself: a changed drawing rule changes every key.
uint64_t ProgramDigest();
// Names and contents of the regular files directly in a folder (0 for none).
uint64_t FolderDigest(const std::string& dir);
// One file's contents (0 when it cannot be read).
uint64_t FileDigest(const std::string& path);

// What made each file of an output folder, kept in the folder beside them.
class Reuse {
public:
    explicit Reuse(std::string outDir);
    // True when the file exists and was made from the same key.
    bool Fresh(const std::string& path, uint64_t key) const;
    void Made(const std::string& path, uint64_t key);
    // Before a file is written again: a run that stops half way leaves no stale key.
    void Forget(const std::string& path);
    // Keeps the entries of files this run did not touch (--only, --ids).
    bool Save() const;

private:
    std::string dir_;
    mutable std::mutex m_;
    std::map<std::string, uint64_t> keys_;
};

}  // namespace gen
