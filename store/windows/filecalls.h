// The Win32 calls through which windows/files.cpp changes files on disk, and how long a save waits
// for a file that another program holds. The real calls by default; tests put their own in to
// make the errors that virus scanners, the search indexer and sync clients cause on real PCs.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct FileCalls {
    std::function<HANDLE(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE)> createFile =
        ::CreateFileW;
    std::function<BOOL(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID)> replaceFile = ::ReplaceFileW;
    std::function<BOOL(LPCWSTR, LPCWSTR, DWORD)> moveFileEx = ::MoveFileExW;
    std::function<BOOL(LPCWSTR)> deleteFile = ::DeleteFileW;
    std::function<BOOL(HANDLE)> flushFileBuffers = ::FlushFileBuffers;
    std::function<void(DWORD)> sleep = ::Sleep;
    // The waits in milliseconds before each new try of a step that failed because another
    // program held the file: about two seconds in all, as scanners and sync clients let go within
    // that on a loaded PC. Empty: one try only.
    std::vector<DWORD> waits = kWaits;

    static inline const std::vector<DWORD> kWaits = {0, 1, 10, 20, 40, 80, 160, 320, 320, 320, 320, 400};
};

// The table files.cpp uses; tests change it and put FileCalls{} back.
FileCalls& TheFileCalls();

// The name the wide calls get for a UTF-8 path: an absolute one is made full and gets the prefix
// \\?\ (\\?\UNC\ for a share), so no MAX_PATH limit applies; any other stays as it is.
std::wstring LongPath(const std::string& utf8);
