#pragma once
// Writes a flight-path file record by record into a temporary file beside its final name
// and puts it in place only on commit, so a run that fails half-way leaves no short
// flight.pth that looks like a good one (an older file stays until it is replaced).
#include <string>

#include "engines/common/pth_records.h"
#include "engines/common/replaced_file.h"

namespace apx::engines {

class FlightPthWriter {
public:
    // Creates the temporary file. False (with `error()`) when it cannot be created.
    bool open(const std::string& path) { return file_.open(path); }
    // The file `name` of an open folder, made and put in place relative to it; the program's
    // own flight paths, so one of the name in another letter case is the one replaced.
    bool open(const platform::FolderHandle& folder, const std::string& name) {
        return file_.open(folder, name, platform::NameCase::Any);
    }

    // Appends one record. The caller writes the records in file order.
    template <class R>
    bool write(const R& record) {
        buffer_.clear();
        std::string overflow;
        if (!writeRecord(record, buffer_, &overflow)) {
            return file_.fail("cannot write " + file_.path() + ": the text \"" + overflow +
                              "\" is too long for its field");
        }
        return file_.write(buffer_);
    }

    // Finishes the file and renames it to the final name. False when anything failed; the
    // temporary file is then removed.
    bool commit() { return file_.commit(); }
    // Removes the temporary file; nothing is left behind.
    void abandon() { file_.abandon(); }

    bool isOpen() const { return file_.isOpen(); }
    const std::string& error() const { return file_.error(); }
    std::string message() const { return file_.message(); }
    const std::string& path() const { return file_.path(); }
    const std::string& temporaryPath() const { return file_.temporaryPath(); }

private:
    ReplacedFile file_;  // abandoned on destruction unless committed
    std::string buffer_;
};

}  // namespace apx::engines
