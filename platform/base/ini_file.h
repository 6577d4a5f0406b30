#pragma once
// An ini file read and written by our own reader, so values such as "1,48" stay one text
// and key names keep their blanks. Section and key names compare without case. Qt-free.
#include <optional>
#include <string>
#include <vector>

#include "platform/base/afxtypes.h"

class IniFile {
public:
    explicit IniFile(std::string path) : m_path(std::move(path)) {}
    BOOL Load();        // FALSE when the file cannot be read (the profile starts empty)
    BOOL Save() const;  // creates the folder when needed
    std::optional<std::string> Get(const std::string& section, const std::string& key) const;
    void Set(const std::string& section, const std::string& key, const std::string& value);
    BOOL HasSection(const std::string& section) const;
    const std::string& Path() const { return m_path; }

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    const Section* find(const std::string& name) const;
    std::string m_path;
    std::vector<Section> m_sections;
};
