/*
 * Remembers hashes of the latest texts taken and the time of the last emptying, and judges a later
 * offer by its hash and its age.
 */
#include "paste/reoffer.h"

#include <algorithm>
#include <functional>

#include "text/strutil.h"

std::string SameLinesKey(std::string_view text)
{
    std::string key;
    for (const std::string& line : SplitLines(text)) {
        key += line;
        key += '\n';
    }
    return key;
}

void ReofferRule::Emptied(std::string_view text, Clock::time_point when)
{
    const std::size_t key = std::hash<std::string>{}(SameLinesKey(text));
    const auto same = std::find(taken_.begin(), taken_.end(), key);
    // Moving a repeated key to the back keeps the two places for two different texts.
    if (same != taken_.end()) taken_.erase(same);
    taken_.push_back(key);
    if (taken_.size() > kKept) taken_.pop_front();
    emptiedAt_ = when;
}

bool ReofferRule::IsReoffer(std::string_view text, Clock::time_point offeredAt) const
{
    if (!emptiedAt_) return false;
    const std::size_t key = std::hash<std::string>{}(SameLinesKey(text));
    // back() has an element here, because Emptied adds a key before it sets emptiedAt_.
    if (bridged_ && key == taken_.back()) return true;
    if (offeredAt - *emptiedAt_ > kWindow) return false;
    return std::find(taken_.begin(), taken_.end(), key) != taken_.end();
}
