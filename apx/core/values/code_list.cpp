/*
 * Builds lists of choice texts from consecutive string-table ids and fills combo boxes with chosen
 * subsets of them. Each CodeList keeps the loaded texts with the code string last. Every fill goes
 * through FillChoices, which clears the combo, adds each wanted index that the list has, passing
 * the index with its text, and returns the combo's count. The tables in the anonymous namespace
 * decide which step types and thrust types a procedure of a given operation may offer. CodeLists
 * builds one CodeList per entry of kCodeListRanges, and StandardCodeList keeps one such set for
 * the whole run.
 */
#include "apx/core/values/code_list.h"

#include "platform/base/string_source.h"

namespace apx::core {
namespace {

// Operations, by their index in "DATVF".
enum Operation { kDep, kApp, kTgo, kOvf, kCir };

// Procedure step types, by their index in "VDLBTCAMSUWEFP".
enum StepType {
    kLevel, kDescend, kLand, kDecelerate, kTakeoff, kClimb, kAccelerate, kCruiseClimb,
    kLevelStretch, kLevelDecel, kLevelIdle, kDescendDecel, kDescendIdle, kAccelPercent
};

// Thrust types, by their index in "TCNHQSBMGPIJRKUVL ".
enum ThrustType {
    kMaxTakeOff, kMaxClimb, kMaxContinuous, kReduceTakeoff, kReduceClimb,
    // Indices 5 to 9 and 11 have no name here. kIdleApproach and kMinimumThrust are pinned to
    // their places in the code string, and later names count on from them, ending with kNone at
    // 17, the blank.
    kIdleApproach = 10, kMinimumThrust = 12, kUserCutback, kUserValue, kReverseThrust,
    kNormalThrust, kNone
};
// Jet lists offer thrust types 0 to 11, named or not.
constexpr int kJetThrustTypes = 12;

// Helicopter step types, by their index in "SLACBYIXGHVEFD".
enum HeloStepType {
    kStartAltitude, kLevelFly, kAppConstSpeed, kAppDescDecel, kAppHorizDecel, kAppVertical,
    kHover, kTaxi, kGroundIdle, kFlightIdle, kDepVertical, kDepHorizAccel, kDepClimbAccel,
    kDepConstSpeed
};

// The mask has sixteen bits, so only choices 0 to 15 can be picked.
constexpr int kMaskedChoices = 16;

std::vector<int> StepTypesFor(int operation) {
    switch (operation) {
    case kDep: return {kTakeoff, kClimb, kAccelerate, kAccelPercent, kLevel, kCruiseClimb};
    case kApp:
        return {kCruiseClimb, kLevel, kLevelDecel, kLevelIdle, kDescend,
                kDescendDecel, kDescendIdle, kLand, kDecelerate};
    case kTgo: return {kTakeoff, kClimb, kAccelerate, kAccelPercent, kLevel, kDescend, kLand};
    case kOvf: return {kLevel, kDescend, kCruiseClimb};
    case kCir:
        return {kTakeoff, kClimb, kAccelerate, kAccelPercent, kLevel,
                kLevelStretch, kCruiseClimb, kDescend, kLand, kDecelerate};
    default: return {};
    }
}

std::vector<int> StepThrustTypesFor(int operation, int stepType) {
    // Only kDep, kTgo and kCir count as climbing; takeoff, climb and acceleration steps offer
    // thrust types only for them.
    const bool climbing = operation == kDep || operation == kTgo || operation == kCir;
    switch (stepType) {
    case kTakeoff:
        if (!climbing) return {};
        return {kMaxTakeOff, kMaxClimb, kMaxContinuous, kReduceTakeoff, kReduceClimb, kUserValue};
    case kClimb:
    case kAccelerate:
    case kAccelPercent:
        if (!climbing) return {};
        return {kMaxTakeOff,  kMaxClimb,      kMaxContinuous, kReduceTakeoff,
                kReduceClimb, kMinimumThrust, kUserCutback,   kUserValue};
    case kDecelerate:
        if (operation != kApp && operation != kCir) return {};
        return {kNormalThrust, kReverseThrust};
    case kLevelIdle:
    case kDescendIdle:
        // Idle steps offer their one idle choice only on kApp.
        if (operation != kApp) return {};
        return {kIdleApproach};
    case kLevel:
    case kDescend:
    case kLand:
    case kCruiseClimb:
    case kLevelStretch:
    case kLevelDecel:
    // Steps flown without a set thrust offer the single kNone choice, whatever the operation.
    case kDescendDecel: return {kNone};
    // An empty list leaves the combo empty, so the fill returns 0.
    default: return {};
    }
}

// Operations here are numbered by their index in "ADXV", not "DATVF", so 0 means approach.
std::vector<int> HeloStepTypesFor(int operation) {
    switch (operation) {
    case 0:  // APP
        return {kStartAltitude, kLevelFly, kAppConstSpeed, kAppDescDecel, kAppHorizDecel,
                kAppVertical, kHover, kGroundIdle, kFlightIdle};
    case 1:  // DEP
        return {kLevelFly, kHover, kGroundIdle, kFlightIdle,
                kDepVertical, kDepHorizAccel, kDepClimbAccel, kDepConstSpeed};
    case 2:  // TAX
        return {kTaxi, kGroundIdle, kFlightIdle, kAppVertical, kDepVertical};
    case 3:  // OVF
        return {kStartAltitude, kLevelFly, kAppConstSpeed, kAppDescDecel, kAppHorizDecel, kHover,
                kGroundIdle, kFlightIdle, kDepVertical, kDepHorizAccel, kDepClimbAccel,
                kDepConstSpeed};
    default: return {};
    }
}

}  // namespace

// Entry k is the id range of CodeListId k, and its last id is the code string. {419, 421}, for
// example, gives two choices plus their codes.
const std::array<CodeListRange, kCodeListCount> kCodeListRanges = {{
    {419, 421}, {160, 165}, {275, 293}, {294, 296}, {320, 334}, {224, 227}, {228, 232},
    {233, 236}, {237, 239}, {256, 260}, {261, 266}, {181, 184}, {185, 188}, {176, 180},
    {192, 208}, {352, 354}, {425, 428}, {429, 443}, {422, 424}, {464, 467}, {468, 470},
    {680, 696}, {706, 710}, {711, 713}, {719, 723}, {714, 718}, {728, 742}, {753, 756},
    {355, 359}, {272, 274}, {391, 394}, {416, 418}, {384, 390}, {395, 399}, {368, 382},
    {471, 483}, {484, 487}, {488, 493},
}};

CodeList::CodeList(unsigned firstId, unsigned lastId) {
    // Ids are inclusive, and each loaded text is stored as it comes, even when empty.
    for (unsigned id = firstId; id <= lastId; ++id) m_texts.push_back(platform::loadString(id));
    // When firstId > lastId nothing is loaded. An empty code string is added so that back() stays
    // valid and GetCount() is 0.
    if (m_texts.empty()) m_texts.emplace_back();
}

int CodeList::FillChoices(platform::ComboFiller& combo, const std::vector<int>& choices) const {
    combo.ResetContent();
    for (int i : choices)
        if (i < GetCount()) combo.AddString(m_texts[i], i);
    return combo.GetCount();
}

int CodeList::FillCombo(platform::ComboFiller& combo) const {
    std::vector<int> all(GetCount());
    for (int i = 0; i < GetCount(); ++i) all[i] = i;
    return FillChoices(combo, all);
}

int CodeList::FillComboMasked(platform::ComboFiller& combo, std::uint16_t mask) const {
    std::vector<int> chosen;
    // Bit i selects choice i. For example, mask 0x0005 on a four-choice list offers choices 0 and
    // 2.
    for (int i = 0; i < GetCount() && i < kMaskedChoices; ++i)
        if (mask & (1u << i)) chosen.push_back(i);
    return FillChoices(combo, chosen);
}

int CodeList::FillStepTypeCombo(platform::ComboFiller& combo, int operation) const {
    return FillChoices(combo, StepTypesFor(operation));
}

int CodeList::FillThrustTypeCombo(platform::ComboFiller& combo, bool bPropeller) const {
    // Propeller coefficients offer only indices 0 and 1.
    if (bPropeller) return FillChoices(combo, {kMaxTakeOff, kMaxClimb});
    std::vector<int> jet(kJetThrustTypes);
    for (int i = 0; i < kJetThrustTypes; ++i) jet[i] = i;
    return FillChoices(combo, jet);
}

int CodeList::FillStepThrustTypeCombo(platform::ComboFiller& combo, int operation, int stepType) const {
    return FillChoices(combo, StepThrustTypesFor(operation, stepType));
}

int CodeList::FillHeloStepTypeCombo(platform::ComboFiller& combo, int operation) const {
    return FillChoices(combo, HeloStepTypesFor(operation));
}

char CodeList::CodeAt(int i) const {
    const std::string& codes = GetCodes();
    if (i < 0 || i > GetCount() || i > static_cast<int>(codes.size())) return 0;
    return codes.c_str()[i];
}

int CodeList::IndexOfCode(char c) const {
    // A NUL code never matches a choice.
    if (c == '\0') return -1;
    // When a letter repeats, the first position wins.
    const auto pos = GetCodes().find(c);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

CString CodeList::GetTextAt(int i) const {
    // i equal to the count returns the code string itself.
    if (i < 0 || i > GetCount()) return {};
    return CString(m_texts[i]);
}

int DigitList::FillCombo(platform::ComboFiller& combo) const {
    combo.ResetContent();
    // Each digit is passed as its own index.
    for (int d = 0; d <= 9; ++d) combo.AddString(std::string(1, static_cast<char>('0' + d)), d);
    return combo.GetCount();
}

CodeLists::CodeLists() {
    m_lists.reserve(kCodeListRanges.size());
    // Lists are built in array order, which must follow CodeListId so that Get can index by the
    // enum value.
    for (const auto& r : kCodeListRanges) m_lists.emplace_back(r.firstId, r.lastId);
}

const CodeList& StandardCodeList(CodeListId id) {
    // The string table does not change while the program runs.
    static const CodeLists lists;
    return lists.Get(id);
}

}  // namespace apx::core
