/*
 * Builds and reads start tokens. The name, date and time are padded with blanks to whole 8-byte
 * blocks, and each block is enciphered on its own with Blowfish under the key text plus its
 * terminating zero. The result is written as lower-case hexadecimal. Reading reverses this: digits
 * become bytes, the bytes are deciphered, and the text is cut at its first zero byte. Then
 * flight's rule or compute's rule checks the date against a given day. The key comes from
 * APX_TOKEN_KEY when that is set and not empty, otherwise from the built-in text.
 */
#include "start_token.h"

#include <nettle/blowfish.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace apx::engines {
namespace {
// The shipped key: 55 upper-case hexadecimal digits, used as characters.
constexpr const char* kDefaultKey = "3035E598DA6593507B37B3507A02244C27C6458A532708EAE04A545";
// flight refuses a longer token by its digit count, before any deciphering.
constexpr size_t kFlightMaxDigits = 254;
// compute's token names its flight-path file, which may lie as deep as any path the system
// opens: PATH_MAX - 1 bytes, "*MM/DD/YY*HH:MM:SS" and its blanks, 4 120 bytes in all.
constexpr size_t kLongestPath = PATH_MAX - 1;
constexpr size_t kComputeMaxText = (kLongestPath + 18) / 8 * 8 + 8;
// n / 8 * 8 + 8 is exactly the padded length of an n-byte text, since padding always adds 1 to 8
// blanks; doubling it gives digits, 8240 for the 4120 bytes above.
constexpr size_t kComputeMaxDigits = 2 * kComputeMaxText;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool sameTextIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<int> twoDigitNumber(std::string_view s) {
    if (s.size() != 2 || !std::isdigit(static_cast<unsigned char>(s[0])) ||
        !std::isdigit(static_cast<unsigned char>(s[1])))
        return std::nullopt;
    return (s[0] - '0') * 10 + (s[1] - '0');
}
}  // namespace

std::string tokenKey() {
    const char* env = std::getenv("APX_TOKEN_KEY");
    if (env && *env) return env;
    return kDefaultKey;
}

// The 55-digit default key becomes 56 bytes with its zero, Blowfish's largest key; a longer key
// text loses its tail, the zero included.
std::vector<uint8_t> tokenKeyBytes(std::string_view keyText) {
    std::vector<uint8_t> bytes(keyText.begin(), keyText.end());
    bytes.push_back(0);
    if (bytes.size() > BLOWFISH_MAX_KEY_SIZE) bytes.resize(BLOWFISH_MAX_KEY_SIZE);
    return bytes;
}

std::optional<std::vector<uint8_t>> blowfishBlocks(const std::vector<uint8_t>& in,
                                                   std::string_view keyText, bool encipher) {
    // Each block is processed alone, so a partial block cannot be handled and the whole input is
    // refused.
    if (in.size() % BLOWFISH_BLOCK_SIZE != 0) return std::nullopt;
    auto key = tokenKeyBytes(keyText);
    if (key.size() < BLOWFISH_MIN_KEY_SIZE) return std::nullopt;
    blowfish_ctx ctx;
    if (!blowfish_set_key(&ctx, key.size(), key.data())) return std::nullopt;
    std::vector<uint8_t> out(in.size());
    for (size_t i = 0; i < in.size(); i += BLOWFISH_BLOCK_SIZE) {
        if (encipher)
            blowfish_encrypt(&ctx, BLOWFISH_BLOCK_SIZE, out.data() + i, in.data() + i);
        else
            blowfish_decrypt(&ctx, BLOWFISH_BLOCK_SIZE, out.data() + i, in.data() + i);
    }
    return out;
}

std::string tokenDate(const std::tm& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", t.tm_mon + 1, t.tm_mday, t.tm_year % 100);
    return buf;
}

std::string tokenTime(const std::tm& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

std::tm localNow() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

std::string buildStartToken(std::string_view name, const std::tm& now, std::string_view keyText) {
    std::string plain = name.empty()
                            ? tokenDate(now) + " " + tokenTime(now)
                            : std::string(name) + "*" + tokenDate(now) + "*" + tokenTime(now);
    // Always 1 to 8 blanks: an empty name gives the 17-character date-and-time text, padded with 7
    // blanks to 24 bytes and 48 digits, while a text already 24 long gets 8 more.
    plain.append(8 - plain.size() % 8, ' ');
    auto cipher = blowfishBlocks(std::vector<uint8_t>(plain.begin(), plain.end()), keyText, true);
    std::string token;
    // An unusable key gives an empty token rather than an error.
    if (!cipher) return token;
    static const char digits[] = "0123456789abcdef";
    for (uint8_t b : *cipher) {
        token.push_back(digits[b >> 4]);
        token.push_back(digits[b & 0x0F]);
    }
    return token;
}

std::string buildStartToken(std::string_view name) {
    return buildStartToken(name, localNow(), tokenKey());
}

std::optional<std::vector<uint8_t>> hexToBytes(std::string_view hex) {
    std::vector<uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    // Stops one short of the end, so an odd trailing digit is dropped and a one-digit string
    // yields no bytes.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int hi = hexValue(hex[i]), lo = hexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return bytes;
}

std::optional<std::string> decipherToken(std::string_view token, size_t maxChars,
                                         std::string_view keyText) {
    if (token.size() > maxChars) return std::nullopt;
    auto bytes = hexToBytes(token);
    // No bytes, from an empty or one-digit token, is refused here; a byte count that is not a
    // multiple of 8 fails in blowfishBlocks.
    if (!bytes || bytes->empty()) return std::nullopt;
    auto plain = blowfishBlocks(*bytes, keyText, false);
    if (!plain) return std::nullopt;
    std::string text(plain->begin(), plain->end());
    // The text ends at its first zero byte, as the engines read it as a C string.
    if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    return text;
}

bool flightTokenAccepted(std::string_view token, const std::tm& today, std::string_view keyText) {
    auto text = decipherToken(token, kFlightMaxDigits, keyText);
    if (!text || text->size() < 8) return false;
    // Only the first eight characters are compared, so the date must start the text, as in a token
    // built with an empty name; the time is not read.
    return sameTextIgnoringCase(std::string_view(*text).substr(0, 8), tokenDate(today));
}

std::optional<ComputeToken> readComputeToken(std::string_view token, const std::tm& today,
                                             std::string_view keyText) {
    auto text = decipherToken(token, kComputeMaxDigits, keyText);
    if (!text) return std::nullopt;
    // Paths here use '/', so the date is found from the end: "...*MM/DD/YY*HH:MM:SS".
    size_t lastStar = text->rfind('*');
    // A star at the very start has nothing before it to search, and lastStar - 1 would wrap
    // around.
    if (lastStar == std::string::npos || lastStar == 0) return std::nullopt;
    size_t dateStar = text->rfind('*', lastStar - 1);
    if (dateStar == std::string::npos) return std::nullopt;
    std::string_view date = std::string_view(*text).substr(dateStar + 1, lastStar - dateStar - 1);
    ComputeToken result;
    // The path is everything before the date's star, including any stars inside it, since both
    // stars were found from the end.
    result.flightPathFile = text->substr(0, dateStar);
    if (date.size() == 8 && date[2] == '/' && date[5] == '/') {
        auto m = twoDigitNumber(date.substr(0, 2));
        auto d = twoDigitNumber(date.substr(3, 2));
        auto y = twoDigitNumber(date.substr(6, 2));
        // A date not shaped MM/DD/YY leaves dateIsToday false, but the path is still returned; the
        // time after the last star is never checked.
        result.dateIsToday = m && d && y && *m == today.tm_mon + 1 && *d == today.tm_mday &&
                             *y == today.tm_year % 100;
    }
    return result;
}

}  // namespace apx::engines
