#pragma once
// The records of the engine coefficient tables of the civil airplanes: thr_jet.dbf (the jet
// coefficients E, F, Ga, Gb and H per thrust setting), thr_prop.dbf (propeller efficiency
// and net power per thrust setting) and thr_gnrl.dbf (the jet coefficients with the power
// setting terms K1 and K2, one row per airplane typed EPR or N1). Text records hold one text
// per field; typed records hold E, F, efficiency and power as numbers. The numbers kept in
// character columns (Ga, Gb, H, K1, K2) stay exactly as typed. No value has a unit pair.
#include <cstdint>

#include "apx/core/tables/field_record.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/field_format.h"

namespace apx::aircraft {

inline constexpr int kJetFieldCount = 7;
inline constexpr int kPropFieldCount = 4;
inline constexpr int kGeneralFieldCount = 9;

// The thrust settings ("TCNHQSBMGPIJRKUVL "); the general power-setting types ("EN").
const core::CodeList& ThrustTypeList();
const core::CodeList& PowerSettingList();

// The format of a value column: jet fields 3 to 7, propeller 3 and 4, general 3 to 9.
const core::RealFieldFormat& JetFieldFormat(int field);
const core::RealFieldFormat& PropFieldFormat(int field);
const core::RealFieldFormat& GeneralFieldFormat(int field);

// The key-part helpers every coefficient record shares: the airplane identifier normalised
// and its index key part.
CString NormalizedAirplaneId(const CString& id);

// ---- Text records

class CJetThrust;
class CPropThrust;

// The coefficient rows keyed by an airplane and a setting of field 2's list: the key is the
// identifier followed by the setting.
template <class Derived, class Typed>
class TSettingRecord : public core::TFieldRecord<Derived, Typed> {
public:
    using core::TFieldRecord<Derived, Typed>::TFieldRecord;

    void GetKey(CString& out) const override;
    // False without an identifier or with a setting not in the list.
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;

    const CString& Id() const { return this->m_key; }
    void SetId(const CString& id) { this->m_key = id; }
    // The airplane the row belongs to.
    CString& Airplane() { return this->m_key; }
    const CString& Airplane() const { return this->m_key; }
    // The code list of the setting column.
    const core::CodeList& GetTypeList() const { return *this->SpecOf(2).list; }
    // The value text of field 3 and up; null for other fields.
    CString* Value(int field) { return this->NumberText(field); }
    const CString* Value(int field) const {
        return const_cast<TSettingRecord*>(this)->NumberText(field);
    }

    char setting = 'T';

protected:
    // With defaults the identifier "XX"; the setting the list's first; values their defaults.
    void InitDefaults(bool bDefaults);
    // A search bound: identifier and setting all `fill`.
    void InitBound(char fill);
};

class CTJetThrust : public TSettingRecord<CTJetThrust, CJetThrust> {
public:
    CTJetThrust(std::uint8_t flags, bool bDefaults);
    explicit CTJetThrust(char fill);

    static const Specs& Fields();
    // Layouts before 700 name the airplane by its previous identifier.
    bool ReadVersion(core::DbfStream* stream, int version) override;

    CString e, f, ga, gb, h;
};

class CTJetThrustGeneral : public CTJetThrust {
public:
    CTJetThrustGeneral(std::uint8_t flags, bool bDefaults);
    explicit CTJetThrustGeneral(char fill);

    static const Specs& Fields();
    const Specs& GetFields() const override { return Fields(); }
    // K1 and K2 are taken only for the two power-setting types.
    void SetFromRecord(const core::CDbfObj* record) override;
    // The jet checks first (the values E to H before the type), then, from a file, the
    // power-setting type, then K1 and K2.
    int Validate(bool bFromFile, int* pField) override;

    CString k1, k2;
};

class CTPropThrust : public TSettingRecord<CTPropThrust, CPropThrust> {
public:
    CTPropThrust(std::uint8_t flags, bool bDefaults);
    explicit CTPropThrust(char fill);

    static const Specs& Fields();
    // A previous-layout table reads as the current one.
    bool ReadVersion(core::DbfStream* stream, int) override { return Read(stream, -1); }

    CString efficiency, power;
};

// ---- Typed records

class CJetThrust : public core::TFieldValues<CJetThrust, CTJetThrust> {
public:
    explicit CJetThrust(std::uint8_t flags);

    // No value has a unit: the row never turns metric.
    void SetUnits(int) override {}
    virtual const core::CodeList& GetTypeList() const { return ThrustTypeList(); }

    float e = 0.0f;
    float f = 0.0f;
    CString ga, gb, h;
};

class CJetThrustGeneral : public CJetThrust {
public:
    explicit CJetThrustGeneral(std::uint8_t flags) : CJetThrust(flags) {}

    const CTJetThrust::Specs& GetFields() const override { return CTJetThrustGeneral::Fields(); }
    const core::CodeList& GetTypeList() const override { return PowerSettingList(); }
    // The K1 and K2 texts and true when the row is of that type; else "0.0" for both.
    bool GetEprCoeffs(CString& k1Out, CString& k2Out) const;
    bool GetN1Coeffs(CString& k1Out, CString& k2Out) const;
    // The power-setting type: the key's 13th character.
    char Type() const;

    CString k1, k2;

private:
    bool CoeffsOf(char type, CString& k1Out, CString& k2Out) const;
};

class CPropThrust : public core::TFieldValues<CPropThrust, CTPropThrust> {
public:
    explicit CPropThrust(std::uint8_t flags);

    // No value has a unit: the row never turns metric.
    void SetUnits(int) override {}

    float efficiency = 0.9f;
    float power = 0.0f;
};

}  // namespace apx::aircraft
