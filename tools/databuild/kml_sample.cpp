/*
 * Holds the sample KML document as one raw string literal and packs it into a KMZ archive whose
 * single entry, doc.kml, is that document. Coordinates follow KML's longitude, latitude, altitude
 * order. The points either clamp to the ground with altitude 0 or give absolute metres. The flight
 * is a closed ring of thirteen coordinates that alternates between 5600 and 5800 m and ends where
 * it starts.
 */
#include "kml_sample.h"

#include "zip_writer.h"

namespace databuild {

std::string SampleKml()
{
    // The literal starts right after the opening delimiter, so the XML declaration is the first
    // thing in the file, as XML requires. The text is UTF-8 as written (Chungará), matching its
    // declaration. tessellate lets the ground-clamped drive follow the terrain between its
    // vertices.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2">
<Document>
  <name>KML sample file</name>
  <Snippet>Points and lines around Putre, northern Chile</Snippet>
  <description>A small KML document to try the Open file window with: two places on the ground, a volcano summit at its height, a drive and a flight.</description>
  <Placemark>
    <name>Putre</name>
    <description>Town of the Arica y Parinacota region at 3500 m, at the foot of the Taapaca volcano.</description>
    <Point>
      <altitudeMode>clampToGround</altitudeMode>
      <coordinates>-69.56071,-18.19821,0</coordinates>
    </Point>
  </Placemark>
  <Placemark>
    <name>Parinacota summit</name>
    <description>Stratovolcano on the border with Bolivia, 6348 m.</description>
    <Point>
      <altitudeMode>absolute</altitudeMode>
      <coordinates>-69.15,-18.17,6348</coordinates>
    </Point>
  </Placemark>
  <Placemark>
    <name>Lago Chungará</name>
    <description>One of the highest lakes in the world, at about 4500 m.</description>
    <Point>
      <altitudeMode>clampToGround</altitudeMode>
      <coordinates>-69.17,-18.25,0</coordinates>
    </Point>
  </Placemark>
  <Placemark>
    <name>Drive to Lago Chungará</name>
    <description>From Putre east across the Altiplano to the lake.</description>
    <LineString>
      <tessellate>1</tessellate>
      <coordinates>
        -69.56071,-18.19821,0 -69.53000,-18.21500,0 -69.47000,-18.21000,0
        -69.40000,-18.20000,0 -69.33000,-18.19000,0 -69.26000,-18.20000,0
        -69.20000,-18.22000,0 -69.17000,-18.24000,0
      </coordinates>
    </LineString>
  </Placemark>
  <Placemark>
    <name>Flight around Taapaca</name>
    <description>A loop around the volcano at 5600 to 5800 m.</description>
    <LineString>
      <altitudeMode>absolute</altitudeMode>
      <coordinates>
        -69.45030,-18.10425,5600 -69.45875,-18.07425,5800 -69.48186,-18.05229,5600
        -69.51342,-18.04425,5800 -69.54498,-18.05229,5600 -69.56809,-18.07425,5800
        -69.57654,-18.10425,5600 -69.56809,-18.13425,5800 -69.54498,-18.15621,5600
        -69.51342,-18.16425,5800 -69.48186,-18.15621,5600 -69.45875,-18.13425,5800
        -69.45030,-18.10425,5600
      </coordinates>
    </LineString>
  </Placemark>
</Document>
</kml>
)";
}

std::string SampleKmz()
{
    // One name and content pair per archive entry; the name doc.kml is the entry a KMZ reader
    // opens first.
    return ZipArchive({{"doc.kml", SampleKml()}});
}

}  // namespace databuild
