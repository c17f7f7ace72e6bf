// Colour tags in label texts, and how texts break into lines.
#include <gtest/gtest.h>

#include "platform/ui/ColorTags.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"

using engine::Color;
using ui::TextRun;

namespace {

const Color kBase{0.5f, 0.5f, 0.5f, 1};
const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1};

// Ten pixels a byte.
float Measure(std::string_view text) { return 10.0f * static_cast<float>(text.size()); }

// Joins the pieces of each line, so the line-break cases need not care where a colour change
// splits the text.
std::vector<std::string> Texts(const std::vector<ui::TextLine>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    std::string text;
    for (const auto& p : line.pieces) text += p.text;
    out.push_back(text);
  }
  return out;
}

}  // namespace

// The tags take six or eight hex digits in either case, the last two of eight being alpha: 80
// gives 128 / 255. Closing returns to the enclosing colour, so c after the nested b is red again.
// A rejected opening tag leaves its closing tag as text too, and an empty run is dropped.
TEST(ColorTags, TagsColourTheirRunsAndAnythingMalformedStaysText) {
  const Color itemName{184 / 255.f, 78 / 255.f, 0, 1};
  struct {
    const char* text;
    std::vector<TextRun> want;
  } cases[] = {
      {"plain", {{"plain", kBase}}},
      {"<color=#ff0000>red</color> rest", {{"red", kRed}, {" rest", kBase}}},
      {"LVL 2 <COLOR=#B84E00FF>Sword</COLOR>", {{"LVL 2 ", kBase}, {"Sword", itemName}}},
      {"<color=#ff0000>a<color=#00ff00>b</color>c</color>d", {{"a", kRed}, {"b", kGreen}, {"c", kRed}, {"d", kBase}}},
      {"<color=#ff000080>half</color>", {{"half", {1, 0, 0, 128 / 255.f}}}},
      {"<color=#ff0000>never closed", {{"never closed", kRed}}},
      {"<color=#ff0000></color>", {}},
      {"<color=red>x</color>", {{"<color=red>x</color>", kBase}}},
      {"a</color>b", {{"a</color>b", kBase}}},
      {"<color=#ff0000 cut", {{"<color=#ff0000 cut", kBase}}},
      {"1 < 2 <color=#00FF00>ok</color>", {{"1 < 2 ", kBase}, {"ok", kGreen}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ui::ParseColorTags(c.text, kBase), c.want);
  }
}

TEST(ColorTags, APlayerReadsTheLabelWithoutItsTags) {
  ui::Label label;
  label.SetText("LVL 3 <COLOR=#B84E00FF>Sword</COLOR>\n<color=#ff0000>drops</color> <b>");
  // Only the colour tags go; the line break and the unrelated b tag stay.
  EXPECT_EQ(label.plainText(), "LVL 3 Sword\ndrops <b>");
}

// Width 0 means no limit, and text that fits exactly stays whole: 11 bytes * 10 = 110. At width
// 35, "a b" takes 30 and adding " c" would make 50, so the line breaks and the space there is
// dropped. A word wider than the limit is not split, nor is abcd where its colour changes.
TEST(TextLayout, LinesBreakAtLineBreaksAndBetweenWordsThatDoNotFit) {
  const auto runs = [](const char* text) { return ui::ParseColorTags(text, kBase); };
  struct {
    const char* text;
    float width;
    std::vector<std::string> want;
  } cases[] = {
      {"hello world", 0, {"hello world"}},
      {"hello world", 110, {"hello world"}},
      {"hello world", 60, {"hello", "world"}},
      {"a b c d", 35, {"a b", "c d"}},
      {"a\n\nb", 0, {"a", "", "b"}},
      {"abcdefghij xy", 50, {"abcdefghij", "xy"}},
      {"ab<color=#ff0000>cd</color> ef", 45, {"abcd", "ef"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Texts(ui::BreakLines(runs(c.text), c.width, Measure)), c.want);
  }
}

TEST(TextLayout, PiecesKeepTheirColourAndPlace) {
  const auto lines = ui::BreakLines(ui::ParseColorTags("ab<color=#ff0000>cd</color> ef", kBase), 0, Measure);
  ASSERT_EQ(lines.size(), 1u);
  const auto& p = lines[0].pieces;
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].text, "ab");
  EXPECT_EQ(p[1].text, "cd");
  EXPECT_EQ(p[1].color, kRed);
  // Pieces follow one another by measured width: ab takes 20, cd another 20, and the third keeps
  // its leading space, 30 more, for 70 in all.
  EXPECT_FLOAT_EQ(p[1].x, 20);
  EXPECT_EQ(p[2].text, " ef");
  EXPECT_FLOAT_EQ(p[2].x, 40);
  EXPECT_FLOAT_EQ(lines[0].width, 70);
}
