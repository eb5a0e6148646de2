// The "DriverDate" that the network service class wants on every
// registration of the maker's network component INF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace agtsetup {

inline constexpr char kNetServiceClassKey[] = "System\\CurrentControlSet\\Services\\Class\\NetService";
inline constexpr char kHvxNetInf[] = "NETHVX2.INF";
inline constexpr size_t kDriverDateBytes = 260;

// "%2d-%2d-%d" of month, day and year: 5 March 1999 is " 3- 5-1999".
std::string InfDateText(int month, int day, int year);

// The DriverDate value: the text followed by NUL bytes, 260 bytes in all.
std::string InfDateValue(std::string_view text);

// True when an "InfPath" value (its bytes as read; it may lack a NUL) names
// the maker's INF, in any case.
bool IsHvxNetInf(std::string_view infPathBytes);

}  // namespace agtsetup
