// A renderer that draws nothing, for tests that need neither files nor SDL. It records like every
// renderer; images take their size from the PNG header when the files exist, and fonts "load" with
// simple made-up metrics: a line is 1.2 x the size high and every character 0.5 x the size wide.
#pragma once

#include <string>
#include <vector>

#include "platform/renderer.h"

namespace qm {

class NullRenderer : public Renderer {
 public:
  NullRenderer(int width, int height) : Renderer(width, height) {}

 protected:
  int do_load_texture(const std::string& colour_file, const std::string& mask_file, int* w, int* h) override;
  bool do_check_texture(const std::string& colour_file, const std::string& mask_file) override;
  int do_load_font(const std::string& file, double size, bool bold) override;
  void do_free_font(int handle) override;
  double do_line_width(int font, const std::string& line) const override;
  double do_line_height(int font) const override;
  void do_clear(Colour, double) override {}
  void do_texture(int, const IRect&, const Quad&, Colour, double, bool) override {}
  void do_texture_batch(int, const IRect&, double, double, const std::vector<QuadCopy>&) override {}
  void do_glyphs(int, double, double, const std::string&, double, double, double, Colour, double) override {}
  void do_polygon(const std::vector<double>&, Colour, double, bool) override {}
  void do_weather(bool, long) override {}
  int do_target_create(int, int) override { return next_target_++; }
  void do_target_free(int) override {}
  void do_target_set(int) override {}
  void do_target_draw(int, double, double, Colour, double) override {}
  void do_target_part(int, const IRect&, const Quad&, Colour, double) override {}

 private:
  std::vector<double> font_sizes_;  // by handle; negative once freed
  int textures_ = 0;
  int next_target_ = 0;
};

}  // namespace qm
