#pragma once
// Tables for the row-view and printing tests, and a buffered result table in a row view.
#include <filesystem>

#include "apx/app/views/apx_row_view.h"

namespace rowtest {

// A table of `records` rows: KEY C8 ("K00001" ...), NAME C20, VALUE N8.2 (row number / 4).
void WriteTable(const std::filesystem::path& path, int records);
// A table of `records` rows with four fields of 60 characters, A_FIELD to D_FIELD, whose
// values are the field's letter and the row number ("A00001" ...).
void WriteWideTable(const std::filesystem::path& path, int records);
// The table opened as a buffered result table (template 10043's strings) in a CStaticRowView
// of the running application.
CAPXRowView* OpenBufferedView(const std::filesystem::path& path);
// The class of a table document that takes any study or case table as it stands.
const CRuntimeClass* AnyTableClass();
// The table opened with template 10036's strings in the calculated operations' row view.
CAPXRowView* OpenRowView(const std::filesystem::path& path);
// The same in a CAPXRowViewQuoted.
CAPXRowView* OpenQuotedView(const std::filesystem::path& path);

}  // namespace rowtest
