// The report's case sections: each case's flight operations, recomputed by flight for the
// report, and its civil and military run-ups.
#include <filesystem>

#include "apx/app/doc_lists.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/program_folders.h"
#include "apx/cases/case_fields.h"
#include "apx/core/values/units.h"
#include "apx/operations/calc_op_record.h"
#include "apx/operations/runup_record.h"
#include "apx/output/report_lines.h"
#include "apx/output/std_report_doc.h"
#include "apx/res/ids.h"
#include "apx/run/console_launch.h"
#include "engines/common/start_token.h"
#include "platform/qt/winapp.h"

namespace fs = std::filesystem;
using namespace apx::core;
using namespace apx::output;

namespace {

// A calculated operation's key: a profile's, then runway end (8), track (8), sub-track.
constexpr int kIdWidth = 8;
// The runway end starts where the profile part ends. The track starts 8 characters later, and the
// single sub-track character 16 characters after the runway.
constexpr int kRunwayAt = kKeyProfileEnd;
constexpr int kTrackAt = kRunwayAt + kIdWidth;
constexpr int kSubTrackAt = kTrackAt + kIdWidth;

// Only return codes 0 and 1 count as success; any other code is a failure.
bool FlightSucceeded(int code) { return code == 0 || code == 1; }

}  // namespace

CStaticDoc* CStdReportDoc::UseCaseTable(unsigned templateId) {
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    std::string path;
    if (lists == nullptr || !lists->GetStudyTablePath(templateId, m_caseName.GetString(), path))
        return nullptr;
    // The error_code overload keeps a failed file check from throwing; such a failure simply gives
    // null.
    std::error_code error;
    // A case without this table returns null instead of having UseTable open or create a document
    // for it.
    if (!fs::is_regular_file(path, error)) return nullptr;
    return UseTable(templateId, m_caseName.GetString());
}

BOOL CStdReportDoc::WriteCaseSections() {
    // Flight operations are recomputed and listed before the run-ups, so the report order is
    // operations, then run-ups.
    RecomputeCaseOperations();
    // The run-up section needs the civil table. The military table is optional and may be null.
    if (CStaticDoc* runups = UseCaseTable(IDR_RUNUP_TEMPLATE))
        WriteCaseRunups(*runups, UseCaseTable(IDR_MIL_RUNUP_TEMPLATE));
    return TRUE;
}

// flight's operations-only mode rewrites the case's ops_calc.dbf; a failure is told and the
// operations the case had are listed.
void CStdReportDoc::RecomputeCaseOperations() {
    // The folder is given a trailing slash for the engine. An empty folder stays empty.
    std::string study = apx::cases::StudyFolder().string();
    if (!study.empty() && study.back() != '/') study += '/';
    // The flight engine is run in mode "O" for this case, with the program and study folders and a
    // fresh start token.
    const apx::run::EngineArgs args{"flight",
                                    "O",
                                    apx::app::ProgramFolder(),
                                    study,
                                    m_caseName.GetString(),
                                    apx::engines::buildStartToken("")};
    std::string message;
    const bool recomputed = FlightSucceeded(apx::run::RunFlightAndWait(args, message));
    // A failure shows the engine's message, and the listing still goes ahead with the operations
    // the file already held.
    if (!recomputed) AfxMessageBox(message.c_str(), MB_OK | MB_ICONINFORMATION);
    if (CStaticDoc* operations = ReadCaseOperations(recomputed))
        WriteCaseFlightOperations(*operations);
}

// The case's calculated operations as the file holds them: a document already open reads its
// table again after a recomputation, so that the rows listed are the new ones.
CStaticDoc* CStdReportDoc::ReadCaseOperations(bool recomputed) {
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    std::string path;
    if (lists == nullptr ||
        !lists->GetStudyTablePath(IDR_CALC_OPS_TEMPLATE, m_caseName.GetString(), path))
        return nullptr;
    auto* open = dynamic_cast<CStaticDoc*>(lists->FindOpenDocByPath(path));
    // A table not yet open is opened from disk, so it already holds whatever the engine wrote.
    if (open == nullptr) return UseCaseTable(IDR_CALC_OPS_TEMPLATE);
    // The reload happens only after a successful run; otherwise the open document's rows are
    // listed as they are.
    if (recomputed) open->ReloadFromFile();
    return open;
}

void CStdReportDoc::WriteCaseFlightOperations(const CStaticDoc& operations) {
    OpenSection(69);
    WriteLine("CASE FLIGHT OPERATIONS - [%s]", m_caseName.GetString());
    const auto rows = RecordsAs<apx::operations::CCalcOp>(AllRecords(operations), false);
    if (!rows.empty())
        WriteLine(
            "   Acft          Op   Profile  Stg  Rwy     Track    Sub  Group                "
            "Day    Evening"
            "      Night");
    for (const apx::operations::CCalcOp* op : rows) {
        const CString& key = op->GetKey();
        // Every column is cut from the key except group and the three period counts. Runway uses
        // %3s, which is only a minimum width, so all 8 characters print. A blank group prints as
        // an empty string.
        WriteLine(
            "   %12s  %3s  %8s   %c  %3s%8s   %c  %3s   %9.4f  %9.4f  %9.4f",
            key.Left(kKeyAircraftWidth).GetString(),
            ChoiceTextOfCode(CodeListId::OperationTypes, KeyCharAt(key, kKeyOperationAt)).c_str(),
            key.Mid(kKeyProfileAt, kIdWidth).GetString(), KeyCharAt(key, kKeyStageAt),
            key.Mid(kRunwayAt, kIdWidth).GetString(), key.Mid(kTrackAt, kIdWidth).GetString(),
            KeyCharAt(key, kSubTrackAt), Trim(op->group).empty() ? "" : op->group.GetString(),
            static_cast<double>(op->day), static_cast<double>(op->evening),
            static_cast<double>(op->night));
    }
}

void CStdReportDoc::WriteCaseRunups(const CStaticDoc& civil, const CStaticDoc* military) {
    OpenSection();
    WriteLine("CASE RUNUP OPERATIONS - [%s]", m_caseName.GetString());
    auto rows = RecordsAs<apx::operations::CRunUpOp>(AllRecords(civil), false);
    if (military != nullptr) {
        const auto more = RecordsAs<apx::operations::CRunUpOp>(AllRecords(*military), false);
        // Civil run-ups come first, with military ones appended after them.
        rows.insert(rows.end(), more.begin(), more.end());
    }
    if (!rows.empty())
        WriteLine(
            "   Acft          RunupId      X(%s)    Y(%s)   Head   Thrust      Dur(sec)    "
            "    Day    "
            "Evening      Night",
            UnitText(kUnitNmi), UnitText(kUnitNmi));
    for (const apx::operations::CRunUpOp* r : rows) {
        const CString& key = r->GetKey();
        // Whether the row is military selects the thrust unit text printed after the thrust value.
        const bool mil = r->Family() == apx::noise::NpdFamily::Military;
        // The run-up id is the last kRunupIdWidth characters of the key. X and Y are shown in
        // nautical miles, matching the header's units.
        WriteLine("   %12s  %8s  %9.4f %9.4f  %5.1f %8.1f %-3s   %7.1f  %9.4f  %9.4f  %9.4f",
                  key.Left(kKeyAircraftWidth).GetString(),
                  key.Right(apx::operations::kRunupIdWidth).GetString(), Shown(r->x, kUnitNmi),
                  Shown(r->y, kUnitNmi), static_cast<double>(r->heading),
                  static_cast<double>(r->thrust), ThrustUnitText(r->thrustType, mil).c_str(),
                  static_cast<double>(r->duration), static_cast<double>(r->day),
                  static_cast<double>(r->evening), static_cast<double>(r->night));
    }
}
