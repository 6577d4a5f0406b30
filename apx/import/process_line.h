#pragma once
// Where a process's log lines go, without the windows: the process log document serves it,
// and steps that log for a process (those of the study conversion) hand their lines to it
// under the process's name. Qt-free.
#include "apx/core/text/string_ex.h"

namespace apx::import {

class ProcessLineSink {
public:
    virtual ~ProcessLineSink() = default;
    // A line, or a block of lines, of the process named `from`; a sink drops the lines of a
    // process it does not run.
    virtual void OnProcessLine(const apx::core::CStringEx& from, const apx::core::CStringEx& text) = 0;
};

// A process as the steps that log for it see it: its name and the sink of its lines.
class ProcessLog {
public:
    ProcessLog(ProcessLineSink* sink, const char* name);

    // Nothing without a sink.
    void Line(const apx::core::CStringEx& text) const;
    void Line(const char* text) const;
    const apx::core::CStringEx& GetName() const { return m_name; }

private:
    ProcessLineSink* m_pSink;
    apx::core::CStringEx m_name;
};

}  // namespace apx::import
