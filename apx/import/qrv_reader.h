#pragma once
// The reader of a QRV input file, the text input of the QRV heliport noise model. It keeps
// the file's lines, walks them by their first word (unit lines, section keywords) and hands
// each section to its parser: RUNWAYS makes helipads, AIRCRAFT: adds the helicopters the
// study lacks from the system data and notes the profile of each stage, PROFILES gathers the
// profiles the operations will use. The study is saved when the whole file is read.
//
// Lines the grammar cannot place are counted and left out; a profile of more than 30 points
// is refused with a message naming it.
#include <string>
#include <vector>

#include "apx/import/qrv_items.h"
#include "platform/base/cstring.h"

class CRwyDoc;
class CRwyEndDoc;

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

    // The lines of the last read that the grammar could not place.
    int SkippedLines() const { return m_skipped; }

private:
    // The AIRCRAFT block from its keyword line: the helicopters and stage entries. Leaves
    // the cursor on the block's last line.
    void ReadAircraft(int* cursor, QrvImportContext& context);
    void CopyMissingHelicopters(const std::vector<CString>& helicopters);
    // An operations section whose parser is not built: passed over up to the next keyword.
    void SkipSection(int* cursor, const std::vector<CString>& lines);

    // One RW line: whether its helipad could be placed and written.
    bool ReadHelipad(const std::vector<std::string>& words, const CString& lengthUnit,
                     CRwyDoc& runways, CRwyEndDoc& ends);
    // The position moved by the offset, in the study's unit; false when the study map cannot
    // carry it.
    bool PlaceHelipad(double& x, double& y) const;

    // One PF block from its PF line at `*cursor`.
    void ReadProfileBlock(char operation, int* cursor, const std::vector<CString>& lines,
                          const CString& lengthUnit, core::SortedKeyArray* profiles);

    QrvImportOptions m_options;
    int m_skipped = 0;
};

// Whether a line's first word starts a section or sets the unit: the words the walk acts on.
bool IsQrvKeyword(const std::string& word);

}  // namespace apx::import
