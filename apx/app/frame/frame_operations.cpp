/*
 * Gives the frame one replaceable object that carries out graphics and dialog operations, created
 * on first use or set from outside. Most operations record a line naming the call and its
 * arguments, then hand on to a handler kept in a file-level static that can be set separately.
 * With no handler set they stop there or return a default: 2 for the dialog, the outputs unchanged
 * for preparation. Output-graphics windows opened here are remembered by view handle and trimmed
 * output name, so that closing an output can close those windows along with the contour and area
 * tables in its folder.
 */
#include "apx/app/frame/frame_operations.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/study_app.h"
#include "apx/res/ids.h"
#include "platform/qt/frame.h"
#include "platform/qt/winapp.h"

namespace apx::app {

namespace {

// The graphics library's output window, known to apx by its template's title and its
// view's class name.
constexpr const char* kOutputGraphicsTitle = "Output";
constexpr const char* kOutputViewClass = "COutputVw";

// Empty until Current or Set; setting null makes the next Current build a default instance again.
std::unique_ptr<FrameOperations>& Installed() {
    static std::unique_ptr<FrameOperations> operations;
    return operations;
}

const char* KindName(FrameOperations::AircraftKind kind) {
    switch (kind) {
        case FrameOperations::AircraftKind::Civil:
            return "civil";
        case FrameOperations::AircraftKind::Military:
            return "military";
        case FrameOperations::AircraftKind::Helicopter:
            return "helicopter";
    }
    // Reached only for a value outside the three enumerators, which then reads as empty text.
    return "";
}

std::string FileOf(const CStaticDoc& doc) { return doc.GetPathName().GetString(); }

// Handlers live in statics outside the instance, so replacing the instance through Set keeps them.
FrameOperations::ProfileGraphsHandler& ProfileGraphs() {
    static FrameOperations::ProfileGraphsHandler handler = nullptr;
    return handler;
}

FrameOperations::CalcOpsHandlers& CalcOps() {
    static FrameOperations::CalcOpsHandlers handlers;
    return handlers;
}

FrameOperations::AnnualizeHandler& Annualize() {
    static FrameOperations::AnnualizeHandler handler = nullptr;
    return handler;
}

FrameOperations::PreparationHandler& Preparation() {
    static FrameOperations::PreparationHandler handler = nullptr;
    return handler;
}

// The output-graphics windows opened here: each view's handle (handles are never reused)
// with the name of the output whose folder it shows.
std::vector<std::pair<HWND, std::string>>& OutputViews() {
    static std::vector<std::pair<HWND, std::string>> views;
    return views;
}

// Trailing blanks are trimmed so that "Out1 " and "Out1" name the same output; opening and closing
// both use this form, which lets them match.
std::string OutputFolderName(const CString& name) {
    CString folder = name;
    folder.TrimRight();
    return folder.str();
}

}  // namespace

FrameOperations& FrameOperations::Current() {
    if (!Installed()) Installed() = std::make_unique<FrameOperations>();
    return *Installed();
}

void FrameOperations::Set(std::unique_ptr<FrameOperations> operations) {
    Installed() = std::move(operations);
}

void FrameOperations::ShowNoiseGraph(CStaticDoc& doc, AircraftKind kind) {
    Record(std::string("ShowNoiseGraph ") + KindName(kind) + " " + FileOf(doc));
}

void FrameOperations::ShowProfileGraphs(CStaticDoc& doc, AircraftKind kind) {
    Record(std::string("ShowProfileGraphs ") + KindName(kind) + " " + FileOf(doc));
    // The call is recorded even when no handler is set.
    if (ProfileGraphs() != nullptr) ProfileGraphs()(doc, kind);
}

void FrameOperations::SetProfileGraphsHandler(ProfileGraphsHandler handler) {
    ProfileGraphs() = handler;
}

void FrameOperations::SetCalcOpsHandlers(CalcOpsHandlers handlers) { CalcOps() = handlers; }

int FrameOperations::RunCalcOpsDialog(CString& chosen) {
    Record("RunCalcOpsDialog");
    return CalcOps().runDialog != nullptr ? CalcOps().runDialog(chosen) : 2;  // 2: cancelled
}

void FrameOperations::ShowCalcOpsView(CStaticDoc& doc, int endCode, bool scenarioLevel) {
    Record("ShowCalcOpsView " + std::to_string(endCode) +
           (scenarioLevel ? " scenario " : " case ") + FileOf(doc));
    // The scenario flag appears only in the record; the handler receives the document and end
    // code.
    if (CalcOps().showView != nullptr) CalcOps().showView(doc, endCode);
}

void FrameOperations::SetAnnualizeHandler(AnnualizeHandler handler) { Annualize() = handler; }

void FrameOperations::AnnualizeScenarioOutput(const char* scenario, unsigned templateId) {
    Record(std::string("AnnualizeScenarioOutput ") + scenario + " " + std::to_string(templateId));
    if (Annualize() != nullptr) Annualize()(scenario, templateId);
}

std::vector<CString> FrameOperations::PrepareOutputGraphics(const std::vector<CString>& outputs,
                                                            int mode) {
    std::string call = "PrepareOutputGraphics " + std::to_string(mode);
    for (const CString& output : outputs) call += std::string(" ") + output.GetString();
    Record(call);
    // Without a handler every output counts as prepared, in the order given.
    return Preparation() != nullptr ? Preparation()(outputs, mode) : outputs;
}

void FrameOperations::SetPreparationHandler(PreparationHandler handler) { Preparation() = handler; }

void FrameOperations::OpenOutputGraphicsWindow(const CString& folder) {
    Record(std::string("OpenOutputGraphicsWindow ") + folder.GetString());
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    // Outside a CStudyApp nothing opens, but the call has already been recorded.
    if (app == nullptr) return;
    // The new view asks for its folders while it is made.
    app->SetOutputGraphicsDir(folder);
    CDocTemplate* tpl = FindTemplateByTitle(*app, kOutputGraphicsTitle);
    CDocument* doc = tpl != nullptr ? tpl->OpenDocumentFile(nullptr) : nullptr;
    if (doc == nullptr) return;
    // Every view of the new document is remembered, so a document with several views is listed
    // once for each view.
    for (POSITION pos = doc->GetFirstViewPosition(); pos != nullptr;)
        if (CView* view = doc->GetNextView(pos))
            OutputViews().emplace_back(view->GetSafeHwnd(), OutputFolderName(folder));
}

void FrameOperations::CloseOutputWindows(const CString& name) {
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    if (app == nullptr) return;
    const std::string output = OutputFolderName(name);
    DocumentLists& lists = app->GetDocumentLists();
    const std::string folder = lists.FolderFor(kListStudy, output.c_str());
    for (unsigned id : {IDR_CONTOUR_POINTS, IDR_CONTOUR_AREA_POPULATION, IDR_AREA_COVERAGE}) {
        const std::string table = TemplateStringPart(id, 3);
        // When the output's folder or the template string's part 3 is empty, no lookup is made and
        // that table is skipped.
        CDocument* doc =
            folder.empty() || table.empty() ? nullptr : lists.FindOpenDocByPath(folder + table);
        if (doc != nullptr) lists.CloseDocWithDependants(doc);
    }
    std::vector<CDocument*> shown;
    // Entries whose handle no longer maps to a view are dropped whatever their output; those for
    // this output are dropped and their documents collected once each, so a document shown in two
    // views closes once.
    std::erase_if(OutputViews(), [&](const std::pair<HWND, std::string>& entry) {
        auto* view = dynamic_cast<CView*>(CWnd::FromHandle(entry.first));
        if (view == nullptr) return true;  // closed since
        if (entry.second != output) return false;
        CDocument* doc = view->GetDocument();
        if (doc != nullptr && std::find(shown.begin(), shown.end(), doc) == shown.end())
            shown.push_back(doc);
        return true;
    });
    // The window has nothing to save; its settings go to its folder as it closes.
    for (CDocument* doc : shown) {
        // With auto-delete set, OnCloseDocument also deletes the document object, so it must not
        // be used after this.
        doc->m_bAutoDelete = TRUE;
        doc->OnCloseDocument();
    }
}

bool FrameOperations::IsOutputGraphicsOpen() {
    CWinApp* app = AfxGetApp();
    return app != nullptr && FindViewOfClass(*app, kOutputViewClass) != nullptr;
}

bool FrameOperations::IsOutputGraphicsFocused() {
    auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* child = frame != nullptr ? frame->MDIGetActive() : nullptr;
    CView* view = child != nullptr ? child->GetActiveView() : nullptr;
    if (view == nullptr) return false;
    // The base-class chain is walked, so a view of a class derived from the output view also
    // counts as focused.
    for (const CRuntimeClass* c = view->GetRuntimeClass(); c != nullptr; c = c->m_pBaseClass)
        if (std::strcmp(c->m_lpszClassName, kOutputViewClass) == 0) return true;
    return false;
}

void FrameOperations::ReleaseNoiseGridProbe() {
    Record("ReleaseNoiseGridProbe");
    // The view's probe lets go of the grid as the view is destroyed.
    if (const CRuntimeClass* view = CRuntimeClass::FromName(kOutputViewClass))
        delete view->CreateObject();
}

}  // namespace apx::app
