/*
 * Makes and recognises the names of the temporary files that saves write beside their targets.
 * TemporaryName builds a name and TemporaryOwner takes it apart again, both through TempPrefix, so
 * the format has to change in both together. ProbeName measures the longest such name and pads its
 * own to that length.
 */
#include "store/tempnames.h"

#include <algorithm>
#include <limits>

#include "store/tablefiles.h"

namespace {

std::string TempPrefix(const std::string& name) { return name + ".~"; }

}  // namespace

// Target ~0.col, pid 1234 and counter 7 give ~0.col.~1234-7.tmp.
std::string TemporaryName(const std::string& target, unsigned long pid, unsigned counter)
{
    return TempPrefix(target) + std::to_string(pid) + "-" + std::to_string(counter) + ".tmp";
}

unsigned long TemporaryOwner(const std::string& entry, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        const std::string prefix = TempPrefix(name);
        // The length test comes first: it leaves at least one character for the middle part and
        // keeps the subtractions below from wrapping.
        if (entry.size() <= prefix.size() + 4 || entry.compare(0, prefix.size(), prefix) != 0 ||
            entry.compare(entry.size() - 4, 4, ".tmp") != 0)
            continue;
        // "<pid>-<counter>" between the prefix and ".tmp"
        const std::string middle = entry.substr(prefix.size(), entry.size() - prefix.size() - 4);
        const size_t dash = middle.find('-');
        // Between one and nine digits must stand before the dash, so stoul always finds a number
        // and even 999999999 fits a 32-bit unsigned long.
        if (dash == 0 || dash == std::string::npos || dash > 9 ||
            middle.find_first_not_of("0123456789-") != std::string::npos)
            continue;
        const unsigned long pid = std::stoul(middle.substr(0, dash));
        // Zero already means that no owner was found, so a pid of 0 does not count as a match.
        if (pid != 0) return pid;
    }
    return 0;
}

std::string ProbeName(unsigned long pid, unsigned counter)
{
    // The largest ids a Windows process and the counter can have give the longest names.
    const unsigned long maxPid = 4294967295UL;
    const unsigned maxCounter = std::numeric_limits<unsigned>::max();
    size_t longest = TemporaryName(kSettingsFile, maxPid, maxCounter).size();
    for (int col = 0; col < kColumnFiles; ++col)
        longest = std::max(longest, TemporaryName(ColumnFileName(col), maxPid, maxCounter).size());
    std::string name = ".wMorvane-probe-" + std::to_string(pid) + "-" + std::to_string(counter) + "-";
    // With a 32-bit counter the longest name has 39 characters (12 + 2 + 10 + 1 + 10 + 4). For pid
    // 1234 and counter 0 the probe's name has 23, so 16 are added.
    if (name.size() < longest) name.append(longest - name.size(), 'x');
    return name;
}
