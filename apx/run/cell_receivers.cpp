#include "apx/run/cell_receivers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <set>

#include "apx/core/tables/dbf_file.h"
#include "apx/core/values/number_text.h"
#include "apx/run/cells.h"
#include "apx/run/run_manager.h"

namespace apx::run {

long long PointCount(const std::vector<ReceiverGrid>& grids) {
    long long points = 0;
    for (const ReceiverGrid& g : grids) points += g.countI * g.countJ;
    return points;
}

std::string GridReceiverKey(const std::string& grid, long long i, long long j) {
    return grid + "|" + std::to_string(i) + "|" + std::to_string(j);
}

std::vector<std::string> CellGridReceivers(const std::vector<ReceiverGrid>& grids, int cell) {
    const CellShare share = CellPoints(PointCount(grids), cell);
    std::vector<std::string> keys;
    keys.reserve(static_cast<size_t>(share.count));
    long long gridStart = 0;
    for (const ReceiverGrid& g : grids) {
        const long long points = g.countI * g.countJ;
        const long long from = std::max(share.first, gridStart);
        const long long to = std::min(share.first + share.count, gridStart + points);
        for (long long p = from; p < to; ++p)
            keys.push_back(GridReceiverKey(g.id, (p - gridStart) / g.countJ + 1,
                                           (p - gridStart) % g.countJ + 1));
        gridStart += points;
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<std::string> CellPointReceivers(const std::vector<std::string>& ids, int cell) {
    const CellShare share = CellPoints(static_cast<long long>(ids.size()), cell);
    std::vector<std::string> keys(ids.begin() + share.first,
                                  ids.begin() + share.first + share.count);
    std::sort(keys.begin(), keys.end());
    return keys;
}

namespace {

std::string FieldText(const core::DbfFile& table, int field) {
    CString text;
    table.GetField(field, text);
    return Trimmed(text);
}

// The receiver a row names; a grid index that is no whole number names none.
std::string RowReceiver(const core::DbfFile& table, const CellPartRule& rule) {
    const std::string id = FieldText(table, rule.gridField);
    if (rule.iField == 0) return id;
    const double i = core::LeadingDouble(FieldText(table, rule.iField));
    const double j = core::LeadingDouble(FieldText(table, rule.jField));
    if (i != std::trunc(i) || j != std::trunc(j) || std::fabs(i) > 1e15 || std::fabs(j) > 1e15)
        return id + "|?";
    return GridReceiverKey(id, static_cast<long long>(i), static_cast<long long>(j));
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The detailed row fields that name the operation: aircraft, operation type, profile, stage,
// runway, track and sub-track.
constexpr int kFirstOperationField = 5;

// What the part's detailed rows may name, as its fields hold the names (cut to their widths),
// upper case.
struct PartNames {
    std::set<std::string> metrics, operations;
};

std::string Joined(const std::vector<std::string>& texts) {
    std::string key;
    for (const std::string& t : texts) key += (key.empty() ? "" : " ") + t;
    return key;
}

PartNames NamesInPart(const core::DbfFile& part, const DetailedRowNames& names) {
    auto asField = [&part](const std::string& text, int field) {
        const int width = part.GetFieldLength(field);
        return Upper(Trimmed(text.substr(0, static_cast<size_t>(std::max(width, 0))).c_str()));
    };
    PartNames out;
    for (const std::string& m : names.metrics) out.metrics.insert(asField(m, 1));
    for (const auto& op : names.operations) {
        std::vector<std::string> texts;
        for (size_t f = 0; f < op.size(); ++f)
            texts.push_back(asField(op[f], kFirstOperationField + static_cast<int>(f)));
        out.operations.insert(Joined(texts));
    }
    return out;
}

// Why a detailed row names what the case does not compute; empty when it does not.
std::string UnknownName(const core::DbfFile& part, const PartNames& names) {
    const std::string metric = FieldText(part, 1);
    if (names.metrics.count(Upper(metric)) == 0)
        return "holds rows of metric '" + metric + "', which the scenario does not compute";
    std::vector<std::string> texts;
    for (int f = kFirstOperationField; f < kFirstOperationField + 7; ++f)
        texts.push_back(FieldText(part, f));
    if (names.operations.count(Upper(Joined(texts))) == 0)
        return "holds rows of operation '" + Joined(texts) + "', which the case does not have";
    return {};
}

// A row as the rule takes it: its key, whether it may come twice, and its bytes.
struct KeyedRow {
    std::string key;
    bool twice = false;
    std::string bytes;
};

// Whether a row's key comes more often than it may: once, or twice when the row is marked so
// and both are the same row (the engine writes such rows twice, byte for byte).
bool RowRepeated(std::vector<KeyedRow>& rows) {
    std::sort(rows.begin(), rows.end(),
              [](const KeyedRow& a, const KeyedRow& b) { return a.key < b.key; });
    for (auto run = rows.begin(); run != rows.end();) {
        const auto end =
            std::find_if(run, rows.end(), [&](const KeyedRow& row) { return row.key != run->key; });
        const auto count = end - run;
        if (count > 2 || (count == 2 && !(run->twice && run->bytes == (run + 1)->bytes)))
            return true;
        run = end;
    }
    return false;
}

}  // namespace

namespace {

// Why the part's rows are not its cell's receivers; empty when they are.
std::string ReceiverMismatch(core::DbfFile& part, const CellPartRule& rule, std::string& named) {
    const std::optional<PartNames> names =
        rule.names != nullptr ? std::optional(NamesInPart(part, *rule.names)) : std::nullopt;
    std::vector<std::string> receivers;
    // Each row's key (made of trimmed texts: rows that differ only in their values, in how
    // their texts are aligned or in letter case are one row), whether it may come twice, and
    // its bytes.
    std::vector<KeyedRow> rows;
    int read = 0;
    for (; part.ReadNext(); ++read) {
        receivers.push_back(RowReceiver(part, rule));
        if (rule.rowPerReceiver) continue;
        if (names && named.empty()) named = UnknownName(part, *names);
        KeyedRow& row = rows.emplace_back();
        row.key = receivers.back();
        for (int field : rule.keyFields) row.key += "|" + FieldText(part, field);
        row.key = Upper(row.key);
        row.twice = !rule.twiceMetric.empty() && FieldText(part, 1) == rule.twiceMetric;
        if (row.twice)
            row.bytes.assign(part.GetHeaderRecord() + 1,
                             static_cast<size_t>(std::max(part.GetRecordSize() - 1, 0)));
    }
    if (read != part.GetRecordCount()) return "its rows end before the count its header gives";
    // A row of what the case does not compute is told first, whether or not it repeats one.
    if (!named.empty()) return {};
    std::sort(receivers.begin(), receivers.end());
    if (!rule.rowPerReceiver) {
        if (RowRepeated(rows)) return "it holds a row twice";
        receivers.erase(std::unique(receivers.begin(), receivers.end()), receivers.end());
    }
    // A receiver the cell does not have is named as such, whether or not it comes twice.
    for (const std::string& receiver : receivers)
        if (!std::binary_search(rule.allowed.begin(), rule.allowed.end(), receiver))
            return "it holds receivers that are not the cell's";
    // Compared as multisets: a point table may name one point twice, and then so may its parts.
    if (!std::includes(rule.allowed.begin(), rule.allowed.end(), receivers.begin(),
                       receivers.end()))
        return "it holds a receiver twice";
    if (!std::includes(receivers.begin(), receivers.end(), rule.required.begin(),
                       rule.required.end()))
        return "it lacks receivers of the cell";
    return {};
}

}  // namespace

std::string CellPartMismatch(core::DbfFile& part, const CellPartRule& rule) {
    std::string named;
    const std::string why = ReceiverMismatch(part, rule, named);
    if (!why.empty()) return "does not hold the cell's receivers: " + why;
    return named;
}

std::vector<std::string> QuietGridReceivers(core::DbfFile& standardPart,
                                            const std::vector<std::string>& among) {
    // The run metric's column, then one column per metric.
    constexpr int kFirstMetricField = 9;
    const CellPartRule keys{{}, {}, true, 1, 2, 3};
    std::vector<std::string> seen, loud;
    while (standardPart.ReadNext()) {
        const std::string receiver = RowReceiver(standardPart, keys);
        if (!std::binary_search(among.begin(), among.end(), receiver)) continue;
        seen.push_back(receiver);
        for (int f = kFirstMetricField; f <= standardPart.GetFieldCount(); ++f)
            if (core::LeadingDouble(FieldText(standardPart, f)) > 0) {
                loud.push_back(receiver);
                break;
            }
    }
    for (auto* v : {&seen, &loud}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    std::vector<std::string> quiet;
    std::set_difference(seen.begin(), seen.end(), loud.begin(), loud.end(),
                        std::back_inserter(quiet));
    return quiet;
}

}  // namespace apx::run
