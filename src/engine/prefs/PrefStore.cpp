#include "engine/prefs/PrefStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fmt/format.h>

#include <limits>
#include <map>

#include "engine/core/Log.h"

namespace vorna {
namespace {

constexpr const char* kFileName = "prefs.sqlite3";
// Another process on the same profile (a second game window, a tool) only ever holds the
// lock for one small transaction.
constexpr int kBusyTimeoutMs = 5000;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// A null pointer would bind SQL NULL, and an empty text is a value of its own.
const char* NonNull(std::string_view text) { return text.data() ? text.data() : ""; }

void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text64(s, index, NonNull(text), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    const int size = sqlite3_column_bytes(s, column);
    return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

// The folder entry of a new file must reach the disk too, or a power cut can lose the
// whole store right after its first write.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

struct PrefStore::Impl {
    std::string file;
    Db db;  // declared before the statements so they are finalized first
    Statement setInt, setText, erase, eraseAll;
    std::map<std::string, PrefValue, std::less<>> cache;

    std::string Error(std::string_view what) const {
        return fmt::format("preference store {}: {}: {}", file, what, sqlite3_errmsg(db.get()));
    }

    bool Exec(const char* sql) { return sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Runs a pragma that answers with one text row and returns that row.
    std::optional<std::string> Pragma(const char* sql) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql, -1, &raw, nullptr) != SQLITE_OK) return std::nullopt;
        Statement s(raw);
        if (sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
        return ColumnText(s.get(), 0);
    }

    bool Prepare(Statement& out, const char* sql) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        out.reset(raw);
        return rc == SQLITE_OK;
    }

    bool Load() {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db.get(), "SELECT key, int, text FROM prefs", -1, &raw, nullptr) != SQLITE_OK)
            return false;
        Statement s(raw);
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            std::string key = ColumnText(s.get(), 0);
            if (sqlite3_column_type(s.get(), 1) == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(s.get(), 1);
                if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                    continue;
                cache.insert_or_assign(std::move(key), static_cast<std::int32_t>(v));
            } else if (sqlite3_column_type(s.get(), 2) != SQLITE_NULL) {
                cache.insert_or_assign(std::move(key), ColumnText(s.get(), 2));
            }
        }
        return rc == SQLITE_DONE;
    }

    // Each statement is its own transaction, synced before it returns. A failed write keeps
    // the value for this session (the game goes on) and says loudly that it is not saved.
    void Run(sqlite3_stmt* s, std::string_view key) {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) Log::Error(Error(fmt::format("could not save \"{}\"", key)));
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }

    template <typename T>
    void Remember(std::string_view key, T value) {
        if (auto it = cache.find(key); it != cache.end())
            it->second = std::move(value);
        else
            cache.emplace(std::string(key), std::move(value));
    }
};

std::unique_ptr<PrefStore> PrefStore::Open(const std::filesystem::path& folder, std::string* error) {
    auto impl = std::make_unique<Impl>();
    const std::filesystem::path path = folder / kFileName;
    impl->file = path.string();
    auto fail = [&](std::string message) -> std::unique_ptr<PrefStore> {
        if (error) *error = std::move(message);
        return nullptr;
    };

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail(fmt::format("preference store {}: cannot create its folder: {}", impl->file, ec.message()));
    const bool isNew = !std::filesystem::exists(path, ec);

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(impl->file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    impl->db.reset(raw);
    if (rc != SQLITE_OK) {
        if (!raw) return fail(fmt::format("preference store {}: {}", impl->file, sqlite3_errstr(rc)));
        return fail(impl->Error("cannot open"));
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    // The first read of the header is where a file that is not a database shows itself.
    const auto mode = impl->Pragma("PRAGMA journal_mode=WAL");
    if (!mode) return fail(impl->Error("cannot read"));
    if (*mode != "wal")
        Log::Warning(fmt::format("preference store {}: journal mode {} (no WAL on this file system)", impl->file, *mode));
    if (!impl->Exec("PRAGMA synchronous=FULL")) return fail(impl->Error("cannot set synchronous writes"));
    const auto check = impl->Pragma("PRAGMA quick_check");
    if (!check) return fail(impl->Error("cannot check"));
    if (*check != "ok") return fail(fmt::format("preference store {}: damaged: {}", impl->file, *check));

    if (!impl->Exec("CREATE TABLE IF NOT EXISTS prefs ("
                    " key TEXT PRIMARY KEY NOT NULL,"
                    " int INTEGER CHECK (int BETWEEN -2147483648 AND 2147483647),"
                    " text TEXT,"
                    " CHECK ((int IS NULL) <> (text IS NULL))"
                    ") WITHOUT ROWID"))
        return fail(impl->Error("cannot create its table"));
    if (isNew) SyncFolder(folder);

    if (!impl->Prepare(impl->setInt, "INSERT OR REPLACE INTO prefs (key, int, text) VALUES (?1, ?2, NULL)") ||
        !impl->Prepare(impl->setText, "INSERT OR REPLACE INTO prefs (key, int, text) VALUES (?1, NULL, ?2)") ||
        !impl->Prepare(impl->erase, "DELETE FROM prefs WHERE key = ?1") ||
        !impl->Prepare(impl->eraseAll, "DELETE FROM prefs"))
        return fail(impl->Error("unexpected table layout"));
    if (!impl->Load()) return fail(impl->Error("cannot read"));

    return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PrefStore::~PrefStore() = default;

bool PrefStore::HasKey(std::string_view key) const { return impl_->cache.find(key) != impl_->cache.end(); }

std::int32_t PrefStore::GetInt(std::string_view key, std::int32_t absent) const {
    const auto it = impl_->cache.find(key);
    if (it == impl_->cache.end()) return absent;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : absent;
}

std::string PrefStore::GetString(std::string_view key, std::string_view absent) const {
    const auto it = impl_->cache.find(key);
    if (it == impl_->cache.end()) return std::string(absent);
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(absent);
}

void PrefStore::SetInt(std::string_view key, std::int32_t value) {
    sqlite3_stmt* s = impl_->setInt.get();
    BindText(s, 1, key);
    sqlite3_bind_int(s, 2, value);
    impl_->Run(s, key);
    impl_->Remember(key, value);
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
    sqlite3_stmt* s = impl_->setText.get();
    BindText(s, 1, key);
    BindText(s, 2, value);
    impl_->Run(s, key);
    impl_->Remember(key, std::string(value));
}

void PrefStore::SetInts(std::initializer_list<std::pair<std::string_view, std::int32_t>> values) {
    if (!impl_->Exec("BEGIN IMMEDIATE")) {
        Log::Error(impl_->Error("could not start a transaction"));
        return;
    }
    bool ok = true;
    sqlite3_stmt* s = impl_->setInt.get();
    for (const auto& [key, value] : values) {
        BindText(s, 1, key);
        sqlite3_bind_int(s, 2, value);
        ok = sqlite3_step(s) == SQLITE_DONE && ok;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    if (!ok || !impl_->Exec("COMMIT")) {
        Log::Error(impl_->Error("could not save a group of values"));
        impl_->Exec("ROLLBACK");
    }
    // Like a single failed write: the session goes on with the new values.
    for (const auto& [key, value] : values) impl_->Remember(key, value);
}

void PrefStore::DeleteKey(std::string_view key) {
    sqlite3_stmt* s = impl_->erase.get();
    BindText(s, 1, key);
    impl_->Run(s, key);
    if (const auto it = impl_->cache.find(key); it != impl_->cache.end()) impl_->cache.erase(it);
}

void PrefStore::DeleteAll() {
    impl_->Run(impl_->eraseAll.get(), "*");
    impl_->cache.clear();
}

// Every write has already committed and reached the disk.
void PrefStore::Save() {}

std::vector<std::pair<std::string, PrefValue>> PrefStore::All() const {
    return {impl_->cache.begin(), impl_->cache.end()};
}

std::optional<PrefValue> PrefStore::Get(std::string_view key) const {
    const auto it = impl_->cache.find(key);
    if (it == impl_->cache.end()) return std::nullopt;
    return it->second;
}

}  // namespace vorna
