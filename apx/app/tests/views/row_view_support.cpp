/*
 * Builds the tables and opens the views that the row-view tests use. WriteTable and WriteWideTable
 * lay out fixed-width records and pass them to the dbf test helpers, which write the file. Each
 * Open function gives the running application a new multi-document template, opens the path
 * through it, lets idle processing run and returns the document's first view. AnyTableClass adds
 * an AnyTable entry to the current relation map the first time it is called, then returns the
 * class used by OpenRowView and OpenQuotedView. ResultTable builds its records as CTStandInRow and
 * StandInRow objects.
 */
#include "apx/res/ids.h"
#include "row_view_support.h"

#include <cstdio>

#include "apx/app/doc_lists.h"
#include "apx/app/doc_relations.h"
#include "apx/app/documents/buffered_doc.h"
#include "apx/app/documents/stand_in_doc.h"
#include "apx/app/frame/child_frames.h"
#include "apx/core/tests/dbf_test_support.h"
#include "platform/qt/testing/fwtest.h"
#include "platform/qt/winapp.h"

namespace rowtest {

namespace dbf = apx::core::testing;

namespace {

// A result table read from its file in ranges.
class ResultTable : public CStaticBufferedDoc {
    // The DECLARE/IMPLEMENT_DYNCREATE pair lets a document template create ResultTable from its
    // runtime class.
    DECLARE_DYNCREATE(ResultTable)
public:
    // Every record object the document asks for is a CTStandInRow with the given flags; the BOOL
    // argument is not used.
    CTDbfObj* NewRecord(std::uint8_t flags, BOOL) override { return new apx::app::CTStandInRow(flags, nullptr, false); }
    CDbfObj* NewStoredRecord() override { return new apx::app::StandInRow; }
};

IMPLEMENT_DYNCREATE(ResultTable, CStaticBufferedDoc)

// Every row of any table, kept as it stands.
class AnyTable : public CStandInDoc {
    DECLARE_DYNCREATE(AnyTable)
public:
    AnyTable() : CStandInDoc(false) {}
};

IMPLEMENT_DYNCREATE(AnyTable, CStandInDoc)

}  // namespace

const CRuntimeClass* AnyTableClass() {
    // A case or study table of its own in the running program's relation map.
    auto& relations = apx::app::DocumentLists::Current()->Relations();
    // The entry is added only when no relation for the class exists yet, so calling this on each
    // open leaves one entry.
    if (relations.FindByClass("AnyTable") == nullptr) {
        apx::app::DocRelation relation;
        relation.docClass = "AnyTable";
        // The relation covers both the study and the case level.
        relation.levelFlags = apx::app::kLevelStudy | apx::app::kLevelCase;
        relations.Add("any_table.dbf", relation);
    }
    return RUNTIME_CLASS(AnyTable);
}

void WriteTable(const std::filesystem::path& path, int records) {
    // Each record string is 37 characters: a leading blank for the dBASE deletion flag, then KEY
    // 8, NAME 20 and VALUE 8.
    dbf::TableSpec spec{{{"KEY", 'C', 8}, {"NAME", 'C', 20}, {"VALUE", 'N', 8, 2}}};
    char record[64];
    for (int i = 1; i <= records; ++i) {
        // Row 3 gives " K00003  Row 3" padded to 29 characters, followed by "    0.75", because 3
        // / 4.0 is 0.75.
        std::snprintf(record, sizeof record, " K%05d  Row %-16d%8.2f", i, i, i / 4.0);
        spec.records.push_back(record);
    }
    dbf::WriteFile(path, dbf::MakeTable(spec));
}

void WriteWideTable(const std::filesystem::path& path, int records) {
    // Each record is 1 + 4 × 60 = 241 characters, so it is built as a std::string rather than in a
    // fixed buffer.
    dbf::TableSpec spec{{{"A_FIELD", 'C', 60}, {"B_FIELD", 'C', 60}, {"C_FIELD", 'C', 60}, {"D_FIELD", 'C', 60}}};
    char field[64];
    for (int i = 1; i <= records; ++i) {
        std::string record = " ";
        for (char letter : {'A', 'B', 'C', 'D'}) {
            std::snprintf(field, sizeof field, "%c%05d", letter, i);
            // A field is its 6-character code, such as "A00001", padded with 54 blanks to fill 60.
            record += field + std::string(60 - 6, ' ');
        }
        spec.records.push_back(record);
    }
    dbf::WriteFile(path, dbf::MakeTable(spec));
}

namespace {

CAPXRowView* OpenView(CDocTemplate* tpl, const std::filesystem::path& path) {
    AfxGetApp()->AddDocTemplate(tpl);
    CDocument* doc = tpl->OpenDocumentFile(path.c_str());
    // A file the template cannot open gives null, and so does every Open function built on this
    // one.
    if (doc == nullptr) return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    // The dynamic_cast gives null when the document's first view is not a CAPXRowView.
    auto* view = dynamic_cast<CAPXRowView*>(doc->GetNextView(pos));
    // Idle processing runs before the caller looks at the view or the status-bar panes.
    fwtest::RunIdle();
    return view;
}

}  // namespace

CAPXRowView* OpenBufferedView(const std::filesystem::path& path) {
    // Result tables are shown in a CStaticRowView.
    return OpenView(new CMultiDocTemplate(IDR_POP_NOIS_TEMPLATE, RUNTIME_CLASS(ResultTable), RUNTIME_CLASS(CAPXMDIDocFrame),
                                          RUNTIME_CLASS(CStaticRowView)),
                    path);
}

CAPXRowView* OpenRowView(const std::filesystem::path& path) {
    // The view class is looked up by its name at run time.
    return OpenView(new CMultiDocTemplate(IDR_CALC_OPS_TEMPLATE, AnyTableClass(),
                                          RUNTIME_CLASS(CAPXMDIDocFrame), CRuntimeClass::FromName("COpsCalcView")),
                    path);
}

CAPXRowView* OpenQuotedView(const std::filesystem::path& path) {
    return OpenView(new CMultiDocTemplate(IDR_CALC_OPS_TEMPLATE, AnyTableClass(),
                                          RUNTIME_CLASS(CAPXMDIDocFrame), RUNTIME_CLASS(CAPXRowViewQuoted)),
                    path);
}

}  // namespace rowtest
