#pragma once
// The fixed table of 69 datums that files name, each with its ellipsoid and the object that
// converts its points to WGS 84.
#include <array>
#include <cstddef>

#include "geodesy/ellipsoid.h"
#include "geodesy/transformation.h"

struct datum_t {
  // full name, for display only
  const char16_t *display_name;
  // the name files use; null in rows that can never be found
  const char16_t *lookup_name;
  const ellipsoid_t *ellipsoid;
  // null where the datum is WGS 84 already (or close enough: NAD83)
  CTransformationBase *transformation;
};

constexpr size_t kDatumCount = 69;

// How one row's points reach WGS 84.
enum class datum_method_t { none, molodensky, pulkovo42, rt90 };

// The constant description of one row, from which the table is built.
struct datum_def_t {
  const char16_t *display_name;
  const char16_t *lookup_name;
  ellipsoid_index_t ellipsoid;
  datum_method_t method;
  // metres; the Molodensky shifts (for the two seven-parameter rows, their own shifts)
  float dx, dy, dz;
};

extern const datum_def_t kDatumDefs[kDatumCount];

// Makes one row's transformation; may return null when the heap is short.
using transformation_maker_t = CTransformationBase *(*)(const datum_def_t &def);
// The maker of the real table (plain new).
CTransformationBase *MakeDatumTransformation(const datum_def_t &def);

// Builds the rows from kDatumDefs. A row whose transformation cannot be made throws
// COutOfMemory: its points must never be taken silently as WGS 84.
std::array<datum_t, kDatumCount> BuildDatumTable(transformation_maker_t make = MakeDatumTransformation);

// The table in its fixed order, built on first use; a failed build throws COutOfMemory and
// is tried again by the next call. Never changed, so read without a lock.
const std::array<datum_t, kDatumCount> &DatumTable();

// Finds a row by its exact lookup name (unit by unit; case and blanks matter); "Pulkovo 1942"
// and "Pulkovo 1942 (2)" stand for "Pulkovo 1942 (1)". On success sets transformation to the
// row's (null for NAD83 and WGS 84); on failure leaves it as it was.
bool FindDatumByName(const char16_t *name, CTransformationBase *&transformation);
