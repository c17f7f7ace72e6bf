#pragma once
// Turns a line renderer's points into coloured triangles in world space: one quad per segment,
// mitred joins (capped so sharp turns stay tidy), an optional round end, and width and colour
// interpolated by length. Points that repeat the one before add nothing.
#include "platform/render/GlowMesh.h"
#include "platform/render/LineRenderer.h"

namespace render {

// Appends the line to `out` (with the renderer's "_Color" tint applied); returns whether it
// drew anything.
bool BuildLineStrip(const LineRenderer& line, GlowMesh& out);

}  // namespace render
