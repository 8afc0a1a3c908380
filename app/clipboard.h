// The system clipboard in plain-text form, and the error sound. The only place that
// touches the platform clipboard.
#pragma once

#include <QString>
#include <optional>

namespace clip {

// Whether text is offered, without fetching it. Cheap: while nothing has changed on the
// clipboard since the last test, no round trip to the display server is made.
bool HasText();

// The offered text, or nothing when the clipboard gives no text data although it announced text.
std::optional<QString> Text();

// Empties the clipboard (every format) and makes sure it really is empty afterwards.
// Throws AppError when the clipboard cannot be emptied.
void Clear();

// The error sound of the error icon.
void ErrorBeep();

}  // namespace clip
