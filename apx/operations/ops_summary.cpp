/*
 * Summarizes the calculated operations into one list of rows. Builder first indexes the records by
 * the upper-cased aircraft and runway parts of their keys. Build then emits, in order, each
 * aircraft's per-operation rows and total, each runway end's track, type and total rows, one row
 * per letter of "DATVFX", and a grand total. Records keep their input key order within each index,
 * which the per-aircraft grouping relies on.
 */
#include "apx/operations/ops_summary.h"

#include <map>
#include <string>

#include "apx/core/text/general_helpers.h"
#include "apx/operations/ops_rows.h"

namespace apx::operations {
namespace {

// Key layout: aircraft in 0–11, operation letter at 12, runway at 22–29 and track at 30–37. A
// track prefix is runway, letter and track, 17 characters.
constexpr int kOpAt = kAircraftWidth;
constexpr int kRunwayAt = 22;
constexpr int kTrackAt = kRunwayAt + kRunwayWidth;
constexpr int kTrackWidth = 8;
constexpr int kPrefixWidth = kRunwayWidth + 1 + kTrackWidth;
// The order of the operation-type section; 'X' is the taxi code.
constexpr const char* kOpTypeOrder = "DATVFX";
constexpr char kTaxiCode = 'X';

struct Sums {
    float day = 0.0f, evening = 0.0f, night = 0.0f;
    void Add(const Sums& other) {
        day += other.day;
        evening += other.evening;
        night += other.night;
    }
    void Add(const OpsSummaryRecord& r) {
        day += r.day;
        evening += r.evening;
        night += r.night;
    }
    float Total() const { return day + evening + night; }
};

class Builder {
public:
    // Each index lists record positions in input order, so an aircraft's records stay sorted by
    // the operation letter that follows the aircraft in the key.
    explicit Builder(const OpsSummaryInput& input) : m_in(input) {
        for (std::size_t i = 0; i < input.records.size(); ++i) {
            const CString& key = input.records[i].key;
            CString aircraft = key.Left(kAircraftWidth);
            aircraft.MakeUpper();
            m_byAircraft[aircraft.str()].push_back(i);
            CString runway = key.Mid(kRunwayAt, kRunwayWidth);
            runway.MakeUpper();
            m_byRunway[runway.str()].push_back(i);
        }
    }

    std::vector<OpsSummaryRow> Build() {
        for (const auto* list : {&m_in.civil, &m_in.military, &m_in.helicopters})
            for (const CString& id : *list) AircraftRows(id);
        std::vector<CString> runways = m_in.runwayEnds;
        // The overflight text of the civil list (entry 3), padded like a runway end, gets its own
        // runway section after the real ends.
        runways.push_back(PaddedText(CivilOperationList().GetTextAt(3), kRunwayWidth));
        for (const CString& runway : runways) RunwayRows(runway);
        // operator[] adds zero sums for a letter never seen, so each of the six letters gets a
        // row, even one with no operations.
        for (const char* c = kOpTypeOrder; *c != '\0'; ++c) Emit({}, *c, {}, {}, m_byLetter[*c]);
        Emit({}, 0, {}, {}, m_grand);
        return std::move(m_rows);
    }

private:
    static char OpOf(const OpsSummaryRecord& r) { return r.key.GetLength() > kOpAt ? r.key.GetAt(kOpAt) : ' '; }

    void Emit(const CString& aircraft, char op, const CString& runway, const CString& track, const Sums& s) {
        m_rows.push_back({aircraft, op, runway, track, s.day, s.evening, s.night});
    }

    const std::vector<std::size_t>& Matches(const std::map<std::string, std::vector<std::size_t>>& map,
                                            const CString& id) const {
        // A static empty vector, so the returned reference stays valid when the id has no records.
        static const std::vector<std::size_t> none;
        CString upper = id;
        upper.MakeUpper();
        const auto it = map.find(upper.str());
        return it != map.end() ? it->second : none;
    }

    void AircraftRows(const CString& id) {
        Sums total, running;
        char previous = 0;
        for (std::size_t i : Matches(m_byAircraft, PaddedText(id, kAircraftWidth))) {
            const OpsSummaryRecord& r = m_in.records[i];
            const char op = OpOf(r);
            total.Add(r);
            m_byLetter[op].Add(Sums{r.day, r.evening, r.night});
            // A row is emitted each time the letter changes. For example, letters D, D, A give a D
            // row with two records, then an A row, then the aircraft total with operation 0.
            if (previous != 0 && op != previous) {
                Emit(id, previous, {}, {}, running);
                running = {};
            }
            running.Add(r);
            previous = op;
        }
        if (previous != 0) Emit(id, previous, {}, {}, running);
        Emit(id, 0, {}, {}, total);
        m_grand.Add(total);
    }

    void RunwayRows(const CString& runway) {
        // Five sums in "DATVF" order and a sixth for any other letter (the taxi code).
        Sums byType[6], total;
        const std::string codes = CivilOperationList().GetCodes();
        const auto slot = [&](char letter) {
            const std::size_t at = codes.find(letter);
            // Positions 0–4 of the civil codes are their own slots; taxi and any letter outside
            // the first five share slot 5.
            return at == std::string::npos || at >= 5 ? 5 : static_cast<int>(at);
        };
        const std::vector<std::size_t>& found = Matches(m_byRunway, runway);
        if (!found.empty()) {
            const std::vector<CString> tracks = m_in.tracksOf ? m_in.tracksOf(runway) : std::vector<CString>{};
            std::vector<Sums> trackSums(tracks.size());
            for (std::size_t i : found) {
                const OpsSummaryRecord& r = m_in.records[i];
                const char letter = TrackOperation(OpOf(r));
                // Circuits are matched against touch-and-go tracks. For example, runway "26L     "
                // with letter 'F' and track "T1      " looks for the prefix "26L     TT1      ".
                const CString match = r.key.Mid(kRunwayAt, kRunwayWidth) + CString(letter, 1) + r.key.Mid(kTrackAt, kTrackWidth);
                std::size_t t = 0;
                while (t < tracks.size() && tracks[t] != match) ++t;
                if (t < tracks.size())
                    trackSums[t].Add(r);
                else
                    byType[slot(letter)].Add(r);  // no track row: its type and total still count it
            }
            for (std::size_t t = 0; t < tracks.size(); ++t) {
                // Tracks without a positive sum, or whose prefix is shorter than 17 characters,
                // get no row and do not reach the type sums.
                if (!(trackSums[t].Total() > 0.0f) || tracks[t].GetLength() < kPrefixWidth) continue;
                const char letter = tracks[t].GetAt(kRunwayWidth);
                Emit({}, letter, runway, tracks[t].Right(kTrackWidth), trackSums[t]);
                byType[slot(letter)].Add(trackSums[t]);
            }
            for (int c = 0; c < 6; ++c) {
                if (!(byType[c].Total() > 0.0f)) continue;
                // Only types with a positive sum get a row; slot 5 is shown as the taxi code.
                Emit({}, c < 5 ? codes[static_cast<std::size_t>(c)] : kTaxiCode, runway, {}, byType[c]);
                total.Add(byType[c]);
            }
        }
        // Every runway end gets a total row, all zeros when it has no records.
        Emit({}, 0, runway, {}, total);
    }

    const OpsSummaryInput& m_in;
    std::map<std::string, std::vector<std::size_t>> m_byAircraft, m_byRunway;
    std::map<char, Sums> m_byLetter;
    Sums m_grand;
    std::vector<OpsSummaryRow> m_rows;
};

}  // namespace

std::vector<OpsSummaryRow> SummarizeOperations(const OpsSummaryInput& input) { return Builder(input).Build(); }

}  // namespace apx::operations
