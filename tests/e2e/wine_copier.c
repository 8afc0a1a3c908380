/* A Windows program that copies text the way the game's report viewer does, for the tests under
 * Wine. Built with mingw-w64.
 *
 *   wine_copier text|unicode|both FILE   copies the file's UTF-8 text as CF_TEXT in code page
 *                                        1251, as CF_UNICODETEXT, or as both, and ends
 *   wine_copier stay                     does nothing until it is killed: keeps Wine's desktop
 *                                        process, which serves the X clipboard, running
 *   wine_copier peek                     prints "formats <n>": how many formats the clipboard holds
 *
 * Prints "copied <mode> acp <ANSI code page>" after a copy. */
#include <windows.h>
#include <stdio.h>
#include <string.h>

static HGLOBAL Block(const void* bytes, size_t size)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    if (h) {
        memcpy(GlobalLock(h), bytes, size);
        GlobalUnlock(h);
    }
    return h;
}

int main(int argc, char** argv)
{
    if (argc == 2 && strcmp(argv[1], "stay") == 0) {
        GetDesktopWindow();
        printf("staying\n");
        fflush(stdout);
        Sleep(INFINITE);
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "peek") == 0) {
        GetDesktopWindow();
        printf("formats %d\n", CountClipboardFormats());
        return 0;
    }
    if (argc != 3) {
        fprintf(stderr, "usage: wine_copier text|unicode|both FILE | wine_copier stay|peek\n");
        return 2;
    }
    const char* mode = argv[1];
    const int wantText = strcmp(mode, "text") == 0 || strcmp(mode, "both") == 0;
    const int wantUnicode = strcmp(mode, "unicode") == 0 || strcmp(mode, "both") == 0;
    if (!wantText && !wantUnicode) {
        fprintf(stderr, "unknown mode %s\n", mode);
        return 2;
    }
    static char utf8[1 << 16];
    FILE* f = fopen(argv[2], "rb");
    if (!f) {
        fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    const size_t n = fread(utf8, 1, sizeof utf8 - 1, f);
    fclose(f);
    utf8[n] = 0;

    static WCHAR wide[1 << 16];
    static char ansi[1 << 16];
    const int wn = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide, 1 << 16);
    const int an = WideCharToMultiByte(1251, 0, wide, -1, ansi, sizeof ansi, NULL, NULL);
    if (wn <= 0 || an <= 0) {
        fprintf(stderr, "cannot convert the text\n");
        return 2;
    }
    GetDesktopWindow();
    if (!OpenClipboard(NULL)) {
        fprintf(stderr, "cannot open the clipboard\n");
        return 1;
    }
    EmptyClipboard();
    int ok = 1;
    if (wantText) ok = ok && SetClipboardData(CF_TEXT, Block(ansi, (size_t)an)) != NULL;
    if (wantUnicode) ok = ok && SetClipboardData(CF_UNICODETEXT, Block(wide, (size_t)wn * sizeof(WCHAR))) != NULL;
    CloseClipboard();
    if (!ok) {
        fprintf(stderr, "cannot set the clipboard data\n");
        return 1;
    }
    printf("copied %s acp %u\n", mode, GetACP());
    return 0;
}
