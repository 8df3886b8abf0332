// Help screens and the text viewer.
#pragma once

#include <string>

namespace kv {

struct Kivo;

// ?, F1: the help menu.
void HelpMenu(Kivo& k);
// Up/Down while the on-screen help is shown.
void ScrollHelp(Kivo& k, int entries);
// A text file on a scrolling page.
void TextViewer(Kivo& k, const std::string& file, int mode);

}  // namespace kv
