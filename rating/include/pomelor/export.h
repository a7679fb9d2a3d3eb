// Export macro of the rating service library.
#ifndef POMELOR_EXPORT_H
#define POMELOR_EXPORT_H

#if defined(_WIN32)
#  define POMELOR_API __declspec(dllexport)
#else
#  define POMELOR_API __attribute__((visibility("default")))
#endif

#endif  // POMELOR_EXPORT_H
