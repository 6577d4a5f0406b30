#include "apx/run/result_merge.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "apx/app/doc_templates.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/record_files.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/core/text/safe_file.h"
#include "apx/core/values/number_text.h"
#include "apx/res/ids.h"
#include "apx/run/cell_receivers.h"
#include "apx/run/run_manager.h"
#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"
#include "platform/base/message_sink.h"
#include "platform/base/safe_path.h"
#include "platform/base/string_source.h"
#include "platform/qt/winapp.h"

namespace fs = std::filesystem;

namespace apx::run {

namespace {

// How each field of a result row is carried: text, double, single precision, whole number.
const std::string kDetailedFields = "TTDDTTTTTTTFIFFFFFFF";
const std::string kStandardFields = "TIIFFFDD" + std::string(17, 'F');
const std::string kPointFields = "TD";

// Where each field of a table's records lies. Rows keep their record's bytes and are
// taken apart by their own table's layout only where a key or the merged table needs a
// field: a large grid's rows then cost little more memory than its table.
class RecordLayout {
public:
    explicit RecordLayout(const core::DbfFile& f) {
        for (int n = 1; n <= f.GetFieldCount(); ++n) {
            const core::DbfFieldDescriptor* d = f.GetFieldDescriptor(n);
            m_fields.push_back({d->offset, d->GetWidth()});
        }
    }
    // The field's bytes up to its width or a zero byte; empty for a field it lacks.
    std::string_view Raw(const std::string& record, size_t field) const {
        if (field < 1 || field > m_fields.size()) return {};
        const auto [offset, width] = m_fields[field - 1];
        if (offset + width > record.size()) return {};
        const char* start = record.data() + offset;
        return {start, strnlen(start, width)};
    }

private:
    std::vector<std::pair<std::uint32_t, std::uint8_t>> m_fields;
};

struct Row {
    const RecordLayout* layout = nullptr;
    std::string record;

    // The field as the table's text, without surrounding blanks (a blank field is one blank).
    CString Field(size_t field) const {
        const std::string_view raw = layout->Raw(record, field);
        if (raw.empty()) return CString();
        const size_t first = raw.find_first_not_of(' ');
        if (first == std::string_view::npos) return CString(" ");
        return CString(raw.substr(first, raw.find_last_not_of(' ') - first + 1));
    }
    // The field's number as it is carried: 'D' double, 'F' single precision, 'I' whole.
    double Number(size_t field, char kind) const {
        double value = core::LeadingDouble(layout->Raw(record, field));
        if (kind == 'F') value = static_cast<float>(value);
        if (kind == 'I') value = std::trunc(value);
        return value;
    }
};
using SortedRows = std::multimap<std::string, Row>;  // equal keys keep their arrival order

Row ReadRow(const core::DbfFile& f, const RecordLayout& layout) {
    return {&layout, std::string(f.GetHeaderRecord(), static_cast<size_t>(f.GetRecordSize()))};
}

bool WriteRow(core::DbfFile& f, const Row& row, const std::string& fields) {
    f.BlankRecord();
    for (size_t i = 0; i < fields.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        if (fields[i] == 'T')
            f.SetField(n, row.Field(i + 1).GetString());
        else if (fields[i] == 'I')
            f.SetFieldInt(n, static_cast<int>(row.Number(i + 1, 'I')));
        else
            f.SetFieldDouble(n, row.Number(i + 1, fields[i]));
    }
    return f.AppendRecord();
}

std::string Text(const Row& row, size_t field) { return Trimmed(row.Field(field)); }
char Letter(const Row& row, size_t field) {
    const std::string t = row.Field(field).str();
    return t.empty() ? ' ' : t[0];
}

std::string DetailedKey(const Row& r) {
    char key[512];
    std::snprintf(key, sizeof key, "%s_%3.0f_%3.0f_%s_%s_%c_%s_%c_%s_%s_%c", Text(r, 2).c_str(),
                  r.Number(3, 'D'), r.Number(4, 'D'), Text(r, 1).c_str(), Text(r, 5).c_str(),
                  Letter(r, 6), Text(r, 7).c_str(), Letter(r, 8), Text(r, 9).c_str(),
                  Text(r, 10).c_str(), Letter(r, 11));
    return key;
}

std::string StandardKey(const Row& r) {
    char key[128];
    std::snprintf(key, sizeof key, "%s_%3.0f_%3.0f", Text(r, 1).c_str(), r.Number(2, 'I'),
                  r.Number(3, 'I'));
    return key;
}

// A part as the merge holds it: its bytes read once from the part, never through a link, into
// a private copy that the check and the merge both read. What a server does to the part
// afterwards changes nothing of what is merged.
class PartCopy {
public:
    PartCopy() = default;
    explicit PartCopy(std::FILE* file) : m_file(file, &std::fclose) {}
    bool Taken() const { return m_file != nullptr; }
    // The copy as a table from its start, named `name` in messages.
    bool OpenIn(core::DbfFile& f, const std::string& name) const {
        const int fd = ::dup(::fileno(m_file.get()));
        std::FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
        if (file == nullptr && fd >= 0) ::close(fd);
        return f.OpenCopy(file, name);
    }
    // The copy written whole over the folder's file `name`; a link there is replaced, never
    // written through.
    bool WriteOver(const platform::FolderHandle& folder, const std::string& name) const {
        core::SafeFileWriter out(folder, name);
        if (!out.Open()) return false;
        char buffer[65536];
        bool ok = true;
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(::fileno(m_file.get()), buffer, sizeof buffer, at);
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            ok = std::fwrite(buffer, 1, static_cast<size_t>(n), out.File()) ==
                 static_cast<size_t>(n);
            if (!ok) break;
            at += n;
        }
        return ok && out.Commit();
    }

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file{nullptr, &std::fclose};
};

// Who wrote part k, for messages: its run server, or the part's own name for a local part.
std::string PartWriter(const std::vector<std::string>& servers, int k) {
    const size_t cell = static_cast<size_t>(k);
    return cell < servers.size() && !servers[cell].empty() ? servers[cell] : "A run server";
}

// One kind of result: the case's table, its parts and the messages about them. Every file is
// reached through the case folder opened once, by its name there.
class ResultKind {
public:
    ResultKind(const platform::FolderHandle& folder, const std::string& table,
               const std::string& caseId, const PartNaming& naming, int parts)
        : m_folder(folder),
          m_table(table),
          m_caseId(caseId),
          m_local(naming.local),
          m_servers(naming.cellServers),
          m_parts(parts) {}

    const std::string& Table() const { return m_table; }
    // Its parts are a run's on this machine, not run servers'.
    bool Local() const { return m_local; }
    std::string CasePath() const { return m_folder.PathOf(m_table).string(); }
    int Parts() const { return m_parts; }
    // Part k's file, in the letter case it has.
    std::string PartName(int k) const {
        char suffix[16];
        std::string name;
        if (m_local) {
            std::snprintf(suffix, sizeof suffix, "_%02d", k);
            name =
                fs::path(m_table).stem().string() + suffix + fs::path(m_table).extension().string();
        } else {
            std::snprintf(suffix, sizeof suffix, "%06d", k);
            name = m_table + suffix;
        }
        return m_folder.FindName(name).value_or(name);
    }
    std::string PartPath(int k) const { return m_folder.PathOf(PartName(k)).string(); }
    // Takes the copy of every part there is; false (reported) when one cannot be taken. A
    // server's cell without its table has lost receivers; a local part without one had none
    // to compute, and without part 0 the kind has no results. A part larger than `largest`
    // gives for it is refused from its size, before a byte of it is copied.
    template <class Largest>
    bool TakeParts(Largest largest) {
        m_copies.clear();
        for (int k = 0; k < m_parts; ++k) {
            platform::InputStatus status;
            const std::uint64_t bound = largest(k);
            std::FILE* copy = m_folder.PrivateCopy(PartName(k), status, bound);
            if (copy != nullptr) {
                m_copies.emplace_back(copy);
                continue;
            }
            if (status == platform::InputStatus::NotRegular) return NotRegular(PartPath(k));
            if (status == platform::InputStatus::TooLarge)
                return WrongPart(k, platform::inputStatusText(status, bound) +
                                        ", more than the rows of its cell can take");
            if (status != platform::InputStatus::Missing || !m_local)
                return Fail("Unable to open", PartPath(k));
            if (k == 0) return true;
            m_copies.emplace_back();
        }
        return true;
    }
    // The kind has results to merge: its part 0 was taken.
    bool HasParts() const { return HasPart(0); }
    bool HasPart(int k) const {
        return k >= 0 && static_cast<size_t>(k) < m_copies.size() &&
               m_copies[static_cast<size_t>(k)].Taken();
    }
    // Part 0 becomes the case's table, written whole and renamed over it: a link in its place
    // is replaced, never written through. False (reported) when it cannot be written.
    bool PlaceFirstPart() const {
        if (!m_copies[0].WriteOver(m_folder, core::TableFileForWriting(m_folder, m_table)))
            return Fail("Unable to open", CasePath());
        m_folder.Remove(PartName(0));
        return true;
    }
    bool Fail(const char* what, const std::string& path, const std::string& table = {}) const {
        return Report(std::string(what) + " '" + path + "'", table);
    }
    bool NotRegular(const std::string& path, const std::string& table = {}) const {
        return Report(
            "'" + path + "' " + platform::inputStatusText(platform::InputStatus::NotRegular),
            table);
    }
    // A part that cannot be merged: `why` says what its table does.
    bool WrongPart(int k, const std::string& why) const {
        const std::string table = "table '" + PartPath(k) + "' ";
        apx::platform::showMessage((m_local ? "The part " + table
                                            : PartWriter(m_servers, k) + " computed cell " +
                                                  std::to_string(k) + ", but its " + table) +
                                       why + ".  Nothing of Case '" + m_caseId + "' is merged.",
                                   "ERROR", MB_ICONWARNING);
        return false;
    }
    // Opens the copy of part k; an empty one is named as damaged; false (reported) when it
    // does not open.
    bool OpenPart(core::DbfFile& f, int k) const {
        if (m_copies[static_cast<size_t>(k)].OpenIn(f, PartPath(k))) return true;
        if (f.IsDamaged()) return false;  // its message is shown
        if (!f.IsEmptyFile()) return Fail("Unable to open", PartPath(k));
        apx::platform::showMessage(core::EmptyTableText(PartPath(k)),
                                   apx::platform::loadString(IDS_FILE_READ_ERROR),
                                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Reads every row of part k, passing each to `take`; false (reported) when it does not
    // open. A table shorter than its header's count is refused whole (its message names it).
    template <class Take>
    bool ReadPart(int k, Take take) const {
        core::DbfFile f;
        if (!OpenPart(f, k)) return false;
        const RecordLayout& layout = m_layouts.emplace_back(f);
        int read = 0;
        for (; f.ReadNext(); ++read) take(ReadRow(f, layout));
        if (read == f.GetRecordCount()) return true;
        apx::platform::showMessage(
            core::DamagedTableText(f.GetPath(), static_cast<std::uint32_t>(f.GetRecordCount()),
                                   read),
            apx::platform::loadString(IDS_FILE_READ_ERROR), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Reads the later parts that were taken, deleting each.
    template <class Take>
    bool ReadLaterParts(Take take) const {
        for (int k = 1; k < static_cast<int>(m_copies.size()); ++k) {
            if (!m_copies[static_cast<size_t>(k)].Taken()) continue;
            if (!ReadPart(k, take)) return false;
            m_folder.Remove(PartName(k));
        }
        return true;
    }
    template <class Write>
    bool Create(const std::string& templates, Write write) const {
        core::DbfFile out;
        const std::string templatePath = templates + m_table;
        if (!out.Create(templatePath.c_str(), m_folder, m_table))
            return Fail("Unable to open", CasePath());
        write(out);
        return out.Close() || Fail("Unable to open", CasePath());
    }

private:
    bool Report(const std::string& first, const std::string& table) const {
        apx::platform::showMessage(
            first + ".  Could not merge additional '" + (table.empty() ? m_table : table) +
                "' files from multiprocessor run for Case '" + m_caseId + "'.",
            "ERROR", MB_ICONWARNING);
        return false;
    }

    platform::FolderHandle m_folder;
    std::string m_table, m_caseId;
    bool m_local;
    std::vector<std::string> m_servers;
    int m_parts;
    std::vector<PartCopy> m_copies;
    // The layouts of the tables read, for the rows taken from them.
    mutable std::deque<RecordLayout> m_layouts;
};

bool MergeDetailed(const ResultKind& kind, const std::string& templates,
                   std::set<std::string>& names) {
    if (!kind.HasParts()) return true;
    if (!kind.PlaceFirstPart()) return false;
    SortedRows rows;
    auto take = [&rows](Row row) { rows.emplace(DetailedKey(row), std::move(row)); };
    if (!kind.ReadPart(0, [&](Row row) {
            names.insert(Text(row, 2));
            take(std::move(row));
        }))
        return false;
    // The detailed grids are those of the first part: a grid first met in a later part
    // writes its standard rows with the plain ones.
    if (!kind.ReadLaterParts(take)) return false;
    // The case's table is replaced only once the merged one is whole.
    return kind.Create(templates, [&rows](core::DbfFile& out) {
        for (const auto& [key, row] : rows) WriteRow(out, row, kDetailedFields);
    });
}

// The study's point table `pointTable` is read through the study's folder. A link in its
// place is the analyst's own in a run on this machine and is read, as flight reads it for a
// run in one part and the study's windows show it; a distributed run refuses it, the study
// being shared with servers that could have put it there.
bool MergePoints(const ResultKind& kind, const std::string& templates,
                 const platform::FolderHandle& study, const std::string& pointTable) {
    if (!kind.HasParts()) return true;
    if (!kind.PlaceFirstPart()) return false;
    std::map<std::string, double> values;
    auto take = [&values](const Row& row) { values.emplace(Text(row, 1), row.Number(2, 'D')); };
    if (!kind.ReadPart(0, take) || !kind.ReadLaterParts(take)) return false;
    core::DbfFile points;
    platform::InputStatus status{};
    const bool opened = kind.Local()
                            ? points.Open(core::DbfFile::kRead, study.PathOf(pointTable).c_str())
                            : points.OpenIn(study, pointTable, &status);
    if (!opened) {
        if (points.IsDamaged()) return false;
        const std::string path = study.PathOf(pointTable).string();
        return status == platform::InputStatus::NotRegular
                   ? kind.NotRegular(path, pointTable)
                   : kind.Fail("Unable to open", path, pointTable);
    }
    return kind.Create(templates, [&](core::DbfFile& out) {
        while (points.ReadNext()) {
            CString id;
            points.GetField(1, id);
            const auto found = values.find(Trimmed(id));
            if (found == values.end()) continue;
            out.BlankRecord();
            out.SetField(1, id.GetString());
            out.SetFieldDouble(2, found->second);
            out.AppendRecord();
        }
    });
}

bool MergeStandard(const ResultKind& kind, const std::string& templates,
                   const std::set<std::string>& names) {
    if (!kind.HasParts()) return true;
    if (!kind.PlaceFirstPart()) return false;
    SortedRows detailed, plain;
    if (!kind.ReadPart(0, [&](Row row) {
            (names.count(Text(row, 1)) ? detailed : plain)
                .emplace(StandardKey(row), std::move(row));
        }))
        return false;
    // Later parts' rows follow in file order.
    std::vector<Row> detailedTail, plainTail;
    if (!kind.ReadLaterParts([&](Row row) {
            (names.count(Text(row, 1)) ? detailedTail : plainTail).push_back(std::move(row));
        }))
        return false;
    return kind.Create(templates, [&](core::DbfFile& out) {
        for (const auto& [key, row] : detailed) WriteRow(out, row, kStandardFields);
        for (const Row& row : detailedTail) WriteRow(out, row, kStandardFields);
        for (const auto& [key, row] : plain) WriteRow(out, row, kStandardFields);
        for (const Row& row : plainTail) WriteRow(out, row, kStandardFields);
    });
}

std::string Table(unsigned id) { return platform::loadString(id); }

std::vector<std::string> Joined(const std::vector<std::string>& a,
                                const std::vector<std::string>& b) {
    std::vector<std::string> both;
    std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    return both;
}

// The kinds of result a case computed, each with the copies of its parts.
struct CaseKinds {
    std::optional<ResultKind> detailed, location, population, standard;
};

// The detailed receivers of each cell that may have no detailed rows. The engine writes a
// point's detailed rows only where an operation has a share above 0 of a metric (unless every
// operation is listed), and then the point's standard row, which goes to the same cell's
// standard part, shows that metric above 0 (no normaliser is negative). So a point whose
// standard row shows nothing above 0 (far from every operation, or not computed) may lack
// detailed rows; any other may not. False (reported) when a standard part does not open.
bool QuietDetailedReceivers(const CaseKinds& parts, const CaseReceivers& r,
                            std::vector<std::vector<std::string>>& quiet) {
    quiet.assign(static_cast<size_t>(parts.detailed ? parts.detailed->Parts() : 0), {});
    for (int k = 0; k < static_cast<int>(quiet.size()); ++k) {
        if (!parts.standard || !parts.standard->HasPart(k)) continue;
        core::DbfFile part;
        if (!parts.standard->OpenPart(part, k)) return false;
        quiet[static_cast<size_t>(k)] = QuietGridReceivers(part, CellGridReceivers(r.detailed, k));
    }
    return true;
}

// A detailed row is told from the others of its receiver by its metric and its operation
// (aircraft, operation type, profile, stage, runway, track and sub-track).
const std::vector<int> kDetailedRowKey = {1, 5, 6, 7, 8, 9, 10, 11};

// Each part of a distributed case held against its cell's receivers; false (reported) at the
// first that is unreadable or holds other receivers.
bool CheckCellParts(const CaseKinds& parts, const PartNaming& naming) {
    const CaseReceivers& r = *naming.receivers;
    std::vector<std::vector<std::string>> quiet;
    if (!QuietDetailedReceivers(parts, r, quiet)) return false;
    auto check = [&](const std::optional<ResultKind>& kind, auto ruleOf) {
        if (!kind || !kind->HasParts()) return true;
        for (int k = 0; k < kind->Parts(); ++k) {
            core::DbfFile part;
            if (!kind->OpenPart(part, k)) return false;
            const std::string why = CellPartMismatch(part, ruleOf(k));
            if (!why.empty()) return kind->WrongPart(k, why);
        }
        return true;
    };
    auto points = [](const std::vector<std::string>& ids) {
        return [&ids](int k) {
            const std::vector<std::string> cell = CellPointReceivers(ids, k);
            return CellPartRule{cell, cell};
        };
    };
    // Detailed rows are one per receiver, metric and operation, and every receiver of the
    // cell but its quiet ones has some; a cell's standard rows may include those of its
    // detailed receivers.
    return check(parts.detailed,
                 [&](int k) {
                     const std::vector<std::string> cell = CellGridReceivers(r.detailed, k);
                     const std::vector<std::string>& none = quiet[static_cast<size_t>(k)];
                     std::vector<std::string> required;
                     std::set_difference(cell.begin(), cell.end(), none.begin(), none.end(),
                                         std::back_inserter(required));
                     return CellPartRule{required,
                                         cell,
                                         false,
                                         2,
                                         3,
                                         4,
                                         r.repeatedMetric,
                                         kDetailedRowKey,
                                         r.detailedNames ? &*r.detailedNames : nullptr};
                 }) &&
           check(parts.location, points(r.location)) &&
           check(parts.population, points(r.population)) && check(parts.standard, [&](int k) {
               const std::vector<std::string> own = CellGridReceivers(r.standard, k);
               return CellPartRule{own, Joined(own, CellGridReceivers(r.detailed, k)), true, 1, 2,
                                   3};
           });
}

// The number a field's text holds: none for a blank field, which merges as 0; NaN for a
// text that is no number or lies beyond a double (the engine writes no stars, nor anything
// else that is no number), which no field takes.
std::optional<double> NumberIn(std::string_view text) {
    if (text.find_first_not_of(" \t") == std::string_view::npos) return std::nullopt;
    return core::WholeTextNumber(text).value_or(std::nan(""));
}

// Whether `value`, carried as `kind` is, goes whole into field n of the merged table: no
// number that is not finite, none wider than the field, none beyond the type it is carried
// in (a cast of such a number is no number).
bool FieldTakes(const core::DbfFile& merged, int n, char kind, double value) {
    if (!std::isfinite(value)) return false;
    if (kind == 'F')
        return std::fabs(value) <= std::numeric_limits<float>::max() &&
               merged.HoldsNumber(n, static_cast<float>(value));
    if (kind == 'I')
        return std::fabs(std::trunc(value)) <= std::numeric_limits<std::int32_t>::max() &&
               merged.HoldsNumber(n, std::trunc(value));
    return merged.HoldsNumber(n, value);
}

// Every number of every part of the kind, its fields carried as `fields` says, goes whole
// into the case's table made from `templatePath`; false (reported, naming the part, row and
// field) at the first that does not.
bool CheckPartValues(const ResultKind& kind, const std::string& templatePath,
                     const std::string& fields) {
    if (!kind.HasParts()) return true;
    core::DbfFile merged;
    if (!merged.Open(core::DbfFile::kRead, templatePath.c_str()))
        return kind.Fail("Unable to open", templatePath);
    for (int k = 0; k < kind.Parts(); ++k) {
        if (!kind.HasPart(k)) continue;
        std::string why;
        int rowNumber = 0;
        const bool read = kind.ReadPart(k, [&](const Row& row) {
            ++rowNumber;
            for (size_t i = 0; i < fields.size() && why.empty(); ++i) {
                if (fields[i] == 'T') continue;
                const int n = static_cast<int>(i) + 1;
                const std::string_view text = row.layout->Raw(row.record, i + 1);
                const std::optional<double> value = NumberIn(text);
                if (!value || FieldTakes(merged, n, fields[i], *value)) continue;
                const core::DbfFieldDescriptor* field = merged.GetFieldDescriptor(n);
                why = "holds a value its field cannot take: '" + Trimmed(CString(text)) +
                      "' in field " + (field != nullptr ? field->GetName().str() : "") +
                      " of row " + std::to_string(rowNumber);
            }
        });
        if (!read) return false;
        if (!why.empty()) return kind.WrongPart(k, why);
    }
    return true;
}

// The most bytes a part of `rows` rows can take in the layout of the table `templatePath`:
// its header (at most what its two-byte size can say), its records and its end mark. No
// bound for rows not known (below 0) or a template that does not open.
std::uint64_t LargestPart(long double rows, const std::string& templatePath) {
    core::DbfFile t;
    if (rows < 0 || !t.Open(core::DbfFile::kRead, templatePath.c_str())) return UINT64_MAX;
    const long double bytes = 65535.0L + rows * t.GetRecordSize() + 1;
    return bytes < 1e18L ? static_cast<std::uint64_t>(bytes) : UINT64_MAX;
}

long double CellCount(long long points, int cell) {
    return static_cast<long double>(CellPoints(points, cell).count);
}

}  // namespace

platform::FolderHandle OpenStudyFolder(const fs::path& folder) {
    const fs::path study = cases::StudyFolder();
    const fs::path below = folder.lexically_relative(study);
    const bool inStudy = !study.empty() && !below.empty() && *below.begin() != "..";
    return platform::FolderHandle::OpenBelow(inStudy ? study : folder.parent_path(), folder);
}

bool StillTheFolderWritten(const platform::FolderHandle& folder, const std::string& what) {
    if (folder.StillAt()) return true;
    platform::showMessage("'" + folder.Path().string() +
                              "' was moved or replaced while the results of " + what +
                              " were written to it: " + what + " is not computed.",
                          "ERROR", MB_ICONWARNING);
    return false;
}

int MergeCaseResults(const std::string& caseFolder, const std::string& caseId,
                     const std::string& studyFolder, const std::string& templates,
                     const ResultKinds& kinds, const PartNaming& naming) {
    const std::string from = templates.back() == '/' ? templates : templates + "/";
    // Every file of the case is reached through its folder opened here, never by its path.
    const platform::FolderHandle folder = OpenStudyFolder(caseFolder);
    if (!folder.IsOpen()) {
        platform::showMessage("Unable to open '" + caseFolder + "'.  Could not merge the files " +
                                  "from multiprocessor run for Case '" + caseId + "'.",
                              "ERROR", MB_ICONWARNING);
        return 0;
    }
    auto kind = [&](bool asked, unsigned table, int parts) {
        std::optional<ResultKind> k;
        if (asked) k.emplace(folder, Table(table), caseId, naming, parts);
        return k;
    };
    CaseKinds parts{kind(kinds.detailed, IDS_GRID_DTL_NAME, naming.detailed),
                    kind(kinds.location, IDS_LOC_NOIS_NAME, naming.location),
                    kind(kinds.population, IDS_POP_NOIS_NAME, naming.population),
                    kind(kinds.standard || kinds.detailed, IDS_GRID_STD_NAME, naming.standard)};
    // Each part is read once, into a copy of the client's own, before any is checked or
    // merged: the rows merged are the rows checked. A server's part larger than its cell's
    // rows can be is refused before it is copied.
    const CaseReceivers* r = naming.local ? nullptr : naming.receivers;
    auto take = [&](std::optional<ResultKind>& k, auto rowsOfCell) {
        return !k || k->TakeParts([&](int cell) {
            return LargestPart(r != nullptr ? rowsOfCell(cell) : -1.0L, from + k->Table());
        });
    };
    const bool taken =
        take(parts.detailed,
             [&](int k) {
                 return naming.detailedRowsPerReceiver < 0 ? -1.0L
                                                           : CellCount(PointCount(r->detailed), k) *
                                                                 naming.detailedRowsPerReceiver;
             }) &&
        take(parts.location,
             [&](int k) { return CellCount(static_cast<long long>(r->location.size()), k); }) &&
        take(parts.population,
             [&](int k) { return CellCount(static_cast<long long>(r->population.size()), k); }) &&
        take(parts.standard, [&](int k) {
            return CellCount(PointCount(r->standard), k) + CellCount(PointCount(r->detailed), k);
        });
    if (!taken) return 0;
    // Nothing is merged until every number of every part goes whole into its field and every
    // part of a distributed case has been found to be its cell's.
    const std::pair<const std::optional<ResultKind>*, const std::string*> numbers[] = {
        {&parts.detailed, &kDetailedFields},
        {&parts.location, &kPointFields},
        {&parts.population, &kPointFields},
        {&parts.standard, &kStandardFields}};
    for (const auto& [k, fields] : numbers)
        if (*k && !CheckPartValues(**k, from + (*k)->Table(), *fields)) return 0;
    if (!naming.local && naming.receivers != nullptr && !CheckCellParts(parts, naming)) return 0;
    std::set<std::string> names;
    if (parts.detailed && !MergeDetailed(*parts.detailed, from, names)) return 0;
    // The study's point tables are read through its folder (MergePoints).
    const platform::FolderHandle study = OpenStudyFolder(studyFolder);
    if (parts.location && !MergePoints(*parts.location, from, study, Table(IDS_LOC_PTS_DBF)))
        return 0;
    if (parts.population && !MergePoints(*parts.population, from, study, Table(IDS_POP_PTS_DBF)))
        return 0;
    if (parts.standard && !MergeStandard(*parts.standard, from, names)) return 0;
    // The tables were written where the folder is now, or the case has no results.
    return StillTheFolderWritten(folder, "Case '" + caseId + "'") ? 1 : 0;
}

namespace {

using Patterns = std::initializer_list<const char*>;
constexpr Patterns kCaseTables = {"grid_std*.dbf*", "grid_dtl*.dbf*", "pop_nois*.dbf*",
                                  "loc_nois*.dbf*"};
// Grid files of the engines have no extension.
constexpr Patterns kBareGrids = {"grid*", "contour*", "fixedgrid*"};
// A scenario's own results: the base copies of its cases' tables, the tables annualized from
// them and the contouring grids weighted from its cases'.
constexpr Patterns kScenarioResults = {"BASE_*",         "grid_std*.dbf*", "grid_dtl*.dbf*",
                                       "pop_nois*.dbf*", "loc_nois*.dbf*", "zontra*.grd*"};
// What a failed run removes from each of its cases' folders besides the engines' grids: the
// result tables, the flight paths and the grid converted for contouring.
constexpr Patterns kFailedCaseResults = {"grid_std*.dbf*", "grid_dtl*.dbf*", "flight*.pth*",
                                         "pop_nois*.dbf*", "loc_nois*.dbf*", "zontra*.grd*"};

// A window open on a file that goes closes first, as after a case change: it would show rows
// no longer there. A file whose document stays open stays too.
void RemoveClosingItsWindow(const platform::FolderHandle& folder, const std::string& name) {
    std::string inUse;
    if (cases::CloseDocumentsOn({folder.PathOf(name)}, inUse) == 0) folder.Remove(name);
}

// Whether the name matches the pattern in any letter case: a study's files are one name
// whatever their case (results copied from a system whose names ignore case).
bool Matches(const char* pattern, const std::string& name) {
    return fnmatch(pattern, name.c_str(), FNM_CASEFOLD) == 0;
}

bool MatchesAny(Patterns patterns, const std::string& name) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const char* p) { return Matches(p, name); });
}

bool MatchesAny(const std::vector<std::string>& patterns, const std::string& name) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& p) { return Matches(p.c_str(), name); });
}

// Whether the name is matched by a pattern, or by a bare pattern with no dot in the name.
bool IsNamed(const std::string& name, Patterns patterns, Patterns bare) {
    return MatchesAny(patterns, name) ||
           (name.find('.') == std::string::npos && MatchesAny(bare, name));
}

// The names of the folder's files whose names `matches` takes. A link counts as a file,
// whatever it names; folders do not.
template <class Matches>
std::vector<std::string> FilesWhere(const platform::FolderHandle& folder, Matches matches) {
    std::vector<std::string> files;
    for (const std::string& name : folder.Names()) {
        struct stat st {};
        if (folder.Stat(name, st) && !S_ISDIR(st.st_mode) && matches(name)) files.push_back(name);
    }
    return files;
}

// Deletes the folder's files whose names `matches` takes. The folder is opened once, without
// following a link on the way below the study (or, outside one, below its parent folder), and
// each file goes by its name in it: a folder a run server turned into a link is not emptied
// wherever the link leads.
template <class Matches>
void DeleteWhere(const platform::FolderHandle& folder, Matches matches) {
    for (const std::string& name : FilesWhere(folder, matches))
        RemoveClosingItsWindow(folder, name);
}

// Deletes the folder's files that match a pattern, or a bare pattern with no dot in the name.
void DeleteMatching(const platform::FolderHandle& folder, Patterns patterns, Patterns bare) {
    DeleteWhere(folder, [&](const std::string& name) { return IsNamed(name, patterns, bare); });
}

// Deletes the folder's files that one of the names takes.
void DeleteNamed(const platform::FolderHandle& folder, const std::vector<std::string>& names) {
    DeleteWhere(folder, [&](const std::string& name) { return MatchesAny(names, name); });
}

// The text as a pattern that takes only itself (a case's name may hold * ? [ or \).
std::string Literal(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (std::strchr("*?[\\", c) != nullptr) out += '\\';
        out += c;
    }
    return out;
}

// The number a part of a run adds to a name: two digits for a local run's part
// (fixedgrid_03, grid_std_03.dbf), six for a distributed run's cell and a weighted case grid
// (fixedgrid000003, grid_std.dbf000003, zontra000003.grd).
constexpr const char* kPartNumber = "[0-9][0-9]";
constexpr const char* kCellNumber = "[0-9][0-9][0-9][0-9][0-9][0-9]";

std::string LocalPart(const std::string& name) {
    const fs::path path(name);
    return path.stem().string() + "_" + kPartNumber + path.extension().string();
}

std::string NumberedBeforeExtension(const std::string& name) {
    const fs::path path(name);
    return path.stem().string() + kCellNumber + path.extension().string();
}

// The four result tables, of a case's folder and, annualized, of its scenario's.
std::vector<std::string> ResultTables() {
    return {Table(IDS_GRID_STD_NAME), Table(IDS_GRID_DTL_NAME), Table(IDS_POP_NOIS_NAME),
            Table(IDS_LOC_NOIS_NAME)};
}

// What a run writes into a case's folder under its own names, its flight paths aside: the
// result tables and the engine's grids, whole, as a local run's parts or as a distributed
// run's cells, and the grid converted for contouring.
std::vector<std::string> CaseResultNames() {
    std::vector<std::string> names;
    for (const std::string& table : ResultTables())
        names.insert(names.end(), {table, LocalPart(table), table + kCellNumber});
    for (unsigned grid : {IDS_GRID, IDS_CONTOUR, IDS_FIXEDGRID})
        names.insert(names.end(), {Table(grid), LocalPart(Table(grid))});
    names.push_back(Table(IDS_FIXEDGRID) + kCellNumber);
    names.push_back(Table(IDS_ZONTRA_GRD));
    return names;
}

// A case's flight paths: whole and as a local run's parts.
std::vector<std::string> FlightPathNames() {
    const std::string flight = Table(IDS_FLIGHT_PATH_NAME);
    return {flight, LocalPart(flight)};
}

// What a run and the outputs made from it write into a scenario's folder under their own
// names: the tables annualized from its cases, each case's base copies of its tables and its
// grid converted for contouring, and the weighted case grids.
std::vector<std::string> ScenarioResultNames(const std::vector<std::string>& caseIds) {
    std::vector<std::string> names = ResultTables();
    std::vector<std::string> copied = ResultTables();
    copied.push_back(Table(IDS_ZONTRA_GRD));
    for (const std::string& c : caseIds)
        for (const std::string& table : copied)
            names.push_back(Literal("BASE_" + Trimmed(c.c_str()) + "_" + table));
    names.push_back(NumberedBeforeExtension(Table(IDS_ZONTRA_GRD)));
    return names;
}

}  // namespace

void DeleteCaseResultFiles(const std::string& scenario, const std::string& caseId) {
    DeleteMatching(
        OpenStudyFolder(cases::StudyFolder() / Trimmed(scenario.c_str()) / Trimmed(caseId.c_str())),
        kCaseTables, kBareGrids);
}

void DeleteAnnualizedTables(const std::string& scenarioFolder) {
    // Only the tables the run writes anew, by their names: the analyst's copies beside them
    // (pop_nois_2019.dbf, loc_nois.dbf.bak) are no results of the run and stay.
    DeleteNamed(OpenStudyFolder(scenarioFolder), ResultTables());
}

void CloseOperationsWindows(const std::string& scenarioFolder,
                            const std::vector<std::string>& caseIds) {
    const fs::path scenario(scenarioFolder);
    std::vector<fs::path> files = {
        scenario / app::TemplateStringPart(IDR_CALCULATED_FLIGHT_OPERATIONS, 3),
        scenario / app::TemplateStringPart(IDS_DETAILED_REPORT, 3)};
    const std::string caseTable = app::TemplateStringPart(IDR_CALC_OPS_TEMPLATE, 3);
    for (const std::string& c : caseIds)
        if (const auto folder = platform::childPath(cases::StudyFolder(), Trimmed(c.c_str())))
            files.push_back(*folder / caseTable);
    // Each on its own: one that stays open keeps no other open.
    for (const fs::path& file : files) {
        std::string stays;
        cases::CloseDocumentsOn({file}, stays);
    }
}

void DeleteScenarioFiles(const std::string& scenarioFolder,
                         const std::vector<std::string>& caseIds) {
    const platform::FolderHandle folder = OpenStudyFolder(scenarioFolder);
    DeleteMatching(folder, kScenarioResults, {});
    // A case's contouring grid was made from the results that go: it goes with them.
    for (const std::string& c : caseIds)
        DeleteMatching(folder.Child(Trimmed(c.c_str())), kFailedCaseResults, kBareGrids);
}

void DeleteRunResults(const std::string& scenarioFolder, const std::vector<std::string>& caseIds) {
    const platform::FolderHandle folder = OpenStudyFolder(scenarioFolder);
    DeleteNamed(folder, ScenarioResultNames(caseIds));
    std::vector<std::string> caseNames = CaseResultNames();
    for (const std::string& flight : FlightPathNames()) caseNames.push_back(flight);
    for (const std::string& c : caseIds) DeleteNamed(folder.Child(Trimmed(c.c_str())), caseNames);
}

std::vector<std::string> FilesNamedLikeResults(const std::string& scenarioFolder,
                                               const std::vector<std::string>& caseIds) {
    const platform::FolderHandle folder = OpenStudyFolder(scenarioFolder);
    std::vector<std::string> files = FilesWhere(
        folder, [](const std::string& name) { return IsNamed(name, kScenarioResults, {}); });
    const std::vector<std::string> flightPaths = FlightPathNames();
    const auto inCase = [&](const std::string& name) {
        return IsNamed(name, kFailedCaseResults, kBareGrids) && !MatchesAny(flightPaths, name);
    };
    for (const std::string& c : caseIds) {
        const std::string id = Trimmed(c.c_str());
        for (const std::string& name : FilesWhere(folder.Child(id), inCase))
            files.push_back(id + "/" + name);
    }
    return files;
}

bool AnyFileGone(const std::string& scenarioFolder, const std::vector<std::string>& files) {
    const platform::FolderHandle folder = OpenStudyFolder(scenarioFolder);
    return std::any_of(files.begin(), files.end(), [&](const std::string& file) {
        const fs::path path(file);
        const platform::FolderHandle in =
            path.has_parent_path() ? folder.Child(path.parent_path().string()) : folder;
        struct stat st {};
        return !in.Stat(path.filename().string(), st);
    });
}

int SaveBaseCopies(const std::string& scenarioFolder, const std::vector<std::string>& caseIds,
                   const ResultKinds& kinds) {
    // The scenario's folder and its cases' are opened once; every copy goes through them.
    const platform::FolderHandle scenario = OpenStudyFolder(scenarioFolder);
    const std::string what = "Scenario '" + fs::path(scenarioFolder).filename().string() + "'";
    if (!scenario.IsOpen()) return StillTheFolderWritten(scenario, what) ? 1 : 0;
    std::vector<platform::FolderHandle> written{scenario};
    bool copied = true;
    for (const std::string& c : caseIds) {
        const std::string id = Trimmed(c.c_str());
        const platform::FolderHandle caseFolder = written.emplace_back(scenario.Child(id));
        // Both tables are found in any letter case; a copy replaces the earlier one in the case
        // it has.
        auto copy = [&](unsigned table) {
            const std::string copyName = "BASE_" + id + "_" + Table(table);
            const std::string target = scenario.FindName(copyName).value_or(copyName);
            const std::optional<std::string> source = caseFolder.FindName(Table(table));
            if (source && core::CopyFileWhole(caseFolder, *source, scenario, target)) return;
            AfxMessageBox(("Unable to copy '" +
                           caseFolder.PathOf(source.value_or(Table(table))).string() + "'.")
                              .c_str());
            // A case without results of the kind (no receivers of it) keeps no copy of an
            // earlier run's; results that are there but cannot be copied fail the scenario.
            if (source)
                copied = false;
            else
                scenario.Remove(target);
        };
        if (kinds.location) copy(IDS_LOC_NOIS_NAME);
        if (kinds.population) copy(IDS_POP_NOIS_NAME);
        if (kinds.detailed) copy(IDS_GRID_DTL_NAME);
        if (kinds.standard || kinds.detailed) copy(IDS_GRID_STD_NAME);
    }
    // Copies made where a folder no longer is are not the scenario's.
    for (const platform::FolderHandle& folder : written)
        if (!StillTheFolderWritten(folder, what)) return 0;
    return copied ? 1 : 0;
}

}  // namespace apx::run
