/*
 * Checks the ellipsoid constants, the datum rows with their name lookup, and the shifts to WGS 84
 * against fixed values. The lookup and shift tests address the shared tables by row index, so
 * inserting or reordering a row breaks expectations here even when its numbers are right. The
 * failure test builds tables of its own through BuildDatumTable with a replacement maker, steered
 * by the global FailingRow, which has to be set before the build. Transform changes the point it
 * is given, so the shift tests work on copies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "foundation/out_of_memory.h"
#include "geodesy/datum_table.h"

namespace {

std::string Fixed5(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.5f", static_cast<double>(v));
  return text;
}

TEST(Ellipsoids, DerivedConstantsOfWgs84) {
  const ellipsoid_t &wgs = Wgs84Ellipsoid();
  EXPECT_EQ(wgs.name, pstring(u"WGS 84"));
  EXPECT_EQ(wgs.f, 1 / 298.257223563);
  // bit for bit the constant GetDistance uses
  EXPECT_EQ(wgs.e2, 0.0066943799901413165);
  EXPECT_DOUBLE_EQ(wgs.ep2, 0.0067394967422764341);
  EXPECT_NEAR(wgs.e1, 0.00167922038638370, 1e-17);

  ellipsoid_t custom;
  InitEllipsoid(custom, pstring(), 6378137, 1 / 298.257223563);
  // A null name stays null and does not hinder the derivation: the same axis and flattening must
  // give the same e2 to the last bit.
  EXPECT_TRUE(custom.name.is_null());
  EXPECT_EQ(custom.e2, wgs.e2);
}

TEST(Ellipsoids, TableOrderAndTheHayfordRow) {
  const auto &t = EllipsoidTable();
  EXPECT_EQ(t[0].name, pstring(u"Airy 1830"));
  EXPECT_EQ(t[kHayford1909].name, pstring(u"Hayford 1909"));
  EXPECT_EQ(t[kInternational1924].name, pstring(u"International 1924"));
  EXPECT_EQ(t[kKrasovsky1940].name, pstring(u"Krasovsky 1940"));
  EXPECT_EQ(t[kWgs84].name, pstring(u"WGS 84"));
  // Same axis, different flattening.
  EXPECT_EQ(t[kHayford1909].a, t[kInternational1924].a);
  EXPECT_EQ(t[kHayford1909].f, 1 / 296.959263);
  EXPECT_EQ(t[kInternational1924].f, 1 / 297.0);
  EXPECT_NE(t[kHayford1909].e2, t[kInternational1924].e2);
  // Duplicates collapse in the set, so its size reaches kEllipsoidCount only if no two rows share
  // a name.
  std::set<std::u16string> names;
  for (const ellipsoid_t &e : t) names.insert(e.name.c_str());
  EXPECT_EQ(names.size(), kEllipsoidCount);
}

TEST(Ellipsoids, CopyKeepsTheNumbersAsTheyAre) {
  ellipsoid_t odd;
  odd.name = u"odd";
  // These numbers do not fit together: a flattening of 2 gives e2 = 2 * (2 - 2) = 0, so a copy
  // that derived its constants again could not end with 3.
  odd.a = 1, odd.f = 2, odd.e2 = 3, odd.e1 = 4, odd.ep2 = 5;
  ellipsoid_t copy;
  CopyEllipsoid(copy, odd);
  EXPECT_EQ(copy.name, odd.name);
  // Compares addresses, not characters: the copy must hold its name in a buffer of its own.
  EXPECT_NE(copy.name.c_str(), odd.name.c_str());
  EXPECT_EQ(copy.e2, 3);
  EXPECT_EQ(copy.e1, 4);
  EXPECT_EQ(copy.ep2, 5);
}

TEST(DatumTable, LookupNamesAndDisplayNames) {
  const auto &t = DatumTable();
  std::set<size_t> differ, unnamed;
  for (size_t i = 0; i < kDatumCount; ++i) {
    if (!t[i].lookup_name) {
      unnamed.insert(i);
      continue;
    }
    if (std::u16string(t[i].lookup_name) != t[i].display_name) differ.insert(i);
    // Each lookup name finds its own row.
    CTransformationBase *found = nullptr;
    EXPECT_TRUE(FindDatumByName(t[i].lookup_name, found)) << i;
    // For a row without a transformation, found is null whether or not the lookup wrote it, so
    // there only the returned true proves the match.
    EXPECT_EQ(found, t[i].transformation) << i;
  }
  EXPECT_EQ(unnamed, (std::set<size_t>{20, 22, 45}));
  std::set<size_t> expected = {10, 11, 16, 21, 43, 48, 60};
  // With the seven single rows above, the two ranges make 27 rows whose names differ. A row
  // outside this set must show its lookup name unchanged or have none.
  for (size_t i = 28; i <= 39; ++i) expected.insert(i);
  for (size_t i = 50; i <= 57; ++i) expected.insert(i);
  EXPECT_EQ(differ, expected);
  EXPECT_NE(dynamic_cast<CPulkovo42_To_WGS84 *>(t[50].transformation), nullptr);
  EXPECT_NE(dynamic_cast<CRT90_To_WGS84 *>(t[60].transformation), nullptr);
  EXPECT_EQ(t[10].ellipsoid, &EllipsoidTable()[kHayford1909]);
}

TEST(DatumTable, FindByName) {
  const auto &t = DatumTable();
  // A non-null start value separates the two outcomes: a failed lookup must leave it in place,
  // while NAD83 and WGS 84 are found and must overwrite it with null.
  CTransformationBase *const kUntouched = t[0].transformation;
  struct row_t {
    const char16_t *name;
    bool found;
    CTransformationBase *expected;
  } rows[] = {
      {u"Pulkovo 1942", true, t[50].transformation},
      {u"Pulkovo 1942 (1)", true, t[50].transformation},
      {u"Pulkovo 1942 (2)", true, t[50].transformation},
      {u"Ord Srvy Grt Britn", true, t[48].transformation},
      {u"European 1950", true, t[9].transformation},
      {u"NAD83", true, nullptr},
      {u"WGS 84", true, nullptr},
      // display names, other spellings and rows without a lookup name
      {u"NAD 83", false, kUntouched},
      {u"OSGB 36", false, kUntouched},
      {u"wgs 84", false, kUntouched},
      {u"WGS84", false, kUntouched},
      {u"WGS 84 ", false, kUntouched},
      {u"", false, kUntouched},
      {u"Indian India and Nepal", false, kUntouched},
      {u"Indian 1960 Vietnam (near 16N)", false, kUntouched},
      {u"North Sahara 1959", false, kUntouched},
  };
  for (const row_t &r : rows) {
    CTransformationBase *t_out = kUntouched;
    EXPECT_EQ(FindDatumByName(r.name, t_out), r.found) << std::string(r.name, r.name + std::u16string(r.name).size());
    EXPECT_EQ(t_out, r.expected);
  }
  // If these two were null in the table, the comparisons above could pass with null on both sides.
  ASSERT_NE(t[50].transformation, nullptr);
  ASSERT_NE(t[48].transformation, nullptr);
}

// The rows whose maker fails; the rest are made as in the real table.
size_t FailingRow;
// Recognises the row by its address, so it works only while BuildDatumTable passes the elements of
// kDatumDefs themselves and not copies.
CTransformationBase *FailOneRow(const datum_def_t &def) {
  if (&def == &kDatumDefs[FailingRow]) return nullptr;
  return MakeDatumTransformation(def);
}

TEST(DatumTable, ARowWithoutItsTransformationIsAnError) {
  for (size_t row : {size_t{0}, size_t{9}, size_t{50}, size_t{68}}) {
    FailingRow = row;
    EXPECT_THROW(BuildDatumTable(FailOneRow), COutOfMemory) << row;
  }
  // The two rows that need none do not fail when their maker gives none.
  FailingRow = 66;
  auto rows = BuildDatumTable(FailOneRow);
  EXPECT_EQ(rows[66].transformation, nullptr);
  EXPECT_EQ(rows[39].transformation, nullptr);
  // The rows hold plain pointers and this table belongs to the test, so it frees them; deleting
  // the null ones does nothing.
  for (datum_t &r : rows) delete r.transformation;
}

struct reference_t {
  size_t row;
  point_t in;
  const char *x, *y;
  // exact single-precision results, the same in every build
  float exact_x, exact_y;
};

TEST(Transformations, ReferencePoints) {
  const reference_t refs[] = {
      {48, {-1, 52}, "-1.00152", "52.00040", -0x1.0063aap+0f, 0x1.a000dp+5f},
      {9, {10, 50}, "9.99886", "49.99920", 0x1.3ff6b2p+3f, 0x1.8ffe5cp+5f},
      {50, {37.6f, 55.75f}, "37.59813", "55.75003", 0x1.2cc8f6p+5f, 0x1.be0012p+5f},
      {60, {18, 59.3f}, "17.99656", "59.29951", 0x1.1ff1ecp+4f, 0x1.da6566p+5f},
      {65, {0, 0}, "0.00000", "0.00005", 0.0f, 0x1.7b51f2p-15f},
  };
  for (const reference_t &r : refs) {
    point_t p = r.in;
    DatumTable()[r.row].transformation->Transform(p);
    EXPECT_EQ(Fixed5(p.x), r.x) << "row " << r.row;
    EXPECT_EQ(Fixed5(p.y), r.y) << "row " << r.row;
    EXPECT_EQ(p.x, r.exact_x) << "row " << r.row;
    EXPECT_EQ(p.y, r.exact_y) << "row " << r.row;
  }
}

TEST(Transformations, ShiftsThatVanish) {
  CMolodensky_To_WGS84 identity(Wgs84Ellipsoid(), 0, 0, 0);
  // With equal ellipsoids and no translation each term of the shift is zero, so the points below
  // must come back exactly, not just nearly.
  EXPECT_EQ(identity.da(), 0);
  EXPECT_EQ(identity.de2(), 0);
  for (point_t p : {point_t{10, 50}, point_t{-170.25f, -33.5f}, point_t{0, 0}}) {
    point_t q = p;
    identity.Transform(q);
    EXPECT_EQ(q.x, p.x);
    EXPECT_EQ(q.y, p.y);
  }
  // WGS 72 shifts only along the axis: longitudes stay.
  for (point_t p : {point_t{10, 50}, point_t{-120, -45}}) {
    point_t q = p;
    DatumTable()[65].transformation->Transform(q);
    EXPECT_EQ(q.x, p.x);
    // The shift is northward in both hemispheres: latitude 50 grows, and -45 moves towards the
    // equator.
    EXPECT_GT(q.y, p.y);
  }
  // At (0, 0) a shift along z moves north by dz / M radians.
  CMolodensky_To_WGS84 up(Wgs84Ellipsoid(), 0, 0, 100);
  point_t q = {0, 0};
  up.Transform(q);
  // The meridian's radius of curvature at the equator, a * (1 - e2), is about 6335439 m, so 100 m
  // are 0.0000158 radians or about 0.000904 degrees.
  double m = Wgs84Ellipsoid().a * (1 - Wgs84Ellipsoid().e2);
  EXPECT_EQ(q.x, 0);
  EXPECT_NEAR(q.y, 100 / m * 180 / 3.14159265358979323846, 1e-9);
}

TEST(Transformations, NoLongitudeShiftAtThePoles) {
  // cos(90 degrees) in single precision is 4e-8, not 0: dividing by it threw the longitude
  // thousands of degrees away.
  const CTransformationBase *forms[] = {DatumTable()[9].transformation, DatumTable()[50].transformation,
                                        DatumTable()[60].transformation};
  for (const CTransformationBase *t : forms) {
    for (float lat : {90.0f, -90.0f}) {
      point_t p = {25, lat};
      t->Transform(p);
      EXPECT_EQ(p.x, 25);
      EXPECT_NEAR(p.y, lat, 0.01);
    }
    // Just off the pole the shift is still made: 100 m of a circle 1.1 km round.
    point_t p = {25, 89.99f};
    t->Transform(p);
    EXPECT_NE(p.x, 25);
    // At 0.01 degrees from the pole the parallel has a radius of about 1.1 km, so 100 m along it
    // turn the longitude by about 5 degrees, within the 10 allowed.
    EXPECT_NEAR(p.x, 25, 10);
  }
}

}  // namespace
