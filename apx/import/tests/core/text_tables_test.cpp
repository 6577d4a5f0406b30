// The text conversion's reading: sectioned text files turned into the records of the six
// tables, the errors it logs and the continue question.
#include "apx/import/text_tables.h"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>

#include "apx/airport/point_records.h"
#include "apx/airport/runway_record.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/airport/track_record.h"
#include "apx/airport/track_seg_record.h"
#include "apx/import/tests/airport_text.h"
#include "apx/operations/flight_op_record.h"
#include "apx/res/ids.h"

using apx::import::TextConversionHost;
using apx::import::TextTableConversion;
using apx::import::TextTableKind;
using apx::import::TextTableSettings;

namespace {

const std::string kAirportText = importtest::AirportText("ACFT1");

// Keeps the log as "message id:field:line" entries and answers the continue question from
// a script (continue when it runs out).
class TextHost : public TextConversionHost {
public:
    void Log(const std::string& text) override { log += text + "\n"; }
    void LogRecordError(UINT messageId, TextTableKind kind, const apx::core::CTDbfObj&, int field,
                        unsigned long line) override {
        errors += std::to_string(messageId) + ":" + std::to_string(kind) + "." +
                  std::to_string(field) + ":" + std::to_string(line) + "\n";
    }
    void LogPrefixed(UINT messageId, const std::string& argument, unsigned long line,
                     UINT prefixId) override {
        errors += std::to_string(messageId) + ":" + argument + ":" + std::to_string(line) + ":" +
                  std::to_string(prefixId) + "\n";
    }
    Answer AskContinue(TextTableKind section) override {
        sections.push_back(section);
        if (answers.empty()) return kContinue;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::string log;
    std::string errors;
    std::vector<TextTableKind> sections;
    std::deque<Answer> answers;
};

class TextTablesTest : public ::testing::Test {
protected:
    TextTablesTest() {
        m_settings.chosen.fill(true);
        m_settings.originLat = 35.0;
        m_settings.originLon = -97.0;
    }

    UINT Convert(const std::string& text) {
        m_conversion = std::make_unique<TextTableConversion>(m_settings, m_host);
        std::istringstream input(text);
        return m_conversion->Convert(input).error;
    }
    template <class Record>
    const Record& At(TextTableKind kind, std::size_t index) {
        return dynamic_cast<const Record&>(*m_conversion->Records(kind).at(index));
    }
    std::size_t Count(TextTableKind kind) { return m_conversion->Records(kind).size(); }

    TextTableSettings m_settings;
    TextHost m_host;
    std::unique_ptr<TextTableConversion> m_conversion;
};

std::string Trimmed(const CString& text) {
    std::string out = text.GetString();
    const auto begin = out.find_first_not_of(' ');
    if (begin == std::string::npos) return {};
    return out.substr(begin, out.find_last_not_of(' ') - begin + 1);
}

TEST_F(TextTablesTest, AirportFileGivesEveryTable) {
    ASSERT_EQ(Convert(kAirportText), 0U) << m_host.errors;
    EXPECT_EQ(m_host.errors, "");
    EXPECT_EQ(Count(apx::import::kTextRunway), 1U);
    EXPECT_EQ(Count(apx::import::kTextRwyEnd), 2U);
    EXPECT_EQ(Count(apx::import::kTextTrack), 1U);
    ASSERT_EQ(Count(apx::import::kTextTrackSeg), 2U);
    EXPECT_EQ(Count(apx::import::kTextFlightOp), 1U);
    EXPECT_EQ(Count(apx::import::kTextLocPt), 1U);
    // Points are numbered from 1, the first number a segment may have.
    EXPECT_EQ(Trimmed(At<apx::airport::CTTrackSeg>(apx::import::kTextTrackSeg, 0).Number()), "1");
    EXPECT_EQ(Trimmed(At<apx::airport::CTTrackSeg>(apx::import::kTextTrackSeg, 1).Number()), "2");
    const auto& operation = At<apx::operations::CTFlightOp>(apx::import::kTextFlightOp, 0);
    EXPECT_EQ(Trimmed(operation.profile), "S");
    EXPECT_EQ(operation.stage, '1');
    EXPECT_NE(m_host.log.find("Processing RUNWAYS section:\n"), std::string::npos);
    EXPECT_NE(m_host.log.find("\tCreated runway 09      27      \n"), std::string::npos)
        << m_host.log;
    EXPECT_NE(m_host.log.find("\tCreated track 09-D-T1-0\n"), std::string::npos) << m_host.log;
    EXPECT_NE(m_host.log.find("\tCreated location SCH001\n"), std::string::npos) << m_host.log;
}

TEST_F(TextTablesTest, MetricValuesAreWrittenInEnglishUnits) {
    m_settings.metric = true;
    ASSERT_EQ(
        Convert("RUNWAYS\nXAPT,45\n,09,1.852,0.0,30,0,0,3.0,15,0\n,27,3.704,0.0,30,0,0,3.0,15,0\n"),
        0U)
        << m_host.errors;
    EXPECT_EQ(Trimmed(At<apx::airport::CTRwyEnd>(apx::import::kTextRwyEnd, 0).x), "1.0000");
    EXPECT_EQ(Trimmed(At<apx::airport::CTRwyEnd>(apx::import::kTextRwyEnd, 1).x), "2.0000");
}

TEST_F(TextTablesTest, LatLongPositionsAreTheSameInEitherUnits) {
    m_settings.latLongMode = true;
    const std::string text =
        "RUNWAYS\nXAPT,150\n,09,35.01,-97.02,100,0,0,3.0,50,0\n,27,35.02,-96.99,100,0,0,3.0,50,0\n";
    ASSERT_EQ(Convert(text), 0U) << m_host.errors;
    const std::string englishX =
        At<apx::airport::CTRwyEnd>(apx::import::kTextRwyEnd, 0).x.GetString();
    const std::string englishY =
        At<apx::airport::CTRwyEnd>(apx::import::kTextRwyEnd, 0).y.GetString();
    m_settings.metric = true;
    ASSERT_EQ(Convert("RUNWAYS\nXAPT,45\n,09,35.01,-97.02,30,0,0,3.0,15,0\n,27,35.02,-96.99,30,0,0,"
                      "3.0,15,0\n"),
              0U)
        << m_host.errors;
    EXPECT_EQ(At<apx::airport::CTRwyEnd>(apx::import::kTextRwyEnd, 0).x.GetString(), englishX);
    EXPECT_EQ(At<apx::airport::CTRwyEnd>(apx::import::kTextRwyEnd, 0).y.GetString(), englishY);
    // 0.01 degrees of latitude is about 0.6 nautical miles north of the origin.
    EXPECT_NEAR(std::atof(englishY.c_str()), 0.6, 0.01);
}

TEST_F(TextTablesTest, HeaderLineIsAWarningAndNothingIsKept) {
    m_host.answers = {TextConversionHost::kContinueAll};
    EXPECT_EQ(Convert(std::string("HEADER\n") + "XAPT,150\n" + kAirportText + "runways\n"),
              IDS_FILES_NOT_PROCESSED);
    const std::string warning = std::to_string(IDS_BAD_TEXT_LINE);
    const std::string prefix = std::to_string(IDS_WARNING_CAPTION);
    EXPECT_EQ(m_host.errors,
              warning + ":HEADER:1:" + prefix + "\n" + warning + ":runways:17:" + prefix + "\n");
    // Yes to All: asked once only.
    EXPECT_EQ(m_host.sections.size(), 1U);
    for (int kind = 0; kind < apx::import::kTextKinds; ++kind)
        EXPECT_EQ(Count(static_cast<TextTableKind>(kind)), 0U);
}

TEST_F(TextTablesTest, NoStopsTheCheck) {
    m_host.answers = {TextConversionHost::kStop};
    EXPECT_EQ(Convert("HEADER\nbad\n"), 2U);
    EXPECT_EQ(m_host.sections.size(), 1U);
}

TEST_F(TextTablesTest, LineErrorsNameTheirFields) {
    struct Case {
        const char* text;
        std::string expected;
    } cases[] = {
        // A runway end with adjacent commas has no fields.
        {"RUNWAYS\nXAPT,150\n,09,,0.0,100,0,0,3.0,50,0\n", "12627:1.1:3\n"},
        // Without a comma a line is a section line.
        {"RUNWAYS\nXAPT\n", "13144:XAPT:2:" + std::to_string(IDS_WARNING_CAPTION) + "\n"},
        {"RUNWAYS\nXAPT,\n", "12627:0.4:2\n"},
        {"TRACKS\n09,D,T1\n,1.0,0.0\n",
         "12627:2.5:2\n"},  // the point after a failed track is skipped
        {"TRACKS\n09,DD,T1,0,0\n", "12630:2.2:2\n"},
        {"FLIGHT-OPERATIONS\n09,D,T1\n,ACFT1,S,10,2,1\n", "12627:4.4:3\n"},
        {"FLIGHT-OPERATIONS\n09,D,T1\n,ACFT1, ,10,2,1\n", "12627:4.3:3\n"},
        // Adjacent commas leave no fields: too few for an operation, skipped.
        {"FLIGHT-OPERATIONS\n09,D,T1\n,ACFT1,,10,2,1\n", ""},
        {"FLIGHT-OPERATIONS\n09,D,T1\n,ACFT1,S1X,10,2,1\n",
         "13144:,ACFT1,S1X,10,2,1:3:" + std::to_string(IDS_WARNING_CAPTION) + "\n"},
        {"LOCATION-POINTS\nSCH001,S,1.0,1.0,50\n", "12627:5.6:2\n"},
        {"TRACKS\n09,D,T1,0,0\n,1000.0,0.0\n", "12632:3.7:3\n"},
    };
    for (const Case& c : cases) {
        m_host.errors.clear();
        Convert(c.text);
        EXPECT_EQ(m_host.errors, c.expected) << c.text;
    }
}

// Sub-record lines too short for their record are passed over without a message of their
// own, as they always were, but the log counts them: a file cut inside an operation line, or
// a point with an empty field, does not convert into fewer records unseen.
TEST_F(TextTablesTest, ShortLinesArePassedOverAndCountedInTheLog) {
    ASSERT_EQ(Convert("TRACKS\n09,D,T1,0,0\n,1.0,0.0\n,2.0,,0.5\n,3.0\n"
                      "FLIGHT-OPERATIONS\n09,D,T1\n,ACFT1,S1,10,2,1\n,ACFT1,S2,10"),
              0U)
        << m_host.errors;
    EXPECT_EQ(m_host.errors, "");
    EXPECT_EQ(Count(apx::import::kTextTrackSeg), 1U);
    EXPECT_EQ(Count(apx::import::kTextFlightOp), 1U);
    EXPECT_NE(
        m_host.log.find(
            "Skipped 3 lines too short for a record or with an empty field (lines 4, 5, 9).\n"),
        std::string::npos)
        << m_host.log;

    m_host.log.clear();
    ASSERT_EQ(Convert(kAirportText), 0U);
    EXPECT_EQ(m_host.log.find("Skipped"), std::string::npos) << m_host.log;
}

// A table holds one record of a key: a runway, track or point given twice is an error of its
// first record.
TEST_F(TextTablesTest, ARecordGivenTwiceIsAnError) {
    const std::string duplicate = std::to_string(IDS_DUPLICATE_KEY);
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"RUNWAYS\nXAPT,150\n,09,-0.5,0.0,100,0,0,3.0,50,0\n,27,0.5,0.0,100,0,0,3.0,50,0\n"
         "XAPT,150\n,09,-0.5,0.0,100,0,0,3.0,50,0\n,27,0.5,0.0,100,0,0,3.0,50,0\n",
         duplicate + ":1.1:6\n" + duplicate + ":1.1:7\n"},
        {"TRACKS\n09,D,T1,0,0\n,1.0,0.0\n09,D,T1,0,0\n", duplicate + ":2.1:4\n"},
        {"LOCATION-POINTS\nSCH001,S,1.0,1.0,50,Y\nSCH001,S,2.0,1.0,50,Y\n", duplicate + ":5.1:3\n"},
    };
    for (const auto& c : cases) {
        m_host.errors.clear();
        EXPECT_EQ(Convert(c.text), IDS_FILES_NOT_PROCESSED) << c.text;
        EXPECT_EQ(m_host.errors, c.expected) << c.text;
    }
}

// Lines of one aircraft, profile and stage under one runway and track give one operation (its
// day on one line and its night on the next, say): one record of its key, with the counts
// added, as the flight engine adds rows of one key.
TEST_F(TextTablesTest, OperationLinesOfOneKeyAreOneOperationWithTheirCountsAdded) {
    ASSERT_EQ(Convert("FLIGHT-OPERATIONS\n09,D,T1\n,ACFT1,S1,10,0,0\n,ACFT1,S1,0,0,4\n"
                      ",ACFT1,S2,1,0,0\n,ACFT1,S1,0.5,2,0\n09,D,T2\n,ACFT1,S1,3,0,0\n"),
              0U)
        << m_host.errors;
    ASSERT_EQ(Count(apx::import::kTextFlightOp), 3U);
    const struct {
        const char* stage;
        const char* track;
        const char* day;
        const char* evening;
        const char* night;
    } expected[] = {{"1", "T1", "10.500000", "2.000000", "4.000000"},
                    {"2", "T1", "1.000000", "0.000000", "0.000000"},
                    {"1", "T2", "3.000000", "0.000000", "0.000000"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& op = At<apx::operations::CTFlightOp>(apx::import::kTextFlightOp, i);
        EXPECT_EQ(std::string(1, op.stage), expected[i].stage);
        EXPECT_EQ(Trimmed(op.track), expected[i].track);
        EXPECT_EQ(Trimmed(op.day), expected[i].day);
        EXPECT_EQ(Trimmed(op.evening), expected[i].evening);
        EXPECT_EQ(Trimmed(op.night), expected[i].night);
    }
    EXPECT_NE(m_host.log.find("\tAdded to operation ACFT1"), std::string::npos) << m_host.log;

    // A sum the count field cannot hold is an error of its line, never a count cut short.
    m_host.errors.clear();
    EXPECT_EQ(Convert("FLIGHT-OPERATIONS\n09,D,T1\n,ACFT1,S1,9999,0,0\n,ACFT1,S1,1,0,0\n"),
              IDS_FILES_NOT_PROCESSED);
    EXPECT_EQ(m_host.errors, std::to_string(IDS_VALUE_ABOVE_MAXIMUM) + ":4.7:4\n");
}

// A file saved with a byte-order mark is read from its first line; a NUL that would hide the
// rest of a line, and a section name with commas, which would be read as a data line and
// lose its section, are errors of their lines.
TEST_F(TextTablesTest, AByteOrderMarkIsPassedOverAndDamagedLinesAreErrors) {
    ASSERT_EQ(Convert("\xEF\xBB\xBF" + kAirportText), 0U) << m_host.errors;
    EXPECT_EQ(Count(apx::import::kTextLocPt), 1U);

    const std::string warning = ":" + std::to_string(IDS_WARNING_CAPTION) + "\n";
    const std::string bad = std::to_string(IDS_BAD_TEXT_LINE) + ":";
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {std::string("TRACKS\n09,D,T1,0,0\n,1.0,0.0\n,2.0,0.\0"
                     "5\n",
                     38),
         bad + ",2.0,0.?5:4" + warning},
        {"RUNWAYS,\nXAPT,150\n,09,-0.5,0.0,100,0,0,3.0,50,0\n", bad + "RUNWAYS,:1" + warning},
        {kAirportText + "TRACKS,,\n09,D,T2,0,0\n", bad + "TRACKS,,:15" + warning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        m_host.errors.clear();
        EXPECT_EQ(Convert(c.text), IDS_FILES_NOT_PROCESSED);
        EXPECT_EQ(m_host.errors, c.expected);
    }
}

TEST_F(TextTablesTest, RunwayWithOneEndIsReported) {
    const std::string noEnd = std::to_string(IDS_NO_RUNWAY_END);
    const std::string error = std::to_string(IDS_ERROR);
    // Before a section line, which is then read as usual.
    EXPECT_EQ(Convert("RUNWAYS\nXAPT,150\n,09,-0.5,0.0,100,0,0,3.0,50,0\nTRACKS\n"),
              IDS_FILES_NOT_PROCESSED);
    EXPECT_EQ(m_host.errors, noEnd + ":09      ????????:0:" + error + "\n");
    EXPECT_NE(m_host.log.find("Processing TRACKS section:"), std::string::npos);
    // At the end of the input.
    m_host.errors.clear();
    EXPECT_EQ(Convert("RUNWAYS\nXAPT,150\n,09,-0.5,0.0,100,0,0,3.0,50,0\n"),
              IDS_FILES_NOT_PROCESSED);
    EXPECT_EQ(m_host.errors, noEnd + ":09      ????????:0:" + error + "\n");
}

TEST_F(TextTablesTest, ThirdEndStartsTheNextRunway) {
    ASSERT_EQ(
        Convert("RUNWAYS\nXAPT,150\n,09,-0.5,0.0,100,0,0,3.0,50,0\n,27,0.5,0.0,100,0,0,3.0,50,0\n"
                ",18,0.0,0.5,100,0,0,3.0,50,0\n,36,0.0,-0.5,100,0,0,3.0,50,0\n"),
        0U)
        << m_host.errors;
    ASSERT_EQ(Count(apx::import::kTextRunway), 2U);
    EXPECT_EQ(Trimmed(At<apx::airport::CTRunway>(apx::import::kTextRunway, 1).airport), "XAPT");
}

TEST_F(TextTablesTest, UnchosenSectionIsSkippedSilently) {
    m_settings.chosen[apx::import::kTextRunway] = false;
    ASSERT_EQ(Convert(kAirportText), 0U) << m_host.errors;
    EXPECT_EQ(m_host.log.find("RUNWAYS"), std::string::npos);
    EXPECT_EQ(Count(apx::import::kTextRunway), 0U);
    EXPECT_EQ(Count(apx::import::kTextTrack), 1U);
}

TEST_F(TextTablesTest, OverlongLineIsAWarning) {
    EXPECT_EQ(Convert("RUNWAYS\n" + std::string(500, 'X') + "\n"), IDS_FILES_NOT_PROCESSED);
    EXPECT_EQ(m_host.errors.substr(0, 6), "13144:");
    EXPECT_NE(m_host.errors.find(":2:"), std::string::npos);
}

}  // namespace

namespace {

// Memory runs out at the `failAt`-th copy of a record for its list.
class ShortOfMemory : public TextTableConversion {
public:
    ShortOfMemory(const TextTableSettings& settings, TextConversionHost& host, int failAt)
        : TextTableConversion(settings, host), m_left(failAt) {}

protected:
    std::unique_ptr<apx::core::CTDbfObj> CopyRecord(TextTableKind kind,
                                                    const apx::core::CTDbfObj& record) override {
        if (--m_left == 0) throw std::bad_alloc();
        return TextTableConversion::CopyRecord(kind, record);
    }

private:
    int m_left;
};

TEST_F(TextTablesTest, MemoryRunningOutStopsTheRunUnasked) {
    // The third copy is the runway made from its two ends.
    ShortOfMemory conversion(m_settings, m_host, 3);
    std::istringstream input(kAirportText);
    EXPECT_EQ(conversion.Convert(input).error, static_cast<UINT>(IDS_INSUFFICIENT_MEMORY));
    EXPECT_EQ(m_host.errors,
              std::to_string(IDS_INSUFFICIENT_MEMORY) + "::0:" + std::to_string(IDS_ERROR) + "\n");
    EXPECT_TRUE(m_host.sections.empty()) << "no continue question";
    EXPECT_EQ(m_host.log.find("TRACKS"), std::string::npos) << "the rest of the file is not read";
    for (int kind = 0; kind < apx::import::kTextKinds; ++kind)
        EXPECT_EQ(conversion.Records(static_cast<TextTableKind>(kind)).size(), 0U);
}

}  // namespace
