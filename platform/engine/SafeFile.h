#pragma once
// The one crash-safe writer every game file goes through.
//
// Write puts the bytes into a uniquely named temporary file in the same folder ("<name>.tmp-<pid>-<n>"),
// flushes and fsyncs it, keeps the current file as the backup "<name>.bak", renames the temporary file
// over "<name>" and fsyncs the folder. A crash or a full disk at any point leaves either the old or the
// new content readable, never a torn file: Read falls back to the backup while the main file is missing,
// and temporary files left by a crashed run are ignored by readers and removed by the next Write or Delete.
//
// Failures (unwritable folder, full disk, a path that is a folder) answer false or nullopt with an error
// line in the log; a failed Write leaves the old file and its backup untouched. Thread-safe.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class SafeFile {
public:
    // Replaces the file's content; creates missing parent folders. The previous content, if any, becomes
    // the backup.
    static bool Write(const std::string& path, std::string_view bytes);

    // The main file's content, or the backup's when the main file is missing or cannot be read.
    static std::optional<std::string> Read(const std::string& path);
    // Only the backup (the content before the last Write), for a caller that found the main file damaged.
    static std::optional<std::string> ReadBackup(const std::string& path);

    // True when Read would find something: the main file or its backup.
    static bool Exists(const std::string& path);
    static bool HasBackup(const std::string& path);
    // Removes the file, its backup and temporary files left by crashed writes. True when nothing is left.
    static bool Delete(const std::string& path);

    // Renames a damaged file to "<name>.damaged-<UTC yyyyMMdd-HHmmss>[-n]" so it is kept for inspection
    // and no longer read; never deletes. Answers the new path, or nullopt when there was no file or the
    // rename failed (logged). Works on the backup path too. Without `logged` only a failure is logged: for
    // a caller that names the new path in a line of its own.
    static std::optional<std::string> KeepAside(const std::string& path, bool logged = true);

    static std::string BackupPath(const std::string& path) { return path + ".bak"; }

    // Checks one copy's bytes: true when the caller can use them, else false with the reason in `why`.
    using StoredCheck = std::function<bool(const std::string& bytes, std::string& why)>;
    enum class Stored { Missing, Main, Backup, Lost };
    // Reads a stored file whose content the caller checks: the main file, else (missing, unreadable or
    // refused by `use`) its backup. Each refused copy is kept aside as KeepAside does. When a copy was
    // refused, exactly one error line is logged, beginning with `what`: "<what>: <path> is damaged (<why>),
    // kept aside as <aside>; read the copy before the last save", or, when no copy was usable, the damaged
    // copies and then `whenLost`. Answers which copy `use` took, Missing when there was none, Lost when
    // there were copies and none was usable.
    static Stored ReadStored(const std::string& path, std::string_view what, const StoredCheck& use,
                             std::string_view whenLost = "starting with defaults");
    // Write, and when the file has no backup afterwards (its first write), make one of the same content, so
    // that a copy is kept from the start: for files written seldom and read on every start.
    static bool WriteWithBackup(const std::string& path, std::string_view bytes);
};

}  // namespace engine
