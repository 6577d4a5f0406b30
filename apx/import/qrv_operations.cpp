// The TAKEOFFS, LANDINGS and TAXIS sections of a QRV input file: helicopter tracks with their
// segments, and the operations flown on them with the profiles they fly.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "apx/airport/layout_values.h"
#include "apx/airport/track_docs.h"
#include "apx/airport/track_record.h"
#include "apx/airport/track_seg_record.h"
#include "apx/app/doc_lists.h"
#include "apx/app/documents/apx_doc.h"
#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/units.h"
#include "apx/import/qrv_reader.h"
#include "apx/import/qrv_text.h"
#include "apx/import/qrv_track_lines.h"
#include "apx/operations/flight_op_record.h"
#include "apx/operations/helo_flight_op_record.h"
#include "apx/operations/helo_flight_ops_doc.h"
#include "apx/operations/ops_rows.h"
#include "apx/profiles/helo_profile_record.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/qt/winapp.h"

namespace apx::import {

// What one operations section gathers.
struct QrvSection {
    QrvSection(char k, QrvImportContext& c, const QrvSectionTables& t, core::SortedKeyArray* list)
        : kind(k), context(c), tables(t), trackList(list) {}

    // One of kQrvTakeoffs, kQrvLandings or kQrvTaxis; it picks the operation code, which pair of
    // headings a profile must match, and the key letter that new variants get.
    char kind;
    QrvImportContext& context;
    const QrvSectionTables& tables;
    // The context's track list for this kind (takeoffTracks, landingTracks or taxiTracks); each
    // QrvTrackItem made for the section is created with it as its list.
    core::SortedKeyArray* trackList;
    std::vector<QrvTrackItem*> tracks;  // the section's own, in file order
    core::SortedKeyArray operations;    // every operation of the section, by operation id
    // Shared by every variant the section makes, so variant ids keep counting up across operations
    // instead of restarting at 00; it only grows.
    int variantCounter = 0;
};

namespace {

using airport::CTTrack;
using airport::CTTrackSeg;

// Only this many characters of a long profile id stay in a variant id, leaving room for "_" and
// the two-digit counter.
constexpr int kVariantStemLength = 5;
// Past three digits an id of eight characters repeats itself.
constexpr int kMaxVariantCounter = 1000;

// Every row the section writes is user data; in a metric study it is also marked metric, to match
// the kilometre lengths WriteSegment gives segments.
std::uint8_t SectionRecordFlags(bool metric) {
    return static_cast<std::uint8_t>(core::kRecordUserData | (metric ? core::kRecordMetric : 0));
}

// A line ends a track's segment lines when it starts the operations, the next track or a
// section of its own.
bool EndsSegmentLines(const std::string& word) {
    // An empty word ends nothing, so blank lines do not stop the list; the segment loop consumes
    // them.
    return word == "OPER" || word == "TRACK" || IsQrvKeyword(word);
}

// Headings become text in the profile heading field's format, so two values that format alike
// count as the same heading when SameHeadings compares them.
CString HeadingText(double value) {
    return QrvFormatted(profiles::HeloHeadingFormat(), value, false);
}

std::array<CString, 4> HeadingTexts(const std::array<double, 4>& values) {
    return {HeadingText(values[0]), HeadingText(values[1]), HeadingText(values[2]),
            HeadingText(values[3])};
}

// Whether an item's headings `first`..`last` are the operation's.
bool SameHeadings(const QrvProfileItem& item, const std::array<CString, 4>& headings,
                  std::size_t first, std::size_t last) {
    // Both bounds are inclusive: takeoffs compare headings 0..1, landings 2..3 and taxis 0..3.
    for (std::size_t i = first; i <= last; ++i)
        if (item.headings[i] != headings[i]) return false;
    return true;
}

// Profile items are keyed by kind letter, "_" and id, e.g. 'D' and "P12" give "D_P12"; an item
// found under the key but of another type yields null.
QrvProfileItem* FindProfileItem(core::SortedKeyArray& list, char kind, const CString& id) {
    CString key;
    key.Format("%c_%s", kind, id.GetString());
    return dynamic_cast<QrvProfileItem*>(list.FindText(key));
}

// Whether a profile of any kind has the id: a taxi made from an approach and a departure of
// that id would fly theirs.
bool IsProfileIdTaken(core::SortedKeyArray& list, const CString& id) {
    // Checking all three kinds keeps a variant from taking an id that a profile of any section
    // already uses.
    for (char kind : {kQrvTakeoffs, kQrvLandings, kQrvTaxis})
        if (FindProfileItem(list, kind, id) != nullptr) return true;
    return false;
}

// The variant's id: the profile id (its first five characters when longer than five), "_" and
// the counter in two digits; ids the import already holds, of any kind, are passed over.
// Empty when every id the counter can give is taken.
CString NewVariantId(QrvSection& section, const CString& profileId) {
    // For "HOVER123" the stem is "HOVER"; with the counter at 7 the first try is "HOVER_07". The
    // counter moves on even past a taken id, so no id is tried twice.
    const CString stem =
        profileId.GetLength() > kVariantStemLength ? profileId.Left(kVariantStemLength) : profileId;
    while (section.variantCounter < kMaxVariantCounter) {
        CString id;
        id.Format("%s_%02d", stem.GetString(), section.variantCounter++);
        // Cut to the width of a profile id field.
        id = id.Left(kQrvProfileIdWidth);
        if (!IsProfileIdTaken(section.context.profiles, id)) return id;
    }
    // Reached once the counter hits kMaxVariantCounter; the caller then leaves the operation out.
    return CString();
}

// Appends after the target's existing points, so a taxi gets the departure's points and then the
// approach's; points beyond kMaxHeldPoints are dropped.
void CopyPoints(const QrvProfileItem& from, QrvProfileItem& to) {
    for (int i = 0; i < from.pointCount && to.pointCount < QrvProfileItem::kMaxHeldPoints; ++i) {
        const auto src = static_cast<std::size_t>(i);
        const auto dst = static_cast<std::size_t>(to.pointCount++);
        to.distances[dst] = from.distances[src];
        to.altitudes[dst] = from.altitudes[src];
        to.speeds[dst] = from.speeds[src];
        to.modes[dst] = from.modes[src];
    }
}

// The heading goes into delta as RealFormat13 text; ReadTrackBlock reads it back from there, so
// the turns start from the rounded value the row stores.
CTTrack TrackRow(char kind, const CString& runway, const CString& trackId, double heading,
                 std::uint8_t flags) {
    CTTrack row(flags, true);
    row.runway = runway;
    row.operation = QrvOperationCode(kind);
    row.SetTrackId(trackId);
    row.subTrack = '0';
    row.trackType = airport::VectorsLetter();
    row.delta = QrvFormatted(core::RealFormat13, heading, false);
    row.Normalize(true);
    return row;
}

// Segment `number` of the track, its lengths in kilometres in a metric study.
bool WriteSegment(CTrackSegDoc& segments, const CTTrack& track, int number,
                  const QrvSegment& segment, bool metric) {
    // 'S' is type 0 (straight), 'L' type 1, and any other letter type 2. In a metric study a
    // straight's param1 and every segment's param2 are multiplied by kKmPerNmi, e.g. 2 becomes 2 ×
    // kKmPerNmi; a turn's param1 is kept as read.
    const int type = segment.type == 'S' ? 0 : segment.type == 'L' ? 1 : 2;
    const bool straight = type == 0;
    const double scale = metric ? core::units::kKmPerNmi : 1.0;
    CTTrackSeg row(SectionRecordFlags(metric), false);
    row.runway = track.runway;
    row.SetTrackParts(track);
    row.SetNumber(CString(std::to_string(number)));
    row.segType = segment.type;
    row.param1 =
        QrvFormatted(airport::FirstParamFormat(type),
                     straight ? segment.param1 * scale : segment.param1, metric && straight);
    row.param2 =
        QrvFormatted(airport::SecondParamFormat(type), segment.param2 * scale, metric && !straight);
    row.Normalize(true);
    // True only when AddRecord returns 0; any other result counts the segment as skipped in the
    // caller.
    return segments.AddRecord(nullptr, &row, TRUE, FALSE) == 0;
}

// A profile made from `item` for other headings: its points (a taxi's after the
// departure's), the headings of its kind from the operation. None when no id is left.
QrvProfileItem* NewVariant(QrvSection& section, const QrvProfileItem& item,
                           const QrvProfileItem* departure, const CString& base,
                           const CString& profileId, const std::array<CString, 4>& headings) {
    const char kind = section.kind;
    const CString id = NewVariantId(section, profileId);
    if (id.IsEmpty()) return nullptr;
    CString key;
    key.Format("%c_%s", kind, id.GetString());
    // The key carries the section's kind letter, and variantOf holds the base key, which is how
    // ChooseProfile finds this variant again for the same headings.
    auto* variant = new QrvProfileItem(key, &section.context.profiles);
    variant->variantOf = base;
    variant->profileId = id;
    variant->operation = QrvOperationCode(kind);
    variant->stage = item.stage;
    variant->weight = item.weight;
    variant->useDirectivity = item.useDirectivity;
    variant->useTrack = 'N';
    variant->headings = item.headings;
    // Only the headings of this kind are replaced: a takeoff sets 0..1, a landing 2..3, a taxi all
    // four; the rest keep the item's values.
    const std::size_t first = kind == kQrvLandings ? 2 : 0;
    const std::size_t count = kind == kQrvTaxis ? 4 : 2;
    for (std::size_t i = first; i < first + count; ++i) variant->headings[i] = headings[i];
    if (departure != nullptr) CopyPoints(*departure, *variant);
    CopyPoints(item, *variant);
    return variant;
}

// The row is built as a helicopter operation first so its Normalize formats the fields, then
// copied field by field into the common flight row the table stores.
operations::CTFlightOp StoredOperationRow(const QrvOperationItem& op) {
    operations::CTHeloOp helo(core::kRecordUserData, false);
    helo.SetAircraft(op.helicopter);
    helo.opCode = op.operation;
    helo.profile = op.profileId;
    helo.stage = op.stage;
    helo.runway = op.runway;
    helo.track = op.track;
    helo.day = operations::CountText(op.day);
    helo.evening = operations::CountText(op.evening);
    helo.night = operations::CountText(op.night);
    helo.Normalize(true);
    // The helicopter flight table keeps the common flight rows.
    operations::CTFlightOp row(core::kRecordUserData, false);
    row.SetAircraft(helo.Aircraft());
    row.opCode = helo.opCode;
    row.profile = helo.profile;
    row.stage = helo.stage;
    row.runway = helo.runway;
    row.track = helo.track;
    row.day = helo.day;
    row.evening = helo.evening;
    row.night = helo.night;
    return row;
}

}  // namespace

// On entry the cursor is on the section keyword; each following TRACK line starts a block that
// ReadTrackBlock consumes, leaving the cursor on the block's last line. Operations are stored only
// after every track is read, and the result is always 1.
int QrvReader::ReadTracksAndOperations(char kind, int* cursor, QrvImportContext& context,
                                       const QrvSectionTables& tables,
                                       core::SortedKeyArray* trackList) {
    QrvSection section(kind, context, tables, trackList);
    const std::vector<CString>& lines = context.lines;
    while (*cursor + 1 < static_cast<int>(lines.size()) &&
           QrvFirstWord(lines[*cursor + 1]) == "TRACK") {
        ++*cursor;
        ReadTrackBlock(section, cursor, lines);
    }
    WriteOperations(section);
    return 1;
}

void QrvReader::ReadTrackBlock(QrvSection& section, int* cursor,
                               const std::vector<CString>& lines) {
    const QrvTrackLine line = ParseQrvTrackLine(section.kind, QrvWords(lines[*cursor]));
    // A TRACK line without a track id or helipad is counted as skipped; the section then ends at
    // the next non-TRACK line, and the main walk counts the block's other lines as skipped or, for
    // OPER lines, left out.
    if (line.trackId.empty() || line.runway.empty()) {
        ++m_skipped;
        return;
    }
    // The id is cut to its field width and normalized for the tables; the track item below keeps
    // the file's text as its key.
    const CString trackId = airport::NormalizedId(QrvField(line.trackId, airport::kTrackIdWidth),
                                                  airport::kTrackIdWidth);
    const CString runway =
        airport::NormalizedId(QrvField(line.runway, kQrvRunwayIdWidth), airport::kEndIdWidth);
    auto* track = new QrvTrackItem(line.trackId.c_str(), section.trackList);
    section.tracks.push_back(track);
    ++m_usable;

    const bool metric = StudyIsMetric();
    CTTrack row = TrackRow(section.kind, runway, trackId, line.heading, SectionRecordFlags(metric));
    CTrackDoc* tracks = section.tables.tracks;
    CTrackSegDoc* segments = section.tables.segments;
    CString key;
    row.GetKey(key);
    // An existing track row is kept as it is; only a key not yet stored adds one.
    if (tracks != nullptr && tracks->FindRecord(key) == nullptr)
        tracks->AddRecord(nullptr, &row, TRUE, FALSE);
    // Segments of an earlier import above the new count would stay part of the track.
    if (segments != nullptr) {
        const CTTrackSeg old = CTrackSegDoc::TrackBound(row);
        segments->DeleteRecordsWithKey(segments, &old, TRUE, nullptr);
    }

    // The turns start from the heading as the track row keeps it.
    double heading = std::atof(row.delta);
    track->startHeading = heading;
    int number = 0;
    // Each next line is looked at before it is taken, so the OPER, TRACK or keyword line that ends
    // the list stays for the loops that follow.
    while (*cursor + 1 < static_cast<int>(lines.size())) {
        const std::vector<std::string> words = QrvWords(lines[*cursor + 1]);
        if (EndsSegmentLines(QrvWord(words, 0))) break;
        ++*cursor;
        // Blank lines are consumed without a skip count.
        if (words.empty()) continue;
        const std::optional<QrvSegment> segment =
            ParseQrvSegment(words, heading, section.context.lengthUnit);
        // The number rises only for a parsed segment with a table to take it, so lines that fail
        // to parse leave no gap; a failed write still uses its number.
        if (!segment || segments == nullptr ||
            !WriteSegment(*segments, row, ++number, *segment, metric))
            ++m_skipped;
    }
    track->endHeading = heading;

    while (*cursor + 1 < static_cast<int>(lines.size()) &&
           QrvFirstWord(lines[*cursor + 1]) == "OPER") {
        ++*cursor;
        // One-based number of the OPER line, taken before ParseQrvOperLine is given the cursor and
        // may move it past the lines that follow.
        const int line = *cursor + 1;
        ReadOperation(section, *track, ParseQrvOperLine(section.kind, cursor, lines), runway,
                      trackId, line);
    }
}

void QrvReader::ReadOperation(QrvSection& section, QrvTrackItem& track, const QrvOperLine& oper,
                              const CString& runway, const CString& trackId, int line) {
    const CString helicopter = airport::NormalizedId(
        QrvField(oper.helicopter, kQrvHelicopterIdWidth), kQrvHelicopterIdWidth);
    // Landings name their profile on the OPER line; takeoffs and taxis get it from the AIRCRAFT
    // section's stage table, keyed by helicopter and the stage word's first character.
    CString profileId;
    if (section.kind == kQrvLandings) {
        profileId = QrvField(oper.profileId, kQrvProfileIdWidth);
    } else if (!oper.stageWord.empty()) {
        const auto* stage = dynamic_cast<const QrvStageItem*>(section.context.stageTable.FindText(
            QrvStageKey(oper.helicopter.c_str(), oper.stageWord[0])));
        if (stage != nullptr) profileId = stage->profile;
    }
    // Every operation line passed over is told with its reason.
    const std::string where =
        "line " + std::to_string(line) + (oper.helicopter.empty() ? "" : ", " + oper.helicopter);
    // The checks run in this order, and each leaves the operation out with a single reason; a
    // left-out line never reaches m_usable.
    if (oper.helicopter.empty()) {
        m_leftOut.push_back(where + ": it names no helicopter");
        return;
    }
    if (section.kind == kQrvLandings && profileId.IsEmpty()) {
        m_leftOut.push_back(where + ": it names no profile");
        return;
    }
    if (oper.headingsMissing) {
        m_leftOut.push_back(where + ": no heading line follows it");
        return;
    }
    // The count field would take a count beyond it as its bound.
    for (double count : {oper.day, oper.night}) {
        // The first count the field cannot hold ends the check; %g prints it as read, e.g. 1e+06.
        if (operations::OpsCountFormat().CheckRange(&count, false, false)) continue;
        char shown[32];
        std::snprintf(shown, sizeof shown, "%g", count);
        m_leftOut.push_back(where + ": its count " + shown + " lies beyond its field");
        return;
    }
    // A takeoff or taxi whose stage gave no profile reaches LeftOutReason with an empty id, which
    // then names the stage.
    const CString flown =
        profileId.IsEmpty() ? CString() : ChooseProfile(section, oper, helicopter, profileId);
    if (flown.IsEmpty()) {
        m_leftOut.push_back(where + ": " + LeftOutReason(section, oper, profileId));
        return;
    }
    ++m_usable;
    const char code = QrvOperationCode(section.kind);
    CString id;
    // The id joins helicopter, operation code, flown profile, the literal '1', runway and track
    // with "_", so OPER lines agreeing on all of these add into one operation.
    id.Format("%s_%c_%s_%c_%s_%s", helicopter.GetString(), code, flown.GetString(), '1',
              runway.GetString(), trackId.GetString());
    auto* op = dynamic_cast<QrvOperationItem*>(section.operations.FindText(id));
    if (op == nullptr) {
        op = new QrvOperationItem(id, &track.Operations());
        section.operations.Add(op);
        op->helicopter = helicopter;
        op->operation = code;
        op->profileId = flown;
        op->runway = runway;
        op->track = trackId;
        op->headings = oper.headings;
        // A landing's track headings are both the track's end heading; takeoffs and taxis span
        // start to end.
        op->trackHeadings = {section.kind == kQrvLandings ? track.endHeading : track.startHeading,
                             track.endHeading};
    }
    // Counts add up across duplicate lines, while the headings stay those of the first line.
    op->day += oper.day;
    op->night += oper.night;
}

// Rebuilds why ChooseProfile gave no profile, testing in the order it can fail: no stage profile,
// a missing TAKEOFF or APPROACH item, a refused code, an approach already written as a landing,
// else a failed write.
std::string QrvReader::LeftOutReason(QrvSection& section, const QrvOperLine& oper,
                                     const CString& profileId) const {
    const char kind = section.kind;
    const std::string id = profileId.str();
    if (id.empty())
        return "the AIRCRAFT section gives no profile for its stage " + oper.stageWord.substr(0, 1);
    core::SortedKeyArray& profiles = section.context.profiles;
    const QrvProfileItem* departure = FindProfileItem(profiles, 'D', profileId);
    const QrvProfileItem* approach = FindProfileItem(profiles, 'A', profileId);
    if (kind == kQrvTaxis && (departure == nullptr || approach == nullptr))
        return "a taxi flies a TAKEOFF and an APPROACH profile " + id + ", and the file lacks " +
               (departure == nullptr ? "the TAKEOFF one" : "the APPROACH one");
    if (kind == kQrvTakeoffs && departure == nullptr)
        return "the file has no TAKEOFF profile " + id;
    if (kind == kQrvLandings && approach == nullptr)
        return "the file has no APPROACH profile " + id;
    // A taxi reports on its approach; both items exist once this point is reached.
    const QrvProfileItem* item = kind == kQrvTakeoffs ? departure : approach;
    if (!item->refusedCodes.IsEmpty()) return "its profile " + id + " is refused";
    if (kind == kQrvTaxis && approach->WrittenAs('A'))
        return "its APPROACH profile " + id + " is flown by a landing, so no taxi can fly it";
    return "its profile " + id + " could not be written";
}

CString QrvReader::ChooseProfile(QrvSection& section, const QrvOperLine& oper,
                                 const CString& helicopter, const CString& profileId) {
    core::SortedKeyArray& profiles = section.context.profiles;
    const char kind = section.kind;
    const bool taxi = kind == kQrvTaxis;
    const std::array<CString, 4> headings = HeadingTexts(oper.headings);
    // Taxis fly the departure's takeoff and the approach's landing.
    QrvProfileItem* departure = FindProfileItem(profiles, 'D', profileId);
    QrvProfileItem* approach = FindProfileItem(profiles, 'A', profileId);
    QrvProfileItem* item = taxi ? approach : kind == kQrvLandings ? approach : departure;
    if (item == nullptr || (taxi && departure == nullptr)) return CString();
    // Set before any write, so every row written from this item, or from variants copied from it,
    // carries 'N'.
    item->useTrack = 'N';
    // The first operation that flies an unwritten profile sets its headings and so always fits;
    // later ones with other headings need a variant.
    if (!item->written) {
        item->headings = headings;
        if (taxi) departure->headings = headings;
    }
    // Writes the chosen id for this helicopter and gives it back, or an empty id when the write
    // fails.
    const auto write = [&](const CString& id) {
        const bool ok = taxi
                            ? WriteTaxiProfileAndSteps(&profiles, section.tables, id, helicopter)
                            : WriteProfileAndSteps(kind, &profiles, section.tables, id, helicopter);
        return ok ? id : CString();
    };
    // A taxi must match the departure's takeoff headings and the approach's landing headings; the
    // other kinds compare only their own pair.
    const bool itemFits =
        taxi ? SameHeadings(*departure, headings, 0, 1) && SameHeadings(*approach, headings, 2, 3)
        : kind == kQrvLandings ? SameHeadings(*item, headings, 2, 3)
                               : SameHeadings(*item, headings, 0, 1);
    if (itemFits) return write(profileId);

    // A variant made from this profile for these headings, or a new one.
    CString base;
    base.Format("%c_%s", kind, profileId.GetString());
    // An existing variant of this base is reused only when all four of its headings match the
    // operation's.
    for (int i = 0; i < profiles.GetCount(); ++i) {
        const auto* variant = dynamic_cast<const QrvProfileItem*>(profiles.GetAt(i));
        if (variant != nullptr && variant->variantOf == base &&
            SameHeadings(*variant, headings, 0, 3))
            return write(variant->profileId);
    }
    // A taxi's variant gets the departure's points ahead of the approach's; without a free id the
    // operation is left out.
    const QrvProfileItem* variant =
        NewVariant(section, *item, taxi ? departure : nullptr, base, profileId, headings);
    return variant != nullptr ? write(variant->profileId) : CString();
}

void QrvReader::WriteOperations(const QrvSection& section) {
    auto* studyApp = dynamic_cast<CStudyApp*>(AfxGetApp());
    // A case's table opened for nothing would bring new files with it when the study is saved.
    const bool none =
        std::all_of(section.tracks.begin(), section.tracks.end(),
                    [](QrvTrackItem* track) { return track->Operations().GetCount() == 0; });
    // Nothing is written when the application is not a study app or no track of the section holds
    // an operation, which includes a section with no tracks.
    if (studyApp == nullptr || none) return;
    // Each selected case receives every operation of the section; a case whose table does not open
    // is passed over.
    for (const CString& caseName : m_options.selectedCases) {
        CHOpsFltDoc* operations = CaseOperations(*studyApp, caseName);
        if (operations == nullptr) continue;
        for (QrvTrackItem* track : section.tracks) {
            const core::SortedKeyArray& ops = track->Operations();
            for (int i = 0; i < ops.GetCount(); ++i) {
                const auto* op = dynamic_cast<const QrvOperationItem*>(ops.GetAt(i));
                if (op == nullptr) continue;
                operations::CTFlightOp row = StoredOperationRow(*op);
                CString key;
                row.GetKey(key);
                core::CDbfObj* stored = operations->FindRecord(key);
                // A new key is added; a stored one is replaced only when the user agrees, and the
                // new row takes over the stored record's source link.
                if (stored == nullptr) {
                    operations->AddRecord(nullptr, &row, TRUE, FALSE);
                } else if (ReplacesStoredOperations()) {
                    app::SetSourceLink(&row, stored);
                    operations->UpdateRecord(nullptr, &row, TRUE, FALSE);
                }
            }
        }
    }
}

bool QrvReader::ReplacesStoredOperations() {
    // Asked at most once per file read, at the first stored row found; ReadQrvFile resets the
    // state to kUnasked, and the answer then holds for every later case and section.
    if (m_storedRows == StoredRows::kUnasked) {
        const int answer = core::ShowMessageBox(
            "Operations of this file are already stored in the selected cases.\nDo you want to "
            "replace them?",
            "Import QRV File", nullptr, MB_YESNO | MB_ICONQUESTION);
        // Any answer but Yes keeps the stored rows.
        m_storedRows = answer == IDYES ? StoredRows::kReplace : StoredRows::kKeep;
    }
    return m_storedRows == StoredRows::kReplace;
}

}  // namespace apx::import
