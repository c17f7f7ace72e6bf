#include "platform/signin/SignInService.h"

#include <cstdlib>

#include "platform/engine/Log.h"

namespace signin {
namespace {

std::string userId, userName;
bool signedIn = false;

}  // namespace

bool SignInService::IsSignedIn() { return signedIn; }
const std::string& SignInService::UserId() { return userId; }
const std::string& SignInService::UserName() { return userName; }

void SignInService::SignIn(std::function<void(bool)> done) {
  engine::Debug::LogWarning("sign-in: no account service is configured; staying signed out");
  if (done) done(false);
}

std::string SignInService::DisplayName() {
  if (const char* name = std::getenv("DRAVO_SIGNIN_NAME"); name && *name) return name;
  return "Dravo Online";
}

void SignInService::Reset() {
  signedIn = false;
  userId.clear();
  userName.clear();
}

}  // namespace signin
