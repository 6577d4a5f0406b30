// The report's noise sections: the user-defined civil, military and helicopter NPD curves and
// the helicopter directivity.
#include <vector>

#include "apx/app/documents/static_doc.h"
#include "apx/noise/keyed_rows.h"
#include "apx/noise/noise_curve_record.h"
#include "apx/noise/noise_group_record.h"
#include "apx/noise/npd_codes.h"
#include "apx/output/report_lines.h"
#include "apx/output/std_report_doc.h"

using namespace apx::core;
using namespace apx::output;

namespace {

// The identifier width at the start of every noise key used here: civil and military curves,
// helicopter curves and directivity rows.
constexpr int kIdWidth = 12;
// A curve key: identifier, noise type, thrust, operation mode.
constexpr int kNoiseTypeAt = kIdWidth;
// The thrust takes the 9 characters after the noise-type character, so the operation mode falls at
// position 22.
constexpr int kThrustAt = kIdWidth + 1;
constexpr int kThrustWidth = 9;
constexpr int kOpModeAt = kThrustAt + kThrustWidth;
// Directivity levels from L180 to C000, then R015 to R180.
constexpr int kLeftAndCentre = 13;
// A directivity row needs 13 + 12 = 25 values, written as two lines.
constexpr int kRight = 12;

// The column heads placed over the level columns that LevelsText writes.
const char* LevelsHeader() {
    return "200   400   630  1000  2000  4000  6300 10000 16000 25000(ft)";
}

}  // namespace

// Writes one user-defined curve table, civil or military as the flag chooses. A group line is
// written each time the identifier changes, then one line per curve.
void CStdReportDoc::WriteNoiseCurves(const CStaticDoc& curves, const CStaticDoc* identifiers,
                                     bool military, const char* title) {
    OpenSection();
    WriteLine("%s", title);
    const auto family = military ? apx::noise::NpdFamily::Military : apx::noise::NpdFamily::Civil;
    // Only user-defined curves are written, in key order, so the curves of one identifier sit next
    // to each other.
    const auto rows = RecordsAs<apx::noise::CNoiseCurve>(AllRecords(curves), true);
    if (!rows.empty()) WriteLine("      Type    Thrust  Op   %s", LevelsHeader());
    CString previous;
    for (const apx::noise::CNoiseCurve* curve : rows) {
        const CString& key = curve->GetKey();
        const CString id = key.Left(kIdWidth);
        // previous starts empty, so the first curve always opens a group line.
        if (id != previous) {
            // identifiers may be null, or may lack the identifier. The group line then shows blank
            // texts and zero counts.
            const auto* group = identifiers != nullptr
                                    ? dynamic_cast<const apx::noise::CNoiseGroup*>(
                                          identifiers->FindRecord(id.GetString()))
                                    : nullptr;
            WriteLine(
                "   %6s  type=%s  model=%s  app=%d  dep=%d  afb=%d", Trim(id).c_str(),
                group != nullptr
                    ? apx::noise::ThrustTypeList(family).GetTextAt(group->thrustType).GetString()
                    : "",
                group != nullptr ? ChoiceText(CodeListId::NoiseModels, group->model).c_str() : "",
                group != nullptr ? group->approach : 0, group != nullptr ? group->departure : 0,
                group != nullptr ? group->afterburner : 0);
        }
        previous = id;
        // The thrust is taken as text from the key and trimmed on both sides before it is
        // left-aligned.
        CString thrust = key.Mid(kThrustAt, kThrustWidth);
        thrust.TrimLeft();
        thrust.TrimRight();
        // KeyCharAt returns a blank past the end of a short key, so a truncated key cannot be read
        // past its length.
        WriteLine("      %-6s%-8s  %c %s",
                  ChoiceTextOfCode(CodeListId::NpdNoiseTypes, KeyCharAt(key, kNoiseTypeAt)).c_str(),
                  thrust.GetString(), KeyCharAt(key, kOpModeAt),
                  LevelsText(curve->levels.data(), static_cast<int>(curve->levels.size())).c_str());
    }
}

// The key holds the identifier, then the noise type at position 12, the operation mode at 13 and
// the directivity position at 14. WriteUserRows receives the title, table and heading, and the
// lambda writes each row as an identifier line followed by a values line.
void CStdReportDoc::WriteHeloNoiseCurves(const CStaticDoc& curves) {
    const std::string heading = std::string("      Type  Op       Side        ") + LevelsHeader();
    WriteUserRows<apx::noise::CKeyedRow>(
        "USER-DEFINED HELICOPTER NOISE CURVES", curves, heading.c_str(),
        [this](const apx::noise::CKeyedRow& curve) {
            const CString& key = curve.GetKey();
            WriteLine("%-12s", Trim(key.Left(kIdWidth)).c_str());
            WriteLine(
                "      %-6s%-8s %-8s %s",
                ChoiceTextOfCode(CodeListId::NpdNoiseTypes, KeyCharAt(key, kIdWidth)).c_str(),
                ChoiceTextOfCode(CodeListId::HeloOperationModes, KeyCharAt(key, kIdWidth + 1))
                    .c_str(),
                ChoiceTextOfCode(CodeListId::DirectivityPositions, KeyCharAt(key, kIdWidth + 2))
                    .c_str(),
                LevelsText(curve.values.data(), static_cast<int>(curve.values.size())).c_str());
        });
}

// Writes each user-defined directivity row as an identifier line, then the left and centre levels
// with the ground type, then the right levels.
void CStdReportDoc::WriteDirectivity(const CStaticDoc& directivity) {
    OpenSection();
    WriteLine("USER-DEFINED HELICOPTER DIRECTIVITY");
    auto rows = RecordsAs<apx::noise::CKeyedRow>(AllRecords(directivity), true);
    // Rows with fewer than 25 values are dropped, because the two lines below read 13 values and
    // then 12.
    std::erase_if(rows, [](const apx::noise::CKeyedRow* row) {
        return row->values.size() < kLeftAndCentre + kRight;
    });
    if (!rows.empty()) {
        WriteLine(
            " Type    L180  L165  L150  L135  L120  L105  L090  L075  L060  L045  L030  L015  "
            "C000");
        WriteLine(
            "         R015  R030  R045  R060  R075  R090  R105  R120  R135  R150  R165  R180");
    }
    for (const apx::noise::CKeyedRow* row : rows) {
        const CString& key = row->GetKey();
        WriteLine("%-12s", Trim(key.Left(kIdWidth)).c_str());
        WriteLine(" %-5s %s",
                  ChoiceTextOfCode(CodeListId::GroundTypes, KeyCharAt(key, kIdWidth)).c_str(),
                  LevelsText(row->values.data(), kLeftAndCentre).c_str());
        // The right side starts at value 13.
        WriteLine("       %s", LevelsText(row->values.data() + kLeftAndCentre, kRight).c_str());
    }
}
