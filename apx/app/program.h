#pragma once
// What every start of apx does before its application object starts: the compiled
// resources registered, then the classes of the framework and of every subsystem library
// (each library has one registration function; a subsystem that joins the program adds
// its call in program.cpp and its library to apx_program). The program's main and the
// application driver of the form tests call it.

namespace apx::app {

void PrepareProgram();

}  // namespace apx::app
