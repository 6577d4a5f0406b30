#pragma once
// Stand-in table families for the document tests (each table: a key field of the family's
// width and a NAME field), a program and study folder per test, and a recording view.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "apx/app/documents/apx_doc.h"
#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "platform/base/message_sink.h"
#include "platform/qt/winapp.h"

namespace docstest {

// A row of a stand-in table.
struct Row {
    std::string key;
    std::string name;
};

class CTTestRec : public apx::core::CTDbfObj {
public:
    CTTestRec(std::uint8_t flags, int width) : CTDbfObj(flags, false), m_width(width) {}
    void SetFromRecord(const apx::core::CDbfObj* record) override;
    void Copy(const CTDbfObj& other) override;
    void GetKey(CString& out) const override { out = Padded(m_key); }
    void GetIndexKey(CString& out) const override { out = Padded(m_key); }
    // "BAD" names are invalid (field 2); an empty key is missing (field 1).
    int Validate(bool bKey, int* pField) override;
    void Normalize(bool) override {}
    bool Read(apx::core::DbfStream* stream, int n) override;
    void Write(apx::core::DbfStream* stream) override;
    CString Padded(const CString& key) const;

    CString name;

private:
    int m_width;
};

class CTestStored : public apx::core::CDbfObj {
public:
    CTestStored() : CDbfObj(std::uint8_t{0}) {}
    void SetFromText(const apx::core::CTDbfObj* text) override;
    void Copy(const CDbfObj& other) override;
    CString name;
};

// What the stand-in documents did, in order: "open:aircraft.dbf", "close:profile.dbf".
std::vector<std::string>& Log();
// File names whose documents refuse to close.
std::set<std::string>& Refusing();

class TestTableDoc : public CAPXDoc {
    DECLARE_DYNAMIC(TestTableDoc)
public:
    explicit TestTableDoc(int width);
    ~TestTableDoc() override;
    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override { return new CTestStored; }
    BOOL OnOpenDocument(const char* path) override;
    BOOL CloseFormViews() override;
    BOOL RestoreStandardRecords() override;
    // A text record of this family.
    std::unique_ptr<CTTestRec> Make(const std::string& key, const std::string& name = "N");
    std::vector<std::string> Keys() const;
    int m_width;
};

// A view that records the hints it gets.
class HintView : public CView, public apx::app::TableDocView {
public:
    Kind GetTableViewKind() const override { return kFormView; }
    BOOL OnDocHint(CView* sender, apx::app::ChangeHint* hint) override;
    BOOL OnLookupHint(CDocument*, apx::app::ChangeHint* hint) override;
    BOOL IsViewMetric() const override { return FALSE; }
    BOOL CommitBeforeClose() override { return leave; }
    std::vector<std::pair<int, int>> hints;  // kind, origin
    BOOL leave = TRUE;
};

// Table widths of the stand-in families, by table file.
int WidthOf(const std::string& tableFile);
// Makes the stand-in families findable by name.
void RegisterStandIns();
std::string RecordBytes(const Row& row, int width);

class DocsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a table of the stand-in layout.
    void WriteTable(const std::filesystem::path& path, const std::vector<Row>& rows);
    std::vector<Row> ReadRows(const std::filesystem::path& path);
    std::filesystem::path Study(const std::string& name) const { return study_ / name; }
    TestTableDoc* Open(const std::filesystem::path& path);
    std::vector<std::string> Opened() const;
    std::vector<std::string> Closed() const;
    bool SawMessage(const std::string& part) const;

    std::filesystem::path root_, study_, sysData_, sysDbf_, usrData_, archive_;
    apx::platform::ScriptedMessageSink sink_;
    std::unique_ptr<CWinApp> app_;
    std::unique_ptr<apx::app::DocumentLists> lists_;
};

}  // namespace docstest
