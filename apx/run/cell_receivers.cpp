#include "apx/run/cell_receivers.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

std::string CellPartMismatch(core::DbfFile& part, const CellPartRule& rule) {
    std::vector<std::string> receivers;
    std::vector<std::string> rows;
    int read = 0;
    for (; part.ReadNext(); ++read) {
        receivers.push_back(RowReceiver(part, rule));
        if (!rule.rowPerReceiver)
            rows.emplace_back(part.GetHeaderRecord() + 1,
                              static_cast<size_t>(std::max(part.GetRecordSize() - 1, 0)));
    }
    if (read != part.GetRecordCount()) return "its rows end before the count its header gives";
    std::sort(receivers.begin(), receivers.end());
    const auto repeats = [](const std::vector<std::string>& v) {
        return std::adjacent_find(v.begin(), v.end()) != v.end();
    };
    if (!rule.rowPerReceiver) {
        std::sort(rows.begin(), rows.end());
        if (repeats(rows)) return "it holds a row twice";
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

}  // namespace apx::run
