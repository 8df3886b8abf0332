#include "reports/grid_squares.h"

namespace kv {

void parseGdSq(Kivo&, const std::string&, int, int, std::string& posText, std::string& comment) {
  posText.clear();
  comment.clear();
}
void PlotCapGrid(Kivo&) {}
void PlotGridSquares(Kivo&) {}

}  // namespace kv
