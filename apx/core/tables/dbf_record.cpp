/*
 * Gives the two record bases their shared behaviour: copying the key and flags between a typed
 * record and a text record, switching units, and reading and writing a text record through a
 * DbfStream. Reads and writes go through one retry loop. Ok ends it with success, Retry asks the
 * user, and every other code shows the unrecoverable message naming the table. CopyToText briefly
 * changes this record's units and user-data mark to fill the text record, then puts both back.
 */
#include "apx/core/tables/dbf_record.h"

#include <typeinfo>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"

namespace apx::core {
namespace {

// "<what happened>", an empty line, "Do you want to try again?".
bool AskToRetry(unsigned messageId, unsigned captionId) {
    const std::string text =
        platform::loadString(messageId) + "\n\n" + platform::loadString(IDS_TRY_AGAIN);
    return platform::showMessage(text, platform::loadString(captionId),
                                 MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The messages of one direction of record transfer.
struct TransferMessages {
    unsigned unrecoverable;
    unsigned retryable;
    unsigned caption;
};
constexpr TransferMessages kReadMessages{IDS_UNRECOVERABLE_READ, IDS_READ_ERROR_OCCURRED,
                                         IDS_FILE_READ_ERROR};
constexpr TransferMessages kWriteMessages{IDS_UNRECOVERABLE_WRITE, IDS_WRITE_ERROR_OCCURRED,
                                          IDS_FILE_WRITE_ERROR};

// Runs `transfer` until it succeeds, fails for good (reported) or the user gives up on a
// failure a retry can mend; `transfer` gets whether it is a retry.
template <class Transfer>
bool TransferWithRetries(DbfStream* stream, const TransferMessages& messages, Transfer transfer) {
    // The first call gets false and every later call gets true, so only the first attempt can
    // address a record by number.
    for (bool retry = false;; retry = true) {
        const int result = transfer(retry);
        if (result == kDbfRecordOk) return true;
        // End and Fatal both land here, so reaching the table's end during a transfer is also
        // reported as unrecoverable and returns false.
        if (result != kDbfRecordRetry) {
            ShowErrorMessage(messages.unrecoverable, messages.caption, nullptr,
                             stream->GetMessageName());
            return false;
        }
        if (!AskToRetry(messages.retryable, messages.caption)) return false;
    }
}

}  // namespace

// Inside the constructor a virtual call would reach only this class's version anyway; the
// qualified name makes that plain.
CDbfObj::CDbfObj(const CTDbfObj* text) : m_flags(0) { CDbfObj::SetFromText(text); }

void CDbfObj::SetFromText(const CTDbfObj* text) {
    text->GetKey(m_key);
    m_flags = text->GetFlags();
}

void CDbfObj::Copy(const CDbfObj& other) {
    if (&other == this) return;
    m_key = other.m_key;
    m_flags = other.m_flags;
}

// Only 1 and 0 act; any other value, such as -1, leaves m_flags untouched.
void CDbfObj::SetUnits(int bMetric) {
    if (bMetric == 1)
        m_flags |= kRecordMetric;
    else if (bMetric == 0)
        m_flags &= static_cast<std::uint8_t>(~kRecordMetric);
}

CTDbfObj* CDbfObj::CopyToText(CTDbfObj* text, bool bMetric) {
    const bool current = IsMetric();
    // Same units: a plain copy, and this record's flags pass unchanged.
    if (bMetric == current) {
        text->SetFromRecord(this);
        return text;
    }
    // Standard data convert only while marked as user data; the mark is taken off again.
    const bool standard = !HasFlag(kRecordUserData);
    if (standard) m_flags |= kRecordUserData;
    // SetUnits is virtual, so a family converts its values here; the second call converts them
    // back and restores the metric flag.
    SetUnits(bMetric);
    text->SetFromRecord(this);
    SetUnits(current);
    // Worked case: flags 0x00 with metric requested. The flags become 0x21 during the copy, so the
    // text record receives 0x21. It is cut to 0x20, and this record returns to 0x00.
    if (standard) {
        m_flags &= static_cast<std::uint8_t>(~kRecordUserData);
        text->SetFlags(static_cast<std::uint8_t>(text->GetFlags() & ~kRecordUserData));
    }
    return text;
}

CTDbfObj::CTDbfObj(std::uint8_t flags, bool /*bDefaults*/) : m_flags(flags) {}

CTDbfObj::CTDbfObj(char /*fill*/) : m_flags(kRecordUserData) {}

// SetKey without trimming refuses an empty key, so an empty typed key leaves this record's old key
// in place.
void CTDbfObj::SetFromRecord(const CDbfObj* record) {
    SetKey(record->GetKey(), false);
    m_source = record;
    m_flags = record->GetFlags();
}

void CTDbfObj::Copy(const CTDbfObj& other) {
    if (&other == this) return;
    m_key = other.m_key;
    m_flags = other.m_flags;
    m_source = other.m_source;
}

bool CTDbfObj::IsEqual(const CTDbfObj* other) const {
    // Records of different families are never equal, even with identical keys.
    if (other == nullptr || typeid(*this) != typeid(*other)) return false;
    CString mine, theirs;
    GetKey(mine);
    other->GetKey(theirs);
    return mine.CompareNoCase(theirs) == 0;
}

void CTDbfObj::KeepUneditedFields(const CTDbfObj&, const CTDbfObj&, const CTDbfObj&,
                                  const CTDbfObj&) {}

// For example, if `edited` is " 12.5" and `shown` is "12.5 ", they match once blanks are trimmed.
// If `here` still equals `shownHere`, it takes `kept`'s unrounded text.
void KeepUneditedText(CString& here, const CString& edited, const CString& shown,
                      const CString& shownHere, const CString& kept) {
    CString typed = edited, before = shown;
    TrimBlanks(typed);
    TrimBlanks(before);
    if (typed == before && here == shownHere) here = kept;
}

void CTDbfObj::GetKey(CString& out) const { out = m_key; }

// Only spaces are trimmed, and only when bTrim is set.
bool CTDbfObj::SetKey(const CString& text, bool bTrim) {
    CString key = text;
    if (bTrim) {
        key.TrimLeft(' ');
        key.TrimRight(' ');
    }
    if (key.IsEmpty()) return false;
    m_key = key;
    return true;
}

bool CTDbfObj::Read(DbfStream* stream, int n) {
    // A retry reads on: the stream stands at the start of the failed record.
    return TransferWithRetries(stream, kReadMessages,
                               [&](bool retry) { return stream->ReadRecord(retry ? -1 : n); });
}

bool CTDbfObj::ReadVersion(DbfStream* stream, int version) {
    // Any other version returns false without touching the stream.
    if (version != 600 && version != 700) return false;
    return Read(stream, -1);
}

void CTDbfObj::Write(DbfStream* stream) { stream->BlankRecord(); }

bool CTDbfObj::WriteChecked(DbfStream* stream) {
    // Each attempt calls the virtual Write again, so the buffer is blanked and refilled before
    // every WriteRecord. A Retry result has already moved the stream back to the record's start.
    return TransferWithRetries(stream, kWriteMessages, [&](bool) {
        Write(stream);
        return stream->WriteRecord();
    });
}

void CTDbfObj::GetComboText(CString& out, unsigned /*controlId*/) const { out.Empty(); }

void CTDbfObj::SetKeyFromComboText(const CString& /*text*/, unsigned /*controlId*/) {}

CString CTDbfObj::GetRangeText(int /*field*/) const { return CString(); }

}  // namespace apx::core
