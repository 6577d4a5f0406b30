/*
 * Creates the run's result tables and binary result files in the case folder and writes them.
 * Every failure is routed through exitWithCode with the template code, so the run cannot go on
 * after a partial write. A table follows the order create, append rows, close; a binary file
 * follows create, write, commit.
 */
#include "result_tables.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "engines/common/exit_codes.h"
#include "exit_code.h"
#include "platform/base/file_lookup.h"

namespace apx::compute {

namespace fs = std::filesystem;

namespace {
// Whether the file `name` of `folder` is the file at `path`.
bool sameFile(const fs::path& path, const platform::FolderHandle& folder, const std::string& name) {
    // The two files are compared by device and inode. The result is false when either stat fails,
    // so a target that does not exist yet never matches.
    struct stat a {
    }, b{};
    return ::stat(path.c_str(), &a) == 0 && folder.Stat(name, b) && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// The newline is added here so that callers pass bare reasons.
[[noreturn]] void failResultFile(const RunState& run, const std::string& why) {
    run.message(why + "\n");
    exitWithCode(engines::compute_exit::kTemplate);
}
}  // namespace

std::unique_ptr<engines::DbfTable> createResultTable(const RunState& run, std::string_view name,
                                                     PartNumbering numbering) {
    const std::string fileName =
        (numbering == PartNumbering::WithSuffix ? run.withSuffix(name) : std::string(name)) +
        ".dbf";
    const fs::path templ =
        platform::namedFilePath(run.programFolder / "sys_dbf", std::string(name) + ".dbf");
    // An existing case-folder entry that FindName matches is reused; otherwise the plain file name
    // is used.
    const std::string target = run.caseFolder.FindName(fileName).value_or(fileName);

    auto table = std::make_unique<engines::DbfTable>(engines::DbfTable::Form::Compute);
    // The sink captures run by reference, so the table must not outlive run.
    table->set_message_sink([&run](const std::string& text) { run.message(text); });
    // A case folder that is the template folder would see its template emptied.
    if (sameFile(templ, run.caseFolder, target)) {
        run.message("Result table " + run.caseFolder.PathOf(target).string() +
                    " would replace its template\n");
        exitWithCode(engines::compute_exit::kTemplate);
    }
    // A failed create ends the run without a message here; the sink set above carries the table's
    // own text.
    if (!table->create_in(templ.string(), run.caseFolder, fileName))
        exitWithCode(engines::compute_exit::kTemplate);
    return table;
}

void appendResultRow(const RunState& run, engines::DbfTable& table) {
    if (table.append_record()) return;
    failResultFile(run, "Cannot write DBF file '" + table.path() + "'");
}

void closeResultTable(engines::DbfTable& table) {
    // The table says what failed.
    if (!table.close()) exitWithCode(engines::compute_exit::kTemplate);
}

engines::ReplacedFile createResultFile(const RunState& run, const std::string& name) {
    engines::ReplacedFile file;
    if (!file.open(run.caseFolder, name, platform::NameCase::Any))
        failResultFile(run, file.message());
    return file;
}

void writeResultBytes(const RunState& run, engines::ReplacedFile& file, std::string_view bytes) {
    if (!file.write(bytes)) failResultFile(run, file.message());
}

void commitResultFile(const RunState& run, engines::ReplacedFile& file) {
    if (!file.commit()) failResultFile(run, file.message());
}

}  // namespace apx::compute
