/*
 * Asks on the prompt row and waits for the operator. The typed questions all go through Ask and
 * differ only in how they read its answer, while WaitKey polls the keyboard itself.
 */
#include "editor/prompts.h"

#include "common/text.h"
#include "editor/draw.h"

namespace kv {

std::string Ask(Planko& p, const std::string& question) {
  Prompt(p, " " + question + " ");
  return ReadAnswer(p.con);
}

std::string AskUpper(Planko& p, const std::string& question) { return Upper(Trim(Ask(p, question))); }

double AskNumber(Planko& p, const std::string& question) { return Val(Ask(p, question)); }

// Only the first letter counts: "no" refuses, a blank answer agrees.
bool AskYes(Planko& p, const std::string& question) { return Left(AskUpper(p, question), 1) != "N"; }

// The key that ends the wait is consumed, and one already waiting ends it at once. A stop request
// is looked at before the keyboard.
bool WaitKey(Planko& p) {
  while (!StopRequested(p.con)) {
    if (!p.io.keyboard.ReadKey().empty()) return true;
    WaitStep(p.con);
  }
  return false;
}

void Refuse(Planko& p, const std::string& message) {
  Beep(p.con, Alert::Warning);
  Prompt(p, message);
}

std::string RefusalText(EditResult result) {
  switch (result) {
    case EditResult::XIsZero: return "X=0!!!";
    case EditResult::OffTheGrid: return " Off the map's grid: a point must lie within 32767 units of the origin";
    case EditResult::PointsFull: return " MAP FULL: no room for more than 18000 points";
    case EditResult::NamesFull: return " MAP FULL: no room for more than 1900 feature names";
    case EditResult::LabelsFull: return " MAP FULL: no room for more than 398 labels";
    case EditResult::NoPoint: return " No point here: begin a feature with ALT-N";
    // An empty text, so the caller has no message to show.
    case EditResult::BadColour: return "";
    case EditResult::NotFound: return "None found!";
    case EditResult::Done: return "";
  }
  return "";
}

}  // namespace kv
