/*
 * Generates a regular grid map as Polish-format text, together with a list of the objects in it,
 * and compiles that text with mkgmap. GenerateMp writes text and list from the same objects, so a
 * test can compare what it decodes from the compiled image with the list. CompileWithMkgmap works
 * through files in a folder and gives back the image bytes, or nothing when a step fails.
 */
#include "formats/garmin/mp_generator.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace trova_test {

namespace {

// Points hold longitude first, but the text wants latitude first: 10.005, 45.005 is written as
// (45.00500,10.00500).
std::string Coordinates(const std::vector<std::pair<double, double>> &points) {
  std::string out;
  char buffer[64];
  for (const auto &[lon, lat] : points) {
    snprintf(buffer, sizeof buffer, "%s(%.5f,%.5f)", out.empty() ? "" : ",", lat, lon);
    out += buffer;
  }
  return out;
}

}  // namespace

generated_map_t GenerateMp(uint32_t id, int columns, int rows) {
  generated_map_t map;
  map.id = id;
  char buffer[256];
  snprintf(buffer, sizeof buffer,
           "[IMG ID]\r\nID=%u\r\nName=Generated map\r\nCodePage=1252\r\nLevels=2\r\nLevel0=24\r\nLevel1=22\r\n"
           "Zoom0=0\r\nZoom1=1\r\n[END-IMG ID]\r\n\r\n",
           id);
  map.mp_text = buffer;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // Cells of 0.01 degrees; no three points of an object on one line, none closer than 0.001.
      const double lat = 45.0 + 0.01 * row, lon = 10.0 + 0.01 * column;
      // Type 0x6401 is type 0x64 with sub-type 0x01. Row and column in the label make every
      // object's label unique.
      generated_object_t point{0, 0x6401, "Punkt " + std::to_string(row) + "-" + std::to_string(column), {}};
      point.points = {{lon + 0.005, lat + 0.005}};
      generated_object_t line{1, 0x06, "Stra\xdf" "e " + std::to_string(row) + "-" + std::to_string(column), {}};
      line.points = {{lon + 0.001, lat + 0.001}, {lon + 0.004, lat + 0.003}, {lon + 0.007, lat + 0.002},
                     {lon + 0.008, lat + 0.005}};
      generated_object_t area{2, 0x17, "Park " + std::to_string(row) + "-" + std::to_string(column), {}};
      area.points = {{lon + 0.001, lat + 0.006}, {lon + 0.002, lat + 0.009}, {lon + 0.005, lat + 0.008},
                     {lon + 0.004, lat + 0.006}};
      // The kind also picks the section name, so it has to stay within 0 to 2.
      for (const generated_object_t *o : {&point, &line, &area}) {
        static const char *const kSections[3] = {"POI", "POLYLINE", "POLYGON"};
        snprintf(buffer, sizeof buffer, "[%s]\r\nType=0x%x\r\nLabel=%s\r\nData0=", kSections[o->kind],
                 static_cast<unsigned>(o->type), o->label.c_str());
        map.mp_text += buffer;
        // Appended directly to the text, so the coordinate list is not limited by the size of the
        // buffer.
        map.mp_text += Coordinates(o->points) + "\r\n[END]\r\n\r\n";
        map.objects.push_back(*o);
      }
    }
  }
  return map;
}

std::vector<uint8_t> CompileWithMkgmap(const generated_map_t &map, const std::string &folder) {
  if (std::system("command -v mkgmap >/dev/null 2>&1") != 0) return {};
  const std::string quoted = "'" + folder + "'";
  if (std::system(("rm -rf " + quoted + " && mkdir -p " + quoted).c_str()) != 0) return {};
  {
    // The inner scope closes the file, so its content is written out before mkgmap reads it.
    // Binary mode keeps line ends and CP1252 bytes unchanged.
    std::ofstream mp(folder + "/map.mp", std::ios::binary);
    mp << map.mp_text;
  }
  // The map name also names the output file, which is read back below.
  const std::string name = std::to_string(map.id);
  const std::string command = "cd " + quoted + " && mkgmap --output-dir=. --mapname=" + name +
                              " --description='Generated map' --code-page=1252 --lower-case --no-tdbfile map.mp"
                              " >mkgmap.log 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  // If the file cannot be opened, the iterators yield nothing and the result is empty, as for the
  // failures above.
  std::ifstream image(folder + "/" + name + ".img", std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
}

}  // namespace trova_test
