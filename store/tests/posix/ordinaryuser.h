// Cases about mode bits, which do not stop the superuser.
#pragma once

#include <functional>
#include <string>

// Runs body as an ordinary user: in this process when it is one, else in a child that has become
// the user nobody, after the folder `owned` and its files were given to nobody (so that a wrong
// write could really change them). Gives body's report, "" when all went well.
std::string AsOrdinaryUser(const std::string& owned, const std::function<std::string()>& body);
