// Window timers: one dispatcher object owns every Qt timer and maps it to its window
// handle and id, so a timer of a window that is gone is dropped, never delivered.
#include <QCoreApplication>
#include <QDateTime>
#include <QTimerEvent>
#include <algorithm>
#include <unordered_map>

#include "platform/qt/wnd.h"

namespace {

class TimerDispatcher : public QObject {
public:
    static TimerDispatcher& instance() {
        static auto* d = new TimerDispatcher;
        return *d;
    }
    void start(HWND hWnd, UINT_PTR id, UINT elapse, TIMERPROC callback) {
        stop(hWnd, id);
        const int qtId = startTimer(static_cast<int>(std::max(elapse, 10u)));  // the system's minimum
        if (qtId != 0) timers_[qtId] = {hWnd, id, callback};
    }
    bool stop(HWND hWnd, UINT_PTR id) {
        return eraseIf([&](const Timer& t) { return t.hWnd == hWnd && t.id == id; }) > 0;
    }
    void stopAll(HWND hWnd) {
        eraseIf([&](const Timer& t) { return t.hWnd == hWnd; });
    }

protected:
    void timerEvent(QTimerEvent* e) override {
        const auto it = timers_.find(e->timerId());
        if (it == timers_.end()) return;
        const Timer t = it->second;  // the handler may stop or restart it
        CWnd* wnd = CWnd::FromHandle(t.hWnd);
        if (wnd == nullptr) {
            stop(t.hWnd, t.id);
            return;
        }
        AfxDispatch([&] {
            if (t.callback != nullptr)
                t.callback(t.hWnd, WM_TIMER, t.id, static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch()));
            else
                wnd->SendMessage(WM_TIMER, t.id);
        });
    }

private:
    struct Timer {
        HWND hWnd;
        UINT_PTR id;
        TIMERPROC callback;
    };
    template <class Pred>
    int eraseIf(Pred&& pred) {
        int erased = 0;
        for (auto it = timers_.begin(); it != timers_.end();) {
            if (pred(it->second)) {
                killTimer(it->first);
                it = timers_.erase(it);
                ++erased;
            } else {
                ++it;
            }
        }
        return erased;
    }
    std::unordered_map<int, Timer> timers_;
};

}  // namespace

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC callback) {
    if (m_hWnd == 0) return 0;
    TimerDispatcher::instance().start(m_hWnd, id, elapse, callback);
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) { return m_hWnd != 0 && TimerDispatcher::instance().stop(m_hWnd, id) ? TRUE : FALSE; }

void AfxKillWindowTimers(HWND hWnd) {
    if (QCoreApplication::instance() != nullptr) TimerDispatcher::instance().stopAll(hWnd);
}
