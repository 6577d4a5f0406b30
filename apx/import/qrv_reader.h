#pragma once
// The reader of a QRV input file, the text input of the QRV heliport noise model. It keeps
// the file's lines, walks them by their first word (unit lines, section keywords) and hands
// each section to its parser: RUNWAYS makes helipads, AIRCRAFT: adds the helicopters the
// study lacks from the system data and notes the profile of each stage, PROFILES gathers the
// profiles the operations will use, and TAKEOFFS, LANDINGS and TAXIS make helicopter tracks
// and the operations of the chosen cases, writing each profile an operation flies (with its
// steps) for the helicopter that flies it. The study is saved when the whole file is read.
//
// Lines the grammar cannot place are counted and left out; every operation line passed over
// (no helicopter or profile named, no heading line after it, outside a track's block, its
// profile missing or refused) is listed with its line and reason. A profile of more than 30
// points, or one that needs more than 99 steps, is refused with a message naming it.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "apx/import/qrv_items.h"
#include "platform/base/cstring.h"

class CRwyDoc;
class CRwyEndDoc;
class CTrackDoc;
class CTrackSegDoc;
class CHeloDoc;
class CHProfDoc;
class CHProcStepDoc;
class CHOpsFltDoc;
class CStudyApp;
class CDocument;

namespace apx::core {
class ApxMap;
}

namespace apx::import {

// What the import dialog hands the reader.
struct QrvImportOptions {
    std::string inputFile;
    // Lat/Long mode: degrees added to longitude (x) and latitude (y); X/Y mode: nautical
    // miles towards east and north.
    double xOffset = 0.0;
    double yOffset = 0.0;
    char offsetMode = kLatLongMode;
    std::vector<CString> selectedCases;

    static constexpr char kLatLongMode = 'Y';
    static constexpr char kXYMode = 'N';
};

// The study tables an operations section writes (any may be missing: nothing is written
// to it then).
struct QrvSectionTables {
    CTrackDoc* tracks = nullptr;
    CTrackSegDoc* segments = nullptr;
    CHeloDoc* helicopters = nullptr;
    CHProfDoc* profiles = nullptr;
    CHProcStepDoc* steps = nullptr;
};

struct QrvSection;
struct QrvOperLine;
struct QrvStep;
class QrvTrackItem;

class QrvReader {
public:
    explicit QrvReader(QrvImportOptions options) : m_options(std::move(options)) {}

    // Reads the input file into a context of its own: 1 when it was read and the study
    // saved, 0 when it cannot be opened ("Cannot open QRV input file." shown).
    int ReadQrvFile();
    // The same into `context`, which keeps what the sections gathered.
    int ReadQrvFile(QrvImportContext& context);

    // The RUNWAYS section from the line after `*cursor`: one helipad per RW line, placed by
    // the offset. Leaves the cursor on the last RW line. Always 1.
    int ReadRunways(int* cursor, const std::vector<CString>& lines, const CString& lengthUnit,
                    CRwyDoc* runways, CRwyEndDoc* runwayEnds);
    // The PROFILES section whose kind word is `word` ("APPROACH", "TAKEOFF"): its PF blocks
    // into `profiles`. Leaves the cursor on the last line of the last block. Always 1.
    int ReadProfiles(const CString& word, int* cursor, const std::vector<CString>& lines,
                     const CString& lengthUnit, core::SortedKeyArray* profiles);

    // A TAKEOFFS ('D'), LANDINGS ('A') or TAXIS ('T') section from the line after
    // `*cursor`: its tracks and segments into the study, its operations gathered into
    // `trackList` with the profiles they fly written, and the operations then added to every
    // selected case. Leaves the cursor on the section's last line. Always 1.
    int ReadTracksAndOperations(char kind, int* cursor, QrvImportContext& context,
                                const QrvSectionTables& tables, core::SortedKeyArray* trackList);

    // The profile row and steps of the approach or departure profile keyed by `kind`, "_"
    // and `profileId`, for `helicopter` (padded to 12). True when the helicopter has the
    // profile: now or from before. False when there is no such profile or it is refused
    // (more steps than step numbers; shown once).
    bool WriteProfileAndSteps(char kind, core::SortedKeyArray* profileList,
                              const QrvSectionTables& tables, const CString& profileId,
                              const CString& helicopter);
    // The same for a taxi: the approach and departure profiles of `profileId` together, or
    // the taxi variant of that id.
    bool WriteTaxiProfileAndSteps(core::SortedKeyArray* profileList, const QrvSectionTables& tables,
                                  const CString& profileId, const CString& helicopter);

    // The lines of the last read that the grammar could not place.
    int SkippedLines() const { return m_skipped; }
    // The operation lines of the last read that were passed over, each as "line N,
    // <helicopter>: <why>" ("line N: <why>" when it names no helicopter).
    const std::vector<std::string>& LeftOutOperations() const { return m_leftOut; }
    // Why the last read refused the file before it touched the study (it ends before its
    // END. line, holds a NUL byte, a number that is not finite or a length beyond its field);
    // empty otherwise.
    const std::string& Damage() const { return m_damage; }
    // What the last read found for the study: helipads, helicopters, tracks and operations.
    // None: the file held nothing usable.
    int UsableEntries() const { return m_usable; }

private:
    // The AIRCRAFT block from its keyword line: the helicopters and stage entries. Leaves
    // the cursor on the block's last line.
    void ReadAircraft(int* cursor, QrvImportContext& context);
    void CopyMissingHelicopters(const std::vector<CString>& helicopters);
    // A TAKEOFFS, LANDINGS or TAXIS section, with the study tables it writes.
    void ReadOperationsSection(const std::string& word, int* cursor, QrvImportContext& context,
                               CStudyApp& studyApp);

    // One RW line: whether its helipad could be placed and written.
    bool ReadHelipad(const std::vector<std::string>& words, const CString& lengthUnit,
                     CRwyDoc& runways, CRwyEndDoc& ends);
    // The position moved by the offset, in the study's unit; false when the study map cannot
    // carry it.
    bool PlaceHelipad(double& x, double& y) const;

    // ---- Operations sections
    // One TRACK block from its TRACK line at `*cursor`: the track row (added when new), its
    // segments (the old ones deleted first) and its operations.
    void ReadTrackBlock(QrvSection& section, int* cursor, const std::vector<CString>& lines);
    void ReadOperation(QrvSection& section, QrvTrackItem& track, const QrvOperLine& oper,
                       const CString& runway, const CString& trackId, int line);
    // Why an operation whose profile could not be chosen was left out.
    std::string LeftOutReason(QrvSection& section, const QrvOperLine& oper,
                              const CString& profileId) const;
    // The profile id the operation flies, its profile written for the helicopter; empty when
    // there is none or it is refused.
    CString ChooseProfile(QrvSection& section, const QrvOperLine& oper, const CString& helicopter,
                          const CString& profileId);
    // The section's operations into every selected case; rows already stored are replaced
    // or kept as the user answers, asked once per read.
    void WriteOperations(const QrvSection& section);
    bool ReplacesStoredOperations();
    // The profile row and steps of `item` for a helicopter that lacks them.
    bool WriteProfileItem(QrvProfileItem& item, char code, const std::vector<QrvStep>& steps,
                          const QrvSectionTables& tables, const CString& helicopter,
                          const std::array<CString, 4>& headings);

    // One PF block from its PF line at `*cursor`.
    void ReadProfileBlock(char operation, int* cursor, const std::vector<CString>& lines,
                          const CString& lengthUnit, core::SortedKeyArray* profiles);

    QrvImportOptions m_options;
    int m_skipped = 0;
    int m_usable = 0;
    std::vector<std::string> m_leftOut;
    std::string m_damage;
    enum class StoredRows { kUnasked, kReplace, kKeep };
    StoredRows m_storedRows = StoredRows::kUnasked;
    // The tables the sections write, opened (or found open) when first needed and looked up
    // once a read, a lookup by path being costly; forgotten when a document was closed
    // meanwhile.
    std::map<unsigned, CDocument*> m_studyTables;
    std::map<std::string, CHOpsFltDoc*> m_caseOperations;
    void ForgetOpenTables();
    CDocument* OpenStudyTable(CStudyApp& studyApp, unsigned templateId);
    template <class Doc>
    Doc* StudyTable(CStudyApp& studyApp, unsigned templateId) {
        return dynamic_cast<Doc*>(OpenStudyTable(studyApp, templateId));
    }
    CHOpsFltDoc* CaseOperations(CStudyApp& studyApp, const CString& caseName);
};

// Whether the open study keeps metric units.
bool StudyIsMetric();

// Whether a line's first word starts a section or sets the unit: the words the walk acts on.
bool IsQrvKeyword(const std::string& word);

// Why a file's lines cannot be imported whole: it has sections but none ends in an "END."
// line after the last, a line holds a NUL byte, or a line of its data holds a number that is
// not finite or a length (a helipad's position, a leg's length, a turn's radius) beyond its
// field, which would take it as its bound. Empty when none of these.
std::string QrvFileDamage(const std::vector<CString>& lines);

}  // namespace apx::import
