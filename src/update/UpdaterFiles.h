#pragma once

#include <QString>

// File work of the self-update.
namespace Updater {

// A new, empty folder of its own in the system's temporary folder, readable only by this user
// (mkdtemp, 0700). Raises UpdaterException when none can be made.
QString getTemporaryFolder();

// The MD5 digest of the file as 32 upper-case hexadecimal digits, read in pieces of 1,000,000
// bytes; empty when the file cannot be read.
QString HashOfFile(const QString& path);
// The same with SHA-256 (64 digits).
QString SHA256OfFile(const QString& path);

// Whether the item itself may be changed (for the superuser: whether it has its write bit).
bool IsWriteable(const QString& path);

// Whether the item may be changed: for a writeable folder, every entry at every depth too.
// Breadth-first with a work list; false for an empty path.
bool IsWriteableRecursive(const QString& path);

// Removes a file, or a folder with everything in it; a symbolic link is removed, not followed.
// Nothing happens for an item that is missing or not writeable, and what cannot be removed
// stays, with the folders above it.
void DeleteRecursive(const QString& path);

// The running program's executable file, and the folder that holds it and its companion files
// (what an update replaces). Tests and the application may name another.
QString TrueExecutableFile();
QString ApplicationFolder();
void setExecutableFile(const QString& path);

}  // namespace Updater
