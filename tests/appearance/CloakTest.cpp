// The cape: colours, lengths and widths, and how its chain follows the figure.
#include <set>

#include "FigureFixture.h"
#include "platform/engine/Time.h"
#include "platform/render/LineRenderer.h"

namespace {

engine::Color Rgb(float r, float g, float b) { return {r, g, b, 1}; }

// Distinct points of the cape's line.
size_t DistinctPoints(const render::LineRenderer& line) {
  std::set<std::pair<float, float>> seen;
  for (const engine::Vec3& p : line.positions()) seen.insert({p.x, p.y});
  return seen.size();
}

}  // namespace

// Showcase figures stand twice as large as the fighting one; their capes must hang as far down
// the figure and be as wide, not shrink to the collar.
TEST_F(FigureTest, ALargerFigureWearsAsMuchLargerACape) {
  // Builds a dressed figure at the given scale; the two stand at x = -3 and x = 3.
  auto drop = [&](float scale, float x) {
    auto& figure = engine::GameObject::Create("Showcase");
    figure.transform().SetPosition({x, 0, 0});
    figure.transform().SetLocalScale({scale, scale, 1});
    auto& anim = figure.AddComponent<skeleton::SkeletonAnimation>();
    EXPECT_TRUE(anim.Load("Skeletons/Fighter"));
    Dresser& d = DressedFigure::Build(figure, anim, true);
    Frames(1);
    EXPECT_TRUE(d.ToggleCloak(true, &ItemById("cape14")));
    return &d;
  };
  Dresser* small = drop(1, -3);
  Dresser* large = drop(2, 3);
  // The capes get a second's worth of frames to fall into place before they are measured.
  Frames(60);
  // Height of the line's first point above its last, so a cape hanging down gives a positive
  // number.
  auto hang = [](Dresser* d) {
    const render::LineRenderer& line = *d->cloak->lineRenderer;
    return line.GetPosition(0).y - line.GetPosition(line.positionCount() - 1).y;
  };
  EXPECT_GT(hang(small), 0.5f);
  // The larger cape must hang twice as far, within a tenth of the smaller one's drop, since the
  // chains come to rest by moving. The widths below are not a matter of motion and get a much
  // tighter tolerance.
  EXPECT_NEAR(hang(large), 2 * hang(small), 0.1f * hang(small));
  EXPECT_NEAR(large->cloak->lineRenderer->endWidth, 2 * small->cloak->lineRenderer->endWidth, 1e-4f);
}

TEST_F(FigureTest, CapeColoursFromOneTwoOrMoreEntries) {
  struct ColourCase {
    std::vector<std::string> colors;
    engine::Color start, end;
  };
  const engine::Color red = Rgb(1, 0, 0), blue = Rgb(0, 0, 1);
  const ColourCase kCases[] = {
      {{"#FF0000"}, red, red},
      {{"#ff0000", "blue"}, red, blue},
      {{"Red", "#00FF00", "#0000FF"}, red, red},  // three or more: the first at both ends
      {{"#0000FF80"}, {0, 0, 1, 128 / 255.f}, {0, 0, 1, 128 / 255.f}},
      {{"#F00", "nonsense"}, red, engine::Color::clear()},
      {{"#GG0000"}, engine::Color::clear(), engine::Color::clear()},
  };
  Dresser& d = Figure();
  // All cases run on one figure, so an entry that cannot be read has to overwrite the previous
  // case's colour with clear rather than leave it standing. Three-digit codes are accepted (#F00
  // is red), and a fourth pair of digits is the alpha: 80 gives 128/255.
  for (const ColourCase& c : kCases) {
    SCOPED_TRACE(c.colors[0]);
    d.SetCloakColor(c.colors);
    EXPECT_EQ(d.cloak->lineRenderer->startColor, c.start);
    EXPECT_EQ(d.cloak->lineRenderer->endColor, c.end);
    EXPECT_EQ(d.cloak->cloakSprite->color, c.start) << "the collar takes the first colour";
  }
}

TEST_F(FigureTest, CapeLengthsAndWidths) {
  struct LengthCase {
    int code, last;
    float endWidth;  // at a multiplier of 1
  };
  // Codes outside 1 to 3, here 0 and -4, behave like code 3.
  const LengthCase kCases[] = {{1, 6, 0.5f}, {2, 8, 1 / 3.f}, {3, 9, 1 / 1.5f}, {0, 9, 1 / 1.5f}, {-4, 9, 1 / 1.5f}};
  Dresser& d = Figure();
  Cloak& cape = *d.cloak;
  for (float multiplier : {1.0f, 2.0f}) {
    cape.lengthMultiplier = multiplier;
    for (const LengthCase& c : kCases) {
      SCOPED_TRACE(c.code);
      cape.SetLength(c.code);
      // The multiplier scales the widths and leaves the last node alone: code 1 at a multiplier of
      // 2 still ends at node 6, while its widths go from 0.26 and 0.5 to 0.52 and 1.
      EXPECT_EQ(cape.length, c.last);
      EXPECT_FLOAT_EQ(cape.lineRenderer->startWidth, 0.26f * multiplier);
      EXPECT_FLOAT_EQ(cape.lineRenderer->endWidth, c.endWidth * multiplier);
    }
  }
  // Worn: length code 2 draws 9 distinct points through the first nine nodes, then repeats.
  cape.lengthMultiplier = 1;
  ASSERT_TRUE(d.ToggleCloak(true, &ItemById("cape7")));
  Frames(30);
  EXPECT_EQ(DistinctPoints(*cape.lineRenderer), 9u);
  // Nodes 0 to 8 give the nine distinct points; the line's later positions repeat node 8 so that
  // nothing is drawn beyond it.
  EXPECT_EQ(cape.lineRenderer->GetPosition(9), cape.lineRenderer->GetPosition(8));
  const engine::Vec3 node8 = cape.nodes[8]->transform().position();
  // The point takes x and y from the node but its depth from the cape.
  EXPECT_EQ(cape.lineRenderer->GetPosition(9), engine::Vec3(node8.x, node8.y, cape.z));
}

TEST_F(FigureTest, CapeHangsUnderTheHeadAndTrailsBehindTheFacing) {
  Dresser& d = Figure("Showcase", 2);
  ASSERT_TRUE(d.ToggleCloak(true, &ItemById("cape12")));
  Cloak& cape = *d.cloak;
  for (bool left : {false, true}) {
    SCOPED_TRACE(left ? "facing left" : "facing right");
    d.anim->SetFlip(left);
    Frames(90);
    // Sign of the facing. Multiplying an x difference by it makes "behind" negative both ways, so
    // one set of checks serves left and right.
    const float f = left ? -1.0f : 1.0f;
    EXPECT_EQ(cape.transform().localScale().x, f);
    const skeleton::Bone* head = d.anim->Pose()->FindBone("Head");
    // The cape hangs 0.05 behind the head bone and 0.1 below it, measured in the skeleton's own
    // units and then carried into the world, so the offset grows with the figure.
    const engine::Vec3 anchor = d.anim->transform().TransformPoint({head->worldX - 0.05f * f, head->worldY - 0.1f, 0});
    EXPECT_NEAR((cape.transform().position() - anchor).Length(), 0, 1e-4f);
    // Each node rests 0.1 below the one it follows and behind it, against the facing.
    for (size_t i = 1; i < cape.nodes.size(); ++i) {
      const engine::Vec3 p = cape.nodes[i]->transform().position(), q = cape.nodes[i - 1]->transform().position();
      EXPECT_NEAR(p.y - q.y, -0.1f, 0.01f) << "node " << i;
      // A single link may lean forward by less than 0.05; the check on the whole chain below is
      // what demands that the end trails.
      EXPECT_LT((p.x - q.x) * f, 0.05f) << "node " << i;
    }
    const float drift = cape.nodes.back()->transform().position().x - cape.nodes[0]->transform().position().x;
    EXPECT_LT(drift * f, -0.05f) << "the cape's end trails behind the fighter";
  }
}

TEST_F(FigureTest, CapeMovesInGameTime) {
  Dresser& d = Figure();
  ASSERT_TRUE(d.ToggleCloak(true, &ItemById("cape1")));
  Cloak& cape = *d.cloak;
  Frames(60);
  CloakPart& node = *cape.nodes[3];
  // The move comes before the pause so that the nodes are away from their rest points; a cape
  // already at rest would hold still even if the pause did nothing.
  d.gameObject().transform().SetPosition({1, 0, 0});  // the fighter dashes
  engine::Time::SetTimeScale(0);
  Frames(1);
  const engine::Vec3 frozen = node.transform().position();
  Frames(20);
  EXPECT_EQ(node.transform().position(), frozen) << "a pause freezes the cape";
  engine::Time::SetTimeScale(1);
  Frames(1);
  EXPECT_NE(node.transform().position(), frozen);
  // A long frame puts every node straight on its rest point.
  Frames(1, 1.f / 30);
  EXPECT_NEAR((node.transform().position() - node.Target()).Length(), 0, 1e-4f);
}

TEST_F(FigureTest, CapeOffWithoutColours) {
  Dresser& d = Figure();
  ASSERT_TRUE(d.ToggleCloak(true, &ItemById("cape5")));
  EXPECT_TRUE(CapeShown(d));
  EXPECT_TRUE(d.ToggleCloak(true, &ItemById("cape0")));
  EXPECT_FALSE(CapeShown(d)) << "the empty cape hides it";
  // Put back on first, so that the hiding checked below comes from the false and not from the
  // empty cape before it. The item passed along with false makes no difference.
  d.ToggleCloak(true, &ItemById("cape5"));
  d.ToggleCloak(false, &ItemById("cape5"));
  EXPECT_FALSE(CapeShown(d));
}
