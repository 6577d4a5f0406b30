/*
 * Sets up each document test: it builds a fresh folder tree per test, writes an empty template and
 * an empty archive copy of every table named in Widths, registers the test document classes and
 * all templates, and installs an extractor that copies tables out of archive_. TestTableDoc and
 * its per-family subclasses log each successful open and each destruction to the shared Log, and
 * refuse to close when their file name is in Refusing. Every table has a key field as wide as its
 * family and a 10-character NAME field. WriteTable builds that layout, and ReadRows parses it back
 * straight from the file bytes.
 */
#include "apx/res/ids.h"
#include "docs_test_support.h"

#include <QApplication>
#include <cstdlib>
#include <fstream>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tests/dbf_test_support.h"
#include "platform/base/testing/temp_dir.h"

namespace docstest {

namespace fs = std::filesystem;
using apx::core::testing::FieldSpec;
using apx::core::testing::TableSpec;

namespace {

// Key widths by table file. SetUp creates templates only for the files listed here, and WidthOf
// uses 12 for any other file.
const std::map<std::string, int>& Widths() {
    static const std::map<std::string, int> widths = {
        {"nois_grp.dbf", 12}, {"aircraft.dbf", 12}, {"profile.dbf", 20}, {"npd_curv.dbf", 16},
        {"prof_pts.dbf", 24}, {"procedur.dbf", 24}, {"flaps.dbf", 16},   {"thr_jet.dbf", 16},
        {"thr_prop.dbf", 16}, {"thr_gnrl.dbf", 16}, {"acft_sub.dbf", 24}, {"ops_aprt.dbf", 24},
        {"ops_flt.dbf", 24},  {"ops_rnup.dbf", 24}, {"group.dbf", 12},   {"case.dbf", 40},
        {"scenario.dbf", 40}, {"output.dbf", 40},   {"runway.dbf", 8},   {"rwy_end.dbf", 16},
        {"track.dbf", 24},    {"metric.dbf", 8},    {"milacft.dbf", 12}, {"milnois_grp.dbf", 12},
        {"helicopter.dbf", 12}, {"helo_nois_grp.dbf", 12}, {"directivity.dbf", 16}, {"direct_grp.dbf", 12}};
    return widths;
}

}  // namespace

// ---- Records

CString CTTestRec::Padded(const CString& key) const {
    // Truncates to the family width and pads with spaces, so keys compare at a fixed width. For
    // example, at width 12, "A1" becomes "A1" followed by 10 spaces.
    CString out = key.Left(m_width);
    while (out.GetLength() < m_width) out += ' ';
    return out;
}

void CTTestRec::SetFromRecord(const apx::core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    // The record passed in must be a CTestStored; the cast is unchecked.
    name = static_cast<const CTestStored*>(record)->name;
}

void CTTestRec::Copy(const CTDbfObj& other) {
    CTDbfObj::Copy(other);
    name = static_cast<const CTTestRec&>(other).name;
}

int CTTestRec::Validate(bool, int* pField) {
    // Trailing spaces are trimmed before the emptiness test, so a key made only of spaces counts
    // as missing. The key is checked first, so a record with both faults reports field 1.
    CString key = m_key;
    key.TrimRight();
    if (key.IsEmpty()) {
        *pField = 1;
        return IDS_VALUE_REQUIRED;
    }
    if (name == "BAD") {
        *pField = 2;
        return IDS_VALID_VALUE_REQUIRED;
    }
    return 0;
}

bool CTTestRec::Read(apx::core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    // The key keeps its padding as read, while the name is trimmed.
    stream->GetFieldString(1, m_key);
    stream->GetFieldText(2, name);
    name.TrimRight();
    return true;
}

void CTTestRec::Write(apx::core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    // Padding the key makes the written field exactly the family width.
    stream->SetFieldText(1, Padded(m_key));
    stream->SetFieldText(2, name);
}

void CTestStored::SetFromText(const apx::core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    name = static_cast<const CTTestRec*>(text)->name;
}

void CTestStored::Copy(const CDbfObj& other) {
    CDbfObj::Copy(other);
    name = static_cast<const CTestStored&>(other).name;
}

// ---- Documents

std::vector<std::string>& Log() {
    // Shared by all documents and all tests; SetUp clears it before each test.
    static std::vector<std::string> log;
    return log;
}

std::set<std::string>& Refusing() {
    static std::set<std::string> refusing;
    return refusing;
}

IMPLEMENT_DYNAMIC(TestTableDoc, CAPXDoc)

TestTableDoc::TestTableDoc(int width) : m_width(width) {
    // Turns on both child and client cascades for every test document. Closed() reads the close
    // entry that the destructor writes.
    m_bChildCascade = TRUE;
    m_bClientCascade = TRUE;
    m_bAutoDelete = FALSE;
}

TestTableDoc::~TestTableDoc() {
    // The close entry is written on destruction, so Closed() lists documents in the order they are
    // destroyed.
    Log().push_back("close:" + apx::app::FileNameOf(m_strPathName.str()));
}

apx::core::CTDbfObj* TestTableDoc::NewRecord(std::uint8_t flags, BOOL) { return new CTTestRec(flags, m_width); }

BOOL TestTableDoc::OnOpenDocument(const char* path) {
    const BOOL opened = CAPXDoc::OnOpenDocument(path);
    // Only successful opens are logged, so a failed open never shows in Opened().
    if (opened) Log().push_back("open:" + apx::app::FileNameOf(path));
    return opened;
}

BOOL TestTableDoc::CloseFormViews() {
    // Refusal goes by file name alone, so a listed name refuses in any folder.
    if (Refusing().count(apx::app::FileNameOf(m_strPathName.str()))) return FALSE;
    return CAPXDoc::CloseFormViews();
}

BOOL TestTableDoc::RestoreStandardRecords() {
    // Only a standard-level relation restores standard records; for any other, TRUE is returned
    // without doing any work.
    return (m_relationKind & apx::app::kLevelStandard) ? CAPXDoc::RestoreStandardRecords() : TRUE;
}

std::unique_ptr<CTTestRec> TestTableDoc::Make(const std::string& key, const std::string& name) {
    // New records carry the user-data flag at this document's width; the caller owns them.
    auto record = std::make_unique<CTTestRec>(apx::core::kRecordUserData, m_width);
    record->SetKey(CString(key), false);
    record->name = name.c_str();
    return record;
}

std::vector<std::string> TestTableDoc::Keys() const {
    std::vector<CString> keys;
    // Keys come back padded, and trimming them lets tests compare against plain strings such as
    // "A1".
    GetKeyList(keys, 1);
    std::vector<std::string> out;
    for (CString key : keys) {
        key.TrimRight();
        out.push_back(key.str());
    }
    return out;
}

// The stand-in families under the names of the real ones.
#define STAND_IN(Name, file)                                    \
    class Name : public TestTableDoc {                          \
        DECLARE_DYNCREATE(Name)                                 \
    public:                                                     \
        Name() : TestTableDoc(WidthOf(file)) {}                 \
    };                                                          \
    IMPLEMENT_DYNCREATE(Name, TestTableDoc)

// Pairs each family class name with its table file. It is expanded twice: once to define the
// classes and once to register them.
#define STAND_INS(X) \
    X(CNoiseGroupDoc, "nois_grp.dbf") \
    X(CAcftDoc, "aircraft.dbf") \
    X(CProfDoc, "profile.dbf") \
    X(CNoiseCurveDoc, "npd_curv.dbf") \
    X(CProfilePtDoc, "prof_pts.dbf") \
    X(CProcStepDoc, "procedur.dbf") \
    X(CFlapDoc, "flaps.dbf") \
    X(CJetThrustDoc, "thr_jet.dbf") \
    X(CPropThrustDoc, "thr_prop.dbf") \
    X(CJetThrustGeneralDoc, "thr_gnrl.dbf") \
    X(CAcftSubDoc, "acft_sub.dbf") \
    X(COpsAprtDoc, "ops_aprt.dbf") \
    X(COpsFltDoc, "ops_flt.dbf") \
    X(CRunupDoc, "ops_rnup.dbf") \
    X(CGroupsDoc, "group.dbf") \
    X(CCaseDoc, "case.dbf") \
    X(CScenarioDoc, "scenario.dbf") \
    X(COutputSetupDoc, "output.dbf") \
    X(CRwyDoc, "runway.dbf") \
    X(CRwyEndDoc, "rwy_end.dbf") \
    X(CTrackDoc, "track.dbf") \
    X(CStudyMetricDoc, "metric.dbf") \
    X(CMilAcftDoc, "milacft.dbf") \
    X(CMilNoiseGroupDoc, "milnois_grp.dbf") \
    X(CHeloDoc, "helicopter.dbf") \
    X(CHNoiseGroupDoc, "helo_nois_grp.dbf") \
    X(CDirectivDoc, "directivity.dbf") \
    X(CDirectivGroupDoc, "direct_grp.dbf")
// Defines and implements one dynamically creatable class per family, each sized by its file's
// width.
STAND_INS(STAND_IN)

// Templates and relations find the stand-ins by name, as the program's families.
#define RUNTIME_CLASS_OF(Name, file) RUNTIME_CLASS(Name),
void RegisterStandIns() { AfxRegisterClasses({STAND_INS(RUNTIME_CLASS_OF)}); }

BOOL HintView::OnDocHint(CView*, apx::app::ChangeHint* hint) {
    // Stores the hint's kind and origin so tests can compare the exact sequence of hints.
    hints.emplace_back(hint->kind, hint->origin);
    return TRUE;
}

BOOL HintView::OnLookupHint(CDocument*, apx::app::ChangeHint* hint) {
    hints.emplace_back(hint->kind, hint->origin);
    return TRUE;
}

int WidthOf(const std::string& tableFile) {
    const auto it = Widths().find(tableFile);
    // Files not in Widths get width 12.
    return it != Widths().end() ? it->second : 12;
}

std::string RecordBytes(const Row& row, int width) {
    // The record starts with one space, the dBASE "not deleted" flag, followed by the key cut or
    // padded to width and the name cut or padded to 10. For example, width 12 with {"A1","one"}
    // gives 1 + 12 + 10 = 23 bytes.
    std::string key = row.key.substr(0, static_cast<std::size_t>(width));
    key.resize(static_cast<std::size_t>(width), ' ');
    std::string name = row.name.substr(0, 10);
    name.resize(10, ' ');
    return " " + key + name;
}

// ---- Fixture

void DocsTest::SetUp() {
    RegisterStandIns();
    root_ = apx::testing::freshTestDir("docs", "");
    // Removes anything left by an earlier run so every test starts from an empty tree.
    fs::remove_all(root_);
    study_ = root_ / "study";
    sysData_ = root_ / "data" / "sys_data";
    sysDbf_ = root_ / "prog" / "sys_dbf";
    usrData_ = root_ / "data" / "usr_data";
    archive_ = root_ / "archive";
    for (const auto& dir : {study_, sysData_, sysDbf_, usrData_, archive_}) fs::create_directories(dir);
    // Every stand-in table has its empty template and an empty standard copy.
    for (const auto& [file, width] : Widths()) {
        WriteTable(sysDbf_ / file, {});
        WriteTable(archive_ / file, {});
    }
    // The shared log and the refusal set are cleared before any document of this test is created.
    Log().clear();
    Refusing().clear();
    // Messages go to sink_, which records them and supplies the queued answers that tests set with
    // answer().
    apx::platform::setMessageSink(&sink_);
    app_ = std::make_unique<CWinApp>("APX");
    lists_ = std::make_unique<apx::app::DocumentLists>(
        *app_, apx::app::DocumentFolders{sysData_.string() + "/", sysDbf_.string() + "/", usrData_.string() + "/", ""});
    // Makes lists_ the current instance for calls that do not take it as an argument.
    apx::app::DocumentLists::SetCurrent(lists_.get());
    // The archive stand-in: the standard copies in archive_.
    lists_->SetSystemFileExtractor([this](const std::string& file, const std::string& folder, const char* ext) {
        const fs::path from = archive_ / file;
        // Returns IDS_ARCHIVE_MISSING when archive_ lacks the file, and 0 after a copy.
        // Overwriting replaces any stale copy already in the folder.
        if (!fs::exists(from)) return IDS_ARCHIVE_MISSING;
        fs::path to = fs::path(folder) / file;
        // With an extension given, the copy takes that extension; for example, nois_grp.dbf with
        // ".tmp" becomes nois_grp.tmp.
        if (ext != nullptr) to.replace_extension(ext);
        std::error_code ec;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        return ec ? IDS_ARCHIVE_MISSING : 0;
    });
    // Registration must return 0, or every test in the fixture stops here.
    ASSERT_EQ(apx::app::RegisterDocTemplates(*app_, lists_->Relations(), {}), 0);
    lists_->SetStudy(study_.string(), 0);
}

void DocsTest::TearDown() {
    // Documents left open are deleted with the lists' registrations cleared first.
    std::vector<CDocument*> open;
    POSITION pos = app_->GetFirstDocTemplatePosition();
    while (pos != nullptr) {
        // Open documents are gathered before anything is reset, because the templates that list
        // them belong to app_.
        CDocTemplate* tpl = app_->GetNextDocTemplate(pos);
        POSITION d = tpl->GetFirstDocPosition();
        while (d != nullptr) open.push_back(tpl->GetNextDoc(d));
    }
    lists_.reset();
    for (CDocument* doc : open) delete doc;
    // The application goes last, after the documents its templates listed, and the sink is
    // detached after it.
    app_.reset();
    apx::platform::setMessageSink(nullptr);
}

void DocsTest::WriteTable(const fs::path& path, const std::vector<Row>& rows) {
    // The layout comes from the file name, so one name uses one width in every folder.
    const int width = WidthOf(path.filename().string());
    TableSpec spec;
    spec.fields = {FieldSpec{"KEY", 'C', width}, FieldSpec{"NAME", 'C', 10}};
    for (const Row& row : rows) spec.records.push_back(RecordBytes(row, width));
    apx::core::testing::WriteFile(path, apx::core::testing::MakeTable(spec));
}

std::vector<Row> DocsTest::ReadRows(const fs::path& path) {
    const std::vector<std::uint8_t> bytes = apx::core::testing::ReadFile(path);
    const int width = WidthOf(path.filename().string());
    // The record count is the 32-bit value at header offset 4.
    const std::uint32_t count = apx::core::testing::Get32(bytes, 4);
    // Records start after the 32-byte header, two 32-byte field descriptors and the terminator
    // byte: 32 + 64 + 1 = 97.
    const std::size_t start = 32 * 2 + 33;
    // One flag byte, the key and the 10-byte name; at width 12 that is 23 bytes per record.
    const std::size_t size = 1 + static_cast<std::size_t>(width) + 10;
    std::vector<Row> rows;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string record(bytes.begin() + static_cast<long>(start + i * size),
                                 bytes.begin() + static_cast<long>(start + (i + 1) * size));
        // Trailing spaces are removed. A field of only spaces becomes empty, because
        // find_last_not_of returns npos and npos + 1 wraps to 0.
        auto trim = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
        rows.push_back({trim(record.substr(1, static_cast<std::size_t>(width))),
                        trim(record.substr(1 + static_cast<std::size_t>(width)))});
    }
    return rows;
}

TestTableDoc* DocsTest::Open(const fs::path& path) {
    // Yields null when the open fails or the document is not a TestTableDoc.
    return dynamic_cast<TestTableDoc*>(lists_->OpenDocWithParents(path.string()));
}

std::vector<std::string> DocsTest::Opened() const {
    std::vector<std::string> out;
    for (const std::string& line : Log())
        if (line.rfind("open:", 0) == 0) out.push_back(line.substr(5));
    return out;
}

std::vector<std::string> DocsTest::Closed() const {
    std::vector<std::string> out;
    for (const std::string& line : Log())
        if (line.rfind("close:", 0) == 0) out.push_back(line.substr(6));
    return out;
}

bool DocsTest::SawMessage(const std::string& part) const {
    // The part may appear in either the text or the caption of any recorded message.
    for (const auto& m : sink_.messages())
        if (m.text.find(part) != std::string::npos || m.caption.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace docstest
