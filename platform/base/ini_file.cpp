/*
 * Keeps an ini file in memory as ordered sections of ordered key/value entries. Load replaces
 * everything held with a fresh parse, Get and Set reach sections and keys through find without
 * regard to case, and Save rewrites the whole file in the held order. Comment and blank lines
 * skipped by Load therefore do not survive a Save.
 */
#include "platform/base/ini_file.h"

#include <strings.h>

#include <filesystem>
#include <fstream>

namespace {

bool sameName(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    // Only spaces and tabs are cut, and only from both ends, so blanks inside a name stay.
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

BOOL IniFile::Load() {
    m_sections.clear();
    std::ifstream in(m_path, std::ios::binary);
    if (!in) return FALSE;
    std::string line;
    while (std::getline(in, line)) {
        // Drops the CR of a CR LF line end so that it does not end up in a value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string t = trim(line);
        if (t.empty() || t[0] == ';') continue;
        if (t.front() == '[' && t.back() == ']') {
            m_sections.push_back({t.substr(1, t.size() - 2), {}});
            continue;
        }
        // The first '=' of the untrimmed line splits it, with the key trimmed and the value kept
        // as written: "k = a=b" gives key "k" and value " a=b". Entries before any section header
        // are dropped.
        const size_t eq = line.find('=');
        if (eq == std::string::npos || m_sections.empty()) continue;
        m_sections.back().entries.push_back({trim(line.substr(0, eq)), line.substr(eq + 1)});
    }
    return TRUE;
}

BOOL IniFile::Save() const {
    std::error_code ec;
    const std::filesystem::path p(m_path);
    // Its error is ignored; Save reports only whether the stream wrote everything.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
    for (const Section& s : m_sections) {
        out << '[' << s.name << "]\n";
        for (const Entry& e : s.entries) out << e.key << '=' << e.value << '\n';
    }
    out.flush();
    return out ? TRUE : FALSE;
}

const IniFile::Section* IniFile::find(const std::string& name) const {
    for (const Section& s : m_sections)
        if (sameName(s.name, name)) return &s;
    return nullptr;
}

std::optional<std::string> IniFile::Get(const std::string& section, const std::string& key) const {
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            if (sameName(e.key, key)) return e.value;
    return std::nullopt;
}

void IniFile::Set(const std::string& section, const std::string& key, const std::string& value) {
    auto* s = const_cast<Section*>(find(section));
    if (s == nullptr) {
        m_sections.push_back({section, {}});
        s = &m_sections.back();
    }
    for (Entry& e : s->entries)
        if (sameName(e.key, key)) {
            e.value = value;
            return;
        }
    s->entries.push_back({key, value});
}

BOOL IniFile::HasSection(const std::string& section) const { return find(section) != nullptr; }
