/* Writes its UTF-8 argument to stdout as X compound text, the way libX11 converts text for the
 * clipboard under the current locale (the locale decides which character sets it picks).
 * Needs a display. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <locale.h>
#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: wm_compound_text TEXT\n");
        return 2;
    }
    if (!setlocale(LC_ALL, "") || !XSupportsLocale()) {
        fprintf(stderr, "libX11 does not support this locale\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    char* list[] = {argv[1]};
    XTextProperty prop;
    const int r = Xutf8TextListToTextProperty(display, list, 1, XCompoundTextStyle, &prop);
    if (r < 0) {
        fprintf(stderr, "libX11 could not convert the text (%d)\n", r);
        return 1;
    }
    fwrite(prop.value, 1, prop.nitems, stdout);
    XFree(prop.value);
    XCloseDisplay(display);
    return 0;
}
