// The page names keep their texts, and the list pages the prefixes the
// keys tell them apart by.
#include <gtest/gtest.h>

#include <string_view>

#include "common/pages.h"
#include "common/text.h"

namespace kv::test {
namespace {

// Pins the exact text behind each page constant, then the prefix relations between those texts.
// Latest, HeardLog and Digis begin with ListPrefix, and PositionsJust begins with Positions, while
// the other names tried begin with neither. Renaming a page therefore has to satisfy both tests.
TEST(PagesTest, NamesKeepTheirTexts) {
  const struct {
    std::string_view name;
    const char* text;
  } cases[] = {
      {page::Map, "MAP"},                {page::Other, "OTHR"},             {page::View, "VIEW"},
      {page::Via, "VIA"},                {page::Doze, "DOZ"},               {page::Bulletins, "BLTNS"},
      {page::Positions, "POSITS"},       {page::PositionsJust, "POSITS-J"}, {page::ListPrefix, "LS"},
      {page::Latest, "LSL"},             {page::HeardLog, "LSH"},           {page::Digis, "LSD"},
      {page::All, "ALL"},                {page::DxMessages, "DXmsgs"},      {page::Help, "HELP"},
      {page::HelpNew, "HELPNEW"},        {page::DigiPaths, "DIGipath"},     {page::Messages, "MSGS"},
      {page::Mail, "MAIL"},              {page::Telemetry, "TLM"},          {page::Replay, "none"},
  };
  // A string_view compares with a C string by content, so a wrong letter or a change of case fails
  // here.
  for (const auto& c : cases) EXPECT_EQ(c.name, c.text);
}

TEST(PagesTest, ListPagesShareTheirPrefixes) {
  for (std::string_view name : {page::Latest, page::HeardLog, page::Digis})
    EXPECT_TRUE(StartsWith(name, page::ListPrefix)) << name;
  // "POSITS-J" also passes a prefix test for "POSITS", so telling the two pages apart takes the
  // whole name.
  EXPECT_TRUE(StartsWith(page::PositionsJust, page::Positions));
  for (std::string_view name :
       {page::Map, page::Other, page::View, page::Via, page::Doze, page::All, page::DxMessages, page::Bulletins})
    EXPECT_FALSE(StartsWith(name, page::ListPrefix) || StartsWith(name, page::Positions)) << name;
}

}  // namespace
}  // namespace kv::test
