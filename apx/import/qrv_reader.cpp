#include "apx/import/qrv_reader.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "apx/aircraft/helo_doc.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/track_docs.h"
#include "apx/airport/track_seg_record.h"
#include "apx/app/doc_lists.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study/study_services.h"
#include "apx/app/study/study_settings.h"
#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/field_format.h"
#include "apx/import/qrv_text.h"
#include "apx/import/qrv_track_lines.h"
#include "apx/operations/helo_flight_ops_doc.h"
#include "apx/profiles/helo_proc_step_doc.h"
#include "apx/profiles/helo_profile_doc.h"
#include "apx/res/ids.h"
#include "platform/base/input_file.h"
#include "platform/base/message_sink.h"
#include "platform/qt/winapp.h"

namespace apx::import {

namespace {

// A QRV file is a few hundred lines; anything this large is not one.
constexpr std::uint64_t kMaxQrvFileBytes = 64u << 20;

CStudyApp* ReaderApp() { return dynamic_cast<CStudyApp*>(AfxGetApp()); }

bool IsOperationsSection(const std::string& word) {
    return word == "TAKEOFFS" || word == "LANDINGS" || word == "TAXIS";
}

// Whether the operations section whose keyword is at `cursor` holds a TRACK line with a
// track and a helipad: only then are the tables it writes opened.
bool HasTrackToWrite(char kind, int cursor, const std::vector<CString>& lines) {
    for (std::size_t i = static_cast<std::size_t>(cursor) + 1; i < lines.size(); ++i) {
        const std::vector<std::string> words = QrvWords(lines[i]);
        const std::string first = QrvWord(words, 0);
        if (first != "TRACK" && IsQrvKeyword(first)) return false;
        if (first != "TRACK") continue;
        const QrvTrackLine line = ParseQrvTrackLine(kind, words);
        if (!line.trackId.empty() && !line.runway.empty()) return true;
    }
    return false;
}

}  // namespace

namespace {

// The first words of the lines that carry the file's numbers; a point list goes on in lines
// that start with a number.
bool CarriesNumbers(const std::string& first) {
    for (const char* word : {"RW", "PF", "DISTANCES", "ALTITUDES", "SPEEDS", "STRAIGHT", "LEFT",
                             "RIGHT", "TRACK", "OPER", "GHDT", "GHDA"})
        if (first == word) return true;
    char* end = nullptr;
    std::strtod(first.c_str(), &end);
    return end != first.c_str();
}

// A word that reads whole as a number no study holds: "nan", "-inf", "1e999".
bool IsNonFiniteNumber(const std::string& word) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == '\0' && !std::isfinite(value);
}

// The words of a line that are lengths in the file's unit, with the field each goes into:
// a helipad's position, a straight leg's length and a turn's radius.
std::vector<std::pair<std::string, const core::RealFieldFormat*>> LengthWords(
    const std::vector<std::string>& words) {
    const std::string first = QrvWord(words, 0);
    if (first == "RW")
        return {{QrvWord(words, 2), &airport::CoordinateFormat()},
                {QrvWord(words, 3), &airport::CoordinateFormat()}};
    if (first == "STRAIGHT") return {{QrvWord(words, 1), &airport::DistanceFormat()}};
    if (first == "LEFT" || first == "RIGHT")
        return {{QrvWord(words, 3), &airport::DistanceFormat()}};
    return {};
}

// A length of the file beyond what its field holds: a field would take it as its bound.
bool IsBeyondField(const std::string& word, const core::RealFieldFormat& field,
                   const CString& lengthUnit) {
    double nmi = QrvCoordinateNmi(QrvNumber(word), lengthUnit);
    return !word.empty() && !field.CheckRange(&nmi, false, false);
}

std::string AtLine(std::size_t index) { return " (line " + std::to_string(index + 1) + ")"; }

}  // namespace

std::string QrvFileDamage(const std::vector<CString>& lines) {
    std::string lastKeyword;
    CString lengthUnit;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].str().find('\0') != std::string::npos) return "holds a NUL byte" + AtLine(i);
        const std::vector<std::string> words = QrvWords(lines[i]);
        const std::string first = QrvWord(words, 0);
        if (IsQrvKeyword(first)) lastKeyword = first;
        if (first == "FT." || first == "M." || first == "NM.")
            lengthUnit = first == "FT." ? "FEET" : first == "M." ? "METERS" : "NMI";
        if (!CarriesNumbers(first)) continue;
        for (const std::string& word : words)
            if (IsNonFiniteNumber(word))
                return "holds the number " + word + ", which is not finite" + AtLine(i);
        for (const auto& [word, field] : LengthWords(words))
            if (IsBeyondField(word, *field, lengthUnit))
                return "holds the length " + word + ", which lies beyond its field" + AtLine(i);
    }
    if (!lastKeyword.empty() && lastKeyword != "BEGIN." && lastKeyword != "END.")
        return "ends before its END. line";
    return std::string();
}

bool IsQrvKeyword(const std::string& word) {
    for (const char* keyword :
         {"BEGIN.", "END.", "FT.", "M.", "NM.", "RUNWAYS", "AIRCRAFT:", "PROFILES"})
        if (word == keyword) return true;
    return IsOperationsSection(word);
}

CString QrvStageKey(const CString& helicopter, char stageDigit) {
    CString key = helicopter.Left(kQrvHelicopterIdWidth);
    core::PadRight(key, kQrvHelicopterIdWidth, ' ');
    key += '_';
    key += stageDigit;
    return key;
}

int QrvReader::ReadQrvFile() {
    QrvImportContext context;
    return ReadQrvFile(context);
}

int QrvReader::ReadQrvFile(QrvImportContext& context) {
    m_skipped = 0;
    m_usable = 0;
    m_leftOut.clear();
    m_damage.clear();
    m_storedRows = StoredRows::kUnasked;
    ForgetOpenTables();
    CStudyApp* studyApp = ReaderApp();
    const platform::InputBytes input =
        m_options.inputFile.empty()
            ? platform::InputBytes{}
            : platform::readInputFile(m_options.inputFile, kMaxQrvFileBytes);
    if (!input.ok() || studyApp == nullptr || studyApp->GetOpenStudy() == nullptr) {
        core::ShowMessageBox("Cannot open QRV input file.", "ERROR", nullptr,
                             MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    context.lines = SplitQrvLines(input.bytes);
    // A cut or damaged file would be imported in part: refused before a table is opened.
    m_damage = QrvFileDamage(context.lines);
    if (!m_damage.empty()) return 0;
    context.lengthUnit.Empty();
    const std::vector<CString>& lines = context.lines;
    for (int cursor = 0; cursor < static_cast<int>(lines.size()); ++cursor) {
        const std::vector<std::string> words = QrvWords(lines[cursor]);
        const std::string first = QrvWord(words, 0);
        if (first.empty() || first == "BEGIN." || first == "END.") continue;
        if (first == "FT.")
            context.lengthUnit = "FEET";
        else if (first == "M.")
            context.lengthUnit = "METERS";
        else if (first == "NM.")
            context.lengthUnit = "NMI";
        else if (first == "RUNWAYS")
            ReadRunways(&cursor, lines, context.lengthUnit,
                        StudyTable<CRwyDoc>(*studyApp, IDR_RUNWAY_TEMPLATE),
                        StudyTable<CRwyEndDoc>(*studyApp, IDR_RWY_END_TEMPLATE));
        else if (first == "AIRCRAFT:")
            ReadAircraft(&cursor, context);
        else if (first == "PROFILES")
            ReadProfiles(QrvWord(words, 1).c_str(), &cursor, lines, context.lengthUnit,
                         &context.profiles);
        else if (IsOperationsSection(first))
            ReadOperationsSection(first, &cursor, context, *studyApp);
        else if (first == "OPER")
            m_leftOut.push_back("line " + std::to_string(cursor + 1) +
                                ": it stands outside a track's block");
        else
            ++m_skipped;
    }
    // A study that could not be saved has not taken the file (the save reported why).
    return studyApp->SaveStudy(nullptr) ? 1 : 0;
}

void QrvReader::ReadAircraft(int* cursor, QrvImportContext& context) {
    const std::vector<CString>& lines = context.lines;
    const int count = static_cast<int>(lines.size());
    CString helicopter;           // of the last AC line
    std::vector<CString> listed;  // by this block
    // The heading line below the keyword is passed over.
    int line = *cursor + 2;
    for (; line < count; ++line) {
        const std::vector<std::string> words = QrvWords(lines[line]);
        const std::string first = QrvWord(words, 0);
        const std::string second = QrvWord(words, 1);
        if (first == "AC") {
            helicopter = QrvField(second, kQrvHelicopterIdWidth);
            if (helicopter.IsEmpty()) {
                ++m_skipped;
                continue;
            }
            core::PadRight(helicopter, kQrvHelicopterIdWidth, ' ');
            context.helicopters.push_back(helicopter);
            listed.push_back(helicopter);
            ++m_usable;
        } else if (first == "STAGE") {
            if (helicopter.IsEmpty() || second.empty()) {
                ++m_skipped;
                continue;
            }
            auto* stage = new QrvStageItem(QrvStageKey(helicopter, second[0]), &context.stageTable);
            stage->profile =
                QrvField(second.size() > 2 ? second.substr(2) : std::string(), kQrvProfileIdWidth);
            stage->stageNumber = std::atoi(stage->profile);
        } else {
            break;
        }
    }
    // The line that ends the block is looked at by the walk: a section may follow at once.
    *cursor = line - 1;
    // Those of earlier blocks were copied with their block.
    CopyMissingHelicopters(listed);
}

void QrvReader::CopyMissingHelicopters(const std::vector<CString>& helicopters) {
    CStudyApp* studyApp = ReaderApp();
    CStudyDoc* study = studyApp != nullptr ? studyApp->GetOpenStudy() : nullptr;
    if (study == nullptr || helicopters.empty()) return;
    // The study's helicopter table takes the copies; the system data is opened only for
    // helicopters it lacks.
    const CHeloDoc* studyHelicopters = StudyTable<CHeloDoc>(*studyApp, IDR_HELO_TEMPLATE);
    if (studyHelicopters == nullptr) return;
    std::vector<CString> missing;
    for (const CString& id : helicopters)
        if (!studyHelicopters->HasKey(id)) missing.push_back(id);
    if (missing.empty()) return;
    int opened = 0;
    CStaticDoc* system = app::OpenSystemAircraftDoc(app::kListHelicopters, opened);
    if (system != nullptr) study->AddHelicoptersToStudy(missing);
    if (system != nullptr && opened != 0) {
        studyApp->CloseDocWithDependants(system);
        ForgetOpenTables();
    }
}

void QrvReader::ForgetOpenTables() {
    m_studyTables.clear();
    m_caseOperations.clear();
}

// Opened only when a section needs it: a table opened for nothing would be written as a new
// empty file when the study is saved.
CDocument* QrvReader::OpenStudyTable(CStudyApp& studyApp, unsigned templateId) {
    const auto known = m_studyTables.find(templateId);
    if (known != m_studyTables.end()) return known->second;
    CDocument* doc = studyApp.OpenDocumentById(app::kListStudy, templateId);
    m_studyTables[templateId] = doc;
    return doc;
}

CHOpsFltDoc* QrvReader::CaseOperations(CStudyApp& studyApp, const CString& caseName) {
    const auto known = m_caseOperations.find(caseName.str());
    if (known != m_caseOperations.end()) return known->second;
    auto* operations = dynamic_cast<CHOpsFltDoc*>(
        studyApp.OpenDocumentById(app::kListStudy, IDR_HELICOPTER_FLIGHT_OPERATIONS, caseName));
    m_caseOperations[caseName.str()] = operations;
    return operations;
}

void QrvReader::ReadOperationsSection(const std::string& word, int* cursor,
                                      QrvImportContext& context, CStudyApp& studyApp) {
    const char kind = word == "TAKEOFFS"   ? kQrvTakeoffs
                      : word == "LANDINGS" ? kQrvLandings
                                           : kQrvTaxis;
    core::SortedKeyArray* tracks = kind == kQrvTakeoffs   ? &context.takeoffTracks
                                   : kind == kQrvLandings ? &context.landingTracks
                                                          : &context.taxiTracks;
    // A section without a track to write opens none: its lines are passed over and counted.
    if (!HasTrackToWrite(kind, *cursor, context.lines)) {
        ReadTracksAndOperations(kind, cursor, context, QrvSectionTables{}, tracks);
        return;
    }
    QrvSectionTables tables;
    tables.tracks = StudyTable<CTrackDoc>(studyApp, IDR_TRACK_TEMPLATE);
    tables.segments = StudyTable<CTrackSegDoc>(studyApp, IDR_TRACK_SEGMENTS);
    tables.helicopters = StudyTable<CHeloDoc>(studyApp, IDR_HELO_TEMPLATE);
    tables.profiles = StudyTable<CHProfDoc>(studyApp, IDR_HELICOPTER_PROFILE_IDENTIFIERS);
    tables.steps = StudyTable<CHProcStepDoc>(studyApp, IDR_HELICOPTER_PROCEDURAL_PROFILES);
    ReadTracksAndOperations(kind, cursor, context, tables, tracks);
}

}  // namespace apx::import
