#pragma once
// The records of scenario.dbf (a set of cases with the options of one run) and of a
// scenario's scen_par.dbf (how much each case of the scenario weighs in its annual result).
#include <array>

#include "apx/cases/case_records.h"

namespace apx::cases {

inline constexpr int kScenarioFields = 41;
inline constexpr int kSystemMetricCount = 16;

// Ordinals of scenario.dbf.
enum ScenarioField {
    kScenDescription = 2,
    kScenCreated = 3,
    kScenRunType = 4,
    kScenFamily = 5,
    kScenMetric = 6,
    kScenContour = 7,
    kScenStandardGrids = 8,
    kScenDetailedGrids = 9,
    kScenSave100 = 10,
    kScenPopulation = 11,
    kScenLocation = 12,
    kScenRefinement = 13,
    kScenTolerance = 14,
    kScenLowCutoff = 15,
    kScenHighCutoff = 16,
    kScenLastRun = 17,
    kScenDuration = 18,
    kScenTerrain = 19,
    kScenGroundType = 20,
    kScenFirstMetric = 21,  // DNL; the sixteen system metrics follow in list order
    kScenFillIn = 37,
    kScenRecursive = 38,
    kScenBankAngle = 39,
    kScenRefinementChosen = 40,
    kScenSpacing = 41,
};
inline constexpr int kMetricNameWidth = 6;
inline constexpr int kDurationWidth = 10;

// 0 when text is a valid "%d-%b-%y %H:%M" date and time not later than today; IDS_VALUE_ABOVE_MAXIMUM when
// it is later; the date check's message id otherwise.
int ValidatePastDateTime(const char* text);

class CScenario;

class CTScenario : public CTStudyKeyRecord {
public:
    CTScenario(std::uint8_t flags, bool bDefaults);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const CTDbfObj& other) override;
    bool IsEqual(const CTDbfObj* other) const override;
    int Validate(bool bFull, int* pField) override;
    void Normalize(bool bAll) override;
    bool Read(core::DbfStream* stream, int n) override;
    void Write(core::DbfStream* stream) override;
    CString GetRangeText(int field) const override;

    bool IsMetric() const { return (m_flags & core::kRecordMetric) != 0; }
    // Whether the ordinal is a one-letter field (kept in codes) or a text (kept in texts).
    static bool IsCodeField(int field);

    // Indexed by ordinal; the key stays the base's.
    std::array<CString, kScenarioFields + 1> texts;
    std::array<char, kScenarioFields + 1> codes{};
};

class CScenario : public core::CDbfObj {
public:
    explicit CScenario(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    // The switch of system metric n (0 DNL ... 15 TALC); 0 for any other n.
    int GetMetricFlag(int n) const;

    CString description;
    CString created;
    CString metric;
    int runType = 0;
    int family = 0;
    int groundType = 0;
    int contour = 3;
    std::array<int, 5> gridSwitches{};  // fields 8 to 12
    int fillIn = 0;
    int refinement = 8;
    float tolerance = 0.25f;
    CString lastRun;
    CString duration;
    int terrain = 0;
    std::array<int, kSystemMetricCount> metrics{};
    float lowCutoff = 55.0f;
    float highCutoff = 85.0f;
    float spacing = 1000.0f;
    int recursive = 0;
    int bankAngle = 0;
    int refinementChosen = 1;
};

class CScenarioParam;

class CTScenarioParam
    : public core::TFieldRecord<CTScenarioParam, CScenarioParam, CTStudyKeyRecord> {
public:
    CTScenarioParam(std::uint8_t flags, bool bDefaults);

    static const Specs& Fields();
    // The identifier names the scenario's folder; only rows read from a file have their
    // numbers checked.
    int Validate(bool bFull, int* pField) override;
    // The numbers are justified at every normalising.
    void Normalize(bool bAll) override;
    // Written as it stands.
    void Write(core::DbfStream* stream) override;

    CString total;  // of all rows of the table; shown, never stored
    CString percentage;
    CString scale;
    char useSwitch = 'Y';
};

class CScenarioParam : public core::TFieldValues<CScenarioParam, CTScenarioParam> {
public:
    using TFieldValues::TFieldValues;

    float total = 100.0f;
    float percentage = 1.0f;
    float scale = 1.0f;
    char useSwitch = 'Y';
};

}  // namespace apx::cases
