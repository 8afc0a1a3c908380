// Cases about mode bits, which do not stop the superuser.
#pragma once

#include <functional>
#include <string>

#include <sys/types.h>

// Runs body as an ordinary user: in this process when it is one, else in a child that has become
// the user nobody, after the folder `owned` and its files were given to nobody (so that a wrong
// write could really change them). Gives body's report, "" when all went well.
std::string AsOrdinaryUser(const std::string& owned, const std::function<std::string()>& body);

// Reads a forked child's report from the pipe's read end until the child closes it, closes that end
// and waits for the child. False when the child did not end with status 0.
bool ChildReport(int readFd, pid_t pid, std::string& report);
