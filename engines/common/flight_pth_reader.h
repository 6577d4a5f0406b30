#pragma once
// Reads a flight-path file strictly forward, section by section, as often as the header's
// counts say. Every count, index and size is checked against the header and the file's
// length before anything is allocated or read, so a truncated or damaged file ends in a
// clear error text instead of a read past its end.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engines/common/pth_records.h"
#include "platform/base/folder_handle.h"

namespace apx::engines {

// One helicopter of the file with the records that follow its PthHeloNoise.
struct PthHelicopter {
    PthHeloNoise noise;
    std::vector<PthHeloCurve> curves_a;
    std::vector<PthHeloCurve> curves_p;
    std::vector<PthDirectivity> directivity;

    bool operator==(const PthHelicopter&) const = default;
};

class FlightPthReader {
public:
    FlightPthReader() = default;
    ~FlightPthReader();
    FlightPthReader(const FlightPthReader&) = delete;
    FlightPthReader& operator=(const FlightPthReader&) = delete;

    // Opens the file and reads its header. False when it cannot be opened or the header
    // is damaged or promises more records than the file can hold; `header()` is filled
    // whenever the file held the header's bytes (`headerRead()`).
    bool open(const std::string& path);
    // The regular file `name` of an open folder (in any letter case), never a link there.
    bool open(const platform::FolderHandle& folder, const std::string& name);
    void close();

    bool isOpen() const { return file_ != nullptr; }
    bool headerRead() const { return headerRead_; }
    bool failed() const { return !error_.empty(); }
    // Why the last call failed; once set, every later read fails with it.
    const std::string& error() const { return error_; }
    const PthHeader& header() const { return header_; }
    uint64_t position() const { return position_; }
    uint64_t fileSize() const { return fileSize_; }

    // The sections in file order; each reads the next record(s) into the current ones.
    bool readNoiseCurves();
    bool readOperation();  // a PthOperation, then its PthRunup or its PthPath and segments
    bool readHelicopters();
    bool readHeloOperation();
    bool readGrid();
    bool readPopPoint();
    bool readLocPoint();
    bool readScrPoint();

    const std::vector<PthNoiseCurve>& noiseCurves() const { return noiseCurves_; }
    const PthOperation& operation() const { return operation_; }
    bool operationIsRunup() const { return operation_.op_type == 'R'; }
    const PthRunup& runup() const { return runup_; }
    const PthPath& path() const { return path_; }
    const std::vector<PthSegment>& segments() const { return segments_; }
    const std::vector<PthHelicopter>& helicopters() const { return helicopters_; }
    const PthHeloOperation& heloOperation() const { return heloOperation_; }
    const std::vector<PthHeloSegment>& heloSegments() const { return heloSegments_; }
    const PthGrid& grid() const { return grid_; }
    const PthPopPoint& popPoint() const { return popPoint_; }
    const PthLocPoint& locPoint() const { return locPoint_; }
    const PthScrPoint& scrPoint() const { return scrPoint_; }

private:
    enum Section {
        kNoise,
        kOperations,
        kHelicopters,
        kHeloOperations,
        kGrids,
        kPop,
        kLoc,
        kScr,
        kEnd
    };

    void reset();
    bool fail(std::string text);
    // After the file was opened (or not, as `status` says): its header, read and checked.
    bool readHeader(const std::string& path, platform::InputStatus status);
    bool validateHeader();
    bool enter(Section s, const char* what);
    bool reserve(uint64_t bytes, const std::string& what);
    bool readBytes(size_t n);
    template <class R>
    bool readOne(R& r, const std::string& what);
    template <class R>
    bool readMany(std::vector<R>& out, int64_t count, const std::string& what);
    bool checkCurveRange(int16_t first, int16_t count, const char* family);
    bool readHelicopter(int index);

    std::FILE* file_ = nullptr;
    std::string error_;
    bool headerRead_ = false;
    uint64_t fileSize_ = 0;
    uint64_t position_ = 0;
    // The fewest bytes the records not yet read can take; a record is only read when the
    // file holds it and this much after it.
    uint64_t minimumRest_ = 0;
    Section section_ = kNoise;
    int64_t left_[kEnd] = {};  // reads still due in each section
    std::vector<uint8_t> buffer_;

    PthHeader header_;
    std::vector<PthNoiseCurve> noiseCurves_;
    PthOperation operation_;
    PthRunup runup_;
    PthPath path_;
    std::vector<PthSegment> segments_;
    int operationIndex_ = -1;
    std::vector<PthHelicopter> helicopters_;
    PthHeloOperation heloOperation_;
    std::vector<PthHeloSegment> heloSegments_;
    int heloOperationIndex_ = -1;
    PthGrid grid_;
    PthPopPoint popPoint_;
    PthLocPoint locPoint_;
    PthScrPoint scrPoint_;
};

// The first fixed grid ('F') of the flight-path file, read past its operations and
// helicopters; false when it has none or cannot be read that far.
bool readFixedGrid(const std::string& path, PthGrid& out);

}  // namespace apx::engines
