#include "server/LogWriteVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace vorna::server {
namespace {

// A log's frame header is 24 bytes; its second word is the database's length in pages
// for the frame that ends a transaction, and zero for the others.
constexpr int kFrameHeader = 24;
// A transaction larger than this (a migration, say) is written on in pieces.
constexpr std::size_t kMaxHeld = 1 << 20;

sqlite3_vfs* Real(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

struct File {
    sqlite3_file base;  // first: SQLite sees a File as a sqlite3_file
    sqlite3_file* real;
    bool log;
    // Writes held for the log, the bytes from `heldAt` on, and whether the last write was
    // the header of a transaction's last frame, whose page comes next.
    std::vector<unsigned char> held;
    sqlite3_int64 heldAt = 0;
    bool endsTransaction = false;
};

// The real file follows ours in the same allocation (SQLite's are 8-byte aligned).
constexpr std::size_t kRealAt = (sizeof(File) + 7) & ~std::size_t{7};

File& Of(sqlite3_file* file) { return *reinterpret_cast<File*>(file); }
const sqlite3_io_methods& RealMethods(sqlite3_file* file) { return *Of(file).real->pMethods; }

// Writes what is held, in pieces no larger than SQLite's file layer writes at once (it
// takes no more than 128 KiB a call). A failure drops it: it belongs to the transaction
// that fails with it.
int Flush(File& file) {
    constexpr std::size_t kPiece = 64 << 10;
    int rc = SQLITE_OK;
    for (std::size_t at = 0; at < file.held.size() && rc == SQLITE_OK; at += kPiece) {
        const std::size_t size = std::min(kPiece, file.held.size() - at);
        rc = file.real->pMethods->xWrite(file.real, file.held.data() + at, static_cast<int>(size),
                                         file.heldAt + static_cast<sqlite3_int64>(at));
    }
    file.held.clear();
    return rc;
}

int Close(sqlite3_file* file) {
    File& self = Of(file);
    const int flushed = Flush(self);
    const int rc = self.real->pMethods->xClose(self.real);
    self.~File();
    return flushed != SQLITE_OK ? flushed : rc;
}

int Read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    if (const int rc = Flush(Of(file)); rc != SQLITE_OK) return rc;
    return RealMethods(file).xRead(Of(file).real, data, amount, offset);
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    File& self = Of(file);
    if (!self.log) return RealMethods(file).xWrite(self.real, data, amount, offset);
    const auto* bytes = static_cast<const unsigned char*>(data);
    const sqlite3_int64 heldEnd = self.heldAt + static_cast<sqlite3_int64>(self.held.size());
    if (!self.held.empty() && offset >= self.heldAt && offset + amount <= heldEnd) {
        // A frame written again within its transaction.
        std::memcpy(self.held.data() + (offset - self.heldAt), bytes, static_cast<std::size_t>(amount));
        return SQLITE_OK;
    }
    if (self.held.empty() || offset != heldEnd) {
        if (const int rc = Flush(self); rc != SQLITE_OK) return rc;
        self.heldAt = offset;
    }
    try {
        self.held.insert(self.held.end(), bytes, bytes + amount);
    } catch (const std::bad_alloc&) {
        return SQLITE_NOMEM;  // the transaction fails; nothing is thrown through SQLite
    }
    // The transaction's last page: it must be in the file before SQLite tells readers the
    // transaction is there, and a failure to write it must fail the commit.
    const bool last = self.endsTransaction && amount != kFrameHeader;
    self.endsTransaction = amount == kFrameHeader && (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
    return last || self.held.size() >= kMaxHeld ? Flush(self) : SQLITE_OK;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    if (const int rc = Flush(Of(file)); rc != SQLITE_OK) return rc;
    return RealMethods(file).xTruncate(Of(file).real, size);
}

int Sync(sqlite3_file* file, int flags) {
    if (const int rc = Flush(Of(file)); rc != SQLITE_OK) return rc;
    return RealMethods(file).xSync(Of(file).real, flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    if (const int rc = Flush(Of(file)); rc != SQLITE_OK) return rc;
    return RealMethods(file).xFileSize(Of(file).real, size);
}

int Lock(sqlite3_file* file, int level) { return RealMethods(file).xLock(Of(file).real, level); }
int Unlock(sqlite3_file* file, int level) { return RealMethods(file).xUnlock(Of(file).real, level); }
int CheckReservedLock(sqlite3_file* file, int* out) { return RealMethods(file).xCheckReservedLock(Of(file).real, out); }

int FileControl(sqlite3_file* file, int op, void* arg) {
    if (const int rc = Flush(Of(file)); rc != SQLITE_OK) return rc;
    return RealMethods(file).xFileControl(Of(file).real, op, arg);
}

int SectorSize(sqlite3_file* file) { return RealMethods(file).xSectorSize(Of(file).real); }
int DeviceCharacteristics(sqlite3_file* file) { return RealMethods(file).xDeviceCharacteristics(Of(file).real); }

int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    return RealMethods(file).xShmMap(Of(file).real, region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return RealMethods(file).xShmLock(Of(file).real, offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) { RealMethods(file).xShmBarrier(Of(file).real); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return RealMethods(file).xShmUnmap(Of(file).real, deleteFlag); }
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    return RealMethods(file).xFetch(Of(file).real, offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return RealMethods(file).xUnfetch(Of(file).real, offset, page);
}

// Our methods in the real file's version, so SQLite calls only what the real file has.
constexpr sqlite3_io_methods MethodsOfVersion(int version) {
    sqlite3_io_methods methods{};
    methods.iVersion = version;
    methods.xClose = Close;
    methods.xRead = Read;
    methods.xWrite = Write;
    methods.xTruncate = Truncate;
    methods.xSync = Sync;
    methods.xFileSize = FileSize;
    methods.xLock = Lock;
    methods.xUnlock = Unlock;
    methods.xCheckReservedLock = CheckReservedLock;
    methods.xFileControl = FileControl;
    methods.xSectorSize = SectorSize;
    methods.xDeviceCharacteristics = DeviceCharacteristics;
    if (version >= 2) {
        methods.xShmMap = ShmMap;
        methods.xShmLock = ShmLock;
        methods.xShmBarrier = ShmBarrier;
        methods.xShmUnmap = ShmUnmap;
    }
    if (version >= 3) {
        methods.xFetch = Fetch;
        methods.xUnfetch = Unfetch;
    }
    return methods;
}
constexpr sqlite3_io_methods kMethods[] = {MethodsOfVersion(1), MethodsOfVersion(2), MethodsOfVersion(3)};

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* self = new (file) File{};
    self->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealAt);
    self->log = (flags & SQLITE_OPEN_WAL) != 0;
    const int rc = Real(vfs)->xOpen(Real(vfs), name, self->real, flags, outFlags);
    const sqlite3_io_methods* real = self->real->pMethods;
    if (rc != SQLITE_OK || !real || real->iVersion < 1) {
        if (real) real->xClose(self->real);
        // SQLite closes a file that failed to open only if it has methods; this one has none.
        self->~File();
        file->pMethods = nullptr;
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    file->pMethods = &kMethods[std::min(real->iVersion, 3) - 1];
    return SQLITE_OK;
}

int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) { return Real(vfs)->xDelete(Real(vfs), name, syncDir); }
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return Real(vfs)->xAccess(Real(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return Real(vfs)->xFullPathname(Real(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return Real(vfs)->xDlOpen(Real(vfs), name); }
void DlError(sqlite3_vfs* vfs, int size, char* out) { Real(vfs)->xDlError(Real(vfs), size, out); }
void (*DlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void) {
    return Real(vfs)->xDlSym(Real(vfs), library, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* library) { Real(vfs)->xDlClose(Real(vfs), library); }
int Randomness(sqlite3_vfs* vfs, int size, char* out) { return Real(vfs)->xRandomness(Real(vfs), size, out); }
int Sleep(sqlite3_vfs* vfs, int microseconds) { return Real(vfs)->xSleep(Real(vfs), microseconds); }
int CurrentTime(sqlite3_vfs* vfs, double* out) { return Real(vfs)->xCurrentTime(Real(vfs), out); }
int GetLastError(sqlite3_vfs* vfs, int size, char* out) { return Real(vfs)->xGetLastError(Real(vfs), size, out); }
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) { return Real(vfs)->xCurrentTimeInt64(Real(vfs), out); }

}  // namespace

const char* LogWriteVfs() {
    static constexpr const char* kName = "vorna-log-writes";
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        if (!real) return;
        static sqlite3_vfs vfs{};
        vfs.iVersion = std::min(real->iVersion, 2);  // no more than the real layer has
        vfs.szOsFile = static_cast<int>(kRealAt) + real->szOsFile;
        vfs.mxPathname = real->mxPathname;
        vfs.zName = kName;
        vfs.pAppData = real;
        vfs.xOpen = Open;
        vfs.xDelete = Delete;
        vfs.xAccess = Access;
        vfs.xFullPathname = FullPathname;
        vfs.xDlOpen = DlOpen;
        vfs.xDlError = DlError;
        vfs.xDlSym = DlSym;
        vfs.xDlClose = DlClose;
        vfs.xRandomness = Randomness;
        vfs.xSleep = Sleep;
        vfs.xCurrentTime = CurrentTime;
        vfs.xGetLastError = GetLastError;
        if (real->iVersion >= 2) vfs.xCurrentTimeInt64 = CurrentTimeInt64;
        sqlite3_vfs_register(&vfs, 0);
    });
    return sqlite3_vfs_find(kName) ? kName : nullptr;
}

}  // namespace vorna::server
