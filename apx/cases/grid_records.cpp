/*
 * Holds a receiver grid in two forms: CTGrid as padded texts that the forms edit and check, and
 * CGrid as numbers. SetFromRecord and SetFromText convert between the two, and both share the
 * field formats in fmt, which give each field its width, default, range and units. CTGrid walks
 * one table of ten numeric texts and three letters for copying, comparing, merging, checking,
 * normalizing, reading and writing, so the table's order is the order in which fields are checked
 * and reported. Study coordinates (origin and distances) are kept in the record's own units; every
 * other field is unit-free.
 */
#include "apx/cases/grid_records.h"

#include <cctype>

#include "apx/cases/case_fields.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/lat_long_fields.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/units.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::cases {

namespace fmt {
// Each grid field's format, shared with the form so its box limits, defaults and ranges match what
// the record checks.
const core::RealFieldFormat& GridOrigin() { return core::RealFormat37; }
const core::RealFieldFormat& GridAngle() { return core::RealFormat35; }
const core::RealFieldFormat& GridDistance() { return core::RealFormat33; }
const core::IntFieldFormat& GridCount() { return core::IntFormat3; }
const core::RealFieldFormat& GridThreshold() { return core::RealFormat51; }
const core::RealFieldFormat& GridDelta() { return core::RealFormat58; }
const core::RealFieldFormat& GridTime() { return core::RealFormat59; }
}  // namespace fmt

namespace {

using core::CodeListId;

// The ten numeric texts in the order they are checked, each with its field and format;
// `units` marks the study coordinates, kept in the record's units.
struct NumericField {
    // The CTGrid text member, the field reported for it, and its format; each table entry sets
    // exactly one of real and integer.
    CString CTGrid::*text;
    int field;
    const core::RealFieldFormat* real;
    const core::IntFieldFormat* integer;
    bool units;
};

// Built once on the first call. Validate reports the first entry that fails, so x is checked
// before angle, and the counts before the threshold.
const std::array<NumericField, 10>& NumericFields() {
    static const std::array<NumericField, 10> fields = {{
        {&CTGrid::x, kGridX, &fmt::GridOrigin(), nullptr, true},
        {&CTGrid::y, kGridY, &fmt::GridOrigin(), nullptr, true},
        {&CTGrid::angle, kGridAngle, &fmt::GridAngle(), nullptr, false},
        {&CTGrid::distanceI, kGridDistanceI, &fmt::GridDistance(), nullptr, true},
        {&CTGrid::distanceJ, kGridDistanceJ, &fmt::GridDistance(), nullptr, true},
        {&CTGrid::countI, kGridCountI, nullptr, &fmt::GridCount(), false},
        {&CTGrid::countJ, kGridCountJ, nullptr, &fmt::GridCount(), false},
        {&CTGrid::threshold, kGridThreshold, &fmt::GridThreshold(), nullptr, false},
        {&CTGrid::delta, kGridDelta, &fmt::GridDelta(), nullptr, false},
        {&CTGrid::time, kGridTime, &fmt::GridTime(), nullptr, false},
    }};
    return fields;
}

// The three yes/no letters, in the order they are checked.
struct LetterField {
    char CTGrid::*letter;
    int field;
};
// Validate checks these after the numeric texts and reports the first one not in the yes/no list.
constexpr LetterField kLetterFields[] = {{&CTGrid::relative, kGridRelative},
                                         {&CTGrid::percent, kGridPercent},
                                         {&CTGrid::xyEntry, kGridXYEntry}};

// Relies on each table entry having exactly one format set.
int WidthOf(const NumericField& f) {
    return f.real != nullptr ? f.real->GetWidth() : f.integer->GetWidth();
}

// Goes through unsigned char because toupper is undefined for negative char values other than EOF.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// A default given in nautical miles, in the record's units.
double InUnits(const core::RealFieldFormat& format, double nmi, bool metric) {
    return format.ConvertValue(nmi, false, metric);
}

}  // namespace

// ---- CTGrid

CTGrid::CTGrid(std::uint8_t flags, bool bDefaults) : CTDbfObj(flags, bDefaults) {
    // Only a defaulted record receives the default identifier. Defaults given in nautical miles
    // are converted to the record's units before formatting, so a metric record starts with its
    // coordinates in kilometres.
    if (bDefaults) m_key = platform::loadString(IDS_DEFAULT_GRID_ID);
    const bool metric = IsMetric();
    type = CodeAt(CodeListId::GridKinds, kContourGrid);
    const core::RealFieldFormat& origin = fmt::GridOrigin();
    const core::RealFieldFormat& distance = fmt::GridDistance();
    x = FormatReal(origin, InUnits(origin, origin.GetDefault(), metric), metric);
    // y copies x's text, and the second distance and count below copy the first in the same way.
    y = x;
    angle = FormatReal(fmt::GridAngle(), fmt::GridAngle().GetDefault(), false);
    distanceI = FormatReal(distance, InUnits(distance, distance.GetDefault(), metric), metric);
    distanceJ = distanceI;
    countI = FormatInt(fmt::GridCount(), fmt::GridCount().GetDefault(), false);
    countJ = countI;
    threshold = FormatReal(fmt::GridThreshold(), fmt::GridThreshold().GetDefault(), false);
    delta = FormatReal(fmt::GridDelta(), fmt::GridDelta().GetDefault(), false);
    time = FormatReal(fmt::GridTime(), fmt::GridTime().GetDefault(), false);
    relative = YesNo(0);
    percent = YesNo(0);
    xyEntry = YesNo(1);
    // Normalize(false) pads and uppercases only the identifier and the type, leaving the numbers
    // as formatted.
    Normalize(false);
}

void CTGrid::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    // The binary record's type index becomes the list's code letter, and the coordinates are
    // formatted in the binary record's units.
    const auto* grid = static_cast<const CGrid*>(record);
    const bool metric = grid->IsMetric();
    type = CodeAt(CodeListId::GridKinds, grid->type);
    x = FormatReal(fmt::GridOrigin(), grid->x, metric);
    y = FormatReal(fmt::GridOrigin(), grid->y, metric);
    angle = FormatReal(fmt::GridAngle(), grid->angle, false);
    distanceI = FormatReal(fmt::GridDistance(), grid->distanceI, metric);
    distanceJ = FormatReal(fmt::GridDistance(), grid->distanceJ, metric);
    countI = FormatInt(fmt::GridCount(), grid->countI, false);
    countJ = FormatInt(fmt::GridCount(), grid->countJ, false);
    threshold = FormatReal(fmt::GridThreshold(), grid->threshold, false);
    delta = FormatReal(fmt::GridDelta(), grid->delta, false);
    time = FormatReal(fmt::GridTime(), grid->time, false);
    relative = YesNo(grid->relative);
    percent = YesNo(grid->percent);
    xyEntry = YesNo(grid->xyEntry);
    Normalize(false);
}

void CTGrid::Copy(const CTDbfObj& other) {
    CTDbfObj::Copy(other);
    const auto& grid = static_cast<const CTGrid&>(other);
    type = grid.type;
    // Copies the type and all thirteen value members through the two tables.
    for (const NumericField& f : NumericFields()) this->*f.text = grid.*f.text;
    for (const LetterField& f : kLetterFields) this->*f.letter = grid.*f.letter;
}

bool CTGrid::IsEqual(const CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto& grid = static_cast<const CTGrid&>(*other);
    if (type != grid.type) return false;
    // Texts are compared exactly, so the same number padded differently counts as a difference.
    for (const NumericField& f : NumericFields())
        if (!(this->*f.text == grid.*f.text)) return false;
    for (const LetterField& f : kLetterFields)
        if (this->*f.letter != grid.*f.letter) return false;
    return true;
}

void CTGrid::KeepUneditedFields(const CTDbfObj& edited, const CTDbfObj& shown,
                                const CTDbfObj& shownHere, const CTDbfObj& kept) {
    const auto grid = [](const CTDbfObj& record) -> const CTGrid& {
        return static_cast<const CTGrid&>(record);
    };
    // Only the ten numeric texts are merged; the type and the three letters stay as this record
    // has them.
    for (const NumericField& f : NumericFields())
        core::KeepUneditedText(this->*f.text, grid(edited).*f.text, grid(shown).*f.text,
                               grid(shownHere).*f.text, grid(kept).*f.text);
}

void CTGrid::GetIndexKey(CString& out) const { out = IndexKey(m_key, kGridIdWidth); }

int CTGrid::Validate(bool bFull, int* pField) {
    // Returns the message id of the failure and, when pField is given, stores the field it
    // concerns; on success pField is set to 0.
    const auto fail = [pField](int field, unsigned id) {
        if (pField != nullptr) *pField = field;
        return static_cast<int>(id);
    };
    // The full check tests the type code. The short one instead requires the identifier to be
    // exactly kGridIdWidth characters, the width Normalize pads it to.
    if (bFull && !InList(CodeListId::GridKinds, type))
        return fail(kGridType, IDS_VALUE_INVALID_TYPE);
    if (!bFull && m_key.GetLength() != kGridIdWidth) return fail(kGridId, IDS_LENGTH_INCORRECT);
    for (const NumericField& f : NumericFields()) {
        CString& text = this->*f.text;
        // Only study coordinates are parsed in metric units, and only when the record is metric;
        // angle, counts, threshold, delta and time are always parsed as non-metric.
        const bool metric = f.units && IsMetric();
        const int id =
            f.real != nullptr ? f.real->Parse(text, metric) : f.integer->Validate(text, metric);
        if (id != 0) return fail(f.field, static_cast<unsigned>(id));
    }
    for (const LetterField& f : kLetterFields)
        if (!InList(CodeListId::YesNo, this->*f.letter))
            return fail(f.field, IDS_VALUE_INVALID_TYPE);
    if (pField != nullptr) *pField = 0;
    return 0;
}

void CTGrid::Normalize(bool bAll) {
    PadText(m_key, kGridIdWidth);
    m_key.MakeUpper();
    type = Upper(type);
    // With bAll false only the identifier and the type are touched; with true, each numeric text
    // is also right-justified to its format width and each letter uppercased.
    if (!bAll) return;
    for (const NumericField& f : NumericFields()) RightJustify(this->*f.text, WidthOf(f));
    for (const LetterField& f : kLetterFields) this->*f.letter = Upper(this->*f.letter);
}

bool CTGrid::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(kGridId, m_key);
    stream->GetFieldChar(kGridType, &type);
    for (const NumericField& f : NumericFields()) stream->GetFieldString(f.field, this->*f.text);
    for (const LetterField& f : kLetterFields) stream->GetFieldChar(f.field, &(this->*f.letter));
    // Texts are normalized as soon as they are read, so comparisons and later writes see padded
    // values.
    Normalize(true);
    return true;
}

void CTGrid::Write(core::DbfStream* stream) {
    // Normalizing before writing gives every stored text its full width.
    Normalize(true);
    CTDbfObj::Write(stream);
    stream->SetFieldString(kGridId, m_key);
    stream->SetFieldChar(kGridType, type);
    for (const NumericField& f : NumericFields()) stream->SetFieldString(f.field, this->*f.text);
    for (const LetterField& f : kLetterFields) stream->SetFieldChar(f.field, this->*f.letter);
    // When the table carries latitude/longitude fields, the X and Y fields written just above are
    // overwritten with latitude and longitude texts, computed from x and y in the record's units.
    if (core::HasLatLongFields(*stream, kGridX)) {
        CString lat, lon;
        core::RecordLatLongTexts(x, y, IsMetric(), lat, lon);
        stream->SetFieldString(kGridX, lat);
        stream->SetFieldString(kGridY, lon);
    }
}

CString CTGrid::GetRangeText(int field) const {
    // Coordinate ranges are given in the record's units and the other ranges are unit-free; a
    // field without a range gives an empty text.
    switch (field) {
        case kGridX:
        case kGridY:
            return RangeText(fmt::GridOrigin(), IsMetric());
        case kGridDistanceI:
        case kGridDistanceJ:
            return RangeText(fmt::GridDistance(), IsMetric());
        case kGridAngle:
            return RangeText(fmt::GridAngle(), false);
        case kGridCountI:
        case kGridCountJ:
            return RangeText(fmt::GridCount(), false);
        case kGridThreshold:
            return RangeText(fmt::GridThreshold(), false);
        case kGridDelta:
            return RangeText(fmt::GridDelta(), false);
        case kGridTime:
            return RangeText(fmt::GridTime(), false);
        default:
            return CString();
    }
}

// ---- CGrid

CGrid::CGrid(std::uint8_t flags) : CDbfObj(flags) {
    // The coordinate members start at their format defaults converted into the record's units; the
    // other members are not set here.
    const bool metric = IsMetric();
    x = y = static_cast<float>(InUnits(fmt::GridOrigin(), fmt::GridOrigin().GetDefault(), metric));
    distanceI = distanceJ =
        static_cast<float>(InUnits(fmt::GridDistance(), fmt::GridDistance().GetDefault(), metric));
}

void CGrid::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* grid = static_cast<const CTGrid*>(text);
    // The numbers come from ToNumber on the texts, with counts truncated to int and reals narrowed
    // to float; the type and the letters become list indices.
    const auto real = [](const CString& t) { return static_cast<float>(ToNumber(t)); };
    type = IndexOfCode(CodeListId::GridKinds, grid->type);
    countI = static_cast<int>(ToNumber(grid->countI));
    countJ = static_cast<int>(ToNumber(grid->countJ));
    x = real(grid->x);
    y = real(grid->y);
    angle = real(grid->angle);
    distanceI = real(grid->distanceI);
    distanceJ = real(grid->distanceJ);
    threshold = real(grid->threshold);
    delta = real(grid->delta);
    time = real(grid->time);
    relative = IndexOfCode(CodeListId::YesNo, grid->relative);
    percent = IndexOfCode(CodeListId::YesNo, grid->percent);
    xyEntry = IndexOfCode(CodeListId::YesNo, grid->xyEntry);
}

void CGrid::Copy(const core::CDbfObj& other) {
    // Guards against copying a record onto itself.
    if (&other == this) return;
    *this = static_cast<const CGrid&>(other);
}

void CGrid::SetUnits(int bMetric) {
    // Only 0 and 1 are accepted; any other value returns without changing the units or the values.
    if (bMetric != 0 && bMetric != 1) return;
    // The current units are read before the base SetUnits switches them, which is why the
    // conversion has to run first.
    const bool from = IsMetric(), to = bMetric == 1;
    if (from != to) {
        const auto convert = [from, to](float& value) {
            value = static_cast<float>(core::ConvertUnitsFloat(
                value, fmt::GridOrigin().GetUnit(from), fmt::GridOrigin().GetUnit(to)));
        };
        // Only the origin and the two distances are converted, all with the origin format's units;
        // angle, counts, threshold, delta and time are unit-free.
        for (float* value : {&x, &y, &distanceI, &distanceJ}) convert(*value);
    }
    CDbfObj::SetUnits(bMetric);
}

}  // namespace apx::cases
