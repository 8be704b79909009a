/*
 * Puts a thin layer over SQLite's default VFS so that writes can be made to fail on demand.
 * install() registers the layer as the default, openFile() then gives each opened file this
 * layer's method table, and those methods pass calls on to the real file behind it. Only
 * fileWrite() looks at the flag that setFull() sets. Connections opened before install() bypass
 * the layer.
 */
#include "FullDisk.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace {

// Atomic, so one thread can switch it while SQLite writes on another.
std::atomic_bool full{false};
sqlite3_vfs *real = nullptr;
sqlite3_vfs layer;

// A file of the layer: its own header, the real file's state after it.
struct File
{
    // Has to come first: SQLite handles a File as a sqlite3_file and reads pMethods from its
    // start.
    sqlite3_file base;
};

// Adding one to the File pointer steps over the header, to the space szOsFile reserved for the
// real file.
sqlite3_file *realOf(sqlite3_file *file)
{
    return reinterpret_cast<sqlite3_file *>(reinterpret_cast<File *>(file) + 1);
}

int fileWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    if (full)
        return SQLITE_FULL;
    return realOf(file)->pMethods->xWrite(realOf(file), data, amount, offset);
}

// Everything else goes to the real file as it is.
const sqlite3_io_methods methods = {
    3,
    [](sqlite3_file *f) { return realOf(f)->pMethods->xClose(realOf(f)); },
    [](sqlite3_file *f, void *d, int n, sqlite3_int64 o) { return realOf(f)->pMethods->xRead(realOf(f), d, n, o); },
    fileWrite,
    [](sqlite3_file *f, sqlite3_int64 s) { return realOf(f)->pMethods->xTruncate(realOf(f), s); },
    [](sqlite3_file *f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); },
    [](sqlite3_file *f, sqlite3_int64 *s) { return realOf(f)->pMethods->xFileSize(realOf(f), s); },
    [](sqlite3_file *f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); },
    [](sqlite3_file *f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); },
    [](sqlite3_file *f, int *r) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), r); },
    [](sqlite3_file *f, int op, void *a) { return realOf(f)->pMethods->xFileControl(realOf(f), op, a); },
    [](sqlite3_file *f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); },
    [](sqlite3_file *f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); },
    [](sqlite3_file *f, int p, int s, int e, void volatile **m) {
        return realOf(f)->pMethods->xShmMap(realOf(f), p, s, e, m);
    },
    [](sqlite3_file *f, int o, int n, int flags) { return realOf(f)->pMethods->xShmLock(realOf(f), o, n, flags); },
    [](sqlite3_file *f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); },
    [](sqlite3_file *f, int d) { return realOf(f)->pMethods->xShmUnmap(realOf(f), d); },
    [](sqlite3_file *f, sqlite3_int64 o, int n, void **p) { return realOf(f)->pMethods->xFetch(realOf(f), o, n, p); },
    [](sqlite3_file *f, sqlite3_int64 o, void *p) { return realOf(f)->pMethods->xUnfetch(realOf(f), o, p); },
};

int openFile(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    // SQLite calls xClose on a file whose pMethods is set even when the open failed, so it stays
    // null until the real open succeeds.
    file->pMethods = nullptr;
    const int opened = real->xOpen(real, name, realOf(file), flags, outFlags);
    if (opened == SQLITE_OK && realOf(file)->pMethods)
        file->pMethods = &methods;
    return opened;
}

} // namespace

void FullDisk::install()
{
    // A second pass would find the layer itself as the default, and openFile() would then call
    // itself without end.
    if (real)
        return;
    real = sqlite3_vfs_find(nullptr);
    // The copy keeps the real VFS's other entries, such as deleting files and telling the time.
    std::memcpy(&layer, real, sizeof layer);
    layer.zName = "velmora-full-disk";
    // SQLite allocates this many bytes per file: an 8-byte header before a 120-byte real file
    // makes 128.
    layer.szOsFile = int(sizeof(File)) + real->szOsFile;
    layer.xOpen = openFile;
    sqlite3_vfs_register(&layer, 1);
}

void FullDisk::setFull(bool on)
{
    full = on;
}
