#pragma once
// A frame's drawing measured without a GPU: a hidden window's software renderer makes the textures
// and clears the target, and the geometry goes to a recorder that keeps only its size, as a GPU
// driver would be handed it. (Copying every call's vertices, as an upload does, measured about
// nothing more at 40 enemies, and at 160, half a megabyte a frame, about as much again as the
// drawing on this machine: the memory's cost, which a phone's driver pays in its own way.)
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "platform/backend/sdl/GeometrySink.h"
#include "platform/backend/sdl/SceneRenderer.h"

namespace bench_support {

class RecordedDrawing : public backend::sdl::GeometrySink {
 public:
  RecordedDrawing() {
    SDL_SetMainReady();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Init(SDL_INIT_VIDEO);
    window_ = SDL_CreateWindow("bench", 0, 0, 64, 36, SDL_WINDOW_HIDDEN);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    scene_ = std::make_unique<backend::sdl::SceneRenderer>(renderer_);
    scene_->SetGeometrySink(this);
  }
  ~RecordedDrawing() override {
    scene_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  RecordedDrawing(const RecordedDrawing&) = delete;
  RecordedDrawing& operator=(const RecordedDrawing&) = delete;

  void Submit(SDL_Texture*, render::BlendMode, std::span<const SDL_Vertex> vertices,
              std::span<const int> indices) override {
    benchmark::DoNotOptimize(vertices.back());
    benchmark::DoNotOptimize(indices.back());
    submitted_ += vertices.size();
  }

  // One 1280 × 720 frame; a function of its own so a profiler can be pointed at the frames alone.
  [[gnu::noinline]] void Frame() {
    scene_->Draw(1280, 720);
    SDL_RenderFlush(renderer_);  // only the clear: the geometry went to the recorder
  }
  uint64_t calls() const { return scene_->drawCalls(); }
  uint64_t vertices() const { return submitted_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<backend::sdl::SceneRenderer> scene_;
  uint64_t submitted_ = 0;
};

}  // namespace bench_support
