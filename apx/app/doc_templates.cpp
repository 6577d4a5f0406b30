/*
 * Builds and registers the document templates from a fixed table, and looks things up among the
 * registered templates, their documents and their views. Each table row names its document, frame
 * and view classes as strings. MakeTemplate resolves these names through CRuntimeClass::FromName,
 * falls back to the framework's own frame and view classes, and picks one of three template
 * classes. RegisterDocTemplates walks the table in order, gives each template a shared menu and
 * adds it to the app. For the first row of each document class it also stores that class's
 * relation, keyed by the table file name from part 3 of the template string. The Find functions
 * walk the app's templates in registration order and return the first hit.
 */
#include "apx/app/doc_templates.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <set>

#include "apx/res/ids.h"
#include "platform/base/string_source.h"
#include "platform/qt/frame.h"
#include "platform/qt/winapp.h"

// Registers runtime class information, so that IsKindOf and the m_pBaseClass chain see the three
// template classes with their bases.
IMPLEMENT_DYNAMIC(CMultiDocTemplateEx, CMultiDocTemplate)
IMPLEMENT_DYNAMIC(CMDTName, CMultiDocTemplateEx)
IMPLEMENT_DYNAMIC(CMDTNoView, CMDTName)

namespace {

// Returns the text after the last forward slash or backslash, so either separator works. With
// neither, ReverseFind gives -1 and Mid(0) returns the whole path. Example: "data\study/RWY.DBF"
// gives "RWY.DBF".
CString LastComponent(const char* path) {
    const CString p(path);
    const int slash = std::max(p.ReverseFind('/'), p.ReverseFind('\\'));
    return p.Mid(slash + 1);
}

}  // namespace

// The filterName slot of the template string holds the table file name. A template whose string
// lacks that part returns FALSE with an empty out.
BOOL CMultiDocTemplateEx::GetFileName(CString& out) const {
    GetDocString(out, filterName);
    return !out.IsEmpty();
}

// The base verdict is kept only when the document is already open, so an open document is reused.
// Every other base verdict, such as an extension match, is dropped and match is reset.
CDocTemplate::Confidence CMDTName::MatchDocType(const char* path, CDocument*& match) {
    const Confidence own = CMultiDocTemplateEx::MatchDocType(path, match);
    if (own == yesAlreadyOpen) return own;
    match = nullptr;
    CString name;
    // Without a table file name this template claims no path.
    if (!GetFileName(name)) return noAttempt;
    // The last path component is compared with the table file name, ignoring case. "/s/Runway.dbf"
    // against "RUNWAY.DBF" gives yesAttemptNative; any other name gives noAttempt, whatever its
    // extension.
    return LastComponent(path).CompareNoCase(name) == 0 ? yesAttemptNative : noAttempt;
}

// Creates the document and runs OnNewDocument or OnOpenDocument, but makes no frame and no view.
// The document sits in the template's list with no window until one is requested.
CDocument* CMDTNoView::OpenDocumentFile(const char* path, BOOL /*makeVisible*/) {
    CDocument* doc = CreateNewDocument();
    if (doc == nullptr) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    // The caller's auto-delete setting is saved so that it can be restored on success.
    const BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;  // a failed open must not delete it under us
    BOOL opened;
    // A null path means File New. The title is the docName part followed by one more than the
    // untitled count: docName "Study" with a count of 2 gives "Study3". Without a docName, the
    // framework's untitled string is used.
    if (path == nullptr) {
        CString name;
        if (GetDocString(name, docName)) {
            CString number;
            number.Format("%u", m_nUntitledCount + 1);
            doc->SetTitle(name + number);
        } else {
            CString untitled;
            untitled.LoadString(AFX_IDS_UNTITLED);
            doc->SetTitle(untitled);
        }
        opened = doc->OnNewDocument();
        // The count only grows when the new document initialised, so a failed New does not use up
        // a number.
        if (opened) ++m_nUntitledCount;
    } else {
        opened = doc->OnOpenDocument(path);
    }
    // Auto-delete is forced on before the failure path, so that OnCloseDocument deletes the
    // document this call created.
    doc->m_bAutoDelete = TRUE;
    if (!opened) {
        // The document is taken out of the template's list before it is closed.
        RemoveDocument(doc);
        doc->OnCloseDocument();
        return nullptr;
    }
    // On success the document gets back the auto-delete setting it was created with.
    doc->m_bAutoDelete = autoDelete;
    return doc;
}

namespace apx::app {

// The templates in registration order.
const std::array<DocTemplateRow, kDocTemplateCount> kDocTemplateRows = {{
    {IDR_STUDY, TemplateKind::NoView, "CStudyDoc", "CMDIChildWnd", "CFormView", MenuKind::Study},
    {IDR_AIRPLANE_TEMPLATE, TemplateKind::NoView, "CAcftDoc", "CAPXMDIFormFrame", "CAcftForm", MenuKind::Study},
    {IDR_HELO_TEMPLATE, TemplateKind::NoView, "CHeloDoc", "CAPXMDIFormFrame", "CHeloForm", MenuKind::Study},
    {IDR_HELICOPTER_NOISE_IDENTIFIERS, TemplateKind::NoView, "CHNoiseGroupDoc", "CAPXMDIFormFrame", "CHNoiseGroupForm", MenuKind::Study},
    {IDR_HELICOPTER_NPD_DATA, TemplateKind::NoView, "CHNoiseDoc", "CAPXMDIFormFrame", "CHNoiseForm", MenuKind::Study},
    {IDR_DIRECTIVITY_IDENTIFIERS, TemplateKind::NoView, "CDirectivGroupDoc", "CAPXMDIFormFrame", "CDirectivGroupForm", MenuKind::Study},
    {IDR_HELICOPTER_DIRECTIVITY, TemplateKind::NoView, "CDirectivDoc", "CAPXMDIFormFrame", "CDirectivForm", MenuKind::Study},
    {IDR_HELICOPTER_PROFILE_IDENTIFIERS, TemplateKind::NoView, "CHProfDoc", "CAPXMDIFormFrame", "CHProfForm", MenuKind::Study},
    {IDR_HELICOPTER_PROCEDURAL_PROFILES, TemplateKind::NoView, "CHProcStepDoc", "CAPXMDIFormFrame", "CHProcStepForm", MenuKind::Study},
    {IDR_MILITARY_AIRPLANE_DATA, TemplateKind::NoView, "CMilAcftDoc", "CAPXMDIFormFrame", "CMilAcftForm", MenuKind::Study},
    {IDR_MIL_NOISE_TEMPLATE, TemplateKind::NoView, "CMilNoiseGroupDoc", "CAPXMDIFormFrame", "CMilNoiseGroupForm", MenuKind::Study},
    {IDR_MILITARY_NPD_DATA, TemplateKind::NoView, "CMilNoiseCurveDoc", "CAPXMDIFormFrame", "CMilNoiseCurveForm", MenuKind::Study},
    {IDR_MIL_PROFILE_TEMPLATE, TemplateKind::NoView, "CMilProfDoc", "CAPXMDIFormFrame", "CMilProfForm", MenuKind::Study},
    {IDR_MIL_POINT_TEMPLATE, TemplateKind::NoView, "CMilProfilePtDoc", "CAPXMDIFormFrame", "CMilProfilePtForm", MenuKind::Study},
    {IDR_CASE_TEMPLATE, TemplateKind::NoView, "CCaseDoc", "CAPXMDIFormFrame", "CCaseForm", MenuKind::Study},
    {IDR_SCENARIO_TABLE, TemplateKind::NoView, "CScenarioDoc", "CAPXMDIFormFrame", "CScenarioForm", MenuKind::Study},
    {IDR_SCENARIO_PARAMS, TemplateKind::NoView, "CScenarioParamDoc", "CAPXMDIFormFrame", "CScenarioParamForm", MenuKind::Study},
    {IDR_RUN_OPTIONS, TemplateKind::NoView, "CScenarioDoc", "CAPXMDIFormFrame", "CCaseForm2", MenuKind::Study},
    {IDR_METRIC_TEMPLATE, TemplateKind::NoView, "CStudyMetricDoc", "CAPXMDIFormFrame", "CStudyMetricForm", MenuKind::Study},
    {IDR_NOISE_TEMPLATE, TemplateKind::NoView, "CNoiseGroupDoc", "CAPXMDIFormFrame", "CNoiseGroupForm", MenuKind::Study},
    {IDR_CIVIL_NPD_DATA, TemplateKind::NoView, "CNoiseCurveDoc", "CAPXMDIFormFrame", "CNoiseCurveForm", MenuKind::Study},
    {IDR_CIVIL_GRAPH_TEMPLATE, TemplateKind::NoView, "CNoiseCurveDoc", "CAPXMDIDocFrame", "CFxNoiseChart", MenuKind::Study},
    {IDR_MILITARY_GRAPH_TEMPLATE, TemplateKind::NoView, "CMilNoiseCurveDoc", "CAPXMDIDocFrame", "CFxNoiseChart", MenuKind::Study},
    {IDR_FLAP_COEFFICIENTS, TemplateKind::NoView, "CFlapDoc", "CAPXMDIFormFrame", "CFlapForm", MenuKind::Study},
    {IDR_JET_THRUST_COEFFICIENTS, TemplateKind::NoView, "CJetThrustDoc", "CAPXMDIFormFrame", "CJetThrustForm", MenuKind::Study},
    {IDR_GENERAL_THRUST_COEFFICIENTS, TemplateKind::NoView, "CJetThrustGeneralDoc", "CAPXMDIFormFrame", "CJetThrustGeneralForm", MenuKind::Study},
    {IDR_THRUST_CALCULATOR, TemplateKind::NoView, "CJetThrustGeneralDoc", "CAPXMDIFormFrame", "CThrustCalculator", MenuKind::Study},
    {IDR_PROP_THRUST_COEFFICIENTS, TemplateKind::NoView, "CPropThrustDoc", "CAPXMDIFormFrame", "CPropThrustForm", MenuKind::Study},
    {IDR_CIVIL_PROFILE_IDENTIFIERS, TemplateKind::NoView, "CProfDoc", "CAPXMDIFormFrame", "CProfForm", MenuKind::Study},
    {IDR_CIVIL_PROCEDURAL_PROFILES, TemplateKind::NoView, "CProcStepDoc", "CAPXMDIFormFrame", "CProcStepForm", MenuKind::Study},
    {IDR_TRACK_TEMPLATE, TemplateKind::NoView, "CTrackDoc", "CAPXMDIFormFrame", "CTrackForm", MenuKind::Study},
    {IDR_INPUT_GRAPHICS, TemplateKind::NoView, "CTrackDoc", "CTrackChildWnd", "CTrackView", MenuKind::InputGraphics},
    {IDR_TRACK_SEGMENTS, TemplateKind::NoView, "CTrackSegDoc", "CAPXMDIFormFrame", "CTrackSegForm", MenuKind::Study},
    {IDR_RUNWAY_TEMPLATE, TemplateKind::NoView, "CRwyDoc", "CAPXMDIFormFrame", "CRwyForm", MenuKind::Study},
    {IDR_AIRPORT_TEMPLATE, TemplateKind::NoView, "CAprtDoc", "CAPXMDIFormFrame", "CAPXFormView", MenuKind::Study},
    {IDR_APRT_RWY_TEMPLATE, TemplateKind::NoView, "CAprtRwyDoc", "CAPXMDIFormFrame", "CAPXFormView", MenuKind::Study},
    {IDR_RWY_END_TEMPLATE, TemplateKind::NoView, "CRwyEndDoc", "CAPXMDIFormFrame", "CRwyEndForm", MenuKind::Study},
    {IDR_CIVIL_AIRPLANE_SUBSTITUTIONS, TemplateKind::NoView, "CAcftSubDoc", "CAPXMDIFormFrame", "CAcftSubForm", MenuKind::Study},
    {IDR_CIVIL_FIXED_POINT_PROFILES, TemplateKind::NoView, "CProfilePtDoc", "CAPXMDIFormFrame", "CProfilePtForm", MenuKind::Study},
    {IDR_CALC_POINTS_TEMPLATE, TemplateKind::NoView, "CCalcProfilePtDoc", "CAPXMDIFormFrame", "CProfilePtForm", MenuKind::Study},
    {IDR_PROFILE_THRUST2, TemplateKind::NoView, "CCalcProfilePtDoc", "CAPXMDIDocFrame", "CProfThrustChart", MenuKind::Study},
    {IDR_HELICOPTER_PROFILE_OPERATIONAL_MODE, TemplateKind::NoView, "CCalcProfilePtDoc", "CAPXMDIDocFrame", "CHeloOpModeChart", MenuKind::Study},
    {IDR_PROFILE_ALTITUDE, TemplateKind::NoView, "CCalcProfilePtDoc", "CAPXMDIDocFrame", "CProfAltitudeChart", MenuKind::Study},
    {IDR_PROFILE_SPEED, TemplateKind::NoView, "CCalcProfilePtDoc", "CAPXMDIDocFrame", "CProfSpeedChart", MenuKind::Study},
    {IDR_AIRPORT_FLIGHT_OPERATIONS, TemplateKind::NoView, "COpsAprtDoc", "CAPXMDIFormFrame", "CAprtOpsForm", MenuKind::Study},
    {IDR_CIVIL_FLIGHT_OPERATIONS, TemplateKind::NoView, "COpsFltDoc", "CAPXMDIFormFrame", "CFlightOpsForm", MenuKind::Study},
    {IDR_HELICOPTER_FLIGHT_OPERATIONS, TemplateKind::NoView, "CHOpsFltDoc", "CAPXMDIFormFrame", "CHeloOpsForm", MenuKind::Study},
    {IDR_MILITARY_FLIGHT_OPERATIONS, TemplateKind::NoView, "CMilOpsFltDoc", "CAPXMDIFormFrame", "CMilFlightOpsForm", MenuKind::Study},
    {IDR_MIL_RUNUP_TEMPLATE, TemplateKind::NoView, "CMilRunupDoc", "CAPXMDIFormFrame", "CMilRunupForm", MenuKind::Study},
    {IDR_GROUPS_TABLE, TemplateKind::NoView, "CGroupsDoc", "CAPXMDIFormFrame", "CAPXFormView", MenuKind::Study},
    {IDR_CIVIL_GROUP_PERCENTS, TemplateKind::NoView, "CGroupPctDoc", "CAPXMDIFormFrame", "CGroupPctForm", MenuKind::Study},
    {IDR_MILITARY_GROUP_PERCENTS, TemplateKind::NoView, "CMilGroupPctDoc", "CAPXMDIFormFrame", "CMilGroupPctForm", MenuKind::Study},
    {IDR_HELICOPTER_GROUP_PERCENTS, TemplateKind::NoView, "CHGroupPctDoc", "CAPXMDIFormFrame", "CHGroupPctForm", MenuKind::Study},
    {IDR_CALC_OPS_TEMPLATE, TemplateKind::NoView, "COpsCalcDoc", "CAPXMDIDocFrame", "COpsCalcView", MenuKind::Study},
    {IDR_FLIGHT_OPERATIONS_SUMMARY, TemplateKind::NoView, "COpsCalcDoc", "CAPXMDIDocFrame", "COpsSummaryView", MenuKind::Study},
    {IDR_CALC_FILTER_TEXT, TemplateKind::NoView, "COpsCalcDoc", "CAPXMDIDocFrame", "COpsFilterView", MenuKind::Study},
    {IDR_CALCULATED_FLIGHT_OPERATIONS, TemplateKind::NoView, "CScenOpsCalcDoc", "CAPXMDIDocFrame", "COpsCalcView", MenuKind::Study},
    {IDR_SCEN_OPS_CALC, TemplateKind::NoView, "CScenOpsCalcDoc", "CAPXMDIDocFrame", "COpsSummaryView", MenuKind::Study},
    {IDS_OPS_CALC_FILTERED_FLIGHT, TemplateKind::NoView, "CScenOpsCalcDoc", "CAPXMDIDocFrame", "COpsFilterView", MenuKind::Study},
    {IDS_DETAILED_REPORT, TemplateKind::NoView, "CAnnualScenOpsCalcDoc", "CAPXMDIDocFrame", "COpsCalcView", MenuKind::Study},
    {IDS_SUMMARY_REPORT, TemplateKind::NoView, "CAnnualScenOpsCalcDoc", "CAPXMDIDocFrame", "COpsSummaryView", MenuKind::Study},
    {IDR_RUNUP_TEMPLATE, TemplateKind::NoView, "CRunupDoc", "CAPXMDIFormFrame", "CRunupForm", MenuKind::Study},
    {IDR_GRID_TEMPLATE, TemplateKind::NoView, "CGridDoc", "CAPXMDIFormFrame", "CGridForm", MenuKind::Study},
    {IDR_OUTPUT_SETUP_TABLE, TemplateKind::NoView, "COutputSetupDoc", "CAPXMDIFormFrame", "COutputSetupForm", MenuKind::Study},
    {IDR_CONTOUR_POINTS, TemplateKind::NoView, "CContourPtDoc", "CAPXMDIDocFrame", "CStaticRowView", MenuKind::Study},
    {IDR_CONTOUR_AREA_POPULATION, TemplateKind::NoView, "CContourPopDoc", "CAPXMDIDocFrame", "CStaticRowView", MenuKind::Study},
    {IDR_AREA_COVERAGE, TemplateKind::NoView, "CContourBoundDoc", "CAPXMDIDocFrame", "CStaticRowView", MenuKind::Study},
    {IDR_GRID_STD_TEMPLATE, TemplateKind::NoView, "CStandardGridDoc", "CAPXMDIDocFrame", "CStaticRowView", MenuKind::Study},
    {IDR_GRID_DTL_TEMPLATE, TemplateKind::NoView, "CDetailGridDoc", "CAPXMDIDocFrame", "CStaticRowView", MenuKind::Study},
    {IDR_LOCATION_POINTS, TemplateKind::NoView, "CLocPtDoc", "CAPXMDIFormFrame", "CLocPtForm", MenuKind::Study},
    {IDR_POPULATION_POINTS_TEMPLATE, TemplateKind::NoView, "CPopPtDoc", "CAPXMDIFormFrame", "CPopPtForm", MenuKind::Study},
    {IDR_POP_NOIS_TEMPLATE, TemplateKind::NoView, "CNoisePopDoc", "CAPXMDIDocFrame", "CStaticRowView", MenuKind::Study},
    {IDR_LOC_NOIS_TEMPLATE, TemplateKind::NoView, "CNoiseLocDoc", "CAPXMDIDocFrame", "CStaticRowView", MenuKind::Study},
    {IDR_CASE_INPUT_REPORT, TemplateKind::Name, "CStdReportDoc", "CBaseChildFrame", "CStdReportView", MenuKind::Study},
    {IDR_TEXT_CONVERSION, TemplateKind::NoView, "CTextToDbfDoc", "CBaseChildFrame", "CProcEditView", MenuKind::Frame},
    {IDR_RADAR_TRACKS, TemplateKind::NoView, "CRadarToBinDoc", "CBaseChildFrame", "CProcEditView", MenuKind::Frame},
    {IDR_STUDY_VERSION, TemplateKind::NoView, "CStudyVersionDoc", "CBaseChildFrame", "CProcEditView", MenuKind::Frame},
    {IDR_OUTPUT_GRAPHICS, TemplateKind::Ex, "COutDoc", "COutChildWnd", "COutputVw", MenuKind::OutputGraphics},
}};

namespace {

// Splits on '\n' only and keeps empty parts, so there is always at least one part and each part
// keeps its fixed index. "" gives {""}, and "A\n\nB" gives {"A", "", "B"}.
std::vector<std::string> SplitParts(const std::string& text) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == '\n')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// Maps a row's menu kind to the matching shared menu. A value outside the enum, or a member left
// null, yields null, and the template then keeps the main frame's menu.
CMenu* MenuOf(const TemplateMenus& menus, MenuKind kind) {
    switch (kind) {
    case MenuKind::Study: return menus.study;
    case MenuKind::InputGraphics: return menus.inputGraphics;
    case MenuKind::OutputGraphics: return menus.outputGraphics;
    case MenuKind::Frame: return menus.frame;
    }
    return nullptr;
}

// A frame or view class not linked yet is the framework's own.
CDocTemplate* MakeTemplate(const DocTemplateRow& row) {
    // Classes are looked up by name at run time, which lets a row name a class that is not linked
    // into the program.
    const CRuntimeClass* doc = CRuntimeClass::FromName(row.docClass);
    const CRuntimeClass* frame = CRuntimeClass::FromName(row.frameClass);
    const CRuntimeClass* view = CRuntimeClass::FromName(row.viewClass);
    if (frame == nullptr) frame = RUNTIME_CLASS(CMDIChildWnd);
    if (view == nullptr) view = RUNTIME_CLASS(CView);
    // NoView rows open documents without windows and match paths by file name. Name rows only
    // match by file name, and Ex rows keep the default matching. Allocation is nothrow, so running
    // out of memory comes back as null rather than as an exception.
    switch (row.kind) {
    case TemplateKind::NoView: return new (std::nothrow) CMDTNoView(row.id, doc, frame, view);
    case TemplateKind::Name: return new (std::nothrow) CMDTName(row.id, doc, frame, view);
    case TemplateKind::Ex: return new (std::nothrow) CMultiDocTemplateEx(row.id, doc, frame, view);
    }
    return nullptr;
}

// A template counts as a process log when its id falls in the closed range from
// IDR_TEXT_CONVERSION to IDR_STUDY_VERSION.
bool IsProcessLogTemplate(unsigned id) { return id >= IDR_TEXT_CONVERSION && id <= IDR_STUDY_VERSION; }

}  // namespace

// Loads the string resource and returns one of its '\n'-separated parts. A negative index, or one
// past the last part, gives an empty string. Example: part 3 of "Runway\nRwy\nRunway\nRWY.DBF" is
// "RWY.DBF".
std::string TemplateStringPart(unsigned id, int index) {
    const std::vector<std::string> parts = SplitParts(platform::loadString(id));
    return index >= 0 && index < static_cast<int>(parts.size()) ? parts[index] : std::string();
}

// Templates are added to the app in table order. The framework's path matching and the Find
// functions below both take the first match in that order, so reordering rows changes which
// template wins.
int RegisterDocTemplates(CWinApp& app, DocRelationMap& relations, const TemplateMenus& menus,
                         std::vector<CDocTemplate*>* processLogs) {
    // Holds the document classes already seen. Several rows share a class (the CCalcProfilePtDoc
    // rows, for example), and only the first row's table file gets the relation.
    std::set<std::string> related;
    for (const DocTemplateRow& row : kDocTemplateRows) {
        CDocTemplate* tpl = MakeTemplate(row);
        // Templates added before the failure stay registered with the app.
        if (tpl == nullptr) return IDS_INSUFFICIENT_MEMORY;
        // A null menu leaves the template with the main frame's menu.
        tpl->m_hMenuShared = MenuOf(menus, row.menu);
        app.AddDocTemplate(tpl);
        // The vector is filled only when the caller passes one. The templates themselves are
        // handed to the app by AddDocTemplate.
        if (processLogs != nullptr && IsProcessLogTemplate(row.id)) processLogs->push_back(tpl);
        // The first template of a document class brings the table's relation.
        if (!related.insert(row.docClass).second) continue;
        // A class with no row in the relation table stores no relation.
        const DocRelationRow* relation = FindRelationRow(row.docClass);
        // The key is part 3 of this row's template string, which is the table file name in its
        // exact case.
        if (relation != nullptr) relations.Add(TemplateStringPart(row.id, 3), MakeRelation(*relation));
    }
    return 0;
}

// Compares two parts of the given string, both ignoring case: part 3 (the table file) against each
// template's filterName, and part 2 against its fileNewName.
CDocTemplate* FindTemplateByDocString(CWinApp& app, const std::string& docString) {
    const std::vector<std::string> parts = SplitParts(docString);
    // A string with fewer than four parts, or with an empty table file, matches nothing. Templates
    // without a table file are therefore never returned.
    if (parts.size() < 4 || parts[3].empty()) return nullptr;
    const CString file(parts[3]);
    const CString title(parts[2]);
    POSITION pos = app.GetFirstDocTemplatePosition();
    while (pos != nullptr) {
        CDocTemplate* tpl = app.GetNextDocTemplate(pos);
        CString tplFile, tplTitle;
        tpl->GetDocString(tplFile, CDocTemplate::filterName);
        tpl->GetDocString(tplTitle, CDocTemplate::fileNewName);
        if (tplFile.CompareNoCase(file) == 0 && tplTitle.CompareNoCase(title) == 0) return tpl;
    }
    return nullptr;
}

CDocTemplate* FindTemplateById(CWinApp& app, unsigned id) {
    const std::string text = platform::loadString(id);
    // An id whose string resource is empty finds no template.
    return text.empty() ? nullptr : FindTemplateByDocString(app, text);
}

// Unlike the lookups above, this compares the window title with exact case, and a template without
// a title part is skipped.
CDocTemplate* FindTemplateByTitle(CWinApp& app, const char* title) {
    for (POSITION pos = app.GetFirstDocTemplatePosition(); pos != nullptr;) {
        CDocTemplate* tpl = app.GetNextDocTemplate(pos);
        CString tplTitle;
        if (tpl->GetDocString(tplTitle, CDocTemplate::windowTitle) && tplTitle == title) return tpl;
    }
    return nullptr;
}

// Walks every template, every document of each template and every view of each document. Returns
// the first view whose runtime class, or any of its base classes, has the given name; returns null
// if none does.
CView* FindViewOfClass(CWinApp& app, const char* className) {
    for (POSITION t = app.GetFirstDocTemplatePosition(); t != nullptr;) {
        CDocTemplate* tpl = app.GetNextDocTemplate(t);
        for (POSITION d = tpl->GetFirstDocPosition(); d != nullptr;) {
            CDocument* doc = tpl->GetNextDoc(d);
            for (POSITION v = doc->GetFirstViewPosition(); v != nullptr;) {
                CView* view = doc->GetNextView(v);
                // Comparing names up the m_pBaseClass chain is what lets a base-class name match
                // derived views as well.
                for (const CRuntimeClass* c = view->GetRuntimeClass(); c != nullptr; c = c->m_pBaseClass)
                    if (std::strcmp(c->m_lpszClassName, className) == 0) return view;
            }
        }
    }
    return nullptr;
}

}  // namespace apx::app
