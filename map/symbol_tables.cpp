// The drawing strings of the bold glyphs and the symbol picker's menus.
#include "map/symbols.h"

namespace kv {

namespace {

// Digits 0-9, the plus (10), the letters A-J (11-20) and the diagonal
// cross (21). The digit and letter strings switch to black themselves so
// they show over the filled shape they are drawn on.
constexpr const char* kGlyphs[kGlyphCount] = {
    "c0bm-3,-2er3fd3gl3hu2",
    "c0u3ged5rl2",
    "c0bm-3,-2er3fgm-4,2dr5",
    "c0bm-3,-2er3fglrfdgl3h",
    "c0bm+1,-3g5r6bm-1,-2d3",
    "c0bm+2,-3l5d2r4fdgl3h",
    "c0bm+2,-2hl3gd3fr3ehl3",
    "c0bm-2,-2ur5g4d",
    "c0bul2her3fgl3gdfr3euh",
    "c0bm-3,1fr3eu3hl3gfr4",
    "nl4nr4nu4nd4",
    "c0bm-3,+2u3e2f2d3bm-4,-2c0r3",
    "c0bm-3,+2u5r3fgl3r3fdgl3",
    "c0bm+1,-2hl2gd3fr2e",
    "c0bm-3,+1u4r3fd3gl3",
    "c0bm+1,-3l4d5r4bm-1,-3l2",
    "c0bm+1,-3l4d5u2r3",
    "c0bm+1,-2hl2gd3fr2eul",
    "c0bm+1,-3d5u3l4u2d5",
    "c0bm-1,0u3rl2rd5rl2r",
    "c0bm+1,-3l2r2ld5l3hu",
    "ne4nf4ng4nh4",
};

}  // namespace

// Returns the drawing string of a bold glyph. The index is the table position: digit '7' is 7, the
// plus is 10, and a letter is its ASCII code less 54, so 'A' (65) gives 11 and 'J' (74) gives 20.
// The diagonal cross is 21. DrawSymbolOn relies on this order, so entries can't be moved without
// changing its arithmetic.
const char* GlyphString(int index) {
  // An index outside the table gives an empty string, so a caller that appends it to a pen command
  // draws nothing.
  if (index < 0 || index >= kGlyphCount) return "";
  return kGlyphs[index];
}

// Each item holds a key, a symbol code and a submenu. A submenu of -1 marks a leaf whose code is
// the answer; otherwise the number is a position in this list and the code is empty. Inserting or
// reordering menus therefore means renumbering the items that point to them. For example M, V, L,
// C goes through menus 0, 3, 4 and 5 and ends at code "C". Keys must be unique within a menu,
// because SymbolPicker keeps the last match.
const std::vector<SymbolMenu>& SymbolMenus() {
  // Menu numbers: 0 top, 1 buildings, 2 special, 3 mobiles, 4 vehicles,
  // 5 letters, 6 objects, 7 packet, 8 weather, 9 precip, 10 storms,
  // 11 visibility.
  static const std::vector<SymbolMenu> menus = {
      {"SYMBOLS:  Bldings, DF, Fire, Mobiles, Objects, Packet, Special, WX",
       {{'B', "", 1}, {'D', "\\", -1}, {'F', ":", -1}, {'M', "", 3}, {'O', "", 6}, {'P', "", 7},
        {'S', "", 2}, {'W', "", 8}}},
      {"BUILDINGS:  FireDept, Hospital, Lighthouse, QTH, School, Yagi-qth",
       {{'F', "d", -1}, {'H', "h", -1}, {'L', "L", -1}, {'Q', "-", -1}, {'S', "K", -1}, {'Y', "y", -1}}},
      {"SPECIAL:  Ant, Buoy, IOTA, Milepost, School, VorTac",
       {{'A', "r", -1}, {'B', "N", -1}, {'I', "i", -1}, {'M', "m", -1}, {'S', "K", -1}, {'V', "V", -1}}},
      {"MOBILES:  Air Balloon Helo Jet biKe Orbiting Pwrboat Rail Sail Vehicls...",
       {{'A', "'", -1}, {'B', "O", -1}, {'H', "X", -1}, {'J', "^", -1}, {'K', "b", -1}, {'O', "S", -1},
        {'P', "s", -1}, {'R', "=", -1}, {'S', "Y", -1}, {'V', "", 4}}},
      {"VEHICLES:  Amblnce, Bus, Car, Firetrk, Jeep, LETTERS, Police, RV, Truck, Van",
       {{'A', "a", -1}, {'B', "U", -1}, {'C', ">", -1}, {'F', "f", -1}, {'J', "j", -1}, {'L', "", 5},
        {'P', "P", -1}, {'R', "R", -1}, {'T', "k", -1}, {'V', "v", -1}}},
      {"SELECT VEHICLE LETTER between A - J",
       {{'A', "A", -1}, {'B', "B", -1}, {'C', "C", -1}, {'D', "D", -1}, {'E', "E", -1}, {'F', "F", -1},
        {'G', "G", -1}, {'H', "H", -1}, {'I', "I", -1}, {'J', "J", -1}}},
      {"OBJECTs: 0-9, Area, Bars, Circle, Dot, Hump, J, Kross, Quake, U, X, Z",
       {{'0', "0", -1}, {'1', "1", -1}, {'2', "2", -1}, {'3', "3", -1}, {'4', "4", -1}, {'5', "5", -1},
        {'6', "6", -1}, {'7', "7", -1}, {'8', "8", -1}, {'9', "9", -1}, {'A', "l", -1}, {'B', "!", -1},
        {'C', "o", -1}, {'D', "/", -1}, {'H', ")", -1}, {'J', ",", -1}, {'K', "+", -1}, {'Q', "Q", -1},
        {'U', "u", -1}, {'X', ".", -1}, {'Z', "z", -1}}},
      {"PACKET TYPES:  BBS, Digi, Gate, Mbox, Node, Portable, QTH, TcpIp, dXcluster",
       {{'B', "[", -1}, {'D', "#", -1}, {'G', "&", -1}, {'M', "]", -1}, {'N', "x", -1}, {'P', ";", -1},
        {'Q', "-", -1}, {'T', "}", -1}, {'X', "%", -1}}},
      {"WEATHER:  Precip>, Storms>, Visibility>, NWSstn, WXstn",
       {{'P', "", 9}, {'S', "", 10}, {'V', "", 11}, {'N', "W", -1}, {'W', "_", -1}}},
      {"PRECIP:  BlowingSnow, Drizzle, slEEt, FreezingRain, Rain, Snow 'shwr *shwr",
       {{'B', "B", -1}, {'D', "D", -1}, {'E', "e", -1}, {'F', "F", -1}, {'R', "\"", -1}, {'S', "*", -1},
        {'\'', "I", -1}, {'*', "G", -1}}},
      {"STORMS:  Advisry, Floods, Gale, Hurricane, Lightng, torNado, Tstorm",
       {{'A', "<", -1}, {'F', "w", -1}, {'G', "g", -1}, {'H', "@", -1}, {'L', "J", -1}, {'N', "t", -1},
        {'T', "T", -1}}},
      {"VISIBILITY:  Cloudy, Dust, Fog, Haze, smoKe, PartlyCdy, Sunny",
       {{'C', "(", -1}, {'D', "S", -1}, {'F', "{", -1}, {'H', "H", -1}, {'K', "E", -1}, {'P', "p", -1},
        {'S', "$", -1}}},
  };
  // The list is built on the first call and lives until the program ends, so callers may hold the
  // reference. One code can be reached by several routes: "B" is both vehicle letter B and blowing
  // snow, and the weather symbol option decides at drawing time which picture appears.
  return menus;
}

}  // namespace kv
