#include "apx/aircraft/flap_record.h"

#include <cctype>
#include <cstdlib>

#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/previous_ids.h"
#include "apx/aircraft/thrust_records.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::aircraft {
namespace {

constexpr int kCoefficientFields[] = {4, 5, 6};

CString Justified(CString text) {
    core::TrimBlanks(text);
    core::PadLeft(text, FlapCoefficientFormat().GetWidth(), ' ');
    return text;
}

CString Formatted(double value) {
    CString out;
    FlapCoefficientFormat().Format(out, value, false);
    return Justified(out);
}

int Fail(int* pField, int field, unsigned id) {
    if (pField != nullptr) *pField = field;
    return static_cast<int>(id);
}

}  // namespace

const core::CodeList& FlapOperationList() { return core::StandardCodeList(core::CodeListId::OperationTypes); }
const core::RealFieldFormat& FlapCoefficientFormat() { return core::RealFormat23; }

CTFlap::CTFlap(std::uint8_t flags, bool bDefaults) : CTDbfObj(flags, bDefaults) {
    if (bDefaults) {
        airplane = platform::loadString(IDS_XX).c_str();
        m_key = platform::loadString(IDS_NONE).c_str();
    }
    operation = FlapOperationList().CodeAt(0);
    r = Formatted(FlapCoefficientFormat().GetDefault());
    cd = r;
    b = r;
    Normalize(true);
}

CTFlap::CTFlap(char fill) : CTDbfObj(fill), airplane(fill, kAcftIdWidth), operation(fill) {
    m_key = CString(fill, kFlapIdWidth);
}

CString& CTFlap::Coefficient(int field) { return field == 4 ? r : field == 5 ? cd : b; }

void CTFlap::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    const auto* flap = static_cast<const CFlap*>(record);
    const core::CodeList& list = FlapOperationList();
    operation = flap->operation >= 0 && flap->operation < list.GetCount() ? list.CodeAt(flap->operation) : ' ';
    r = Formatted(flap->r);
    cd = Formatted(flap->cd);
    b = Formatted(flap->b);
    Normalize(true);
}

void CTFlap::Copy(const core::CTDbfObj& other) {
    CTDbfObj::Copy(other);
    const auto& flap = static_cast<const CTFlap&>(other);
    airplane = flap.airplane;
    operation = flap.operation;
    r = flap.r;
    cd = flap.cd;
    b = flap.b;
}

bool CTFlap::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* flap = static_cast<const CTFlap*>(other);
    return operation == flap->operation && r == flap->r && cd == flap->cd && b == flap->b;
}

void CTFlap::GetKey(CString& out) const { out = airplane + m_key; }

bool CTFlap::SetKey(const CString& text, bool bTrim) {
    airplane = text.Left(kAcftIdWidth);
    m_key = text.GetLength() > kAcftIdWidth ? text.Mid(kAcftIdWidth) : CString();
    if (bTrim) {
        core::TrimBlanks(airplane);
        core::TrimBlanks(m_key);
    }
    return !airplane.IsEmpty() && !m_key.IsEmpty();
}

void CTFlap::GetIndexKey(CString& out) const {
    out = core::IndexKeyPart(airplane, kAcftIdWidth) + core::IndexKeyPart(m_key, kFlapIdWidth);
}

int CTFlap::Validate(bool bFromFile, int* pField) {
    if (bFromFile && (operation == '\0' || FlapOperationList().IndexOfCode(operation) < 0))
        return Fail(pField, 2, IDS_VALUE_INVALID_TYPE);
    if (!bFromFile) {
        if (airplane.GetLength() != kAcftIdWidth) return Fail(pField, 1, IDS_LENGTH_INCORRECT);
        if (m_key.GetLength() != kFlapIdWidth) return Fail(pField, 3, IDS_LENGTH_INCORRECT);
    }
    for (int field : kCoefficientFields)
        if (const int id = FlapCoefficientFormat().Parse(Coefficient(field), false); id != 0)
            return Fail(pField, field, static_cast<unsigned>(id));
    return 0;
}

void CTFlap::Normalize(bool bAll) {
    m_key = core::NormalizedKey(m_key, kFlapIdWidth);
    operation = static_cast<char>(std::toupper(static_cast<unsigned char>(operation)));
    airplane = NormalizedAirplaneId(airplane);
    if (!bAll) return;
    for (int field : kCoefficientFields) Coefficient(field) = Justified(Coefficient(field));
}

void CTFlap::ReadFields(core::DbfStream* stream, bool renameOld) {
    stream->GetFieldString(1, airplane);
    if (renameOld) airplane = CurrentAircraftId(airplane);
    stream->GetFieldChar(2, &operation);
    stream->GetFieldString(3, m_key);
    for (int field : kCoefficientFields) stream->GetFieldString(field, Coefficient(field));
    Normalize(true);
}

bool CTFlap::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    ReadFields(stream, false);
    return true;
}

bool CTFlap::ReadVersion(core::DbfStream* stream, int version) {
    if (version >= kCurrentLayoutVersion) return Read(stream, -1);
    if (!CTDbfObj::Read(stream, -1)) return false;
    ReadFields(stream, true);
    return true;
}

void CTFlap::Write(core::DbfStream* stream) {
    Normalize(true);
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, airplane);
    stream->SetFieldChar(2, operation);
    stream->SetFieldString(3, m_key);
    for (int field : kCoefficientFields) stream->SetFieldString(field, Coefficient(field));
}

CString CTFlap::GetRangeText(int field) const {
    return field >= 4 && field <= 6 ? core::RangeText(FlapCoefficientFormat(), false) : CString();
}

CFlap::CFlap(std::uint8_t flags) : CDbfObj(flags) {
    r = cd = b = static_cast<float>(FlapCoefficientFormat().GetDefault());
}

void CFlap::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* flap = static_cast<const CTFlap*>(text);
    operation = flap->operation != '\0' ? FlapOperationList().IndexOfCode(flap->operation) : -1;
    r = static_cast<float>(std::atof(flap->r));
    cd = static_cast<float>(std::atof(flap->cd));
    b = static_cast<float>(std::atof(flap->b));
}

void CFlap::Copy(const core::CDbfObj& other) {
    const auto& flap = static_cast<const CFlap&>(other);
    if (&flap == this) return;
    CDbfObj::Copy(other);
    operation = flap.operation;
    r = flap.r;
    cd = flap.cd;
    b = flap.b;
}

}  // namespace apx::aircraft
