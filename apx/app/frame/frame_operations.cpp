#include "apx/app/frame/frame_operations.h"

#include "apx/app/documents/static_doc.h"

namespace apx::app {

namespace {

std::unique_ptr<FrameOperations>& Installed() {
    static std::unique_ptr<FrameOperations> operations;
    return operations;
}

const char* KindName(FrameOperations::AircraftKind kind) {
    switch (kind) {
    case FrameOperations::AircraftKind::Civil: return "civil";
    case FrameOperations::AircraftKind::Military: return "military";
    case FrameOperations::AircraftKind::Helicopter: return "helicopter";
    }
    return "";
}

std::string FileOf(const CStaticDoc& doc) { return doc.GetPathName().GetString(); }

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

}  // namespace

FrameOperations& FrameOperations::Current() {
    if (!Installed()) Installed() = std::make_unique<FrameOperations>();
    return *Installed();
}

void FrameOperations::Set(std::unique_ptr<FrameOperations> operations) { Installed() = std::move(operations); }

void FrameOperations::ShowNoiseGraph(CStaticDoc& doc, AircraftKind kind) {
    Record(std::string("ShowNoiseGraph ") + KindName(kind) + " " + FileOf(doc));
}

void FrameOperations::ShowProfileGraphs(CStaticDoc& doc, AircraftKind kind) {
    Record(std::string("ShowProfileGraphs ") + KindName(kind) + " " + FileOf(doc));
    if (ProfileGraphs() != nullptr) ProfileGraphs()(doc, kind);
}

void FrameOperations::SetProfileGraphsHandler(ProfileGraphsHandler handler) { ProfileGraphs() = handler; }

void FrameOperations::SetCalcOpsHandlers(CalcOpsHandlers handlers) { CalcOps() = handlers; }

int FrameOperations::RunCalcOpsDialog(CString& chosen) {
    Record("RunCalcOpsDialog");
    return CalcOps().runDialog != nullptr ? CalcOps().runDialog(chosen) : 2;  // 2: cancelled
}

void FrameOperations::ShowCalcOpsView(CStaticDoc& doc, int endCode, bool scenarioLevel) {
    Record("ShowCalcOpsView " + std::to_string(endCode) + (scenarioLevel ? " scenario " : " case ") + FileOf(doc));
    if (CalcOps().showView != nullptr) CalcOps().showView(doc, endCode);
}

void FrameOperations::SetAnnualizeHandler(AnnualizeHandler handler) { Annualize() = handler; }

void FrameOperations::AnnualizeScenarioOutput(const char* scenario, unsigned templateId) {
    Record(std::string("AnnualizeScenarioOutput ") + scenario + " " + std::to_string(templateId));
    if (Annualize() != nullptr) Annualize()(scenario, templateId);
}

std::vector<CString> FrameOperations::PrepareOutputGraphics(const std::vector<CString>& outputs, int mode) {
    std::string call = "PrepareOutputGraphics " + std::to_string(mode);
    for (const CString& output : outputs) call += std::string(" ") + output.GetString();
    Record(call);
    return Preparation() != nullptr ? Preparation()(outputs, mode) : outputs;
}

void FrameOperations::SetPreparationHandler(PreparationHandler handler) { Preparation() = handler; }

void FrameOperations::OpenOutputGraphicsWindow(const CString& folder) {
    Record(std::string("OpenOutputGraphicsWindow ") + folder.GetString());
}

bool FrameOperations::IsOutputGraphicsOpen() { return false; }

bool FrameOperations::IsOutputGraphicsFocused() { return false; }

void FrameOperations::ReleaseNoiseGridProbe() { Record("ReleaseNoiseGridProbe"); }

}  // namespace apx::app
