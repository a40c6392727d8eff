/*
 * Remembers the key each output file was made from, so that files still current can be skipped.
 * The digests boil programs, folders and files down to numbers fit for such keys. A Reuse loads
 * its manifest once, answers from the map in memory, and touches the disk copy again only in Save;
 * one mutex guards the map.
 */
#include "Reuse.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "Hash.h"

namespace gen {

namespace {

constexpr const char* kManifest = "/.made-from";

// Mixing b before the xor makes the order count: Combine(a, b) and Combine(b, a) differ, which a
// plain xor would not give.
uint64_t Combine(uint64_t a, uint64_t b) { return Mix64(a ^ Mix64(b)); }

}  // namespace

uint64_t FileDigest(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Combine(Fnv1a(bytes), bytes.size());
}

// On Linux this link leads to the running binary.
uint64_t ProgramDigest() { return FileDigest("/proc/self/exe"); }

uint64_t FolderDigest(const std::string& dir) {
    if (dir.empty()) return 0;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.is_regular_file(ec)) files.push_back(e.path());
    }
    // A directory is listed in no fixed order; unsorted, the same files could give different
    // digests.
    std::sort(files.begin(), files.end());
    uint64_t h = 0;
    for (const auto& f : files) h = Combine(Combine(h, Fnv1a(f.filename().string())), FileDigest(f.string()));
    return h;
}

// A line is a hex key, a space and the path up to the line's end, so paths may contain spaces.
// Without a manifest the map stays empty and nothing counts as fresh.
Reuse::Reuse(std::string outDir) : dir_(std::move(outDir)) {
    std::ifstream in(dir_ + kManifest);
    std::string path;
    uint64_t key = 0;
    while (in >> std::hex >> key >> std::ws && std::getline(in, path)) keys_[path] = key;
}

bool Reuse::Fresh(const std::string& path, uint64_t key) const {
    {
        std::lock_guard<std::mutex> lock(m_);
        auto it = keys_.find(path);
        if (it == keys_.end() || it->second != key) return false;
    }
    // Checked outside the lock, so a slow disk does not hold up other threads.
    std::error_code ec;
    return std::filesystem::is_regular_file(dir_ + "/" + path, ec);
}

void Reuse::Made(const std::string& path, uint64_t key) {
    std::lock_guard<std::mutex> lock(m_);
    keys_[path] = key;
}

void Reuse::Forget(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_);
    keys_.erase(path);
}

bool Reuse::Save() const {
    std::ostringstream out;
    {
        std::lock_guard<std::mutex> lock(m_);
        for (const auto& [path, key] : keys_) out << std::hex << key << ' ' << path << '\n';
    }
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    // Written beside the manifest and renamed over it, so a run that dies while writing leaves the
    // old one whole. The inner scope closes the stream before the rename.
    std::string tmp = dir_ + kManifest + ".new";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!(f << out.str())) return false;
    }
    std::filesystem::rename(tmp, dir_ + kManifest, ec);
    return !ec;
}

}  // namespace gen
