#pragma once
// The shop popup "ShopPopup" (its own canvas, kept across scene loads): the jades counter, the
// free-jades card with "FreeJadesButton" and its availability line, and "CloseButton"; its
// ShopManager sits on the child "ShopManager".
class ShopPopupTemplate {
 public:
  static void Build();
};
