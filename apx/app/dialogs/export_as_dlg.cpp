/*
 * Keeps the last export choices in one ExportSettings object shared for the run, read from and
 * written to the profile. The format entry is a "type,latlongs" text, the range an integer, the
 * folder a string. The dialog takes these to set the filter index, start folder, range button and
 * latitude/longitude box. OnFileNameOK completes the name, asks about an existing file, stores the
 * choices and copies them back into the shared settings. GetExportFormat folds type and option
 * into one value.
 */
#include "apx/app/dialogs/export_as_dlg.h"

#include <filesystem>
#include <initializer_list>
#include <string>

#include "apx/app/frame/message_dlg.h"
#include "apx/app/profile_mgr.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/res/ids.h"
#include "platform/qt/docview.h"
#include "platform/qt/winapp.h"

namespace apx::app {

namespace {

// Section and key indexes the profile manager turns into names.
constexpr int kExportSection = 4;
constexpr int kDirectoryKey = 3;
constexpr int kRangeKey = 5;
constexpr int kFormatKey = 6;

struct ProfileNames {
    CString section, directory, range, format;
    explicit ProfileNames(const CProfileMgr& profile) {
        profile.GetSectionName(section, kExportSection);
        profile.GetKeyName(directory, kDirectoryKey);
        profile.GetKeyName(range, kRangeKey);
        profile.GetKeyName(format, kFormatKey);
    }
};

}  // namespace

void ExportSettings::Load(const CProfileMgr& profile) {
    const ProfileNames names(profile);
    CString text;
    if (profile.GetAppKeyString(names.section, names.format, text)) {
        CString part;
        // For "2, 1" the type becomes 2 and latLongs 1. A type outside 0..3 keeps the current one,
        // and text atoi cannot read gives 0, dBase. The second part gives 1 only when it is "1"
        // after trimming.
        if (CProfileMgr::ExtractSubString(part, text, 0)) {
            const int type = std::atoi(part);
            if (type >= kFileDbase && type <= kFileAllFiles) fileType = type;
        }
        if (CProfileMgr::ExtractSubString(part, text, 1)) {
            part.TrimLeft();
            part.TrimRight();
            latLongs = part == "1" ? 1 : 0;
        }
    }
    int stored = 0;
    // A missing or zero entry keeps the current range; any value that is neither Visible nor
    // Selected becomes All, so 2 gives All.
    if (profile.GetAppKeyInt(names.section, names.range, stored) && stored != 0)
        range = stored == kRangeVisible ? kRangeVisible : stored == kRangeSelected ? kRangeSelected : kRangeAll;
    profile.GetAppKeyString(names.section, names.directory, folder);
}

void ExportSettings::Save(CProfileMgr& profile) const {
    const ProfileNames names(profile);
    // For fixed text without the option this writes "1,0".
    profile.WriteAppKeyString(names.section, names.format, (std::to_string(fileType) + "," + std::to_string(latLongs)).c_str());
    profile.WriteAppKeyInt(names.section, names.range, range);
    profile.WriteAppKeyString(names.section, names.directory, folder);
}

ExportSettings& ExportSettings::Remembered() {
    // One instance, created on first use and shared by every caller.
    static ExportSettings settings;
    return settings;
}

}  // namespace apx::app

using namespace apx::app;

namespace {

constexpr const char* kExportFilter =
    "dBase IV (*.dbf)|*.dbf|Fixed Length Text (*.txt)|*.txt|Delimited Text (*.txt)|*.txt|All Files (*.*)|*.*||";

// The tables whose positions may be written as latitudes and longitudes.
bool offersLatLongs(const CDocument* doc) {
    // Walks up the runtime-class chain, so a class derived from one of these names also offers the
    // option.
    for (const CRuntimeClass* c = doc != nullptr ? doc->GetRuntimeClass() : nullptr; c != nullptr; c = c->m_pBaseClass)
        for (const char* name : {"CRwyEndDoc", "CTrackSegDoc", "CRunupDoc", "CGridDoc"})
            if (std::string(c->m_lpszClassName) == name) return true;
    return false;
}

// The document file's name without its extension, in lower case.
CString proposedName(const CDocument* doc) {
    if (doc == nullptr) return CString();
    // For a document at "C:/s/Runup.DBF" the proposal is "runup"; a document without a path
    // proposes an empty name.
    CString name(std::filesystem::path(doc->GetPathName().str()).stem().string());
    name.MakeLower();
    return name;
}

// The remembered folder wins, then the open study's folder, else empty.
CString initialFolder() {
    const ExportSettings& remembered = ExportSettings::Remembered();
    if (!remembered.folder.IsEmpty()) return remembered.folder;
    const auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    if (app != nullptr && app->GetOpenStudy() != nullptr) return app->GetOpenStudy()->GetStudyFolder().c_str();
    return CString();
}

bool allowsAll(int mask) { return (mask & kRangeAll) != 0; }
bool allowsVisible(int mask) { return (mask & kRangeVisible) != 0; }
// Selected needs both bits, so a mask with bit 1 alone allows Visible but not Selected.
bool allowsSelected(int mask) { return (mask & kRangeSelected) == kRangeSelected; }

// The range checked first: the remembered one as far as the view allows it.
int firstRange(int mask, int remembered) {
    // Mask 7 with remembered Selected (3) gives 3. Mask 5 with remembered 3 gives 1, Visible. Mask
    // 4 with remembered 1 gives 0 and falls through to the order below.
    switch (mask & remembered) {
    case kRangeVisible:
    case kRangeSelected:
    case kRangeAll: return mask & remembered;
    default: break;
    }
    // The fallback order is All, Visible, Selected; with none allowed it gives 0, and rangeButton
    // then checks no button.
    if (allowsAll(mask)) return kRangeAll;
    if (allowsVisible(mask)) return kRangeVisible;
    if (allowsSelected(mask)) return kRangeSelected;
    return 0;
}

int rangeButton(int range) {
    switch (range) {
    case kRangeVisible: return IDC_EXPORT_VISIBLE;
    case kRangeSelected: return IDC_EXPORT_SELECTED;
    case kRangeAll: return IDC_EXPORT_ALL;
    default: return 0;
    }
}

}  // namespace

IMPLEMENT_DYNAMIC(CExportAsDlg, CFileDialog)

CExportAsDlg::CExportAsDlg(CDocument* doc, int formatMask, CWnd* parent)
    : CFileDialog(FALSE, nullptr, proposedName(doc),
                  OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_NONETWORKBUTTON | OFN_ENABLETEMPLATE,
                  kExportFilter, parent),
      m_mask(formatMask), m_bLatLongsOffered(offersLatLongs(doc) ? TRUE : FALSE) {
    const ExportSettings& remembered = ExportSettings::Remembered();
    m_ofn.lpTemplateName = IDD_EXPORT_AS;
    m_ofn.lpstrTitle = CString("Export As (") + (doc != nullptr ? doc->GetTitle() : CString()) + ")";
    // The filter index counts from 1, so type 0 is index 1 (dBase); a stored type out of range
    // also gives 1.
    m_ofn.nFilterIndex = static_cast<DWORD>(remembered.fileType >= kFileDbase && remembered.fileType <= kFileAllFiles
                                                ? remembered.fileType + 1
                                                : 1);
    m_ofn.lpstrInitialDir = initialFolder();
}

intptr_t CExportAsDlg::DoModal() {
    // Cleared so a cancelled run does not report the append of an earlier one.
    m_bAppend = FALSE;
    const intptr_t result = CFileDialog::DoModal();
    if (result != IDOK) m_strPathName.Empty();
    return result;
}

BOOL CExportAsDlg::OnInitDialog() {
    CFileDialog::OnInitDialog();
    GetDlgItem(IDC_EXPORT_ALL)->EnableWindow(allowsAll(m_mask));
    GetDlgItem(IDC_EXPORT_VISIBLE)->EnableWindow(allowsVisible(m_mask));
    GetDlgItem(IDC_EXPORT_SELECTED)->EnableWindow(allowsSelected(m_mask));
    // The ids are not in one run, so each button is set on its own.
    const int checked = rangeButton(firstRange(m_mask, ExportSettings::Remembered().range));
    for (int button : {IDC_EXPORT_ALL, IDC_EXPORT_VISIBLE, IDC_EXPORT_SELECTED})
        CheckDlgButton(button, button == checked ? BST_CHECKED : BST_UNCHECKED);
    CWnd* latLongs = GetDlgItem(IDC_WRITE_LAT_LONGS);
    // When the document's class does not offer the option the box is hidden and disabled, and its
    // remembered state is neither shown nor changed.
    latLongs->ShowWindow(m_bLatLongsOffered ? SW_SHOW : SW_HIDE);
    latLongs->EnableWindow(m_bLatLongsOffered);
    if (m_bLatLongsOffered) CheckDlgButton(IDC_WRITE_LAT_LONGS, ExportSettings::Remembered().latLongs);
    return TRUE;
}

BOOL CExportAsDlg::OnFileNameOK() {
    const int fileType = static_cast<int>(m_ofn.nFilterIndex) - 1;
    std::string path = m_strPathName.str();
    // With Delimited Text, "out" becomes "out.txt". "out." and "out.csv" stay as typed.
    if (std::filesystem::path(path).extension().empty() && path.back() != '.')
        path += fileType == kFileDbase ? ".dbf" : ".txt";
    // The question is about the file that will be written, with its extension.
    BOOL append = FALSE;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        CReplaceAppendDlg question(path.c_str(), TRUE, this);
        const intptr_t answer = question.DoModal();
        // Any other answer, such as cancel, returns TRUE, which rejects the name and keeps the
        // file dialog open.
        if (answer != IDC_REPLACE && answer != IDC_APPEND) return TRUE;
        append = answer == IDC_APPEND ? TRUE : FALSE;
    }
    m_strPathName = path.c_str();
    m_bAppend = append;
    m_fileType = fileType;
    // Visible is tested first, then Selected; with neither checked, also when no button is, the
    // range is All.
    m_range = IsDlgButtonChecked(IDC_EXPORT_VISIBLE)    ? kRangeVisible
              : IsDlgButtonChecked(IDC_EXPORT_SELECTED) ? kRangeSelected
                                                        : kRangeAll;
    if (m_bLatLongsOffered) m_latLongs = IsDlgButtonChecked(IDC_WRITE_LAT_LONGS) ? 1 : 0;

    ExportSettings& remembered = ExportSettings::Remembered();
    remembered.fileType = m_fileType;
    remembered.range = m_range;
    if (m_bLatLongsOffered) remembered.latLongs = m_latLongs;
    // Stored with a trailing "/" so the next dialog starts in the same folder.
    remembered.folder = (std::filesystem::path(path).parent_path().string() + "/").c_str();
    // FALSE accepts the name and lets the dialog close with IDOK.
    return FALSE;
}

int CExportAsDlg::GetExportFormat() const {
    // All Files with the option checked gives 1 | 0x80 = 0x81.
    const int format = m_fileType == kFileAllFiles ? kFileFixedText : m_fileType;
    return format | (m_bLatLongsOffered && m_latLongs != 0 ? kFormatLatLongs : 0);
}
