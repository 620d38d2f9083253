#pragma once

namespace tesselin::testing {

// True in a build with AddressSanitizer, whose runtime takes descriptors
// and handles SIGSEGV and SIGBUS itself.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace tesselin::testing
