#pragma once
// The noise engine as a shared library for outside hosts: one computation per call, on
// the flight-path file of a case, without a start token.
extern "C" {

// Progress callback of the host; its signature is the host's own.
typedef int (*ComputeStatusCallback)(int);
// Ends a failed computation on the host's side.
typedef void (*ComputeErrorCallback)(int);
// Receives the run log's lines.
typedef void (*ComputeMessageCallback)(const char*);

// Keeps the host's callbacks for the calls that follow.
void SetFunctions(ComputeStatusCallback status, ComputeErrorCallback error,
                  ComputeMessageCallback message);

// Runs the engine on the flight-path file `path` (the case folder is its folder); 0 on
// success, else the engine's exit code. Never ends the host process.
int dllNoise(const char* path);
}
