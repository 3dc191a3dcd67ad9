// Safe reads and writes of user-named paths for the tools: the platform layer (POSIX, then
// Windows) opens, writes, moves and discards; WriteOutputs at the end orders those steps so that
// nothing is replaced before every output could be written.
#ifdef _WIN32
#define _CRT_RAND_S  // rand_s: unpredictable temporary names
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "tools/safe_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace orvane::tools {
namespace {

enum class Kind {
    Stdout,   // standard output, written as it is
    Direct,   // an existing non-regular file (device, pipe, terminal), opened and written in place
    Replace,  // a regular or new file: temporary file first, moved over the target at the end
};

#ifdef _WIN32
// ---- [SECTION] Windows ----

std::string SystemMessage(DWORD err) {
    char buf[256] = {};
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, err, 0, buf,
                             sizeof buf, nullptr);
    while (n > 0 && (buf[n - 1] == '\r' || buf[n - 1] == '\n' || buf[n - 1] == '.' || buf[n - 1] == ' ')) --n;
    return n > 0 ? std::string(buf, n) : "error " + std::to_string(err);
}

std::wstring Wide(const std::string& s) {
    const int n = MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring w(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, &w[0], n);
    w.resize(std::size_t(n) - 1);
    return w;
}

struct Target {
    Kind kind = Kind::Stdout;
    HANDLE h = INVALID_HANDLE_VALUE;
    std::wstring tmp, final;  // Replace only
};

bool IsFolder(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Opens or creates what `path` names; on failure returns the system's reason.
bool Prepare(const std::string& path, Target& t, std::string& why) {
    if (path == "-") {
        t.kind = Kind::Stdout;
        t.h = GetStdHandle(STD_OUTPUT_HANDLE);
        return true;
    }
    const std::wstring w = Wide(path);
    if (w.empty()) {
        why = "not a valid path";
        return false;
    }
    if (IsFolder(w)) {
        why = "is a folder";
        return false;
    }
    t.final = w;
    HANDLE probe = CreateFileW(w.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        const DWORD type = GetFileType(probe);
        if (type != FILE_TYPE_DISK) {
            // A device (NUL, CON) or a pipe: write to it, never replace it.
            CloseHandle(probe);
            t.kind = Kind::Direct;
            t.h = CreateFileW(w.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
            if (t.h == INVALID_HANDLE_VALUE) {
                why = SystemMessage(GetLastError());
                return false;
            }
            return true;
        }
        // Through any symbolic link to the file it names.
        wchar_t finalPath[32768];
        const DWORD n = GetFinalPathNameByHandleW(probe, finalPath, 32768, FILE_NAME_NORMALIZED);
        if (n > 0 && n < 32768) t.final.assign(finalPath, n);
        CloseHandle(probe);
    }
    t.kind = Kind::Replace;
    const std::size_t slash = t.final.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : t.final.substr(0, slash + 1);
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned a = 0, b = 0;
        if (rand_s(&a) != 0 || rand_s(&b) != 0) {
            why = "no random temporary name";
            return false;
        }
        wchar_t name[64];
        swprintf(name, 64, L"orvane-%08x%08x.tmp", a, b);
        t.tmp = folder + name;
        // CREATE_NEW: exclusive; nobody else's file or link is ever opened as ours.
        t.h = CreateFileW(t.tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (t.h != INVALID_HANDLE_VALUE) return true;
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    why = SystemMessage(GetLastError());
    t.tmp.clear();
    return false;
}

bool WriteAll(const Target& t, const std::uint8_t* bytes, std::size_t count, std::string& why) {
    while (count > 0) {
        const DWORD chunk = count > (1u << 30) ? DWORD(1u << 30) : DWORD(count);
        DWORD done = 0;
        if (!WriteFile(t.h, bytes, chunk, &done, nullptr) || done == 0) {
            why = SystemMessage(GetLastError());
            return false;
        }
        bytes += done;
        count -= done;
    }
    return true;
}

// Flushes and closes a temporary or directly opened file.
bool Finish(Target& t, std::string& why) {
    bool ok = true;
    if (t.kind == Kind::Replace && !FlushFileBuffers(t.h)) {
        why = SystemMessage(GetLastError());
        ok = false;
    }
    if (t.kind != Kind::Stdout) CloseHandle(t.h);
    t.h = INVALID_HANDLE_VALUE;
    return ok;
}

bool Commit(Target& t, std::string& why) {
    if (!MoveFileExW(t.tmp.c_str(), t.final.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        why = SystemMessage(GetLastError());
        return false;
    }
    t.tmp.clear();
    return true;
}

void Discard(Target& t) {
    if (t.kind != Kind::Stdout && t.h != INVALID_HANDLE_VALUE) CloseHandle(t.h);
    t.h = INVALID_HANDLE_VALUE;
    if (!t.tmp.empty()) DeleteFileW(t.tmp.c_str());
    t.tmp.clear();
}

// SIGPIPE does not exist here: a closed pipe is a write error.
struct PipeSignalIgnored {};

InputFile ReadInput(const std::string& path, const std::string& shown, std::uint64_t maxBytes) {
    InputFile out;
    HANDLE h = INVALID_HANDLE_VALUE;
    const bool stdinput = path == "-";
    if (stdinput) {
        h = GetStdHandle(STD_INPUT_HANDLE);
    } else {
        const std::wstring w = Wide(path);
        if (IsFolder(w)) {
            out.error = "cannot read " + shown + ": is a folder";
            return out;
        }
        h = CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            out.error = "cannot read " + shown + ": " + SystemMessage(GetLastError());
            return out;
        }
        if (GetFileType(h) != FILE_TYPE_DISK) {
            CloseHandle(h);
            out.error = "cannot read " + shown + ": not a regular file";
            return out;
        }
        LARGE_INTEGER size{};
        if (GetFileSizeEx(h, &size) && std::uint64_t(size.QuadPart) > maxBytes) {
            CloseHandle(h);
            out.error = "cannot read " + shown + ": larger than " + std::to_string(maxBytes) + " bytes";
            return out;
        }
    }
    std::uint8_t buf[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
            const DWORD err = GetLastError();
            if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) break;
            out.error = "cannot read " + shown + ": " + SystemMessage(err);
            break;
        }
        if (got == 0) break;
        if (out.bytes.size() + got > maxBytes) {
            out.error = "cannot read " + shown + ": larger than " + std::to_string(maxBytes) + " bytes";
            break;
        }
        out.bytes.insert(out.bytes.end(), buf, buf + got);
    }
    if (!stdinput) CloseHandle(h);
    return out;
}

FolderListing List(const std::string& path, std::size_t maxEntries) {
    FolderListing out;
    const std::wstring w = Wide(path);
    if (w.empty() || !IsFolder(w)) {
        out.error = "cannot list " + path + ": not a folder";
        return out;
    }
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileExW((w + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        if (err != ERROR_FILE_NOT_FOUND) out.error = "cannot list " + path + ": " + SystemMessage(err);
        return out;
    }
    std::size_t read = 0;
    do {
        if (read == maxEntries) {
            out.truncated = true;
            break;
        }
        ++read;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        // Names go back to the code page every path of the tools is read in.
        char name[MAX_PATH * 2];
        BOOL lossy = FALSE;
        const int n = WideCharToMultiByte(CP_ACP, 0, found.cFileName, -1, name, sizeof name, nullptr, &lossy);
        if (n > 1 && !lossy) out.names.emplace_back(name, std::size_t(n - 1));
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return out;
}

#else
// ---- [SECTION] POSIX ----

std::string SystemMessage(int err) { return std::strerror(err); }

struct Target {
    Kind kind = Kind::Stdout;
    int fd = -1;
    std::string tmp, final;  // Replace only
};

std::string FolderOf(const std::string& p) {
    const std::size_t s = p.rfind('/');
    return s == std::string::npos ? "." : s == 0 ? "/" : p.substr(0, s);
}

// Follows symbolic links from `path` to the name that is not one (which may not exist yet).
bool FollowLinks(std::string& path, std::string& why) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return true;
            why = SystemMessage(errno);
            return false;
        }
        if (!S_ISLNK(st.st_mode)) return true;
        std::string target(4096, '\0');
        const ssize_t n = readlink(path.c_str(), &target[0], target.size());
        if (n < 0 || std::size_t(n) >= target.size()) {
            why = n < 0 ? SystemMessage(errno) : "link target too long";
            return false;
        }
        target.resize(std::size_t(n));
        path = target[0] == '/' ? target : FolderOf(path) + "/" + target;
    }
    why = SystemMessage(ELOOP);
    return false;
}

// Opens or creates what `path` names; on failure returns the system's reason.
bool Prepare(const std::string& path, Target& t, std::string& why) {
    if (path == "-") {
        t.kind = Kind::Stdout;
        t.fd = STDOUT_FILENO;
        return true;
    }
    struct stat st;
    const bool exists = stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        why = SystemMessage(errno);
        return false;
    }
    if (exists && S_ISDIR(st.st_mode)) {
        why = "is a folder";
        return false;
    }
    struct stat out;
    if (exists && fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == st.st_dev && out.st_ino == st.st_ino) {
        // /dev/stdout and its kin: the caller's standard output, whatever it is.
        t.kind = Kind::Stdout;
        t.fd = STDOUT_FILENO;
        return true;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // A device, a pipe or a terminal: written in place. Without O_CREAT this cannot make a file.
        t.kind = Kind::Direct;
        t.fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (t.fd < 0) {
            why = SystemMessage(errno);
            return false;
        }
        return true;
    }
    t.kind = Kind::Replace;
    t.final = path;
    if (!FollowLinks(t.final, why)) return false;
    // The new file keeps the mode of the one it replaces, else takes the usual mode of a new file.
    mode_t mode;
    if (stat(t.final.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    // mkstemps: an unpredictable name, created exclusively (never through someone's link).
    std::string name = t.final + ".XXXXXX.tmp";
    t.fd = mkstemps(&name[0], 4);
    if (t.fd < 0 && errno == ENAMETOOLONG) {
        name = FolderOf(t.final) + "/orvane-XXXXXX.tmp";
        t.fd = mkstemps(&name[0], 4);
    }
    if (t.fd < 0) {
        why = SystemMessage(errno);
        return false;
    }
    t.tmp = name;
    if (fchmod(t.fd, mode) != 0) {
        why = SystemMessage(errno);
        return false;
    }
    return true;
}

bool WriteAll(const Target& t, const std::uint8_t* bytes, std::size_t count, std::string& why) {
    while (count > 0) {
        const ssize_t n = write(t.fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = SystemMessage(n < 0 ? errno : EIO);
            return false;
        }
        bytes += n;
        count -= std::size_t(n);
    }
    return true;
}

// Flushes and closes a temporary or directly opened file.
bool Finish(Target& t, std::string& why) {
    bool ok = true;
    if (t.kind == Kind::Replace && fsync(t.fd) != 0) {
        why = SystemMessage(errno);
        ok = false;
    }
    if (t.kind != Kind::Stdout && close(t.fd) != 0 && ok) {
        why = SystemMessage(errno);
        ok = false;
    }
    t.fd = -1;
    return ok;
}

bool Commit(Target& t, std::string& why) {
    if (rename(t.tmp.c_str(), t.final.c_str()) != 0) {
        why = SystemMessage(errno);
        return false;
    }
    t.tmp.clear();
    return true;
}

void Discard(Target& t) {
    if (t.kind != Kind::Stdout && t.fd >= 0) close(t.fd);
    t.fd = -1;
    if (!t.tmp.empty()) unlink(t.tmp.c_str());
    t.tmp.clear();
}

// A reader that goes away makes a write fail with EPIPE (one error line) instead of killing
// the tool between writing its temporary files and moving them.
struct PipeSignalIgnored {
    struct sigaction old {};
    PipeSignalIgnored() {
        struct sigaction ign {};
        ign.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ign, &old);
    }
    ~PipeSignalIgnored() { sigaction(SIGPIPE, &old, nullptr); }
};

InputFile ReadInput(const std::string& path, const std::string& shown, std::uint64_t maxBytes) {
    InputFile out;
    int fd = STDIN_FILENO;
    if (path != "-") {
        // O_NONBLOCK: a pipe put in place of the file cannot hang the open; it is refused below.
        fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            out.error = "cannot read " + shown + ": " + SystemMessage(errno);
            return out;
        }
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const int err = errno;
            close(fd);
            out.error = "cannot read " + shown + ": " +
                        (S_ISDIR(st.st_mode) ? "is a folder" : st.st_mode != 0 ? "not a regular file" : SystemMessage(err));
            return out;
        }
        if (std::uint64_t(st.st_size) > maxBytes) {
            close(fd);
            out.error = "cannot read " + shown + ": larger than " + std::to_string(maxBytes) + " bytes";
            return out;
        }
        out.bytes.reserve(std::size_t(st.st_size));
    }
    std::uint8_t buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.error = "cannot read " + shown + ": " + SystemMessage(errno);
            break;
        }
        if (n == 0) break;
        if (out.bytes.size() + std::size_t(n) > maxBytes) {
            out.error = "cannot read " + shown + ": larger than " + std::to_string(maxBytes) + " bytes";
            break;
        }
        out.bytes.insert(out.bytes.end(), buf, buf + n);
    }
    if (fd != STDIN_FILENO) close(fd);
    return out;
}


FolderListing List(const std::string& path, std::size_t maxEntries) {
    FolderListing out;
    // O_NONBLOCK and O_DIRECTORY: whatever stands at the path, opening it cannot hang.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    DIR* d = fd < 0 ? nullptr : fdopendir(fd);
    if (d == nullptr) {
        out.error = "cannot list " + path + ": " + SystemMessage(errno);
        if (fd >= 0) close(fd);
        return out;
    }
    std::size_t read = 0;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (read == maxEntries) {
            out.truncated = true;
            break;
        }
        ++read;
        if (e->d_type == DT_DIR) continue;
        out.names.push_back(name);
    }
    closedir(d);
    return out;
}

#endif

// ---- [SECTION] both platforms ----

void DiscardAll(std::vector<Target>& targets) {
    for (Target& t : targets) Discard(t);
}

}  // namespace

FolderListing ListFolder(const std::string& path, std::size_t maxEntries) { return List(path, maxEntries); }

InputFile ReadInputFile(const std::string& path, std::uint64_t maxBytes) {
    InputFile in = ReadInput(path, path == "-" ? "standard input" : path, maxBytes);
    if (!in.error.empty()) in.bytes.clear();
    return in;
}

std::string WriteOutputs(const std::vector<OutputFile>& outputs) {
    [[maybe_unused]] PipeSignalIgnored pipeSignal;
    std::vector<Target> targets(outputs.size());
    std::string why;
    auto fail = [&](std::size_t i) {
        DiscardAll(targets);
        return "cannot write " + outputs[i].path + ": " + why;
    };
    // Open or create everything first, so that an unusable second path changes nothing.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (!Prepare(outputs[i].path, targets[i], why)) return fail(i);
    // Temporary files next: a full disk shows here, before any target is touched.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (targets[i].kind == Kind::Replace &&
            (!WriteAll(targets[i], outputs[i].bytes, outputs[i].count, why) || !Finish(targets[i], why)))
            return fail(i);
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (targets[i].kind != Kind::Replace &&
            (!WriteAll(targets[i], outputs[i].bytes, outputs[i].count, why) || !Finish(targets[i], why)))
            return fail(i);
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (targets[i].kind == Kind::Replace && !Commit(targets[i], why)) return fail(i);
    return std::string();
}

}  // namespace orvane::tools
