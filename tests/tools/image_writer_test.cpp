// The tools' file writer: outputs replace regular files whole, and nothing else is ever replaced.
#include "tools/image_writer.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace orvane::tools {
namespace {

// Gives each test a fresh folder from mkdtemp, removed with rm -rf in TearDown, so entry counts
// see only what the test made.
class ImageWriter : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array, not a
        // string literal.
        char tmpl[] = "/tmp/orvane-writer-test.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }

    // Goes through WriteRaw so every write exercises the writer under test; its return value
    // reports whether the file was replaced.
    bool Write(const std::string& name, const std::string& text) {
        return WriteRaw(dir_ + "/" + name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    std::string Read(const std::string& name) {
        std::ifstream in(dir_ + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Counts entries whose names do not start with a dot, which leaves out . and ..; the "no
    // temporary file" checks rely on this count.
    int Entries() {
        int n = 0;
        DIR* d = opendir(dir_.c_str());
        while (const dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
        return n;
    }
    std::string dir_;
};

TEST_F(ImageWriter, ReplacesRegularFilesWhole) {
    ASSERT_TRUE(Write("out", "a longer first text"));
    EXPECT_EQ(Read("out"), "a longer first text");
    ASSERT_TRUE(Write("out", "second"));
    EXPECT_EQ(Read("out"), "second");
    EXPECT_EQ(Entries(), 1) << "no temporary file is left behind";
    struct stat st;
    ASSERT_EQ(stat((dir_ + "/out").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IROTH, 0u) << "created with the usual permissions, not the temporary file's";
}

TEST_F(ImageWriter, LeavesEverythingButRegularFilesAlone) {
    ASSERT_EQ(mkfifo((dir_ + "/pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir_ + "/folder").c_str(), 0700), 0);
    ASSERT_TRUE(Write("target", "kept"));
    ASSERT_EQ(symlink("target", (dir_ + "/link").c_str()), 0);
    // A pipe, a folder and a symlink must all be refused; the symlink's target must keep its text
    // rather than be written through.
    for (const char* name : {"pipe", "folder", "link"}) EXPECT_FALSE(Write(name, "replaced")) << name;

    struct stat st;
    ASSERT_EQ(lstat((dir_ + "/pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(lstat((dir_ + "/link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Read("target"), "kept");
    // Pipe, folder, target and link; a fifth entry would be a leftover temporary file.
    EXPECT_EQ(Entries(), 4) << "no temporary file is left behind";
    // A missing parent folder is a failure, not something the writer creates.
    EXPECT_FALSE(Write("missing-folder/out", "x"));
}

}  // namespace
}  // namespace orvane::tools
