#pragma once
// Message ids of the record checks every table family shares (string table).

namespace apx::core {

inline constexpr unsigned kMsgValueInvalid = 12626;         // "The value %s is invalid."
inline constexpr unsigned kMsgValueRequired = 12627;        // "A value for field %s is required."
inline constexpr unsigned kMsgValueInvalidForType = 12628;  // "The value %s is invalid for this type."
inline constexpr unsigned kMsgLengthIncorrect = 12629;      // "The length of %s is incorrect."
inline constexpr unsigned kMsgValueTooLong = 12630;         // "The length of %s is too long."

}  // namespace apx::core
