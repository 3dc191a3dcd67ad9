// Running a command-line tool as scripts do, in a fresh temporary folder: its exit status, its
// output, and the files it leaves. Shared by the tests of orvane-gen and orvane-asm.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/tools/temp_dir.h"

namespace orvane::tools::test {

struct Result {
    int status;
    std::string output;  // stdout and stderr together
};

// Runs `tool args` through the shell.
inline Result RunTool(const std::string& tool, const std::string& args) {
    const std::string cmd = tool + " " + args + " 2>&1";
    Result r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// A test with its own temporary folder (TempDir: Path, Write, Read, Exists, List by name).
class ToolTest : public ::testing::Test, protected TempDir {};

}  // namespace orvane::tools::test
