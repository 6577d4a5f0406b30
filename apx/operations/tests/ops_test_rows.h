#pragma once
// Rows of the operations tables built for a test: the fields the test names are set, the
// others keep the class's values, and the row is normalised as the form leaves it.
#include <gtest/gtest.h>

#include <cstddef>

#include "apx/core/tables/dbf_record.h"

namespace opstest {

// The fields after the aircraft, operation, site, track and profile.
struct RowFields {
    char stage = 0;
    char subTrack = 0;
    const char* day = nullptr;
    const char* evening = nullptr;
    const char* night = nullptr;
    bool defaults = false;  // the class's defaults first (the placeholders of a new row)
};

// A null runway, track or profile (or one the class lacks) is left as it is.
template <class Row>
Row MakeRow(const char* aircraft, char code, const char* runway, const char* track,
            const char* profile, const RowFields& f = {}) {
    Row row(apx::core::kRecordUserData, f.defaults);
    row.SetAircraft(aircraft);
    row.opCode = code;
    if constexpr (requires { row.runway; })
        if (runway != nullptr) row.runway = runway;
    if constexpr (requires { row.track; })
        if (track != nullptr) row.track = track;
    if constexpr (requires { row.profile; })
        if (profile != nullptr) row.profile = profile;
    if constexpr (requires { row.subTrack; })
        if (f.subTrack != 0) row.subTrack = f.subTrack;
    if constexpr (requires { row.stage; })
        if (f.stage != 0) row.stage = f.stage;
    if (f.day != nullptr) row.day = f.day;
    if (f.evening != nullptr) row.evening = f.evening;
    if (f.night != nullptr) row.night = f.night;
    row.Normalize(true);
    return row;
}

// The key parts of a row as its members hold them (texts with their padding, if any).
struct RowParts {
    const char* aircraft;
    char code;
    const char* profile;
    char stage;
    const char* runway;
    const char* track;
};

template <class Row>
void ExpectParts(const Row& row, const RowParts& p) {
    EXPECT_EQ(row.Aircraft(), CString(p.aircraft));
    EXPECT_EQ(row.opCode, p.code);
    EXPECT_EQ(row.profile, CString(p.profile));
    EXPECT_EQ(row.stage, p.stage);
    EXPECT_EQ(row.runway, CString(p.runway));
    EXPECT_EQ(row.track, CString(p.track));
}

// A row and what checking it as a stored row gives: the message (0 when it passes) and the
// failing field.
template <class Row>
struct CheckCase {
    const char* name;
    Row row;
    int result;
    int field;
};

template <class Row, std::size_t N>
void ExpectChecks(const CheckCase<Row> (&cases)[N]) {
    for (const CheckCase<Row>& c : cases) {
        Row copy = c.row;
        int field = 0;
        EXPECT_EQ(copy.Validate(true, &field), c.result) << c.name;
        EXPECT_EQ(field, c.field) << c.name;
    }
}

// A row offered to a document and the message its key check gives (0 when it is taken).
template <class Row>
struct KeyCase {
    const char* name;
    Row row;
    unsigned result;
};

template <class Doc, class Row, std::size_t N>
void ExpectKeyChecks(Doc& doc, const KeyCase<Row> (&cases)[N]) {
    for (const KeyCase<Row>& c : cases) EXPECT_EQ(doc.CheckKeyUnique(&c.row), c.result) << c.name;
}

}  // namespace opstest
