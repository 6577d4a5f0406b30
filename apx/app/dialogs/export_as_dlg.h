#pragma once
// Export As: the save dialog of File > Export As... on template 145, with the export range,
// the latitude/longitude option and the replace-or-append question for an existing file.
// The file type, range, option and folder chosen last are remembered for the program's run
// and kept in the profile (loaded at start-up, saved at exit).
#include "platform/qt/filedlg.h"

class CDocument;
class CProfileMgr;

namespace apx::app {

// The format the export receives: the file type (All Files counts as fixed-length text),
// plus kFormatLatLongs when the option was offered and checked.
inline constexpr int kFileDbase = 0;
inline constexpr int kFileFixedText = 1;
inline constexpr int kFileDelimitedText = 2;
inline constexpr int kFileAllFiles = 3;
inline constexpr int kFormatLatLongs = 0x80;
// Ranges; a view's format mask allows All with bit 4, Visible with bit 1 and Selected Only
// with bits 1 and 2 together.
inline constexpr int kRangeVisible = 1;
inline constexpr int kRangeSelected = 3;
inline constexpr int kRangeAll = 4;

struct ExportSettings {
    int fileType = kFileDbase;  // 0..3
    int latLongs = 0;
    int range = kRangeAll;
    CString folder;  // with its trailing separator; empty for none

    // Keeps the current values for entries that are missing or out of range.
    void Load(const CProfileMgr& profile);
    void Save(CProfileMgr& profile) const;
    // The program's one set.
    static ExportSettings& Remembered();
};

}  // namespace apx::app

class CExportAsDlg : public CFileDialog {
    DECLARE_DYNAMIC(CExportAsDlg)
public:
    // `formatMask`: the active view's export formats (4 without a view).
    CExportAsDlg(CDocument* doc, int formatMask, CWnd* parent = nullptr);

    // The chosen path (GetPathName) stays empty unless the result is IDOK.
    intptr_t DoModal() override;
    BOOL OnInitDialog() override;

    int GetExportFormat() const;
    int GetExportRange() const { return m_range; }
    // Whether the records go to the end of the existing file.
    BOOL IsAppend() const { return m_bAppend; }

protected:
    // Adds the file type's extension to a name without one, asks before an existing file
    // is used and takes the choices.
    BOOL OnFileNameOK() override;

private:
    int m_mask;
    BOOL m_bLatLongsOffered;
    int m_fileType = apx::app::kFileDbase;
    int m_range = apx::app::kRangeAll;
    int m_latLongs = 0;
    BOOL m_bAppend = FALSE;
};
