// Exporting tables: the demo case table as fixed-width text, delimited text and dBase
// records (replacing or appending to a file), and a large buffered table read in blocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>

#include "apx/app/documents/buffered_doc.h"
#include "apx/app/documents/stand_in_doc.h"
#include "apx/core/tests/dbf_test_support.h"
#include "docs_test_support.h"

namespace docstest {
namespace {

namespace fs = std::filesystem;
namespace dbf = apx::core::testing;
using Lines = std::vector<std::string>;

// Opens in binary mode, so each line keeps any carriage return that precedes its newline; a file
// that cannot be opened yields an empty list.
Lines ReadLines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    Lines lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// case.dbf: CASE C40, DESCRIP C80, CREATED C15, TEMP N5.1, PRESSURE N6.2, MODIFY_NPD C1,
// HUMIDITY N5.1, HEADWIND N4.1; one record, CASE1.
constexpr std::size_t kCaseRecordSize = 1 + 40 + 80 + 15 + 5 + 6 + 1 + 5 + 4;
// The 32-byte dBase file header, one 32-byte descriptor for each of the eight fields, and one
// terminator byte: 32 + 256 + 1 = 289. The record size above is 1 deletion-flag byte plus the
// field widths, 157.
constexpr std::size_t kCaseHeaderSize = 32 * 8 + 33;

// The generic table document as the case family (whose relation the lists know).
class CaseTable : public CStandInDoc {
public:
    CaseTable() : CStandInDoc(true) {}
    const CRuntimeClass* GetRuntimeClass() const override {
        // Built once as a function-local static. It reports this document under the class name
        // CCaseDoc, with CStandInDoc as its base, so class-name lookups treat the generic table as
        // the case table.
        static const CRuntimeClass record{"CCaseDoc", static_cast<int>(sizeof(CaseTable)), 0xFFFF, nullptr,
                                          RUNTIME_CLASS(CStandInDoc)};
        return &record;
    }
};

class TableExportTest : public DocsTest {
protected:
    void SetUp() override {
        DocsTest::SetUp();
        // Each test works on a copy in the study folder, so exports and appends never change the
        // demo table.
        fs::copy_file(fs::path(APX_BIN_DIR).parent_path() / "demo" / "case.dbf", Study("case.dbf"));
        cases_ = std::make_unique<CaseTable>();
        // If the open fails, the first message the sink caught is printed with the failure.
        ASSERT_TRUE(cases_->OnOpenDocument(Study("case.dbf").c_str()))
            << (sink_.messages().empty() ? "" : sink_.messages()[0].text);
    }
    void TearDown() override {
        // The document is released before the base fixture tears down the folder it was opened
        // from.
        cases_.reset();
        DocsTest::TearDown();
    }
    std::unique_ptr<CaseTable> cases_;
};

TEST_F(TableExportTest, FixedWidthTextHasAHeadingLineAndColumnsAsWideAsTheirNames) {
    const fs::path out = root_ / "cases.txt";
    // Format 1 gives fixed-width text; FALSE writes a new file instead of appending.
    ASSERT_TRUE(cases_->ExportToFile(out.c_str(), 1, FALSE, nullptr));
    const Lines lines = ReadLines(out);
    ASSERT_EQ(lines.size(), 2u);
    // Columns: CASE 40, DESCRIP 80, CREATED 15, TEMP 5, PRESSURE 8, MODIFY_NPD 10,
    // HUMIDITY 8, HEADWIND 8, one blank between them.
    const std::size_t npd = 40 + 1 + 80 + 1 + 15 + 1 + 5 + 1 + 8 + 1;
    EXPECT_EQ(lines[0].size(), npd + 10 + 1 + 8 + 1 + 8);
    EXPECT_EQ(lines[1].size(), lines[0].size());
    EXPECT_EQ(lines[0].substr(npd, 10), "MODIFY_NPD");
    // The one-letter value sits in the last of the ten heading-wide positions, at column 162,
    // followed by the separating blank.
    EXPECT_EQ(lines[1].substr(npd, 11), "         N ") << "a one-letter code right-aligned";
    // The name is centred in its 40-wide column: (40 - 4) / 2 = 18 blanks on each side.
    EXPECT_EQ(lines[0].substr(0, 40), std::string(18, ' ') + "CASE" + std::string(18, ' ')) << "centred";
    EXPECT_EQ(lines[1].substr(0, 6), "CASE1 ");
    // PRESSURE occupies columns 144 to 151, just before MODIFY_NPD's leading separator.
    EXPECT_EQ(lines[1].substr(npd - 9, 8), "   29.92") << "numbers right-aligned in their column";
}

TEST_F(TableExportTest, ColumnsOfAFieldOrLayoutThatDoesNotExistAreEmpty) {
    CString heading("kept?");
    // Fields are numbered from 1 to 8, so field 0 and field 9 are out of range, and layout 3 does
    // not exist. Each call fails and clears the heading.
    EXPECT_FALSE(cases_->GetColumnHeading(heading, 0, 1));
    EXPECT_STREQ(heading, "");
    EXPECT_FALSE(cases_->GetColumnHeading(heading, 9, 1));
    EXPECT_FALSE(cases_->GetColumnHeading(heading, 1, 3));
    EXPECT_EQ(cases_->GetColumnWidth(1, 3, TRUE), 0);
    // Delimited: the quotes of a character field and the comma of every field but the last.
    EXPECT_EQ(cases_->GetColumnWidth(1, 2, TRUE), 43);
    EXPECT_EQ(cases_->GetColumnWidth(4, 2, TRUE), 6);
    EXPECT_EQ(cases_->GetColumnWidth(8, 2, TRUE), 4);
    EXPECT_EQ(cases_->GetLineWidth(1), 181);
}

TEST_F(TableExportTest, DelimitedTextListsTheFieldNamesThenQuotesCharacterFields) {
    const fs::path out = root_ / "cases.csv";
    ASSERT_TRUE(cases_->ExportToFile(out.c_str(), 2, FALSE, nullptr));
    const Lines lines = ReadLines(out);
    // Eight heading lines, one field name each, then the single record.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 8),
              (Lines{"CASE", "DESCRIP", "CREATED", "TEMP", "PRESSURE", "MODIFY_NPD", "HUMIDITY", "HEADWIND"}));
    // Character values keep their trailing padding inside the quotes: CASE1 plus 35 blanks fill
    // 40.
    EXPECT_EQ(lines[8], "\"CASE1" + std::string(35, ' ') + "\",\"Demo average day" + std::string(64, ' ') +
                            "\",\"01-Jan-24 00:00\", 53.7, 29.92,\"N\", 70.0, 8.0");
}

TEST_F(TableExportTest, ADbaseAppendAddsToTheCountAndKeepsOneEndMark) {
    const fs::path out = root_ / "export.dbf";
    ASSERT_TRUE(cases_->ExportToFile(out.c_str(), 0, FALSE, nullptr));
    // 289 + 157 + 1 end-of-file mark = 447 bytes.
    EXPECT_EQ(dbf::ReadFile(out).size(), kCaseHeaderSize + kCaseRecordSize + 1);
    // The header holds the record count as a 32-bit value at byte 4.
    EXPECT_EQ(dbf::Get32(dbf::ReadFile(out), 4), 1u);
    ASSERT_TRUE(cases_->ExportToFile(out.c_str(), 0, TRUE, nullptr));
    const std::vector<std::uint8_t> bytes = dbf::ReadFile(out);
    ASSERT_EQ(bytes.size(), kCaseHeaderSize + 2 * kCaseRecordSize + 1);
    EXPECT_EQ(dbf::Get32(bytes, 4), 2u);
    // The append writes over the old end mark with the new record and ends the file with one new
    // mark.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), std::uint8_t{0x1A}), 1);
    EXPECT_EQ(bytes.back(), 0x1A);
    const std::vector<std::uint8_t> original = dbf::ReadFile(Study("case.dbf"));
    const auto record = [&](const std::vector<std::uint8_t>& b, std::size_t i) {
        const auto at = b.begin() + static_cast<long>(kCaseHeaderSize + i * kCaseRecordSize);
        return std::vector<std::uint8_t>(at, at + static_cast<long>(kCaseRecordSize));
    };
    EXPECT_EQ(record(bytes, 0), record(original, 0));
    EXPECT_EQ(record(bytes, 1), record(original, 0));
    EXPECT_TRUE(sink_.messages().empty());
}

TEST_F(TableExportTest, AnAppendToATableOfOtherFieldsChangesNothing) {
    const fs::path other = root_ / "other.dbf";
    WriteTable(other, {{"A", "alpha"}, {"B", "beta"}});
    const std::vector<std::uint8_t> before = dbf::ReadFile(other);
    // The target's fields differ from the case fields, so the append is refused and the file stays
    // byte-for-byte the same.
    EXPECT_FALSE(cases_->ExportToFile(other.c_str(), 0, TRUE, nullptr));
    EXPECT_EQ(dbf::ReadFile(other), before);
}

// A result table of 15000 rows, read through the buffered document's blocks.
class BufferedTable : public CStaticBufferedDoc {
public:
    CTDbfObj* NewRecord(std::uint8_t flags, BOOL) override { return new apx::app::CTStandInRow(flags, nullptr, false); }
    CDbfObj* NewStoredRecord() override { return new apx::app::StandInRow; }
    int ReadRecordRange(std::vector<std::unique_ptr<CTDbfObj>>& records, int first, int last, BOOL replace,
                        BOOL validate, BOOL checkKey, BOOL metric) override {
        // Logs each block that the base class reads, so the test can check how the export split
        // the records.
        const int read = CStaticBufferedDoc::ReadRecordRange(records, first, last, replace, validate, checkKey, metric);
        blocks.push_back({first, read});
        return read;
    }
    std::vector<std::pair<int, int>> blocks;  // first record, records read
};

TEST_F(TableExportTest, ABufferedTableExportsEveryRecordInBlocksOfAtMost6000) {
    dbf::TableSpec spec{{{"ID", 'N', 6}, {"VALUE", 'N', 8, 2}}};
    char record[32];
    for (int i = 0; i < 15000; ++i) {
        // The leading blank is the deletion flag, followed by ID, 6 wide, and VALUE, 8 wide with 2
        // decimals.
        std::snprintf(record, sizeof record, " %6d%8.2f", i + 1, i * 0.5);
        spec.records.push_back(record);
    }
    const fs::path table = root_ / "grid_out.dbf";
    dbf::WriteFile(table, dbf::MakeTable(spec));
    BufferedTable doc;
    ASSERT_TRUE(doc.OnOpenDocument(table.c_str()));
    EXPECT_EQ(doc.GetRecordCount(), 15000);

    const fs::path out = root_ / "grid_out.txt";
    ASSERT_TRUE(doc.ExportToFile(out.c_str(), 2, FALSE, nullptr));
    // 15000 records in blocks of at most 6000: two full blocks, then the 3000 that remain.
    EXPECT_EQ(doc.blocks, (std::vector<std::pair<int, int>>{{0, 6000}, {6000, 6000}, {12000, 3000}}));
    const Lines lines = ReadLines(out);
    // Two heading lines, one per field name, then one line for each of the 15000 records.
    ASSERT_EQ(lines.size(), 2u + 15000u);
    EXPECT_EQ(lines[2], "     1,    0.00");
    // The last record, i = 14999, gives ID 15000 and VALUE 14999 × 0.5 = 7499.50.
    EXPECT_EQ(lines.back(), " 15000, 7499.50");
}

}  // namespace
}  // namespace docstest
