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

char CodeOf(const core::CodeList& list, int index) {
    return index >= 0 && index < list.GetCount() ? list.CodeAt(index) : '\0';
}
bool InList(const core::CodeList& list, char code) { return code != '\0' && list.IndexOfCode(code) >= 0; }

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
char GetNoiseModelTypeCode(int index) { return CodeOf(Models(), index); }

const std::vector<SpectralClassEntry>& SpectralClasses(SpectralKind kind) {
    static const std::vector<SpectralClassEntry> approach = LoadClasses(544, 578);
    static const std::vector<SpectralClassEntry> departure = LoadClasses(608, 642);
    static const std::vector<SpectralClassEntry> afterburner = LoadClasses(672, 678);
    switch (kind) {
    case SpectralKind::Approach: return approach;
    case SpectralKind::Departure: return departure;
    default: return afterburner;
    }
}

CString FormatSpectralClass(int number) {
    CString text;
    ClassFormat().Format(text, number, false);
    return text;
}

// ---- CTNoiseGroup

CTNoiseGroup::CTNoiseGroup(std::uint8_t flags, bool bDefaults, NpdFamily family)
    : CTDbfObj(flags, bDefaults), m_family(family) {
    thrustType = ThrustTypeCode(family, NewIdentifierThrustType(family));
    modelType = GetNoiseModelTypeCode(0);
    approach = departure = afterburner = FormatSpectralClass(ClassFormat().GetDefault());
    if (bDefaults) m_key = platform::loadString(IDS_PLACEHOLDER_KEY).c_str();
    m_key = core::NormalizedKey(m_key, kNoiseIdWidth);
}

CTNoiseGroup::CTNoiseGroup(char fill) : CTDbfObj(fill) { m_key = CString(fill, kNoiseIdWidth); }

void CTNoiseGroup::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    const auto* group = static_cast<const CNoiseGroup*>(record);
    thrustType = ThrustTypeCode(m_family, group->thrustType);
    modelType = GetNoiseModelTypeCode(group->model);
    approach = FormatSpectralClass(group->approach);
    departure = FormatSpectralClass(group->departure);
    afterburner = FormatSpectralClass(group->afterburner);
    Normalize(true);
}

void CTNoiseGroup::Copy(const core::CTDbfObj& other) {
    CTDbfObj::Copy(other);
    const auto& group = static_cast<const CTNoiseGroup&>(other);
    thrustType = group.thrustType;
    modelType = group.modelType;
    approach = group.approach;
    departure = group.departure;
    afterburner = group.afterburner;
}

bool CTNoiseGroup::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* group = static_cast<const CTNoiseGroup*>(other);
    return thrustType == group->thrustType && modelType == group->modelType && approach == group->approach &&
           departure == group->departure && afterburner == group->afterburner;
}

void CTNoiseGroup::GetIndexKey(CString& out) const { out = core::IndexKeyPart(m_key, kNoiseIdWidth); }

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
            for (int i = 0; i < 3 && id == 0; ++i)
                if (const int bad = ClassFormat().Validate(*classes[i], false); bad != 0)
                    id = static_cast<unsigned>(bad), field = 4 + i;
        }
    } else if (m_key.GetLength() != kNoiseIdWidth) {
        id = IDS_LENGTH_INCORRECT, field = 1;
    }
    CString key = m_key;
    key.TrimRight(' ');
    if (key == platform::loadString(IDS_PLACEHOLDER_KEY).c_str()) id = IDS_VALUE_INVALID, field = 1;
    if (id != 0 && pField != nullptr) *pField = field;
    return static_cast<int>(id);
}

void CTNoiseGroup::Normalize(bool) { m_key = core::NormalizedKey(m_key, kNoiseIdWidth); }

bool CTNoiseGroup::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    stream->GetFieldChar(2, &thrustType);
    stream->GetFieldChar(3, &modelType);
    stream->GetFieldString(4, approach);
    stream->GetFieldString(5, departure);
    stream->GetFieldString(6, afterburner);
    Normalize(true);
    return true;
}

void CTNoiseGroup::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    stream->SetFieldChar(2, thrustType);
    stream->SetFieldChar(3, modelType);
    stream->SetFieldString(4, approach);
    stream->SetFieldString(5, departure);
    stream->SetFieldString(6, afterburner);
}

int CTNoiseGroup::GetApproachClass() const { return std::atoi(approach); }
int CTNoiseGroup::GetDepartureClass() const { return std::atoi(departure); }
int CTNoiseGroup::GetAfterburnerClass() const { return std::atoi(afterburner); }

// ---- CNoiseGroup

void CNoiseGroup::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* group = static_cast<const CTNoiseGroup*>(text);
    thrustType = ThrustTypeIndex(m_family, group->thrustType);
    model = GetNoiseModelTypeIndex(group->modelType);
    approach = group->GetApproachClass();
    departure = group->GetDepartureClass();
    afterburner = group->GetAfterburnerClass();
}

void CNoiseGroup::Copy(const core::CDbfObj& other) {
    CDbfObj::Copy(other);
    const auto& group = static_cast<const CNoiseGroup&>(other);
    thrustType = group.thrustType;
    model = group.model;
    approach = group.approach;
    departure = group.departure;
    afterburner = group.afterburner;
}

}  // namespace apx::noise
