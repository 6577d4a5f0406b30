/*
 * Implements the identifier records and their value helpers: noise-model code lookups, the
 * spectral class lists, the class text format, and the field specs of both families. Each field
 * spec ties a field number to a text member of CTNoiseGroup and a typed member of CNoiseGroup,
 * together with a code list or an integer format. The civil and military specs differ only in
 * their thrust code list, and each record picks its specs from its kept family. CTNoiseGroup's
 * constructor and Validate enforce the 12-character key and refuse the placeholder key.
 */
#include "apx/noise/noise_group_record.h"

#include <cstdlib>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::noise {
namespace {

const core::IntFieldFormat& ClassFormat() { return core::IntFormat10; }
const core::CodeList& Models() { return core::StandardCodeList(core::CodeListId::NoiseModels); }

// '\0' is never treated as a listed code, whatever the list holds.
bool InList(const core::CodeList& list, char code) {
    return code != '\0' && list.IndexOfCode(code) >= 0;
}

// Reads every string id from first to last inclusive. atoi of the first three characters gives the
// class number, or 0 when they hold no digits.
std::vector<SpectralClassEntry> LoadClasses(unsigned first, unsigned last) {
    std::vector<SpectralClassEntry> entries;
    for (unsigned id = first; id <= last; ++id) {
        std::string text = platform::loadString(id);
        entries.push_back({std::atoi(text.substr(0, 3).c_str()), std::move(text)});
    }
    return entries;
}

}  // namespace

int GetNoiseModelTypeIndex(char code) { return code != '\0' ? Models().IndexOfCode(code) : -1; }
char GetNoiseModelTypeCode(int index) { return core::field_record::CodeAt(Models(), index); }

// Each list is loaded from the string table once, on the first call. Any kind other than Approach
// or Departure gets the afterburner list.
const std::vector<SpectralClassEntry>& SpectralClasses(SpectralKind kind) {
    // These ranges give 35, 35 and 7 entries.
    static const std::vector<SpectralClassEntry> approach = LoadClasses(544, 578);
    static const std::vector<SpectralClassEntry> departure = LoadClasses(608, 642);
    static const std::vector<SpectralClassEntry> afterburner = LoadClasses(672, 678);
    switch (kind) {
        case SpectralKind::Approach:
            return approach;
        case SpectralKind::Departure:
            return departure;
        default:
            return afterburner;
    }
}

CString FormatSpectralClass(int number) {
    CString text;
    ClassFormat().Format(text, number, false);
    return text;
}

// ---- CTNoiseGroup

namespace {

// Field 1 is the key. Fields 2 to 6 are the numbers that Validate reports and the order that
// ReadTableHeader checks.
CTNoiseGroup::Specs GroupFields(NpdFamily family) {
    using F = CTNoiseGroup::Table;
    return {
        F::Key(kNoiseIdWidth),
        F::Code(2, &CTNoiseGroup::thrustType, &CNoiseGroup::thrustType, ThrustTypeList(family),
                false),
        F::Code(3, &CTNoiseGroup::modelType, &CNoiseGroup::model, Models(), false),
        F::Int(4, &CTNoiseGroup::approach, &CNoiseGroup::approach, ClassFormat(), false),
        F::Int(5, &CTNoiseGroup::departure, &CNoiseGroup::departure, ClassFormat(), false),
        F::Int(6, &CTNoiseGroup::afterburner, &CNoiseGroup::afterburner, ClassFormat(), false),
    };
}

}  // namespace

const CTNoiseGroup::Specs& CTNoiseGroup::Fields() {
    static const Specs fields = GroupFields(NpdFamily::Civil);
    return fields;
}

const CTNoiseGroup::Specs& CTNoiseGroup::MilitaryFields() {
    static const Specs fields = GroupFields(NpdFamily::Military);
    return fields;
}

// The thrust code from SetDefaults is replaced by the family's default for a new identifier
// (pounds, or LBS for military). With or without defaults, the key ends up normalised to 12
// characters.
CTNoiseGroup::CTNoiseGroup(std::uint8_t flags, bool bDefaults, NpdFamily family)
    : TFieldRecord(flags, bDefaults), m_family(family) {
    SetDefaults();
    thrustType = ThrustTypeCode(family, NewIdentifierThrustType(family));
    if (bDefaults) m_key = platform::loadString(IDS_PLACEHOLDER_KEY).c_str();
    m_key = core::NormalizedKey(m_key, kNoiseIdWidth);
}

// The family stays at its civil default here; only the key is set.
CTNoiseGroup::CTNoiseGroup(char fill) : TFieldRecord(fill) { m_key = CString(fill, kNoiseIdWidth); }

// File rows are checked for the thrust code, the model code and then each class, stopping at the
// first fault. Other records are checked only for key length. Returns a message string id, or 0
// when nothing is wrong; pField is written only on a fault.
int CTNoiseGroup::Validate(bool bFromFile, int* pField) {
    int field = 0;
    unsigned id = 0;
    if (bFromFile) {
        if (!InList(ThrustTypeList(m_family), thrustType)) {
            id = IDS_VALUE_INVALID_TYPE, field = 2;
        } else if (!InList(Models(), modelType)) {
            id = IDS_VALUE_INVALID_TYPE, field = 3;
        } else {
            CString* classes[] = {&approach, &departure, &afterburner};
            // A class format's nonzero result is used directly as the message id, with field 4, 5
            // or 6.
            for (int i = 0; i < 3 && id == 0; ++i)
                if (const int bad = ClassFormat().Validate(*classes[i], false); bad != 0)
                    id = static_cast<unsigned>(bad), field = 4 + i;
        }
    } else if (m_key.GetLength() != kNoiseIdWidth) {
        id = IDS_LENGTH_INCORRECT, field = 1;
    }
    // The placeholder key is refused whatever else is wrong.
    CString key = m_key;
    key.TrimRight(' ');
    // Trailing blanks are trimmed first, so the placeholder still matches after padding to 12.
    // This check overrides any earlier fault and field.
    if (key == platform::loadString(IDS_PLACEHOLDER_KEY).c_str()) id = IDS_VALUE_INVALID, field = 1;
    if (id != 0 && pField != nullptr) *pField = field;
    return static_cast<int>(id);
}

void CTNoiseGroup::Normalize(bool) { m_key = core::NormalizedKey(m_key, kNoiseIdWidth); }

// atoi skips the leading blanks of a right-justified text such as " 30"; a blank or non-numeric
// text gives 0.
int CTNoiseGroup::GetApproachClass() const { return std::atoi(approach); }
int CTNoiseGroup::GetDepartureClass() const { return std::atoi(departure); }
int CTNoiseGroup::GetAfterburnerClass() const { return std::atoi(afterburner); }

}  // namespace apx::noise
