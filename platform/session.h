// What start-up needs of the system around the program: whether there is a desktop, how a request
// to end reaches the window, where the table's files may live, and how paths cross from Qt to the
// core. One implementation per system (platform/linux, platform/windows).
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace session {

// Whether there is a desktop to show the window on (on Linux an X or Wayland display, or a Qt
// platform named by the user).
bool DisplayAvailable();

// From now on a request to end (log-off, shutdown; on Linux also a kill or Ctrl+C in a terminal)
// runs stop, or, without one, closes the window as the user would, so the table is saved first.
// Where the system lets a program refuse (a Windows log-off), the end is refused when the window
// stays open (stop gives false).
void CloseOnStopRequest(QWidget& window, std::function<bool()> stop = {});

// A path as the core takes it (native encoding on Linux, UTF-8 on Windows), and back.
std::string CorePath(const QString& path);
QString FromCorePath(const std::string& path);

// The real folder of the executable.
std::string ProgramFolder();

// The per-user folder for the table's files: ~/.local/share/wMorvane on Linux, %APPDATA%\wMorvane
// on Windows. Empty when the system names no such place.
std::string UserFolder();

// The system's temporary folders, where an archive program unpacks a program opened inside an
// archive and later deletes it: $TMPDIR, or /tmp when it is not set, on Linux; %TEMP% and %TMP%
// on Windows.
std::vector<std::string> TemporaryFolders();

// Of the folders a build may be installed to, those that count on this system: none on Windows,
// where a copy lives wherever it was unpacked.
std::vector<std::string> InstallFolders(std::vector<std::string> built);

}  // namespace session
