/*
 * Maps the profile calls onto one IniFile read at construction: getters look values up in m_ini,
 * and every write sets its value and saves the whole file before returning. Fonts and window
 * placements each live in one comma-separated value, split by splitCommas and rebuilt with
 * snprintf. A placement also keeps " Extra" and " More" keys beside its own name. The numbered
 * section and key names come from two fixed tables indexed from 1.
 */
#include "apx/app/profile_mgr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/string_source.h"

namespace {

// GetSectionName reads index n-1, so 3 gives "Options", the same entry the option getters read as
// kSections[2].
const char* const kSections[] = {"Window Layout", "Print Margins", "Options", "Export"};
// GetKeyName reads index n-1 for n from 1 to 6.
const char* const kKeys[] = {"Font", "Placement", "Directory", "Options", "Range", "Format"};
const char* const kFontSection = "Fonts";
const char* const kPlacementSection = "Window Positions";

// Every comma splits and empty parts are kept: "a,,b" gives three parts, "" gives one empty part,
// and a trailing comma adds an empty last part.
std::vector<std::string> splitCommas(const std::string& s) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = s.find(',', start);
        parts.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

}  // namespace

// An empty XDG_CONFIG_HOME counts as unset; with no HOME either, the base is "./.config", relative
// to the working directory.
CString AfxProfilePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config != nullptr && *config != '\0') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : ".") + "/.config";
    }
    return CString(base + "/apx/apx.ini");
}

// A null path becomes an empty one; the file is read only here, so later reads see this copy plus
// the writes made through this object.
CProfileMgr::CProfileMgr(const char* path) : m_ini(path != nullptr ? path : "") { m_ini.Load(); }

BOOL CProfileMgr::Flush() { return m_ini.Save(); }

// The bounds check keeps n-1 inside the four-entry table.
BOOL CProfileMgr::GetSectionName(CString& out, int n) const {
    if (n < 1 || n > 4) return FALSE;
    out = kSections[n - 1];
    return TRUE;
}

BOOL CProfileMgr::GetKeyName(CString& out, int n) const {
    if (n < 1 || n > 6) return FALSE;
    out = kKeys[n - 1];
    return TRUE;
}

BOOL CProfileMgr::GetAppKeyString(const char* section, const char* key, CString& out) const {
    const auto v = m_ini.Get(section, key);
    if (!v) return FALSE;
    out = v->c_str();
    return TRUE;
}

BOOL CProfileMgr::GetAppKeyInt(const char* section, const char* key, int& out) const {
    const auto v = m_ini.Get(section, key);
    if (!v) return FALSE;
    // std::atoi gives 0 for a non-numeric text, so such a value reads as 0 and still answers TRUE.
    out = std::atoi(v->c_str());
    return TRUE;
}

std::vector<std::vector<CString>> CProfileMgr::GetNumberedList(
    const char* section, const char* countKey, std::initializer_list<const char*> names) const {
    std::vector<std::vector<CString>> entries;
    int count = 0;
    // A zero or negative count gives an empty list; count 2 with names {"File","Name"} reads
    // File0, Name0, File1 and Name1.
    if (!GetAppKeyInt(section, countKey, count)) return entries;
    for (int n = 0; n < count; ++n) {
        std::vector<CString>& entry = entries.emplace_back();
        for (const char* name : names) {
            CString text;
            // A missing key leaves the freshly made text empty, so every entry still gets one text
            // per name.
            GetAppKeyString(section, (name + std::to_string(n)).c_str(), text);
            entry.push_back(text);
        }
    }
    return entries;
}

// Each call saves the whole file, so writing several keys saves once per key.
BOOL CProfileMgr::WriteAppKeyString(const char* section, const char* key, const char* value) {
    m_ini.Set(section, key, value != nullptr ? value : "");
    return m_ini.Save();
}

BOOL CProfileMgr::WriteAppKeyInt(const char* section, const char* key, int value) {
    return WriteAppKeyString(section, key, std::to_string(value).c_str());
}

BOOL CProfileMgr::GetAppOptionKeyString(UINT id, CString& out) const {
    const std::string key = apx::platform::loadString(id);
    // An id with no string gives an empty key, which answers FALSE without a lookup.
    return !key.empty() && GetAppKeyString(kSections[2], key.c_str(), out);
}

BOOL CProfileMgr::GetAppOptionKeyInt(UINT id, int& out) const {
    const std::string key = apx::platform::loadString(id);
    return !key.empty() && GetAppKeyInt(kSections[2], key.c_str(), out);
}

BOOL CProfileMgr::ExtractSubString(CString& out, const CString& text, int i) {
    const std::vector<std::string> parts = splitCommas(text.str());
    // For "a,b", i=1 gives "b"; i=2 answers FALSE and leaves out unchanged.
    if (i < 0 || i >= static_cast<int>(parts.size())) return FALSE;
    out = parts[static_cast<size_t>(i)].c_str();
    return TRUE;
}

BOOL CProfileMgr::GetFontData(const char* name, LOGFONT& font) const {
    const auto v = m_ini.Get(kFontSection, name);
    if (!v) return FALSE;
    const std::vector<std::string> p = splitCommas(*v);
    // Thirteen numbers and a face are needed; with fewer parts the font is left unchanged.
    if (p.size() < 14) return FALSE;
    LOGFONT f;
    auto n = [&](size_t i) { return std::atoi(p[i].c_str()); };
    f.lfHeight = n(0), f.lfWidth = n(1), f.lfEscapement = n(2), f.lfOrientation = n(3), f.lfWeight = n(4);
    // The casts keep only the low 8 bits, so a stored 300 becomes 44.
    f.lfItalic = static_cast<std::uint8_t>(n(5)), f.lfUnderline = static_cast<std::uint8_t>(n(6));
    f.lfStrikeOut = static_cast<std::uint8_t>(n(7)), f.lfCharSet = static_cast<std::uint8_t>(n(8));
    f.lfOutPrecision = static_cast<std::uint8_t>(n(9)), f.lfClipPrecision = static_cast<std::uint8_t>(n(10));
    f.lfQuality = static_cast<std::uint8_t>(n(11)), f.lfPitchAndFamily = static_cast<std::uint8_t>(n(12));
    // The face is the rest of the value: a face name may hold commas.
    std::string face = p[13];
    // A value ending "Arial, Bold" splits into "Arial" and " Bold", and rejoining gives back
    // "Arial, Bold".
    for (size_t i = 14; i < p.size(); ++i) face += "," + p[i];
    // snprintf cuts a face that is too long and always ends it with a terminator.
    std::snprintf(f.lfFaceName, sizeof f.lfFaceName, "%s", face.c_str());
    font = f;
    return TRUE;
}

BOOL CProfileMgr::WriteFontData(const char* name, const LOGFONT& f) {
    // The extra zero byte ends the copy even when the face fills the whole lfFaceName array, so %s
    // stops inside face.
    char face[sizeof f.lfFaceName + 1] = {};
    std::memcpy(face, f.lfFaceName, sizeof f.lfFaceName);
    char value[256];
    std::snprintf(value, sizeof value, "%d,%d,%d,%d,%d,%u,%u,%u,%u,%u,%u,%u,%u,%s", f.lfHeight, f.lfWidth,
                  f.lfEscapement, f.lfOrientation, f.lfWeight, f.lfItalic, f.lfUnderline, f.lfStrikeOut,
                  f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily, face);
    // The face goes last in the same order GetFontData reads, so its commas survive the round
    // trip.
    return WriteAppKeyString(kFontSection, name, value);
}

BOOL CProfileMgr::GetWndPosData(const char* name, CString& extra, WINDOWPLACEMENT& wp, CString* more) const {
    const auto v = m_ini.Get(kPlacementSection, name);
    if (!v) return FALSE;
    const std::vector<std::string> p = splitCommas(*v);
    // Exactly ten parts are needed (flags, show command, two points, a rectangle); any other count
    // answers FALSE before wp, extra or more change.
    if (p.size() != 10) return FALSE;
    auto n = [&](size_t i) { return std::atoi(p[i].c_str()); };
    wp.flags = static_cast<std::uint32_t>(n(0));
    wp.showCmd = static_cast<std::uint32_t>(n(1));
    wp.ptMinPosition = CPoint(n(2), n(3));
    wp.ptMaxPosition = CPoint(n(4), n(5));
    wp.rcNormalPosition = CRect(n(6), n(7), n(8), n(9));
    const std::string key(name);
    // A missing "<name> Extra" or "<name> More" key gives an empty text, not FALSE.
    extra = m_ini.Get(kPlacementSection, key + " Extra").value_or("").c_str();
    if (more != nullptr) *more = m_ini.Get(kPlacementSection, key + " More").value_or("").c_str();
    return TRUE;
}

BOOL CProfileMgr::WriteWndPosData(const char* name, const CString& extra, const WINDOWPLACEMENT& wp,
                                  const CString* more) {
    char value[160];
    std::snprintf(value, sizeof value, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", wp.flags, wp.showCmd,
                  wp.ptMinPosition.x, wp.ptMinPosition.y, wp.ptMaxPosition.x, wp.ptMaxPosition.y,
                  wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right,
                  wp.rcNormalPosition.bottom);
    const std::string key(name);
    // All three keys are set before one Save; with more null, an existing " More" value stays as
    // it was.
    m_ini.Set(kPlacementSection, key, value);
    m_ini.Set(kPlacementSection, key + " Extra", extra.str());
    if (more != nullptr) m_ini.Set(kPlacementSection, key + " More", more->str());
    return m_ini.Save();
}
