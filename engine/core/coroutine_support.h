#pragma once
// The coroutine names the standard library has: <coroutine> where it exists, else the
// <experimental/coroutine> of older libc++ (the browser build's), under one set of names so
// that routines have one code path.

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
} // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
} // namespace engine::coro
#endif
