/*
 * Keeps typed key-value pairs in one SQLite file and mirrors them in a map in memory. Open works
 * in a fixed order: open the file, set its modes, check it, create the tables, prepare the
 * statements, then fill the map through Load. After that the key lookups read just the map, while
 * writes run a prepared statement and then update the map. ApplyOnce also uses a second table, the
 * ledger, which is not mirrored and is queried directly. The prepared statements are shared
 * between calls, so a method that steps one must reset it before it is used again.
 */
#include "engine/prefs/PrefStore.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <limits>
#include <map>

#include "engine/core/Log.h"

namespace vorna {
namespace {

constexpr const char* kFileName = "prefs.sqlite3";
// Suffixes SQLite appends to the database name for its write-ahead log and shared-memory index;
// SetAside moves these along with the main file.
constexpr const char* kSideFiles[] = {"-wal", "-shm"};

// What SQLite's answer says about the file itself.
bool SaysDamaged(int code) {
    // Extended result codes keep the primary code in their low eight bits: SQLITE_CORRUPT_VTAB is
    // 267, and 267 & 0xff is 11, which is SQLITE_CORRUPT. Without the mask such a variant would
    // not count as damage.
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A row that breaks the table's own rules is the row's fault, not the file's: the loader
// skips such rows. Anything else the check reports is damage.
bool IsRowRuleMessage(const std::string& line) {
    // rfind with position 0 can match only at the start, so this is a prefix test; the table and
    // column names that follow in the message do not matter.
    return line.rfind("CHECK constraint failed", 0) == 0 || line.rfind("NULL value in", 0) == 0 ||
           line.rfind("NOT NULL constraint failed", 0) == 0;
}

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

// SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so the text must stay alive
// until the statement has been stepped and its bindings cleared. The callers here do both before
// their arguments go away.
void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text64(s, index, NonNull(text), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// The text is fetched before its size because fetching may convert the value to UTF-8, and the
// size must be that of the converted form. Building from pointer and length keeps embedded zero
// bytes; SQL NULL becomes an empty string.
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

// Owns the connection, the statements and the map. The transparent comparator std::less<> lets the
// map be searched with a string_view without building a std::string.
struct PrefStore::Impl {
    std::string file;
    Db db;  // declared before the statements so they are finalized first
    Statement setInt, setText, erase, eraseAll, record, isRecorded, ledger;
    std::map<std::string, PrefValue, std::less<>> cache;

    // Adds the connection's latest error text, so call it right after the failing step, before
    // another SQLite call replaces that text.
    std::string Error(std::string_view what) const {
        return fmt::format("preference store {}: {}: {}", file, what, sqlite3_errmsg(db.get()));
    }

    bool Exec(const char* sql) { return sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Runs a pragma that answers with one text row and returns that row.
    std::optional<std::string> Pragma(const char* sql) {
        auto rows = PragmaRows(sql);
        if (!rows || rows->empty()) return std::nullopt;
        return rows->front();
    }
    std::optional<std::vector<std::string>> PragmaRows(const char* sql) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql, -1, &raw, nullptr) != SQLITE_OK) return std::nullopt;
        Statement s(raw);
        std::vector<std::string> rows;
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) rows.push_back(ColumnText(s.get(), 0));
        // The loop also ends on an error, and rows gathered so far would look like a full answer;
        // only SQLITE_DONE proves the end was reached.
        if (rc != SQLITE_DONE) return std::nullopt;
        return rows;
    }

    bool Prepare(Statement& out, const char* sql) {
        sqlite3_stmt* raw = nullptr;
        // The persistent flag tells SQLite that the statement will be kept and reused for a long
        // time. On failure raw is null, so out ends up empty.
        const int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        out.reset(raw);
        return rc == SQLITE_OK;
    }

    // Copies the prefs table into the map, taking the type from whichever column is filled. Rows
    // that fit neither type are skipped, and a read that stops early returns false so that Open
    // fails instead of starting with part of the data.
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
                // The table's CHECK does not protect against rows stored in breach of it, so the
                // range is tested again before narrowing: 2147483648 is one above the maximum and
                // is skipped instead of wrapping to a negative number.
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
        // A statement must be reset before it can be bound again, and clearing the bindings drops
        // the pointers to the caller's text. Both happen after a failure too, so the next write
        // starts fresh.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }

    // One step of a statement inside a larger transaction; false on any failure.
    static int Step(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc;
    }

    // The value may be an integer, a string or a whole PrefValue. Assigning over an existing entry
    // also changes its type when needed, and a key string is built only for a new entry.
    template <typename T>
    void Remember(std::string_view key, T value) {
        if (auto it = cache.find(key); it != cache.end())
            it->second = std::move(value);
        else
            cache.emplace(std::string(key), std::move(value));
    }
};

// Each step returns through fail, which fills both outputs; the unique_ptr then closes whatever
// was opened. busyTimeoutMs is how long SQLite keeps retrying a locked database before it gives
// up.
std::unique_ptr<PrefStore> PrefStore::Open(const std::filesystem::path& folder, std::string* error, Failure* failure,
                                           int busyTimeoutMs) {
    auto impl = std::make_unique<Impl>();
    const std::filesystem::path path = folder / kFileName;
    impl->file = path.string();
    if (failure) *failure = Failure::None;
    // The kind follows SQLite's own answer to the last call.
    auto fail = [&](std::string message, bool damaged = false) -> std::unique_ptr<PrefStore> {
        if (error) *error = std::move(message);
        if (failure)
            *failure = damaged || (impl->db && SaysDamaged(sqlite3_extended_errcode(impl->db.get())))
                           ? Failure::Damaged
                           : Failure::Unavailable;
        return nullptr;
    };

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail(fmt::format("preference store {}: cannot create its folder: {}", impl->file, ec.message()));
    // Asked before the open below, which creates the file and would make the answer false every
    // time.
    const bool isNew = !std::filesystem::exists(path, ec);

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(impl->file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands back a handle even when opening fails, and it must still be closed, so
    // it is owned before rc is looked at. A null handle has no error text of its own, hence
    // sqlite3_errstr.
    impl->db.reset(raw);
    if (rc != SQLITE_OK) {
        if (!raw) return fail(fmt::format("preference store {}: {}", impl->file, sqlite3_errstr(rc)));
        return fail(impl->Error("cannot open"));
    }
    sqlite3_busy_timeout(raw, busyTimeoutMs);

    // The first read of the header is where a file that is not a database shows itself.
    const auto mode = impl->Pragma("PRAGMA journal_mode=WAL");
    if (!mode) return fail(impl->Error("cannot read"));
    if (*mode != "wal")
        Log::Warning(
            fmt::format("preference store {}: journal mode {} (no WAL on this file system)", impl->file, *mode));
    // In WAL mode FULL syncs the log at each commit. A lower level could lose the latest commits
    // in a power cut, and Save relies on them being on disk already.
    if (!impl->Exec("PRAGMA synchronous=FULL")) return fail(impl->Error("cannot set synchronous writes"));
    // Runs before the tables are created, so a file that fails it gets no new tables. A sound file
    // answers with the single row "ok".
    const auto check = impl->PragmaRows("PRAGMA quick_check");
    if (!check) return fail(impl->Error("cannot check"));
    for (const std::string& line : *check) {
        if (line == "ok") continue;
        if (IsRowRuleMessage(line)) {
            Log::Warning(fmt::format("preference store {}: {} (that row reads as absent)", impl->file, line));
            continue;
        }
        return fail(fmt::format("preference store {}: damaged: {}", impl->file, line), true);
    }

    // The last CHECK demands exactly one filled column: int 5 with a NULL text gives 0 <> 1 and
    // passes, while two NULLs or two values compare equal and are refused. A table that already
    // exists is left as it is.
    if (!impl->Exec("CREATE TABLE IF NOT EXISTS prefs ("
                    " key TEXT PRIMARY KEY NOT NULL,"
                    " int INTEGER CHECK (int BETWEEN -2147483648 AND 2147483647),"
                    " text TEXT,"
                    " CHECK ((int IS NULL) <> (text IS NULL))"
                    ") WITHOUT ROWID"))
        return fail(impl->Error("cannot create its table"));
    // A separate table, so that DELETE FROM prefs leaves the ledger alone. Its primary key is what
    // makes a repeated id fail in ApplyOnce.
    if (!impl->Exec("CREATE TABLE IF NOT EXISTS fulfilled ("
                    " id TEXT PRIMARY KEY NOT NULL,"
                    " note TEXT NOT NULL"
                    ") WITHOUT ROWID"))
        return fail(impl->Error("cannot create its ledger"));
    if (isNew) SyncFolder(folder);

    // Preparing needs the tables to exist, and it fails if an existing table lacks one of the
    // named columns. Both prefs inserts write NULL to the other column, so replacing an integer
    // with a text still meets the CHECK.
    if (!impl->Prepare(impl->setInt, "INSERT OR REPLACE INTO prefs (key, int, text) VALUES (?1, ?2, NULL)") ||
        !impl->Prepare(impl->setText, "INSERT OR REPLACE INTO prefs (key, int, text) VALUES (?1, NULL, ?2)") ||
        !impl->Prepare(impl->erase, "DELETE FROM prefs WHERE key = ?1") ||
        !impl->Prepare(impl->eraseAll, "DELETE FROM prefs") ||
        !impl->Prepare(impl->record, "INSERT INTO fulfilled (id, note) VALUES (?1, ?2)") ||
        !impl->Prepare(impl->isRecorded, "SELECT 1 FROM fulfilled WHERE id = ?1") ||
        !impl->Prepare(impl->ledger, "SELECT id FROM fulfilled ORDER BY id"))
        return fail(impl->Error("unexpected table layout"));
    if (!impl->Load()) return fail(impl->Error("cannot read"));

    return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

// Works on paths alone, without a connection. The main file moves first; if a side file then
// cannot follow, the moves already made are undone in reverse order.
bool PrefStore::SetAside(const std::filesystem::path& folder, const std::filesystem::path& aside, std::string* error) {
    namespace fs = std::filesystem;
    const fs::path file = folder / kFileName;
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        if (error) *error = fmt::format("cannot move {} to {}: {}", file.string(), aside.string(), ec.message());
        return false;
    }
    // The journal files hold committed writes of that file: they go with it, or back.
    std::vector<std::pair<fs::path, fs::path>> moved{{file, aside}};
    // A side file that does not exist is skipped, since SQLite may have removed both at its last
    // close.
    for (const char* side : kSideFiles) {
        const fs::path from = file.string() + side, to = aside.string() + side;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, to, ec);
        if (ec) {
            if (error) *error = fmt::format("cannot move {} to {}: {}", from.string(), to.string(), ec.message());
            std::error_code ignored;
            for (auto it = moved.rbegin(); it != moved.rend(); ++it) fs::rename(it->second, it->first, ignored);
            return false;
        }
        moved.push_back({from, to});
    }
    return true;
}

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PrefStore::~PrefStore() = default;

bool PrefStore::HasKey(std::string_view key) const { return impl_->cache.find(key) != impl_->cache.end(); }

std::int32_t PrefStore::GetInt(std::string_view key, std::int32_t absent) const {
    const auto it = impl_->cache.find(key);
    if (it == impl_->cache.end()) return absent;
    // No conversion takes place: for a key holding the text "5" this returns absent, although
    // HasKey is true.
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : absent;
}

std::string PrefStore::GetString(std::string_view key, std::string_view absent) const {
    const auto it = impl_->cache.find(key);
    if (it == impl_->cache.end()) return std::string(absent);
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(absent);
}

// The database is written first, then the map, which takes the new value whether or not Run could
// save it.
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
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not halfway through the group.
    if (!impl_->Exec("BEGIN IMMEDIATE")) {
        Log::Error(impl_->Error("could not start a transaction"));
        return;
    }
    bool ok = true;
    sqlite3_stmt* s = impl_->setInt.get();
    for (const auto& [key, value] : values) {
        BindText(s, 1, key);
        sqlite3_bind_int(s, 2, value);
        // The step stands left of && so that it runs for each pair even after a failure, while ok,
        // once false, stays false.
        ok = sqlite3_step(s) == SQLITE_DONE && ok;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    // After a failed step COMMIT is not tried. The ROLLBACK ends the transaction, which could
    // otherwise stay open and make the next BEGIN fail.
    if (!ok || !impl_->Exec("COMMIT")) {
        Log::Error(impl_->Error("could not save a group of values"));
        impl_->Exec("ROLLBACK");
    }
    // Like a single failed write: the session goes on with the new values.
    for (const auto& [key, value] : values) impl_->Remember(key, value);
}

// Deleting a missing key is no error: the DELETE matches no row and still finishes with
// SQLITE_DONE.
void PrefStore::DeleteKey(std::string_view key) {
    sqlite3_stmt* s = impl_->erase.get();
    BindText(s, 1, key);
    impl_->Run(s, key);
    if (const auto it = impl_->cache.find(key); it != impl_->cache.end()) impl_->cache.erase(it);
}

void PrefStore::DeleteAll() {
    // The statement has no parameters; "*" only stands in for the key in Run's error message.
    impl_->Run(impl_->eraseAll.get(), "*");
    impl_->cache.clear();
}

// The ledger row goes in first, so a repeated entry is found before any value is written. For a
// new entry with two writes the order is BEGIN, ledger row, two inserts, COMMIT, then the map.
LedgerResult PrefStore::ApplyOnce(std::string_view entry, std::string_view note, const std::vector<PrefWrite>& writes) {
    Impl& m = *impl_;
    if (!m.Exec("BEGIN IMMEDIATE")) {
        Log::Error(m.Error(fmt::format("could not start recording \"{}\"", entry)));
        return LedgerResult::Failed;
    }
    BindText(m.record.get(), 1, entry);
    BindText(m.record.get(), 2, note);
    const int rc = Impl::Step(m.record.get());
    // The insert is a plain one, without OR REPLACE, so an id already present ends here. The
    // rollback releases the write lock.
    if (rc == SQLITE_CONSTRAINT) {
        m.Exec("ROLLBACK");
        return LedgerResult::AlreadyRecorded;
    }
    bool ok = rc == SQLITE_DONE;
    for (const PrefWrite& w : writes) {
        if (!ok) break;
        if (const auto* i = std::get_if<std::int32_t>(&w.value)) {
            BindText(m.setInt.get(), 1, w.key);
            sqlite3_bind_int(m.setInt.get(), 2, *i);
            ok = Impl::Step(m.setInt.get()) == SQLITE_DONE;
        } else {
            BindText(m.setText.get(), 1, w.key);
            BindText(m.setText.get(), 2, std::get<std::string>(w.value));
            ok = Impl::Step(m.setText.get()) == SQLITE_DONE;
        }
    }
    if (!ok || !m.Exec("COMMIT")) {
        Log::Error(m.Error(fmt::format("could not record \"{}\"", entry)));
        m.Exec("ROLLBACK");
        return LedgerResult::Failed;
    }
    // Reached only after the commit. Unlike the single setters, a failed call leaves the map with
    // the old values.
    for (const PrefWrite& w : writes) m.Remember(w.key, w.value);
    return LedgerResult::Applied;
}

bool PrefStore::IsRecorded(std::string_view entry) const {
    BindText(impl_->isRecorded.get(), 1, entry);
    // A row means the entry exists; its content is not needed. Step resets the statement, so one
    // row is enough and no read stays open.
    return Impl::Step(impl_->isRecorded.get()) == SQLITE_ROW;
}

std::vector<std::string> PrefStore::LedgerEntries() const {
    std::vector<std::string> out;
    sqlite3_stmt* s = impl_->ledger.get();
    while (sqlite3_step(s) == SQLITE_ROW) out.push_back(ColumnText(s, 0));
    // Besides allowing the next call, the reset ends the read, which would otherwise hold back WAL
    // checkpoints.
    sqlite3_reset(s);
    return out;
}

const std::string& PrefStore::file() const { return impl_->file; }

// Every write has already committed and reached the disk.
void PrefStore::Save() {}

std::vector<std::pair<std::string, PrefValue>> PrefStore::All() const {
    // The map is ordered by key, which gives the sorted result. Ledger entries are not part of it.
    return {impl_->cache.begin(), impl_->cache.end()};
}

std::optional<PrefValue> PrefStore::Get(std::string_view key) const {
    const auto it = impl_->cache.find(key);
    if (it == impl_->cache.end()) return std::nullopt;
    return it->second;
}

}  // namespace vorna
