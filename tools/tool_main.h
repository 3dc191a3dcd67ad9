// The main() of every command-line tool: no exception escapes it.
//   int main(int argc, char** argv) { return orvane::tools::GuardedMain("orvane-gen", 2, Run, argc, argv); }
#pragma once

#include <cstdio>
#include <exception>

namespace orvane::tools {

// Runs the tool's run(argc, argv); an exception that escapes it becomes one line "NAME: what"
// on standard error and the exit status `failure`.
inline int GuardedMain(const char* name, int failure, int (*run)(int, char**), int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: unexpected failure\n", name);
    }
    return failure;
}

}  // namespace orvane::tools
