#pragma once
// The library's outer face beside the checks: the self-reference that callers take around
// every use, the clean-up of the fill-in tiles a check made, and the pause the scenario
// checks make before they write their results.
#include <string>

namespace apx::elevscan {

// Takes a reference to the library unless `*loaded` is set already: 0, and `*loaded` set;
// 1 after the message when the library cannot be referenced.
int LoadDLL(int* loaded);
// Gives the reference back: 1 when none is held or it was released, 0 when the release
// failed (the reference is then kept).
int UnloadDLL();

// Deletes the fill-in tiles that `terrainDir` + "terrainfiles.txt" lists, then the list.
// Only plain names of tiles as the checks write them are deleted, inside the folder.
void DeleteTerrainFilesTxt(std::string terrainDir);

// The pause, in milliseconds, before a scenario check writes its results and before run
// control starts the line-of-sight check; 3000 unless set (tests set 0).
int CheckPauseMilliseconds();
void SetCheckPauseMilliseconds(int milliseconds);
void PauseBeforeResults();

}  // namespace apx::elevscan
