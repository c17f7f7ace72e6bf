/*
 * Builds the label once on start from the translated phrase and the service's name.
 */
#include "game/ui/SocialLoadingText.h"

#include "game/core/Translator.h"
#include "platform/signin/SignInService.h"

void SocialLoadingText::Start() {
  if (text) text->SetText(Translator::TranslateText("signingInTo") + " " + signin::SignInService::DisplayName());
}
