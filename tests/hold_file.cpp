// Holds a file as another program would, for the installer's tests under Wine: opened with no
// sharing (as a spreadsheet holds what it has open), or with --lock locked whole by LockFileEx
// (as a program that shares the file but not its bytes). Says "held" on standard output once it
// holds it, and lets go when its standard input ends.
//   hold-file [--lock] FILE
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

int wmain(int argc, wchar_t **argv)
{
    const bool lock = argc == 3 && std::wcscmp(argv[1], L"--lock") == 0;
    if (argc != (lock ? 3 : 2)) {
        std::fputs("usage: hold-file [--lock] FILE\n", stderr);
        return 2;
    }
    const HANDLE file = ::CreateFileW(argv[argc - 1], GENERIC_READ | GENERIC_WRITE,
                                      lock ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold-file: cannot open the file (error %lu)\n", ::GetLastError());
        return 1;
    }
    OVERLAPPED whole = {};
    if (lock && !::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                              MAXDWORD, MAXDWORD, &whole)) {
        std::fprintf(stderr, "hold-file: cannot lock the file (error %lu)\n", ::GetLastError());
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    char buffer[64];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    ::CloseHandle(file);
    return 0;
}
