// QV_TEST_SANITIZED is defined when the tests are built with a sanitizer (either compiler):
// its runtime starts threads of its own and replaces the allocator, so tests of thread counts
// or of address-space limits are left out there.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QV_TEST_SANITIZED 1
#endif
#endif
#if !defined(QV_TEST_SANITIZED) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
#define QV_TEST_SANITIZED 1
#endif
