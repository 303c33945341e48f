#include "platform/engine/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Serialises the rename steps of concurrent writers in this process.
std::mutex& RenameMutex() {
    static std::mutex m;
    return m;
}

std::string ErrorText(int err) { return std::strerror(err); }

void Fail(std::string_view what, const std::string& path, int err) {
    Log::Error("SafeFile: " + std::string(what) + " " + path + ": " + ErrorText(err));
}

std::string FolderOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

std::string NameOf(const std::string& path) { return fs::path(path).filename().string(); }

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsPresent(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string UniqueSuffix() {
    static std::atomic<unsigned long> counter{0};
    return std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

bool WriteAll(int fd, std::string_view bytes, int& err) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// fsync of the folder makes the renames durable. Some file systems cannot sync a folder (EINVAL); the
// renames are then as durable as that file system allows.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        Log::Warning("SafeFile: cannot open folder " + folder + " to sync it: " + ErrorText(errno));
        return;
    }
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        Log::Warning("SafeFile: cannot sync folder " + folder + ": " + ErrorText(errno));
    }
    ::close(fd);
}

// Removes temporary files of this name left by writers of other processes (a crashed earlier run).
// Temporary files of this process belong to writes in progress on other threads.
void RemoveStaleTemps(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string name = NameOf(path);
    const std::string own = "-" + std::to_string(::getpid()) + "-";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    for (dirent* e = ::readdir(dir); e; e = ::readdir(dir)) {
        std::string_view entry = e->d_name;
        for (std::string prefix : {name + ".tmp-", name + ".bak.tmp-"}) {
            if (entry.size() <= prefix.size() || entry.substr(0, prefix.size()) != prefix) continue;
            std::string_view rest = entry.substr(prefix.size() - 1);  // "-<pid>-<n>"
            if (rest.substr(0, own.size()) == own) continue;
            ::unlink((fs::path(folder) / std::string(entry)).c_str());
        }
    }
    ::closedir(dir);
}

std::optional<std::string> ReadWhole(const std::string& path, int& err) {
    err = 0;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return std::nullopt;
    }
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

// Makes "<path>" the backup of itself: a hard link keeps the old content without copying it. Without
// hard links the file is moved; until the new file is renamed in, Read answers the backup.
void KeepBackup(const std::string& path) {
    if (!IsRegularFile(path)) return;
    const std::string backup = SafeFile::BackupPath(path);
    const std::string linkTemp = backup + ".tmp-" + UniqueSuffix();
    if (::link(path.c_str(), linkTemp.c_str()) == 0) {
        if (::rename(linkTemp.c_str(), backup.c_str()) == 0) {
            // Renaming onto another link of the same file (a write stopped between its two renames left
            // the backup linked to the file) succeeds without removing the temporary name.
            if (IsPresent(linkTemp)) ::unlink(linkTemp.c_str());
            return;
        }
        Log::Warning("SafeFile: cannot keep backup " + backup + ": " + ErrorText(errno));
        ::unlink(linkTemp.c_str());
        return;
    }
    if (::rename(path.c_str(), backup.c_str()) != 0) {
        Log::Warning("SafeFile: cannot keep backup " + backup + ": " + ErrorText(errno));
    }
}

std::string TimestampUtc() {
    auto t = std::chrono::system_clock::to_time_t(Clock::Current().UtcNow());
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

bool SafeFile::Write(const std::string& path, std::string_view bytes) {
    if (path.empty() || NameOf(path).empty()) {
        Log::Error("SafeFile: cannot write to an empty file name \"" + path + "\"");
        return false;
    }
    const std::string folder = FolderOf(path);
    std::error_code ec;
    fs::create_directories(folder, ec);
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        Fail("cannot write", path, EISDIR);
        return false;
    }

    const std::string temp = path + ".tmp-" + UniqueSuffix();
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        Fail("cannot write", path, errno);
        return false;
    }
    int err = 0;
    bool ok = WriteAll(fd, bytes, err);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Fail("cannot write", path, err);
        return false;
    }

    {
        std::lock_guard lock(RenameMutex());
        KeepBackup(path);
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            err = errno;
            ::unlink(temp.c_str());
            Fail("cannot replace", path, err);
            return false;
        }
        SyncFolder(folder);
        RemoveStaleTemps(path);
    }
    return true;
}

std::optional<std::string> SafeFile::Read(const std::string& path) {
    int err = 0;
    if (auto bytes = ReadWhole(path, err)) return bytes;
    if (err != ENOENT) Fail("cannot read", path, err);
    return ReadBackup(path);
}

std::optional<std::string> SafeFile::ReadBackup(const std::string& path) {
    int err = 0;
    const std::string backup = BackupPath(path);
    auto bytes = ReadWhole(backup, err);
    if (!bytes && err != ENOENT) Fail("cannot read", backup, err);
    return bytes;
}

bool SafeFile::Exists(const std::string& path) {
    return IsRegularFile(path) || IsRegularFile(BackupPath(path));
}

bool SafeFile::HasBackup(const std::string& path) {
    return IsRegularFile(BackupPath(path));
}

bool SafeFile::Delete(const std::string& path) {
    std::lock_guard lock(RenameMutex());
    bool ok = true;
    for (const std::string& p : {path, BackupPath(path)}) {
        if (::unlink(p.c_str()) != 0 && errno != ENOENT) {
            Fail("cannot delete", p, errno);
            ok = false;
        }
    }
    RemoveStaleTemps(path);
    SyncFolder(FolderOf(path));
    return ok;
}

namespace {

// KeepAside without its line: the new path, or nothing with the reason in `err` (0: no file).
std::optional<std::string> MoveAside(const std::string& path, int& err) {
    std::lock_guard lock(RenameMutex());
    err = 0;
    if (!IsPresent(path)) return std::nullopt;
    const std::string base = path + ".damaged-" + TimestampUtc();
    std::string target = base;
    for (int n = 2; IsPresent(target); ++n) target = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        err = errno;
        return std::nullopt;
    }
    SyncFolder(FolderOf(path));
    return target;
}

}  // namespace

std::optional<std::string> SafeFile::KeepAside(const std::string& path, bool logged) {
    int err = 0;
    auto target = MoveAside(path, err);
    if (target && logged)
        Log::Warning("SafeFile: kept damaged file " + path + " aside as " + *target);
    else if (!target && err != 0)
        Fail("cannot keep aside", path, err);
    return target;
}

SafeFile::Stored SafeFile::ReadStored(const std::string& path, std::string_view what, const StoredCheck& use,
                                      std::string_view whenLost) {
    std::string damage;  // what was refused, for the one line
    for (const std::string& copy : {path, BackupPath(path)}) {
        int err = 0;
        auto bytes = ReadWhole(copy, err);
        if (!bytes && err == ENOENT) continue;
        std::string why;
        if (bytes && use(*bytes, why)) {
            const bool main = copy == path;
            if (!damage.empty())
                Log::Error(std::string(what) + ": " + damage + "; read the copy before the last save");
            return main ? Stored::Main : Stored::Backup;
        }
        if (!bytes) why = ErrorText(err);
        if (why.empty()) why = "not usable";
        // A reason may quote the damaged bytes (a parser's "last read"): the log line stays plain text.
        for (char& c : why)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
        int moveErr = 0;
        auto aside = MoveAside(copy, moveErr);
        if (!damage.empty()) damage += "; ";
        damage += copy + " is damaged (" + why + "), " +
                  (aside ? "kept aside as " + *aside : "could not be kept aside: " + ErrorText(moveErr));
    }
    if (damage.empty()) return Stored::Missing;
    Log::Error(std::string(what) + ": " + damage + "; " + std::string(whenLost));
    return Stored::Lost;
}

bool SafeFile::WriteWithBackup(const std::string& path, std::string_view bytes) {
    if (!Write(path, bytes)) return false;
    if (HasBackup(path)) return true;
    // A second write, so the backup is a file of its own (a second name of the same file would share any
    // damage done to it in place).
    return Write(path, bytes);
}

}  // namespace engine
