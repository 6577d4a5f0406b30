#pragma once
// Reading the study's and the system's dBase tables for the flight engine: fields by
// number, problems as error lines of the run.
#include <functional>
#include <string>
#include <string_view>

#include "engines/common/dbf_table.h"

namespace apx::core {
struct StudyTableForm;
}

namespace apx::flight {

class Enum;
class Global;

// printf into a string of whatever length the text needs, for message texts.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The run's error file receives what the table class has to say (a value too wide for
// its field, for instance).
void sendTableMessagesTo(apx::engines::DbfTable& table, Global& global);

// The path of the file `name` in `folder` (a word ending in '/'): the existing file of
// that name in any case, else the name as given.
std::string tablePath(const std::string& folder, std::string_view name);

// One input table, read record after record. Text fields come back without leading and
// trailing blanks (an all-blank field reads as one blank), numbers as the C conversions
// read them (0 when empty), a code as the field's first character. A number that is not
// finite, or that the field's form cannot hold (too wide once printed with its decimals, or
// a whole number beyond the engine's), is an error line naming the record, the field and
// the file, and reads as 0; so is a whole number whose text is not one ("0.6", "1e1"). A
// number of the study's own tables (not the system data) outside the range its form accepts
// in the study's units is an error line naming the same and the range.
class InputTable {
public:
    explicit InputTable(Global& global) : global_(global) {}

    // Opens `name` in `folder`; path() is then the file opened, or the one tried.
    bool open(const std::string& folder, std::string_view name);
    const std::string& path() const { return path_; }

    bool next();
    // The current record's position among the records read, from 0.
    int recordIndex() const { return index_; }

    std::string text(int field) const { return table_.get_text(field); }
    std::string upperText(int field) const;
    char code(int field) const { return table_.get_char(field); }
    double real(int field) const;
    int integer(int field) const;
    // Whether the field's code is in `list`; an error line naming record, field and file
    // when it is not.
    bool check(const Enum& list, int field) const;
    // Whether a number of the records read so far was refused.
    bool refusedAny() const { return refused_; }

private:
    void refuseNumber(int field, const char* what) const;
    void checkRange(int field, double value) const;
    std::string fieldName(int field) const;

    Global& global_;
    apx::engines::DbfTable table_;
    std::string path_;
    int index_ = -1;
    const apx::core::StudyTableForm* form_ = nullptr;
    bool metricStudy_ = false;
    mutable bool refused_ = false;
};

using RowReader = std::function<void(InputTable&)>;

// Reads `name` in `folder`, calling `row` for every record. False when it does not open.
bool readTable(Global& global, const std::string& folder, std::string_view name,
               const RowReader& row);

// Reads `name` in the study folder and then in the system data folder, so that a reader
// keeping the first record of each key lets the study's record win. Returns how many
// opened.
int readStudyThenSystem(Global& global, std::string_view name, const RowReader& row);

// The error line "Cannot open file" for the table in the study and in the system folder.
void reportNeitherOpens(Global& global, std::string_view name);

// readStudyThenSystem, and the error lines when neither opens. False when neither opens.
bool readRequiredStudyThenSystem(Global& global, std::string_view name, const RowReader& row);

}  // namespace apx::flight
