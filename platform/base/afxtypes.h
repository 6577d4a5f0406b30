#pragma once
// The framework's scalar types, shared by the Qt-free classes and the framework layer.
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;
using HWND = std::uintptr_t;  // an integer handle, never a pointer
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// POSITION walks the framework's lists: an opaque cursor, null at the end.
struct __POSITION;
using POSITION = __POSITION*;
