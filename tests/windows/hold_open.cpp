// hold_open FILE PROGRAM [ARGUMENT...]: opens FILE for writing, sharing it for
// reading alone, as a program that logs into it would, and runs PROGRAM with
// the arguments while the file stays open. Exits with PROGRAM's status, or 2
// when FILE does not open or PROGRAM does not start. make test-windows runs
// quarvel.exe under it: a record still being written must open.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

// One argument as CommandLineToArgvW and the C runtime split it again:
// quoted, with the backslashes before a quote, and the quote, escaped.
std::wstring quoted(const wchar_t* argument) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t* p = argument; *p != L'\0'; ++p) {
        if (*p == L'\\') {
            ++backslashes;
            continue;
        }
        if (*p == L'"') {
            out.append(2 * backslashes + 1, L'\\');
        } else {
            out.append(backslashes, L'\\');
        }
        backslashes = 0;
        out += *p;
    }
    out.append(2 * backslashes, L'\\');
    out += L'"';
    return out;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (argv == nullptr || count < 3) {
        std::fputs("usage: hold_open FILE PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    // Not inherited: the program opens the file on its own.
    HANDLE file = CreateFileW(argv[1], GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_open: cannot open the file for writing (error %lu)\n",
                     GetLastError());
        return 2;
    }

    std::wstring command = quoted(argv[2]);
    for (int i = 3; i < count; ++i) command += L' ' + quoted(argv[i]);
    // The program writes to this process's standard output and error.
    std::fflush(stdout);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
        if (h != nullptr && h != INVALID_HANDLE_VALUE)
            SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "hold_open: cannot start the program (error %lu)\n", GetLastError());
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(file);
    LocalFree(argv);
    return static_cast<int>(status);
}
