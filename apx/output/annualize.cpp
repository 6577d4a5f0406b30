/*
 * Combines a scenario's per-case output tables (location and population points, standard and
 * detailed grids) into tables in the scenario folder, weighting each case by its scale times its
 * percentage. LoadScenario reads the scenario row, the metric's combination rule and the case
 * weights. Each Build function then creates the output table from its template and reads each
 * case's BASE_<case>_<table> copy from the scenario folder. It merges rows by key, in first-seen
 * order, through OrderedRows and Combined, and writes and closes the table through Finish. The
 * detailed grid reads the GridPoints that the standard grid build fills, so that build always runs
 * first.
 */
#include "apx/output/annualize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/doc_registry.h"
#include "apx/app/documents/static_doc.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/case_records.h"
#include "apx/cases/record_files.h"
#include "apx/cases/scenario_records.h"
#include "apx/cases/study_metric.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/core/text/general_helpers.h"
#include "apx/output/output_records.h"
#include "apx/res/ids.h"
#include "platform/base/safe_path.h"
#include "platform/base/string_source.h"

namespace fs = std::filesystem;
using apx::core::DbfFile;
using namespace apx::cases;

namespace apx::output {

namespace {

// The standard grid table has 25 fields; fields 9 to 25 are levels, so GridPoint holds 25 - 8 = 17
// Combined values.
constexpr int kGridStdFields = 25;
// ColumnRule asks the scenario's metric flag at field minus this value, so field 10 reads flag 0
// and field 23 reads flag 13.
constexpr int kFirstMetricColumn = 10;
// Detail arrays are indexed directly by field number 1 to 20, which is why they hold kDetailFields
// + 1 slots.
constexpr int kDetailFields = 20;

// How the values of one field combine over the cases.
enum class Rule { Exposure, Maximum, TimeAbove, LastCase };

// One combined value. Exposure levels add as energies weighted by S x w, time-above values
// add weighted by S x w (as the contouring grid does), maximum levels take the largest.
struct Combined {
    double sum = 0.0;
    bool any = false;

    // For Exposure and TimeAbove, a weight of zero or less returns before `any` is set, so a case
    // weighted 0 never turns a blank field into a value. Example: 60 dB at weight 1 plus 60 dB at
    // weight 0.5 gives sum 1.5e6, and Result gives about 61.76 dB.
    void Add(Rule rule, double value, double weight) {
        switch (rule) {
            case Rule::Exposure:
                if (weight <= 0.0) return;
                sum += weight * std::pow(10.0, 0.1 * value);
                break;
            case Rule::TimeAbove:
                if (weight <= 0.0) return;
                sum += weight * value;
                break;
            case Rule::Maximum:
                // Maximum ignores the weight and takes the first value as it is, so a negative
                // level is never compared with the initial 0.
                sum = any ? std::max(sum, value) : value;
                break;
            case Rule::LastCase:
                // LastCase keeps the value of whichever contributing case comes last in the
                // scenario's case order.
                sum = value;
                break;
        }
        any = true;
    }
    // None when no case contributed: the field is left blank.
    std::optional<double> Result(Rule rule) const {
        if (!any) return std::nullopt;
        // Only Exposure converts the summed energy back to decibels; time-above sums and maxima
        // are returned as accumulated.
        return rule == Rule::Exposure ? 10.0 * std::log10(sum) : sum;
    }
};

struct CaseWeight {
    std::string name;
    // Comes from LoadScenario: a case with scale 2 and percentage 50 gets 2 x 0.5 = 1.0.
    double weight;  // S x w
};

struct Scenario {
    fs::path folder;
    const CScenario* row = nullptr;
    Rule rule = Rule::Exposure;
    // Added to levels before converting to energy in ShareOf and PercentOfPoint.
    double timeConstant = 0.0;  // "10 log (T)" of the metric
    std::vector<CaseWeight> cases;
};

void ShowFileError(const std::string& path) {
    core::ShowErrorMessage(IDS_COULD_NOT_OPEN_FILE, IDS_FILE_ERROR, path.c_str(), nullptr);
}

std::string Trimmed(CString text) {
    core::TrimBlanks(text);
    return text.str();
}

// The scenario metric's combination rule and "10 log (T)"; none for a metric that is not
// in the study's metric table. The screening and audibility pseudo-metrics are time above.
std::optional<std::pair<Rule, double>> MetricRule(const CString& metric) {
    const std::string name = Trimmed(metric);
    if (name == kTaudMetric || name == kScreenMetric) return std::make_pair(Rule::TimeAbove, 0.0);
    CStaticDoc* metrics = FindOrOpenStudyTable(IDR_METRIC_TEMPLATE);
    if (metrics == nullptr) return std::nullopt;
    // The lookup key is built by a probe record of the table itself, so it is normalized the same
    // way as the stored index keys that FindRecord matches.
    std::unique_ptr<core::CTDbfObj> probe(metrics->NewRecord(core::kRecordUserData, FALSE));
    probe->SetKey(CString(name.c_str()), true);
    probe->Normalize(false);
    CString key;
    probe->GetIndexKey(key);
    const auto* row = dynamic_cast<const CStudyMetric*>(metrics->FindRecord(key));
    if (row == nullptr) return std::nullopt;
    // The row's type picks a code from the MetricFamilies list; codes equal to list entry 1 mean
    // Maximum, entry 2 TimeAbove, and any other code Exposure.
    const char code = CodeAt(core::CodeListId::MetricFamilies, row->type);
    const Rule rule = code == CodeAt(core::CodeListId::MetricFamilies, 1)   ? Rule::Maximum
                      : code == CodeAt(core::CodeListId::MetricFamilies, 2) ? Rule::TimeAbove
                                                                            : Rule::Exposure;
    return std::make_pair(rule, static_cast<double>(row->timeConstant));
}

// 1: not found (nothing to do); 0: failure shown; -1: `out` filled.
int LoadScenario(const char* name, Scenario& out) {
    // Failing to open the case or scenario table counts as a shown failure (0). Only a missing
    // scenario row or folder returns 1, meaning there is nothing to annualize.
    if (FindOrOpenStudyTable(IDR_CASE_TEMPLATE) == nullptr) return 0;
    CStaticDoc* scenarios = FindOrOpenStudyTable(IDR_SCENARIO_TABLE);
    if (scenarios == nullptr) return 0;
    const CString trimmed(Trimmed(CString(name)).c_str());
    out.row = dynamic_cast<const CScenario*>(scenarios->FindRecord(IndexKey(trimmed, kKeyWidth)));
    if (out.row == nullptr) return 1;
    const auto folder = StudyChildFolder(trimmed);
    if (!folder) return 1;
    out.folder = *folder;
    const auto rule = MetricRule(out.row->metric);
    if (!rule) {
        core::ShowErrorMessage(IDS_NO_METRIC_DATA, IDS_FILE_ERROR, Trimmed(out.row->metric).c_str(),
                               nullptr);
        return 0;
    }
    // A metric absent from the metric table has already shown an error and returned 0, so only
    // found metrics reach this line.
    std::tie(out.rule, out.timeConstant) = *rule;
    CStaticDoc* params = FindOrOpenStudyTable(IDR_SCENARIO_PARAMS, trimmed.GetString());
    if (params == nullptr) {
        ShowFileError((out.folder / app::TemplateStringPart(IDR_SCENARIO_PARAMS, 3)).string());
        return 0;
    }
    std::vector<CString> keys;
    params->GetKeyList(keys, 1);
    for (const CString& key : keys) {
        const auto* p = dynamic_cast<const CScenarioParam*>(params->FindRecord(key));
        if (p == nullptr) continue;
        // Each parameter row's percentage becomes a fraction and is multiplied by its scale; rows
        // that are not CScenarioParam records are skipped.
        const double w = static_cast<double>(p->percentage) * 0.01;
        out.cases.push_back({Trimmed(key), static_cast<double>(p->scale) * w});
    }
    return -1;
}

// The new table `nameId` in the scenario folder, made from its template.
bool CreateOutput(DbfFile& out, const Scenario& s, unsigned nameId) {
    const std::string name = platform::loadString(nameId);
    const std::string tpl = app::NewSystemFilePath(nameId, true);
    std::error_code ec;
    // An empty or missing template shows the string name or the template path and creates nothing.
    if (tpl.empty() || !fs::is_regular_file(tpl, ec)) {
        ShowFileError(tpl.empty() ? name : tpl);
        return false;
    }
    const std::string target = (s.folder / name).string();
    if (out.Open(DbfFile::kCreate, tpl.c_str(), target.c_str())) return true;
    ShowFileError(target);
    return false;
}

// The copy BASE_<case>_<table> that the run left in the scenario folder.
bool OpenCaseCopy(DbfFile& in, const Scenario& s, const CaseWeight& c, unsigned nameId) {
    // An unsafe case name yields no path, so no file is opened and the error shows the plainly
    // joined path instead.
    const std::string copy = "BASE_" + c.name + "_" + platform::loadString(nameId);
    const auto path =
        platform::isSafeChildName(c.name) ? platform::childPath(s.folder, copy) : std::nullopt;
    if (path && in.Open(DbfFile::kRead, path->c_str())) return true;
    ShowFileError(path ? path->string() : (s.folder / copy).string());
    return false;
}

std::string FieldText(const DbfFile& in, int n) {
    CString text;
    in.GetField(n, text);
    return Trimmed(text);
}

double FieldNumber(const DbfFile& in, int n) {
    double v = 0.0;
    in.GetFieldDouble(n, &v);
    return v;
}

// A value of the case's table; none for a blank field (a value the run did not compute).
std::optional<double> FieldValue(const DbfFile& in, int n) {
    // A blank field yields none, so SetNumber leaves the output field blank rather than writing 0.
    if (FieldText(in, n).empty()) return std::nullopt;
    return FieldNumber(in, n);
}

void SetNumber(DbfFile& out, int n, const std::optional<double>& value) {
    if (value) out.SetFieldDouble(n, *value);
}

// Rows kept in the order their keys first appear over the cases and rows.
template <class Row>
struct OrderedRows {
    std::vector<std::pair<std::string, Row>> rows;
    std::unordered_map<std::string, std::size_t> index;

    // The row of key, and whether it is new.
    std::pair<Row*, bool> Find(const std::string& key) {
        // A new key gets the next index and a default row; an existing key keeps its slot. The
        // returned pointer stays valid only until a later Find adds a row, since `rows` may
        // reallocate.
        const auto [it, added] = index.emplace(key, rows.size());
        if (added) rows.emplace_back(key, Row{});
        return {&rows[it->second].second, added};
    }
    const Row* Lookup(const std::string& key) const {
        const auto it = index.find(key);
        return it == index.end() ? nullptr : &rows[it->second].second;
    }
};

// Writes the table; false (shown) when it cannot be put in place.
bool Finish(DbfFile& out) {
    // The path is read before Close, then the reload runs whether or not the close succeeded.
    const std::string path = out.GetPath();
    const bool closed = out.Close();
    // A window open on the table shows what the file now holds, not the rows it read before.
    ReloadDocumentOn(path);
    if (closed) return true;
    ShowFileError(path);
    return false;
}

// ---- Location and population points

int BuildPointTable(const Scenario& s, unsigned nameId) {
    DbfFile out;
    if (!CreateOutput(out, s, nameId)) return 0;
    OrderedRows<Combined> points;
    for (const CaseWeight& c : s.cases) {
        DbfFile in;
        if (!OpenCaseCopy(in, s, c, nameId)) {
            // Closes the partly built output before failing, so the table is left in place with
            // the rows it has at that point.
            Finish(out);
            return 0;
        }
        while (in.ReadNextLive()) {
            // Field 1 is the point id and field 2 its level; a blank level adds nothing, so a
            // point seen only with blanks stays blank.
            Combined* point = points.Find(FieldText(in, 1)).first;
            if (const auto level = FieldValue(in, 2)) point->Add(s.rule, *level, c.weight);
        }
    }
    bool written = true;
    for (const auto& [id, value] : points.rows) {
        out.BlankRecord();
        out.SetField(1, id.c_str());
        SetNumber(out, 2, value.Result(s.rule));
        // AppendRecord comes first in the expression so every row is still attempted after one
        // append fails.
        written = out.AppendRecord() && written;
    }
    return Finish(out) && written ? 1 : 0;
}

// ---- Standard grids

struct GridPoint {
    std::string grid;
    // Only the first case's values are kept for these fields.
    std::array<std::optional<double>, 7>
        place{};  // fields 2 to 8: I, J, x, y, elevation, latitude, longitude
    std::array<Combined, kGridStdFields - 8> levels{};  // fields 9 to 25
    // Keyed by case index; BuildDetailedGrid reads it to find each case's own level at the point.
    std::map<std::size_t, double> caseLevel;            // field 9 of each case, as read
};

using GridPoints = OrderedRows<GridPoint>;

std::string GridKey(const std::string& grid, double i, double j) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "_%f_%f", i, j);
    return grid + buffer;
}

Rule ColumnRule(const Scenario& s, int field) {
    // Field 9 follows the scenario metric; fields 16, 21 and 24 take maxima, fields 17, 22 and 25
    // weighted sums, and each other field its metric flag.
    if (field == 9) return s.rule;
    switch (field) {
        case 16:
        case 21:
        case 24:
            return Rule::Maximum;
        case 17:
        case 22:
        case 25:
            return Rule::TimeAbove;
        default:
            return s.row->GetMetricFlag(field - kFirstMetricColumn) != 0 ? Rule::Exposure
                                                                         : Rule::LastCase;
    }
}

int BuildStandardGrid(const Scenario& s, GridPoints& points) {
    DbfFile out;
    if (!CreateOutput(out, s, IDS_GRID_STD_NAME)) return 0;
    for (std::size_t c = 0; c < s.cases.size(); ++c) {
        DbfFile in;
        if (!OpenCaseCopy(in, s, s.cases[c], IDS_GRID_STD_NAME)) {
            Finish(out);
            return 0;
        }
        while (in.ReadNextLive()) {
            const std::string grid = FieldText(in, 1);
            const auto [point, added] =
                points.Find(GridKey(grid, FieldNumber(in, 2), FieldNumber(in, 3)));
            if (added) {
                point->grid = grid;
                for (int n = 2; n <= 8; ++n)
                    point->place[static_cast<std::size_t>(n - 2)] = FieldValue(in, n);
                for (auto& index : {&point->place[0], &point->place[1]})
                    if (*index) **index = std::trunc(**index);
            }
            // Records the case's field 9 only when it is not blank, so a case without a value
            // there gives no share in the detailed grid.
            if (const auto level = FieldValue(in, 9)) point->caseLevel[c] = *level;
            for (int n = 9; n <= kGridStdFields; ++n)
                if (const auto value = FieldValue(in, n))
                    point->levels[static_cast<std::size_t>(n - 9)].Add(ColumnRule(s, n), *value,
                                                                       s.cases[c].weight);
        }
    }
    bool written = true;
    for (const auto& [key, point] : points.rows) {
        out.BlankRecord();
        out.SetField(1, point.grid.c_str());
        for (int n = 2; n <= 8; ++n)
            SetNumber(out, n, point.place[static_cast<std::size_t>(n - 2)]);
        for (int n = 9; n <= kGridStdFields; ++n)
            SetNumber(out, n,
                      point.levels[static_cast<std::size_t>(n - 9)].Result(ColumnRule(s, n)));
        written = out.AppendRecord() && written;
    }
    return Finish(out) && written ? 1 : 0;
}

// ---- Detailed grids

struct DetailRow {
    std::array<std::string, kDetailFields + 1> texts;  // character fields as first read
    std::array<std::optional<double>, kDetailFields + 1> numbers{};  // numeric fields as first read
    std::string pointKey;
    // Uses the TimeAbove rule only to get a weighted sum of operation counts over the cases.
    Combined operations;  // field 17
    Combined level;       // field 19
    // Summed over cases in the same units that PercentOfPoint uses for the whole point.
    double share = 0.0;   // the operation's part of the point's combined field 9
};

std::string DetailKey(const DbfFile& in) {
    auto c = [&](int n) {
        char ch = ' ';
        in.GetFieldChar(n, &ch);
        return ch;
    };
    char buffer[512];
    // Fields 3 and 4 are rounded to whole numbers in this key, unlike GridKey, which keeps six
    // decimals.
    std::snprintf(buffer, sizeof buffer, "%s_%s_%3.0f_%3.0f_%s_%c_%s_%c_%s_%s_%c",
                  FieldText(in, 1).c_str(), FieldText(in, 2).c_str(), FieldNumber(in, 3),
                  FieldNumber(in, 4), FieldText(in, 5).c_str(), c(6), FieldText(in, 7).c_str(),
                  c(8), FieldText(in, 9).c_str(), FieldText(in, 10).c_str(), c(11));
    return buffer;
}

bool IsNumeric(const DbfFile& table, int n) {
    const core::DbfFieldDescriptor* d = table.GetFieldDescriptor(n);
    return d != nullptr && d->GetType() == 'N';
}

// The part of one case's operation in the point's value: energies for exposure metrics,
// the values themselves for time above.
double ShareOf(const Scenario& s, double caseLevel, double percent, double weight) {
    // Example: an exposure level of 60 with time constant 0 gives energy 1e6; at percent 25 and
    // weight 2 the share is 1e6 x 0.25 x 2 = 5e5.
    const double value =
        s.rule == Rule::Exposure ? std::pow(10.0, 0.1 * (caseLevel + s.timeConstant)) : caseLevel;
    return value * percent / 100.0 * weight;
}

std::optional<double> PercentOfPoint(const Scenario& s, const DetailRow& row,
                                     const GridPoints& points) {
    // A maximum has no additive parts, so no percent is written for it.
    if (s.rule == Rule::Maximum) return std::nullopt;
    const GridPoint* point = points.Lookup(row.pointKey);
    if (point == nullptr) return std::nullopt;
    const auto combined = point->levels[0].Result(s.rule);
    if (!combined) return std::nullopt;
    const double whole =
        s.rule == Rule::Exposure ? std::pow(10.0, 0.1 * (*combined + s.timeConstant)) : *combined;
    if (whole <= 0.0) return std::nullopt;
    // Capped at 100: a share of 5e5 against a whole of 1e6 gives 50, and a share above the whole
    // gives 100.
    return std::min(100.0, 100.0 * row.share / whole);
}

int BuildDetailedGrid(const Scenario& s, const GridPoints& points) {
    DbfFile out;
    if (!CreateOutput(out, s, IDS_GRID_DTL_NAME)) return 0;
    OrderedRows<DetailRow> rows;
    for (std::size_t c = 0; c < s.cases.size(); ++c) {
        DbfFile in;
        if (!OpenCaseCopy(in, s, s.cases[c], IDS_GRID_DTL_NAME)) {
            Finish(out);
            return 0;
        }
        const double weight = s.cases[c].weight;
        // The engine writes the run metric's rows after those of the metric's own switch, so
        // a key may come twice in one case: its n-th row meets the n-th of the other cases.
        std::unordered_map<std::string, int> seen;
        while (in.ReadNextLive()) {
            const std::string key = DetailKey(in);
            // The occurrence count is appended to the key, so the second row with key K in a case
            // becomes "K\n1" and merges with the second such row of other cases.
            const auto [row, added] = rows.Find(key + '\n' + std::to_string(seen[key]++));
            if (added) {
                // Fields 1 to 18 are copied from the case where the row first appears; field 17 is
                // replaced by the combined count when writing.
                for (int n = 1; n <= 18; ++n) {
                    row->texts[static_cast<std::size_t>(n)] = FieldText(in, n);
                    row->numbers[static_cast<std::size_t>(n)] = FieldValue(in, n);
                }
                row->pointKey = GridKey(FieldText(in, 2), FieldNumber(in, 3), FieldNumber(in, 4));
            }
            if (const auto operations = FieldValue(in, 17))
                row->operations.Add(Rule::TimeAbove, *operations, weight);
            if (const auto level = FieldValue(in, 19)) row->level.Add(s.rule, *level, weight);
            const GridPoint* point = points.Lookup(row->pointKey);
            // No share is kept for maxima, for a row whose point is not in the standard grid, or
            // for a weight of zero or less.
            if (s.rule == Rule::Maximum || point == nullptr || weight <= 0.0) continue;
            const auto level = point->caseLevel.find(c);
            if (level != point->caseLevel.end())
                row->share += ShareOf(s, level->second, FieldNumber(in, 20), weight);
        }
    }
    bool written = true;
    for (const auto& [key, row] : rows.rows) {
        out.BlankRecord();
        for (int n = 1; n <= 18; ++n) {
            if (n == 17) continue;
            const auto i = static_cast<std::size_t>(n);
            // The output table's field type decides whether the first-read number or text is
            // written.
            if (IsNumeric(out, n))
                SetNumber(out, n, row.numbers[i]);
            else
                out.SetField(n, row.texts[i].c_str());
        }
        SetNumber(out, 17, row.operations.Result(Rule::TimeAbove));
        SetNumber(out, 19, row.level.Result(s.rule));
        SetNumber(out, 20, PercentOfPoint(s, row, points));
        written = out.AppendRecord() && written;
    }
    return Finish(out) && written ? 1 : 0;
}

}  // namespace

// Time-above values scale linearly and maxima are unchanged; other families are levels in
// decibels, so scale and weight add as 10 log. Example: 60 with scale 2 and weight 0.5 stays 60,
// since +3.01 and -3.01 cancel.
float WeightGridValue(char family, float value, float scale, float weight) {
    const double v = value, s = scale, w = weight;
    switch (family) {
        case 'T':
            return static_cast<float>(v * s * w);
        case 'M':
            return value;
        default:
            return static_cast<float>(v + 10.0 * std::log10(s) + 10.0 * std::log10(w));
    }
}

// Decibel values add as energies: 60 and 60 combine to about 63.01, while time-above values simply
// add.
float CombineGridValues(char family, float a, float b) {
    switch (family) {
        case 'T':
            return static_cast<float>(static_cast<double>(a) + b);
        case 'M':
            return std::max(a, b);
        default:
            return static_cast<float>(
                10.0 * std::log10(std::pow(10.0, a / 10.0) + std::pow(10.0, b / 10.0)));
    }
}

int AnnualizeScenarioOutput(const char* scenario, unsigned templateId) {
    // A null scenario returns 1, the same as having nothing to annualize.
    if (scenario == nullptr) return 1;
    Scenario s;
    // Returns LoadScenario's 1 or 0 directly; only -1 goes on to build tables.
    if (const int found = LoadScenario(scenario, s); found >= 0) return found;
    const auto& on = s.row->gridSwitches;  // standard, detailed, save 100, population, location
    // The standard grid is built when either grid switch is on, because the detailed grid needs
    // its combined points.
    const bool standard = on[0] != 0 || on[1] != 0;
    if (templateId == IDR_LOC_NOIS_TEMPLATE && on[4] != 0 &&
        BuildPointTable(s, IDS_LOC_NOIS_NAME) == 0)
        return 0;
    if (templateId == IDR_POP_NOIS_TEMPLATE && on[3] != 0 &&
        BuildPointTable(s, IDS_POP_NOIS_NAME) == 0)
        return 0;
    if ((templateId == IDR_GRID_STD_TEMPLATE || templateId == IDR_GRID_DTL_TEMPLATE) && standard) {
        GridPoints points;
        if (BuildStandardGrid(s, points) == 0) return 0;
        if (templateId == IDR_GRID_DTL_TEMPLATE && on[1] != 0 && BuildDetailedGrid(s, points) == 0)
            return 0;
    }
    // A template id that matches none of these tables, or has its switch off, returns success
    // without writing anything.
    return 1;
}

}  // namespace apx::output
