/*
 * Runs the spectral-class checks made before a noise run and reports only the first failure of
 * each, as a warning box and a result of 0 (1 when it passes). Each check opens the study
 * documents it needs through the current DocumentLists, walks the user noise identifiers in key
 * order with ForEachGroup, and closes a document it opened itself once the check passes. The
 * operations check shares one RunRecords between its civil and military passes, so the flown
 * airplanes of each scenario and the user profile points and steps are each read at most once per
 * run. The user-spectra check parses the study's spectra file line by line into UserSpectrum
 * values and looks each non-standard class number up there.
 */
#include "apx/noise/spectral_checks.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/acft_sub_doc.h"
#include "apx/aircraft/acft_sub_record.h"
#include "apx/aircraft/mil_acft_doc.h"
#include "apx/app/doc_lists.h"
#include "apx/app/study/study_services.h"
#include "apx/core/text/general_helpers.h"
#include "apx/noise/mil_noise_docs.h"
#include "apx/noise/noise_group_doc.h"
#include "apx/noise/noise_group_record.h"
#include "apx/profiles/proc_step_record.h"
#include "apx/profiles/profile_point_record.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/string_source.h"

namespace apx::noise {
namespace {

namespace fs = std::filesystem;
using app::DocumentLists;

// ReadUserSpectra cuts every line to this many characters before ParseLine sees it, so anything
// past it is never read.
constexpr std::size_t kLineLength = 254;
// Indexed by the position of an operation letter in kOpLetters: D Departure, A Approach, T
// Touch-and-go, V Overflight, F Circuit; both lists must keep the same order and length.
constexpr const char* kOpNames[] = {"Departure", "Approach", "Touch-and-go", "Overflight",
                                    "Circuit"};
constexpr const char* kOpLetters = "DATVF";
// The calculated operations flight writes into each case folder.
constexpr const char* kCalcOpsTable = "ops_calc.dbf";

// Drops the trailing blanks of a fixed-width field, so padded keys and names read the same in
// messages and in lookups of the flown-airplane sets.
std::string Trimmed(const CString& text) {
    CString out = text;
    out.TrimRight();
    return out.str();
}

void Warn(const std::string& text, const char* caption) {
    core::ShowMessageBox(text.c_str(), caption, nullptr, MB_OK | MB_ICONWARNING);
}

// A letter separates numbers as a blank does, so "80.1A79.5" gives two levels; '\r' is listed
// because the file is read in binary mode and keeps the CR of a CR LF line.
bool IsNumberEnd(char c) {
    return c == ' ' || c == '\r' || c == '\n' || std::isalpha(static_cast<unsigned char>(c));
}

// Parses one spectrum line: an optional prefix up to the first '/', the class number, an optional
// mode letter, then up to kSpectrumBands levels. For "x/201 A 80.1 79.5" this gives number 201,
// mode 'A', levels 80.1 and 79.5, and kMissingLevel in the other 22 bands.
UserSpectrum ParseLine(const std::string& line) {
    UserSpectrum spectrum;
    spectrum.levels.fill(kMissingLevel);
    const std::size_t slash = line.find('/');
    // Without a '/', the number is read from the start of the line; strtol skips any leading
    // blanks itself.
    std::size_t at = slash == std::string::npos ? 0 : slash + 1;
    char* end = nullptr;
    const long number = std::strtol(line.c_str() + at, &end, 10);
    // No digits where the number should be: the line yields number -1 and all bands missing, so
    // FindSpectrum never matches it for a class number of 0 or more.
    if (end == line.c_str() + at) return spectrum;
    spectrum.number = static_cast<int>(number);
    // Resumes right after the digits strtol consumed, so in "201A 80" the 'A' directly after the
    // number is taken as the mode.
    at = static_cast<std::size_t>(end - line.c_str());
    while (at < line.size() && line[at] == ' ') ++at;
    // Only the first non-blank character after the number can be the mode; if it is a digit the
    // mode stays '\0' and that digit starts the first level.
    if (at < line.size() && std::isalpha(static_cast<unsigned char>(line[at])))
        spectrum.mode = line[at++];
    int band = 0;
    // Levels past the 24th are ignored; a line with fewer leaves the rest at kMissingLevel, which
    // makes IsComplete false.
    while (at < line.size() && band < kSpectrumBands) {
        // Skips every separator, a letter after the mode included, one character at a time.
        if (IsNumberEnd(line[at])) {
            ++at;
            continue;
        }
        std::size_t stop = at;
        while (stop < line.size() && !IsNumberEnd(line[stop])) ++stop;
        // A number ends at a blank, a letter or the end of the line, CR LF or LF alike.
        spectrum.levels[static_cast<std::size_t>(band++)] =
            std::atof(line.substr(at, stop - at).c_str());
        // The scan continues at the separator that ended the token, so a number running to the end
        // of the line ends the loop.
        at = stop;
    }
    return spectrum;
}

// The open study-level document of a class, or the one opened now (`opened` set).
CStaticDoc* StudyDocument(const char* docClass, bool& opened) {
    // `opened` is reset first, so it is false on every early null return and Close then leaves
    // nothing to do.
    opened = false;
    DocumentLists* lists = DocumentLists::Current();
    if (lists == nullptr) return nullptr;
    const CRuntimeClass* cls = CRuntimeClass::FromName(docClass);
    if (cls == nullptr) return nullptr;
    int wasOpened = 0;
    CStaticDoc* doc = lists->OpenDocumentByClass(app::kListStudy, cls, nullptr, &wasOpened);
    // Records whether OpenDocumentByClass opened the document just now, so only a document this
    // check opened is closed again.
    opened = wasOpened != 0;
    return doc;
}

// A document the user already had open stays open; only one opened by StudyDocument for the check
// is closed, together with its dependants.
void Close(CStaticDoc* doc, bool opened) {
    if (doc != nullptr && opened && DocumentLists::Current() != nullptr)
        DocumentLists::Current()->CloseDocWithDependants(doc);
}

// Every stored noise identifier of a document in key order.
void ForEachGroup(const CStaticDoc& doc, const std::function<bool(const CNoiseGroup&)>& visit) {
    std::vector<CString> keys;
    doc.GetKeyList(keys, 1);
    // Records that are not CNoiseGroup are skipped; a visitor returning false stops the walk at
    // once, which is how the checks stop at their first failure.
    for (const CString& key : keys)
        if (const auto* group = dynamic_cast<const CNoiseGroup*>(doc.FindRecord(key));
            group != nullptr)
            if (!visit(*group)) return;
}

// ---- Class none

int CheckNone(const char* docClass, bool military) {
    bool opened = false;
    CStaticDoc* doc = StudyDocument(docClass, opened);
    if (doc == nullptr) return 1;
    int result = 1;
    ForEachGroup(*doc, [&](const CNoiseGroup& g) {
        // Only records flagged as user data are checked, so records without that flag never fail.
        if (!g.HasFlag(core::kRecordUserData)) return true;
        // A civil identifier ignores its afterburner class; for example a military one with
        // approach 0, departure 0 and afterburner 101 passes, while the same classes on a civil
        // one fail.
        const bool none = g.approach == 0 && g.departure == 0 && (!military || g.afterburner == 0);
        if (!none) return true;
        const std::string opening =
            military ? "All three Spectral Class types for the noise identifier \""
                     : "Both Spectral Class types for the noise identifier \"";
        Warn(opening + g.GetKey().str() + "\" cannot be assigned to Spectral Class \"000_None\".",
             "Input Error");
        // The first failing identifier ends the walk, so at most one warning is shown per call.
        result = 0;
        return false;
    });
    // On failure the document is left as it is and only the 0 is returned.
    if (result == 1) Close(doc, opened);
    return result;
}

// ---- Operations

struct Classes {
    // The class numbers of the approach, departure and afterburner modes; 0 stands for "000_None".
    int approach, departure, afterburner;
};

// The name of the first failing operation, or null.
const char* FailingOperation(char op, char npdMode, const Classes& c, bool military,
                             bool* departureWording) {
    // An approach class of 0 fails approach, circuit and touch-and-go; a departure class of 0
    // fails departure, circuit, touch-and-go and an approach flown in mode 'D'; a military
    // afterburner class of 0 fails overflight or mode 'X'. The rules are tried in this order.
    const auto fails = [&] {
        if (c.approach == 0 && (op == 'A' || op == 'F' || op == 'T')) return true;
        if (c.departure == 0 &&
            (op == 'D' || op == 'F' || op == 'T' || (op == 'A' && npdMode == 'D')))
            return true;
        return military && c.afterburner == 0 && (op == 'V' || npdMode == 'X');
    };
    if (!fails()) return nullptr;
    // strchr also finds the terminating '\0' of kOpLetters, so a zero op letter is rejected
    // separately below; letters outside the list give no failure.
    const char* letter = std::strchr(kOpLetters, op);
    if (letter == nullptr || op == '\0') return nullptr;
    *departureWording = op == 'A' && c.departure == 0 && c.approach != 0;
    return kOpNames[letter - kOpLetters];
}

using Rows = std::vector<std::unique_ptr<core::CTDbfObj>>;

// The user rows (flag 0x01) of a study table; a table opened for this is closed again.
Rows UserRows(const char* docClass) {
    // Rows are owned by the returned vector through unique_ptr, so closing the document right
    // after GetRecords leaves them usable.
    Rows rows;
    bool opened = false;
    CStaticDoc* doc = StudyDocument(docClass, opened);
    if (doc == nullptr) return rows;
    doc->GetRecords(nullptr, rows, nullptr);
    Close(doc, opened);
    // Rows without the user-data flag are dropped only after loading, so the result holds user
    // rows alone.
    std::erase_if(rows, [](const auto& row) { return !(row->GetFlags() & core::kRecordUserData); });
    return rows;
}

// What the operations check reads once per run, when first needed: the airplanes each
// selected scenario flies and the user points and steps of the study.
class RunRecords {
public:
    // Keeps a reference to the scenarios, which must outlive this object, and starts with one
    // unloaded flown set per scenario.
    explicit RunRecords(const std::vector<ScenarioOperations>& scenarios)
        : m_scenarios(scenarios), m_flown(scenarios.size()) {}

    const std::vector<ScenarioOperations>& Scenarios() const { return m_scenarios; }
    // The first call for a scenario merges the first fields of the calculated operations table of
    // each of its case folders into one set; later calls only look up the trimmed airplane key.
    bool Flies(std::size_t scenario, const CString& airplane) {
        std::optional<std::set<std::string>>& flown = m_flown[scenario];
        if (!flown) {
            flown.emplace();
            for (const platform::FolderHandle& folder : m_scenarios[scenario].caseFolders)
                flown->merge(app::TableFirstFields(folder, kCalcOpsTable));
        }
        return flown->count(Trimmed(airplane)) != 0;
    }
    const Rows& CivilPoints() { return Loaded(m_civilPoints, "CProfilePtDoc"); }
    const Rows& MilitaryPoints() { return Loaded(m_militaryPoints, "CMilProfilePtDoc"); }
    const Rows& Steps() { return Loaded(m_steps, "CProcStepDoc"); }

private:
    // Loads a table's user rows on first use; an empty result is kept too, so an empty table is
    // not read twice.
    static const Rows& Loaded(std::optional<Rows>& rows, const char* docClass) {
        if (!rows) rows = UserRows(docClass);
        return *rows;
    }

    const std::vector<ScenarioOperations>& m_scenarios;
    std::vector<std::optional<std::set<std::string>>> m_flown;
    std::optional<Rows> m_civilPoints, m_militaryPoints, m_steps;
};

// One airplane in one scenario, with the classes of the identifier it flies under; `scenario` only
// names the case in the message.
struct OperationCheck {
    bool military;
    std::string scenario;
    CString noiseId;
    CString airplane;
    Classes classes;

    // Shows the error for the operation and returns 0 so callers can return its result directly.
    int Fail(const char* op, bool departureWording) const {
        const std::string phrase =
            departureWording ? "Departure Spectral class for for the noise id \""
                             : "Spectral class for this operation mode for the noise id \"";
        Warn(std::string(op) + " Operations for the aircraft \"" + Trimmed(airplane) +
                 "\" have been defined in case \"" + Trimmed(scenario.c_str()) + "\".\nThe " +
                 phrase + Trimmed(noiseId) +
                 "\" has been assigned to Spectral Class \"000_None\".\n" +
                 "Please assign a valid spectral class for this operation prior to running the "
                 "case.",
             "Error");
        return 0;
    }

    // The user points and steps of the airplane against its classes.
    int CheckRecords(RunRecords& records) const {
        // Civil points first, military points only for a military identifier, then the steps,
        // which are checked for both families; the first failure ends the check.
        if (CheckPoints(records.CivilPoints()) == 0) return 0;
        if (military && CheckPoints(records.MilitaryPoints()) == 0) return 0;
        return CheckSteps(records.Steps());
    }

    int CheckPoints(const Rows& rows) const {
        for (const auto& row : rows) {
            const auto* point = dynamic_cast<const profiles::CTProfilePt*>(row.get());
            // Rows of other airplanes are skipped by comparing the row's aircraft with `airplane`
            // as they stand.
            if (point == nullptr || point->Aircraft() != airplane) continue;
            bool wording = false;
            if (const char* op =
                    FailingOperation(point->opCode, point->opMode, classes, military, &wording))
                return Fail(op, wording);
        }
        return 1;
    }

    int CheckSteps(const Rows& rows) const {
        for (const auto& row : rows) {
            const auto* step = dynamic_cast<const profiles::CTProcStep*>(row.get());
            if (step == nullptr || step->Aircraft() != airplane) continue;
            // A decelerating approach step flies on departure thrust.
            const char mode = step->opCode == 'A' && step->stepType == 'B' ? 'D' : 'A';
            bool wording = false;
            // Steps are checked as civil, with an afterburner class of 1, so the afterburner rule
            // never fails a step.
            if (const char* op = FailingOperation(step->opCode, mode,
                                                  Classes{classes.approach, classes.departure, 1},
                                                  false, &wording))
                return Fail(op, wording);
        }
        return 1;
    }
};

int CheckAirplane(RunRecords& records, const CNoiseGroup& group, const CString& airplane,
                  bool military) {
    const std::vector<ScenarioOperations>& scenarios = records.Scenarios();
    // Scenarios that do not fly the airplane are skipped; the first scenario that flies it and
    // fails returns 0 before later scenarios are read.
    for (std::size_t i = 0; i < scenarios.size(); ++i) {
        if (!records.Flies(i, airplane)) continue;
        const OperationCheck check{military, scenarios[i].name, group.GetKey(), airplane,
                                   Classes{group.approach, group.departure, group.afterburner}};
        if (check.CheckRecords(records) == 0) return 0;
    }
    return 1;
}

// The used equivalents of every substitution whose noise identifier is `noiseId`.
std::vector<CString> SubstitutedAirplanes(const CAcftSubDoc& subs, const CAcftDoc& airplanes,
                                          const CString& noiseId) {
    // Collects, from every stored substitution, the equivalents whose airplane record has
    // `noiseId` as its noise identifier.
    std::vector<CString> out;
    std::vector<CString> keys;
    subs.GetKeyList(keys, 1);
    for (const CString& key : keys) {
        const auto* stored = dynamic_cast<const aircraft::CAcftSub*>(subs.FindRecord(key));
        if (stored == nullptr) continue;
        // Works on a copy, so packing the equivalents leaves the stored record as it is;
        // PackEquivalents' result is taken as the count of leading equivalents to read.
        aircraft::CAcftSub packed(stored->GetFlags());
        packed.Copy(*stored);
        const int used = packed.PackEquivalents();
        for (int i = 0; i < used; ++i) {
            const CString& id = packed.equivalents[static_cast<std::size_t>(i)].id;
            // Equivalents with no airplane record are skipped.
            const auto* acft = dynamic_cast<const aircraft::CAcft*>(airplanes.FindRecord(id));
            if (acft != nullptr && acft->noiseId == noiseId) out.push_back(id);
        }
    }
    return out;
}

// Whether some rule can fail an operation of the identifier: a civil one has no
// afterburner rule.
bool MayFailOperations(const CNoiseGroup& g, bool military) {
    // An identifier whose classes are all nonzero cannot fail any rule of FailingOperation, so its
    // airplanes and scenarios are never read.
    return g.approach == 0 || g.departure == 0 || (military && g.afterburner == 0);
}

int CheckOpsFamily(RunRecords& records, bool military) {
    bool opened = false;
    CStaticDoc* groups = StudyDocument(military ? "CMilNoiseGroupDoc" : "CNoiseGroupDoc", opened);
    if (groups == nullptr) return 1;
    bool unused = false;
    auto* airplanes =
        dynamic_cast<CAcftDoc*>(StudyDocument(military ? "CMilAcftDoc" : "CAcftDoc", unused));
    auto* subs =
        military ? nullptr : dynamic_cast<CAcftSubDoc*>(StudyDocument("CAcftSubDoc", unused));
    int result = 1;
    ForEachGroup(*groups, [&](const CNoiseGroup& g) {
        if (!g.HasFlag(core::kRecordUserData) || !MayFailOperations(g, military)) return true;
        std::vector<CString> flown;
        if (airplanes != nullptr)
            airplanes->GetKeyList(flown, CNoiseGroupDoc::kNoiseCombo, g.GetKey());
        if (airplanes != nullptr && subs != nullptr)
            for (const CString& id : SubstitutedAirplanes(*subs, *airplanes, g.GetKey()))
                flown.push_back(id);
        for (const CString& airplane : flown)
            if (CheckAirplane(records, g, airplane, military) == 0) {
                result = 0;
                return false;
            }
        return true;
    });
    // On failure the identifier document stays as it is and the walk ends at the first failing
    // airplane.
    if (result == 1) Close(groups, opened);
    return result;
}

// ---- User spectra

std::set<int> StandardClasses() {
    // Class 0 ("000_None") counts as standard, so a zero class never needs the spectra file; the
    // set is rebuilt on each call.
    std::set<int> numbers = {0};
    for (SpectralKind kind :
         {SpectralKind::Approach, SpectralKind::Departure, SpectralKind::Afterburner})
        for (const SpectralClassEntry& entry : SpectralClasses(kind)) numbers.insert(entry.number);
    return numbers;
}

// The openings of the three messages of a mode; `notFoundNamesClass` puts the class number into
// the not-found message instead of the identifier.
struct ClassMessages {
    const char* noFile;
    const char* incomplete;
    const char* notFound;
    bool notFoundNamesClass;  // else the noise identifier
};

int CheckClass(int number, const CString& noiseId, const std::vector<UserSpectrum>* spectra,
               const std::string& fileName, const ClassMessages& m) {
    // Checks in this order: a standard class passes; no file fails; a matching complete spectrum
    // passes; an incomplete one or none fails.
    if (StandardClasses().count(number) != 0) return 1;
    const std::string cls = std::to_string(number);
    if (spectra == nullptr) {
        Warn(std::string(m.noFile) + noiseId.str() +
                 "\" does not match an APX Standard Spectral Class Identifier." +
                 " Non-APX Standard identifiers must be defined in the \"" + fileName + "\" file." +
                 " This file does not exist.",
             "Input Error");
        return 0;
    }
    // Only the first line with this number is used, so a later complete line cannot make up for an
    // incomplete earlier one.
    if (const UserSpectrum* found = FindSpectrum(*spectra, number)) {
        if (found->IsComplete()) return 1;
        Warn(std::string(m.incomplete) + cls +
                 "\" does not contain valid spectral data for all frequencies in \"" + fileName +
                 "\".",
             "Input Error");
        return 0;
    }
    Warn(std::string(m.notFound) + (m.notFoundNamesClass ? cls : noiseId.str()) +
             "\" is not located in the \"" + fileName + "\" file.",
         "Input Error");
    return 0;
}

}  // namespace

// A band counts as missing only when it equals kMissingLevel exactly, so a level of -100 given in
// the file also reads as missing.
bool UserSpectrum::IsComplete() const {
    for (double level : levels)
        if (level == kMissingLevel) return false;
    return true;
}

std::vector<UserSpectrum> ReadUserSpectra(const std::string& path) {
    std::vector<UserSpectrum> spectra;
    // A file that cannot be opened gives no lines and an empty result.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) spectra.push_back(ParseLine(line.substr(0, kLineLength)));
    return spectra;
}

const UserSpectrum* FindSpectrum(const std::vector<UserSpectrum>& spectra, int number) {
    for (const UserSpectrum& s : spectra)
        if (s.number == number) return &s;
    return nullptr;
}

int CheckSpectralClassNone() {
    // The military identifiers are checked only when the civil ones pass, so at most one warning
    // is shown.
    return CheckNone("CNoiseGroupDoc", false) && CheckNone("CMilNoiseGroupDoc", true) ? 1 : 0;
}

int CheckOpsSpectralClasses(const std::vector<ScenarioOperations>& scenarios) {
    // One RunRecords serves both passes, so the flown sets, points and steps read for the civil
    // identifiers are reused for the military ones.
    RunRecords records(scenarios);
    return CheckOpsFamily(records, false) && CheckOpsFamily(records, true) ? 1 : 0;
}

int CheckUserSpectra() {
    DocumentLists* lists = DocumentLists::Current();
    bool opened = false;
    CStaticDoc* groups = StudyDocument("CNoiseGroupDoc", opened);
    // Without document lists or a civil identifier document the check passes; military identifiers
    // are not part of this check.
    if (lists == nullptr || groups == nullptr) return 1;
    const std::string fileName = platform::loadString(IDS_USER_SPECTRA_NAME);
    // The study's spectra in any letter case, as the engines read them.
    const std::string path = platform::namedFilePath(lists->GetStudyPath(), fileName).string();
    std::error_code ec;
    std::vector<UserSpectrum> spectra;
    // An error while testing for the file counts as no file, so every non-standard class then gets
    // the no-file message.
    const bool exists = fs::exists(path, ec);
    if (exists) {
        // The file is opened once on its own so that an unreadable file fails with its own message
        // before any class is checked.
        if (!std::ifstream(path).is_open()) {
            Warn("Unable to open \"" + path + "\".", "Error");
            return 0;
        }
        spectra = ReadUserSpectra(path);
    }
    int result = 1;
    ForEachGroup(*groups, [&](const CNoiseGroup& g) {
        // A null pointer tells CheckClass that no file exists, which selects the no-file message.
        const std::vector<UserSpectrum>* file = exists ? &spectra : nullptr;
        // The approach class is checked before the departure class, and the first failure of
        // either ends the walk; the not-found message names the identifier for approach and the
        // class number for departure.
        if (CheckClass(g.approach, g.GetKey(), file, fileName,
                       {"The Approach Spectral Class Identifier for\"",
                        "The Approach Spectral Class identifier \"",
                        "The Approach Spectral Class Identifier for \"", false}) == 0 ||
            CheckClass(g.departure, g.GetKey(), file, fileName,
                       {"The Departure Spectral Class Identifier for\"",
                        "The foundDep Spectral Class identifier \"",
                        "The Departure Spectral Class Identifier \"", true}) == 0) {
            result = 0;
            return false;
        }
        return true;
    });
    if (result == 1) Close(groups, opened);
    return result;
}

}  // namespace apx::noise
