/*
 * Handles the key shared by every profile row: owner (12), operation code, identifier (8), stage
 * and row number. The key is built and split by position, padded for comparison, turned into
 * wildcard index patterns, upper-cased, and read and written as table fields 1-5. The rows helpers
 * trim, pad and check lengths for these steps. Each family supplies the number, the operation list
 * and the data fields, which Read takes after the key fields.
 */
#include "apx/profiles/profile_row_record.h"

#include <cctype>

#include "apx/aircraft/previous_ids.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/text/general_helpers.h"
#include "apx/profiles/profile_record.h"

namespace apx::profiles {

namespace rows {

CString Trimmed(CString text) {
    core::TrimBlanks(text);
    return text;
}

// Trims first so that the width counts only the text: "7 " in width 2 becomes " 7".
CString Justified(CString text, int width) {
    core::TrimBlanks(text);
    core::PadLeft(text, static_cast<std::uint8_t>(width), ' ');
    return text;
}

// Pads on the right without trimming, so leading blanks stay: "B737" in width 12 gains eight
// trailing blanks.
CString Padded(CString text, int width) {
    core::PadRight(text, static_cast<std::uint8_t>(width), ' ');
    return text;
}

// Casts through unsigned char because std::toupper is undefined for negative values other than
// EOF.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

int Fail(int* pField, int field, int id) {
    if (pField != nullptr) *pField = field;
    return id;
}

// A key read from the file skips the owner check, so only a typed row's owner must be exactly 12
// characters. The identifier must be exactly 8 in either case. Field 1 is the owner and field 3
// the identifier, as in the table.
int KeyLengthFailure(bool bFromFile, const CString& owner, const CString& profileId, int* pField) {
    if (!bFromFile && owner.GetLength() != kProfileAcftWidth)
        return Fail(pField, 1, static_cast<int>(IDS_LENGTH_INCORRECT));
    if (profileId.GetLength() != kProfileIdWidth)
        return Fail(pField, 3, static_cast<int>(IDS_LENGTH_INCORRECT));
    return 0;
}

}  // namespace rows

namespace {
// Index 21: the stage follows the 12-character owner, the one-character operation code and the
// 8-character identifier.
constexpr int kStageAt = kProfileKeyWidth - 1;
// A profile-list text starts with the operation name, as "DEP" in "DEP-STANDARD1".
constexpr int kOperationNameWidth = 3;
}  // namespace

CTProfileRow::CTProfileRow(std::uint8_t flags, bool bDefaults, int numberWidth)
    : CTDbfObj(flags, bDefaults), m_numberWidth(numberWidth) {}

// Every key part holds the fill character, so a row built from the wildcard matches any owner,
// operation, identifier and stage until its parts are set.
CTProfileRow::CTProfileRow(char fill, int numberWidth) : CTDbfObj(fill), m_numberWidth(numberWidth) {
    m_key = CString(fill, kProfileAcftWidth);
    profileId = CString(fill, kProfileIdWidth);
    stage = opCode = fill;
}

// The cast requires other to be a CTProfileRow. The number goes through the virtual Number, so
// each family copies its own field.
void CTProfileRow::Copy(const core::CTDbfObj& other) {
    CTDbfObj::Copy(other);
    const auto& row = static_cast<const CTProfileRow&>(other);
    opCode = row.opCode;
    profileId = row.profileId;
    stage = row.stage;
    Number() = row.Number();
}

// Pads but never trims: owner "B737", operation 'D', identifier "STANDARD" and stage '1' give
// "B737", eight blanks, then "DSTANDARD1". That is 22 characters when the parts fit their widths.
CString CTProfileRow::ProfileKey() const {
    return rows::Padded(m_key, kProfileAcftWidth) + CString(opCode, 1) + rows::Padded(profileId, kProfileIdWidth) +
           CString(stage, 1);
}

// Splits by position: owner 0-11, operation 12, identifier 13-20, stage 21. A short key gives a
// blank operation or stage, and a shorter owner or identifier.
void CTProfileRow::SetProfileKey(const CString& key) {
    m_key = key.Left(kProfileAcftWidth);
    opCode = key.GetLength() > kProfileAcftWidth ? key.GetAt(kProfileAcftWidth) : ' ';
    profileId = key.Mid(kProfileAcftWidth + 1, kProfileIdWidth);
    stage = key.GetLength() > kStageAt ? key.GetAt(kStageAt) : ' ';
}

// Joins the parts unpadded, so trimmed parts give a key shorter than the 22 characters that SetKey
// splits by position.
void CTProfileRow::GetKey(CString& out) const {
    out = m_key + CString(opCode, 1) + profileId + CString(stage, 1) + Number();
}

// Completeness is judged before trimming and, for families whose ChecksTrimmedKey is true, again
// after it. For example, "B737" padded to 12 passes untrimmed but fails once trimmed to 4. Text
// beyond character 22 is the number, which must be exactly m_numberWidth long.
bool CTProfileRow::SetKey(const CString& text, bool bTrim) {
    SetProfileKey(text);
    CString& number = Number();
    number = text.GetLength() > kProfileKeyWidth ? text.Mid(kProfileKeyWidth) : CString();
    auto complete = [&] {
        return m_key.GetLength() == kProfileAcftWidth && GetOperationIndex() >= 0 &&
               profileId.GetLength() == kProfileIdWidth && std::isprint(static_cast<unsigned char>(stage)) != 0 &&
               number.GetLength() == m_numberWidth;
    };
    const bool untrimmed = complete();
    if (bTrim) {
        core::TrimBlanks(m_key);
        core::TrimBlanks(number);
    }
    return ChecksTrimmedKey() ? complete() : untrimmed;
}

// A blank stage and an empty number become wildcards. A number is right-justified, so with width 2
// row 7 becomes " 7" and sorts before "10".
void CTProfileRow::GetIndexKey(CString& out) const {
    out = core::IndexKeyPart(m_key, kProfileAcftWidth) + CString(opCode, 1) +
          core::IndexKeyPart(profileId, kProfileIdWidth) + CString(stage == ' ' ? core::kKeyWildcard : stage, 1);
    const CString number = rows::Trimmed(Number());
    out += number.IsEmpty() ? CString(core::kKeyWildcard, m_numberWidth) : rows::Justified(number, m_numberWidth);
}

// Upper-cases every key part, pads the identifier to 8 and right-justifies the number. Keys typed
// in any case or padding then compare equal with stored ones.
void CTProfileRow::NormalizeKey() {
    m_key = core::NormalizedKey(m_key, kProfileAcftWidth);
    opCode = rows::Upper(opCode);
    stage = rows::Upper(stage);
    profileId.MakeUpper();
    core::PadRight(profileId, kProfileIdWidth, ' ');
    CString& number = Number();
    number.MakeUpper();
    number = rows::Justified(number, m_numberWidth);
}

// Reads the key from fields 1-5. With renameOld, an owner of the previous layout is mapped to its
// current identifier.
void CTProfileRow::ReadKeyFields(core::DbfStream* stream, bool renameOld) {
    stream->GetFieldString(1, m_key);
    if (renameOld) m_key = aircraft::CurrentAircraftId(m_key);
    stream->GetFieldChar(2, &opCode);
    stream->GetFieldString(3, profileId);
    stream->GetFieldChar(4, &stage);
    stream->GetFieldString(5, Number());
}

void CTProfileRow::WriteKeyFields(core::DbfStream* stream) {
    stream->SetFieldString(1, m_key);
    stream->SetFieldChar(2, opCode);
    stream->SetFieldString(3, profileId);
    stream->SetFieldChar(4, stage);
    stream->SetFieldString(5, Number());
}

// A failed base read leaves the key and data fields unread.
bool CTProfileRow::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    ReadKeyFields(stream, false);
    ReadFields(stream);
    return true;
}

// Tables at or after the current layout version read as usual; older ones have their owners mapped
// by ReadKeyFields.
bool CTProfileRow::ReadRenamingPreviousIds(core::DbfStream* stream, int version) {
    if (version >= aircraft::kCurrentLayoutVersion) return Read(stream, -1);
    if (!CTDbfObj::Read(stream, -1)) return false;
    ReadKeyFields(stream, true);
    ReadFields(stream);
    return true;
}

// The operation index selects the list's name: "DEP", "-", "STANDARD" and '1' give
// "DEP-STANDARD1". Every other control gets the owner.
void CTProfileRow::GetComboText(CString& out, unsigned controlId) const {
    if (controlId == kProfileCombo)
        out = OperationList().GetTextAt(GetOperationIndex()) + "-" + profileId + CString(stage, 1);
    else
        out = m_key;
}

// Parses from the end: the last character is the stage and the 8 before it are the identifier, so
// "DEP-STANDARD1" gives '1' and "STANDARD". The first three characters name the operation. Texts
// for other controls, or shorter than 9 characters, leave the row unchanged.
void CTProfileRow::SetKeyFromComboText(const CString& text, unsigned controlId) {
    const int n = text.GetLength();
    if (controlId != kProfileCombo || n < kProfileIdWidth + 1) return;
    stage = text.GetAt(n - 1);
    profileId = text.Mid(n - 1 - kProfileIdWidth, kProfileIdWidth);
    const CString name = text.Left(kOperationNameWidth);
    // An unmatched operation name takes UnknownOperationCode, which by default keeps the current
    // code; when names repeat, the last match wins.
    char code = UnknownOperationCode();
    for (int i = 0; i < OperationList().GetCount(); ++i)
        if (OperationList().GetTextAt(i) == name) code = OperationList().CodeAt(i);
    opCode = code;
}

}  // namespace apx::profiles
