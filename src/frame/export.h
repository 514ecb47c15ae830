// Marks the library's exports. On Windows the module-definition file names
// them; elsewhere they are the shared object's only visible symbols besides
// the stand-in's calls.
#pragma once

#if defined(_WIN32)
#define ZENTIL_EXPORT
#else
#define ZENTIL_EXPORT __attribute__((visibility("default")))
#endif
