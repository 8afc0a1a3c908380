// How copies reach the program: told by the clipboard back end, used by the watch's re-offer rule.
#pragma once

enum class ClipboardPath {
    Direct,   // each copy is a new owner we see directly; a re-offer follows our emptying closely
    Bridged,  // through a compositor's bridge that may offer the same text again at any time
};
