// Help screens and the text viewer.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// ?, F1: the help menu.
void HelpMenu(Kivo& k);
// Help answer H: the one-page key summary; it stays until the next key.
void KeySummary(Kivo& k);
// Help answer N: HELPNEW.sys framed as the new users' page, until a key.
void NewUserHelp(Kivo& k);
// The three-line key list in the top-left corner from entry HelpIndex
// (wrapping round the 33 entries); nothing while HelpIndex is 0.
void OnScreenHelp(Kivo& k);
// Up/Down while the on-screen help is shown: moves HelpIndex by entries
// and shows the list there.
void ScrollHelp(Kivo& k, int entries);
// A text file on a scrolling page.
void TextViewer(Kivo& k, const std::string& file, int mode);

}  // namespace kv
