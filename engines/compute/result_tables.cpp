#include "result_tables.h"

#include <filesystem>
#include <system_error>

#include "engines/common/exit_codes.h"
#include "exit_code.h"
#include "platform/base/file_lookup.h"

namespace apx::compute {

namespace fs = std::filesystem;

namespace {
bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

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
    const fs::path target = platform::namedFilePath(run.caseFolder, fileName);

    auto table = std::make_unique<engines::DbfTable>(engines::DbfTable::Form::Compute);
    table->set_message_sink([&run](const std::string& text) { run.message(text); });
    // A case folder that is the template folder would see its template emptied.
    if (sameFile(templ, target)) {
        run.message("Result table " + target.string() + " would replace its template\n");
        exitWithCode(engines::compute_exit::kTemplate);
    }
    if (!table->open(engines::DbfTable::kCreate, templ.string(), target.string()))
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

engines::ReplacedFile createResultFile(const RunState& run, const fs::path& path) {
    engines::ReplacedFile file;
    if (!file.open(path.string())) failResultFile(run, file.message());
    return file;
}

void writeResultBytes(const RunState& run, engines::ReplacedFile& file, std::string_view bytes) {
    if (!file.write(bytes)) failResultFile(run, file.message());
}

void commitResultFile(const RunState& run, engines::ReplacedFile& file) {
    if (!file.commit()) failResultFile(run, file.message());
}

}  // namespace apx::compute
