// A private folder per test for the tools' tests: files written, read and listed by name, and
// the whole folder removed at the end.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace orvane::tools::test {

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/orvane-tools-test.XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    ~TempDir() { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& dir() const { return dir_; }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<std::uint8_t> Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool Exists(const std::string& name) const {
        struct stat st;
        return lstat(Path(name).c_str(), &st) == 0;
    }
    // Names in a folder below this one ("" for this one), without . and ..
    std::set<std::string> List(const std::string& sub = "") const {
        std::set<std::string> names;
        if (DIR* d = opendir(sub.empty() ? dir_.c_str() : Path(sub).c_str())) {
            while (const dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
            closedir(d);
        }
        return names;
    }

private:
    std::string dir_;
};

}  // namespace orvane::tools::test
