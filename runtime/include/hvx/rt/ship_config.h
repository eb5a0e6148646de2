// Included before every C++ source of the shipped binaries.
//
// The library's length and range checks pass a message text to the
// std::__throw_* helpers; the runtime's helpers abandon the call without
// reading it (src/win32/heap.cpp), so the texts would only take room, once
// per file that instantiates a container. They all name one empty text.
#pragma once
#include <bits/c++config.h>
extern "C" const char hvx_rt_no_text[];
#undef __N
#define __N(msgid) (hvx_rt_no_text)
