// The RUNWAYS and PROFILES sections of a QRV input file.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "apx/airport/layout_values.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/runway_record.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/app/documents/apx_doc.h"
#include "apx/app/documents/stored_text.h"
#include "apx/app/study/study_header.h"
#include "apx/app/study/study_services.h"
#include "apx/core/tables/dbf_record.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/apx_map.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/units.h"
#include "apx/import/qrv_reader.h"
#include "apx/import/qrv_text.h"
#include "platform/base/message_sink.h"

namespace apx::import {

namespace {

// The width QrvField takes a departure PF line's weight word at, its sixth word, before the blanks
// are trimmed.
constexpr int kWeightWidth = 7;
// A point list line carries this many values after its keyword; the rest go on the next line.
constexpr int kValuesOnKeywordLine = 7;

// The values of one point list of a PF block: the keyword line at the line after `*cursor`,
// and its continuation line when the profile has more than seven points. The lines are
// consumed whether or not the keyword matches; none when it does not. `wanted` words are
// returned, empty where the lines have none.
std::optional<std::vector<std::string>> ReadPointWords(const char* keyword, int points, int wanted,
                                                       int* cursor,
                                                       const std::vector<CString>& lines) {
    const int count = static_cast<int>(lines.size());
    if (*cursor + 1 >= count) return std::nullopt;
    // Word 0 is the keyword, so value i sits at word i + 1.
    const std::vector<std::string> words = QrvWords(lines[++*cursor]);
    if (QrvWord(words, 0) != keyword) return std::nullopt;
    std::vector<std::string> values;
    for (int i = 0; i < std::min(wanted, kValuesOnKeywordLine); ++i)
        values.push_back(QrvWord(words, i + 1));
    // The continuation line is judged by points, not wanted, so a refused block of 35 points still
    // consumes its second line and the walk stays in step with the file. With 10 points, values 0
    // to 6 come from the keyword line and 7 to 9 from words 0 to 2 of the next.
    if (points > kValuesOnKeywordLine && *cursor + 1 < count) {
        const std::vector<std::string> more = QrvWords(lines[++*cursor]);
        for (int i = kValuesOnKeywordLine; i < wanted; ++i)
            values.push_back(QrvWord(more, i - kValuesOnKeywordLine));
    }
    // Pads with empty words when the continuation line is missing (10 points at the file's end
    // give 7 values and 3 empty ones), and gives an empty list for a negative count.
    values.resize(static_cast<std::size_t>(std::max(wanted, 0)));
    return values;
}

}  // namespace

bool StudyIsMetric() {
    const StudyHeader* header = app::OpenStudyHeader();
    // No open study header, or any other unit value, counts as English units.
    return header != nullptr && header->units == 1;
}

// ---- RUNWAYS

int QrvReader::ReadRunways(int* cursor, const std::vector<CString>& lines,
                           const CString& lengthUnit, CRwyDoc* runways, CRwyEndDoc* runwayEnds) {
    // Looks one line ahead so the first line that is not RW stays for the caller's walk; a RW line
    // is consumed even when its helipad is refused.
    while (*cursor + 1 < static_cast<int>(lines.size())) {
        const std::vector<std::string> words = QrvWords(lines[*cursor + 1]);
        if (QrvWord(words, 0) != "RW") break;
        ++*cursor;
        // Without both tables every RW line counts as skipped; otherwise each written helipad
        // counts as usable and each refused one as skipped.
        if (runways == nullptr || runwayEnds == nullptr ||
            !ReadHelipad(words, lengthUnit, *runways, *runwayEnds))
            ++m_skipped;
        else
            ++m_usable;
    }
    return 1;
}

bool QrvReader::PlaceHelipad(double& x, double& y) const {
    if (m_options.offsetMode == QrvImportOptions::kXYMode) {
        // X/Y mode shifts the nautical-mile position directly: x 1.0 with offset 0.5 gives 1.5.
        x += m_options.xOffset;
        y += m_options.yOffset;
    } else {
        // Lat/Long mode goes through the study map, to degrees, shifted there, and back; either
        // conversion failing refuses the helipad, with x and y possibly already changed.
        const core::ApxMap& map = core::StudyMap();
        double lat = 0.0, lon = 0.0;
        if (!map.XYToLatLong(x, y, &lat, &lon, false)) return false;
        lon += m_options.xOffset;
        lat += m_options.yOffset;
        if (!map.LatLongToXY(lat, lon, &x, &y, false)) return false;
    }
    // Both modes give kilometres in a metric study.
    if (StudyIsMetric()) {
        x *= core::units::kKmPerNmi;
        y *= core::units::kKmPerNmi;
    }
    return true;
}

bool QrvReader::ReadHelipad(const std::vector<std::string>& words, const CString& lengthUnit,
                            CRwyDoc& runways, CRwyEndDoc& ends) {
    using core::kRecordMetric;
    // The id is put into the runway id field's width before normalizing; an id of blanks only is
    // refused.
    const CString id =
        airport::NormalizedId(QrvField(QrvWord(words, 1), kQrvRunwayIdWidth), kQrvRunwayIdWidth);
    CString name = id;
    name.TrimRight();
    if (name.IsEmpty()) return false;
    // Words 2 and 3 are the position in the file's length unit, turned into nautical miles so
    // PlaceHelipad can offset them.
    double x = QrvCoordinateNmi(QrvNumber(QrvWord(words, 2)), lengthUnit);
    double y = QrvCoordinateNmi(QrvNumber(QrvWord(words, 3)), lengthUnit);
    if (!PlaceHelipad(x, y)) return false;
    const bool metric = StudyIsMetric();
    const auto flags =
        static_cast<std::uint8_t>(core::kRecordUserData | (metric ? kRecordMetric : 0));

    // The helipad's runway row, added when the table lacks it; its end row comes with it.
    airport::CTRunway runway(static_cast<std::uint8_t>(flags | core::kRecordNew), false);
    runway.SetFirstEnd(id);
    runway.secondEnd = airport::HelipadSecondId(id);
    runway.airport = airport::StudyAirport().value_or("");
    runway.type = 'N';
    runway.width = airport::FormattedInt(core::IntFormat4, core::IntFormat4.GetMin(), metric);
    runway.Normalize(true);
    CString key;
    runway.GetKey(key);
    // A helipad already in the table keeps its runway row; AddRecord returning non-zero means the
    // row was not added, and the helipad is refused.
    if (runways.FindRecord(key) == nullptr && runways.AddRecord(nullptr, &runway, TRUE, FALSE) != 0)
        return false;

    // The end row takes the position. It is replaced in place: deleting it would take the
    // tracks and operations on the helipad with it.
    core::CDbfObj* stored = ends.FindRecord(id);
    // Without an end row there is nowhere to put the position, so the helipad is refused.
    if (stored == nullptr) return false;
    // Every end field but the id and position gets a fixed value: elevation, takeoff and approach
    // 0, glide slope 3.0, crossing height 50 converted for the study's unit, headwind 0.
    airport::CTRwyEnd end(flags, true);
    end.AssignKey(id);
    core::RealFormat36.Format(end.x, x, metric);
    core::RealFormat36.Format(end.y, y, metric);
    core::RealFormat17.Format(end.elevation, 0.0, metric);
    end.takeoff = airport::FormattedInt(core::IntFormat5, 0, metric);
    end.approach = airport::FormattedInt(core::IntFormat6, 0, metric);
    core::RealFormat29.Format(end.glideSlope, 3.0, metric);
    core::RealFormat30.Format(end.crossingHeight,
                              core::RealFormat30.ConvertValue(50.0, false, metric), metric);
    core::RealFormat31.Format(end.headwind, 0.0, metric);
    end.displayLetter = 'Y';
    end.Normalize(true);
    // The stored row is read back as text in the same unit and compared; when it already matches,
    // nothing is written and the helipad still counts as usable.
    airport::CTRwyEnd current(flags, false);
    app::StoredToText(ends, stored, &current, metric);
    if (current.IsEqual(&end)) return true;
    // The link to the stored record lets UpdateRecord replace that row; 0 from it means success.
    app::SetSourceLink(&end, stored);
    return ends.UpdateRecord(nullptr, &end, TRUE, FALSE) == 0;
}

// ---- PROFILES

int QrvReader::ReadProfiles(const CString& word, int* cursor, const std::vector<CString>& lines,
                            const CString& lengthUnit, core::SortedKeyArray* profiles) {
    // Any other kind word gives the unknown operation letter, which then starts every profile key
    // of the section.
    const char operation = word == "APPROACH"  ? 'A'
                           : word == "TAKEOFF" ? 'D'
                                               : QrvProfileItem::kUnknownOperation;
    // Each PF line directly after the last block starts a new block; the first other line ends the
    // section and stays for the caller.
    while (*cursor + 1 < static_cast<int>(lines.size()) &&
           QrvFirstWord(lines[*cursor + 1]) == "PF") {
        ++*cursor;
        ReadProfileBlock(operation, cursor, lines, lengthUnit, profiles);
    }
    return 1;
}

void QrvReader::ReadProfileBlock(char operation, int* cursor, const std::vector<CString>& lines,
                                 const CString& lengthUnit, core::SortedKeyArray* profiles) {
    const std::vector<std::string> words = QrvWords(lines[*cursor]);
    const CString profileId = QrvField(QrvWord(words, 1), kQrvProfileIdWidth);
    // The count is read only after a SEGMENTS= word at word 2 and clamped at 0, so a PF line
    // without it gives a profile of no points.
    const int points =
        QrvWord(words, 2) == "SEGMENTS=" ? std::max(0, std::atoi(QrvWord(words, 3).c_str())) : 0;
    // More points than a profile holds: the block's lines are passed over and it is refused.
    const bool refused = points > QrvProfileItem::kMaxPoints;
    // A refused block still reads its four lists with no values wanted, only to move the cursor
    // past them.
    const int wanted = refused ? 0 : points;
    const bool metric = StudyIsMetric();

    CString key;
    // The operation letter, an underscore and the padded id: the key operations later look
    // profiles up by.
    key.Format("%c_%s", operation, profileId.GetString());
    auto item = std::make_unique<QrvProfileItem>(key, nullptr);
    item->operation = operation;
    item->profileId = profileId;
    item->pointCount = wanted;
    // Only a departure carries a weight, word 5 of its PF line; an approach takes the weight
    // format's default in English units.
    item->weight = operation == 'D' ? QrvField(QrvWord(words, 5), kWeightWidth)
                                    : airport::FormattedInt(core::LongFormat1,
                                                            core::LongFormat1.GetDefault(), false);
    core::TrimBlanks(item->weight);
    for (CString& heading : item->headings)
        heading = QrvFormatted(core::RealFormat66, core::RealFormat66.GetDefault(), false);

    // With no line left a list is neither read nor counted; a line with the wrong keyword counts
    // one skipped line and leaves that list's values as the item holds them.
    const auto store = [&](const char* keyword, auto&& take) {
        if (*cursor + 1 >= static_cast<int>(lines.size())) return;
        const auto values = ReadPointWords(keyword, points, wanted, cursor, lines);
        if (!values) {
            ++m_skipped;
            return;
        }
        for (int i = 0; i < wanted; ++i) take(i, (*values)[static_cast<std::size_t>(i)]);
    };
    // The four lists are read in this order, each from the lines after the last one consumed;
    // distances and altitudes are converted from the file's unit into the study's.
    store("DISTANCES", [&](int i, const std::string& w) {
        item->distances[i] = QrvFormatted(
            core::RealFormat14, QrvProfileLength(QrvNumber(w), lengthUnit, metric), metric);
    });
    store("ALTITUDES", [&](int i, const std::string& w) {
        item->altitudes[i] = QrvFormatted(
            core::RealFormat16, QrvProfileLength(QrvNumber(w), lengthUnit, metric), metric);
    });
    // Speeds are formatted without unit conversion; an empty word leaves the point's speed as the
    // item holds it.
    store("SPEEDS", [&](int i, const std::string& w) {
        if (!w.empty()) item->speeds[i] = QrvFormatted(core::RealFormat63, QrvNumber(w), false);
    });
    store("THRUSTS", [&](int i, const std::string& w) {
        // Thrust words are kept verbatim as the point's mode words, which the step walk reads per
        // point.
        if (!w.empty()) item->modes[i] = w.c_str();
    });

    if (refused) {
        // The item is dropped here, freed by its unique_ptr, after its lines were consumed so the
        // walk goes on past the block.
        core::ShowMessageBox("Profile %s has more than 30 points and is not imported.", "Error",
                             profileId, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Ownership of the item passes to the profile list.
    profiles->Add(item.release());
}

}  // namespace apx::import
