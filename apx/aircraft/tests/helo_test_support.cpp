/*
 * Thin wrappers for the helicopter tests: Rows and IsEnabled forward to shared form helpers, and
 * RowsOf counts a keyed-row document's records matching an identifier pattern.
 */
#include "helo_test_support.h"

#include <memory>

#include "apx/noise/keyed_rows.h"

namespace aircrafttest {

HeloStudy::Strings HeloStudy::Rows(CWnd* form) { return RecordRows(form); }

int HeloStudy::RowsOf(CStaticDoc& doc, const char* id, int letters) {
    std::vector<std::unique_ptr<apx::core::CTDbfObj>> out;
    // The pattern comes from the identifier and the letter count, and GetRecords fills out with
    // every record it matches.
    const CString pattern = apx::noise::CTKeyedRow::IdentifierPattern(id, letters);
    doc.GetRecords(nullptr, out, pattern);
    return static_cast<int>(out.size());
}

// fwtest::IsEnabled takes the command first, so the argument order is swapped here.
bool HeloStudy::IsEnabled(CWnd* form, UINT command) { return fwtest::IsEnabled(command, form); }

}  // namespace aircrafttest
