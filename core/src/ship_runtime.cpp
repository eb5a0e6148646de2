// Linked into every shipped binary (see hvx_ship): replaces the parts of the
// static C++ runtime that only bloat a small Windows 95 / NT 4.0 binary.
//
// - The verbose terminate handler prints demangled type names, which drags
//   in the whole demangler (some 45 KB). Ours just aborts.
// - The library's throw helpers (std::string range and length errors and
//   the like) would pull in the exception classes with their reference-
//   counted strings (some 40 KB). Ours throw one small type of our own;
//   every export catches everything at its boundary, so the outcome is the
//   same: the call fails, nothing escapes.
#include <bits/functexcept.h>

#include <cstdlib>
#include <new>

namespace hvx {
struct RuntimeFault {
    const char* what;
};
}  // namespace hvx

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_exception() { throw hvx::RuntimeFault{"bad exception"}; }
void __throw_bad_alloc() { throw std::bad_alloc(); }
void __throw_bad_array_new_length() { throw std::bad_alloc(); }
void __throw_bad_cast() { throw hvx::RuntimeFault{"bad cast"}; }
void __throw_bad_typeid() { throw hvx::RuntimeFault{"bad typeid"}; }
void __throw_logic_error(const char* s) { throw hvx::RuntimeFault{s}; }
void __throw_domain_error(const char* s) { throw hvx::RuntimeFault{s}; }
void __throw_invalid_argument(const char* s) { throw hvx::RuntimeFault{s}; }
void __throw_length_error(const char* s) { throw hvx::RuntimeFault{s}; }
void __throw_out_of_range(const char* s) { throw hvx::RuntimeFault{s}; }
void __throw_out_of_range_fmt(const char* s, ...) { throw hvx::RuntimeFault{s}; }
void __throw_runtime_error(const char* s) { throw hvx::RuntimeFault{s}; }
void __throw_range_error(const char* s) { throw hvx::RuntimeFault{s}; }
void __throw_overflow_error(const char* s) { throw hvx::RuntimeFault{s}; }
void __throw_underflow_error(const char* s) { throw hvx::RuntimeFault{s}; }
}  // namespace std
