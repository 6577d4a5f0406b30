/*
 * Sets up an isolated environment for form tests and runs the application object inside the test
 * process. UseScratchHome points the XDG config and data folders at a fresh test folder.
 * UseLinkedProgramFolder builds a program folder of symlinks to the build output and points
 * APX_HOME at it; RewriteSystemArchive and WriteLooseSystemTable can then replace single
 * system-data files without touching the build. The AppDriver constructor makes the scratch home
 * and resets APX_HOME to the build folder, so a linked program folder must be made after the
 * driver is constructed and before Start. Start runs PrepareProgram and then InitInstance; the
 * destructor closes documents, destroys the main window and the application, then flushes Qt's
 * deferred deletions.
 */
#include "apx/app/testing/app_driver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "apx/app/frame/main_frame.h"
#include "apx/app/program.h"
#include "apx/app/testing/archive_rewrite.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;

namespace apptest {

// The header is read in full and the file closed before it is reopened with "wb", which truncates
// it; when the read fails, false is returned and the file is not touched.
bool EditStudyHeader(const fs::path& studyApx, const std::function<void(StudyHeader&)>& edit) {
    StudyHeader header;
    std::FILE* in = std::fopen(studyApx.c_str(), "rb");
    if (in == nullptr) return false;
    const bool read = ReadStudyHeader(in, header);
    std::fclose(in);
    if (!read) return false;
    edit(header);
    std::FILE* out = std::fopen(studyApx.c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = WriteStudyHeader(out, header);
    // The result of fclose is checked too, because buffered bytes are only flushed there and that
    // write can fail.
    return std::fclose(out) == 0 && written;
}

ScratchHome UseScratchHome(const std::string& name) {
    ScratchHome home;
    home.root = apx::testing::freshTestDir("apx_app", name);
    home.config = home.root / "config";
    home.data = home.root / "data";
    fs::create_directories(home.config);
    fs::create_directories(home.data);
    // The last argument 1 replaces any existing value, so config and data paths resolved through
    // XDG point into the scratch folder.
    setenv("XDG_CONFIG_HOME", home.config.c_str(), 1);
    setenv("XDG_DATA_HOME", home.data.c_str(), 1);
    return home;
}

std::string ListFiles(const fs::path& folder, const fs::path& record) {
    std::vector<std::string> lines;
    std::error_code ec;
    // The error_code overloads end the walk quietly: a folder that cannot be read gives an empty
    // or shortened listing instead of an exception.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        // file_clock has its own epoch; to_sys converts the time to system_clock, which counts
        // from 1970. A line then reads like "sub/a.dbf 512 <nanoseconds>".
        const auto time = std::chrono::file_clock::to_sys(it->last_write_time()).time_since_epoch();
        lines.push_back(
            fs::relative(it->path(), folder).string() + " " + std::to_string(it->file_size()) +
            " " +
            std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(time).count()));
    }
    // Sorting whole lines orders them by relative path first, so the text does not depend on
    // iteration order and two listings can be compared as strings.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    // The temporary stream is flushed and closed at the end of the statement; an existing record
    // file is overwritten.
    if (!record.empty()) std::ofstream(record) << text;
    return text;
}

fs::path UseLinkedProgramFolder(const ScratchHome& home) {
    const fs::path program = home.root / "program";
    const fs::path built(APX_BIN_DIR);
    // sys_data is a real folder, not a link, so the entries inside it can be replaced without
    // reaching the build's files; every other top-level entry is linked as it is.
    fs::create_directories(program / "sys_data");
    for (const auto& entry : fs::directory_iterator(built))
        if (entry.path().filename() != "sys_data")
            fs::create_symlink(entry.path(), program / entry.path().filename());
    // Each system-data file gets its own link. A second call on the same scratch home throws,
    // because create_symlink fails on names that already exist.
    for (const auto& entry : fs::directory_iterator(built / "sys_data"))
        fs::create_symlink(entry.path(), program / "sys_data" / entry.path().filename());
    // This overrides the value the AppDriver constructor set, so it only takes effect when called
    // after the driver is built and before Start.
    setenv("APX_HOME", program.c_str(), 1);
    return program;
}

bool RewriteSystemArchive(
    const ScratchHome& home, const fs::path& program,
    const std::function<void(const fs::path& unpacked, std::vector<std::string>& tables)>& edit) {
    return apx::app::testing::RewriteArchiveTables(program / "sys_data", home.root / "unpacked",
                                                   edit);
}

bool WriteLooseSystemTable(const fs::path& program, const std::string& name,
                           const LooseRecordEdit& edit) {
    namespace e = apx::engines;
    const fs::path table = program / "sys_data" / name;
    // The copy is written beside the table with a ".loose" suffix and renamed over it only when
    // complete, so a failed write leaves the original link or file in place.
    const fs::path copy = table.string() + ".loose";
    e::DbfTable in;
    e::DbfTable out;
    if (!in.open(e::DbfTable::kRead, table.string()) ||
        !out.open(e::DbfTable::kCreate, table.string(), copy.string()))
        return false;
    bool written = true;
    // A failed append stops the loop at the next check, and that failure becomes the result.
    while (written && in.next_record()) {
        out.blank_record();
        // Fields are numbered from 1. Every field's text is copied before `edit` sees the pair, so
        // `edit` only has to change what differs.
        for (int n = 1; n <= in.field_count(); ++n) out.set_text(n, in.get_text(n));
        // A record is appended only when `edit` returns true; otherwise the next blank_record
        // overwrites the unused copy record.
        if (edit(in, out)) written = out.append_record();
    }
    // close runs even after a failed append, and a failed close also counts as a failed write.
    written = out.close() && written;
    in.close();
    std::error_code ec;
    if (written) fs::rename(copy, table, ec);  // a link in its place is replaced, not written
    // When the rename fails, the ".loose" file stays behind and false is returned.
    return written && !ec;
}

AppDriver::AppDriver() : AppDriver("home") {}

// m_home is built first, so the scratch folders exist. APX_HOME is then reset to the build folder
// and APX_QUIT_AFTER_STARTUP cleared, so values left by an earlier test in the same process do not
// carry over.
AppDriver::AppDriver(const std::string& name) : m_home(UseScratchHome(name)) {
    setenv("APX_HOME", APX_BIN_DIR, 1);
    unsetenv("APX_QUIT_AFTER_STARTUP");
}

AppDriver::~AppDriver() {
    // Documents are closed while the main window still exists; the window goes next.
    if (m_app) m_app->CloseAllDocuments(TRUE);
    if (m_app && m_app->m_pMainWnd != nullptr) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    // Deletions that Qt posted during teardown are processed now for all objects, so the windows
    // are gone before the next test starts its own application.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool AppDriver::Start(std::vector<std::string> args) {
    // PrepareProgram runs before the application object is constructed, in the same order as a
    // real start.
    apx::app::PrepareProgram();
    m_app = std::make_unique<CStudyApp>();
    m_app->SetCommandLine(std::move(args));
    // m_app stays set even when start-up fails, so App() stays usable and the destructor still
    // cleans up.
    return m_app->InitInstance() != FALSE;
}

fs::path AppDriver::CopyDemo(const std::string& name) {
    const fs::path copy = m_home.root / name;
    std::error_code ec;
    // The demo folder lies beside the build's program folder. On any copy error an empty path is
    // returned, and files already copied stay where they are.
    fs::copy(fs::path(APX_BIN_DIR).parent_path() / "demo", copy, fs::copy_options::recursive, ec);
    return ec ? fs::path() : copy;
}

bool AppDriver::StartOnDemoCopy() {
    m_study = CopyDemo();
    // An empty copy path short-circuits, so Start is not called.
    return !m_study.empty() && Start({(m_study / "study.apx").string()});
}

CMainFrame* AppDriver::MainFrame() const {
    // Null when there is no application or no main window yet, or when the main window is not a
    // CMainFrame.
    return m_app ? dynamic_cast<CMainFrame*>(m_app->m_pMainWnd) : nullptr;
}

CDocument* AppDriver::OpenDocument(UINT templateId, const char* path) {
    // m_app is dereferenced without a check, so this must follow Start. The first registered
    // template whose resource id matches is used.
    for (POSITION pos = m_app->GetFirstDocTemplatePosition(); pos != nullptr;) {
        CDocTemplate* tpl = m_app->GetNextDocTemplate(pos);
        if (tpl->GetResourceId() == templateId) return tpl->OpenDocumentFile(path);
    }
    return nullptr;
}

}  // namespace apptest
