// Measurement hooks of the window (docs/performance.md), each switched on by an environment
// variable. Only measurement builds have them: the CMake option WM_MEASURE (scripts/perf) and the
// tests' wMorvane-measure. Elsewhere every hook is empty and nothing reads the environment.
#pragma once

class QWidget;

namespace probe {

#ifdef WM_MEASURE

// The window is made. WM_EXIT_AFTER_FIRST_PAINT: the process ends from the window's first paint,
// without closing or saving. WM_PERF_PASTE_EVERY_LINE: pasteYieldMs becomes 0, so the paste turns
// to the window after every step. WM_PERF_LOG: every paste is timed (the hooks below).
void WindowMade(QWidget* window, int& pasteYieldMs);
void PasteStarted();
void PasteLinesRead();  // the clipboard's lines are read and the rows are next
void PasteYielded();    // the paste let the window take its events
// Writes the paste's line to stderr: "wm-perf paste: rows= ms= read_ms= yields= max_gap_ms=
// end_epoch_ms=".
void PasteEnded(int rows);

#else

inline void WindowMade(QWidget*, int&) {}
inline void PasteStarted() {}
inline void PasteLinesRead() {}
inline void PasteYielded() {}
inline void PasteEnded(int) {}

#endif

}  // namespace probe
