#pragma once
// The compute interface library for outside hosts. The library loads the computation
// library found beside itself, runs it on a case with the folder "COMPUTE" under the current
// folder as its working folder, writes "Status.dat" into the case folder and copies the
// results there. Messages go to standard error, each as "Compute Noise: text".
extern "C" {

// The host's progress callback; the library only hands it to the computation library.
typedef int (*ComputeStatusCallback)(int);

// Runs one computation on `path` (its part before the last '/' or '\' is the case folder).
// Returns 0 on success, 1 after a failure, 3 when the run was aborted, 4 when there is no
// working folder, or the computation library's own non-zero result. One call at a time per
// process; the current folder is that of load time again when it returns.
int ComputeNoise(const char* path, ComputeStatusCallback status);
}
