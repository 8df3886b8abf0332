// What the remote view serves besides the screen: the station table.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// The position table as JSON: the table's size and count, the map view,
// and one object per station (call, latitude and longitude in decimal
// degrees with east positive, symbol table and code, course, speed, the
// time heard and the comment).
std::string StationsJson(const Kivo& k);
// Publishes the table to the remote view when a browser waits for it.
void WebStep(Kivo& k);

}  // namespace kv
