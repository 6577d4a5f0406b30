#include "platform/qt/filedlg.h"

#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/base/message_sink.h"
#include "platform/qt/dialogwidget.h"
#include "platform/qt/qtutil.h"

namespace {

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

QString trimmed(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).trimmed(); }

// One Qt name filter from a description and its ';'-separated patterns. The description's
// own "(...)" is replaced by the patterns, with "*.*" (any file on Windows) as "*".
QString qtNameFilter(std::string_view description, std::string_view patterns) {
    QString label = trimmed(description);
    if (label.endsWith(')') && label.lastIndexOf('(') > 0) label = label.left(label.lastIndexOf('(')).trimmed();
    QStringList globs;
    for (const QString& p : trimmed(patterns).split(';', Qt::SkipEmptyParts)) {
        const QString glob = p.trimmed();
        if (!glob.isEmpty()) globs << (glob == "*.*" ? QStringLiteral("*") : glob);
    }
    return label + " (" + globs.join(' ') + ")";
}

// "Text (*.txt)|*.txt|All Files (*.*)|*.*||" as Qt name filters; an empty description ends it.
QStringList qtNameFilters(const CString& filter) {
    std::vector<std::string_view> parts;
    const std::string& s = filter.str();
    for (size_t start = 0; start <= s.size();) {
        const size_t bar = std::min(s.find('|', start), s.size());
        parts.emplace_back(s.data() + start, bar - start);
        start = bar + 1;
    }
    QStringList out;
    for (size_t i = 0; i + 1 < parts.size() && !trimmed(parts[i]).isEmpty(); i += 2)
        out << qtNameFilter(parts[i], parts[i + 1]);
    return out;
}

}  // namespace

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)
IMPLEMENT_DYNAMIC(CFolderDialog, CDialog)

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : CDialog(0, parent), m_bOpenFileDialog(openFileDialog), m_strDefExt(defExt), m_strFileName(fileName),
      m_strFilter(filter) {
    m_ofn.Flags = flags;
}

CString CFileDialog::GetFileName() const {
    return m_strPathName.Mid(m_strPathName.ReverseFind('/') + 1);
}

BOOL CFileDialog::CreateDialogWindow(CWnd* owner) {
    auto* w = new FileDialogWidget(OwnerWindow(owner), Qt::Dialog);
    w->setOption(QFileDialog::DontUseNativeDialog);
    w->setOption(QFileDialog::DontConfirmOverwrite);  // asked through the sink instead
    w->setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    w->setFileMode(m_ofn.Flags & OFN_FILEMUSTEXIST ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const CString title = !m_ofn.lpstrTitle.IsEmpty() ? m_ofn.lpstrTitle : CString(m_bOpenFileDialog ? "Open" : "Save As");
    w->setWindowTitle(toQ(title));
    const QStringList filters = qtNameFilters(m_strFilter);
    if (!filters.isEmpty()) {
        w->setNameFilters(filters);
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
    auto* w = qobject_cast<QFileDialog*>(GetWidget());
    if (w == nullptr || w->selectedFiles().isEmpty()) return;
    const CString path = fromQ(w->selectedFiles().first());
    if (!IsPathAcceptable(path)) return;
    m_strPathName = path;
    if (const qsizetype i = w->nameFilters().indexOf(w->selectedNameFilter()); i >= 0)
        m_ofn.nFilterIndex = static_cast<DWORD>(i + 1);
    EndDialog(IDOK);
}

BOOL CFileDialog::IsPathAcceptable(const CString& path) {
    const QFileInfo info(toQ(path));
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
    if (!m_bOpenFileDialog && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && info.exists()) {
        const CString name = path.Mid(path.ReverseFind('/') + 1);
        return apx::platform::showMessage((name + " already exists.\nDo you want to replace it?").str(), caption.str(),
                                      MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    }
    return TRUE;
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
    if (!folder.isDir()) return;
    m_strFolder = fromQ(folder.absoluteFilePath());
    EndDialog(IDOK);
}
