#pragma once
// A family library in miniature: one document class, named by template 10003's row and
// referred to by nothing but its library's registration function.

namespace fixture {

void RegisterFixtureFamilyClasses();

}  // namespace fixture
