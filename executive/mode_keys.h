// The keys that switch how the station runs or what the screen shows:
// net control, the status lines, QRT, dozing, set-up, the path viewer,
// and the notices refreshed after every key.
#pragma once

namespace kv {

struct Kivo;

inline constexpr const char* kNetControlNotice =
    " ***  CAUTION!  NETCON is enabled!  You control ALL POSITS!  (^N to cancel)  ***";

// Ctrl-N: net control on (asking the cycle period) or off.
void NetControlKey(Kivo& k);
// Tab: the mode line (and the flag line) drawn again.
void ModeLineKey(Kivo& k);
// F6: transmission suspended or resumed.
void QrtKey(Kivo& k);
// F10: the screen dozes; pressed while dozing, the LATEST screen.
void DozeKey(Kivo& k);
// Alt-S: the SETUP menu and what its answer asks for.
void SetupKey(Kivo& k);
// U: UNPROTO.sys in the text viewer, then the digipeater path.
void UnprotoKey(Kivo& k);
// Alt-E: erase the bulletins, on the bulletin page only.
void EraseBulletinsKey(Kivo& k);
// Alt-F: the DX-spot filter, then the ALL list.
// Alt-A: the call areas of the prefix table on the map page, the spot
// list on the others.
void DxAltAKey(Kivo& k);
void DxFilterKey(Kivo& k);

// After every key: the net-control and new-bulletin notices.
void RefreshNotices(Kivo& k);
// The net-control caution on the bottom line while net control is on,
// put back over whatever the screen showed there since (a received
// station's line); not on a blanked screen.
void NetControlNotice(Kivo& k);
// Off the map every station is shown again.
void ResetShowJust(Kivo& k);

}  // namespace kv
