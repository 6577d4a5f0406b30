/*
 * Runs one compute process for each call to Start and tracks when they have all ended. Each part's
 * worker thread polls its process every 300 ms under the entry's lock. When the process ends, the
 * worker stores the exit code in place of kStillActive and drops the entry from the console list.
 * The watcher waits on the codes in part order, then sets the ended flag and posts WM_CLOSE to the
 * status window.
 */
#include "apx/run/part_compute.h"

#include <chrono>

#include "apx/app/program_folders.h"
#include "platform/qt/afxdefs.h"
#include "platform/qt/wnd.h"

namespace apx::run {

namespace {
constexpr std::chrono::milliseconds kPoll(300);
}  // namespace

// Running processes are ended first, so that each worker's poll can see an exit before the joins
// below wait on it.
PartComputation::~PartComputation() {
    for (auto& part : m_parts) {
        std::lock_guard one(part->entry->lock);
        if (part->entry->process.running()) part->entry->process.terminate();
    }
    for (auto& part : m_parts)
        if (part->worker.joinable()) part->worker.join();
    if (m_watcher.joinable()) m_watcher.join();
}

bool PartComputation::Start(const std::string& token) {
    auto entry = CreateConsoleProcess(engines::Engine::Compute,
                                      {app::ProgramFolder() + "compute", token, std::to_string(token.size())});
    if (entry == nullptr) return false;
    auto part = std::make_unique<Part>();
    part->entry = std::move(entry);
    // The worker keeps a reference to *part; the unique_ptr keeps that object at one address while
    // the vector grows.
    part->worker = std::thread(&PartComputation::Wait, std::ref(*part));
    m_parts.push_back(std::move(part));
    return true;
}

void PartComputation::Wait(Part& part) {
    for (;;) {
        {
            std::lock_guard one(part.entry->lock);
            if (const auto status = part.entry->process.poll()) {
                part.code = EngineExitCode(engines::Engine::Compute, *status);
                break;
            }
        }
        std::this_thread::sleep_for(kPoll);
    }
    // An ended process is nothing for Abort to end.
    ConsoleProcessList::Instance().Remove(part.entry);
}

void PartComputation::JoinWatcher() {
    if (m_watcher.joinable()) m_watcher.join();
}

void PartComputation::Watch() { m_watcher = std::thread(&PartComputation::WatchParts, this); }

void PartComputation::WatchParts() {
    for (auto& part : m_parts)
        while (part->code == kStillActive) std::this_thread::sleep_for(kPoll);
    m_ended = true;
    if (m_statusWindow != 0) AfxPostWindowMessage(m_statusWindow, WM_CLOSE, 0, 0);
}

std::vector<pid_t> PartComputation::Processes() const {
    std::vector<pid_t> out;
    for (const auto& part : m_parts) {
        std::lock_guard one(part->entry->lock);
        out.push_back(part->entry->process.pid());
    }
    return out;
}

int PartComputation::Result() const {
    for (const auto& part : m_parts)
        if (part->code != engines::compute_exit::kSuccess) return part->code;
    return engines::compute_exit::kSuccess;
}

}  // namespace apx::run
