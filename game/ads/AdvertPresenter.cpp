/*
 * Registers itself with the advertising network on waking and forwards its show, refresh and hide
 * calls, ignoring them without a panel.
 */
#include "game/ads/AdvertPresenter.h"

#include "platform/ads/HouseAdNetwork.h"

void AdvertPresenter::Awake() { ads::HouseAdNetwork::SetPresenter(engine::Ref<ads::AdPresenter>(this)); }

void AdvertPresenter::ShowAdvert(const ads::AdView& view) {
  if (panel) panel->Show(view);
}

void AdvertPresenter::RefreshAdvert(const ads::AdView& view) {
  if (panel) panel->Refresh(view);
}

void AdvertPresenter::HideAdvert() {
  if (panel) panel->Hide();
}
