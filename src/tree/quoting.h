// File names as messages print them: a name may hold any byte but "/" and
// NUL, and a newline or another control byte printed as it stands would
// break the message in two or forge another one. Such bytes are escaped as
// C and the GNU tools do ("\n", "\t", "\033"), and so is the backslash
// itself, so that an escaped name reads back as exactly one name.
#pragma once

#include <string>

namespace pakto {

// `name` with every control byte (below 0x20, and 0x7F) and every
// backslash escaped; other bytes, those of UTF-8 characters too, as they
// are.
std::string quoted_name(const std::string& name);

}  // namespace pakto

namespace pakto {

// The system's words for an errno, as messages give the reason of a
// failure ("No space left on device"); safe on any thread.
std::string error_text(int error);

}  // namespace pakto
