#pragma once
// A reader of delimited text files such as study.csv: one line at a time, split into
// fields with an optional quote character.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace apx::flight {

class TextTable {
public:
    TextTable() = default;
    TextTable(const TextTable&) = delete;
    TextTable& operator=(const TextTable&) = delete;
    ~TextTable() { close(); }

    // Refuses (capacities 0) a blank delimiter or quote character. Trim mode 0 keeps
    // blanks, 1 cuts trailing blanks, 2 cuts leading and trailing blanks.
    bool init(char delimiter, char quote, int lineCapacity, int fieldCapacity, int trimMode);
    bool open(const std::filesystem::path& path);
    // False at the end of the file.
    bool read_line();
    // Field n (from 1) of the current line; "?" and false when there is no such field.
    bool field(int n, std::string& out) const;
    // Field n as a whole number: leading digits, 0 when there are none, -999999 when the
    // field is missing.
    int field_int(int n) const;
    int field_count() const { return static_cast<int>(fields_.size()); }
    void close();

    // Splits one line (without its newline) as read_line does.
    void split(const std::string& line);

private:
    void addField(std::string text);

    char delimiter_ = ',';
    char quote_ = '"';
    size_t lineCapacity_ = 0;
    size_t fieldCapacity_ = 0;
    int trimMode_ = 0;
    std::FILE* file_ = nullptr;
    std::vector<std::string> fields_;
};

}  // namespace apx::flight
