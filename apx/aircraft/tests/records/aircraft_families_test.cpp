// What the aircraft families' records share: a record made with defaults is named XX.
#include <gtest/gtest.h>

#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/helo_record.h"
#include "apx/aircraft/mil_acft_record.h"
#include "apx/aircraft/thrust_records.h"
#include "apx/core/tests/record_test_support.h"

namespace {

using namespace apx::core::testing::records;

// Typed fixture with no setup of its own; each type in AircraftFamilies runs every typed test
// once.
template <class R>
class AircraftFamilyRecord : public ::testing::Test {};

using AircraftFamilies = ::testing::Types<apx::aircraft::CTAcft, apx::aircraft::CTMilAcft,
                                          apx::aircraft::CTHelo, apx::aircraft::CTJetThrust>;
TYPED_TEST_SUITE(AircraftFamilyRecord, AircraftFamilies);

TYPED_TEST(AircraftFamilyRecord, ANewRecordIsNamedXX) {
    // The second argument asks for defaults; Id comes back padded to twelve characters, so XX is
    // followed by ten blanks.
    const TypeParam defaulted(kUser, true);
    EXPECT_STREQ(defaulted.Id(), "XX          ");
}

}  // namespace
