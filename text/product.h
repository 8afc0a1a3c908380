// The program's own name, version and authors' lines: one place, shared by the main window,
// the about box, the settings file and the report. ASCII, so the same bytes in cp1251 and UTF-8.
#pragma once

namespace product {
inline constexpr char kVersion[] = "1.3  (03.11.2002)";
inline constexpr char kCopyright[] = "(c) 2002 Tavrena Team";
inline constexpr char kWebAddress[] = "tavrena.example.org/wmorvane/";  // host and path, no scheme
inline constexpr char kEmail[] = "wmorvane@tavrena.example.org";
}  // namespace product
