/*
 * Builds an output.opt image in the older version-970706 layout, which the options tests read to
 * check how its entries land on today's items and fields.
 */
#pragma once
// An output.opt of the older version 970706 for tests.
#include "graph/output/tests/file_bytes.h"

namespace graph::output::testing {

// A version-970706 image: entry i holds colour 1000 + i, width i % 200, enabled 2000 + i.
inline Bytes OldOptionsImage() {
    Bytes b;
    b.Put<std::int32_t>(970706);
    for (float f : {-40.F, 40.F, -50.F, 50.F, 0.F, 0.F, 0.F, 0.F}) b.Put(f);
    b.Put<std::int32_t>(3).Put<std::int32_t>(4);
    b.Put<std::uint8_t>(2).Put(2.5F).Put(1.5F).Put<std::uint8_t>(6).Put<std::int32_t>(1).Put<std::int32_t>(0);
    // These three tables each hold 189 entries, one value per entry, so any item the reader fills
    // can be traced back to its entry number.
    for (int i = 0; i < 189; ++i) b.Put<std::uint16_t>(static_cast<std::uint16_t>(1000 + i));
    for (int i = 0; i < 189; ++i) b.Put<std::uint8_t>(static_cast<std::uint8_t>(i % 200));
    for (int i = 0; i < 189; ++i) b.Put<std::int32_t>(2000 + i);
    for (int i = 0; i < 64; ++i) b.Put<std::uint16_t>(static_cast<std::uint16_t>(i));
    b.Put<std::int32_t>(1).Put<std::uint8_t>(2).Text("old.cad", 40);
    // One grid name follows its count, in a 10-byte field.
    b.Put<std::uint16_t>(1).Text("CONTOUR", 10);
    b.Put<std::int32_t>(-14).Put<std::int32_t>(0).Put<std::int32_t>(0).Put<std::int32_t>(0).Put<std::int32_t>(700);
    b.Zeros(8).Text("Courier", 32);
    b.Put<std::int16_t>(1).Put(3.0F).Put<std::int16_t>(2).Put<std::int32_t>(1);
    b.Text("/old/overlay.bin", 300).Text("/old/export", 300).Put(11.0F).Put(8.5F);
    return b;
}

}  // namespace graph::output::testing
