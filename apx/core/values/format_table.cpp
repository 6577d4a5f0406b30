/*
 * Builds the program's shared numeric field formats as constexpr objects, so they exist before any
 * code runs. Each fixes a width, a unit pair, a minimum, a maximum and a default; the real formats
 * also fix a decimal count, from which the constructor derives half a unit of the last decimal
 * (0.05 for one decimal, 0.005 for two). Limits and defaults are in the English unit of the pair.
 * Callers use the formats by name: the latitude and longitude text functions go through
 * LatitudeFormat and LongitudeFormat, and the study ranges read IntFormat7, IntFormat12 and those
 * two.
 */
#include "apx/core/values/format_table.h"

#include <algorithm>

namespace apx::core {

// In this order: two are derived from constants made before them. RealFormat8 and
// RealFormat21 hold thrust values whose unit is chosen per record.
constexpr IntFieldFormat IntFormat1{2, kNoUnitPair, 1, 99, 1};
constexpr IntFieldFormat IntFormat2{3, kNoUnitPair, 1, 999, 1};
constexpr IntFieldFormat IntFormat3{3, kNoUnitPair, 1, 999, 2};
constexpr IntFieldFormat IntFormat4{3, kFeetMetres, 0, 500, 150};
// IntFormat5 and IntFormat6 hold equal values but are separate objects, so a change to one does
// not reach the other. The same holds for IntFormat10 and 11, for LongFormat4, 6 and 9, and for
// RealTextFormat4 to 7.
constexpr IntFieldFormat IntFormat5{4, kFeetMetres, 0, 9999, 0};
constexpr IntFieldFormat IntFormat6{4, kFeetMetres, 0, 9999, 0};
// Its maximum of 14 is also the top of the study ranges' scenario refinement, whose bottom is 0
// rather than this minimum of 4.
constexpr IntFieldFormat IntFormat7{2, kNoUnitPair, 4, 14, 8};
constexpr IntFieldFormat IntFormat8{4, kNoUnitPair, -500, 9999, 0};
constexpr IntFieldFormat IntFormat9{4, kNoUnitPair, 0, 5000, 900};
constexpr IntFieldFormat IntFormat10{3, kNoUnitPair, 0, 999, 0};
constexpr IntFieldFormat IntFormat11{3, kNoUnitPair, 0, 999, 0};
// The study ranges take these bounds for the fill-in elevation, turning -600 and 30000 ft into
// whole metres for metric studies.
constexpr IntFieldFormat IntFormat12{5, kFeetMetres, -600, 30000, 0};
constexpr LongFieldFormat LongFormat1{7, kPoundsKg, 0, 9999999, 0};
constexpr LongFieldFormat LongFormat2{5, kFeetMetres, 0, 20000, 0};
constexpr LongFieldFormat LongFormat3{6, kNoUnitPair, 0, 500000, 0};
constexpr LongFieldFormat LongFormat4{6, kNoUnitPair, 0, 999999, 0};
constexpr LongFieldFormat LongFormat5{5, kNoUnitPair, 0, 30000, 0};
constexpr LongFieldFormat LongFormat6{6, kNoUnitPair, 0, 999999, 0};
constexpr LongFieldFormat LongFormat7{5, kFeetMetres, -9999, 60000, 0};
// The same 0 to 100 range at one, two and three decimals: the widths 5, 6 and 7 are the lengths of
// "100.0", "100.00" and "100.000".
constexpr RealFieldFormat RealFormat1{5, 1, kNoUnitPair, 0.0, 100.0, 0.0};
constexpr RealFieldFormat RealFormat2{6, 2, kNoUnitPair, 0.00, 100.00, 0.00};
constexpr RealFieldFormat RealFormat3{7, 3, kNoUnitPair, 0.000, 100.000, 0.000};
constexpr RealFieldFormat RealFormat4{6, 2, kNoUnitPair, 0.10, 100.00, 100.00};
constexpr RealFieldFormat RealFormat5{5, 1, kNoUnitPair, 0.1, 500.0, 0.1};
constexpr LongFieldFormat LongFormat8{6, kNoUnitPair, 1, 999999, 500};
constexpr LongFieldFormat LongFormat9{6, kNoUnitPair, 0, 999999, 0};
constexpr RealFieldFormat RealFormat6{4, 2, kNoUnitPair, 0.00, 9.99, 1.00};
constexpr RealFieldFormat RealFormat7{6, 2, kNoUnitPair, 0.00, 999.99, 100.00};
// Lower bound: the smaller of RealFormat5's 0.1 and RealFormat6's 0.00 after a pass through float,
// which is 0.0. Upper bound: LongFormat8's 999999, whose two-decimal text "999999.00" fills the
// width of 9.
constexpr RealFieldFormat RealFormat8{9, 2, kNoUnitPair,
    std::min(RealFormat5.GetMin(), static_cast<double>(static_cast<float>(RealFormat6.GetMin()))),
    LongFormat8.GetMax(), 1.0};
constexpr RealFieldFormat RealFormat9{5, 1, kNoUnitPair, -99.9, 999.9, 0.0};
constexpr RealFieldFormat RealFormat10{5, 1, kNoUnitPair, -50.0, 999.9, 0.0};
constexpr RealFieldFormat RealFormat11{6, 1, kNoUnitPair, -99.9, 9999.9, 0.0};
constexpr RealFieldFormat RealFormat12{5, 2, kNoUnitPair, 0.00, 99.99, 0.00};
constexpr RealFieldFormat RealFormat13{6, 1, kFeetMetres, -999.9, 9999.9, 0.0};
constexpr RealFieldFormat RealFormat14{9, 1, kFeetMetres, 0.0, 9999999.9, 0.0};
constexpr RealFieldFormat RealFormat15{10, 1, kFeetMetres, -9999999.9, 9999999.9, 0.0};
constexpr RealFieldFormat RealFormat16{7, 1, kFeetMetres, -9999.0, 60000.0, 0.0};
constexpr RealFieldFormat RealFormat17{6, 1, kFeetMetres, -500.0, 9999.9, 0.0};
constexpr RealFieldFormat RealFormat18{5, 1, kKnotsKmh, 0.0, 600.0, 0.0};
constexpr RealFieldFormat RealFormat19{4, 1, kNoUnitPair, 0.0, 90.0, 0.0};
constexpr RealFieldFormat RealFormat20{6, 1, kFpmMPerMin, 0.0, 9000.0, 1000.0};
// Copies LongFormat8's 1, 999999 and 500 as doubles. With two decimals the half unit is 0.005, so
// 0.996 is not below the minimum: 1 - 0.996 is 0.004.
constexpr RealFieldFormat RealFormat21{9, 2, kNoUnitPair, LongFormat8.GetMin(), LongFormat8.GetMax(),
    LongFormat8.GetDefault()};
constexpr RealFieldFormat RealFormat22{7, 1, kNoUnitPair, 0.0, 99999.9, 0.0};
constexpr RealFieldFormat RealFormat23{8, 6, kNoUnitPair, 0.000000, 9.999999, 0.000000};
constexpr RealFieldFormat RealFormat24{8, 1, kNoUnitPair, 0.0, 500000.0, 0.0};
constexpr RealFieldFormat RealFormat25{10, 5, kNoUnitPair, -2000.00000, 1000.00000, 0.00000};
constexpr RealTextFormat RealTextFormat1{20, 5, kNoUnitPair, -1000.00000, 2000.00000, 0.00000};
constexpr RealTextFormat RealTextFormat2{20, 5, kNoUnitPair, -100.00000, 100.00000, 0.00000};
constexpr RealTextFormat RealTextFormat3{10, 3, kNoUnitPair, -99999.900, 100000.000, 0.000};
constexpr RealFieldFormat RealFormat26{9, 1, kNoUnitPair, -500000.0, 500000.0, 0.0};
constexpr RealTextFormat RealTextFormat4{12, 5, kNoUnitPair, -99999.00000, 500000.00000, 0.00000};
constexpr RealTextFormat RealTextFormat5{12, 5, kNoUnitPair, -99999.00000, 500000.00000, 0.00000};
constexpr RealTextFormat RealTextFormat6{12, 5, kNoUnitPair, -99999.00000, 500000.00000, 0.00000};
constexpr RealTextFormat RealTextFormat7{12, 5, kNoUnitPair, -99999.00000, 500000.00000, 0.00000};
constexpr RealFieldFormat RealFormat27{4, 2, kNoUnitPair, 0.00, 9.99, 0.90};
constexpr RealFieldFormat RealFormat28{6, 1, kNoUnitPair, 0.0, 9999.9, 0.0};
constexpr RealFieldFormat RealFormat29{3, 1, kNoUnitPair, 0.0, 9.9, 3.0};
constexpr RealFieldFormat RealFormat30{5, 1, kFeetMetres, 0.0, 100.0, 50.0};
constexpr RealFieldFormat RealFormat31{6, 1, kNoUnitPair, -500.0, 500.0, 0.0};
// RealFormat32 and 33 differ only in their default (0 and 16), as do RealFormat36 and 37 (0 and
// -8).
constexpr RealFieldFormat RealFormat32{8, 4, kNmiKm, 0.0000, 999.0000, 0.0000};
constexpr RealFieldFormat RealFormat33{8, 4, kNmiKm, 0.0000, 999.0000, 16.0000};
constexpr RealFieldFormat RealFormat34{5, 1, kNoUnitPair, 0.0, 360.0, 0.0};
constexpr RealFieldFormat RealFormat35{5, 1, kNoUnitPair, -90.0, 90.0, 0.0};
constexpr RealFieldFormat RealFormat36{9, 4, kNmiKm, -999.0000, 999.0000, 0.0000};
constexpr RealFieldFormat RealFormat37{9, 4, kNmiKm, -999.0000, 999.0000, -8.0000};
constexpr RealFieldFormat RealFormat38{11, 6, kNoUnitPair, 0.000000, 9999.999999, 0.000000};
constexpr RealFieldFormat RealFormat39{5, 1, kNoUnitPair, 0.0, 359.9, 0.0};
constexpr RealFieldFormat RealFormat40{7, 1, kNoUnitPair, 0.0, 86400.0, 1.0};
constexpr RealFieldFormat RealFormat41{6, 2, kNoUnitPair, 0.00, 999.99, 1.00};
// With one decimal the slack is 0.05, so 120.04 °F is not above the maximum but 120.06 is.
constexpr RealFieldFormat RealFormat42{5, 1, kFahrenheitCelsius, -30.0, 120.0, 59.0};
constexpr RealFieldFormat RealFormat43{6, 2, kInHgMmHg, 27.00, 33.00, 29.92};
// Width 4 fits "-9.9" and "40.0" in knots. In km/h the minimum becomes "-18.3", so GetTextWidth
// gives 5 for metric.
constexpr RealFieldFormat RealFormat44{4, 1, kKnotsKmh, -9.9, 40.0, 8.0};
constexpr RealFieldFormat RealFormat45{5, 1, kNoUnitPair, 0.0, 100.0, 70.0};
constexpr RealFieldFormat RealFormat46{5, 2, kNoUnitPair, 0.01, 10.00, 0.25};
constexpr RealFieldFormat RealFormat47{9, 1, kFeetMetres, 0.0, 9999999.0, 0.0};
constexpr RealFieldFormat RealFormat48{9, 3, kNoUnitPair, 0.000, 99999.999, 0.000};
constexpr RealFieldFormat RealFormat49{9, 2, kNoUnitPair, 0.00, 999999.99, 0.00};
constexpr RealFieldFormat RealFormat50{9, 1, kNoUnitPair, 0.0, 9999999.9, 0.0};
constexpr RealFieldFormat RealFormat51{5, 1, kNoUnitPair, 0.0, 150.0, 85.0};
constexpr RealFieldFormat RealFormat52{6, 1, kNoUnitPair, 0.0, 1440.0, 55.0};
constexpr RealFieldFormat RealFormat53{6, 1, kNoUnitPair, 1.0, 1440.0, 85.0};
constexpr RealFieldFormat RealFormat54{7, 1, kFeetMetres, 1.0, 10000.0, 1000.0};
constexpr RealFieldFormat RealFormat55{6, 1, kNoUnitPair, -999.9, 1440.0, 55.0};
constexpr RealFieldFormat RealFormat56{6, 1, kNoUnitPair, -999.9, 1440.0, 85.0};
constexpr RealFieldFormat RealFormat57{6, 1, kNoUnitPair, 0.1, 1440.0, 5.0};
constexpr RealFieldFormat RealFormat58{5, 1, kNoUnitPair, -10.0, 20.0, 0.0};
constexpr RealFieldFormat RealFormat59{5, 2, kNoUnitPair, 0.01, 48.00, 24.00};
// Width 10 is exactly "-89.999999". The maximum stops short of 90, so a pole is formatted clamped
// to 89.999999.
constexpr LatLongFieldFormat LatitudeFormat{10, 6, kNoUnitPair, -89.999999, 89.999999, 0.000000};
// Width 11 is exactly "-180.000000"; both -180 and 180 lie within range.
constexpr LatLongFieldFormat LongitudeFormat{11, 6, kNoUnitPair, -180.000000, 180.000000, 0.000000};
constexpr LongFieldFormat LongFormat10{5, kNoUnitPair, 0, 99999, 0};
constexpr RealFieldFormat RealFormat60{8, 3, kNoUnitPair, 0.000, 9999.999, 0.000};
constexpr RealFieldFormat RealFormat61{6, 1, kFeetMetres, 0.0, 1000.0, 0.0};
constexpr RealFieldFormat RealFormat62{6, 1, kNoUnitPair, 0.0, 1000.0, 0.0};
constexpr LongFieldFormat LongFormat11{7, kPoundsKg, 0, 1000000, 10000};
constexpr RealFieldFormat RealFormat63{6, 1, kKnotsKmh, 10.0, 250.0, 10.0};
constexpr RealFieldFormat RealFormat64{10, 2, kNoUnitPair, -99999.99, 9999.99, 0.00};
constexpr RealFieldFormat RealFormat65{5, 1, kNoUnitPair, -50.0, 50.0, 0.0};
constexpr RealFieldFormat RealFormat66{6, 1, kNoUnitPair, -180.0, 360.0, 0.0};
constexpr RealFieldFormat RealFormat67{8, 4, kNoUnitPair, 0.0000, 999.9999, 100.0000};
constexpr RealFieldFormat RealFormat68{6, 2, kNoUnitPair, -99.00, 100.00, 0.00};
constexpr RealFieldFormat RealFormat69{8, 4, kNoUnitPair, 0.0000, 100.0000, 1.0000};
constexpr RealFieldFormat RealFormat70{7, 4, kNoUnitPair, 0.0001, 10.0000, 1.0000};

}  // namespace apx::core
