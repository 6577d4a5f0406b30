/*
 * Defines the code lists, field formats and record classes for the jet and propeller thrust
 * tables, whose keys are an airplane id of fixed width followed by a one-character setting code.
 * TSettingRecord holds the key handling shared by the jet and propeller table records.
 * CTJetThrustGeneral reuses the jet column specs, swaps the code list to power settings and
 * appends K1 and K2. Its Validate and SetFromRecord treat those extra terms specially. The typed
 * CJetThrustGeneral reads the setting back from its key and hands out K1 and K2 only for the
 * matching type.
 */
#include "apx/aircraft/thrust_records.h"

#include <cctype>
#include <cstdlib>

#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/field_ordinals.h"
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

// A null character stands for a missing code and is rejected before the list is searched.
bool HasCode(const core::CodeList& list, char code) {
    return code != '\0' && list.IndexOfCode(code) >= 0;
}

}  // namespace

const core::CodeList& ThrustTypeList() {
    return core::StandardCodeList(core::CodeListId::ThrustTypes);
}
const core::CodeList& PowerSettingList() {
    return core::StandardCodeList(core::CodeListId::ThrustSettings);
}

const core::RealFieldFormat& JetFieldFormat(int field) {
    // Maps column ordinals 3 to 6 to their formats. Any other ordinal, such as H at 7, gets the
    // default text format.
    return *ForField<const core::RealFieldFormat*>({{3, &core::RealFormat24},
                                                    {4, &core::RealFormat25},
                                                    {5, &core::RealTextFormat1},
                                                    {6, &core::RealTextFormat2}},
                                                   field, &core::RealTextFormat3);
}

// The general row's E and power coefficients have formats of their own.
const core::RealFieldFormat& GeneralFieldFormat(int field) {
    // Ordinals other than 3, 8 and 9 fall back to the jet table's format.
    return *ForField<const core::RealFieldFormat*>(
        {{3, &core::RealFormat26}, {8, &core::RealTextFormat4}, {9, &core::RealTextFormat5}}, field,
        &JetFieldFormat(field));
}

const core::RealFieldFormat& PropFieldFormat(int field) {
    // Ordinal 3 is the efficiency column; every other ordinal gets the power column's format.
    return field == 3 ? core::RealFormat27 : core::RealFormat28;
}

CString NormalizedAirplaneId(const CString& id) { return core::NormalizedKey(id, kAcftIdWidth); }

// ---- TSettingRecord

template <class Derived, class Typed>
void TSettingRecord<Derived, Typed>::GetKey(CString& out) const {
    // The key text is the id followed by the setting character.
    out = this->m_key + CString(setting, 1);
}

template <class Derived, class Typed>
bool TSettingRecord<Derived, Typed>::SetKey(const CString& text, bool bTrim) {
    // The first kAcftIdWidth characters are the id and the next one is the setting, which becomes
    // a null character when the text is too short. The key is valid only with a non-empty id and a
    // setting known to the record's type list.
    this->m_key = text.Left(kAcftIdWidth);
    setting = text.GetLength() > kAcftIdWidth ? text.GetAt(kAcftIdWidth) : '\0';
    if (bTrim) core::TrimBlanks(this->m_key);
    return !this->m_key.IsEmpty() && HasCode(GetTypeList(), setting);
}

template <class Derived, class Typed>
void TSettingRecord<Derived, Typed>::GetIndexKey(CString& out) const {
    // The id is padded to its fixed width by IndexKeyPart, so the setting always sits at the same
    // position in index keys.
    out = core::IndexKeyPart(this->m_key, kAcftIdWidth) + CString(setting, 1);
}

template <class Derived, class Typed>
void TSettingRecord<Derived, Typed>::InitDefaults(bool bDefaults) {
    this->SetDefaults();
    // With defaults requested, the key gets the placeholder text from the resources before
    // normalising.
    if (bDefaults) this->m_key = platform::loadString(IDS_PLACEHOLDER_KEY).c_str();
    this->Normalize(false);
}

template <class Derived, class Typed>
void TSettingRecord<Derived, Typed>::InitBound(char fill) {
    // Every key position, id and setting alike, takes the fill character.
    setting = fill;
    this->m_key = CString(fill, kAcftIdWidth);
}

// Explicit instantiations for the only two record types that use the template.
template class TSettingRecord<CTJetThrust, CJetThrust>;
template class TSettingRecord<CTPropThrust, CPropThrust>;

// ---- CTJetThrust

const CTJetThrust::Specs& CTJetThrust::Fields() {
    using F = Table;
    // Ga, Gb and H are numbers kept in character columns, exactly as typed.
    static const Specs fields = {
        F::Key(kAcftIdWidth),
        F::Code(2, &CTJetThrust::setting, nullptr, ThrustTypeList()),
        F::Real(3, &CTJetThrust::e, &CJetThrust::e, JetFieldFormat(3), false),
        F::Real(4, &CTJetThrust::f, &CJetThrust::f, JetFieldFormat(4), false),
        F::RealText(5, &CTJetThrust::ga, &CJetThrust::ga, JetFieldFormat(5)),
        F::RealText(6, &CTJetThrust::gb, &CJetThrust::gb, JetFieldFormat(6)),
        F::RealText(7, &CTJetThrust::h, &CJetThrust::h, JetFieldFormat(7)),
    };
    return fields;
}

CTJetThrust::CTJetThrust(std::uint8_t flags, bool bDefaults) : TSettingRecord(flags, bDefaults) {
    InitDefaults(bDefaults);
}

CTJetThrust::CTJetThrust(char fill) : TSettingRecord(fill) { InitBound(fill); }

bool CTJetThrust::ReadVersion(core::DbfStream* stream, int version) {
    return ReadPrevious(stream, version, kCurrentLayoutVersion,
                        [this] { m_key = CurrentAircraftId(m_key); });
}

// ---- CTJetThrustGeneral

const CTJetThrust::Specs& CTJetThrustGeneral::Fields() {
    using F = Table;
    // The jet columns in their general formats (E signed), the two power-setting types, and
    // their terms K1 and K2.
    static const Specs fields = [] {
        // Element 1 is the setting column. From element 2 on, the real columns take the general
        // formats chosen by ordinal before K1 and K2 are appended.
        Specs f = CTJetThrust::Fields();
        f[1].list = &PowerSettingList();
        for (std::size_t i = 2; i < f.size(); ++i)
            f[i].realFormat = &GeneralFieldFormat(f[i].ordinal);
        f.push_back(
            F::RealText(8, &CTJetThrustGeneral::k1, &CJetThrustGeneral::k1, GeneralFieldFormat(8)));
        f.push_back(
            F::RealText(9, &CTJetThrustGeneral::k2, &CJetThrustGeneral::k2, GeneralFieldFormat(9)));
        return f;
    }();
    return fields;
}

CTJetThrustGeneral::CTJetThrustGeneral(std::uint8_t flags, bool bDefaults)
    : CTJetThrust(flags, bDefaults) {
    // Repeated after the base constructor's call, so that it runs with this class fully
    // constructed.
    InitDefaults(bDefaults);
}

// The base constructor has already filled the key, so nothing is added here.
CTJetThrustGeneral::CTJetThrustGeneral(char fill) : CTJetThrust(fill) {}

void CTJetThrustGeneral::SetFromRecord(const core::CDbfObj* record) {
    // K1 and K2 are saved because the base copy may overwrite them. They are restored unless the
    // copied setting is 'E' or 'N'.
    const CString kept1 = k1, kept2 = k2;
    CTJetThrust::SetFromRecord(record);
    if (setting != 'E' && setting != 'N') {
        k1 = kept1;
        k2 = kept2;
    }
}

int CTJetThrustGeneral::Validate(bool bFromFile, int* pField) {
    // Checked with a type the list knows, a wrong type is named only once E to H pass.
    const char type = setting;
    // The base check runs with a type the list knows, so a bad type cannot stop it early. The real
    // type is restored right after.
    setting = PowerSettingList().CodeAt(0);
    int field = 0;
    const int id = CTJetThrust::Validate(bFromFile, &field);
    setting = type;
    // A type outside the power-setting list is reported on field 2 only for data from a file, and
    // only when the base passed or failed on a field beyond the jet columns.
    if ((id == 0 || field > kJetFieldCount) && bFromFile && !HasCode(PowerSettingList(), type))
        return core::field_record::Fail(pField, 2, IDS_VALUE_INVALID_TYPE);
    if (id != 0 && pField != nullptr) *pField = field;
    return id;
}

// ---- CTPropThrust

const CTPropThrust::Specs& CTPropThrust::Fields() {
    using F = Table;
    static const Specs fields = {
        F::Key(kAcftIdWidth),
        F::Code(2, &CTPropThrust::setting, nullptr, ThrustTypeList()),
        F::Real(3, &CTPropThrust::efficiency, &CPropThrust::efficiency, PropFieldFormat(3), false),
        F::Real(4, &CTPropThrust::power, &CPropThrust::power, PropFieldFormat(4), false),
    };
    return fields;
}

CTPropThrust::CTPropThrust(std::uint8_t flags, bool bDefaults) : TSettingRecord(flags, bDefaults) {
    InitDefaults(bDefaults);
}

CTPropThrust::CTPropThrust(char fill) : TSettingRecord(fill) { InitBound(fill); }

// ---- Typed records

CJetThrust::CJetThrust(std::uint8_t flags) : TFieldValues(flags) { SetDefaults(true); }

char CJetThrustGeneral::Type() const {
    // The setting is the character right after the fixed-width id, or a null character when the
    // key is that short.
    return m_key.GetLength() > kAcftIdWidth ? m_key.GetAt(kAcftIdWidth) : '\0';
}

bool CJetThrustGeneral::CoeffsOf(char type, CString& k1Out, CString& k2Out) const {
    if (Type() == type) {
        k1Out = k1;
        k2Out = k2;
        return true;
    }
    // When the row is of another type, both terms read as "0.0" and the call returns false.
    k1Out = "0.0";
    k2Out = "0.0";
    return false;
}

bool CJetThrustGeneral::GetEprCoeffs(CString& k1Out, CString& k2Out) const {
    return CoeffsOf('E', k1Out, k2Out);
}
bool CJetThrustGeneral::GetN1Coeffs(CString& k1Out, CString& k2Out) const {
    return CoeffsOf('N', k1Out, k2Out);
}

CPropThrust::CPropThrust(std::uint8_t flags) : TFieldValues(flags) { SetDefaults(true); }

}  // namespace apx::aircraft
