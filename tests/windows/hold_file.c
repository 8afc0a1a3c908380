/* Holds a file open with no sharing at all, as a virus scanner or a sync client may while the
 * program starts: hold_file PATH RELEASE opens PATH for reading with share mode 0, says "held",
 * and lets go once the file RELEASE exists (or after two minutes), saying "released". */
#include <windows.h>
#include <stdio.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        fputs("usage: hold_file PATH RELEASE\n", stderr);
        return 2;
    }
    HANDLE h = CreateFileW(argv[1], GENERIC_READ, 0, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "cannot open: error %lu\n", GetLastError());
        return 1;
    }
    printf("held\n");
    fflush(stdout);
    for (int i = 0; i < 2400 && GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
    CloseHandle(h);
    printf("released\n");
    fflush(stdout);
    return 0;
}
