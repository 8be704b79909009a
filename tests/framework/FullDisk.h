#pragma once

// SQLite's files in this process on a disk that can fill up: while full,
// every write to a file fails as the operating system fails it when the
// disk is full. Writes of a transaction wait in SQLite's page cache until
// it commits, so the failure comes at COMMIT, as it does on a real disk.
// Installed once as the process's default file layer, before any database
// is opened.
class FullDisk
{
public:
    static void install();
    static void setFull(bool full);
};
