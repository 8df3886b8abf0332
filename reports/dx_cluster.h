// DX-cluster spots, announcements, talk lines and the cluster mail directory.
#pragma once

#include <string>
#include <vector>

namespace kv {

struct Kivo;
struct PrefixRow;

// Parses a DX-cluster line from a received packet (DX mode).
void ParseDxCluster(Kivo& k, const std::string& line);
// Offers a cluster mail-directory line ("Z " at line columns 46-47);
// true when it was taken.
bool ReadMailDirectory(Kivo& k, const std::string& line);
// Sorts the cluster mail list into descending order (quiet channel).
void SortDxMail(Kivo& k);
// Alt-A: the spot list.
void DxSpotList(Kivo& k);
// Alt-F: the spot filter.
void DxSpotFilter(Kivo& k);
// Prints every prefix of the prefix table at its place on the map.
void PrefixMap(Kivo& k);

// The prefix-table key of a spotted call: "#" + call area for United
// States calls, "*" + call area for Canadian ones, else the call's first
// 9 characters (so for Guantanamo Bay's KG4 calls with two letters).
// areaDigit: the character the call area is read from.
std::string PrefixKey(const std::string& call, char areaDigit);
// The row of the table for a key (the last row not above it), -1 when none.
int LookUpPrefix(const std::vector<PrefixRow>& table, const std::string& key);
// Reads the rows of a dxcalls.dat text (until "END"); bad rows are skipped
// and counted in ignored.
std::vector<PrefixRow> ParsePrefixTable(const std::vector<std::string>& lines, int& ignored);
// Loads SYSTEM\dxcalls.dat once; false when it is missing.
bool LoadPrefixTable(Kivo& k);
// Whether a spot of mhz megahertz passes filter (0 ALL, 1 HF, 2 VHF).
bool SpotPassesFilter(int filter, double mhz);
// The CW announcement of a spot line.
std::string SpotMorseText(const std::string& spot, bool withFrequency);

}  // namespace kv
