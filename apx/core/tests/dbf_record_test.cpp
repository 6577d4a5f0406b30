/*
 * Tests the record base classes, CDbfObj for a record's values and CTDbfObj for its text form,
 * through a small length record kept in feet or metres. Their reads and writes go through a
 * DbfStream over scripted byte streams, which fail in the order queued in failures. That lets the
 * tests check which failures ask the user through the message sink to retry and which end the
 * operation at once. Keys, equality across classes, and unit conversion when copying to text are
 * checked without any stream.
 */
#include "apx/core/tables/dbf_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "apx/core/tables/dbf_stream.h"
#include "platform/base/message_sink.h"
#include "dbf_test_support.h"

namespace apx::core {
namespace {

// A small family: a 4-character key and one length in feet or metres.
class CLen : public CDbfObj {
public:
    CLen() : CDbfObj(std::uint8_t{0}) {}
    // Converts only on 0 and 1, and only when the unit changes, then lets the base record the
    // flag: 1000 ft becomes 304.8 m.
    void SetUnits(int bMetric) override {
        if (bMetric == 1 && !IsMetric()) length *= 0.3048;
        if (bMetric == 0 && IsMetric()) length /= 0.3048;
        CDbfObj::SetUnits(bMetric);
    }
    double length = 0;
};

class CTLen : public CTDbfObj {
public:
    CTLen() : CTDbfObj(std::uint8_t{0}, false) {}
    // Fills text from the source record's length with one decimal, after the base has taken what
    // it copies.
    void SetFromRecord(const CDbfObj* record) override {
        CTDbfObj::SetFromRecord(record);
        text.Format("%.1f", static_cast<const CLen*>(record)->length);
    }
    void GetIndexKey(CString& out) const override { out = m_key; }
    int Validate(bool, int*) override { return 0; }
    void Normalize(bool) override {}
    // Writes the key into field 1 after the base has written its part.
    void Write(DbfStream* stream) override {
        CTDbfObj::Write(stream);
        stream->SetFieldText(1, m_key);
    }
    CString text;
};

// Has the same members as CTLen but is a distinct class, for the equality test.
class CTOther : public CTLen {};

// A byte stream in memory whose writes fail as scripted: kFail, kBad or 0 (written).
class ScriptedByteStream : public TableByteStream {
public:
    std::size_t Read(void*, std::size_t) override { return 0; }
    bool Write(const void* data, std::size_t n) override {
        // Takes the next scripted outcome, or 0 once the queue is empty. A nonzero outcome is
        // added to the stream state and the bytes are dropped.
        const unsigned failure = failures.empty() ? 0 : failures.front();
        if (!failures.empty()) failures.pop_front();
        if (failure) {
            AddState(failure);
            return false;
        }
        bytes.append(static_cast<const char*>(data), n);
        return true;
    }
    // Seeking clears end-of-file first, then refuses on a failed state. Otherwise the buffer is
    // cut or grown to p, so Tell returns p afterwards.
    bool Seek(std::int64_t p) override {
        ClearEof();
        if (!IsGood()) return false;
        bytes.resize(static_cast<std::size_t>(p));
        return true;
    }
    bool SeekToEnd() override { return true; }
    std::int64_t Tell() override { return static_cast<std::int64_t>(bytes.size()); }
    std::deque<unsigned> failures;
    std::string bytes;
};

// The bytes of a table read from memory, with reads that fail as scripted (kFail, kBad or
// 0) and a length it cannot tell, as a stream whose file may still change.
class ScriptedReadStream : public TableByteStream {
public:
    explicit ScriptedReadStream(std::vector<std::uint8_t> data) : bytes(std::move(data)) {}
    std::size_t Read(void* out, std::size_t n) override {
        // A scripted failure, or any read while the state has already failed, adds to the state
        // and reads nothing. kFail is added when nothing was scripted.
        const unsigned failure = failures.empty() ? 0 : failures.front();
        if (!failures.empty()) failures.pop_front();
        if (failure != 0 || !IsGood()) {
            AddState(failure != 0 ? failure : kFail);
            return 0;
        }
        // got is 0 once position is at or past the end. A short read sets both kEof and kFail.
        const std::size_t got = std::min(n, bytes.size() - std::min(bytes.size(), position));
        std::copy_n(bytes.begin() + static_cast<long>(position), got, static_cast<std::uint8_t*>(out));
        position += got;
        if (got < n) AddState(kEof | kFail);
        return got;
    }
    bool Write(const void*, std::size_t) override { return false; }
    bool Seek(std::int64_t p) override {
        ClearEof();
        if (!IsGood()) return false;
        position = static_cast<std::size_t>(p);
        return true;
    }
    bool SeekToEnd() override { return Seek(static_cast<std::int64_t>(bytes.size())); }
    std::int64_t Tell() override { return static_cast<std::int64_t>(position); }
    std::deque<unsigned> failures;
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
};

using RecordBaseTest = testing::ScriptedTableFolderTest;

TEST_F(RecordBaseTest, ReadAsksToRetryOnlyWhatARetryCanMend) {
    // Two records, the second holding 0x1A bytes: data, not the end of the table.
    ScriptedReadStream bytes(testing::MakeTable({{{"KEY", 'C', 4}}, {" AB  ", std::string(" \x1A\x1A") + "C "}}));
    DbfStream stream(&bytes, "Lengths");
    ASSERT_EQ(stream.ReadHeader(), 1);
    CTLen rec;

    // A read that fails is asked about: Yes reads the record after all.
    bytes.failures = {TableByteStream::kFail};
    sink.answer(IDYES);
    ASSERT_TRUE(rec.Read(&stream, -1));
    CString key;
    stream.GetFieldString(1, key);
    EXPECT_EQ(key, "AB  ");
    ASSERT_EQ(sink.messages().size(), 1u);
    EXPECT_EQ(sink.messages()[0].text, "A file read error has occurred\n\nDo you want to try again?");
    // With no owner attached, the caption has no title after it.
    EXPECT_EQ(sink.messages()[0].caption, "File read error");
    EXPECT_EQ(sink.messages()[0].type, MB_YESNO | MB_ICONQUESTION);

    ASSERT_TRUE(rec.Read(&stream, -1));
    stream.GetFieldString(1, key);
    EXPECT_EQ(key, "\x1A\x1A" "C ");
    EXPECT_EQ(stream.ReadRecord(-1), kDbfRecordEnd) << "the end mark after the last record";

    // A file that has lost the end of a record cannot be mended by trying again: one
    // message, no question.
    ScriptedReadStream cut(testing::MakeTable({{{"KEY", 'C', 4}}, {" AB"}, 3, 99, 1, 1, 0, false}));
    struct Owner : DbfStreamOwner {
        CString GetTitle() const override { return "Runways"; }
    } owner;
    // Attach switches the stream to an owner and a new byte stream, and the owner's title then
    // follows the caption.
    stream.Attach(&owner, &cut);
    ASSERT_EQ(stream.ReadHeader(), 1);
    // This failure asks nothing: one more message is shown and Read returns false.
    EXPECT_FALSE(rec.Read(&stream, 0));
    ASSERT_EQ(sink.messages().size(), 2u);
    EXPECT_EQ(sink.messages()[1].text, "An unrecoverable file read error has occurred.");
    EXPECT_EQ(sink.messages()[1].caption, "File read error - Runways");
}

TEST_F(RecordBaseTest, WriteCheckedRetriesAFailedWrite) {
    testing::WriteFile(dir_ / "t.dbf", testing::MakeTable({{{"KEY", 'C', 4}}}));
    std::FILE* file = std::fopen((dir_ / "t.dbf").c_str(), "rb");
    // The header comes from a real file; that file is then closed and the writes go to the
    // scripted stream.
    FileByteStream in(file);
    DbfStream stream(&in, "Lengths");
    ASSERT_EQ(stream.ReadHeader(), 1);
    std::fclose(file);

    ScriptedByteStream out;
    stream.Attach(nullptr, &out);
    CTLen rec;
    // Field 1 goes out as the flag byte plus the key padded to 4: ' AB  '.
    rec.SetKey("AB", false);
    out.failures = {TableByteStream::kFail};
    sink.answer(IDYES);
    EXPECT_TRUE(rec.WriteChecked(&stream));
    EXPECT_EQ(out.bytes, " AB  ");
    ASSERT_EQ(sink.messages().size(), 1u);
    EXPECT_EQ(sink.messages()[0].text, "A file write error has occurred\n\nDo you want to try again?");
    EXPECT_EQ(sink.messages()[0].caption, "File write error");

    // kBad is not retried, so there is no question, one message is shown and WriteChecked returns
    // false. The caption now carries 'Lengths', the name the stream was made with.
    out.failures = {TableByteStream::kBad};
    EXPECT_FALSE(rec.WriteChecked(&stream));
    EXPECT_EQ(sink.messages().back().text, "An unrecoverable file write error has occurred.");
    EXPECT_EQ(sink.messages().back().caption, "File write error - Lengths");
}

TEST_F(RecordBaseTest, ReadVersionOnlyForKnownStudyVersions) {
    DbfStream stream;  // no stream: any read attempt would fail with a message
    CTLen rec;
    // 500 is refused with no message at all, so nothing was read from the absent byte stream.
    EXPECT_FALSE(rec.ReadVersion(&stream, 500));
    EXPECT_TRUE(sink.messages().empty());
}

TEST(RecordBase, KeysAndEquality) {
    CTLen a, b;
    CTOther other;
    // The stored key is trimmed. An all-space key is refused, and the key stays 'abc'.
    ASSERT_TRUE(a.SetKey("  abc ", true));
    EXPECT_FALSE(a.SetKey("   ", true));
    CString key;
    a.GetKey(key);
    EXPECT_EQ(key, "abc");
    b.SetKey("ABC", false);
    other.SetKey("abc", false);
    // Keys differing only in case compare equal for records of one class, while the same key in
    // CTOther does not.
    EXPECT_TRUE(a.IsEqual(&b));
    EXPECT_FALSE(a.IsEqual(&other));
}

TEST(RecordBase, CopyToTextGivesTheAskedUnitsAndKeepsTheRecordsOwn) {
    // Runs once without and once with the user-data flag.
    for (std::uint8_t userFlag : {std::uint8_t{0}, kRecordUserData}) {
        CLen rec;
        rec.SetKeyText("R1");
        rec.SetFlags(userFlag);
        rec.length = 1000;
        rec.SetUnits(1);  // metric: 304.8 m
        CTLen text;
        // With false, the text is given in feet, 1000.0, while the record itself stays in metres
        // at 304.8.
        rec.CopyToText(&text, false);
        EXPECT_EQ(text.text, "1000.0");
        EXPECT_TRUE(rec.IsMetric());
        EXPECT_DOUBLE_EQ(rec.length, 304.8);
        EXPECT_EQ(rec.GetFlags() & kRecordUserData, userFlag);
        // The text takes the user-data flag from the record but not its metric flag, and remembers
        // the record as its source.
        EXPECT_EQ(text.GetFlags() & (kRecordUserData | kRecordMetric), userFlag);
        EXPECT_EQ(text.GetSource(), &rec);

        // With true, the text is in metres.
        rec.CopyToText(&text, true);
        EXPECT_EQ(text.text, "304.8");
    }
}

TEST(RecordBase, SetUnitsLeavesTheFlagForOtherValues) {
    CLen rec;
    rec.SetUnits(1);
    // A value other than 0 or 1 leaves the metric flag as it was.
    rec.SetUnits(5);
    EXPECT_TRUE(rec.IsMetric());
    rec.SetUnits(0);
    EXPECT_FALSE(rec.IsMetric());
}

}  // namespace
}  // namespace apx::core
