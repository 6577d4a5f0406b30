/*
 * Fills, copies and compares the header's setup fields, and moves the header to and from the
 * binary study.apx stream one fixed-size value or length-prefixed text at a time. CopyFromSetup
 * and SameSetup touch only the fields the setup dialog edits, so the settings survive a setup
 * round trip. WriteStudyHeader and ReadStudyHeader go through the put and get helpers in the same
 * field order, and each depends on the other keeping it. ReadStudyVersion reads only the leading
 * version value, so a file can be classed before a full read.
 */
#include "apx/app/study/study_header.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

void StudyHeader::SetDefaults(bool metric, const std::string& studyPath) {
    *this = StudyHeader();
    units = metric ? 1 : 0;
    // The radar import starts in the study's own units.
    radarMetric = units;
    created = static_cast<std::int32_t>(std::time(nullptr));
    description = apx::platform::loadString(IDS_YOUR_DESCRIPTION).c_str();
    // The elevation format's default, in the study's units (0 in feet and in metres).
    elevation = static_cast<float>(apx::core::RealFormat17.GetDefault());
    terrainDir = studyPath.c_str();
}

void StudyHeader::CopyFromSetup(const StudyHeader& other) {
    needsSaving = other.needsSaving;
    units = other.units;
    created = other.created;
    airport = other.airport;
    origin = other.origin;
    elevation = other.elevation;
    // One line per line of text, trailing blanks cut, empty lines dropped.
    std::string joined;
    const std::string& text = other.description.str();
    size_t start = 0;
    // Running while start <= size visits the text after the last break once, empty text included.
    // For example, "a \r\n\r\nb" splits at each CR and LF into "a ", "", "", "" and "b"; the blank
    // is cut and the empties are dropped, giving "a\r\nb".
    while (start <= text.size()) {
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        std::string line = text.substr(start, end - start);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) joined += (joined.empty() ? "" : "\r\n") + line;
        start = end + 1;
    }
    description = joined.c_str();
}

bool StudyHeader::SameSetup(const StudyHeader& other) const {
    return needsSaving == other.needsSaving && units == other.units && created == other.created &&
           airport == other.airport && origin.lat == other.origin.lat &&
           origin.lon == other.origin.lon && elevation == other.elevation &&
           description == other.description;
}

namespace {

template <class T>
bool put(std::FILE* f, T value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));  // the program runs little-endian only
    return std::fwrite(bytes, 1, sizeof(T), f) == sizeof(T);
}

template <class T>
bool get(std::FILE* f, T& value) {
    unsigned char bytes[sizeof(T)];
    if (std::fread(bytes, 1, sizeof(T), f) != sizeof(T)) return false;
    std::memcpy(&value, bytes, sizeof(T));
    return true;
}

bool putText(std::FILE* f, const CString& text) {
    // Taking the minimum before the cast keeps the length within one byte: a 300-character
    // description writes 255 and only its first 255 characters.
    const auto length =
        static_cast<std::uint8_t>(std::min(text.GetLength(), apx::app::kStudyTextLimit));
    return put(f, length) && std::fwrite(text.GetString(), 1, length, f) == length;
}

bool getText(std::FILE* f, CString& text) {
    std::uint8_t length = 0;
    if (!get(f, length)) return false;
    std::vector<char> buffer(length);
    if (std::fread(buffer.data(), 1, length, f) != length) return false;
    text = CString(std::string(buffer.data(), length));
    return true;
}

}  // namespace

bool WriteStudyHeader(std::FILE* f, const StudyHeader& h) {
    if (f == nullptr || std::ferror(f)) return false;
    return put(f, apx::app::kStudyVersion) &&
           put(f, static_cast<std::uint16_t>(h.units & 0xFFFF)) && put(f, h.created) &&
           putText(f, h.description) && putText(f, h.airport) && put(f, h.origin.lat) &&
           put(f, h.origin.lon) && put(f, h.elevation);
}

bool ReadStudyHeader(std::FILE* f, StudyHeader& h) {
    if (f == nullptr || std::ferror(f)) return false;
    h.description.Empty();
    std::uint16_t units = 0;
    // The stored version lands in h.version, so a caller can tell a previous-version file from a
    // current one.
    if (!get(f, h.version) || !get(f, units)) return false;
    h.units = units;
    return get(f, h.created) && getText(f, h.description) && getText(f, h.airport) &&
           get(f, h.origin.lat) && get(f, h.origin.lon) && get(f, h.elevation);
}

int ReadStudyVersion(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return -1;
    std::uint16_t version = 0;
    const bool read = get(f, version);
    std::fclose(f);
    // A file that cannot be opened or is shorter than two bytes both give -1.
    return read ? version : -1;
}

int GetStudyVersionText(CString& out, int version) {
    // For example, 650 leaves out unchanged and returns -50, while 600 and 700 return 0.
    if (version == 0) version = apx::app::kStudyVersion;
    if (version == apx::app::kPreviousStudyVersion)
        out = "6.0";
    else if (version == apx::app::kStudyVersion)
        out = "7.0";
    else
        return version - apx::app::kStudyVersion;
    return 0;
}
