#pragma once
// A message text as its box shows it: a text with a path put in is cut at the longest text a
// box takes, so a test that names a path expects what the user sees wherever the build lies.
#include <string>

#include "apx/core/text/general_helpers.h"

namespace apx::core::testing {

inline std::string Shown(std::string text) {
    if (text.size() > kMaxMessageLength) text.resize(kMaxMessageLength);
    return text;
}

}  // namespace apx::core::testing
