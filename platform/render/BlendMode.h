#pragma once
// How a renderer's colour meets what is already drawn.
namespace render {

enum class BlendMode {
  Alpha,     // covers by its alpha (the usual)
  Additive,  // adds its colour times its alpha: light, glows, trails; never darkens
};

}  // namespace render
