#pragma once
// Ownership of the malloc'ed replies and errors xcb hands back.

#include <cstdlib>
#include <memory>

namespace x11 {

struct FreeWithFree {
  void operator()(void* p) const { std::free(p); }
};

// A reply or error from xcb, freed when it goes out of scope.
template <class T>
using XcbReply = std::unique_ptr<T, FreeWithFree>;

}  // namespace x11
