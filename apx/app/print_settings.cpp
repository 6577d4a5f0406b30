#include "apx/app/print_settings.h"

#include "apx/app/documents/table_printing.h"
#include "apx/app/profile_mgr.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::app {

namespace {

constexpr const char* kPrintFontName = "CStaticDoc";
constexpr int kPrintSection = 2;

}  // namespace

void LoadPrintSettings(const CProfileMgr* profile) {
    if (profile == nullptr) return;
    PrintSettings& settings = PrintSettings::Get();
    LOGFONT font;
    if (profile->GetFontData(kPrintFontName, font)) settings.SetFont(font);
    CString section;
    CString margins;
    if (profile->GetSectionName(section, kPrintSection) &&
        profile->GetAppKeyString(section, platform::loadString(IDS_MARGINS_KEY).c_str(), margins))
        settings.ParseMargins(margins.str());
}

void SavePrintSettings(CProfileMgr* profile) {
    if (profile == nullptr) return;
    const PrintSettings& settings = PrintSettings::Get();
    profile->WriteFontData(kPrintFontName, settings.logFont);
    CString section;
    if (profile->GetSectionName(section, kPrintSection))
        profile->WriteAppKeyString(section, platform::loadString(IDS_MARGINS_KEY).c_str(),
                                   settings.FormatMargins().c_str());
}

}  // namespace apx::app
