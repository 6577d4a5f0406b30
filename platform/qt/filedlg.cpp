/*
 * Provides the program's file and folder pickers on Qt. A CFileDialog is either Qt's own
 * non-native file dialog or, for a template dialog, a dialog built from the program's resource
 * whose drives box, folder list, file list, type box and name field this code fills by walking the
 * file system. Both forms read the same Windows-style filter string through filterEntries, and
 * both finish in IsPathAcceptable before storing m_strPathName and ending with IDOK. The Qt
 * widgets' accept is routed to the dialog's OnOK, so the dialog decides what is accepted.
 * CFolderDialog is Qt's dialog limited to folders and stores the chosen folder's absolute path.
 */
#include "platform/qt/filedlg.h"

#include <fnmatch.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/base/message_sink.h"
#include "platform/qt/combobox.h"
#include "platform/qt/dialogwidget.h"
#include "platform/qt/listbox.h"
#include "platform/qt/qtutil.h"

namespace {

// Qt's file dialog whose acceptance of a file is decided by the CFileDialog rather than by Qt.
class FileDialogWidget : public FrameworkDialogWidget<QFileDialog> {
public:
    using FrameworkDialogWidget::FrameworkDialogWidget;
    // A folder typed or selected is opened (Qt's handling); a file goes to the dialog's OnOK.
    void accept() override {
        const QStringList files = selectedFiles();
        if (files.isEmpty()) return;
        if (QFileInfo(files.first()).isDir()) {
            QFileDialog::accept();
            return;
        }
        // Qt's accept is not called for a file, so a path that OnOK refuses leaves the widget
        // open.
        dispatchToDialog([](CDialog& dlg) { dlg.OnOK(); });
    }
};

// Every choice goes to the dialog's OnOK.
class FolderDialogWidget : public FrameworkDialogWidget<QFileDialog> {
public:
    using FrameworkDialogWidget::FrameworkDialogWidget;
    void accept() override {
        dispatchToDialog([](CDialog& dlg) { dlg.OnOK(); });
    }
};

// Bytes are read as Latin-1, one character each, and surrounding white space is dropped.
QString trimmed(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).trimmed(); }

struct FilterEntry {
    QString description;
    QStringList globs;  // "*.*" (any file on Windows) as "*"
};

// "Text (*.txt)|*.txt|All Files (*.*)|*.*||": pairs of description and ';'-separated
// patterns; an empty description ends it.
std::vector<FilterEntry> filterEntries(const CString& filter) {
    std::vector<std::string_view> parts;
    const std::string& s = filter.str();
    // The `<=` keeps the part after the last bar, even an empty one; an empty filter gives one
    // empty part and so no entries.
    for (size_t start = 0; start <= s.size();) {
        const size_t bar = std::min(s.find('|', start), s.size());
        parts.emplace_back(s.data() + start, bar - start);
        start = bar + 1;
    }
    std::vector<FilterEntry> out;
    // Trace: "Text (*.txt)|*.txt|All Files (*.*)|*.*||" splits into six parts and gives two
    // entries, the second with the single glob "*"; a description with no pattern part after it is
    // dropped.
    for (size_t i = 0; i + 1 < parts.size() && !trimmed(parts[i]).isEmpty(); i += 2) {
        FilterEntry entry{trimmed(parts[i]), {}};
        for (const QString& p : trimmed(parts[i + 1]).split(';', Qt::SkipEmptyParts)) {
            const QString glob = p.trimmed();
            if (!glob.isEmpty()) entry.globs << (glob == "*.*" ? QStringLiteral("*") : glob);
        }
        out.push_back(entry);
    }
    return out;
}

// Qt name filters: the description's own "(...)" replaced by the patterns.
QStringList qtNameFilters(const CString& filter) {
    QStringList out;
    for (const FilterEntry& entry : filterEntries(filter)) {
        QString label = entry.description;
        // "All Files (*.*)" becomes "All Files (*)"; a label whose last '(' is its first character
        // is kept whole.
        if (label.endsWith(')') && label.lastIndexOf('(') > 0) label = label.left(label.lastIndexOf('(')).trimmed();
        out << label + " (" + entry.globs.join(' ') + ")";
    }
    return out;
}

namespace fs = std::filesystem;

std::string normalFolder(const fs::path& path) {
    // Example: "/home/a/../b/" becomes "/home/b"; an empty path becomes "/".
    std::string s = path.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s.empty() ? std::string("/") : s;
}

// Patterns match without regard to case, as file names did where the program comes from.
bool matchesAny(const std::string& name, const std::vector<std::string>& patterns) {
    // FNM_CASEFOLD makes the match ignore case; an empty pattern list matches no file.
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& p) { return fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0; });
}

std::vector<std::string> patternList(const QStringList& globs) {
    std::vector<std::string> out;
    for (const QString& g : globs) out.push_back(g.toStdString());
    return out;
}

// Orders the folder and file lists without regard to case, comparing the names decoded from UTF-8.
bool lessNoCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
}

}  // namespace

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)
IMPLEMENT_DYNAMIC(CFolderDialog, CDialog)

BEGIN_MESSAGE_MAP(CFileDialog, CDialog)
ON_LBN_SELCHANGE(IDC_FOLDER_LIST, OnFolderListSelChange)
ON_LBN_DBLCLK(IDC_FOLDER_LIST, OnFolderListDblClk)
ON_LBN_SELCHANGE(IDC_FILE_LIST, OnFileListSelChange)
ON_LBN_DBLCLK(IDC_FILE_LIST, OnFileListDblClk)
ON_CBN_SELCHANGE(IDC_FILE_TYPES, OnFileTypeChange)
ON_CBN_SELCHANGE(IDC_DRIVES, OnDriveChange)
END_MESSAGE_MAP()

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : CDialog(0, parent), m_bOpenFileDialog(openFileDialog), m_strDefExt(defExt), m_strFileName(fileName),
      m_strFilter(filter) {
    // Only the flags come from the constructor; the other m_ofn fields read below are taken as
    // they stand when the window is created.
    m_ofn.Flags = flags;
}

CString CFileDialog::GetFileName() const {
    return m_strPathName.Mid(m_strPathName.ReverseFind('/') + 1);
}

BOOL CFileDialog::CreateDialogWindow(CWnd* owner) {
    if (IsTemplateDialog()) {
        m_idTemplate = m_ofn.lpTemplateName;
        if (!CDialog::CreateDialogWindow(owner)) return FALSE;
        if (!m_ofn.lpstrTitle.IsEmpty()) SetWindowText(m_ofn.lpstrTitle);
        FillStandardControls();
        return TRUE;
    }
    auto* w = new FileDialogWidget(OwnerWindow(owner), Qt::Dialog);
    w->setOption(QFileDialog::DontUseNativeDialog);
    w->setOption(QFileDialog::DontConfirmOverwrite);  // asked through the sink instead
    w->setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Only OFN_FILEMUSTEXIST restricts Qt's choice to existing files; OFN_PATHMUSTEXIST and the
    // overwrite question are checked in IsPathAcceptable.
    w->setFileMode(m_ofn.Flags & OFN_FILEMUSTEXIST ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const CString title = !m_ofn.lpstrTitle.IsEmpty() ? m_ofn.lpstrTitle : CString(m_bOpenFileDialog ? "Open" : "Save As");
    w->setWindowTitle(toQ(title));
    const QStringList filters = qtNameFilters(m_strFilter);
    if (!filters.isEmpty()) {
        w->setNameFilters(filters);
        // nFilterIndex counts from 1; 0 or an index past the list leaves Qt's own filter
        // selection.
        const int index = static_cast<int>(m_ofn.nFilterIndex) - 1;
        if (index >= 0 && index < filters.size()) w->selectNameFilter(filters[index]);
    }
    if (!m_strDefExt.IsEmpty()) w->setDefaultSuffix(toQ(m_strDefExt));
    if (!m_ofn.lpstrInitialDir.IsEmpty()) w->setDirectory(toQ(m_ofn.lpstrInitialDir));
    if (!m_strFileName.IsEmpty()) w->selectFile(toQ(m_strFileName));
    AttachDialogWidget(w, owner);
    return TRUE;
}

void CFileDialog::OnOK() {
    if (IsTemplateDialog()) return OnTemplateOK();
    auto* w = qobject_cast<QFileDialog*>(GetWidget());
    if (w == nullptr || w->selectedFiles().isEmpty()) return;
    const CString path = fromQ(w->selectedFiles().first());
    if (!IsPathAcceptable(path)) return;
    m_strPathName = path;
    // The chosen filter goes back as a 1-based index; a filter not found in the list leaves the
    // index as it was.
    if (const qsizetype i = w->nameFilters().indexOf(w->selectedNameFilter()); i >= 0)
        m_ofn.nFilterIndex = static_cast<DWORD>(i + 1);
    EndDialog(IDOK);
}

BOOL CFileDialog::IsPathAcceptable(const CString& path) {
    const QFileInfo info(toQ(path));
    // An empty path or a folder is refused without a message.
    if (path.IsEmpty() || info.isDir()) return FALSE;
    CString caption;
    GetWindowText(caption);
    const auto report = [&](const char* text) {
        apx::platform::showMessage(text, caption.str(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    };
    if ((m_ofn.Flags & OFN_PATHMUSTEXIST) && !info.absoluteDir().exists())
        return report(path + "\nPath does not exist.\nPlease verify the correct path was given.");
    if ((m_ofn.Flags & OFN_FILEMUSTEXIST) && !info.exists())
        return report(path + "\nFile not found.\nPlease verify the correct file name was given.");
    // The overwrite question is asked only when saving with OFN_OVERWRITEPROMPT, and the user's
    // answer is the result.
    if (!m_bOpenFileDialog && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && info.exists()) {
        const CString name = path.Mid(path.ReverseFind('/') + 1);
        return apx::platform::showMessage((name + " already exists.\nDo you want to replace it?").str(), caption.str(),
                                      MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    }
    return TRUE;
}

// ---- The old-style dialog on the program's template

void CFileDialog::FillStandardControls() {
    if (auto* drives = dynamic_cast<CComboBox*>(GetDlgItem(IDC_DRIVES))) {
        drives->ResetContent();
        // m_drives keeps the places in the box's order, so a row number indexes it.
        m_drives = AfxFolderPlaces();
        for (const std::string& place : m_drives) drives->AddString(place.c_str());
    }
    const std::vector<FilterEntry> filters = filterEntries(m_strFilter);
    // Clamped to a valid row: nFilterIndex 0 gives row 0, and 5 with two filters gives row 1.
    const int index = std::clamp(static_cast<int>(m_ofn.nFilterIndex) - 1, 0,
                                 std::max(0, static_cast<int>(filters.size()) - 1));
    if (auto* types = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FILE_TYPES))) {
        types->ResetContent();
        for (const FilterEntry& f : filters) types->AddString(fromQ(f.description));
        types->SetCurSel(filters.empty() ? -1 : index);
    }
    // With no filter at all, every file is shown.
    m_patterns = filters.empty() ? std::vector<std::string>{"*"} : patternList(filters[static_cast<size_t>(index)].globs);

    std::error_code ec;
    fs::path start = m_ofn.lpstrInitialDir.IsEmpty() ? fs::current_path(ec) : fs::path(m_ofn.lpstrInitialDir.str());
    std::string name = m_strFileName.str();
    // A name with a folder part, e.g. "/tmp/a.txt", opens at "/tmp/" when that folder exists and
    // leaves "a.txt" in the name field either way.
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) {
        if (fs::is_directory(name.substr(0, slash + 1), ec)) start = name.substr(0, slash + 1);
        name = name.substr(slash + 1);
    }
    SetDlgItemText(IDC_FILE_NAME, name.c_str());
    // Falls back to the working folder when the start is not a directory.
    if (!ChangeFolder(start.string())) ChangeFolder(fs::current_path(ec).string());
}

BOOL CFileDialog::ChangeFolder(const std::string& folder) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder, ec);
    // Fails without touching any state, so the caller can try another folder.
    if (ec || !fs::is_directory(absolute, ec)) return FALSE;
    m_folder = normalFolder(absolute);

    // The folder's own path from the root, then the folders inside it.
    m_folderRows.clear();
    std::vector<std::string> texts;
    fs::path walked("/");
    m_folderRows.push_back("/");
    texts.push_back("/");
    // Trace: "/home/u" gives rows "/", "/home", "/home/u", shown as "/", "home", "u", with
    // m_currentRow 2; its subfolders follow as full paths. For "/" only the root row exists.
    for (const fs::path& part : fs::path(m_folder).relative_path()) {
        walked /= part;
        m_folderRows.push_back(walked.string());
        texts.push_back(part.string());
    }
    m_currentRow = static_cast<int>(m_folderRows.size()) - 1;
    std::vector<std::string> inside;
    // Hidden (dot) entries are left out; an error while reading ends the listing with what was
    // found so far.
    for (fs::directory_iterator it(m_folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.' && it->is_directory(ec)) inside.push_back(name);
    }
    std::sort(inside.begin(), inside.end(), lessNoCase);
    for (const std::string& name : inside) {
        m_folderRows.push_back((fs::path(m_folder) / name).string());
        texts.push_back(name);
    }
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_FOLDER_LIST))) {
        list->ResetContent();
        for (const std::string& t : texts) list->AddString(t.c_str());
        list->SetCurSel(m_currentRow);
    }
    ShowCurrentFolder();
    ShowCurrentDrive();
    FillFileList();
    // OnFolderChange runs last, once every control shows the new folder.
    OnFolderChange();
    return TRUE;
}

void CFileDialog::ShowCurrentDrive() {
    auto* drives = dynamic_cast<CComboBox*>(GetDlgItem(IDC_DRIVES));
    if (drives == nullptr) return;
    int best = -1;
    size_t longest = 0;
    for (size_t i = 0; i < m_drives.size(); ++i) {
        const fs::path place(m_drives[i]);
        const fs::path inside = fs::path(m_folder).lexically_relative(place);
        // A first part ".." means the folder lies outside the place; the place itself gives "."
        // and counts as inside.
        const bool holds = !inside.empty() && *inside.begin() != "..";
        // The longest place holding the folder wins, a later one on a tie: with "/home/u" and "/",
        // folder "/home/u/docs" selects "/home/u". If none holds it, -1 clears the selection.
        if (holds && m_drives[i].size() >= longest) {
            best = static_cast<int>(i);
            longest = m_drives[i].size();
        }
    }
    drives->SetCurSel(best);
}

void CFileDialog::OnDriveChange() {
    auto* drives = dynamic_cast<CComboBox*>(GetDlgItem(IDC_DRIVES));
    const int row = drives != nullptr ? drives->GetCurSel() : -1;
    // An invalid row or a place that cannot be opened puts the selection back on the place of the
    // folder still shown.
    if (row < 0 || row >= static_cast<int>(m_drives.size()) ||
        !ChangeFolder(m_drives[static_cast<size_t>(row)]))
        ShowCurrentDrive();
}

std::vector<std::string> AfxFolderPlaces() {
    std::vector<std::string> places;
    // Places are compared after normalFolder, so a volume mounted at the home folder or at "/" is
    // listed once; the order is home, root, then volumes as Qt reports them.
    const auto add = [&places](const std::string& path) {
        const std::string folder = normalFolder(path);
        if (std::find(places.begin(), places.end(), folder) == places.end())
            places.push_back(folder);
    };
    add(QDir::homePath().toStdString());
    add("/");
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // A volume of a device: the system's memory and kernel file systems are no place for files.
        if (!volume.isValid() || !volume.isReady() || !volume.device().startsWith("/dev/"))
            continue;
        const std::string root = volume.rootPath().toStdString();
        // Mounts under /boot and /snap/ are skipped as well.
        if (root.rfind("/boot", 0) == 0 || root.rfind("/snap/", 0) == 0) continue;
        add(root);
    }
    return places;
}

void CFileDialog::ShowCurrentFolder() {
    CWnd* label = GetDlgItem(IDC_CURRENT_FOLDER);
    if (label == nullptr) return;
    // The path is shortened by ElidedPath for the label's widget before it is shown.
    label->SetWindowText(fromQ(ElidedPath(label->GetWidget(), toQ(m_folder.c_str()))));
}

void CFileDialog::FillFileList() {
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_FILE_LIST));
    if (list == nullptr) return;
    list->ResetContent();
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(m_folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Only regular files that are not hidden and match one of the current patterns are listed.
        if (!name.empty() && name[0] != '.' && it->is_regular_file(ec) && matchesAny(name, m_patterns))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), lessNoCase);
    for (const std::string& name : names) list->AddString(name.c_str());
}

std::string CFileDialog::GetSelectedFolder() const {
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_FOLDER_LIST));
    const int row = list != nullptr ? list->GetCurSel() : -1;
    // An empty string when no valid row is selected.
    return row >= 0 && row < static_cast<int>(m_folderRows.size()) ? m_folderRows[static_cast<size_t>(row)] : std::string();
}

BOOL CFileDialog::OpenSelectedFolder() {
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_FOLDER_LIST));
    const int row = list != nullptr ? list->GetCurSel() : -1;
    // FALSE when nothing is selected or the current folder's row is, so OK falls through to the
    // typed name; TRUE even when ChangeFolder fails on the selected row.
    if (row < 0 || row == m_currentRow || row >= static_cast<int>(m_folderRows.size())) return FALSE;
    ChangeFolder(m_folderRows[static_cast<size_t>(row)]);
    return TRUE;
}

void CFileDialog::OnTemplateOK() {
    // A selected folder row other than the current one takes priority over the typed name.
    if (OpenSelectedFolder()) return;
    CString typed;
    GetDlgItemText(IDC_FILE_NAME, typed);
    typed.TrimLeft();
    typed.TrimRight();
    if (typed.IsEmpty()) return;
    if (typed.FindOneOf("*?") >= 0) {  // a pattern shows the files it matches
        // "*.*" becomes "*" as in the filters; the type box keeps its selection, and these
        // patterns last until a type is chosen or another pattern typed.
        m_patterns.clear();
        for (const QString& p : toQ(typed).split(';', Qt::SkipEmptyParts))
            m_patterns.push_back(p.trimmed() == "*.*" ? std::string("*") : p.trimmed().toStdString());
        FillFileList();
        return;
    }
    const fs::path given(typed.str());
    // A relative name is taken inside the current folder.
    std::string path = (given.is_absolute() ? given : fs::path(m_folder) / given).lexically_normal().string();
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        ChangeFolder(path);
        // After entering a typed folder, the name field is reset to the file-name part of the
        // initial name.
        SetDlgItemText(IDC_FILE_NAME, fs::path(m_strFileName.str()).filename().string().c_str());
        return;
    }
    // "notes" with default extension "txt" becomes "notes.txt"; "notes." and "notes.md" stay as
    // typed.
    if (!m_strDefExt.IsEmpty() && fs::path(path).extension().empty() && path.back() != '.') path += "." + m_strDefExt.str();
    if (!IsPathAcceptable(path.c_str())) return;
    // Set before OnFileNameOK so that hook sees the chosen path; a TRUE from it keeps the dialog
    // open.
    m_strPathName = path.c_str();
    if (auto* types = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FILE_TYPES)); types != nullptr && types->GetCurSel() >= 0)
        m_ofn.nFilterIndex = static_cast<DWORD>(types->GetCurSel() + 1);
    if (OnFileNameOK()) return;
    EndDialog(IDOK);
}

void CFileDialog::OnFolderListSelChange() { OnFolderChange(); }

void CFileDialog::OnFolderListDblClk() { OpenSelectedFolder(); }

void CFileDialog::OnFileListSelChange() {
    auto& list = GetDlgItemAs<CListBox>(IDC_FILE_LIST);
    CString name;
    if (list.GetText(list.GetCurSel(), name) >= 0) SetDlgItemText(IDC_FILE_NAME, name);
}

void CFileDialog::OnFileListDblClk() {
    // The name is copied first so OnOK works on the clicked file, though a selected folder row is
    // still tried before it.
    OnFileListSelChange();
    OnOK();
}

void CFileDialog::OnFileTypeChange() {
    const std::vector<FilterEntry> filters = filterEntries(m_strFilter);
    const int index = GetDlgItemAs<CComboBox>(IDC_FILE_TYPES).GetCurSel();
    // The chosen type's patterns replace any typed pattern.
    if (index < 0 || index >= static_cast<int>(filters.size())) return;
    m_patterns = patternList(filters[static_cast<size_t>(index)].globs);
    FillFileList();
}

CFolderDialog::CFolderDialog(const char* title, const char* startFolder, CWnd* parent)
    : CDialog(0, parent), m_strTitle(title), m_strStart(startFolder) {}

BOOL CFolderDialog::CreateDialogWindow(CWnd* owner) {
    auto* w = new FolderDialogWidget(OwnerWindow(owner), Qt::Dialog);
    w->setOption(QFileDialog::DontUseNativeDialog);
    w->setOption(QFileDialog::ShowDirsOnly);
    w->setFileMode(QFileDialog::Directory);
    w->setAcceptMode(QFileDialog::AcceptOpen);
    w->setWindowTitle(toQ(m_strTitle));
    if (!m_strStart.IsEmpty()) w->setDirectory(toQ(m_strStart));
    AttachDialogWidget(w, owner);
    return TRUE;
}

void CFolderDialog::OnOK() {
    auto* w = qobject_cast<QFileDialog*>(GetWidget());
    if (w == nullptr || w->selectedFiles().isEmpty()) return;
    const QFileInfo folder(w->selectedFiles().first());
    // A selection that is not a directory leaves the dialog open.
    if (!folder.isDir()) return;
    m_strFolder = fromQ(folder.absoluteFilePath());
    EndDialog(IDOK);
}
