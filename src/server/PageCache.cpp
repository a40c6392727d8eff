#include "server/PageCache.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <unordered_set>

namespace vorna::server {
namespace {

sqlite3_pcache_methods2 gInner{};

// More new pages than this between two truncations (a file growing fast, or a connection
// that only reads and never truncates) and the next truncation is the inner cache's again.
constexpr std::size_t kMostFollowed = 256;

// One connection's cache; SQLite uses each from one thread at a time.
struct Cache {
    sqlite3_pcache* inner = nullptr;
    // Every page in the cache numbered `limit` or more is in `past`, unless `lost`.
    unsigned limit = 0;
    std::unordered_set<unsigned> past;
    bool lost = false;

    void Add(unsigned key) {
        if (key < limit || lost) return;
        if (past.size() >= kMostFollowed) {
            lost = true;
            past.clear();
            return;
        }
        past.insert(key);
    }
};

Cache& Of(sqlite3_pcache* cache) { return *reinterpret_cast<Cache*>(cache); }

int Init(void*) { return gInner.xInit ? gInner.xInit(gInner.pArg) : SQLITE_OK; }

void Shutdown(void*) {
    if (gInner.xShutdown) gInner.xShutdown(gInner.pArg);
}

sqlite3_pcache* Create(int pageSize, int extraSize, int purgeable) {
    auto* cache = new (std::nothrow) Cache;
    if (!cache) return nullptr;
    cache->inner = gInner.xCreate(pageSize, extraSize, purgeable);
    if (!cache->inner) {
        delete cache;
        return nullptr;
    }
    return reinterpret_cast<sqlite3_pcache*>(cache);
}

void Cachesize(sqlite3_pcache* cache, int pages) { gInner.xCachesize(Of(cache).inner, pages); }

int Pagecount(sqlite3_pcache* cache) { return gInner.xPagecount(Of(cache).inner); }

sqlite3_pcache_page* Fetch(sqlite3_pcache* cache, unsigned key, int create) {
    Cache& self = Of(cache);
    sqlite3_pcache_page* page = gInner.xFetch(self.inner, key, create);
    // A page found without creating it was added when it was made.
    if (page && create) self.Add(key);
    return page;
}

void Unpin(sqlite3_pcache* cache, sqlite3_pcache_page* page, int discard) {
    // A discarded page stays in `past`: one truncation too many passed on, never one too few.
    gInner.xUnpin(Of(cache).inner, page, discard);
}

void Rekey(sqlite3_pcache* cache, sqlite3_pcache_page* page, unsigned oldKey, unsigned newKey) {
    Cache& self = Of(cache);
    gInner.xRekey(self.inner, page, oldKey, newKey);
    self.past.erase(oldKey);
    self.Add(newKey);
}

void Truncate(sqlite3_pcache* cache, unsigned limit) {
    Cache& self = Of(cache);
    const bool pagesPast =
        self.lost || limit < self.limit ||
        std::any_of(self.past.begin(), self.past.end(), [limit](unsigned key) { return key >= limit; });
    if (pagesPast) gInner.xTruncate(self.inner, limit);
    self.limit = limit;
    self.past.clear();
    self.lost = false;
}

void Destroy(sqlite3_pcache* cache) {
    gInner.xDestroy(Of(cache).inner);
    delete &Of(cache);
}

void Shrink(sqlite3_pcache* cache) { gInner.xShrink(Of(cache).inner); }

}  // namespace

bool InstallPageCache() {
    static const bool installed = [] {
        if (sqlite3_config(SQLITE_CONFIG_GETPCACHE2, &gInner) != SQLITE_OK || !gInner.xCreate) return false;
        static const sqlite3_pcache_methods2 kOurs = {
            1, nullptr, Init, Shutdown, Create, Cachesize, Pagecount, Fetch, Unpin, Rekey, Truncate, Destroy, Shrink,
        };
        return sqlite3_config(SQLITE_CONFIG_PCACHE2, &kOurs) == SQLITE_OK;
    }();
    return installed;
}

}  // namespace vorna::server
