// Reads the fields of the library's state object at their fixed byte offsets.
//
// The object belongs to the library and its layout is not ours to declare, so
// each field is copied out of the object's bytes at its documented offset.
// Nothing here writes to the object or keeps a pointer into it.
#ifndef TQ7_DATAFILE_PRN_FIELDS_H
#define TQ7_DATAFILE_PRN_FIELDS_H

#include "vokdll.h"

#include <cstdint>
#include <cstring>

namespace prnfield {

inline constexpr std::size_t kFlags = 136;
inline constexpr std::size_t kXValues = 144;
inline constexpr std::size_t kYValues = 152;
inline constexpr std::size_t kRows = 160;
inline constexpr std::size_t kXStep = 172;
inline constexpr std::size_t kXStart = 176;
inline constexpr std::size_t kRowCount = 204;
inline constexpr std::size_t kPointCount = 208;

inline constexpr std::uint8_t kExplicitX = 0x01;
inline constexpr std::uint8_t kMatrixData = 0x04;

template <typename T>
T read(const PrnType* object, std::size_t offset) {
    T value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(object) + offset, sizeof value);
    return value;
}

}  // namespace prnfield

inline std::uint8_t prnFlags(const PrnType* p) { return prnfield::read<std::uint8_t>(p, prnfield::kFlags); }
inline const float* prnXValues(const PrnType* p) { return prnfield::read<const float*>(p, prnfield::kXValues); }
inline const float* prnYValues(const PrnType* p) { return prnfield::read<const float*>(p, prnfield::kYValues); }
inline const float* const* prnRows(const PrnType* p) { return prnfield::read<const float* const*>(p, prnfield::kRows); }
inline float prnXStep(const PrnType* p) { return prnfield::read<float>(p, prnfield::kXStep); }
inline float prnXStart(const PrnType* p) { return prnfield::read<float>(p, prnfield::kXStart); }
inline std::int32_t prnRowCount(const PrnType* p) { return prnfield::read<std::int32_t>(p, prnfield::kRowCount); }
inline std::int32_t prnPointCount(const PrnType* p) { return prnfield::read<std::int32_t>(p, prnfield::kPointCount); }

#endif
