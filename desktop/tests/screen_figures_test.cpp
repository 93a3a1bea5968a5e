// Figure textures and the figures view: which images become textures, the premultiplication
// table, the size a figure is shown at, and the columns of the view.
#include "app/figures_view.h"

#include <gtest/gtest.h>

#include "app/widgets.h"

#include "gui_fixture.h"

namespace tn::desktop {
namespace {

using testing::GuiTest;

std::shared_ptr<const FigureImage> image(std::uint32_t width, std::uint32_t height,
                                         std::size_t bytes) {
  auto made = std::make_shared<FigureImage>();
  made->width = width;
  made->height = height;
  made->pixels.assign(bytes, 0x80);
  return made;
}

RenderedFigure figure(std::string slug, std::shared_ptr<const FigureImage> picture) {
  return RenderedFigure{slug, "Title of " + slug, "Caption of " + slug, "<svg/>",
                        std::move(picture)};
}

TEST(FigureTextures, OnlyWholeImagesBecomeTextures) {
  testing::FakeTextures fake;
  std::vector<RenderedFigure> figures;
  figures.push_back(figure("sweep", image(4, 3, 48)));
  figures.push_back(figure("short", image(4, 3, 47)));  // one byte missing: never read
  figures.push_back(figure("long", image(4, 3, 52)));
  figures.push_back(figure("empty", image(0, 3, 0)));
  figures.push_back(figure("missing", nullptr));
  figures.push_back(figure("bars", image(1, 1, 4)));
  {
    const std::vector<ShownFigure> shown = figure_textures(fake.uploader(), std::move(figures));
    ASSERT_EQ(shown.size(), 6u);
    const bool textured[] = {true, false, false, false, false, true};
    for (std::size_t i = 0; i < shown.size(); ++i)
      EXPECT_EQ(shown[i].texture != nullptr, textured[i]) << shown[i].figure.slug;
    EXPECT_EQ(shown[1].figure.slug, "short");  // order and contents kept
    EXPECT_TRUE(shown[1].figure.image);
    EXPECT_EQ(shown[0].texture->name(), "fig-sweep");
    EXPECT_EQ(shown[0].texture->width(), 4u);
    EXPECT_EQ(fake.names, (std::vector<std::string>{"fig-sweep", "fig-bars"}));
    EXPECT_EQ(*fake.live, 2);
  }
  EXPECT_EQ(*fake.live, 0);  // released with the figures

  EXPECT_FALSE(image_is_whole(*image(2, 2, 16 - 4)));
  EXPECT_TRUE(image_is_whole(*image(2, 2, 16)));
}

TEST(FigureTextures, WithoutTheWindowsRendererThereIsNoTexture) {
  ImGuiContext* context = ImGui::CreateContext();
  EXPECT_EQ(upload_gl_texture("fig-x", *image(1, 1, 4)), nullptr);
  std::vector<RenderedFigure> one;
  one.push_back(figure("x", image(1, 1, 4)));
  EXPECT_EQ(figure_textures(upload_gl_texture, std::move(one)).at(0).texture, nullptr);
  ImGui::DestroyContext(context);
}

TEST(FigureTextures, PremultipliesInLinearLight) {
  const std::vector<std::uint8_t> pixels = {200, 100, 50, 255,  200, 100, 50, 0,
                                            255, 255, 255, 128, 0,   10,  128, 64};
  const std::vector<std::uint8_t> out = premultiplied_rgba(pixels);
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 8),
            (std::vector<std::uint8_t>{200, 100, 50, 255, 0, 0, 0, 0}));
  // 255 at alpha 128 is encode(128 / 255) = 188 in linear light, not 128.
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 8, out.begin() + 12),
            (std::vector<std::uint8_t>{188, 188, 188, 128}));
  const auto& table = premultiplication_table();
  for (int v = 0; v < 256; ++v) {
    EXPECT_EQ(table[static_cast<std::size_t>(v)], 0) << v;  // alpha 0
    EXPECT_EQ(table[static_cast<std::size_t>(255 * 256 + v)], v) << v;  // alpha 255 keeps v
  }
  // Values of the formulas in 32-bit floats, worked out independently.
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 12, out.end()),
            (std::vector<std::uint8_t>{0, 3, 66, 64}));
  EXPECT_EQ(table[200 * 256 + 37], 32);
}

TEST(FiguresView, ColumnsAndShownSize) {
  EXPECT_EQ(figure_columns(899.0f), 1u);
  EXPECT_EQ(figure_columns(900.0f), 2u);
  // Rendered at twice the document's size, shown at 1.6 times it: 1000 pixels show 800 points.
  const ImVec2 wide = figure_display_size(1000.0f, 1000, 600);
  EXPECT_FLOAT_EQ(wide.x, 800.0f);
  EXPECT_FLOAT_EQ(wide.y, 480.0f);
  const ImVec2 narrow = figure_display_size(500.0f, 1000, 600);
  EXPECT_FLOAT_EQ(narrow.x, 500.0f);
  EXPECT_FLOAT_EQ(narrow.y, 300.0f);
  EXPECT_FLOAT_EQ(figure_display_size(500.0f, 0, 600).x, 0.0f);
}

class FiguresViewTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    install_fonts();
  }
  // Where each texture was drawn: the corners of its image in the window's draw list.
  static std::vector<ImRect> images_drawn() {
    std::vector<ImRect> rects;
    const ImDrawList& list = *ImGui::GetWindowDrawList();
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.TextureId == ImGui::GetIO().Fonts->TexID || cmd.ElemCount == 0) continue;
      ImRect rect(ImVec2(FLT_MAX, FLT_MAX), ImVec2(-FLT_MAX, -FLT_MAX));
      for (unsigned e = 0; e < cmd.ElemCount; ++e)
        rect.Add(list.VtxBuffer[list.IdxBuffer[static_cast<int>(cmd.IdxOffset + e)]].pos);
      rects.push_back(rect);
    }
    return rects;
  }
};

TEST_F(FiguresViewTest, ThreeFiguresInTwoColumnsAndOneThatCouldNotBeDrawn) {
  std::vector<RenderedFigure> figures;
  figures.push_back(figure("a", image(600, 400, 600 * 400 * 4)));
  figures.push_back(figure("b", image(600, 400, 600 * 400 * 4)));
  figures.push_back(figure("c", image(600, 400, 3)));
  figures.push_back(figure("d", image(300, 300, 300 * 300 * 4)));
  const std::vector<ShownFigure> shown = figure_textures(textures.uploader(), std::move(figures));

  std::vector<ImRect> drawn;
  const std::string text = draw_alone(1000.0f, [&] {
    Region region(960.0f);
    figures_view(shown, light_palette());
    drawn = images_drawn();
  });
  EXPECT_EQ(text.substr(0, 24), "FIGURES FOR THESE INPUTS");
  EXPECT_NE(text.find("Title of c\nThis figure could not be drawn.\nCaption of c"),
            std::string::npos);
  ASSERT_EQ(drawn.size(), 3u);
  // a and b side by side, each as wide as its column less the card's margins; d below b (c,
  // not drawn, takes the cell below a), at 0.8 of its 300 pixels and centred in its column.
  const float column = (960.0f - CARD_GAP) / 2.0f;
  EXPECT_NEAR(drawn[0].GetWidth(), column - 32.0f, 0.5f);
  EXPECT_NEAR(drawn[0].GetHeight(), (column - 32.0f) * 400.0f / 600.0f, 0.5f);
  EXPECT_NEAR(drawn[1].Min.y, drawn[0].Min.y, 0.5f);
  EXPECT_NEAR(drawn[1].Min.x - drawn[0].Min.x, column + CARD_GAP, 0.5f);
  EXPECT_NEAR(drawn[2].GetWidth(), 240.0f, 0.5f);
  EXPECT_GT(drawn[2].Min.y, drawn[0].Max.y);
  EXPECT_NEAR(drawn[2].GetCenter().x, drawn[1].GetCenter().x, 0.5f);

  // Narrower than 900 points: one column, every figure below the one before, and the 600
  // pixels of a shown at 480 points now that the column is wide enough.
  drawn.clear();
  draw_alone(1000.0f, [&] {
    Region region(899.0f);
    figures_view(shown, dark_palette());
    drawn = images_drawn();
  });
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_GT(drawn[1].Min.y, drawn[0].Max.y);
  EXPECT_NEAR(drawn[0].GetWidth(), 480.0f, 0.5f);
  EXPECT_NEAR(drawn[0].GetCenter().x, 899.0f / 2.0f + ImGui::GetStyle().WindowPadding.x, 0.5f);
}

}  // namespace
}  // namespace tn::desktop
