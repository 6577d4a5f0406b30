#pragma once
// The start token: a name with the date and time, enciphered with Blowfish (each 8-byte
// block alone) and written as hexadecimal. The program builds one for every engine start;
// the engines refuse to run without a token made today. It guards against stale or stray
// starts, not against a determined user: the key ships with the programs.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace apx::engines {

// The key text: APX_TOKEN_KEY from the environment, or the built-in default.
std::string tokenKey();
// The key bytes Blowfish takes: the key text and its terminating zero (at most 56 bytes).
std::vector<uint8_t> tokenKeyBytes(std::string_view keyText);

// Blowfish over whole 8-byte blocks; empty when the length is not a multiple of 8 or the
// key is unusable.
std::optional<std::vector<uint8_t>> blowfishBlocks(const std::vector<uint8_t>& in,
                                                   std::string_view keyText, bool encipher);

// "MM/DD/YY" and "HH:MM:SS" of a local time.
std::string tokenDate(const std::tm& t);
std::string tokenTime(const std::tm& t);
std::tm localNow();

// The token for `name` at local time `now`: "%s*%s*%s" (name, date, time), or "%s %s"
// (date, time) for an empty name; padded with 1 to 8 blanks to a multiple of 8. The whole
// name is carried: compute reads the token of any path the system can open.
std::string buildStartToken(std::string_view name, const std::tm& now, std::string_view keyText);
std::string buildStartToken(std::string_view name);

// Hex digits to bytes, two digits a byte; an odd trailing digit is dropped. Empty when
// any pair holds a character that is not a hexadecimal digit.
std::optional<std::vector<uint8_t>> hexToBytes(std::string_view hex);

// The deciphered text of a token of at most maxChars digits; empty when it cannot be read.
std::optional<std::string> decipherToken(std::string_view token, size_t maxChars,
                                         std::string_view keyText);

// flight's rule: at most 254 digits and the text begins with today's date (any case).
bool flightTokenAccepted(std::string_view token, const std::tm& today, std::string_view keyText);

// compute's reading of its token: the flight-path file path and whether the date is today.
struct ComputeToken {
    std::string flightPathFile;
    bool dateIsToday = false;
};
// Empty when the token cannot be deciphered, holds no "*date*time" tail, or is longer than
// the token of a path of PATH_MAX - 1 bytes.
std::optional<ComputeToken> readComputeToken(std::string_view token, const std::tm& today,
                                             std::string_view keyText);

}  // namespace apx::engines
