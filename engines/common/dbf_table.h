#pragma once
// The engines' dBase III table: a 32-byte header, 32-byte field descriptors, 0x0D, then
// fixed-length records that start with a deletion mark, and an optional 0x1A end mark.
// Read one record after another, give and take fields by number (from 1) as text, and
// write new tables whose layout is copied from a template.
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engines/common/replaced_file.h"
#include "platform/base/dbf_extent.h"

namespace apx::engines {

class DbfTable {
public:
    // Both engines carry the class. The noise engine's form reports failed opens on the
    // console and reads records until the file ends instead of up to the header's count.
    enum class Form { Flight, Compute };

    enum Mode : int {
        kRead = 0,     // read only
        kUpdate = 1,   // read and write in place
        kRewrite = 2,  // keep a backup ending in 'k', then write anew
        kCreate = 3,   // write a new table whose layout is a template's
    };
    // Modes 2 and 3 write the new table beside its name and put it in place on close(), so
    // an old table stays whole until the new one is; a table being written that is
    // destroyed unclosed is dropped.

    struct Header {
        uint8_t version = 0x03;
        uint8_t year = 0;  // years since 1900
        uint8_t month = 0;
        uint8_t day = 0;
        int32_t record_count = 0;
        uint16_t header_length = 0;
        uint16_t record_length = 0;
        std::array<uint8_t, 20> reserved{};
    };

    struct Field {
        std::array<char, 11> name{};  // zero-padded
        char type = 'C';
        uint32_t address = 0;  // carried along, plays no part
        uint8_t length = 0;
        uint8_t decimals = 0;
        std::array<uint8_t, 14> reserved{};
        size_t offset = 0;  // in the record; byte 0 is the deletion mark

        std::string name_text() const;
    };

    // What a table's layout is made of when it has no template (developer tools, fixtures).
    struct FieldSpec {
        std::string name;  // at most 10 characters
        char type = 'C';
        int length = 1;
        int decimals = 0;
    };

    using MessageSink = std::function<void(const std::string&)>;

    explicit DbfTable(Form form = Form::Flight);
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    // Mode 3: `path` names the template and `target` the table to create. Fixed file names
    // are looked up ignoring case; new tables get a lower-case file name. Only a regular
    // file opens. A table to read or update whose length is not its header's records (and
    // the end mark) is refused as damaged, in both forms; the flight form also says when a table
    // that is there cannot be opened or has a damaged header, which its callers would otherwise
    // take for a missing one.
    bool open(int mode, const std::string& path, const std::string& target = {});
    // Mode 0 for the table `name` of an open folder (in any letter case), a link there refused.
    bool open_in(const platform::FolderHandle& folder, const std::string& name);
    // Mode 3 into an open folder: the new table `name` (an existing file of that name in any
    // case, else the name in lower case) is written and put in place relative to the folder,
    // never by path.
    bool create_in(const std::string& templatePath, const platform::FolderHandle& folder,
                   const std::string& name);
    // A new empty table with the given layout, open for appending as in mode 3.
    bool create(const std::string& path, const std::vector<FieldSpec>& fields);
    // Finishes a written table (record count, end mark) and closes it; a new table then
    // replaces the old one. False when a write failed, and the old table is kept. Closing a
    // table that is not open does nothing.
    bool close();
    // Drops a table being written unfinished: the old one stays as it was.
    void abandon();

    bool is_open() const { return file_ != nullptr; }
    int32_t record_count() const { return header_.record_count; }
    const std::string& path() const { return path_; }
    int field_count() const { return static_cast<int>(fields_.size()); }
    const Field& field(int n) const { return fields_.at(static_cast<size_t>(n - 1)); }
    const Header& header() const { return header_; }

    // Reads the next live record; records marked deleted are passed over.
    bool next_record();
    void blank_record();
    bool append_record();

    std::string get_text(int n) const;
    char get_char(int n) const;
    int32_t get_int(int n) const;
    double get_real(int n) const;
    // Whether the field's form holds the value: a finite number that, printed with the
    // field's decimals, is no wider than the field (a field N.D holds what fits N characters).
    bool holds(int n, double value) const;

    void set_text(int n, std::string_view text);
    void set_char(int n, char c);
    // A number that is not finite, or too wide for its field, is refused with a message
    // rather than written as stars or with digits cut off: the record holding it is not
    // appended, and a table being written is then not put in place.
    bool set_int(int n, int32_t value);
    bool set_real(int n, double value, char format = 'f');

    // Messages go to the console unless a sink is set.
    void set_message_sink(MessageSink sink) { sink_ = std::move(sink); }

private:
    // What the stream did last at position_: a record read after a read, or appended after
    // an append, needs no seek (stdio wants one only where reading and writing meet).
    enum class Io : uint8_t { None, Read, Write };

    bool fail_open(const std::string& text);
    // Goes on with `f`, the table at path_ just opened for `mode` (or not, as `status` says).
    bool take_file(int mode, std::FILE* f, apx::platform::InputStatus status, uint64_t size,
                   const std::string& target);
    bool read_layout(std::FILE* f, uint64_t file_size, std::string& why);
    apx::platform::DbfExtent records_held(uint64_t file_size) const;
    bool make_backup();
    bool start_new_table(const std::string& new_path);
    // Writes the header into new_file_, just opened for `new_path`.
    bool begin_new_table(const std::string& new_path);
    bool write_header();
    bool finish_written_table();
    bool writes_new_table() const { return mode_ == kRewrite || mode_ == kCreate; }
    bool at_position(Io io);
    bool valid_field(int n) const;
    bool set_number(int n, const std::string& printed, bool finite = true);
    void message(const std::string& text) const;
    void reset();

    Form form_;
    int mode_ = kRead;
    std::string path_;
    std::FILE* file_ = nullptr;
    ReplacedFile new_file_;  // modes 2 and 3: file_ is its temporary file
    long position_ = 0;      // where the next record is read or written
    Io last_io_ = Io::None;
    int32_t records_read_ = 0;
    bool write_failed_ = false;
    bool value_refused_ = false;  // the record holds a number its field cannot
    Header header_;
    std::vector<Field> fields_;
    std::vector<char> record_;
    MessageSink sink_;
};

}  // namespace apx::engines
