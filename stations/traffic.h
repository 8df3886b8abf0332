// Other stations' traffic: the messages between them (and DX talk lines)
// kept in TrafficRing for the MAIL page.
#pragma once

#include <string>
#include <vector>

namespace kv {

struct Kivo;
struct StationTables;

// Stores text (the information from the addressee's colon on) from
// sender to addressee in the next ring slot, unless the same text is held
// already; a MAIL page that is up shows it at once.
void StoreTraffic(Kivo& k, const std::string& sender, const std::string& addressee, const std::string& text);
// The ring's lines in the order they came, oldest first, trailing blanks off.
std::vector<std::string> TrafficOldestFirst(const StationTables& t);
// T: the MAIL page.
void ShowTrafficPage(Kivo& k);

}  // namespace kv
