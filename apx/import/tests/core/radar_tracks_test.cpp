// The radar track conversion: the two binary files, the log and the line checks, from text
// files written as a radar export lays them out.
#include "apx/import/radar_tracks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using apx::import::RadarConversionHost;
using apx::import::RadarResult;
using apx::import::RadarSettings;
using apx::import::RadarTrackConversion;

namespace {

constexpr double kStudyLat = 35.0;
constexpr double kStudyLon = -97.0;

// Keeps the log entries and answers the continue question from a script (continue when it
// runs out).
class RecordingHost : public RadarConversionHost {
public:
    void Log(const apx::core::CStringEx& text) override { log += text.GetData(); }
    void LogLineError(UINT messageId, const char* argument, unsigned long line) override {
        log += apx::import::FormatRadarLineError(messageId, argument, line).GetData();
        log += "\n";
    }
    Answer AskContinue() override {
        ++questions;
        if (answers.empty()) return kContinue;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::string log;
    int questions = 0;
    std::deque<Answer> answers;
};

std::int32_t Int32At(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(offset + i));
    return static_cast<std::int32_t>(value);
}

float FloatAt(const std::string& bytes, std::size_t offset) {
    const std::int32_t bits = Int32At(bytes, offset);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

class RadarTracksTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = apx::testing::freshTestDir(
            "import_core", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_studyMap.SetOrigin(kStudyLat, kStudyLon, false);
        m_settings.originLat = kStudyLat;
        m_settings.originLon = kStudyLon;
    }

    RadarResult Convert(const std::string& text) {
        std::ofstream(m_dir / "radar.csv", std::ios::binary) << text;
        RadarTrackConversion conversion(m_settings, m_studyMap, m_host);
        return conversion.Run((m_dir / "radar.csv").string(), FpPath(), TkPath());
    }
    // The conversion of `text` with no earlier output files and a new host.
    RadarResult ConvertAfresh(const std::string& text) {
        fs::remove(FpPath());
        fs::remove(TkPath());
        m_host = RecordingHost();
        return Convert(text);
    }
    std::string FpPath() const { return (m_dir / "_fp.bin").string(); }
    std::string TkPath() const { return (m_dir / "_tk.bin").string(); }
    std::string Fp() const { return apx::testing::readFile(FpPath()); }
    std::string Tk() const { return apx::testing::readFile(TkPath()); }

    fs::path m_dir;
    apx::core::ApxMap m_studyMap;
    RadarSettings m_settings;
    RecordingHost m_host;
};

// Three flights of 5, 0 and 2 points, X and Y relative to the study origin, in English units.
const char* const kRadar3 =
    "# flight code, flight, aircraft, operation, from, to, runway\n"
    "101,AAL123,B738,A,DFW,OKC,17L\n"
    ",1,-10.5,2.25,3000\n"
    ",2,-8.0,1.5,2500\n"
    ",3,-6.0,1.0,2000\n"
    ",4,-4.0,0.5,1500\n"
    ",5,-2.0,0.0,1000\n"
    "102,SWA9,B737,D,OKC,HOU,35R\n"
    "103,N12345,C172,V,OKC,TUL,NONE\n"
    ",1,0.0,0.0,500.0\n"
    ",2,1.25,-3.5,800\n";

TEST_F(RadarTracksTest, ThreeFlightsGiveTwoPlansAndSevenPoints) {
    const RadarResult result = Convert(kRadar3);
    ASSERT_EQ(result.error, 0u) << result.detail;
    const std::string fp = Fp();
    const std::string tk = Tk();
    ASSERT_EQ(fp.size(), 80u);
    ASSERT_EQ(tk.size(), 112u);
    EXPECT_EQ(Int32At(fp, 32), 0);
    EXPECT_EQ(Int32At(fp, 36), 64);
    EXPECT_EQ(Int32At(fp, 40 + 32), 80);
    EXPECT_EQ(Int32At(fp, 40 + 36), 96);

    // The first plan field by field; bytes after a text's terminator are zeros.
    EXPECT_EQ(static_cast<unsigned char>(fp[0]) | (static_cast<unsigned char>(fp[1]) << 8), 101);
    EXPECT_EQ(fp.substr(2, 9), std::string("AAL123\0\0\0", 9));
    EXPECT_EQ(fp.substr(11, 6), std::string("B738\0\0", 6));
    EXPECT_EQ(fp[17], 'A');
    EXPECT_EQ(fp.substr(18, 5), std::string("DFW\0\0", 5));
    EXPECT_EQ(fp.substr(23, 5), std::string("OKC\0\0", 5));
    EXPECT_EQ(fp.substr(28, 4), std::string("17L\0", 4));
    // A runway of 4 characters keeps them all, with no terminator.
    EXPECT_EQ(fp.substr(40 + 28, 4), "NONE");
    EXPECT_EQ(fp[40 + 17], 'V');

    // Relative to the study origin, X and Y pass through apart from single precision.
    EXPECT_FLOAT_EQ(FloatAt(tk, 0), 1.0f);
    EXPECT_NEAR(FloatAt(tk, 4), -10.5f, 1e-4);
    EXPECT_NEAR(FloatAt(tk, 8), 2.25f, 1e-4);
    EXPECT_FLOAT_EQ(FloatAt(tk, 12), 3000.0f);
    EXPECT_NEAR(FloatAt(tk, 96 + 4), 1.25f, 1e-4);
    EXPECT_NEAR(FloatAt(tk, 96 + 8), -3.5f, 1e-4);
    EXPECT_FLOAT_EQ(FloatAt(tk, 96 + 12), 800.0f);

    EXPECT_NE(m_host.log.find("Wrote flight AAL123 - 5 points\n"), std::string::npos) << m_host.log;
    EXPECT_EQ(m_host.log.find("SWA9"), std::string::npos)
        << "a flight without points is dropped silently";
    const std::string tail = "\nProcessed 2 flights with 7 track points.";
    ASSERT_GE(m_host.log.size(), tail.size());
    EXPECT_EQ(m_host.log.substr(m_host.log.size() - tail.size()), tail);
    EXPECT_EQ(m_host.questions, 0);
}

TEST_F(RadarTracksTest, AltitudeAboveTheMaximumIsCappedWithAWarning) {
    struct Case {
        bool metric;
        const char* altitude;
        const char* warning;
    };
    const Case cases[] = {
        {false, "70000", "   Warning: altitude 70000 is too high - set to 60000.0 ft (line 3)\n"},
        {true, "20000", "   Warning: altitude 20000 is too high - set to 18288.0 m (line 3)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altitude);
        fs::remove(FpPath());
        fs::remove(TkPath());
        m_host.log.clear();
        m_settings.metric = c.metric;
        const RadarResult result = Convert(
            std::string("1,F1,B738,D,OKC,DFW,35R\n,1,0,0,100\n,2,1,1,") + c.altitude + "\n");
        ASSERT_EQ(result.error, 0u) << result.detail;
        EXPECT_FLOAT_EQ(FloatAt(Tk(), 16 + 12), 60000.0f);
        EXPECT_NE(m_host.log.find(std::string("Wrote flight F1 - 2 points\n") + c.warning),
                  std::string::npos)
            << m_host.log;
    }
    // 100 m in the first point is kept in feet.
    EXPECT_NEAR(FloatAt(Tk(), 12), 328.084f, 1e-2);
}

TEST_F(RadarTracksTest, LineErrorsAreLoggedWithTheirLineAndFailTheRun) {
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"1,F1,B738,T,OKC,DFW,35R\n", "Error: The value T is not a valid Operation type (line 2)."},
        {"1,F1,B738,d,OKC,DFW,35R\n", "Error: The value d is not a valid Operation type (line 2)."},
        {"32767,F1,B738,D,OKC,DFW,35R\n", "Error: The value 32767 is invalid (line 2)."},
        {"1,F123456789,B738,D,OKC,DFW,35R\n",
         "Error: The length of F123456789 is too long (line 2)."},
        {"1,F1,B738,D,OKC\n",
         "Error: Cannot process the text input line '1,F1,B738,D,OKC' (line 2)"},
        {"1,F1,B738,D,OKC,DFW,35R\n,1,1000,0,100\n", "Error: The numeric value of 1000 (line 3)."},
        {"1,F1,B738,D,OKC,DFW,35R\n,1,0, ,100\n",
         "Error: A value for field Y-Value is required (line 3)."},
        {"1,F1,B738,D,OKC,DFW,35R\n,1,0,0,-10000\n",
         "Error: The numeric value of -10000 (line 3)."},
        {"1,F1,B738,D,OKC,DFW,35R\n,1,0,0\n",
         "Error: Cannot process the text input line '1,0,0' (line 3)"},
        // The first value is read only for the file, but a float must hold it.
        {"1,F1,B738,D,OKC,DFW,35R\n,nan,0,0,100\n", "Error: The value nan is invalid (line 3)."},
        {"1,F1,B738,D,OKC,DFW,35R\n,-inf,0,0,100\n", "Error: The value -inf is invalid (line 3)."},
        {"1,F1,B738,D,OKC,DFW,35R\n,1e308,0,0,100\n",
         "Error: The value 1e308 is invalid (line 3)."},
        {"1,F1,B738,D,OKC,DFW,35R\n,1,nan,0,100\n",
         "Error: The format of nan is incorrect (line 3)."},
        {"1,F1,B738,D,OKC,DFW,35R\n,1,0,inf,100\n",
         "Error: The format of inf is incorrect (line 3)."},
        {"1,F1,B738,D,OKC,DFW,35R\n,1,1e308,0,100\n",
         "Error: The numeric value of 1e308 (line 3)."},
        {"1,F1,B738,D,OKC,DFW,35R\n,1,0,0,nan\n",
         "Error: The format of nan is incorrect (line 3)."},
        {std::string(500, 'x') + "\n", "Error: Cannot process the text input line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        fs::remove(FpPath());
        fs::remove(TkPath());
        m_host = RecordingHost();
        const RadarResult result = Convert("# header\n" + c.text);
        EXPECT_EQ(result.error, IDS_FILES_NOT_PROCESSED);
        EXPECT_NE(m_host.log.find(c.error), std::string::npos) << m_host.log;
        EXPECT_EQ(m_host.questions, 1);
        EXPECT_EQ(Tk().size(), 0u) << "the refused point is not written";
    }
}

TEST_F(RadarTracksTest, LinesEndedByCarriageReturnsAloneAreReadByTheirLines) {
    const std::string lines[] = {"# flights", "1,F1,B738,D,OKC,DFW,35R", ",1,0.5,1.0,100",
                                 ",2,1.5,2.0,200", "2,F2,B738,T,OKC,DFW,35R"};
    for (const char* end : {"\r", "\r\n"}) {
        SCOPED_TRACE(end[1] == '\0' ? "CR" : "CR LF");
        fs::remove(FpPath());
        fs::remove(TkPath());
        m_host = RecordingHost();
        std::string text;
        for (const std::string& line : lines) text += line + end;
        const RadarResult result = Convert(text);
        EXPECT_EQ(result.error, IDS_FILES_NOT_PROCESSED);
        EXPECT_NE(m_host.log.find("Error: The value T is not a valid Operation type (line 5)."),
                  std::string::npos)
            << m_host.log;
        ASSERT_EQ(Tk().size(), 32u) << m_host.log;
        EXPECT_FLOAT_EQ(FloatAt(Tk(), 16 + 12), 200.0f);
    }
    fs::remove(FpPath());
    fs::remove(TkPath());
    m_host = RecordingHost();
    ASSERT_EQ(Convert("1,F1,B738,D,OKC,DFW,35R\r,1,0.5,1.0,100\r,2,1.5,2.0,200").error, 0u)
        << m_host.log;
    EXPECT_NE(m_host.log.find("Processed 1 flights with 2 track points."), std::string::npos)
        << m_host.log;
    EXPECT_EQ(Fp().size(), 40u);
}

TEST_F(RadarTracksTest, AnXYPointThatCannotBePlacedNamesXAndY) {
    // The file's origin a degree north of the study's: 990 nautical miles north of it lies
    // beyond what the study's coordinates reach.
    m_settings.originLat = kStudyLat + 1.0;
    const RadarResult result = Convert("1,F1,B738,D,OKC,DFW,35R\n,1,0,990,100\n");
    EXPECT_EQ(result.error, IDS_FILES_NOT_PROCESSED);
    EXPECT_NE(m_host.log.find("Error: X 0 and Y 990 are too distant to be used. (line 2)"),
              std::string::npos)
        << m_host.log;
    EXPECT_EQ(m_host.log.find("Latitude"), std::string::npos) << m_host.log;

    fs::remove(FpPath());
    fs::remove(TkPath());
    m_host = RecordingHost();
    m_settings.latLongMode = true;
    EXPECT_EQ(Convert("1,F1,B738,D,OKC,DFW,35R\n,1,60.0,-97.0,100\n").error,
              IDS_FILES_NOT_PROCESSED);
    EXPECT_NE(m_host.log.find(
                  "Error: Latitude 60.0 and longitude -97.0 are too distant to be used. (line 2)"),
              std::string::npos)
        << m_host.log;
}

TEST_F(RadarTracksTest, LineNumbersGoPastSixteenBits) {
    std::string text;
    for (int i = 0; i < 70001; ++i) text += "#\n";
    Convert(text + "1,F1,B738,T,OKC,DFW,35R\n");
    EXPECT_NE(m_host.log.find("Operation type (line 70002)."), std::string::npos) << m_host.log;
}

TEST_F(RadarTracksTest, StopAnswerEndsTheRunAndYesToAllOnlyChecks) {
    const char* const text =
        "1,F1,B738,T,OKC,DFW,35R\n"
        "2,F2,B738,A,OKC,DFW,35R\n"
        ",1,0,0,100\n"
        "3,F3,B738,X,OKC,DFW,35R\n"
        "4,F4,B738,A,OKC,DFW,35R\n"
        ",1,0,0,100\n";
    m_host.answers = {RadarConversionHost::kStop};
    RadarResult result = Convert(text);
    EXPECT_EQ(result.error, 2u);
    EXPECT_EQ(m_host.log.find("F2"), std::string::npos) << m_host.log;

    fs::remove(FpPath());
    fs::remove(TkPath());
    m_host = RecordingHost();
    m_host.answers = {RadarConversionHost::kContinueAll};
    result = Convert(text);
    EXPECT_EQ(result.error, IDS_FILES_NOT_PROCESSED);
    EXPECT_EQ(m_host.questions, 1);
    EXPECT_NE(m_host.log.find("Checking flight F2 - 1 points\n"), std::string::npos) << m_host.log;
    EXPECT_NE(m_host.log.find("Operation type (line 4)"), std::string::npos) << m_host.log;
    EXPECT_EQ(Tk().size(), 0u);
}

TEST_F(RadarTracksTest, LinesThatAreSkippedOrWarned) {
    const RadarResult result = Convert(
        ",1,0,0,100\n"  // before any flight plan
        "1,F1,B738,D,OKC,DFW,35R\n"
        ",1,123.456789,0,100\n"      // cut to 4 decimals
        " ,F2,B738,A,OKC,DFW,09L\n"  // a blank then a comma: a flight plan, code missing
        ",2,0,0,200\n"
        "; comment\n");
    ASSERT_EQ(result.error, 0u) << result.detail;
    EXPECT_EQ(m_host.log.find("skipping track: no flight plan available (line 1)"), 0u)
        << m_host.log;
    EXPECT_NE(m_host.log.find("Wrote flight F1 - 1 points\n"), std::string::npos) << m_host.log;
    EXPECT_NE(
        m_host.log.find(
            "Wrote flight F2 - 1 points\n   Warning: missing flight code - using zero (line 4)\n"),
        std::string::npos)
        << m_host.log;
    EXPECT_NEAR(FloatAt(Tk(), 4), 123.4567f, 1e-3);
    EXPECT_EQ(Fp().substr(40, 2), std::string("\0\0", 2));
    EXPECT_EQ(m_host.questions, 0);
}

// A line with an empty field or a byte that does not print, with fewer values than a point, or
// with more values than the file's other point lines, is an error of its line: a flight plan's
// points never go to the flight before it, and no point is changed or lost unseen.
TEST_F(RadarTracksTest, LinesWithAnEmptyFieldOrAnUnprintableByteAreLineErrors) {
    const std::string first = "1,F1,B738,D,OKC,DFW,35R\n,1,0,0,100\n";
    struct Case {
        std::string lines;  // after the first flight, from line 3
        const char* error;
    };
    const Case cases[] = {
        {"2,F2,A320,D,,DEN,35R\n,2,4.0,2.5,2760\n",
         "Error: A value for field departure airport is required (line 3)."},
        {std::string("2,F\xff\xfe,A320,D,OKC,DEN,35R\n,2,4.0,2.5,2760\n"),
         "Error: Cannot process the text input line '2,F??,A320,D,OKC,DEN,35R' (line 3)"},
        {"2,F2,A320,D,OKC,DEN,35R\t\n,2,4.0,2.5,2760\n",
         "Error: Cannot process the text input line '2,F2,A320,D,OKC,DEN,35R?' (line 3)"},
        {",4.0,,2.500,2760\n", "Error: A value for field X-Value is required (line 3)."},
        {",4.0,1.0,,2760\n", "Error: A value for field Y-Value is required (line 3)."},
        {std::string(",2,4.0,\xff\xfe,2760\n"),
         "Error: Cannot process the text input line ',2,4.0,??,2760' (line 3)"},
        // A NUL hid the rest of its line: the altitude 27 of 2750, or the next point.
        {std::string(",2,4.0,2.5,27\0"
                     "50\n",
                     17),
         "Error: Cannot process the text input line ',2,4.0,2.5,27?50' (line 3)"},
        {std::string(",2,4.0,2.5,2760\0\0,3,4.5,3.0,2800\n", 33),
         "Error: Cannot process the text input line ',2,4.0,2.5,2760??,3,4.5,3.0,2800' (line 3)"},
        // Points run together where line ends were lost: more values than the other point.
        {",2,4.0,2.5,2760,3,4.5,3.0,2800\n",
         "Error: Cannot process the text input line '2,4.0,2.5,2760,3,4.5,3.0,2800' (line 3)"},
        {",2,4.0,2.5,2760,3,4.5,3.0,2800,,5.0,3.5,70000\n",
         "Error: Cannot process the text input line '2,4.0,2.5,2760,3,4.5,3.0,2800,,5.0,3.5,70000' "
         "(line 3)"},
        {",2,4.0,2.5\n", "Error: Cannot process the text input line '2,4.0,2.5' (line 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        fs::remove(FpPath());
        fs::remove(TkPath());
        m_host = RecordingHost();
        EXPECT_EQ(Convert(first + c.lines).error, IDS_FILES_NOT_PROCESSED);
        EXPECT_NE(m_host.log.find(c.error), std::string::npos) << m_host.log;
        EXPECT_NE(m_host.log.find("Wrote flight F1 - 1 points\n"), std::string::npos) << m_host.log;
        EXPECT_EQ(m_host.questions, 1);
        EXPECT_EQ(Tk().size(), 16u) << "only the first flight's point";
    }
}

// kRadar3 with latitudes and longitudes in place of X and Y.
const char* const kRadar3LatLong =
    "# flight code, flight, aircraft, operation, from, to, runway\n"
    "101,AAL123,B738,A,DFW,OKC,17L\n"
    ",1,35.0350,-97.2100,3000\n"
    ",2,35.0250,-97.1600,2500\n"
    ",3,35.0170,-97.1200,2000\n"
    ",4,35.0080,-97.0800,1500\n"
    ",5,35.0000,-97.0400,1000\n"
    "102,SWA9,B737,D,OKC,HOU,35R\n"
    "103,N12345,C172,V,OKC,TUL,NONE\n"
    ",1,35.0000,-97.0000,500.0\n"
    ",2,34.9420,-96.9750,800\n";

// `text` with `columns` after the altitude of each point line.
std::string WithColumns(std::string text, const std::string& columns) {
    for (std::size_t at = 0; (at = text.find("\n,", at)) != std::string::npos;) {
        at = text.find('\n', at + 1);
        text.insert(at, columns);
        at += columns.size();
    }
    return text;
}

// Radar exports that write more values after the altitude (a speed, a heading, a vertical
// rate, a transponder code): every point is read from its first four values, and the files
// are those of the four-column twin, in X/Y as in latitude/longitude. In X/Y the four values
// after the altitude would read as a point of their own.
TEST_F(RadarTracksTest, PointLinesWithMoreColumnsReadTheirFirstFour) {
    for (const bool latLong : {false, true}) {
        SCOPED_TRACE(latLong ? "latitude/longitude" : "X/Y");
        m_settings.latLongMode = latLong;
        const std::string twin = latLong ? kRadar3LatLong : kRadar3;
        ASSERT_EQ(ConvertAfresh(twin).error, 0u) << m_host.log;
        const std::string fp = Fp(), tk = Tk(), log = m_host.log;
        ASSERT_EQ(tk.size(), 112u);
        // 8 and 12 values; an empty last value (no transponder code) is a column too.
        for (const char* columns :
             {",250,270,-500,7700", ",250,270,-500,7700,1,35.1,-97.2,2800", ",250,270,-500,"}) {
            SCOPED_TRACE(columns);
            const std::string wide = WithColumns(twin, columns);
            ASSERT_NE(wide.find("0,250,270,-500,"), std::string::npos) << wide;
            ASSERT_EQ(ConvertAfresh(wide).error, 0u) << m_host.log;
            EXPECT_EQ(Fp(), fp);
            EXPECT_EQ(Tk(), tk);
            EXPECT_EQ(m_host.log, log);
        }
    }
}

// `text` with line `index` (from 0) passed through `edit`.
template <class Edit>
std::string WithLine(const std::string& text, std::size_t index, Edit edit) {
    std::size_t begin = 0;
    for (std::size_t i = 0; i < index; ++i) begin = text.find('\n', begin) + 1;
    const std::size_t end = text.find('\n', begin);
    return text.substr(0, begin) + edit(text.substr(begin, end - begin)) + text.substr(end);
}

// `line` without the columns `WithColumns` added.
std::string WithoutColumns(std::string line, const std::string& columns) {
    const std::size_t at = line.rfind(columns);
    EXPECT_NE(at, std::string::npos) << line;
    return line.erase(at, columns.size());
}

// Radar exports whose lines leave columns out where others carry them: a short last point,
// every flight's first point without its speed columns, a trailing comma, a remark after a
// flight plan's seventh field. A lost line end only adds values, so each such file is read
// point for point as its even twin, in X/Y as in latitude/longitude.
TEST_F(RadarTracksTest, HonestLinesOfFewerValuesReadAsTheirEvenTwin) {
    const std::string columns = ",250,270,-500,7700";
    for (const bool latLong : {false, true}) {
        SCOPED_TRACE(latLong ? "latitude/longitude" : "X/Y");
        m_settings.latLongMode = latLong;
        const std::string twin = latLong ? kRadar3LatLong : kRadar3;
        const std::string wide = WithColumns(twin, columns);
        ASSERT_EQ(ConvertAfresh(twin).error, 0u) << m_host.log;
        const std::string fp = Fp(), tk = Tk(), log = m_host.log;
        ASSERT_EQ(tk.size(), 112u);
        // Lines 1 and 8 (from 0) are the flight plans with points, 2 and 9 their first
        // points, 10 the last line.
        const auto shortened = [&](const std::string& line) {
            return WithoutColumns(line, columns);
        };
        const auto firstPointsShort = WithLine(WithLine(wide, 2, shortened), 9, shortened);
        const struct {
            const char* what;
            std::string text;
        } cases[] = {
            {"a last point of four values", WithLine(wide, 10, shortened)},
            {"a last point of seven values",
             WithLine(wide, 10,
                      [](const std::string& line) { return line.substr(0, line.rfind(',')); })},
            {"every flight's first point of four values", firstPointsShort},
            {"a trailing comma on one point",
             WithLine(twin, 4, [](const std::string& line) { return line + ","; })},
            {"a trailing comma on one point of eight values",
             WithLine(wide, 4, [](const std::string& line) { return line + ","; })},
            {"a remark after one flight plan",
             WithLine(twin, 1, [](const std::string& line) { return line + ",late arrival"; })},
            {"a remark after one flight plan of a file whose first points are short",
             WithLine(firstPointsShort, 8,
                      [](const std::string& line) { return line + ",diverted"; })},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(ConvertAfresh(c.text).error, 0u) << c.text << m_host.log;
            EXPECT_EQ(Fp(), fp);
            EXPECT_EQ(Tk(), tk);
            EXPECT_EQ(m_host.log, log);
        }
    }
}

// A line end lost runs two lines into one: a point line with more values than the file's usual
// point line, or a flight plan line with a whole point line more than its usual flight plan
// line, is an error of its line, whichever line of the file it is: not one point that took
// the next line's values, two flights merged, or a point lost. Lines of fewer values elsewhere
// in the file do not hide it.
TEST_F(RadarTracksTest, LinesRunTogetherByALostLineEndAreErrorsOfTheirLine) {
    const std::string columns = ",250,270,-500,7700";
    const std::string wide = WithColumns(kRadar3, columns);
    const std::string wideLatLong = WithColumns(kRadar3LatLong, columns);
    const auto joined = [](std::string text, const std::string& lineEnd) {
        const std::size_t at = text.find(lineEnd);
        EXPECT_NE(at, std::string::npos) << lineEnd;
        return text.erase(at + lineEnd.size() - 1, 1);
    };
    const auto shortened = [&](const std::string& line) { return WithoutColumns(line, columns); };
    const auto remark = [](const std::string& line) { return line + ",late"; };
    struct Case {
        const char* what;
        bool latLong;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"a point and the next flight plan", false, joined(kRadar3, "1000\n"),
         "Error: Cannot process the text input line '5,-2.0,0.0,1000102,SWA9,B737,D,OKC,HOU,35R' "
         "(line 7)"},
        {"the first point and the second", false, joined(kRadar3, "3000\n"),
         "Error: Cannot process the text input line '1,-10.5,2.25,3000,2,-8.0,1.5,2500' (line 3)"},
        {"two points of eight values", false, joined(wide, "-4.0,0.5,1500,250,270,-500,7700\n"),
         "Error: Cannot process the text input line '4,-4.0,0.5,1500,250,270,-500,7700,5,-2.0,0.0,"
         "1000,250,270,-500,7700' (line 6)"},
        {"a point of eight values and the next flight plan", true,
         joined(wideLatLong, "1000,250,270,-500,7700\n"),
         "Error: Cannot process the text input line '5,35.0000,-97.0400,1000,250,270,-500,"
         "7700102,SWA9,B737,D,OKC,HOU,35R' (line 7)"},
        {"a flight plan and its first point", false, joined(kRadar3, "17L\n"),
         "Error: Cannot process the text input line '101,AAL123,B738,A,DFW,OKC,17L,1,-10.5,2.25,"
         "3000' (line 2)"},
        {"a point of four values and the next flight plan, the others of eight", false,
         joined(WithLine(wide, 6, shortened), "1000\n"),
         "Error: Cannot process the text input line '5,-2.0,0.0,1000102,SWA9,B737,D,OKC,HOU,35R' "
         "(line 7)"},
        {"a flight plan with a remark and its first point", false,
         joined(WithLine(kRadar3, 1, remark), "late\n"),
         "Error: Cannot process the text input line '101,AAL123,B738,A,DFW,OKC,17L,late,1,-10.5,"
         "2.25,3000' (line 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_settings.latLongMode = c.latLong;
        EXPECT_EQ(ConvertAfresh(c.text).error, IDS_FILES_NOT_PROCESSED);
        EXPECT_NE(m_host.log.find(c.error), std::string::npos) << m_host.log;
        EXPECT_EQ(m_host.questions, 1) << m_host.log;
    }
}

TEST_F(RadarTracksTest, AByteOrderMarkBeforeTheFirstLineIsPassedOver) {
    ASSERT_EQ(Convert("\xEF\xBB\xBF"
                      "101,AAL1,B738,A,DFW,OKC,17L\n,1,0,0,100\n")
                  .error,
              0u)
        << m_host.log;
    EXPECT_NE(m_host.log.find("Processed 1 flights with 1 track points."), std::string::npos)
        << m_host.log;
    const std::string fp = Fp();
    ASSERT_EQ(fp.size(), 40u);
    EXPECT_EQ(Int32At(fp, 0) & 0xFFFF, 101);
    EXPECT_EQ(fp.substr(2, 5), std::string("AAL1\0", 5));
}

TEST_F(RadarTracksTest, OriginAndLatLongModeGiveStudyCoordinates) {
    // One nautical mile north of the study origin, given three ways.
    double lat = 0;
    double lon = 0;
    ASSERT_TRUE(m_studyMap.XYToLatLong(0.0, 1.0, &lat, &lon, false));
    apx::core::ApxMap other;
    other.SetOrigin(kStudyLat - 0.5, kStudyLon, false);
    double x = 0;
    double y = 0;
    ASSERT_TRUE(other.LatLongToXY(lat, lon, &x, &y, false));

    m_settings.originLat = kStudyLat - 0.5;
    char line[200];
    std::snprintf(line, sizeof line, "1,F1,B738,D,OKC,DFW,35R\n,1,%.4f,%.4f,100\n", x, y);
    ASSERT_EQ(Convert(line).error, 0u) << m_host.log;
    EXPECT_NEAR(FloatAt(Tk(), 4), 0.0f, 1e-3);
    EXPECT_NEAR(FloatAt(Tk(), 8), 1.0f, 1e-3);

    fs::remove(FpPath());
    fs::remove(TkPath());
    m_settings.latLongMode = true;
    std::snprintf(line, sizeof line, "1,F1,B738,D,OKC,DFW,35R\n,1,%.6f,%.6f,100\n,2,95,0,100\n",
                  lat, lon);
    EXPECT_EQ(Convert(line).error, IDS_FILES_NOT_PROCESSED);
    EXPECT_NEAR(FloatAt(Tk(), 4), 0.0f, 1e-3);
    EXPECT_NEAR(FloatAt(Tk(), 8), 1.0f, 1e-3);
    EXPECT_NE(m_host.log.find("(line 3)"), std::string::npos) << m_host.log;
}

TEST_F(RadarTracksTest, ExistingOutputOrMissingInputFailsBeforeWriting) {
    std::ofstream(FpPath()) << "earlier";
    RadarResult result = Convert(kRadar3);
    EXPECT_EQ(result.error, IDS_WRITE_ERROR_OCCURRED);
    EXPECT_EQ(result.detail, FpPath());
    EXPECT_EQ(Fp(), "earlier");
    EXPECT_FALSE(fs::exists(TkPath()));

    RadarTrackConversion conversion(m_settings, m_studyMap, m_host);
    result = conversion.Run((m_dir / "missing.csv").string(), (m_dir / "a.bin").string(),
                            (m_dir / "b.bin").string());
    EXPECT_EQ(result.error, IDS_READ_ERROR_OCCURRED);
    EXPECT_FALSE(fs::exists(m_dir / "a.bin"));
}

}  // namespace
