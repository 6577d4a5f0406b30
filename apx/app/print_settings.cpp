/*
 * Moves the print font and margins between the profile and the shared PrintSettings, and runs the
 * table print dialog on them. The dialog shows the font converted to the printer's resolution, and
 * a changed font is converted back to kPrintFontPixelsPerInch before it is stored. Margins are
 * copied in and out in left, top, right, bottom order.
 */
#include "apx/app/print_settings.h"

#include "apx/app/dialogs/print_dlg.h"
#include "apx/app/documents/table_printing.h"
#include "apx/app/profile_mgr.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"
#include "platform/qt/docview.h"
#include "platform/qt/fontconv.h"
#include "platform/qt/print.h"
#include "platform/qt/winapp.h"

namespace apx::app {

namespace {

constexpr const char* kPrintFontName = "CStaticDoc";
constexpr int kPrintSection = 2;

}  // namespace

void LoadPrintSettings(const CProfileMgr* profile) {
    if (profile == nullptr) return;
    PrintSettings& settings = PrintSettings::Get();
    LOGFONT font;
    // A font or margins missing from the profile leave the current settings as they are.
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

BOOL RunTablePrintDialog(CView* view, CPrintInfo* info) {
    PrintSettings& settings = PrintSettings::Get();
    auto owned = std::make_unique<CPrintRangeDlg>(AfxGetMainWnd(), IDD_PRINT_RECORDS);
    CPrintRangeDlg& dialog = *owned;
    // The job takes the dialog, and the reference stays usable while info holds it.
    info->m_pPD = std::move(owned);
    // The dialog shows the font on the printer's scale.
    int printerX = 0;
    int printerY = 0;
    const bool scaled = dialog.GetPrinterResolution(printerX, printerY) != FALSE;
    constexpr int kKept = kPrintFontPixelsPerInch;
    dialog.m_printFont = scaled ? AfxScaleLogFont(settings.logFont, kKept, kKept, printerX, printerY) : settings.logFont;
    const auto& margins = settings.margins;
    dialog.m_margins = {margins[0], margins[1], margins[2], margins[3]};
    if (!view->DoPreparePrinting(info)) return FALSE;
    // A preview keeps the settings unchanged, even when the dialog's font or margins were edited.
    if (info->m_bPreview) return TRUE;
    if (dialog.m_bMarginsChanged) {
        const PrintMargins& chosen = dialog.m_margins;
        settings.margins = {chosen.left, chosen.top, chosen.right, chosen.bottom};
    }
    if (!dialog.m_bFontsChanged) return TRUE;
    // The font is scaled back from the printer's resolution so that the stored font stays on the
    // kept scale. SetFont's result becomes the dialog's result.
    return settings.SetFont(scaled ? AfxScaleLogFont(dialog.m_printFont, printerX, printerY, kKept, kKept)
                                   : dialog.m_printFont);
}

}  // namespace apx::app
