/*
 * Fills the standard lists from the template tables of the system data folder. One generic reader
 * opens a table by its resource id, makes an item for each record keyed by the record's first
 * field, and lets a callback mark the item. Aircraft items get the flag of their family, while
 * noise-identifier items get no flag.
 */
#include "apx/conversion/conversion_lists.h"

#include "apx/conversion/conversion_text.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/res/ids.h"

namespace apx::conversion {

namespace {

// One item per record of the table, keyed by field 1; `make` sets what the list keeps.
template <class Item, class Make>
bool ListTable(const std::filesystem::path& folder, unsigned table, core::SortedKeyArray& list, Make make) {
    const std::filesystem::path path = folder / TemplateTableName(table);
    core::DbfFile file;
    if (!file.Open(core::DbfFile::kRead, path.c_str())) {
        ShowCannotOpen(path);
        return false;
    }
    CString id;
    while (file.ReadNext()) {
        file.GetField(1, id);
        // Each record's item joins the list through its constructor. Keys are not checked for
        // repeats, so an identifier that appears twice gives two items.
        make(*new Item(id.GetString(), list));
    }
    file.Close();
    return true;
}

bool ListStdAircraft(const std::filesystem::path& folder, unsigned table, StdAircraftFamily family,
                     core::SortedKeyArray& list) {
    return ListTable<ConvListItem>(folder, table, list, [family](ConvListItem& item) { item.SetFlag(family, 1); });
}

bool ListNoiseIds(const std::filesystem::path& folder, unsigned table, core::SortedKeyArray& list) {
    return ListTable<ConvPairItem>(folder, table, list, [](ConvPairItem&) {});
}

}  // namespace

bool BuildStandardLists(const std::filesystem::path& programFolder, StandardLists& lists) {
    const std::filesystem::path folder = SystemDataFolder(programFolder);
    // The && chain stops at the first table that cannot be opened; the lists keep the items of the
    // tables read before it.
    return ListStdAircraft(folder, IDR_AIRPLANE_TEMPLATE, kStdCivil, lists.StdAircraftList) &&
           ListStdAircraft(folder, IDR_CIVIL_AIRPLANE_SUBSTITUTIONS, kStdSubstitution, lists.StdAircraftList) &&
           ListStdAircraft(folder, IDR_MILITARY_AIRPLANE_DATA, kStdMilitary, lists.StdAircraftList) &&
           ListStdAircraft(folder, IDR_HELO_TEMPLATE, kStdHelicopter, lists.StdAircraftList) &&
           ListNoiseIds(folder, IDR_MIL_NOISE_TEMPLATE, lists.StdMilNoiseIds) &&
           ListNoiseIds(folder, IDR_NOISE_TEMPLATE, lists.StdCivilNoiseIds);
}

}  // namespace apx::conversion
