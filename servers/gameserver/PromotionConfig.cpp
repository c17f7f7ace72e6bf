/*
 * Turns the promotions file into a checked PromotionConfig and answers lookups and the rotation
 * from it. LoadPromotionConfig parses the text, then ReadLists reads the apps before the
 * promotions, because each promotion is checked against the apps already read. A bad value makes
 * its reader return false with the error text already set, and the failure passes up to the
 * loader. Choose and the promotion server rely on these checks, for example that weights are at
 * least 1 and that a promoted bundle id belongs to a listed app.
 */
#include "servers/gameserver/PromotionConfig.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "platform/json/Document.h"

namespace gameserver {
namespace {

// Reads fields of one JSON object into variables that already hold their defaults: an absent
// optional field returns true and leaves the variable as it was. `where` starts each error, as in
// "promotions[2].weight: must be a number". The object is held by reference, so the JSON value
// must outlive the reader.
struct Reader {
  const json::Value& object;
  std::string where;
  std::string* error;

  bool Fail(const std::string& key, const std::string& what) {
    *error = where + "." + key + ": " + what;
    return false;
  }
  bool Text(const char* key, std::string* out, bool required = false) {
    const json::Value* v = object.Find(key);
    if (!v) return !required || Fail(key, "is missing");
    if (!v->IsString()) return Fail(key, "must be a string");
    *out = v->AsString();
    return true;
  }
  template <class T>
  bool Number(const char* key, T* out, double low, double high) {
    // The range is checked on the double before the cast, so low and high must themselves fit T.
    // An integer T also refuses 1.5, while a double field takes both 1 and 1.5.
    const json::Value* v = object.Find(key);
    if (!v) return true;
    if (!v->IsNumber() || v->AsDouble() < low || v->AsDouble() > high)
      return Fail(key, "must be a number from " + json::Write(json::Value(low)) + " to " + json::Write(json::Value(high)));
    if constexpr (std::is_integral_v<T>) {
      if (!v->IsInt()) return Fail(key, "must be a whole number");
    }
    *out = static_cast<T>(v->AsDouble());
    return true;
  }
  bool TextList(const char* key, std::vector<std::string>* out) {
    const json::Value* v = object.Find(key);
    if (!v) return true;
    if (!v->IsArray()) return Fail(key, "must be a list of bundle ids");
    for (const json::Value& item : v->Items()) {
      if (!item.IsString()) return Fail(key, "must be a list of bundle ids");
      out->push_back(item.AsString());
    }
    return true;
  }
};

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Goes by the leading bytes, not the file name. An empty result means neither format, which
// ReadPicture turns into an error; an empty file ends there too.
std::string PictureType(const std::string& bytes) {
  if (bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0) return "image/png";
  if (bytes.size() > 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0) return "image/jpeg";
  return {};
}

bool ReadApp(const json::Value& v, int i, PromotedApp* app, std::string* error) {
  if (!v.IsObject()) return *error = "apps[" + std::to_string(i) + "] must be an object", false;
  Reader r{v, "apps[" + std::to_string(i) + "]", error};
  if (!r.Number("appId", &app->appId, 1, std::numeric_limits<int>::max()) || !r.Text("bundleId", &app->bundleId, true) ||
      !r.Text("appleId", &app->appleId))
    return false;
  // The range starts at 1, so 0 can only be the default left by an absent field.
  if (app->appId == 0) return r.Fail("appId", "is missing");
  return true;
}

// The chain stops at the first bad field, so one error is reported. The show counts pass through a
// double, and 9e15 lies below 2^53, up to which a double holds each whole number exactly.
bool ReadLayout(Reader& r, Promotion* p) {
  return r.Number("verticalOrientation", &p->verticalOrientation, -1, 1) &&
         r.Number("horizontalOrientation", &p->horizontalOrientation, -1, 1) &&
         r.Number("offsetX", &p->offsetX, -100000, 100000) && r.Number("offsetY", &p->offsetY, -100000, 100000) &&
         r.Number("relativeScreenSizeX", &p->relativeScreenSizeX, 1, 100000) &&
         r.Number("relativeScreenSizeY", &p->relativeScreenSizeY, 1, 100000) &&
         r.Number("adSizeX", &p->adSizeX, 1, 100000) && r.Number("adSizeY", &p->adSizeY, 1, 100000) &&
         r.Number("lifeTime", &p->lifeTime, 1, 86400) && r.Number("cooldown", &p->cooldown, 0, 30 * 86400) &&
         r.Number("scaleAnimationMinScale", &p->scaleAnimationMinScale, 0, 10) &&
         r.Number("scaleAnimationMaxScale", &p->scaleAnimationMaxScale, 0, 10) &&
         r.Number("scaleAnimationSpeed", &p->scaleAnimationSpeed, 0, 100) && r.Number("weight", &p->weight, 1, 1000000) &&
         r.Number("minShowCount", &p->minShowCount, 0, 9e15) && r.Number("maxShowCount", &p->maxShowCount, 0, 9e15);
}

bool ReadPicture(Reader& r, const std::filesystem::path& dir, Promotion* p) {
  if (!r.Text("picture", &p->picturePath) || !r.Text("pictureUrl", &p->pictureUrl)) return false;
  // Equal emptiness means that both were given or neither was.
  if (p->picturePath.empty() == p->pictureUrl.empty()) return r.Fail("picture", "give either \"picture\" or \"pictureUrl\"");
  if (!p->pictureUrl.empty()) {
    if (!p->pictureUrl.starts_with("http://") && !p->pictureUrl.starts_with("https://"))
      return r.Fail("pictureUrl", "must be an http or https address");
    return true;
  }
  const std::filesystem::path file = dir / p->picturePath;
  std::optional<std::string> bytes = ReadFile(file);
  if (!bytes) return r.Fail("picture", "cannot read " + file.string());
  p->pictureType = PictureType(*bytes);
  if (p->pictureType.empty()) return r.Fail("picture", file.string() + " is neither PNG nor JPEG");
  // Bytes are set only for a picture file, so the server can tell such promotions from those with
  // a pictureUrl by pictureBytes being non-empty.
  p->pictureBytes = std::move(*bytes);
  return true;
}

bool ReadPromotion(const json::Value& v, int i, const std::filesystem::path& dir, const PromotionConfig& c,
                   Promotion* p, std::string* error) {
  if (!v.IsObject()) return *error = "promotions[" + std::to_string(i) + "] must be an object", false;
  Reader r{v, "promotions[" + std::to_string(i) + "]", error};
  if (!r.Text("promote", &p->promote, true) || !r.TextList("showIn", &p->showIn) || !ReadLayout(r, p) ||
      !ReadPicture(r, dir, p))
    return false;
  if (!c.AppByBundle(p->promote)) return r.Fail("promote", "\"" + p->promote + "\" is not one of the apps");
  for (const std::string& app : p->showIn)
    if (!c.AppByBundle(app)) return r.Fail("showIn", "\"" + app + "\" is not one of the apps");
  if (p->scaleAnimationMaxScale < p->scaleAnimationMinScale)
    return r.Fail("scaleAnimationMaxScale", "must not be below scaleAnimationMinScale");
  if (p->maxShowCount < p->minShowCount) return r.Fail("maxShowCount", "must not be below minShowCount");
  return true;
}

bool ReadLists(const json::Value& doc, const std::filesystem::path& dir, PromotionConfig* c, std::string* error) {
  const json::Value* apps = doc.Find("apps");
  const json::Value* promotions = doc.Find("promotions");
  if ((apps && !apps->IsArray()) || (promotions && !promotions->IsArray()))
    return *error = "\"apps\" and \"promotions\" must be lists", false;
  std::set<std::string> bundles;
  std::set<int> ids;
  for (std::size_t i = 0; apps && i < apps->Size(); ++i) {
    PromotedApp app;
    if (!ReadApp((*apps)[i], static_cast<int>(i), &app, error)) return false;
    if (!bundles.insert(app.bundleId).second || !ids.insert(app.appId).second)
      return *error = "apps[" + std::to_string(i) + "]: its appId or bundleId is taken already", false;
    c->apps.push_back(app);
  }
  std::set<std::string> promoted;
  // A bad entry ends the load instead of being skipped, so a promotion's index equals its place in
  // the file's list. The picture links use that index.
  for (std::size_t i = 0; promotions && i < promotions->Size(); ++i) {
    Promotion p;
    if (!ReadPromotion((*promotions)[i], static_cast<int>(i), dir, *c, &p, error)) return false;
    if (!promoted.insert(p.promote).second)
      return *error = "promotions[" + std::to_string(i) + "]: \"" + p.promote + "\" is promoted twice", false;
    c->promotions.push_back(std::move(p));
  }
  return true;
}

}  // namespace

// The pointer leads into `apps`, so it is valid only while that vector stays unchanged.
const PromotedApp* PromotionConfig::AppByBundle(const std::string& bundleId) const {
  for (const PromotedApp& app : apps)
    if (app.bundleId == bundleId) return &app;
  return nullptr;
}

const PromotedApp* PromotionConfig::AppById(int appId) const {
  for (const PromotedApp& app : apps)
    if (app.appId == appId) return &app;
  return nullptr;
}

const Promotion* PromotionConfig::PromotionOf(int adAppId) const {
  const PromotedApp* app = AppById(adAppId);
  if (!app) return nullptr;
  for (const Promotion& p : promotions)
    if (p.promote == app->bundleId) return &p;
  return nullptr;
}

const Promotion* PromotionConfig::Choose(const std::string& bundleId, std::int64_t adShowCount) const {
  std::vector<const Promotion*> eligible;
  std::int64_t total = 0;
  for (const Promotion& p : promotions) {
    // The count limits are inclusive: with minShowCount 0 and maxShowCount 10, count 10 still
    // qualifies and 11 does not.
    if (p.promote == bundleId || adShowCount < p.minShowCount || adShowCount > p.maxShowCount) continue;
    if (!p.showIn.empty() && std::find(p.showIn.begin(), p.showIn.end(), bundleId) == p.showIn.end()) continue;
    eligible.push_back(&p);
    total += p.weight;
  }
  if (eligible.empty()) return nullptr;
  // The eligible weights are laid end to end and the count picks a place among them. With weights
  // 2 and 1 the total is 3: counts 0 and 1 give the first, count 2 has 2 taken off and gives the
  // second with slot 0, and count 3 starts over. The total is not zero, as loading keeps weights
  // at 1 or more.
  std::int64_t slot = adShowCount % total;
  for (const Promotion* p : eligible) {
    if (slot < p->weight) return p;
    slot -= p->weight;
  }
  return eligible.back();
}

bool LoadPromotionConfig(const std::string& path, PromotionConfig* config, std::string* error) {
  std::optional<std::string> text = ReadFile(path);
  if (!text) return *error = "cannot read the promotions file " + path, false;
  std::string parseError;
  json::Value doc = json::Parse(*text, &parseError);
  if (!parseError.empty() || !doc.IsObject()) {
    *error = path + ": " + (parseError.empty() ? "expected a JSON object" : parseError);
    return false;
  }
  // Filled apart from *config, so a failed load leaves the caller's configuration as it was.
  // Trailing slashes come off publicUrl because picture links add their own.
  PromotionConfig c;
  Reader top{doc, "promotions file", error};
  if (!top.Text("listen", &c.listen) || !top.Text("publicUrl", &c.publicUrl) ||
      !ReadLists(doc, std::filesystem::path(path).parent_path(), &c, error)) {
    *error = path + ": " + *error;
    return false;
  }
  while (!c.publicUrl.empty() && c.publicUrl.back() == '/') c.publicUrl.pop_back();
  *config = std::move(c);
  return true;
}

}  // namespace gameserver
