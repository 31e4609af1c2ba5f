/*
 * Turns a constant list of datum definitions into rows with ready transformation objects and finds
 * those objects by name. The first request for the table builds it: each definition goes through a
 * maker that picks a class by the row's method, and the result is stored beside the names and the
 * ellipsoid. Later requests share the same rows, so an object handed out by the name search stays
 * owned by the table and must not be deleted by its receiver. A null object is a normal result for
 * a datum whose method is `none`.
 */
#include "geodesy/datum_table.h"

#include <new>

#include "foundation/out_of_memory.h"

// Shifts are the published three-parameter sets; the two seven-parameter rows carry their own
// shifts here only for display, their classes hold the full sets.
const datum_def_t kDatumDefs[kDatumCount] = {
    {u"Adindan", u"Adindan", kClarke1880, datum_method_t::molodensky, -162.0f, -12.0f, 206.0f},
    {u"Arc 1950", u"Arc 1950", kClarke1880, datum_method_t::molodensky, -143.0f, -90.0f, -294.0f},
    {u"Arc 1960", u"Arc 1960", kClarke1880, datum_method_t::molodensky, -160.0f, -8.0f, -300.0f},
    {u"Australian Geodetic 1966", u"Australian Geodetic 1966", kAustralianNational, datum_method_t::molodensky, -133.0f, -48.0f, 148.0f},
    {u"Australian Geodetic 1984", u"Australian Geodetic 1984", kAustralianNational, datum_method_t::molodensky, -134.0f, -48.0f, 149.0f},
    {u"Austrian", u"Austrian", kBessel1841, datum_method_t::molodensky, 594.0f, 84.0f, 471.0f},
    {u"CH-1903", u"CH-1903", kBessel1841, datum_method_t::molodensky, 674.0f, 15.0f, 405.0f},
    {u"Campo Inchauspe", u"Campo Inchauspe", kInternational1924, datum_method_t::molodensky, -148.0f, 136.0f, 90.0f},
    {u"Djakarta (Batavia)", u"Djakarta (Batavia)", kBessel1841, datum_method_t::molodensky, -377.0f, 681.0f, -50.0f},
    {u"European 1950", u"European 1950", kInternational1924, datum_method_t::molodensky, -87.0f, -98.0f, -121.0f},
    {u"European 1950 France", u"European 1950 (Mean France)", kHayford1909, datum_method_t::molodensky, -87.0f, -96.0f, -120.0f},
    {u"European 1950 Spain, Portugal", u"European 1950 (Spain and Portugal)", kInternational1924, datum_method_t::molodensky, -84.0f, -107.0f, -120.0f},
    {u"European 1979", u"European 1979", kInternational1924, datum_method_t::molodensky, -86.0f, -98.0f, -119.0f},
    {u"Easter Island 1967", u"Easter Island 1967", kInternational1924, datum_method_t::molodensky, 211.0f, 147.0f, 111.0f},
    {u"Egypt", u"Egypt", kInternational1924, datum_method_t::molodensky, -130.0f, -117.0f, -151.0f},
    {u"Finland Hayford", u"Finland Hayford", kInternational1924, datum_method_t::molodensky, -78.0f, -231.0f, -97.0f},
    {u"Geodetic Datum 1949 NZ", u"Geodetic Datum 1949", kInternational1924, datum_method_t::molodensky, 84.0f, -22.0f, 209.0f},
    {u"Hermannskogel", u"Hermannskogel", kBessel1841, datum_method_t::molodensky, 653.0f, -212.0f, 449.0f},
    {u"Hong Kong 1963", u"Hong Kong 1963", kInternational1924, datum_method_t::molodensky, -156.0f, -271.0f, -189.0f},
    {u"Indian Bangladesh", u"Indian Bangladesh", kEverestIndia1830, datum_method_t::molodensky, 282.0f, 726.0f, 254.0f},
    {u"Indian India and Nepal", nullptr, kEverestIndia1956, datum_method_t::molodensky, 295.0f, 736.0f, 257.0f},
    {u"Indian 1954 Thailand", u"Indian Thailand", kEverestIndia1830, datum_method_t::molodensky, 217.0f, 823.0f, 299.0f},
    {u"Indian 1960 Vietnam (near 16N)", nullptr, kEverestIndia1830, datum_method_t::molodensky, 198.0f, 881.0f, 317.0f},
    {u"Israeli", u"Israeli", kClarke1880Palestine, datum_method_t::molodensky, -235.0f, -85.0f, 264.0f},
    {u"Ireland 1965", u"Ireland 1965", kModifiedAiry, datum_method_t::molodensky, 506.0f, -122.0f, 611.0f},
    {u"Liberia 1964", u"Liberia 1964", kClarke1880, datum_method_t::molodensky, -90.0f, 40.0f, 88.0f},
    {u"Luzon Mindanao", u"Luzon Mindanao", kClarke1866, datum_method_t::molodensky, -133.0f, -79.0f, -72.0f},
    {u"Luzon Philippines", u"Luzon Philippines", kClarke1866, datum_method_t::molodensky, -133.0f, -77.0f, -51.0f},
    {u"NAD 27 Alaska", u"NAD27 Alaska", kClarke1866, datum_method_t::molodensky, -5.0f, 135.0f, 172.0f},
    {u"NAD 27 Bahamas", u"NAD27 Bahamas", kClarke1866, datum_method_t::molodensky, -4.0f, 154.0f, 178.0f},
    {u"NAD 27 Canada", u"NAD27 Canada", kClarke1866, datum_method_t::molodensky, -10.0f, 158.0f, 187.0f},
    {u"NAD 27 Canal Zone", u"NAD27 Canal Zone", kClarke1866, datum_method_t::molodensky, 0.0f, 125.0f, 201.0f},
    {u"NAD 27 Caribbean", u"NAD27 Caribbean", kClarke1866, datum_method_t::molodensky, -7.0f, 152.0f, 178.0f},
    {u"NAD 27 Central", u"NAD27 Central", kClarke1866, datum_method_t::molodensky, 0.0f, 125.0f, 194.0f},
    {u"NAD 27 CONUS", u"NAD27 CONUS", kClarke1866, datum_method_t::molodensky, -8.0f, 160.0f, 176.0f},
    {u"NAD 27 Cuba", u"NAD27 Cuba", kClarke1866, datum_method_t::molodensky, -9.0f, 152.0f, 178.0f},
    {u"NAD 27 Greenland", u"NAD27 Greenland", kClarke1866, datum_method_t::molodensky, 11.0f, 114.0f, 195.0f},
    {u"NAD 27 Mexico", u"NAD27 Mexico", kClarke1866, datum_method_t::molodensky, -12.0f, 130.0f, 190.0f},
    {u"NAD 27 San Salvador", u"NAD27 San Salvador", kClarke1866, datum_method_t::molodensky, 1.0f, 140.0f, 165.0f},
    {u"NAD 83", u"NAD83", kGrs80, datum_method_t::none, 0.0f, 0.0f, 0.0f},
    {u"Nahrwn Masirah Ilnd", u"Nahrwn Masirah Ilnd", kClarke1880, datum_method_t::molodensky, -247.0f, -148.0f, 369.0f},
    {u"Nahrwn Saudi Arabia", u"Nahrwn Saudi Arabia", kClarke1880, datum_method_t::molodensky, -231.0f, -196.0f, 482.0f},
    {u"Nahrwn United Arab", u"Nahrwn United Arab", kClarke1880, datum_method_t::molodensky, -249.0f, -156.0f, 381.0f},
    {u"NGO 48", u"NGO1948", kBessel1841Norway, datum_method_t::molodensky, 315.0f, -217.0f, 528.0f},
    {u"Norsk", u"Norsk", kBessel1841Norway, datum_method_t::molodensky, 278.0f, 93.0f, 474.0f},
    {u"North Sahara 1959", nullptr, kClarke1880, datum_method_t::molodensky, -186.0f, -93.0f, 310.0f},
    {u"Oman", u"Oman", kClarke1880, datum_method_t::molodensky, -346.0f, -1.0f, 224.0f},
    {u"Puerto Rico", u"Puerto Rico", kClarke1866, datum_method_t::molodensky, 11.0f, 72.0f, -101.0f},
    {u"OSGB 36", u"Ord Srvy Grt Britn", kAiry1830, datum_method_t::molodensky, 375.0f, -111.0f, 431.0f},
    {u"Potsdam Rauenberg DHDN", u"Potsdam Rauenberg DHDN", kBessel1841, datum_method_t::molodensky, 606.0f, 23.0f, 413.0f},
    {u"Pulkovo 1942 (GOST R 51794-2001)", u"Pulkovo 1942 (1)", kKrasovsky1940, datum_method_t::pulkovo42, 23.92f, -141.27f, -80.9f},
    {u"Pulkovo 1942 Hungary", u"Pulkovo 1942 HUN", kKrasovsky1940, datum_method_t::molodensky, 28.0f, -121.0f, -77.0f},
    {u"Pulkovo 1942 Poland", u"Pulkovo 1942 POL", kKrasovsky1940, datum_method_t::molodensky, 23.74f, -123.83f, -81.81f},
    {u"Pulkovo 1942 Czechoslovakia", u"Pulkovo 1942 CZH", kKrasovsky1940, datum_method_t::molodensky, 26.0f, -121.0f, -78.0f},
    {u"Pulkovo 1942 Latvia", u"Pulkovo 1942 LAT", kKrasovsky1940, datum_method_t::molodensky, 24.0f, -124.0f, -82.0f},
    {u"Pulkovo 1942 Kazakhstan", u"Pulkovo 1942 KAZ", kKrasovsky1940, datum_method_t::molodensky, 15.0f, -130.0f, -84.0f},
    {u"Pulkovo 1942 Albania", u"Pulkovo 1942 ALB", kKrasovsky1940, datum_method_t::molodensky, 24.0f, -130.0f, -92.0f},
    {u"Pulkovo 1942 Romania", u"Pulkovo 1942 ROM", kKrasovsky1940, datum_method_t::molodensky, 28.0f, -121.0f, -77.0f},
    {u"Qatar National", u"Qatar National", kInternational1924, datum_method_t::molodensky, -128.0f, -283.0f, 22.0f},
    {u"Rome 1940", u"Rome 1940", kInternational1924, datum_method_t::molodensky, -225.0f, -65.0f, 9.0f},
    {u"RT90", u"RT 90", kBessel1841, datum_method_t::rt90, 414.10553f, 41.32655f, 603.0582f},
    {u"S-JTSK", u"S-JTSK", kBessel1841, datum_method_t::molodensky, 589.0f, 76.0f, 480.0f},
    {u"South American 1969", u"South American 1969", kSouthAmerican1969, datum_method_t::molodensky, -57.0f, 1.0f, -41.0f},
    {u"South Asia", u"South Asia", kModifiedFischer1960, datum_method_t::molodensky, 7.0f, -10.0f, -26.0f},
    {u"Tokyo", u"Tokyo", kBessel1841, datum_method_t::molodensky, -128.0f, 481.0f, 664.0f},
    {u"WGS 72", u"WGS 72", kWgs72, datum_method_t::molodensky, 0.0f, 0.0f, 5.0f},
    {u"WGS 84", u"WGS 84", kWgs84, datum_method_t::none, 0.0f, 0.0f, 0.0f},
    {u"Yacare", u"Yacare", kInternational1924, datum_method_t::molodensky, -155.0f, 171.0f, 37.0f},
    {u"Zanderij", u"Zanderij", kInternational1924, datum_method_t::molodensky, -265.0f, 120.0f, -358.0f},
};

// Gives the caller a new object to own, or null. Null has two meanings: the method is `none`, or
// memory ran out, since the nothrow form of new returns null instead of throwing. BuildDatumTable
// tells them apart by the method.
CTransformationBase *MakeDatumTransformation(const datum_def_t &def) {
  // Looked up before the switch, so a row needs a valid ellipsoid index even when its method does
  // not use `e`.
  const ellipsoid_t &e = EllipsoidTable()[def.ellipsoid];
  switch (def.method) {
    case datum_method_t::none:
      return nullptr;
    case datum_method_t::molodensky:
      // Here the row's own numbers count: for Tokyo the object gets Bessel 1841 with -128, 481 and
      // 664.
      return new (std::nothrow) CMolodensky_To_WGS84(e, def.dx, def.dy, def.dz);
    case datum_method_t::pulkovo42:
      // Takes nothing from the row: editing the shifts or the ellipsoid of a pulkovo42 row in
      // kDatumDefs does not reach this object. The same holds for rt90.
      return new (std::nothrow) CPulkovo42_To_WGS84();
    case datum_method_t::rt90:
      return new (std::nothrow) CRT90_To_WGS84();
  }
  // Reached for a method without a case above. The switch has no default label, so a compiler can
  // warn about a forgotten enumerator; until it has a case, its row gets null and building the
  // table throws.
  return nullptr;
}

// All or nothing: it returns kDatumCount filled rows in the order of kDatumDefs, or deletes what
// it made and throws. `make` must return objects that plain delete can free, and null only for
// `none` or on failure.
std::array<datum_t, kDatumCount> BuildDatumTable(transformation_maker_t make) {
  // The braces set each pointer to null, so the cleanup can run over the whole array: rows not yet
  // reached hold null, and deleting null does nothing.
  std::array<datum_t, kDatumCount> rows{};
  try {
    for (size_t i = 0; i < kDatumCount; ++i) {
      const datum_def_t &def = kDatumDefs[i];
      CTransformationBase *t = make(def);
      // From here on the array holds the object, so the cleanup finds it if a later row fails. The
      // row points into the ellipsoid table instead of copying from it, so that table must stay in
      // place as long as the rows are used.
      rows[i] = {def.display_name, def.lookup_name, &EllipsoidTable()[def.ellipsoid], t};
      // Null is accepted for `none`, as in the WGS 84 and NAD 83 rows. The size reported is that
      // of CHelmert_To_WGS84, whatever class the row asked for.
      if (!t && def.method != datum_method_t::none) throw COutOfMemory(sizeof(CHelmert_To_WGS84), 0);
    }
  } catch (...) {
    // The rows made so far belong to a table that will never exist.
    for (datum_t &row : rows) delete row.transformation;
    // Passes on the same exception, whether it came from the check above or from `make`.
    throw;
  }
  // The array does not free the objects when it is destroyed, and a copy of it shares the same
  // pointers.
  return rows;
}

// The static is built on the first call. C++ makes other threads wait meanwhile, and if the build
// throws, the static stays unbuilt and the next call tries again.
const std::array<datum_t, kDatumCount> &DatumTable() {
  // Its objects live as long as the process.
  static const std::array<datum_t, kDatumCount> table = BuildDatumTable();
  return table;
}

namespace {

// Exact comparison, case and blanks included; neither pointer may be null.
bool SameText(const char16_t *a, const char16_t *b) {
  for (;; ++a, ++b) {
    // Also catches a text that ends early: for «NAD27» and «NAD27 Cuba» the zero differs from the
    // blank, so neither pointer runs past its end.
    if (*a != *b) return false;
    if (!*a) return true;
  }
}

}  // namespace

// Matches the lookup name, not the display name: «NAD27 Cuba» is found, «NAD 27 Cuba» is not.
// `transformation` is written on a match and otherwise left as it was, also for a null name.
bool FindDatumByName(const char16_t *name, CTransformationBase *&transformation) {
  if (!name) return false;
  // Neither alias is a lookup name in the table, so without this line both would be unknown. They
  // lead to the row with the pulkovo42 method.
  if (SameText(name, u"Pulkovo 1942 (2)") || SameText(name, u"Pulkovo 1942")) name = u"Pulkovo 1942 (1)";
  for (const datum_t &row : DatumTable()) {
    // Some rows, such as North Sahara 1959, have no lookup name and cannot be found here. The null
    // test must come first because SameText reads through the pointer.
    if (row.lookup_name && SameText(row.lookup_name, name)) {
      // Can be null with a true result: «WGS 84» and «NAD83» have no transformation. The return
      // value, not the pointer, tells whether the name is known.
      transformation = row.transformation;
      return true;
    }
  }
  return false;
}
