#pragma once
// What the main frame does to its menus while the program runs: the recent-study entries
// of the no-study menu's File popup, the aircraft-type switch of the study menus, and the
// Window popup rebuilt from the resource. Menus are edited as data; the frame redraws.
#include <functional>
#include <string>

#include "platform/qt/menu.h"

namespace apx::app {

// Commands of the recent-study entries: 33024 opens the first shown, 33028 the fifth.
inline constexpr UINT kFirstRecentStudyCommand = 33024;
inline constexpr UINT kLastRecentStudyCommand = 33028;
inline constexpr unsigned kRecentFolderWidth = 30;

// The header path of the study behind menu position 1 to 5; false for none.
using RecentStudyAt = std::function<bool(int position, std::string& headerPath)>;

// Brings the entries of `filePopup` up to date: "<digit> <folder>" with the folder of the
// study's header file shortened to 30 characters; present ids modified in place, new ones
// appended (after a separator when the first one is new), ids without a study removed.
void UpdateRecentStudyItems(CMenu& filePopup, const RecentStudyAt& recent);

enum class AircraftType { Civil, Military, Helicopter };

// The AcftType commands: Civil 33086, Military 33087, Helicopter 33088.
inline constexpr UINT kAcftTypeCivil = 33086;
inline constexpr UINT kAcftTypeMilitary = 33087;
inline constexpr UINT kAcftTypeHelicopter = 33088;

// "&Civil", "&Military", "&Helicopter".
const char* AircraftTypeTitle(AircraftType type);
// "CIVIL", "MILITARY", "HELICOPTER", as the study keeps it.
const char* AircraftMenuType(AircraftType type);
// MILITARY and HELICOPTER (exactly) give their types, any other text Civil.
AircraftType AircraftTypeOfMenuType(const char* menuType);

// Turns the aircraft popup of `menuBar` (the first top-level item titled "&Aircraft" or
// another type's title) into the type's popup and refills the Operations popup after it;
// the AcftType items are checked accordingly. A menu already in that state, or without an
// aircraft popup, is left alone: false.
bool SwitchAircraftMenu(CMenu& menuBar, AircraftType type);

// The position of the Window popup in a menu bar, -1 when there is none.
int FindWindowMenuPosition(const CMenu& menuBar);

// Replaces the Window popup of `menuBar` by a copy of the Window popup of `resource`,
// inserted as "&Window" before the last top-level item; the new popup, null when either
// menu has none.
CMenu* RebuildWindowMenu(CMenu& menuBar, const CMenu& resource);

}  // namespace apx::app
