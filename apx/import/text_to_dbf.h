#pragma once
// The text conversion as a long job: a sectioned text file turned into fresh copies of the
// runway, runway-end, track, track-segment, flight-operation and location-point tables in
// the output folder, all or nothing; earlier tables are kept as backups and put back when
// the run fails. Its log (CTextToDbfDoc, "Text Conversion", text2dbf.txt) asks the options
// on the text sheet, runs the conversion and then the import of the tables into the open
// study and the chosen cases.
#include <array>
#include <memory>

#include "apx/import/process_base.h"
#include "apx/import/process_doc.h"
#include "apx/import/text_tables.h"

class CPSheetTextToDbf;
class CStaticDoc;

class CTextToDbfProcess : public CProcessBase, private apx::import::TextConversionHost {
public:
    CTextToDbfProcess(const apx::core::CStringEx& name, CPSheetTextToDbf& sheet);
    ~CTextToDbfProcess() override;

    // The item is also kept for its table kind; another template fails.
    BOOL AddTableFile(UINT templateId) override;
    BOOL CleanUp() override;
    // The unmapped point names its X and Y: "x,y" as argument.
    void LogPrefixedMessage(UINT messageId, const char* argument, WORD line, UINT prefixId) override;
    // After the moves aside, fresh copies of the template tables, each opened.
    BOOL Prepare(UINT replaceMode) override;
    BOOL Process() override;

    // How the sheet's Options and Track Data pages read the file.
    static apx::import::TextTableSettings SettingsOf(CPSheetTextToDbf& sheet);

private:
    struct DocCloser {
        void operator()(CStaticDoc* doc) const;
    };
    using TableDoc = std::unique_ptr<CStaticDoc, DocCloser>;

    void Log(const std::string& text) override;
    void LogRecordError(UINT messageId, apx::import::TextTableKind kind, const apx::core::CTDbfObj& record, int field,
                        unsigned long line) override;
    void LogPrefixed(UINT messageId, const std::string& argument, unsigned long line, UINT prefixId) override;
    Answer AskContinue(apx::import::TextTableKind section) override;

    // 0, or the error of the fresh table of a kind (its path in `detail`).
    UINT OpenFreshTable(int kind, apx::core::CPathName& detail);
    // Writes each kind's records: FALSE on the first failure.
    BOOL WriteTables(apx::import::TextTableConversion& conversion);
    void ReleaseTables();

    apx::import::TextTableSettings m_settings;
    std::array<ProcessFileItem*, apx::import::kTextKinds> m_kindItems{};
    std::array<TableDoc, apx::import::kTextKinds> m_docs;
};

class CTextToDbfDoc : public CProcessDoc {
    DECLARE_DYNCREATE(CTextToDbfDoc)
public:
    void InitializeContents() override;
    CPSheetProcOrImport* CreateOptionsSheet() override;
    CProcessBase* CreateProcess() override;
    // The chosen layout tables into the study and ops_flt.dbf into every chosen case.
    CProcessBase* CreateImportProcess() override;

private:
    CPSheetTextToDbf* TextSheet() const;
};
