// SPDX-License-Identifier: MIT
#pragma once

// Whether this build runs under AddressSanitizer (scripts/check_sanitizers.sh):
// programs start slower and keep freed memory resident in its quarantine, so
// the few tests that bound a time or a peak allow for it.
#if defined(__SANITIZE_ADDRESS__)
#define TAPISTO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAPISTO_ASAN 1
#endif
#endif

namespace tapisto::test {
#ifdef TAPISTO_ASAN
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
}  // namespace tapisto::test
