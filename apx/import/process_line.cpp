/*
 * Passes a process's lines to its sink under the name given at construction; without a sink they
 * are dropped, and the char* form wraps its text in a CStringEx first.
 */
#include "apx/import/process_line.h"

namespace apx::import {

ProcessLog::ProcessLog(ProcessLineSink* sink, const char* name) : m_pSink(sink) { m_name.Assign(name); }

void ProcessLog::Line(const apx::core::CStringEx& text) const {
    if (m_pSink != nullptr) m_pSink->OnProcessLine(m_name, text);
}

void ProcessLog::Line(const char* text) const {
    apx::core::CStringEx line;
    line.Assign(text);
    Line(line);
}

}  // namespace apx::import
