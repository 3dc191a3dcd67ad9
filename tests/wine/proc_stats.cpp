// Test helper for the Wine soak: prints the number of Windows handles that each running process
// with the given executable name holds, one line each: "pid P handles H". Counted in the system's
// handle table (NtQuerySystemInformation), which Wine keeps; its GetProcessHandleCount and
// GetGuiResources report 0. Exit status 1 when no such process runs.
//   usage: proc_stats NAME.exe
#include <windows.h>

#include <tlhelp32.h>
#include <winternl.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: proc_stats NAME.exe\n");
        return 2;
    }
    std::vector<BYTE> table(1 << 20);
    ULONG needed = 0;
    NTSTATUS status;
    while ((status = NtQuerySystemInformation(SystemHandleInformation, table.data(), ULONG(table.size()), &needed)) ==
           NTSTATUS(0xC0000004L))  // STATUS_INFO_LENGTH_MISMATCH
        table.resize(table.size() * 2);
    if (status < 0) {
        std::fprintf(stderr, "proc_stats: no handle table (status %08lx)\n", static_cast<unsigned long>(status));
        return 2;
    }
    const auto* handles = reinterpret_cast<const SYSTEM_HANDLE_INFORMATION*>(table.data());

    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return 1;
    PROCESSENTRY32 e;
    e.dwSize = sizeof e;
    int found = 0;
    for (BOOL more = Process32First(snap, &e); more; more = Process32Next(snap, &e)) {
        if (_stricmp(e.szExeFile, argv[1]) != 0) continue;
        unsigned long count = 0;
        for (ULONG i = 0; i < handles->Count; ++i)
            if (handles->Handle[i].OwnerPid == e.th32ProcessID) ++count;
        std::printf("pid %lu handles %lu\n", static_cast<unsigned long>(e.th32ProcessID), count);
        ++found;
    }
    CloseHandle(snap);
    return found > 0 ? 0 : 1;
}
