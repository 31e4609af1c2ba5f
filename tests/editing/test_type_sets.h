#pragma once
// Two small type sets for the type-set actions, and a converter between them that a test
// registers for its own life (the program registers none).
#include <array>

#include "model/type_set.h"

namespace editing_test {

// Codes 1 to 4 of every kind, each its own record after the generic one.
struct test_type_set_t {
  explicit test_type_set_t(const char16_t *name) {
    records[0] = GenericTypeDesc;
    records[0].generic = 1;
    records[0].owner = &set;
    for (uint16_t kind = 0; kind < 3; ++kind)
      for (uint16_t code = 1; code <= 4; ++code) {
        type_desc_t &r = records[1 + kind * 4 + (code - 1)];
        r.code = code;
        r.kind = kind;
        r.key_end = r.key();
        r.name = name;
        r.owner = &set;
      }
    set.records = records.data();
    set.count = static_cast<uint32_t>(records.size());
    set.name = name;
    set.display_name = name;
  }
  test_type_set_t(const test_type_set_t &) = delete;
  std::array<type_desc_t, 13> records{};
  type_set_t set{};
};

inline test_type_set_t TestSetA(u"Test A"), TestSetB(u"Test B");

// A to B: code + 1 (4 becomes 5, which B does not have: its generic record); B to A: code - 1.
inline uint16_t TestConvert(unsigned, unsigned code) { return static_cast<uint16_t>(code + 1); }
inline uint16_t TestConvertBack(unsigned, unsigned code) { return static_cast<uint16_t>(code - 1); }

// Registers a converter for its own life.
class ScopedTestConverter {
 public:
  explicit ScopedTestConverter(type_set_t *from = &TestSetA.set, type_set_t *to = &TestSetB.set,
                               uint16_t (*convert)(unsigned, unsigned) = TestConvert)
      : record_{from, to, convert, TypeConversionList} {
    TypeConversionList = &record_;
  }
  ~ScopedTestConverter() { TypeConversionList = record_.next; }
  ScopedTestConverter(const ScopedTestConverter &) = delete;

 private:
  type_conversion_t record_;
};

}  // namespace editing_test
