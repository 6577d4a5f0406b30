// The report's aircraft sections: group assignments, airplanes, helicopters, substitutions,
// metrics and the four coefficient tables, each listing its user-defined rows.
#include <memory>
#include <vector>

#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/acft_sub_record.h"
#include "apx/aircraft/flap_record.h"
#include "apx/aircraft/helo_record.h"
#include "apx/aircraft/thrust_records.h"
#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/group_record.h"
#include "apx/app/documents/static_doc.h"
#include "apx/cases/study_metric.h"
#include "apx/core/values/units.h"
#include "apx/output/report_lines.h"
#include "apx/output/std_report_doc.h"
#include "apx/res/ids.h"

using namespace apx::core;
using namespace apx::output;

namespace {

// Record keys begin with the aircraft identifier in its first kAcftWidth characters. The flap
// identifier and the thrust-type code follow at that offset.
constexpr int kAcftWidth = apx::aircraft::kAcftIdWidth;

// A coefficient held as text, without the blanks of its field.
std::string Coefficient(CString text) {
    // Coefficients are held as text. Trimming both sides lets them right-align in the wide %s
    // columns of the thrust tables.
    text.TrimLeft();
    text.TrimRight();
    return text.str();
}

// Identifiers go into their columns as the table holds them, blank-padded to their width.
std::string AircraftOf(const CDbfObj& record) { return record.GetKey().Left(kAcftWidth).str(); }

// The key's code at `at` in `list`, by name.
std::string NameOfKeyCode(const CDbfObj& record, int at, CodeListId list) {
    const CString& key = record.GetKey();
    // A key too short to hold position `at` yields an empty name rather than reading past its end.
    return at < key.GetLength() ? ChoiceTextOfCode(list, key[at]) : std::string();
}

// The study keeps its own copy of each standard aircraft it uses: a copy whose values are
// still those of the standard data is standard data.
bool IsStandardData(CStaticDoc& study, const CStaticDoc* standard, const CDbfObj& record) {
    // A row that is not user-defined counts as standard without any comparison.
    if (!IsUserDefined(record)) return true;
    const CDbfObj* original =
        standard != nullptr ? standard->FindRecord(record.GetKey().GetString()) : nullptr;
    // With no standard table, or no standard row under the same key, the row is the user's own.
    if (original == nullptr) return false;
    // Two fresh records of the study's own kind are loaded, one from each row. IsEqual then
    // compares like with like. The unique_ptrs release both records on every return.
    const std::unique_ptr<CTDbfObj> mine(study.NewRecord(kRecordUserData, FALSE));
    const std::unique_ptr<CTDbfObj> theirs(study.NewRecord(kRecordUserData, FALSE));
    mine->SetFromRecord(&record);
    theirs->SetFromRecord(original);
    return mine->IsEqual(theirs.get());
}

// A study table's rows: those that are standard data, and the user's own rows that are a T.
template <class T>
struct StudyRows {
    // The standard list takes records of any class. The own list takes only those that cast to T,
    // so a non-standard row of another class is not listed in either.
    std::vector<const CDbfObj*> standard;
    std::vector<const T*> own;
};
template <class T>
StudyRows<T> SplitStudyRows(CStaticDoc& study, const CStaticDoc* standard) {
    StudyRows<T> rows;
    // Both lists keep the table's record order.
    for (const CDbfObj* record : AllRecords(study)) {
        if (IsStandardData(study, standard, *record))
            rows.standard.push_back(record);
        else if (const auto* own = dynamic_cast<const T*>(record))
            rows.own.push_back(own);
    }
    return rows;
}

}  // namespace

// The file name is part 3 of the template string, looked up under the system data folder. Null
// comes back when there are no document lists, the template names no file, or the open fails;
// IsStandardData then treats every user-defined row as the user's own.
CStaticDoc* CStdReportDoc::UseStandardTable(unsigned templateId) {
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    const std::string file = apx::app::TemplateStringPart(templateId, 3);
    if (lists == nullptr || file.empty()) return nullptr;
    const std::string path = lists->Folders().sysData + file;
    // A document that is already open is returned without being added to m_opened.
    if (auto* open = dynamic_cast<CStaticDoc*>(lists->FindOpenDocByPath(path))) return open;
    auto* doc = dynamic_cast<CStaticDoc*>(lists->OpenStandardDataDocument(path));
    // Only documents opened here are recorded in m_opened.
    if (doc != nullptr) m_opened.push_back(doc);
    return doc;
}

BOOL CStdReportDoc::WriteAircraftSections() {
    // Parents before their children, so that what a child opens is closed with it.
    CStaticDoc* groups = UseTable(IDR_GROUPS_TABLE);
    CStaticDoc* airplanes = UseTable(IDR_AIRPLANE_TEMPLATE);
    CStaticDoc* substitutions = UseTable(IDR_CIVIL_AIRPLANE_SUBSTITUTIONS);
    CStaticDoc* noiseIds = UseTable(IDR_NOISE_TEMPLATE);
    CStaticDoc* curves = UseTable(IDR_CIVIL_NPD_DATA);
    CStaticDoc* metrics = UseTable(IDR_METRIC_TEMPLATE);
    CStaticDoc* profiles = UseTable(IDR_CIVIL_PROFILE_IDENTIFIERS);
    CStaticDoc* steps = UseTable(IDR_CIVIL_PROCEDURAL_PROFILES);
    CStaticDoc* points = UseTable(IDR_CIVIL_FIXED_POINT_PROFILES);
    CStaticDoc* flaps = UseTable(IDR_FLAP_COEFFICIENTS);
    CStaticDoc* jet = UseTable(IDR_JET_THRUST_COEFFICIENTS);
    CStaticDoc* prop = UseTable(IDR_PROP_THRUST_COEFFICIENTS);
    CStaticDoc* general = UseTable(IDR_GENERAL_THRUST_COEFFICIENTS);
    CStaticDoc* military = UseTable(IDR_MILITARY_AIRPLANE_DATA);
    CStaticDoc* milNoiseIds = UseTable(IDR_MIL_NOISE_TEMPLATE);
    CStaticDoc* milCurves = UseTable(IDR_MILITARY_NPD_DATA);
    CStaticDoc* milProfiles = UseTable(IDR_MIL_PROFILE_TEMPLATE);
    CStaticDoc* milPoints = UseTable(IDR_MIL_POINT_TEMPLATE);
    CStaticDoc* helicopters = UseTable(IDR_HELO_TEMPLATE);
    CStaticDoc* heloProfiles = UseTable(IDR_HELICOPTER_PROFILE_IDENTIFIERS);
    CStaticDoc* heloSteps = UseTable(IDR_HELICOPTER_PROCEDURAL_PROFILES);
    CStaticDoc* heloCurves = UseTable(IDR_HELICOPTER_NPD_DATA);
    CStaticDoc* directivity = UseTable(IDR_HELICOPTER_DIRECTIVITY);

    // Each section is written only when its table could be opened. A missing table drops that
    // section and leaves the others in place.
    if (groups != nullptr) WriteGroupAssignments(*groups);
    if (airplanes != nullptr)
        WriteAirplanes(*airplanes, UseStandardTable(IDR_AIRPLANE_TEMPLATE), "STUDY AIRPLANES");
    if (substitutions != nullptr) WriteSubstitutions(*substitutions, UseStandardTable(IDR_CIVIL_AIRPLANE_SUBSTITUTIONS));
    // noiseIds may be null; it is passed through as it is.
    if (curves != nullptr) WriteNoiseCurves(*curves, noiseIds, false, "USER-DEFINED NOISE CURVES");
    if (metrics != nullptr) WriteMetrics(*metrics);
    // The profile, procedural and fixed-point sections need the airplanes table as their first
    // argument, so all of them are skipped without it.
    if (airplanes != nullptr) {
        if (profiles != nullptr)
            WriteProfileIds(*airplanes, *profiles, Fleet::Civil,
                            "USER-DEFINED PROFILE IDENTIFIERS");
        if (steps != nullptr) WriteProceduralProfiles(*airplanes, *steps);
        if (points != nullptr) WriteFixedPointProfiles(*airplanes, *points, false);
    }
    if (flaps != nullptr) WriteFlapCoefficients(*flaps);
    if (jet != nullptr) WriteJetThrust(*jet);
    if (prop != nullptr) WritePropThrust(*prop);
    if (general != nullptr) WriteGeneralThrust(*general);
    // The military noise curve, profile and fixed-point sections are nested here, so they need the
    // military airplane table as well as their own.
    if (military != nullptr) {
        WriteAirplanes(*military, UseStandardTable(IDR_MILITARY_AIRPLANE_DATA), "STUDY MILITARY AIRPLANES");
        if (milCurves != nullptr)
            WriteNoiseCurves(*milCurves, milNoiseIds, true, "USER-DEFINED MILITARY NOISE CURVES");
        if (milProfiles != nullptr)
            WriteProfileIds(*military, *milProfiles, Fleet::Military,
                            "USER-DEFINED MILITARY PROFILE IDENTIFIERS");
        if (milPoints != nullptr) WriteFixedPointProfiles(*military, *milPoints, true);
    }
    if (helicopters != nullptr) {
        WriteHelicopters(*helicopters, UseStandardTable(IDR_HELO_TEMPLATE));
        if (heloProfiles != nullptr)
            WriteProfileIds(*helicopters, *heloProfiles, Fleet::Helicopter,
                            "USER-DEFINED HELICOPTER PROFILE IDENTIFIERS");
        if (heloSteps != nullptr) WriteHeloProceduralProfiles(*helicopters, *heloSteps);
    }
    // Helicopter noise curves and directivity are written even when the helicopter table is
    // missing.
    if (heloCurves != nullptr) WriteHeloNoiseCurves(*heloCurves);
    if (directivity != nullptr) WriteDirectivity(*directivity);
    // The result is TRUE whatever was written or skipped.
    return TRUE;
}

void CStdReportDoc::WriteGroupAssignments(const CStaticDoc& groups) {
    OpenSection();
    WriteLine("AIRCRAFT GROUP ASSIGNMENTS");
    const auto rows = RecordsAs<CGroups>(AllRecords(groups), false);
    // The title is always written, while the column header appears only above at least one row.
    if (!rows.empty()) WriteLine("   AcftId            GroupId         AcftType");
    for (const CGroups* group : rows) {
        // The aircraft id is trimmed and left-aligned in 12 columns, and the group is
        // right-aligned in 12 columns.
        WriteLine("   %-12s      %12s    %s", Trim(group->GetKey()).c_str(),
                  Trim(group->m_group).c_str(),
                  ChoiceText(CodeListId::AircraftFamilies, group->GetKindIndex()).c_str());
    }
}

void CStdReportDoc::WriteAirplanes(CStaticDoc& airplanes, const CStaticDoc* standard,
                                   const char* title) {
    OpenSection(69);
    WriteLine("%s", title);
    const auto rows = SplitStudyRows<apx::aircraft::CAcft>(airplanes, standard);
    // Standard rows show only their key. Only the user's own rows list their values.
    for (const CDbfObj* record : rows.standard)
        WriteLine("   %12s  Standard data", record->GetKey().GetString());
    // Weights are stored in pounds and distances in feet, which is what the conversions start
    // from. They are converted to the report's unit system and rounded before printing.
    const int weight = m_metric ? kUnitKg : kUnitLb;
    const int distance = m_metric ? kUnitM : kUnitFt;
    for (const apx::aircraft::CAcft* a : rows.own) {
        WriteLine("   %12s  User-defined", a->GetKey().GetString());
        WriteLine("      Descrip   : %s", Trim(a->description).c_str());
        WriteLine("      WgtCat    : %s",
                  ChoiceText(CodeListId::WeightClasses, a->weightClass).c_str());
        WriteLine("      OwnerCat  : %s",
                  ChoiceText(CodeListId::AircraftCategories, a->owner).c_str());
        WriteLine("      EngType   : %s",
                  ChoiceText(CodeListId::EngineTypes, a->engineType).c_str());
        WriteLine("      NoiseCat  : %s",
                  ChoiceText(CodeListId::NoiseStages, a->noiseStage).c_str());
        WriteLine("      Type      : %s",
                  ChoiceText(CodeListId::ThrustCoefficientKinds, a->coefficientType).c_str());
        WriteLine("      NumEng    : %s", ChoiceText(CodeListId::EngineCounts, a->engines).c_str());
        WriteLine("      NoiseId   : %s", Trim(a->noiseId).c_str());
        // Only the value 1 prints "Yes"; any other value prints "No".
        WriteLine("      ATRS      : %s", a->thrustRestoration == 1 ? "Yes" : "No");
        WriteLine("      TkoWgt    : %ld %s",
                  static_cast<long>(ConvertUnitsRounded(a->takeoffWeight, kUnitLb, weight)),
                  UnitText(kUnitLb));
        WriteLine("      LndWgt    : %ld %s",
                  static_cast<long>(ConvertUnitsRounded(a->landingWeight, kUnitLb, weight)),
                  UnitText(kUnitLb));
        WriteLine("      LndDist   : %ld %s",
                  static_cast<long>(ConvertUnitsRounded(a->landingDistance, kUnitFt, distance)),
                  UnitText(kUnitFt));
        // Static thrust is printed unconverted, truncated to a whole number.
        WriteLine("      StaticThr : %ld lb", static_cast<long>(a->staticThrust));
    }
}

void CStdReportDoc::WriteHelicopters(CStaticDoc& helicopters, const CStaticDoc* standard) {
    OpenSection(69);
    WriteLine("STUDY HELICOPTERS");
    const auto rows = SplitStudyRows<apx::aircraft::CHelo>(helicopters, standard);
    for (const CDbfObj* record : rows.standard)
        WriteLine("   %12s  Standard data", record->GetKey().GetString());
    for (const apx::aircraft::CHelo* h : rows.own) {
        WriteLine("   %12s  User-defined", h->GetKey().GetString());
        // A user-defined helicopter lists only its description.
        WriteLine("      Descrip   : %s", Trim(h->description).c_str());
    }
}

void CStdReportDoc::WriteSubstitutions(CStaticDoc& substitutions, const CStaticDoc* standard) {
    OpenSection();
    WriteLine("STUDY SUBSTITUTION AIRPLANES");
    const auto rows = SplitStudyRows<apx::aircraft::CAcftSub>(substitutions, standard);
    for (const CDbfObj* record : rows.standard)
        WriteLine("   %10s  Standard data", record->GetKey().GetString());
    // The "User Defined" heading and its column header appear only when the study has its own
    // substitutions.
    if (!rows.own.empty()) {
        WriteLine("   User Defined:");
        WriteLine("      Acft         Percent");
    }
    for (const apx::aircraft::CAcftSub* s : rows.own) {
        WriteLine("   %12s  %s", s->GetKey().GetString(), Trim(s->description).c_str());
        for (const auto& entry : s->equivalents) {
            const std::string id = Trim(entry.id);
            // An equivalent is skipped when its id is blank or the none id, or its percent is
            // zero. For example, an entry of "-NONE-" at 40% prints nothing.
            if (id.empty() || id == apx::aircraft::kNoneId || entry.percent == 0.0F) continue;
            // The id is printed untrimmed, as padded in the table. The percent is shown with one
            // decimal, so 33.33 prints 33.3.
            WriteLine("      %12s   %5.1f%s", entry.id.GetString(), static_cast<double>(entry.percent),
                      " % ");
        }
    }
}

void CStdReportDoc::WriteMetrics(const CStaticDoc& metrics) {
    WriteUserRows<apx::cases::CStudyMetric>(
        "USER-DEFINED METRICS", metrics,
        "   Name    Type        Family         Day     Eve   Night  10Log(T)",
        [this](const apx::cases::CStudyMetric& m) {
            // The lambda formats one user row. The key goes right-aligned in 6 columns, the three
            // period multipliers with two decimals each, and the time constant in the 10Log(T)
            // column.
            WriteLine("   %6s  %-10s  %-10s  %6.2f  %6.2f  %6.2f     %5.2f", m.GetKey().GetString(),
                      ChoiceText(CodeListId::MetricFamilies, m.type).c_str(),
                      ChoiceText(CodeListId::NoiseWeightings, m.family).c_str(),
                      static_cast<double>(m.dayMultiplier),
                      static_cast<double>(m.eveningMultiplier),
                      static_cast<double>(m.nightMultiplier), static_cast<double>(m.timeConstant));
        });
}

void CStdReportDoc::WriteFlapCoefficients(const CStaticDoc& flaps) {
    WriteUserRows<apx::aircraft::CFlap>(
        "USER-DEFINED FLAP COEFFICIENTS", flaps,
        "   Acft          Flap    Op    Coeff-R  Coeff-C/D   Coeff-B",
        [this](const apx::aircraft::CFlap& f) {
            // The flap name is the rest of the key after the aircraft identifier, printed as
            // stored.
            WriteLine("   %12s  %6s  %3s  %8.6f   %8.6f  %8.6f", AircraftOf(f).c_str(),
                      f.GetKey().Mid(kAcftWidth).GetString(),
                      ChoiceText(CodeListId::OperationTypes, f.operation).c_str(),
                      static_cast<double>(f.r), static_cast<double>(f.cd),
                      static_cast<double>(f.b));
        });
}

void CStdReportDoc::WriteJetThrust(const CStaticDoc& jet) {
    WriteUserRows<apx::aircraft::CJetThrust>(
        "USER-DEFINED JET THRUST COEFFICIENTS", jet,
        "   Acft          ThrType              Coeff-E   Coeff-F              Coeff-Ga     "
        "         "
        "Coeff-Gb     Coeff-H",
        [this](const apx::aircraft::CJetThrust& t) {
            // The thrust type comes from the key character right after the aircraft id. E is
            // printed with one decimal and F with five; Ga, Gb and H are printed as their trimmed
            // text.
            WriteLine("   %12s  %-19s %8.1f %9.5f %21s %21s %11s", AircraftOf(t).c_str(),
                      NameOfKeyCode(t, kAcftWidth, CodeListId::ThrustTypes).c_str(),
                      static_cast<double>(t.e), static_cast<double>(t.f), Coefficient(t.ga).c_str(),
                      Coefficient(t.gb).c_str(), Coefficient(t.h).c_str());
        });
}

void CStdReportDoc::WritePropThrust(const CStaticDoc& prop) {
    WriteUserRows<apx::aircraft::CPropThrust>(
        "USER-DEFINED PROP THRUST COEFFICIENTS", prop,
        "   Name          ThrType   Efficiency   Power",
        [this](const apx::aircraft::CPropThrust& t) {
            // The aircraft id is taken at kAcftWidth characters but printed with a minimum width
            // of 10, so the columns shift only if a key is shorter than that.
            WriteLine("   %10s%12s        %4.2f  %6.1f", AircraftOf(t).c_str(),
                      NameOfKeyCode(t, kAcftWidth, CodeListId::ThrustTypes).c_str(),
                      static_cast<double>(t.efficiency), static_cast<double>(t.power));
        });
}

void CStdReportDoc::WriteGeneralThrust(const CStaticDoc& general) {
    WriteUserRows<apx::aircraft::CJetThrustGeneral>(
        "USER-DEFINED GENERAL THRUST COEFFICIENTS", general,
        "   Acft          Type  Coeff-E   Coeff-F              Coeff-Ga              "
        "Coeff-Gb       "
        "Coeff-H      Coeff-K1     Coeff-K2",
        [this](const apx::aircraft::CJetThrustGeneral& t) {
            CString k1, k2;
            // EPR coefficients are tried first. Only when GetEprCoeffs returns false are the N1
            // ones read into k1 and k2.
            if (!t.GetEprCoeffs(k1, k2)) t.GetN1Coeffs(k1, k2);
            WriteLine("   %12s  %-2s  %8.1f %9.5f %21s %21s %13s %13s %11s", AircraftOf(t).c_str(),
                      ChoiceTextOfCode(CodeListId::ThrustSettings, t.Type()).c_str(),
                      static_cast<double>(t.e), static_cast<double>(t.f), Coefficient(t.ga).c_str(),
                      Coefficient(t.gb).c_str(), Coefficient(t.h).c_str(), Coefficient(k1).c_str(),
                      Coefficient(k2).c_str());
        });
}
