#include "formats/file_type_table.h"

#include "formats/file_types.h"
#include "formats/garmin/img_loader.h"
#include "formats/garmin/tdb_loader.h"
#include "formats/wtr/ms_exporters.h"
#include "formats/wtr/minor_loaders.h"
#include "formats/wtr/ms_loaders.h"
#include "formats/wtr/ozi_loaders.h"
#include "formats/polish/txt_loader.h"
#include "formats/polish/txt_saver.h"

// Each format adds its factory declaration here and its row below, at its place in the order.

namespace {
file_type_t records[17];
}

void RegisterBuiltInFileTypes() {
  // Registration order: IMG, RGN, TDB, GDB export, GDB loader, GPX, TKL, MPS export, MPS loader,
  // OziExplorer track, route and waypoint, PCX5 track, waypoint and route, Polish loader, Polish
  // saver. Searches then ask PCX5 before OziExplorer for .wpt and .rte, and find each loader
  // before its exporter.
  int n = 0;
  auto add = [&](loader_factory_t loader, saver_factory_t saver, const char16_t *key, const char16_t *extensions,
                 const char16_t *text, uint8_t default_save, uint8_t export_only, uint8_t wtr) {
    RegisterFileType(&records[n++], loader, saver, key, extensions, text, default_save, export_only, wtr);
  };
  add(CreateGarminImgLoader, nullptr, u"garmin-img", u"img", u"Garmin MapSource map (*.img)", 0, 0, 0);
  add(CreateGarminRgnLoader, nullptr, u"garmin-rgn", u"rgn", u"Garmin MapSource POI map (*.rgn)", 0, 0, 0);
  add(CreateGarminTdbLoader, nullptr, u"garmin-tdb", u"tdb", u"Garmin MapSource map index (*.tdb)", 0, 0, 0);
  add(nullptr, CreateGdbExport, u"garmin-gdb", u"gdb", u"Garmin GPS database (*.gdb)", 0, 1, 1);
  add(CreateGdbLoader, nullptr, u"garmin-gdb", u"gdb", u"Garmin GPS database (*.gdb)", 0, 0, 1);
  add(CreateGpxLoader, nullptr, u"topografix-gpx", u"gpx", u"GPS eXchange format (*.gpx)", 0, 0, 1);
  add(CreateTklLoader, nullptr, u"holux-tkl", u"tkl", u"Holux MapShow305 tracks (*.tkl)", 0, 0, 1);
  add(nullptr, CreateMpsExport, u"garmin-mps", u"mps", u"Garmin MapSource file (*.mps)", 0, 1, 1);
  add(CreateMpsLoader, nullptr, u"garmin-mps", u"mps", u"Garmin MapSource file (*.mps)", 0, 0, 1);
  add(CreateOziPltLoader, nullptr, u"ozi-plt", u"plt", u"OziExplorer track (*.plt)", 0, 0, 1);
  add(CreateOziRteLoader, nullptr, u"ozi-rte", u"rte", u"OziExplorer routes (*.rte)", 0, 0, 1);
  add(CreateOziWptLoader, nullptr, u"ozi-wpt", u"wpt", u"OziExplorer waypoints (*.wpt)", 0, 0, 1);
  add(CreatePCX5TrkLoader, nullptr, u"garmin-pcx5-trk", u"trk", u"PCX5 tracks (*.trk)", 0, 0, 1);
  add(CreatePCX5WptLoader, nullptr, u"garmin-pcx5-wpt", u"wpt", u"PCX5 waypoints (*.wpt)", 0, 0, 1);
  add(CreatePCX5RteLoader, nullptr, u"garmin-pcx5-rte", u"rte", u"PCX5 routes (*.rte)", 0, 0, 1);
  add(CreateTxtLoader, nullptr, u"polish", u"mp;txt", u"Polish format (*.mp;*.txt)", 1, 0, 0);
  add(nullptr, CreateTxtSaver, u"polish", u"mp;txt", u"Polish format (*.mp;*.txt)", 1, 0, 0);
}
