#pragma once
// Exit codes of the two engines and their mapping to the one byte a POSIX exit status keeps.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace apx::engines {

namespace flight_exit {
inline constexpr int kOk = 0;
inline constexpr int kWarnings = 1;
inline constexpr int kBadParameters = -1;
inline constexpr int kSetupFailed = -2;
inline constexpr int kStudyFiles = -3;
inline constexpr int kReadOperations = -4;
inline constexpr int kCalculateOperations = -5;
inline constexpr int kInput = -6;
inline constexpr int kComputeProfiles = -7;
inline constexpr int kComputeTracks = -8;
inline constexpr int kComputeFlightPaths = -9;
inline constexpr int kWriteFlightPaths = -10;
}  // namespace flight_exit

namespace compute_exit {
inline constexpr int kTileMissing = 18;
inline constexpr int kTileUnreadable = 22;
inline constexpr int kGridFloat = 29;
inline constexpr int kSpectra = 30;
inline constexpr int kGroundFileAngle = 31;
inline constexpr int kGroundData1 = 33;
inline constexpr int kGroundData2 = 34;
inline constexpr int kAmbientMissing = 35;
inline constexpr int kRelativeThreshold = 37;
inline constexpr int kMultiConfig0 = 40;  // 40 to 44
inline constexpr int kMultiConfig4 = 44;
inline constexpr int kLookupTableKind = 111;
inline constexpr int kLookupOperationKind = 112;
inline constexpr int kOutsideHydro = 399;
inline constexpr int kCellsNotSquare = 404;
inline constexpr int kTemplate = 405;
inline constexpr int kTooManyACurves = 2000;
inline constexpr int kTooManyPnlCurves = 2001;
inline constexpr int kAmbientData = 4004;
inline constexpr int kGridInContourRun = 10100;
inline constexpr int kScreeningInContourRun = 10200;
inline constexpr int kArgumentCount = 21000;
// Our addition: the flight-path file named by the token cannot be opened or is not a .pth.
inline constexpr int kFlightPathFile = 21001;
inline constexpr int kToken = 22000;
inline constexpr int kSuccess = 75300;
}  // namespace compute_exit

enum class Engine { Flight, Compute };

// Every code an engine can return, in the order of its table.
std::span<const int> exitCodes(Engine engine);

// The byte a POSIX parent sees for an engine's code.
constexpr int exitByte(int code) { return static_cast<int>(static_cast<uint32_t>(code) & 0xFFu); }

// The engine's code for a byte seen by a parent; empty when the byte is none of its codes.
std::optional<int> exitCodeFromByte(Engine engine, int byte);

// What an engine's code means, in a few words ("success", "start token refused").
std::string_view exitMeaning(Engine engine, int code);

}  // namespace apx::engines
