/*
 * Keeps each noise group's NPD curves in a fixed table of lists, indexed by weighting and
 * operation mode. A list is made only when its first curve arrives. Airplane curves are keyed by
 * their zero-padded thrust, and their lists are made with the arguments 4 and true. Helicopter
 * curves keep the key they are given, and their lists are made with 1 and false. Helicopter curve
 * creation turns the weighting and mode codes into table indexes and refuses the step code 'S'.
 */
#include "engines/flight/noise_records.h"

#include <cstdio>

#include "engines/flight/enums.h"
#include "engines/flight/global.h"

namespace apx::flight {

namespace {
// The list at [weighting][mode], made when first asked for.
template <class T, class Table>
SortedList<T>& madeList(Table& table, int weighting, int mode, int capacity, bool sorted) {
    // std::array::at throws std::out_of_range on an index outside the table. A negative weighting
    // or mode becomes a huge size_t when cast, so it throws here too.
    auto& slot = table.at(static_cast<size_t>(weighting)).at(static_cast<size_t>(mode));
    // An empty optional means no curve has arrived for this pair yet. The list is built in place
    // once, and later calls reuse it.
    if (!slot) slot.emplace(capacity, sorted);
    return *slot;
}

template <class T, class Table>
const SortedList<T>* listIfAny(const Table& table, int weighting, int mode) {
    // Unlike madeList, indexes outside the table give none instead of throwing. The mode bound is
    // read from row 0, which is enough because every row is the same std::array type.
    if (weighting < 0 || mode < 0 || static_cast<size_t>(weighting) >= table.size() ||
        static_cast<size_t>(mode) >= table[0].size())
        return nullptr;
    const auto& slot = table[static_cast<size_t>(weighting)][static_cast<size_t>(mode)];
    // A pair whose list was never made also gives none, the same answer as a pair outside the
    // table.
    return slot ? &*slot : nullptr;
}
}  // namespace

SortedList<NpdCurve>& NoiseGroup::npdCurves(int weighting, int mode) {
    return madeList<NpdCurve>(curves_, weighting, mode, 4, true);
}

const SortedList<NpdCurve>* NoiseGroup::npdCurvesIfAny(int weighting, int mode) const {
    return listIfAny<NpdCurve>(curves_, weighting, mode);
}

NpdCurve& NpdCurve::create(NoiseGroup& owner, int weighting, int mode, double thrust) {
    // The curve stores the mode's code letter rather than its index, taken from that position in
    // the NPD operation mode codes.
    const char code = npdOperationModes.codes().at(static_cast<size_t>(mode));
    return owner.npdCurves(weighting, mode).emplace<NpdCurve>(owner, code, thrust);
}

std::string NpdCurve::keyOf(double thrust) {
    char text[64];
    // For example, a thrust of 1234.5 becomes "001234.50": nine characters in all, counting the
    // point and the two decimals.
    std::snprintf(text, sizeof text, "%09.2f", thrust);
    return text;
}

SortedList<HeloNpdCurve>& HeloNoiseGroup::npdCurves(int weighting, int mode) {
    return madeList<HeloNpdCurve>(curves_, weighting, mode, 1, false);
}

const SortedList<HeloNpdCurve>* HeloNoiseGroup::npdCurvesIfAny(int weighting, int mode) const {
    return listIfAny<HeloNpdCurve>(curves_, weighting, mode);
}

HeloNpdCurve* HeloNpdCurve::create(HeloNoiseGroup& owner, std::string_view key, char weighting,
                                   char mode, Global& global) {
    // 'S' is a step code only: the table has no place for such a curve.
    if (mode == 'S') {
        global.errorLine("Helo NPD opMode cannot be type 'S' for noiseGroup", owner.key);
        return nullptr;
    }
    // The weighting and mode letters become table indexes through their code lists. Only after
    // that does the curve enter the list at those indexes.
    auto& list = owner.npdCurves(weightings.index(weighting, global),
                                 heloNpdOperationModes.index(mode, global));
    return &list.emplace<HeloNpdCurve>(key, owner, weighting, mode);
}

}  // namespace apx::flight
