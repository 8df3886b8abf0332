// Hooking a station, its details on the bottom rows and the ring on the
// map, the command menu of the POSITIONS page, Find and the station alarm.
#pragma once

namespace kv {

struct Kivo;

// The details of PList entry index on the bottom rows, and a ring around
// it on the map (" Hooked " when it is the hooked station, " Cursr@ "
// otherwise).
void ShowStation(Kivo& k, int index);
// Hooks PList entry index and shows its details.
void HookStation(Kivo& k, int index);
// Enter on the map: hooks the station nearest the cursor (Enter on the
// hooked one unhooks it).
void HookAtCursor(Kivo& k);
// Enter on the POSITIONS page: "CMDS: Alarm, Delete, Edit, HOME, Kill,
// Move, Track, UPlink, #Mark" on the line under the marker.
void StationMenu(Kivo& k);
// Kill: an own live object becomes killed and is announced at once.
void KillObject(Kivo& k, int index);
// D with a hooked station; true when something was removed.
bool KillOrDeleteHooked(Kivo& k);
// OPERATIONS Find: a station by callsign (a prefix will do) or a place by
// "[" + grid locator.
void FindStation(Kivo& k);
// The station alarm on each housekeeping pass: the beep while raised, and
// the alarm station shown once.
void StationAlarmStep(Kivo& k);

}  // namespace kv
