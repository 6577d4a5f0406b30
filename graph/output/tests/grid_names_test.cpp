/*
 * Checks that AllGridNames lists each GRID_ID of a folder's grid.dbf once, in table order, leaving
 * out deleted records, and lists nothing for a folder without the table.
 */
#include "graph/output/grid_names.h"

#include <gtest/gtest.h>

#include "apx/core/tests/dbf_test_support.h"
#include "graph/output/tests/file_bytes.h"

namespace graph::output {
namespace {

using apx::core::testing::MakeTable;
using apx::core::testing::TableSpec;

TEST(OutputGridNames, DistinctLiveIdentifiersInTableOrder) {
    const auto dir = testing::TestFolder("graph_grid_names");
    TableSpec grid;
    grid.fields = {{"GRID_ID", 'C', 8}, {"TYPE", 'C', 1}};
    // Each record starts with its deletion flag, a blank or '*', then eight identifier characters
    // and one type character; the padding blank after CONTOUR does not appear in the result.
    grid.records = {" CONTOUR C", " LOCATIOND", "*DELETED S", " CONTOUR C", " POPULATND"};
    apx::core::testing::WriteFile(dir / "grid.dbf", MakeTable(grid));
    EXPECT_EQ(AllGridNames(dir), (std::vector<std::string>{"CONTOUR", "LOCATION", "POPULATN"}));
    EXPECT_TRUE(AllGridNames(dir / "none").empty());
}

}  // namespace
}  // namespace graph::output
