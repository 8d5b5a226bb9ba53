// Declarations of the data-file library VokDll, as the library exports them.
//
// The library owns the state object behind `prn` and every array it points
// to; callers only read them between library calls, and write nothing but
// `ReadNextFlag` (cleared before an open). These names, their namespace
// (global), the class key and the top-level const of CommentBlock's first
// parameter are all part of the decorated names an MSVC build imports, so
// none of them may change. This header includes nothing beyond <stddef.h>
// and <stdint.h>, so that it compiles for any target ABI on its own.
#ifndef TQ7_DATAFILE_VOKDLL_H
#define TQ7_DATAFILE_VOKDLL_H

#include <stddef.h>
#include <stdint.h>

// VOKDLL_STATIC: the library is linked into the same image (the unit tier's
// fake), so nothing is imported. A MinGW build of the stand-in names its
// exports in a module-definition file instead, under the decorated names of
// the closed library, so that it exports nothing else.
#if defined(VOKDLL_STATIC)
#  define VOKDLL_API
#elif defined(_WIN32)
#  if !defined(VOKDLL_BUILDING)
#    define VOKDLL_API __declspec(dllimport)
#  elif defined(__MINGW32__)
#    define VOKDLL_API
#  else
#    define VOKDLL_API __declspec(dllexport)
#  endif
#elif defined(VOKDLL_BUILDING)
#  define VOKDLL_API __attribute__((visibility("default")))
#else
#  define VOKDLL_API
#endif

// The library's state object. Its layout is the library's own; callers reach
// its fields only at fixed byte offsets (see prn_fields.h).
class VOKDLL_API PrnType {
public:
    // Copies the comment block, NUL-terminated, into buffer (size bytes).
    void CommentBlock(char* const buffer, int size) const;
};

// State object of the segment opened last; valid after every VokOpenFile.
extern VOKDLL_API PrnType* prn;

// Raised by VokOpenFile when a further segment follows.
extern VOKDLL_API int ReadNextFlag;

// Supplies a file name into buffer (size bytes). Returns 1 when there is none.
VOKDLL_API int VokFileName(char* buffer, int size);

// Opens segment `segment` (0, 1, 2, ...) of the named file.
VOKDLL_API int VokOpenFile(char* name, int segment);

#endif
