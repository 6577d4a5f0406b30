// Window timers: one dispatcher object owns every Qt timer and maps it to its window
// handle and id, so a timer of a window that is gone is dropped, never delivered.
#include <QCoreApplication>
#include <QDateTime>
#include <QTimerEvent>
#include <algorithm>
#include <unordered_map>

#include "platform/qt/wnd.h"

namespace {

// Created on first use and never deleted. timers_, keyed by Qt timer id, is its only record of
// which window timers run.
class TimerDispatcher : public QObject {
public:
    static TimerDispatcher& instance() {
        static auto* d = new TimerDispatcher;
        return *d;
    }
    void start(HWND hWnd, UINT_PTR id, UINT elapse, TIMERPROC callback) {
        // Stopping first keeps at most one Qt timer per handle and id. An elapse of 0 becomes 10
        // ms. If startTimer returns 0, nothing is recorded.
        stop(hWnd, id);
        const int ms = static_cast<int>(std::max(elapse, 10u));  // the system's minimum
        const int qtId = startTimer(ms);
        if (qtId != 0) timers_[qtId] = {hWnd, id, callback, ms};
    }
    bool stop(HWND hWnd, UINT_PTR id) {
        return eraseIf([&](const Timer& t) { return t.hWnd == hWnd && t.id == id; }) > 0;
    }
    void stopAll(HWND hWnd) {
        eraseIf([&](const Timer& t) { return t.hWnd == hWnd; });
    }
    int period(HWND hWnd, UINT_PTR id) const {
        for (const auto& [qtId, t] : timers_)
            if (t.hWnd == hWnd && t.id == id) return t.elapse;
        return 0;
    }
    // Delivers one tick through the same path as a real timer event and returns false when no such
    // timer runs.
    bool fire(HWND hWnd, UINT_PTR id) {
        for (const auto& [qtId, t] : timers_)
            if (t.hWnd == hWnd && t.id == id) {
                deliver(qtId);
                return true;
            }
        return false;
    }

protected:
    void timerEvent(QTimerEvent* e) override { deliver(e->timerId()); }

private:
    // A timer whose handle no longer resolves is stopped instead of delivered. A callback gets the
    // current epoch milliseconds truncated to DWORD; otherwise the window receives WM_TIMER with
    // the id as wParam.
    void deliver(int qtId) {
        const auto it = timers_.find(qtId);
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

    struct Timer {
        HWND hWnd;
        UINT_PTR id;
        TIMERPROC callback;
        int elapse;
    };
    // Each Qt timer is killed before its entry is erased. The count returned lets stop report
    // whether the timer existed.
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
    // A window without a handle gets 0 and starts nothing. Otherwise the caller's id is returned
    // unchanged.
    if (m_hWnd == 0) return 0;
    TimerDispatcher::instance().start(m_hWnd, id, elapse, callback);
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) { return m_hWnd != 0 && TimerDispatcher::instance().stop(m_hWnd, id) ? TRUE : FALSE; }

void AfxKillWindowTimers(HWND hWnd) {
    // Does nothing without a QCoreApplication, so destroying a window after the application object
    // is gone does not create the dispatcher.
    if (QCoreApplication::instance() != nullptr) TimerDispatcher::instance().stopAll(hWnd);
}

int AfxTimerPeriod(HWND hWnd, UINT_PTR id) {
    return QCoreApplication::instance() != nullptr ? TimerDispatcher::instance().period(hWnd, id) : 0;
}

BOOL AfxFireTimer(HWND hWnd, UINT_PTR id) {
    return QCoreApplication::instance() != nullptr && TimerDispatcher::instance().fire(hWnd, id) ? TRUE : FALSE;
}
