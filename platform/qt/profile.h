#pragma once
// The profile file: an ini file read and written by our own reader, so values such as
// "1,48" stay one text and key names keep their blanks. Section and key names compare
// without case. Getters answer FALSE and leave their value unchanged when the item is
// missing; an empty value is a present value.
#include <optional>
#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/qt/afxdefs.h"
#include "platform/qt/wintypes.h"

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

// $XDG_CONFIG_HOME/apx/apx.ini, or ~/.config/apx/apx.ini.
CString AfxProfilePath();

class CProfileMgr {
public:
    explicit CProfileMgr(const char* path);
    BOOL Flush();

    // Numbered sections: 1 window layout, 2 print margins, 3 options, 4 export; numbered
    // keys 1 to 6. FALSE for a number the manager does not name.
    BOOL GetSectionName(CString& out, int n) const;
    BOOL GetKeyName(CString& out, int n) const;

    BOOL GetAppKeyString(const char* section, const char* key, CString& out) const;
    BOOL GetAppKeyInt(const char* section, const char* key, int& out) const;
    BOOL WriteAppKeyString(const char* section, const char* key, const char* value);
    BOOL WriteAppKeyInt(const char* section, const char* key, int value);
    // The key named by string `id` in the options section.
    BOOL GetAppOptionKeyString(UINT id, CString& out) const;
    BOOL GetAppOptionKeyInt(UINT id, int& out) const;

    // Part i (from 0) of a comma-separated value.
    static BOOL ExtractSubString(CString& out, const CString& text, int i);

    BOOL GetFontData(const char* name, LOGFONT& font) const;
    BOOL WriteFontData(const char* name, const LOGFONT& font);
    // A window placement stored under a name, with a text kept beside it and, when given,
    // a second text.
    BOOL GetWndPosData(const char* name, CString& extra, WINDOWPLACEMENT& placement, CString* more) const;
    BOOL WriteWndPosData(const char* name, const CString& extra, const WINDOWPLACEMENT& placement,
                         const CString* more);

private:
    IniFile m_ini;
};
