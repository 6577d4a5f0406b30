#pragma once
// The profile file over our own ini reader (platform/base/ini_file.h). Getters answer FALSE
// and leave their value unchanged when the item is missing; an empty value is a present
// value.
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/ini_file.h"
#include "platform/base/wintypes.h"
#include "platform/qt/afxdefs.h"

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
    // A list numbered from 0: `countKey` holds how many entries there are, and entry n has
    // the keys `names`, each followed by n (an empty text where one is missing). Empty
    // without the count.
    std::vector<std::vector<CString>> GetNumberedList(
        const char* section, const char* countKey, std::initializer_list<const char*> names) const;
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
