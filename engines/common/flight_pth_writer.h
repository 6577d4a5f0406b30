#pragma once
// Writes a flight-path file record by record into a temporary file beside its final name
// and puts it in place only on commit, so a run that fails half-way leaves no short
// flight.pth that looks like a good one (an older file stays until it is replaced).
#include <cstdio>
#include <string>

#include "engines/common/pth_records.h"

namespace apx::engines {

class FlightPthWriter {
public:
    FlightPthWriter() = default;
    ~FlightPthWriter();  // abandons an uncommitted file
    FlightPthWriter(const FlightPthWriter&) = delete;
    FlightPthWriter& operator=(const FlightPthWriter&) = delete;

    // Creates the temporary file. False (with `error()`) when it cannot be created.
    bool open(const std::string& path);

    // Appends one record. The caller writes the records in file order.
    template <class R>
    bool write(const R& record) {
        buffer_.clear();
        std::string overflow;
        if (!writeRecord(record, buffer_, &overflow)) {
            return fail("the text \"" + overflow + "\" is too long for its field");
        }
        return writeBytes();
    }

    // Finishes the file and renames it to the final name. False when anything failed; the
    // temporary file is then removed.
    bool commit();
    // Removes the temporary file; nothing is left behind.
    void abandon();

    bool isOpen() const { return file_ != nullptr; }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }
    const std::string& temporaryPath() const { return tempPath_; }

private:
    bool fail(std::string text);
    bool writeBytes();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string tempPath_;
    std::string error_;
    std::string buffer_;
};

}  // namespace apx::engines
