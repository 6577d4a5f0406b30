#pragma once
// What the case, scenario, scenario-parameter and study-metric records share: their message
// ids, their field formats, the choice lists of their one-letter fields, the text shaping
// of fixed-width fields, the identifiers that name folders of the study, and the check of
// a table's field layout when it is opened.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/field_format.h"
#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"
#include "platform/base/cstring.h"

class CStaticDoc;

namespace apx::cases {

// Template string ids of the tables and files the documents know.
inline constexpr unsigned kScenarioTemplate = IDR_SCENARIO_TABLE;

// ---- Field formats (limits and defaults in English units): the shared formats of the
// program, so that what the forms store and what the engines take are one range.
namespace fmt {
using core::IntFieldFormat;
using core::RealFieldFormat;
inline constexpr const RealFieldFormat& kTemperature = core::RealFormat42;
inline constexpr const RealFieldFormat& kPressure = core::RealFormat43;
inline constexpr const RealFieldFormat& kHumidity = core::RealFormat45;
inline constexpr const RealFieldFormat& kHeadwind = core::RealFormat44;
inline constexpr const IntFieldFormat& kRefinement = core::IntFormat7;
inline constexpr const RealFieldFormat& kTolerance = core::RealFormat46;
inline constexpr const RealFieldFormat& kLowCutoff = core::RealFormat52;
inline constexpr const RealFieldFormat& kHighCutoff = core::RealFormat53;
inline constexpr const IntFieldFormat& kFillInElevation = core::IntFormat12;
inline constexpr const RealFieldFormat& kSpacing = core::RealFormat54;
inline constexpr const RealFieldFormat& kPercentage = core::RealFormat69;
inline constexpr const RealFieldFormat& kScaleFactor = core::RealFormat70;
inline constexpr const RealFieldFormat& kTotalPercentage = core::RealFormat67;
inline constexpr const RealFieldFormat& kMultiplier = core::RealFormat41;
inline constexpr const RealFieldFormat& kTimeConstant = core::RealFormat12;
}  // namespace fmt

// ---- Choice lists
const core::CodeList& List(core::CodeListId id);
// The list's letter at index (0 outside the list) and the index of a letter (-1 outside).
char CodeAt(core::CodeListId id, int index);
int IndexOfCode(core::CodeListId id, char code);
bool InList(core::CodeListId id, char code);
inline char YesNo(int value) { return value != 0 ? 'Y' : 'N'; }

// ---- Fixed-width texts
// Trimmed and blank-padded on the right to width.
void PadText(CString& text, int width);
// Trimmed and right-justified with blanks to width.
void RightJustify(CString& text, int width);
// The key of the index: blank-padded, or all key wildcards for an empty key.
CString IndexKey(const CString& key, int width);
// The format's text of value (in the display units of bMetric).
CString FormatReal(const core::RealFieldFormat& format, double value, bool bMetric);
CString FormatInt(const core::IntFieldFormat& format, long value, bool bMetric);
using core::RangeText;
// Plain decimal conversion of a field text (0 for no number).
double ToNumber(const CString& text);

// ---- Identifiers that name folders of the study
// The trimmed identifier may name one folder of the study (file-name rules and no "."/"..").
bool IsValidFolderName(const CString& key);
// The study folder with its trailing separator; empty without a study.
std::filesystem::path StudyFolder();
// study folder / identifier without trailing blanks, when that stays inside the study.
std::optional<std::filesystem::path> StudyChildFolder(const CString& key);
// study folder / identifier without trailing blanks as the study lists it: a link there is
// not followed (the entry itself is checked or removed). Empty for a name that is no folder name.
std::optional<std::filesystem::path> StudyChildEntry(const CString& key);
// Whether the entry is a link, whether what it leads to is there or not (an analyst's folder
// kept elsewhere, on a disk or share that may be away). The link is not followed.
bool IsLink(const std::filesystem::path& entry);
// Whether a record's folder is there: a folder, or a link of any kind. A link keeps its record
// and nothing of the study is written through it.
bool IsRecordFolderThere(const std::filesystem::path& entry);
// How a record's folder kept as a link is named where something is refused through it:
// "'<entry>' is a link (to '<target>'), not a folder of the study".
std::string LinkedFolderText(const std::filesystem::path& entry);
// A copy of the record of `key` (a "Case" or "Scenario", `kind`) whose folder is a link, to a
// folder or to nothing (a share not mounted), is refused after a message naming the link:
// nothing of the record is read through it. True when refused.
bool RefuseCopyThroughLink(const CString& key, const char* kind);
// The identifier's folder is there; with bCreate it is created when nothing of that name
// exists: 0 or 12356.
unsigned CheckRecordFolder(const CString& key, bool bCreate);
unsigned EnsureRecordFolder(const CString& key);

// ---- Table layouts
// Reads the header and checks its fields (fieldNotChecked: an ordinal taken as it stands,
// 0: none); a mismatch is shown under "File read error" and gives false.
bool CheckTableHeader(core::DbfStream& stream, std::vector<core::DbfFieldCheck> fields,
                      int fieldNotChecked);
// The same check with the fields `checkedLast` tested after all the others, in that order.
bool CheckTableHeader(core::DbfStream& stream, const std::vector<core::DbfFieldCheck>& fields,
                      const std::vector<int>& checkedLast);

// ---- Listing columns
// The headings a table gives its columns in fixed-width text (rows and exports).
struct ListingColumn {
    const char* heading;
    int padTo;  // the heading blank-padded to this length (0: as it stands)
};
// The heading of field (1-based); false, with an empty heading, for 0 or beyond the table.
bool ListingHeading(const std::vector<ListingColumn>& columns, int field, CString& out);
// The field's dBase width, or the heading's length when larger and asked for.
int ListingWidth(const std::vector<ListingColumn>& columns, int field, int dbfWidth,
                 bool withHeading);

}  // namespace apx::cases

namespace apx::app {
struct DocListEntry;
}

namespace apx::cases {

// ---- Study tables
// The registration of the study table of template `id` (registered when it was not).
app::DocListEntry* StudyTableEntry(unsigned id);
// The study table's document: the open one, else opened through its template (with the
// subfolder of a case or scenario). Null when it cannot be had.
CStaticDoc* FindOrOpenStudyTable(unsigned id, const char* subfolder = nullptr);

}  // namespace apx::cases
