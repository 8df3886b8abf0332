#include "stations/lists.h"

namespace kv {

void ShowPositionList(Kivo&) {}
void ShowAllList(Kivo&) {}
void ShowDigipeaterPage(Kivo&) {}
void ShowHeardLog(Kivo&) {}
void ShowLatestList(Kivo&) {}
void ShowViewPage(Kivo&) {}
void RefreshViewPage(Kivo&) {}
void ListPage(Kivo&, int) {}
void ListHomeSelect(Kivo&) {}
void MoveListSelection(Kivo&, int, int) {}
void ListCommands(Kivo&) {}
void ListLineUpdate(Kivo&, const std::string&, const std::string&) {}

}  // namespace kv
