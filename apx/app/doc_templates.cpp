#include "apx/app/doc_templates.h"

#include <algorithm>
#include <memory>
#include <new>
#include <set>

#include "apx/res/ids.h"
#include "platform/base/string_source.h"
#include "platform/qt/frame.h"
#include "platform/qt/winapp.h"

IMPLEMENT_DYNAMIC(CMultiDocTemplateEx, CMultiDocTemplate)
IMPLEMENT_DYNAMIC(CMDTName, CMultiDocTemplateEx)
IMPLEMENT_DYNAMIC(CMDTNoView, CMDTName)

namespace {

CString LastComponent(const char* path) {
    const CString p(path);
    const int slash = std::max(p.ReverseFind('/'), p.ReverseFind('\\'));
    return p.Mid(slash + 1);
}

}  // namespace

BOOL CMultiDocTemplateEx::GetFileName(CString& out) const {
    GetDocString(out, filterName);
    return !out.IsEmpty();
}

CDocTemplate::Confidence CMDTName::MatchDocType(const char* path, CDocument*& match) {
    const Confidence own = CMultiDocTemplateEx::MatchDocType(path, match);
    if (own == yesAlreadyOpen) return own;
    match = nullptr;
    CString name;
    if (!GetFileName(name)) return noAttempt;
    return LastComponent(path).CompareNoCase(name) == 0 ? yesAttemptNative : noAttempt;
}

CDocument* CMDTNoView::OpenDocumentFile(const char* path, BOOL /*makeVisible*/) {
    CDocument* doc = CreateNewDocument();
    if (doc == nullptr) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    const BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;  // a failed open must not delete it under us
    BOOL opened;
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
        if (opened) ++m_nUntitledCount;
    } else {
        opened = doc->OnOpenDocument(path);
    }
    doc->m_bAutoDelete = TRUE;
    if (!opened) {
        RemoveDocument(doc);
        doc->OnCloseDocument();
        return nullptr;
    }
    doc->m_bAutoDelete = autoDelete;
    return doc;
}

namespace apx::app {

// The templates in registration order.
const std::array<DocTemplateRow, kDocTemplateCount> kDocTemplateRows = {{
    {10001, TemplateKind::NoView, "CStudyDoc", "CMDIChildWnd", "CFormView", MenuKind::Study},
    {10012, TemplateKind::NoView, "CAcftDoc", "CAPXMDIFormFrame", "CAcftForm", MenuKind::Study},
    {10051, TemplateKind::NoView, "CHeloDoc", "CAPXMDIFormFrame", "CHeloForm", MenuKind::Study},
    {10245, TemplateKind::NoView, "CHNoiseGroupDoc", "CAPXMDIFormFrame", "CHNoiseGroupForm", MenuKind::Study},
    {10052, TemplateKind::NoView, "CHNoiseDoc", "CAPXMDIFormFrame", "CHNoiseForm", MenuKind::Study},
    {10246, TemplateKind::NoView, "CDirectivGroupDoc", "CAPXMDIFormFrame", "CDirectivGroupForm", MenuKind::Study},
    {10053, TemplateKind::NoView, "CDirectivDoc", "CAPXMDIFormFrame", "CDirectivForm", MenuKind::Study},
    {10054, TemplateKind::NoView, "CHProfDoc", "CAPXMDIFormFrame", "CHProfForm", MenuKind::Study},
    {10055, TemplateKind::NoView, "CHProcStepDoc", "CAPXMDIFormFrame", "CHProcStepForm", MenuKind::Study},
    {10057, TemplateKind::NoView, "CMilAcftDoc", "CAPXMDIFormFrame", "CMilAcftForm", MenuKind::Study},
    {10064, TemplateKind::NoView, "CMilNoiseGroupDoc", "CAPXMDIFormFrame", "CMilNoiseGroupForm", MenuKind::Study},
    {10065, TemplateKind::NoView, "CMilNoiseCurveDoc", "CAPXMDIFormFrame", "CMilNoiseCurveForm", MenuKind::Study},
    {10066, TemplateKind::NoView, "CMilProfDoc", "CAPXMDIFormFrame", "CMilProfForm", MenuKind::Study},
    {10067, TemplateKind::NoView, "CMilProfilePtDoc", "CAPXMDIFormFrame", "CMilProfilePtForm", MenuKind::Study},
    {10005, TemplateKind::NoView, "CCaseDoc", "CAPXMDIFormFrame", "CCaseForm", MenuKind::Study},
    {10248, TemplateKind::NoView, "CScenarioDoc", "CAPXMDIFormFrame", "CScenarioForm", MenuKind::Study},
    {10249, TemplateKind::NoView, "CScenarioParamDoc", "CAPXMDIFormFrame", "CScenarioParamForm", MenuKind::Study},
    {10006, TemplateKind::NoView, "CScenarioDoc", "CAPXMDIFormFrame", "CCaseForm2", MenuKind::Study},
    {10004, TemplateKind::NoView, "CStudyMetricDoc", "CAPXMDIFormFrame", "CStudyMetricForm", MenuKind::Study},
    {10009, TemplateKind::NoView, "CNoiseGroupDoc", "CAPXMDIFormFrame", "CNoiseGroupForm", MenuKind::Study},
    {10010, TemplateKind::NoView, "CNoiseCurveDoc", "CAPXMDIFormFrame", "CNoiseCurveForm", MenuKind::Study},
    {10011, TemplateKind::NoView, "CNoiseCurveDoc", "CAPXMDIDocFrame", "CFxNoiseChart", MenuKind::Study},
    {10068, TemplateKind::NoView, "CMilNoiseCurveDoc", "CAPXMDIDocFrame", "CFxNoiseChart", MenuKind::Study},
    {10014, TemplateKind::NoView, "CFlapDoc", "CAPXMDIFormFrame", "CFlapForm", MenuKind::Study},
    {10015, TemplateKind::NoView, "CJetThrustDoc", "CAPXMDIFormFrame", "CJetThrustForm", MenuKind::Study},
    {10017, TemplateKind::NoView, "CJetThrustGeneralDoc", "CAPXMDIFormFrame", "CJetThrustGeneralForm", MenuKind::Study},
    {10018, TemplateKind::NoView, "CJetThrustGeneralDoc", "CAPXMDIFormFrame", "CThrustCalculator", MenuKind::Study},
    {10016, TemplateKind::NoView, "CPropThrustDoc", "CAPXMDIFormFrame", "CPropThrustForm", MenuKind::Study},
    {10019, TemplateKind::NoView, "CProfDoc", "CAPXMDIFormFrame", "CProfForm", MenuKind::Study},
    {10020, TemplateKind::NoView, "CProcStepDoc", "CAPXMDIFormFrame", "CProcStepForm", MenuKind::Study},
    {10027, TemplateKind::NoView, "CTrackDoc", "CAPXMDIFormFrame", "CTrackForm", MenuKind::Study},
    {10002, TemplateKind::NoView, "CTrackDoc", "CTrackChildWnd", "CTrackView", MenuKind::InputGraphics},
    {10028, TemplateKind::NoView, "CTrackSegDoc", "CAPXMDIFormFrame", "CTrackSegForm", MenuKind::Study},
    {10025, TemplateKind::NoView, "CRwyDoc", "CAPXMDIFormFrame", "CRwyForm", MenuKind::Study},
    {10029, TemplateKind::NoView, "CAprtDoc", "CAPXMDIFormFrame", "CAPXFormView", MenuKind::Study},
    {10030, TemplateKind::NoView, "CAprtRwyDoc", "CAPXMDIFormFrame", "CAPXFormView", MenuKind::Study},
    {10026, TemplateKind::NoView, "CRwyEndDoc", "CAPXMDIFormFrame", "CRwyEndForm", MenuKind::Study},
    {10013, TemplateKind::NoView, "CAcftSubDoc", "CAPXMDIFormFrame", "CAcftSubForm", MenuKind::Study},
    {10021, TemplateKind::NoView, "CProfilePtDoc", "CAPXMDIFormFrame", "CProfilePtForm", MenuKind::Study},
    {10071, TemplateKind::NoView, "CCalcProfilePtDoc", "CAPXMDIFormFrame", "CProfilePtForm", MenuKind::Study},
    {10072, TemplateKind::NoView, "CCalcProfilePtDoc", "CAPXMDIDocFrame", "CProfThrustChart", MenuKind::Study},
    {10082, TemplateKind::NoView, "CCalcProfilePtDoc", "CAPXMDIDocFrame", "CHeloOpModeChart", MenuKind::Study},
    {10023, TemplateKind::NoView, "CCalcProfilePtDoc", "CAPXMDIDocFrame", "CProfAltitudeChart", MenuKind::Study},
    {10024, TemplateKind::NoView, "CCalcProfilePtDoc", "CAPXMDIDocFrame", "CProfSpeedChart", MenuKind::Study},
    {10032, TemplateKind::NoView, "COpsAprtDoc", "CAPXMDIFormFrame", "CAprtOpsForm", MenuKind::Study},
    {10034, TemplateKind::NoView, "COpsFltDoc", "CAPXMDIFormFrame", "CFlightOpsForm", MenuKind::Study},
    {10056, TemplateKind::NoView, "CHOpsFltDoc", "CAPXMDIFormFrame", "CHeloOpsForm", MenuKind::Study},
    {10069, TemplateKind::NoView, "CMilOpsFltDoc", "CAPXMDIFormFrame", "CMilFlightOpsForm", MenuKind::Study},
    {10070, TemplateKind::NoView, "CMilRunupDoc", "CAPXMDIFormFrame", "CMilRunupForm", MenuKind::Study},
    {10085, TemplateKind::NoView, "CGroupsDoc", "CAPXMDIFormFrame", "CAPXFormView", MenuKind::Study},
    {10033, TemplateKind::NoView, "CGroupPctDoc", "CAPXMDIFormFrame", "CGroupPctForm", MenuKind::Study},
    {10089, TemplateKind::NoView, "CMilGroupPctDoc", "CAPXMDIFormFrame", "CMilGroupPctForm", MenuKind::Study},
    {10096, TemplateKind::NoView, "CHGroupPctDoc", "CAPXMDIFormFrame", "CHGroupPctForm", MenuKind::Study},
    {10036, TemplateKind::NoView, "COpsCalcDoc", "CAPXMDIDocFrame", "COpsCalcView", MenuKind::Study},
    {10037, TemplateKind::NoView, "COpsCalcDoc", "CAPXMDIDocFrame", "COpsSummaryView", MenuKind::Study},
    {10038, TemplateKind::NoView, "COpsCalcDoc", "CAPXMDIDocFrame", "COpsFilterView", MenuKind::Study},
    {10254, TemplateKind::NoView, "CScenOpsCalcDoc", "CAPXMDIDocFrame", "COpsCalcView", MenuKind::Study},
    {10255, TemplateKind::NoView, "CScenOpsCalcDoc", "CAPXMDIDocFrame", "COpsSummaryView", MenuKind::Study},
    {10496, TemplateKind::NoView, "CScenOpsCalcDoc", "CAPXMDIDocFrame", "COpsFilterView", MenuKind::Study},
    {10498, TemplateKind::NoView, "CAnnualScenOpsCalcDoc", "CAPXMDIDocFrame", "COpsCalcView", MenuKind::Study},
    {10499, TemplateKind::NoView, "CAnnualScenOpsCalcDoc", "CAPXMDIDocFrame", "COpsSummaryView", MenuKind::Study},
    {10035, TemplateKind::NoView, "CRunupDoc", "CAPXMDIFormFrame", "CRunupForm", MenuKind::Study},
    {10008, TemplateKind::NoView, "CGridDoc", "CAPXMDIFormFrame", "CGridForm", MenuKind::Study},
    {10007, TemplateKind::NoView, "COutputSetupDoc", "CAPXMDIFormFrame", "COutputSetupForm", MenuKind::Study},
    {10039, TemplateKind::NoView, "CContourPtDoc", "CAPXMDIDocFrame", "CStaticRowView", MenuKind::Study},
    {10040, TemplateKind::NoView, "CContourPopDoc", "CAPXMDIDocFrame", "CStaticRowView", MenuKind::Study},
    {10088, TemplateKind::NoView, "CContourBoundDoc", "CAPXMDIDocFrame", "CStaticRowView", MenuKind::Study},
    {10041, TemplateKind::NoView, "CStandardGridDoc", "CAPXMDIDocFrame", "CStaticRowView", MenuKind::Study},
    {10042, TemplateKind::NoView, "CDetailGridDoc", "CAPXMDIDocFrame", "CStaticRowView", MenuKind::Study},
    {10031, TemplateKind::NoView, "CLocPtDoc", "CAPXMDIFormFrame", "CLocPtForm", MenuKind::Study},
    {10050, TemplateKind::NoView, "CPopPtDoc", "CAPXMDIFormFrame", "CPopPtForm", MenuKind::Study},
    {10043, TemplateKind::NoView, "CNoisePopDoc", "CAPXMDIDocFrame", "CStaticRowView", MenuKind::Study},
    {10044, TemplateKind::NoView, "CNoiseLocDoc", "CAPXMDIDocFrame", "CStaticRowView", MenuKind::Study},
    {10045, TemplateKind::Name, "CStdReportDoc", "CBaseChildFrame", "CEditViewRO", MenuKind::Study},
    {10047, TemplateKind::NoView, "CTextToDbfDoc", "CBaseChildFrame", "CProcEditView", MenuKind::Frame},
    {10048, TemplateKind::NoView, "CRadarToBinDoc", "CBaseChildFrame", "CProcEditView", MenuKind::Frame},
    {10049, TemplateKind::NoView, "CStudyVersionDoc", "CBaseChildFrame", "CProcEditView", MenuKind::Frame},
    {10003, TemplateKind::Ex, "COutDoc", "COutChildWnd", "COutputVw", MenuKind::OutputGraphics},
}};

namespace {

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
    const CRuntimeClass* doc = CRuntimeClass::FromName(row.docClass);
    const CRuntimeClass* frame = CRuntimeClass::FromName(row.frameClass);
    const CRuntimeClass* view = CRuntimeClass::FromName(row.viewClass);
    if (frame == nullptr) frame = RUNTIME_CLASS(CMDIChildWnd);
    if (view == nullptr) view = RUNTIME_CLASS(CView);
    switch (row.kind) {
    case TemplateKind::NoView: return new (std::nothrow) CMDTNoView(row.id, doc, frame, view);
    case TemplateKind::Name: return new (std::nothrow) CMDTName(row.id, doc, frame, view);
    case TemplateKind::Ex: return new (std::nothrow) CMultiDocTemplateEx(row.id, doc, frame, view);
    }
    return nullptr;
}

bool IsProcessLogTemplate(unsigned id) { return id >= 10047 && id <= 10049; }

}  // namespace

std::string TemplateStringPart(unsigned id, int index) {
    const std::vector<std::string> parts = SplitParts(platform::loadString(id));
    return index >= 0 && index < static_cast<int>(parts.size()) ? parts[index] : std::string();
}

int RegisterDocTemplates(CWinApp& app, DocRelationMap& relations, const TemplateMenus& menus,
                         std::vector<CDocTemplate*>* processLogs) {
    std::set<std::string> related;
    for (const DocTemplateRow& row : kDocTemplateRows) {
        CDocTemplate* tpl = MakeTemplate(row);
        if (tpl == nullptr) return IDS_INSUFFICIENT_MEMORY;
        tpl->m_hMenuShared = MenuOf(menus, row.menu);
        app.AddDocTemplate(tpl);
        if (processLogs != nullptr && IsProcessLogTemplate(row.id)) processLogs->push_back(tpl);
        // The first template of a document class brings the table's relation.
        if (!related.insert(row.docClass).second) continue;
        const DocRelationRow* relation = FindRelationRow(row.docClass);
        if (relation != nullptr) relations.Add(TemplateStringPart(row.id, 3), MakeRelation(*relation));
    }
    return 0;
}

CDocTemplate* FindTemplateByDocString(CWinApp& app, const std::string& docString) {
    const std::vector<std::string> parts = SplitParts(docString);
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
    return text.empty() ? nullptr : FindTemplateByDocString(app, text);
}

}  // namespace apx::app
