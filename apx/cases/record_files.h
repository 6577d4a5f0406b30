#pragma once
// The files a case or scenario folder may hold, the deletion of a case, scenario or output
// record with its files, and what the documents of records with folders share.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apx/app/documents/apx_doc.h"

namespace apx::cases {

struct RecordFileLists {
    std::vector<std::string> tables;  // the result tables, then (cases) the operation tables
    std::vector<std::string> others;
};

// The case input report and the other files that runs leave in a case or scenario folder;
// false when a name cannot be loaded.
bool AddRunFiles(std::vector<std::string>& others);
// The file name of the table of template `id`, appended; false when it has none.
bool AddTemplateFile(std::vector<std::string>& out, unsigned id);

// Deletes the record of a case, scenario or output with the files of its folder: `tables`
// names files whose open documents are closed first, `others` further files. The folder
// goes last, once nothing else is left in it (the user is asked about each remaining file).
// 0 or a message id; a file that cannot be deleted keeps the record and the folder.
// `recordRemoved` runs once the record is gone, before the folder is emptied. A folder kept
// as a link is the analyst's: nothing in it is deleted and `recordRemoved` does not run; only
// the link goes. The views are told with `sender` last: the record may be the sender's own,
// freed as it hears of it.
unsigned DeleteRecordWithFiles(
    CView* sender, core::CTDbfObj* record, const std::vector<std::string>& tables,
    const std::vector<std::string>& others,
    const std::function<void(const std::filesystem::path& folder)>& recordRemoved = {});

// A folder of a case's results in a scenario folder, emptied without questions and removed;
// a link in its place is removed, never what it leads to.
void RemoveResultFolder(const std::filesystem::path& folder);

// Closes the documents open on the files, with their dependants, in order: 0, or
// IDS_DOCUMENT_IN_USE with the name of the first whose document stays open (the rest are not
// tried).
unsigned CloseDocumentsOn(const std::vector<std::filesystem::path>& files, std::string& failed);
// A document open on a table that was just written anew reads it again, so that its windows
// show what the file now holds.
void ReloadDocumentOn(const std::filesystem::path& file);

// The folder exists afterwards (made when missing) and is readable and writable: 0,
// IDS_CANNOT_CREATE_DIRECTORY or 12355.
unsigned PrepareFolder(const std::filesystem::path& folder);
// Warns when the folder's drive has less than 1 MB free; true when it warned.
bool WarnIfLowSpace(const std::string& folder);

// After the base add of a record that names a study folder: the folder is made (or found)
// and must be writable, else the record is removed again and IDS_CANNOT_CREATE_DIRECTORY or
// IDS_DIRECTORY_NOT_WRITABLE is returned; a drive with less than 1 MB free is warned about.
unsigned PrepareAddedRecordFolder(CAPXDoc& doc, CView* sender, core::CTDbfObj* record, BOOL notify,
                                  BOOL senderLast);

// Closes the case input reports open on <folder>/report.txt: false when one stays open.
bool CloseReportsIn(const std::string& folder);

// An update by program code: the stored record of the edited record's key takes the
// edited values when they pass the short check and differ. 0, the check's message id, or
// IDS_UNRECOVERABLE_ERROR when the key is not stored (nothing shown).
unsigned UpdateStoredRecord(CAPXDoc& doc, core::CTDbfObj* edited, BOOL notify);

// The deletion loop of the case and scenario documents: each record is deleted through
// `remove` (a record whose report cannot be closed stops the loop); after a failure that
// is not the last the user chooses whether to go on. 0, IDS_DOCUMENT_IN_USE or 12475.
using RecordRemover = std::function<unsigned(core::CTDbfObj* record)>;
unsigned DeleteFolderRecords(CAPXDoc& doc, CAPXDoc::Records& records, const RecordRemover& remove);

}  // namespace apx::cases
