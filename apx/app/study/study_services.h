#pragma once
// Services beside the study document: the system-data document of an aircraft list and a key
// looked for in one of the study's own tables.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/cstring.h"

class CStaticDoc;
class CWnd;
class StudyHeader;
namespace apx::core {
class CTDbfObj;
}
namespace apx::platform {
class FolderHandle;
}

namespace apx::app {

// The header of the open study; null when the program has no study open.
const StudyHeader* OpenStudyHeader();

// The template string id of list 1 to 4's table (aircraft.dbf, acft_sub.dbf,
// helicopter.dbf, milacft.dbf); 0 for another list.
unsigned AircraftListTemplate(int list);

// A new empty text record of list 1 to 4's table (user data, no default values); null for
// another list. The caller owns it. The aircraft family installs the maker of its records.
core::CTDbfObj* NewAircraftTextRecord(int list);
using AircraftTextRecordMaker = std::function<core::CTDbfObj*(int list)>;
void SetAircraftTextRecordMaker(AircraftTextRecordMaker maker);

// The system-data document of list 1 to 4's table: the open one (opened = 0), else the one
// opened from the system data (opened = 1, also when that failed and null is returned); null
// with opened = 0 for another list. A caller that got opened = 1 closes it when done.
CStaticDoc* OpenSystemAircraftDoc(int list, int& opened);
// The open system-data document of list 1 to 4's table, never opened here; else null.
CStaticDoc* FindSystemAircraftDoc(int list);

// The entry of an aircraft list box: the identifier as the list gives it, a tab, the
// record's description without trailing blanks (for a substitution followed by
// "  ( <first equivalent aircraft> )") and a closing tab. An identifier without a record in
// `doc` (or without a document) gets an empty description.
CString AircraftEntryText(const CStaticDoc* doc, const CString& identifier, int list);
// The component aircraft of a substitution record (its ACFT1 .. ACFT5 fields, trimmed, in
// order, the empty and "-NONE-" ones left out); empty without such a record.
std::vector<std::string> SubstitutionMembers(const CStaticDoc* doc, const CString& identifier);

// Whether the table file at `path` holds a record whose first field, without its trailing
// blanks, is `key` (a missing or unreadable table holds none).
bool TableHoldsFirstField(const std::string& path, const std::string& key);
// The first fields of every record of the table file at `path`, without their trailing
// blanks (none for a missing or unreadable table).
std::set<std::string> TableFirstFields(const std::string& path);
// The same of the table `name` of an open folder (found in any letter case), read through
// the folder: a link in the table's place holds none.
std::set<std::string> TableFirstFields(const platform::FolderHandle& folder,
                                       const std::string& name);

}  // namespace apx::app
