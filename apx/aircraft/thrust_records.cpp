#include "apx/aircraft/thrust_records.h"

#include <cctype>
#include <cstdlib>

#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/previous_ids.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::aircraft {
namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

CString Defaulted(const core::RealFieldFormat& format) {
    CString out;
    format.Format(out, format.GetDefault(), false);
    return out;
}

CString RightJustified(CString text, int width) {
    core::TrimBlanks(text);
    core::PadLeft(text, static_cast<std::uint8_t>(width), ' ');
    return text;
}

CString Formatted(const core::RealFieldFormat& format, double value) {
    CString out;
    format.Format(out, value, false);
    return RightJustified(out, format.GetWidth());
}

int Fail(int* pField, int field, unsigned id) {
    if (pField != nullptr) *pField = field;
    return static_cast<int>(id);
}

// The identifier of field 1 as read: renamed from the previous layout when asked.
CString ReadAirplaneId(core::DbfStream* stream, bool renameOld) {
    CString raw;
    stream->GetFieldString(1, raw);
    return renameOld ? CurrentAircraftId(raw) : raw;
}

bool HasCode(const core::CodeList& list, char code) { return code != '\0' && list.IndexOfCode(code) >= 0; }

}  // namespace

const core::CodeList& ThrustTypeList() { return core::StandardCodeList(core::CodeListId::ThrustTypes); }
const core::CodeList& PowerSettingList() { return core::StandardCodeList(core::CodeListId::ThrustSettings); }

const core::RealFieldFormat& JetFieldFormat(int field) {
    switch (field) {
    case 3: return core::RealFormat24;
    case 4: return core::RealFormat25;
    case 5: return core::RealTextFormat1;
    case 6: return core::RealTextFormat2;
    default: return core::RealTextFormat3;
    }
}

const core::RealFieldFormat& GeneralFieldFormat(int field) {
    switch (field) {
    case 3: return core::RealFormat26;
    case 8: return core::RealTextFormat4;
    case 9: return core::RealTextFormat5;
    default: return JetFieldFormat(field);
    }
}

const core::RealFieldFormat& PropFieldFormat(int field) {
    return field == 3 ? core::RealFormat27 : core::RealFormat28;
}

CString NormalizedAirplaneId(const CString& id) { return core::NormalizedKey(id, kAcftIdWidth); }

// ---- CTJetThrust

CTJetThrust::CTJetThrust(std::uint8_t flags, bool bDefaults) : CTJetThrust(flags, bDefaults, ThrustTypeList().CodeAt(0)) {}

CTJetThrust::CTJetThrust(std::uint8_t flags, bool bDefaults, char firstSetting)
    : CTDbfObj(flags, bDefaults), setting(firstSetting) {
    e = Defaulted(JetFieldFormat(3));
    f = Defaulted(JetFieldFormat(4));
    ga = Defaulted(JetFieldFormat(5));
    gb = Defaulted(JetFieldFormat(6));
    h = Defaulted(JetFieldFormat(7));
    if (bDefaults) m_key = platform::loadString(IDS_PLACEHOLDER_KEY).c_str();
    Normalize(false);
}

CTJetThrust::CTJetThrust(char fill) : CTDbfObj(fill), setting(fill) { m_key = CString(fill, kAcftIdWidth); }

void CTJetThrust::FillDefaults() { e = Defaulted(GetValueFormat()); }

CString* CTJetThrust::Value(int field) {
    switch (field) {
    case 3: return &e;
    case 4: return &f;
    case 5: return &ga;
    case 6: return &gb;
    case 7: return &h;
    default: return nullptr;
    }
}

void CTJetThrust::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    const auto* jet = static_cast<const CJetThrust*>(record);
    e = Formatted(GetValueFormat(), jet->e);
    f = Formatted(JetFieldFormat(4), jet->f);
    ga = jet->ga;
    gb = jet->gb;
    h = jet->h;
    Normalize(true);
}

void CTJetThrust::Copy(const core::CTDbfObj& other) {
    CTDbfObj::Copy(other);
    const auto& jet = static_cast<const CTJetThrust&>(other);
    setting = jet.setting;
    e = jet.e;
    f = jet.f;
    ga = jet.ga;
    gb = jet.gb;
    h = jet.h;
}

bool CTJetThrust::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* jet = static_cast<const CTJetThrust*>(other);
    return setting == jet->setting && e == jet->e && f == jet->f && ga == jet->ga && gb == jet->gb && h == jet->h;
}

void CTJetThrust::GetKey(CString& out) const { out = m_key + CString(setting, 1); }

bool CTJetThrust::SetKey(const CString& text, bool bTrim) {
    m_key = text.Left(kAcftIdWidth);
    setting = text.GetLength() > kAcftIdWidth ? text.GetAt(kAcftIdWidth) : '\0';
    if (bTrim) core::TrimBlanks(m_key);
    return !m_key.IsEmpty() && HasCode(GetTypeList(), setting);
}

void CTJetThrust::GetIndexKey(CString& out) const {
    out = core::IndexKeyPart(m_key, kAcftIdWidth) + CString(setting, 1);
}

int CTJetThrust::ValidateValues(int firstField, int lastField, int* pField) {
    for (int field = firstField; field <= lastField; ++field)
        if (const int id = FormatOf(field).Parse(*Value(field), false); id != 0) return Fail(pField, field, id);
    return 0;
}

int CTJetThrust::Validate(bool bFromFile, int* pField) {
    if (bFromFile && !HasCode(ThrustTypeList(), setting)) return Fail(pField, 2, IDS_VALUE_INVALID_TYPE);
    if (!bFromFile && m_key.GetLength() != kAcftIdWidth) return Fail(pField, 1, IDS_LENGTH_INCORRECT);
    return ValidateValues(3, kJetFieldCount, pField);
}

void CTJetThrust::Normalize(bool bAll) {
    setting = Upper(setting);
    m_key = NormalizedAirplaneId(m_key);
    if (!bAll) return;
    for (int field = 3; field <= LastField(); ++field) *Value(field) = RightJustified(*Value(field), FormatOf(field).GetWidth());
}

void CTJetThrust::ReadFields(core::DbfStream* stream, bool renameOld) {
    m_key = ReadAirplaneId(stream, renameOld);
    stream->GetFieldChar(2, &setting);
    for (int field = 3; field <= LastField(); ++field) stream->GetFieldString(field, *Value(field));
    Normalize(true);
}

bool CTJetThrust::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    ReadFields(stream, false);
    return true;
}

bool CTJetThrust::ReadVersion(core::DbfStream* stream, int version) {
    if (version >= kCurrentLayoutVersion) return Read(stream, -1);
    if (!CTDbfObj::Read(stream, -1)) return false;
    ReadFields(stream, true);
    return true;
}

void CTJetThrust::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    stream->SetFieldChar(2, setting);
    for (int field = 3; field <= LastField(); ++field) stream->SetFieldString(field, *Value(field));
}

CString CTJetThrust::GetRangeText(int field) const {
    if (field < 3 || field > LastField()) return CString();
    return core::RangeText(FormatOf(field), false);
}

// ---- CTJetThrustGeneral

CTJetThrustGeneral::CTJetThrustGeneral(std::uint8_t flags, bool bDefaults)
    : CTJetThrust(flags, bDefaults, PowerSettingList().CodeAt(0)) {
    FillDefaults();
    k1 = Defaulted(GeneralFieldFormat(8));
    k2 = Defaulted(GeneralFieldFormat(9));
}

CTJetThrustGeneral::CTJetThrustGeneral(char fill) : CTJetThrust(fill) {}

void CTJetThrustGeneral::SetFromRecord(const core::CDbfObj* record) {
    CTJetThrust::SetFromRecord(record);
    const auto* general = static_cast<const CJetThrustGeneral*>(record);
    if (setting == 'E' || setting == 'N') {
        k1 = general->k1;
        k2 = general->k2;
    }
}

void CTJetThrustGeneral::Copy(const core::CTDbfObj& other) {
    CTJetThrust::Copy(other);
    const auto& general = static_cast<const CTJetThrustGeneral&>(other);
    k1 = general.k1;
    k2 = general.k2;
}

bool CTJetThrustGeneral::IsEqual(const core::CTDbfObj* other) const {
    if (!CTJetThrust::IsEqual(other)) return false;
    const auto* general = static_cast<const CTJetThrustGeneral*>(other);
    return k1 == general->k1 && k2 == general->k2;
}

CString* CTJetThrustGeneral::Value(int field) {
    if (field == 8) return &k1;
    if (field == 9) return &k2;
    return CTJetThrust::Value(field);
}

int CTJetThrustGeneral::Validate(bool bFromFile, int* pField) {
    // The jet checks run with a setting the thrust-type list knows.
    const char type = setting;
    setting = ThrustTypeList().CodeAt(0);
    int id = CTJetThrust::Validate(bFromFile, pField);
    setting = type;
    if (id != 0) return id;
    if (bFromFile && type != 'E' && type != 'N') return Fail(pField, 2, IDS_VALUE_INVALID_TYPE);
    return ValidateValues(8, kGeneralFieldCount, pField);
}

// ---- CTPropThrust

CTPropThrust::CTPropThrust(std::uint8_t flags, bool bDefaults) : CTDbfObj(flags, bDefaults) {
    setting = ThrustTypeList().CodeAt(0);
    efficiency = Defaulted(PropFieldFormat(3));
    power = Defaulted(PropFieldFormat(4));
    if (bDefaults) m_key = platform::loadString(IDS_PLACEHOLDER_KEY).c_str();
    Normalize(false);
}

CTPropThrust::CTPropThrust(char fill) : CTDbfObj(fill), setting(fill) { m_key = CString(fill, kAcftIdWidth); }

void CTPropThrust::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    const auto* prop = static_cast<const CPropThrust*>(record);
    efficiency = Formatted(PropFieldFormat(3), prop->efficiency);
    power = Formatted(PropFieldFormat(4), prop->power);
    Normalize(true);
}

void CTPropThrust::Copy(const core::CTDbfObj& other) {
    CTDbfObj::Copy(other);
    const auto& prop = static_cast<const CTPropThrust&>(other);
    setting = prop.setting;
    efficiency = prop.efficiency;
    power = prop.power;
}

bool CTPropThrust::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* prop = static_cast<const CTPropThrust*>(other);
    return setting == prop->setting && efficiency == prop->efficiency && power == prop->power;
}

void CTPropThrust::GetKey(CString& out) const { out = m_key + CString(setting, 1); }

bool CTPropThrust::SetKey(const CString& text, bool bTrim) {
    m_key = text.Left(kAcftIdWidth);
    setting = text.GetLength() > kAcftIdWidth ? text.GetAt(kAcftIdWidth) : '\0';
    if (bTrim) core::TrimBlanks(m_key);
    return !m_key.IsEmpty() && HasCode(ThrustTypeList(), setting);
}

void CTPropThrust::GetIndexKey(CString& out) const {
    out = core::IndexKeyPart(m_key, kAcftIdWidth) + CString(setting, 1);
}

int CTPropThrust::Validate(bool bFromFile, int* pField) {
    if (bFromFile && !HasCode(ThrustTypeList(), setting)) return Fail(pField, 2, IDS_VALUE_INVALID_TYPE);
    if (!bFromFile && m_key.GetLength() != kAcftIdWidth) return Fail(pField, 1, IDS_LENGTH_INCORRECT);
    if (const int id = PropFieldFormat(3).Parse(efficiency, false); id != 0) return Fail(pField, 3, id);
    if (const int id = PropFieldFormat(4).Parse(power, false); id != 0) return Fail(pField, 4, id);
    return 0;
}

void CTPropThrust::Normalize(bool bAll) {
    setting = Upper(setting);
    m_key = NormalizedAirplaneId(m_key);
    if (!bAll) return;
    efficiency = RightJustified(efficiency, PropFieldFormat(3).GetWidth());
    power = RightJustified(power, PropFieldFormat(4).GetWidth());
}

bool CTPropThrust::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    stream->GetFieldChar(2, &setting);
    stream->GetFieldString(3, efficiency);
    stream->GetFieldString(4, power);
    Normalize(true);
    return true;
}

// A previous-layout table reads as the current one.
bool CTPropThrust::ReadVersion(core::DbfStream* stream, int) { return Read(stream, -1); }

void CTPropThrust::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    stream->SetFieldChar(2, setting);
    stream->SetFieldString(3, efficiency);
    stream->SetFieldString(4, power);
}

CString CTPropThrust::GetRangeText(int field) const {
    return field == 3 || field == 4 ? core::RangeText(PropFieldFormat(field), false) : CString();
}

// ---- Typed records

CJetThrust::CJetThrust(std::uint8_t flags) : CDbfObj(flags) {
    e = static_cast<float>(JetFieldFormat(3).GetDefault());
    f = static_cast<float>(JetFieldFormat(4).GetDefault());
}

void CJetThrust::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* jet = static_cast<const CTJetThrust*>(text);
    e = static_cast<float>(std::atof(jet->e));
    f = static_cast<float>(std::atof(jet->f));
    ga = jet->ga;
    gb = jet->gb;
    h = jet->h;
}

void CJetThrust::Copy(const core::CDbfObj& other) {
    const auto& jet = static_cast<const CJetThrust&>(other);
    if (&jet == this) return;
    CDbfObj::Copy(other);
    e = jet.e;
    f = jet.f;
    ga = jet.ga;
    gb = jet.gb;
    h = jet.h;
}

void CJetThrustGeneral::SetFromText(const core::CTDbfObj* text) {
    CJetThrust::SetFromText(text);
    const auto* general = static_cast<const CTJetThrustGeneral*>(text);
    k1 = general->k1;
    k2 = general->k2;
}

void CJetThrustGeneral::Copy(const core::CDbfObj& other) {
    CJetThrust::Copy(other);
    const auto& general = static_cast<const CJetThrustGeneral&>(other);
    k1 = general.k1;
    k2 = general.k2;
}

char CJetThrustGeneral::Type() const { return m_key.GetLength() > kAcftIdWidth ? m_key.GetAt(kAcftIdWidth) : '\0'; }

bool CJetThrustGeneral::CoeffsOf(char type, CString& k1Out, CString& k2Out) const {
    if (Type() == type) {
        k1Out = k1;
        k2Out = k2;
        return true;
    }
    k1Out = "0.0";
    k2Out = "0.0";
    return false;
}

bool CJetThrustGeneral::GetEprCoeffs(CString& k1Out, CString& k2Out) const { return CoeffsOf('E', k1Out, k2Out); }
bool CJetThrustGeneral::GetN1Coeffs(CString& k1Out, CString& k2Out) const { return CoeffsOf('N', k1Out, k2Out); }

CPropThrust::CPropThrust(std::uint8_t flags) : CDbfObj(flags) {
    efficiency = static_cast<float>(PropFieldFormat(3).GetDefault());
    power = static_cast<float>(PropFieldFormat(4).GetDefault());
}

void CPropThrust::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* prop = static_cast<const CTPropThrust*>(text);
    efficiency = static_cast<float>(std::atof(prop->efficiency));
    power = static_cast<float>(std::atof(prop->power));
}

void CPropThrust::Copy(const core::CDbfObj& other) {
    const auto& prop = static_cast<const CPropThrust&>(other);
    if (&prop == this) return;
    CDbfObj::Copy(other);
    efficiency = prop.efficiency;
    power = prop.power;
}

}  // namespace apx::aircraft
