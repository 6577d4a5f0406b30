// Study Setup's View Airports: a system airport becomes the study's airport.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "apx/airport/aprt_docs.h"
#include "apx/airport/point_docs.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/view_airports_dlg.h"
#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/core/values/apx_map.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/lat_long_text.h"
#include "apx/core/values/units.h"
#include "apx/res/ids.h"

namespace apx::airport {
namespace {

using Records = CAPXDoc::Records;
using TextRecords = std::vector<std::unique_ptr<core::CTDbfObj>>;

constexpr std::uint8_t kCopiedFlags = core::kRecordUserData | core::kRecordModified;

// The airport's position in radians when it can be a study origin.
bool AirportOrigin(const CTAprt& airport, double& lat, double& lon) {
    CString latText = airport.latitude, lonText = airport.longitude;
    bool lonBad = false;
    return core::LatLongFromText(latText, lonText, core::kDecimalDegrees, &lat, &lon, &lonBad) == 0 &&
           core::ApxMap::IsValidOrigin(lat, lon, true);
}

template <class Doc>
Doc* StudyTable(unsigned templateId) {
    app::DocumentLists* lists = app::DocumentLists::Current();
    std::string path;
    if (lists == nullptr || !lists->GetStudyTablePath(templateId, nullptr, path)) return nullptr;
    return dynamic_cast<Doc*>(lists->OpenDocWithParents(path));
}

// A value that is unreadable or 0 takes the field's default.
void DefaultWhenZero(CString& text, const core::RealFieldFormat& format) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text.GetString() || value == 0.0) format.Format(text, format.GetDefault(), false);
}

std::unique_ptr<CTRwyEnd> CopiedEnd(const CRwyEnd& stored) {
    auto end = std::make_unique<CTRwyEnd>(kCopiedFlags, false);
    end->SetFromRecord(&stored);
    end->SetFlags(kCopiedFlags);
    end->Normalize(true);
    DefaultWhenZero(end->glideSlope, core::RealFormat29);
    DefaultWhenZero(end->crossingHeight, core::RealFormat30);
    return end;
}

// The loaded runways into the study's runway table, then each accepted runway's ends into
// the runway-end table; a runway whose ends cannot be inserted is taken out again.
void CopyRunways(CAprtRwyDoc& source) {
    CRwyDoc* runways = StudyTable<CRwyDoc>(IDR_RUNWAY_TEMPLATE);
    CRwyEndDoc* ends = StudyTable<CRwyEndDoc>(IDR_RWY_END_TEMPLATE);
    if (runways == nullptr || ends == nullptr) return;
    std::vector<core::CDbfObj*> loaded;
    source.GetIndex().GetAll(loaded);
    TextRecords owned;
    Records texts;
    for (const core::CDbfObj* record : loaded) {
        auto runway = std::make_unique<CTRunway>(kCopiedFlags, false);
        runway->SetFromRecord(&static_cast<const CAprtRwy*>(record)->runway);
        runway->SetFlags(kCopiedFlags);
        runway->Normalize(true);
        texts.push_back(runway.get());
        owned.push_back(std::move(runway));
    }
    runways->InsertSystemRunways(texts, TRUE);
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        if (texts[i]->GetFlags() & core::kRecordNotProcessed) continue;
        const auto* row = static_cast<const CAprtRwy*>(loaded[i]);
        const std::unique_ptr<CTRwyEnd> first = CopiedEnd(row->end1), second = CopiedEnd(row->end2);
        Records pair{first.get(), second.get()};
        if (ends->InsertRecords(nullptr, pair, TRUE, nullptr) == 0) continue;
        for (core::CTDbfObj* end : pair)
            if (!(end->GetFlags() & core::kRecordNotProcessed)) ends->CAPXDoc::DeleteRecordsWithKey(ends, end, TRUE, nullptr);
        Records runway{texts[i]};
        runways->CAPXDoc::DeleteRecords(nullptr, runway, TRUE, FALSE);
    }
}

// The system runways of the airport into the study; false when the system runway table
// could not be had.
bool BringRunways(const CTAprt& airport) {
    app::DocumentLists* lists = app::DocumentLists::Current();
    if (lists == nullptr) return false;
    const std::string path = lists->Folders().usrData + app::TemplateStringPart(IDR_APRT_RWY_TEMPLATE, 3);
    auto* source = dynamic_cast<CAprtRwyDoc*>(lists->FindOpenDocument(RUNTIME_CLASS(CAprtRwyDoc), app::kListUser));
    const bool opened = source == nullptr;
    if (opened) source = dynamic_cast<CAprtRwyDoc*>(lists->OpenStandardDataDocument(path));
    if (source == nullptr) return false;
    if (source->LoadAirportRunways(airport))
        CopyRunways(*source);
    else
        source->ShowDocError(IDS_READ_ERROR_OCCURRED, IDS_DOCUMENT_ERROR, nullptr);
    if (opened) lists->CloseDocWithDependants(source);
    return true;
}

void TakeAirport(CStudyDoc& study, const CTAprt& airport, double lat, double lon) {
    StudyHeader& header = study.GetHeader();
    header.airport = airport.Id();
    header.airport.TrimRight();
    const double feet = std::atoi(airport.elevation);
    header.elevation = static_cast<float>(header.units == 1 ? core::ConvertUnits(feet, core::kUnitFt, core::kUnitM) : feet);
    header.origin = {lat, lon};
    study.SetModifiedFlag(TRUE);
    if (auto* app = dynamic_cast<CStudyApp*>(AfxGetApp())) app->SetStudyMap();
}

void SelectStandardAirport(CStudyDoc& study) {
    CViewAirportsDlg dialog;
    if (dialog.DoModal() != IDOK) return;
    const CTAprt& airport = dialog.GetAirport();
    double lat = 0.0, lon = 0.0;
    // An airport that was not read, or that cannot be a study centre, changes nothing.
    if ((airport.GetFlags() & kAirportNotRead) || !AirportOrigin(airport, lat, lon)) return;
    if (BringRunways(airport)) {
        TakeAirport(study, airport, lat, lon);
        if (auto* points = StudyTable<CLocPtDoc>(IDR_LOCATION_POINTS)) points->MergeUserDataRecords();
    }
    // The new airport's points and runway ends are shown once the dialogs have closed.
    if (CWnd* frame = AfxGetMainWnd()) {
        frame->PostMessage(WM_COMMAND, ID_SETUP_LOCATION_POINTS);
        frame->PostMessage(WM_COMMAND, ID_TRACKS_RUNWAY_ENDS);
    }
}

}  // namespace

void InstallAirportSelection() { CStudyDoc::SetAirportSelection(SelectStandardAirport); }

}  // namespace apx::airport
