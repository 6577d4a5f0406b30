#pragma once
// The study conversion in the program: installed as the study lifecycle's converter, with
// the conversion log document as its log.
namespace apx::conversion {

void RegisterConversionClasses();

}  // namespace apx::conversion
