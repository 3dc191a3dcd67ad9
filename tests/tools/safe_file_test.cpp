// Safe reads and writes of user-named paths: what each kind of path does, that nothing is replaced
// when one output fails, and that inputs which are not regular files are refused unread.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <thread>

#include "tests/tools/temp_dir.h"
#include "tools/safe_file.h"

namespace orvane::tools::test {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::string WriteOne(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return WriteOutputs({{path, bytes.data(), bytes.size()}});
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    // lstat rather than stat, so a link reports its own type for the S_ISLNK checks; if the call
    // fails, st stays zeroed and every type check fails instead of reading garbage.
    lstat(path.c_str(), &st);
    return st.st_mode;
}

// A character device of our own with the numbers of /dev/null (1,3) or /dev/full (1,7); when
// the test may not make one, a link to the real device (which it then cannot remove either).
std::string MakeDevice(TempDir& t, const char* name, unsigned minor) {
    // Making a character device usually needs privilege; when mknod fails the fallback link still
    // gives a path whose writes reach the same kind of device.
    if (mknod(t.Path(name).c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0)
        symlink(minor == 3 ? "/dev/null" : "/dev/full", t.Path(name).c_str());
    return t.Path(name);
}

// Runs fn in a child process and returns its exit status (-1 if it died).
int InChild(const std::function<int()>& fn) {
    const pid_t pid = fork();
    // The child leaves through _exit with fn's result, so the test binary's atexit handlers and
    // static destructors do not run a second time in the copy.
    if (pid == 0) _exit(fn());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives -1, which no lambda here returns, so a crash never passes
    // as success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SafeFile, EachKindOfOutputPath) {
    const auto bytes = Bytes("fresh bytes");
    // umask can only be read by setting it; it is put straight back, and with mask 022 a new file
    // is expected at 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    struct Case {
        const char* what;
        std::function<std::string(TempDir&)> setup;  // makes the scene, returns the path to write
        const char* error;                           // nullptr: must succeed; else part of the message
        std::function<void(TempDir&)> check;
    };
    const Case cases[] = {
        {"new file, usual mode", [](TempDir& t) { return t.Path("new.bin"); }, nullptr,
         [&](TempDir& t) {
             EXPECT_EQ(t.Read("new.bin"), bytes);
             EXPECT_EQ(ModeOf(t.Path("new.bin")) & 0777, 0666 & ~mask);
         }},
        {"existing file keeps its mode",
         [](TempDir& t) {
             // The old content is longer than the new, so a rewrite that did not truncate would
             // leave a tail that the Read comparison catches.
             t.Write("old.bin", Bytes("old content, longer than the new"));
             chmod(t.Path("old.bin").c_str(), 0640);
             return t.Path("old.bin");
         },
         nullptr,
         [&](TempDir& t) {
             EXPECT_EQ(t.Read("old.bin"), bytes);
             EXPECT_EQ(ModeOf(t.Path("old.bin")) & 0777, 0640u);
         }},
        {"link to a file: the file is replaced, the link stays",
         [](TempDir& t) {
             t.Write("target.bin", Bytes("old"));
             symlink("target.bin", t.Path("link").c_str());
             return t.Path("link");
         },
         nullptr,
         [&](TempDir& t) {
             EXPECT_TRUE(S_ISLNK(ModeOf(t.Path("link"))));
             EXPECT_EQ(t.Read("target.bin"), bytes);
         }},
        {"dangling link: its target is created",
         [](TempDir& t) {
             symlink("made.bin", t.Path("link").c_str());
             return t.Path("link");
         },
         nullptr,
         [&](TempDir& t) {
             EXPECT_TRUE(S_ISLNK(ModeOf(t.Path("link"))));
             EXPECT_EQ(t.Read("made.bin"), bytes);
         }},
        {"link planted at a guessable temporary name is never followed",
         [](TempDir& t) {
             t.Write("victim", Bytes("victim"));
             // A link sits at the output's name plus ".tmp": the write must neither follow it into
             // victim nor fail, and out.png still gets the bytes.
             symlink("victim", t.Path("out.png.tmp").c_str());
             return t.Path("out.png");
         },
         nullptr,
         [&](TempDir& t) {
             EXPECT_EQ(t.Read("victim"), Bytes("victim"));
             EXPECT_EQ(t.Read("out.png"), bytes);
         }},
        {"device that swallows: written, not replaced", [](TempDir& t) { return MakeDevice(t, "null", 3); }, nullptr,
         [](TempDir& t) { EXPECT_TRUE(S_ISCHR(ModeOf(t.Path("null"))) || S_ISLNK(ModeOf(t.Path("null")))); }},
        {"device that is full: an error, not replaced", [](TempDir& t) { return MakeDevice(t, "full", 7); },
         "No space left on device",
         [](TempDir& t) { EXPECT_TRUE(S_ISCHR(ModeOf(t.Path("full"))) || S_ISLNK(ModeOf(t.Path("full")))); }},
        {"folder: refused, left alone",
         [](TempDir& t) {
             mkdir(t.Path("d").c_str(), 0755);
             return t.Path("d");
         },
         "is a folder", [](TempDir& t) { EXPECT_TRUE(S_ISDIR(ModeOf(t.Path("d")))); }},
        {"missing folder", [](TempDir& t) { return t.Path("absent/x.bin"); }, "No such file", [](TempDir&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh folder, so scenes that reuse names such as "link" cannot meet.
        TempDir t;
        const std::string path = c.setup(t);
        // Taken after setup, so the comparison below sees only what the write itself added.
        const std::set<std::string> before = t.List();
        const std::string error = WriteOne(path, bytes);
        if (c.error == nullptr) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // A failure message must name the path it is about, not just the system error.
            EXPECT_NE(error.find(path), std::string::npos) << error;
            EXPECT_EQ(t.List(), before);  // no temporary file left behind
        }
        c.check(t);
    }
}

TEST(SafeFile, PipeIsWrittenInPlaceForItsReader) {
    TempDir t;
    ASSERT_EQ(mkfifo(t.Path("fifo").c_str(), 0600), 0);
    // 300000 bytes is more than a pipe holds at once, so the writer has to wait on the reader; the
    // pattern i*7 wraps mod 256 (i=37 gives 3), so a dropped or reordered chunk shows.
    std::vector<std::uint8_t> bytes(300000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 7);
    std::vector<std::uint8_t> got;
    // Opening a FIFO for reading blocks until a writer opens it, so the reader must run on its own
    // thread while WriteOne runs here.
    std::thread reader([&] {
        std::ifstream in(t.Path("fifo"), std::ios::binary);
        got.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    EXPECT_EQ(WriteOne(t.Path("fifo"), bytes), "");
    reader.join();
    EXPECT_EQ(got, bytes);
    EXPECT_TRUE(S_ISFIFO(ModeOf(t.Path("fifo"))));
}

TEST(SafeFile, FailingSecondOutputLeavesTheFirstAsItWas) {
    TempDir t;
    mkdir(t.Path("d").c_str(), 0755);
    const std::string full = MakeDevice(t, "full", 7);
    const auto old = Bytes("the first target, as it was");
    const auto fresh = Bytes("new");
    for (const std::string& second : {t.Path("d"), full, t.Path("absent/x")}) {
        SCOPED_TRACE(second);
        // Rewritten on every pass, so each second output is tried against the same first file.
        t.Write("first.bin", old);
        const std::set<std::string> before = t.List();
        // The first output is valid and only the second fails; the first file must still hold its
        // old bytes afterwards.
        const std::string error = WriteOutputs({{t.Path("first.bin"), fresh.data(), fresh.size()},
                                                {second, fresh.data(), fresh.size()}});
        EXPECT_NE(error.find(second), std::string::npos) << error;
        EXPECT_EQ(t.Read("first.bin"), old);
        EXPECT_EQ(t.List(), before);
    }
}

TEST(SafeFile, ReadOnlyFolderAndFullDisk) {
    // As another user where the test runs as root, who would otherwise write anywhere.
    TempDir t;
    // mkdtemp makes the folder 0700; opening it to others lets the unprivileged child reach ro.
    chmod(t.dir().c_str(), 0755);
    mkdir(t.Path("ro").c_str(), 0755);
    t.Write("ro/keep.bin", Bytes("kept"));
    chmod(t.Path("ro").c_str(), 0555);
    const int ro = InChild([&] {
        // The group is dropped first, since after setuid the process may no longer change it; 10
        // marks a child that could not drop root.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
        const auto b = Bytes("x");
        // Both replacing a file and creating one in the read-only folder must be refused.
        const bool refused = WriteOne(t.Path("ro/keep.bin"), b).find("Permission denied") != std::string::npos &&
                             WriteOne(t.Path("ro/new.bin"), b).find("Permission denied") != std::string::npos;
        return refused ? 0 : 1;
    });
    EXPECT_EQ(ro, 0);
    EXPECT_EQ(t.Read("ro/keep.bin"), Bytes("kept"));
    EXPECT_EQ(t.List("ro"), std::set<std::string>{"keep.bin"});

    // A full disk: a 32 KiB tmpfs where the test may mount one, else a file-size limit.
    mkdir(t.Path("small").c_str(), 0755);
    // Mounting usually needs root; whether it worked decides how the child makes the disk full and
    // which message it expects.
    const bool mounted = mount("tmpfs", t.Path("small").c_str(), "tmpfs", 0, "size=32k") == 0;
    // big exceeds both the 32 KiB tmpfs and the 16 KiB size limit, while kept fits under either.
    const std::vector<std::uint8_t> kept(1000, 42), big(256 * 1024, 7);
    t.Write("small/keep.bin", kept);
    const int full = InChild([&] {
        if (!mounted) {
            // Going past RLIMIT_FSIZE raises SIGXFSZ, which would kill the child; ignored, the
            // write fails with a "File too large" error instead.
            std::signal(SIGXFSZ, SIG_IGN);
            // Set in the child only, so the parent's own later writes are not limited.
            const rlimit limit{16384, 16384};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        const std::string error = WriteOne(t.Path("small/keep.bin"), big);
        return error.find(mounted ? "No space left" : "too large") != std::string::npos ? 0 : 1;
    });
    EXPECT_EQ(full, 0) << (mounted ? "tmpfs" : "file-size limit");
    EXPECT_EQ(t.Read("small/keep.bin"), kept);
    EXPECT_EQ(t.List("small"), std::set<std::string>{"keep.bin"});
    // Detached so that TempDir's destructor can remove the folder afterwards.
    if (mounted) umount2(t.Path("small").c_str(), MNT_DETACH);
}

TEST(SafeFile, InputsThatAreNotRegularFilesAreRefusedUnread) {
    TempDir t;
    t.Write("ten", Bytes("0123456789"));
    // One byte over the bound given below: ten is read, eleven refused, so the bound is inclusive.
    t.Write("eleven", Bytes("0123456789A"));
    mkdir(t.Path("d").c_str(), 0755);
    mkfifo(t.Path("fifo").c_str(), 0600);  // no writer: reading it would wait for ever
    // A link to an endless device: a plain read would never end, so it must be refused by type.
    symlink("/dev/zero", t.Path("zero").c_str());
    const struct {
        const char* name;
        const char* error;  // nullptr: read
    } cases[] = {
        {"ten", nullptr},          {"eleven", "larger than 10 bytes"}, {"d", "is a folder"},
        {"fifo", "not a regular file"}, {"zero", "not a regular file"}, {"absent", "No such file"},
    };
    for (const auto& c : cases) {
        const InputFile in = ReadInputFile(t.Path(c.name), 10);
        if (c.error == nullptr) {
            EXPECT_EQ(in.error, "") << c.name;
            EXPECT_EQ(in.bytes, Bytes("0123456789"));
        } else {
            EXPECT_NE(in.error.find(c.error), std::string::npos) << c.name << ": " << in.error;
            EXPECT_TRUE(in.bytes.empty());
        }
    }
}

// A folder's names: no subfolders, at most the bound read, and anything that is not a folder
// refused at once (a pipe too, which a plain open would wait on).
TEST(SafeFile, FolderListingIsBoundedAndRefusesWhatIsNotAFolder) {
    TempDir t;
    mkdir(t.Path("many").c_str(), 0755);
    // Ten files plus one subfolder make eleven entries, which is why a bound of 11 reads all of
    // them.
    for (int i = 0; i < 10; ++i) t.Write("many/f" + std::to_string(i), Bytes("x"));
    mkdir(t.Path("many/sub").c_str(), 0755);
    mkdir(t.Path("empty").c_str(), 0755);
    t.Write("file", Bytes("x"));
    mkfifo(t.Path("fifo").c_str(), 0600);
    // A link to a folder is followed and listed like the folder itself.
    symlink(t.Path("many").c_str(), t.Path("link").c_str());
    const struct {
        const char* name;
        std::size_t max;
        std::size_t names;  // how many names come back
        bool truncated;
        const char* error;  // nullptr: listed
    } cases[] = {
        {"many", 100, 10, false, nullptr},  {"link", 100, 10, false, nullptr}, {"many", 4, 4, true, nullptr},
        {"many", 11, 10, false, nullptr},   {"empty", 100, 0, false, nullptr}, {"many", 0, 0, true, nullptr},
        {"file", 100, 0, false, "Not a directory"}, {"fifo", 100, 0, false, "Not a directory"},
        {"absent", 100, 0, false, "No such file"},
    };
    for (const auto& c : cases) {
        const FolderListing l = ListFolder(t.Path(c.name), c.max);
        const std::string what = std::string(c.name) + " max " + std::to_string(c.max);
        if (c.error != nullptr) {
            EXPECT_NE(l.error.find(c.error), std::string::npos) << what << ": " << l.error;
            EXPECT_TRUE(l.names.empty()) << what;
            continue;
        }
        EXPECT_EQ(l.error, "") << what;
        // The subfolder counts as an entry read, never as a name.
        EXPECT_LE(l.names.size(), c.names) << what;
        EXPECT_GE(l.names.size() + 1, c.names) << what;
        // From 11 up every entry fits, so the count must be exact.
        if (c.max >= 11) {
            EXPECT_EQ(l.names.size(), c.names) << what;
        }
        EXPECT_EQ(l.truncated, c.truncated) << what;
        // Every name starts with 'f', so neither the subfolder nor . and .. come back.
        for (const std::string& n : l.names) EXPECT_EQ(n[0], 'f') << what;
    }
}

}  // namespace
}  // namespace orvane::tools::test
