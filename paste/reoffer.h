// Telling a clipboard manager's re-offer from a new copy.
//
// Many desktops run a clipboard manager, and some put the last text back as soon as the clipboard
// becomes empty. The watch empties the clipboard after each paste; pasting what a manager puts
// back would paste one copy again and again, and emptying it again would only restart the loop.
//
// The rule: an offer is a re-offer, neither pasted by the watch nor emptied, when
//  - its text has the same lines (CR LF, CR or LF alike, a final line break or none) as the
//    text we took last or the one before it, and it appeared at most kWindow after our latest
//    emptying: every new owner on X11 is a new copy, and managers put the text back within
//    0-15 ms (Diodon, ClipIt) or about a quarter to half a second (Parcellite, which puts back
//    the newest text it saw: the one before when our paste was quicker than its look at the
//    clipboard); a player who copies the same rows again does it seconds after the paste, and
//    that pastes again;
//  - or, where copies reach us through a compositor's bridge that offers an exiting owner's text
//    again seconds later (an X11 program on Xwayland), its text has the same lines as the last
//    text we took, however late: there one copy gives one paste, and the player pastes the same
//    rows again with Shift+F5.
// The watch then waits for the next change. The paste command itself always pastes.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

class ReofferRule {
public:
    using Clock = std::chrono::steady_clock;
    // Longest time from our emptying to a manager's re-offer (Parcellite was seen at 0.25 s,
    // up to about 0.5 s on a busy machine); a new copy of the same rows comes later than this.
    static constexpr std::chrono::milliseconds kWindow{1000};
    // Texts remembered: the last one, and the one before it for a manager that missed the last.
    static constexpr std::size_t kKept = 2;

    // bridged: copies come through a compositor's bridge that may offer the same text again at
    // any time; otherwise each copy is a new owner seen directly.
    explicit ReofferRule(bool bridged = false) : bridged_(bridged) {}

    void SetBridged(bool bridged) { bridged_ = bridged; }

    // We took `text` off the clipboard and emptied it at `when`.
    void Emptied(std::string_view text, Clock::time_point when);

    // Whether the offer of `text` that appeared at `offeredAt` is a re-offer (see above). An
    // offer reported before our emptying was recorded came while we were emptying.
    bool IsReoffer(std::string_view text, Clock::time_point offeredAt) const;

private:
    bool bridged_;
    // Hashes of SameLinesKey of what we took, the latest last: a copy may be a large text.
    std::deque<std::size_t> taken_;
    std::optional<Clock::time_point> emptiedAt_;
};

// The text's lines as the paste splits them, joined with LF: equal for two texts that paste
// the same lines.
std::string SameLinesKey(std::string_view text);
