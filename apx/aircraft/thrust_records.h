#pragma once
// The records of the engine coefficient tables of the civil airplanes: thr_jet.dbf (the jet
// coefficients E, F, Ga, Gb and H per thrust setting), thr_prop.dbf (propeller efficiency
// and net power per thrust setting) and thr_gnrl.dbf (the jet coefficients with the power
// setting terms K1 and K2, one row per airplane typed EPR or N1). Text records hold one text
// per field; typed records hold E, F, efficiency and power as numbers. The numbers kept in
// character columns (Ga, Gb, H, K1, K2) stay exactly as typed. No value has a unit pair.
#include <cstdint>

#include "apx/core/tables/dbf_record.h"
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

class CTJetThrust : public core::CTDbfObj {
public:
    // With defaults the identifier "XX"; the setting the list's first; values their defaults.
    CTJetThrust(std::uint8_t flags, bool bDefaults);
    // A search bound: identifier and setting all `fill`.
    explicit CTJetThrust(char fill);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    int Validate(bool bFromFile, int* pField) override;
    void Normalize(bool bAll) override;
    bool Read(core::DbfStream* stream, int n) override;
    bool ReadVersion(core::DbfStream* stream, int version) override;
    void Write(core::DbfStream* stream) override;
    CString GetRangeText(int field) const override;

    // The code list of the setting column.
    virtual const core::CodeList& GetTypeList() const { return ThrustTypeList(); }
    // The format of the E column.
    virtual const core::RealFieldFormat& GetValueFormat() const { return JetFieldFormat(3); }

    const CString& Id() const { return m_key; }
    void SetId(const CString& id) { m_key = id; }
    // The value text of field 3 and up; null for other fields.
    virtual CString* Value(int field);
    const CString* Value(int field) const { return const_cast<CTJetThrust*>(this)->Value(field); }

    char setting = 'T';
    CString e, f, ga, gb, h;

protected:
    CTJetThrust(std::uint8_t flags, bool bDefaults, char setting);
    virtual int LastField() const { return kJetFieldCount; }
    virtual const core::RealFieldFormat& FormatOf(int field) const { return JetFieldFormat(field); }
    // Reads fields 1 to the last; old identifiers renamed when asked.
    void ReadFields(core::DbfStream* stream, bool renameOld);
    // The value texts from field 3 on, checked in order: 0 or the message id.
    int ValidateValues(int firstField, int lastField, int* pField);
    void FillDefaults();
};

class CTJetThrustGeneral : public CTJetThrust {
public:
    CTJetThrustGeneral(std::uint8_t flags, bool bDefaults);
    explicit CTJetThrustGeneral(char fill);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    int Validate(bool bFromFile, int* pField) override;
    const core::CodeList& GetTypeList() const override { return PowerSettingList(); }
    CString* Value(int field) override;
    using CTJetThrust::Value;
    const core::RealFieldFormat& GetValueFormat() const override { return GeneralFieldFormat(3); }

    CString k1, k2;

protected:
    int LastField() const override { return kGeneralFieldCount; }
    const core::RealFieldFormat& FormatOf(int field) const override { return GeneralFieldFormat(field); }
};

class CTPropThrust : public core::CTDbfObj {
public:
    CTPropThrust(std::uint8_t flags, bool bDefaults);
    explicit CTPropThrust(char fill);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    int Validate(bool bFromFile, int* pField) override;
    void Normalize(bool bAll) override;
    bool Read(core::DbfStream* stream, int n) override;
    bool ReadVersion(core::DbfStream* stream, int version) override;
    void Write(core::DbfStream* stream) override;
    CString GetRangeText(int field) const override;

    const CString& Id() const { return m_key; }
    void SetId(const CString& id) { m_key = id; }

    char setting = 'T';
    CString efficiency, power;
};

// ---- Typed records

class CJetThrust : public core::CDbfObj {
public:
    explicit CJetThrust(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    void SetUnits(int) override {}
    virtual const core::CodeList& GetTypeList() const { return ThrustTypeList(); }

    float e = 0.0f;
    float f = 0.0f;
    CString ga, gb, h;
};

class CJetThrustGeneral : public CJetThrust {
public:
    explicit CJetThrustGeneral(std::uint8_t flags) : CJetThrust(flags) {}

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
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

class CPropThrust : public core::CDbfObj {
public:
    explicit CPropThrust(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    void SetUnits(int) override {}

    float efficiency = 0.9f;
    float power = 0.0f;
};

}  // namespace apx::aircraft
