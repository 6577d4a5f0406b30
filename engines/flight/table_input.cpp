/*
 * Wraps a DbfTable so that the flight engine reads records by field number and each unreadable or
 * out-of-range number becomes an error line of the run, not a failure. open resolves the path,
 * picks the study table form (none for the system data folder), resets the record index and
 * refusal flag, and routes the table's own messages to Global. next advances the index that the
 * error lines print from 1. The numeric getters check the stored value, then its text, then the
 * form's ranges; a refused number returns 0 and sets refused_. The free readers call a row
 * callback for each record, study folder before system folder.
 */
#include "engines/flight/table_input.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "apx/core/values/number_text.h"
#include "apx/core/values/study_table_fields.h"
#include "engines/flight/enums.h"
#include "engines/flight/folders.h"
#include "engines/flight/global.h"
#include "platform/base/file_lookup.h"

namespace apx::flight {

namespace {

// Digits after an optional sign, or a blank field (no digits, read as 0).
bool isWholeNumberText(std::string_view text) {
    // text() gives an all-blank field as one blank, so that case has to pass here before
    // IsIntegerText sees it.
    return text == " " || apx::core::IsIntegerText(text);
}

}  // namespace

// The first vsnprintf, with a null buffer, only measures the text. It uses up its va_list, hence
// the copy for the second pass. The size + 1 lets the terminating zero land in the string's own
// terminator slot; a negative n gives an empty string.
std::string formatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

// Trailing line breaks are stripped so that each message stays one error line. global is captured
// by reference, so it must outlive the table's use of the sink.
void sendTableMessagesTo(apx::engines::DbfTable& table, Global& global) {
    table.set_message_sink([&global](const std::string& text) {
        std::string line = text;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        global.errorLine(line, "");
    });
}

// When no file is found, the plain concatenation still gives error lines a path to name, so folder
// must already end in '/'.
std::string tablePath(const std::string& folder, std::string_view name) {
    if (auto found = apx::platform::findNamedFile(folder, name)) return found->generic_string();
    return folder + std::string(name);
}

bool InputTable::open(const std::string& folder, std::string_view name) {
    path_ = tablePath(folder, name);
    // -1 so that the first next() makes the index 0.
    index_ = -1;
    // The system data are the program's own; only the study's tables are held to its forms.
    form_ = folder == global_.word(Global::kSysDataWord) ? nullptr
                                                         : apx::core::FindStudyTableForm(name);
    metricStudy_ = global_.metricStudy();
    refused_ = false;
    sendTableMessagesTo(table_, global_);
    return table_.open(apx::engines::DbfTable::kRead, path_);
}

bool InputTable::next() {
    if (!table_.next_record()) return false;
    ++index_;
    return true;
}

std::string InputTable::upperText(int field) const { return upperCase(text(field)); }

double InputTable::real(int field) const {
    const double value = table_.get_real(field);
    // A value the field cannot hold is refused and never range-checked.
    if (!table_.holds(field, value)) {
        refuseNumber(field, "Bad number");
        return 0;
    }
    checkRange(field, value);
    return value;
}

int InputTable::integer(int field) const {
    const double value = table_.get_real(field);
    // The int32 bounds are tested before the text so that get_int below is never reached with a
    // value it cannot give. "1e1" holds 10 and "0.6" holds 0.6, but neither text is whole, so both
    // are refused.
    if (!table_.holds(field, value) || value < INT32_MIN || value > INT32_MAX) {
        refuseNumber(field, "Bad number");
        return 0;
    }
    // The whole number the text starts with is not the number it reads as.
    if (!isWholeNumberText(text(field))) {
        refuseNumber(field, "Not a whole number");
        return 0;
    }
    checkRange(field, value);
    // By now the text is a whole number, so get_int and the checked double agree.
    return table_.get_int(field);
}

std::string InputTable::fieldName(int field) const {
    // Out-of-range field numbers give an empty name, so the messages still format.
    return field >= 1 && field <= table_.field_count() ? table_.field(field).name_text() : "";
}

void InputTable::refuseNumber(int field, const char* what) const {
    refused_ = true;
    // index_ + 1 gives the record number counted from 1; refused_ is mutable, so these const
    // getters can record the refusal.
    global_.errorLine(formatted("%s '%s' in record %d field %d (%s) in file", what,
                                text(field).c_str(), index_ + 1, field, fieldName(field).c_str()),
                      path_);
}

// The run goes on reading, so that every such value is named, and then ends before it
// computes anything.
void InputTable::checkRange(int field, double value) const {
    // No form exists for the system data or for an unlisted table, and a form may list no entry
    // for this field; either way nothing is checked.
    const apx::core::StudyTableField* form = form_ ? form_->Field(field) : nullptr;
    if (!form) return;
    const std::string name = fieldName(field);
    // The returned reason is set only when the value falls outside every range; it is appended
    // after the path.
    const auto why = apx::core::OutsideStudyRanges(name, value, form->RangesIn(metricStudy_));
    if (!why) return;
    refused_ = true;
    global_.errorLine(formatted("Value no form accepts in record %d field %d (%s) in file",
                                index_ + 1, field, name.c_str()),
                      path_ + ": " + *why);
}

bool InputTable::check(const Enum& list, int field) const {
    return list.check(code(field), field, index_, path_, global_);
}

bool readTable(Global& global, const std::string& folder, std::string_view name,
               const RowReader& row) {
    InputTable table(global);
    // An empty table returns true with row never called; the table closes when this returns.
    if (!table.open(folder, name)) return false;
    while (table.next()) row(table);
    return true;
}

int readStudyThenSystem(Global& global, std::string_view name, const RowReader& row) {
    int opened = 0;
    // Both folders are always read, even when the study one opens, so the result is 0, 1 or 2.
    for (int word : {Global::kStudyWord, Global::kSysDataWord})
        if (readTable(global, global.word(word), name, row)) ++opened;
    return opened;
}

bool readRequiredStudyThenSystem(Global& global, std::string_view name, const RowReader& row) {
    if (readStudyThenSystem(global, name, row) > 0) return true;
    // Two lines, one for each folder.
    reportNeitherOpens(global, name);
    return false;
}

void reportNeitherOpens(Global& global, std::string_view name) {
    for (int word : {Global::kStudyWord, Global::kSysDataWord})
        global.errorLine("Cannot open file", tablePath(global.word(word), name));
}

}  // namespace apx::flight
