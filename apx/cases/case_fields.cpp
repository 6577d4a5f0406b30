/*
 * Implements the shared checks of case-family records. Identifiers are tested as folder names and
 * mapped to entries of the study folder, where links are detected without being followed: a link
 * counts as a record folder, and copies through it are refused. Table headers are read once and
 * checked field by field, with chosen fields exempted or checked last. Listing headings and widths
 * come from column tables, and study tables are found through the current document lists.
 */
#include "apx/cases/case_fields.h"

#include <system_error>

#include "apx/app/doc_lists.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/restricted_string.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/base/safe_path.h"
#include "platform/base/string_source.h"

namespace apx::cases {

namespace fs = std::filesystem;

bool IsValidFolderName(const CString& key) {
    CString name = key;
    core::TrimBlanks(name);
    core::CFileName rules;
    // Both the file-name rules and the child-name test must pass, so a trimmed "." or ".." fails.
    return rules.IsValid(name.GetString()) && platform::isSafeChildName(name.str());
}

fs::path StudyFolder() {
    const app::DocumentLists* lists = app::DocumentLists::Current();
    return lists != nullptr ? fs::path(lists->GetStudyPath()) : fs::path();
}

std::optional<fs::path> StudyChildFolder(const CString& key) {
    const fs::path study = StudyFolder();
    if (study.empty()) return std::nullopt;
    return platform::childPath(study, key.str());
}

std::optional<fs::path> StudyChildEntry(const CString& key) {
    const fs::path study = StudyFolder();
    // The safety test sees the untrimmed key, and trailing blanks are dropped only for the path.
    // The result is a plain join, so no link in it is resolved.
    if (study.empty() || !platform::isSafeChildName(key.str())) return std::nullopt;
    CString name = key;
    name.TrimRight(' ');
    return study / name.str();
}

bool IsLink(const fs::path& entry) {
    std::error_code ec;
    // symlink_status does not follow the link. On an error the status is not a link, so the result
    // is false.
    return fs::is_symlink(fs::symlink_status(entry, ec));
}

bool IsRecordFolderThere(const fs::path& entry) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(entry, ec);
    // A dangling link counts as present, so a case kept on an unmounted share keeps its record.
    return fs::is_directory(status) || fs::is_symlink(status);
}

std::string LinkedFolderText(const fs::path& entry) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(entry, ec);
    // When the target cannot be read, the "(to ...)" part is left out.
    return "'" + entry.string() + "' is a link" +
           (ec ? std::string() : " (to '" + target.string() + "')") + ", not a folder of the study";
}

bool RefuseCopyThroughLink(const CString& key, const char* kind) {
    const auto entry = StudyChildEntry(key);
    // An unusable name gives no entry and is not refused here.
    if (!entry || !IsLink(*entry)) return false;
    platform::showMessage(LinkedFolderText(*entry) + ": " + kind + " '" +
                              entry->filename().string() + "' is not copied.",
                          "ERROR", MB_ICONEXCLAMATION);
    return true;
}

unsigned CheckRecordFolder(const CString& key, bool bCreate) {
    const auto folder = StudyChildEntry(key);
    // The order matters. A folder or link of that name is accepted. Anything else of that name,
    // such as a file, is refused. With nothing of that name present, the folder is created only
    // with bCreate.
    if (!folder) return IDS_NOT_A_DIRECTORY_NAME;
    if (IsRecordFolderThere(*folder)) return 0;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(*folder, ec))) return IDS_NOT_A_DIRECTORY_NAME;
    if (!bCreate) return 0;
    return fs::create_directory(*folder, ec) && !ec ? 0 : IDS_NOT_A_DIRECTORY_NAME;
}

unsigned EnsureRecordFolder(const CString& key) { return CheckRecordFolder(key, true); }

namespace {

// The field's check that passes the field as the file has it.
core::DbfFieldCheck AsItIs(const core::DbfStream& stream, int field) {
    const core::DbfFieldDescriptor* d = stream.GetHeader().GetField(field);
    return core::DbfFieldCheck::Plain(d->GetType(), d->GetWidth(), d->GetDecimals());
}

bool Usable(const core::DbfStream& stream, const std::vector<core::DbfFieldCheck>& fields,
            int field) {
    // Field 0 or a field beyond either list is never exempted.
    return field > 0 && field <= static_cast<int>(fields.size()) && field <= stream.GetFieldCount();
}

// The check of a header read with result `read`; a mismatch is shown under "File read error".
bool CheckReadHeader(const core::DbfStream& stream, int read,
                     const std::vector<core::DbfFieldCheck>& fields) {
    // A damaged stream has already shown its own message, so nothing is shown twice.
    if (stream.IsDamaged()) return false;  // its message is shown
    CString badField;
    const unsigned id = core::CheckTableFields(stream, read, fields, &badField);
    if (id == 0) return true;
    core::ShowMessageBox(CString(platform::loadString(id)),
                         platform::loadString(IDS_FILE_READ_ERROR).c_str(),
                         id == IDS_INCORRECT_FIELD_TYPE ? badField.GetString() : nullptr,
                         MB_OK | MB_ICONEXCLAMATION);
    return false;
}

}  // namespace

bool CheckTableHeader(core::DbfStream& stream, std::vector<core::DbfFieldCheck> fields,
                      int fieldNotChecked) {
    const int read = stream.ReadHeader();
    if (Usable(stream, fields, fieldNotChecked))
        fields[static_cast<std::size_t>(fieldNotChecked - 1)] = AsItIs(stream, fieldNotChecked);
    return CheckReadHeader(stream, read, fields);
}

bool CheckTableHeader(core::DbfStream& stream, const std::vector<core::DbfFieldCheck>& fields,
                      const std::vector<int>& checkedLast) {
    const int read = stream.ReadHeader();
    std::vector<core::DbfFieldCheck> first = fields;
    for (int field : checkedLast)
        if (Usable(stream, fields, field))
            first[static_cast<std::size_t>(field - 1)] = AsItIs(stream, field);
    // The header is read once and then checked twice. The first pass exempts checkedLast, so with
    // {3}, a bad field 5 is reported before a bad field 3. The second pass checks every field.
    return CheckReadHeader(stream, read, first) && CheckReadHeader(stream, read, fields);
}

bool ListingHeading(const std::vector<ListingColumn>& columns, int field, CString& out) {
    out.Empty();
    if (field < 1 || field > static_cast<int>(columns.size())) return false;
    const ListingColumn& column = columns[static_cast<std::size_t>(field - 1)];
    out = column.heading;
    core::PadRight(out, static_cast<std::uint8_t>(column.padTo), ' ');
    return true;
}

int ListingWidth(const std::vector<ListingColumn>& columns, int field, int dbfWidth,
                 bool withHeading) {
    CString heading;
    if (!ListingHeading(columns, field, heading)) return 0;
    // " TEMP" is 5 characters against a width of 6, which gives 6. A heading of 80 characters
    // against 60 gives 80 only with withHeading. A field without a column gives 0.
    return withHeading && heading.GetLength() > dbfWidth ? heading.GetLength() : dbfWidth;
}

}  // namespace apx::cases

namespace apx::cases {

app::DocListEntry* StudyTableEntry(unsigned id) {
    app::DocumentLists* lists = app::DocumentLists::Current();
    std::string path;
    if (lists == nullptr || !lists->GetStudyTablePath(id, nullptr, path)) return nullptr;
    if (app::DocListEntry* entry = lists->FindEntry(path)) return entry;
    // A table not yet registered is registered, and the lookup is then repeated. Null comes only
    // without document lists or without a path for the id.
    lists->RegisterTableFile(path);
    return lists->FindEntry(path);
}

CStaticDoc* FindOrOpenStudyTable(unsigned id, const char* subfolder) {
    app::DocumentLists* lists = app::DocumentLists::Current();
    // Without document lists there is nothing to open, so the result is null.
    return lists != nullptr ? lists->OpenDocumentById(app::kListStudy, id, subfolder, nullptr)
                            : nullptr;
}

}  // namespace apx::cases
