// Figure documents made safe and rendered: far-away geometry clipped or clamped, the dark-theme
// greys, the image size and straight alpha.
#include "compute/figure_render.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "figure_test_util.h"

namespace tn::desktop {
namespace {

TEST(FigureRender, PathsWithFarAwayPointsAreClippedToTheWindow) {
  const struct {
    const char* d;
    const char* expected;
  } cases[] = {
      {"M10,10 L20,20", "M10,10 L20,20"},
      {"M0,0 L10000,0", "M0,0 L4520,0"},
      {"M5000,5000 L6000,6000", "M0,0"},
      {"M0,0 L9000,0 L0,100", "M0,0 L4520,0 M4520,49.78 L0,100"},
      {"M-5000,100 L100,100 L200,200", "M-4000,100 L100,100 L200,200"},
      // Every pair of a move segment after the first is a line.
      {"M0,0 9000,0", "M0,0 L4520,0"},
      // A line that only passes through the window is cut at both edges.
      {"M-9000,10 L9000,10", "M-4000,10 L4520,10"},
      // Exponents and a minus sign that starts a number without a separator.
      {"M1e4-5 L0 0", "M4520,-2.26 L0,0"},
      // Other commands are never clipped: their far numbers are clamped.
      {"M0,0 C1e7,0 0,0 10,10 Z", "M0,0 C100000,0 0,0 10,10 Z"},
      {"M0,0 L1e400,0", "M0,0 L0,0"},
      // An odd count of numbers, or a number without a command, is not a path of points.
      {"M0,0 L5000", "M0,0 L5000"},
      {"5000,0 L1,1", "5000,0 L1,1"},
  };
  for (const auto& c : cases) EXPECT_EQ(clip_path_data(c.d), c.expected) << c.d;
}

TEST(FigureRender, NumbersBeyondTheBoundAreClamped) {
  EXPECT_EQ(clamp_numbers("1e400"), "0");
  EXPECT_EQ(clamp_numbers("-250000"), "-100000");
  EXPECT_EQ(clamp_numbers("12.345"), "12.345");
  EXPECT_EQ(clamp_numbers("100000"), "100000");
  EXPECT_EQ(clamp_numbers("100000.5"), "100000");
  EXPECT_EQ(clamp_numbers("1,2e9 -3e5x"), "1,100000 -100000x");
  EXPECT_EQ(clamp_numbers("translate(16,161.0)"), "translate(16,161.0)");
  EXPECT_EQ(clamp_numbers("5-300000"), "5-100000");
  EXPECT_EQ(clamp_numbers("e5"), "e5");

  EXPECT_EQ(format_coordinate(12.5), "12.5");
  EXPECT_EQ(format_coordinate(100.0), "100");
  EXPECT_EQ(format_coordinate(0.001), "0");
  EXPECT_EQ(format_coordinate(-0.001), "-0");
  EXPECT_EQ(format_coordinate(0.125), "0.12");  // the exact tie goes to the even digit
  EXPECT_EQ(format_coordinate(49.775), "49.77");  // 49.775 is below the tie in binary
}

TEST(FigureRender, OnlyGeometryAttributesAfterABlankAreRewritten) {
  EXPECT_EQ(rewrite_geometry(R"(<rect x="1e400" y="-250000" width="12.345"/>)"),
            R"(<rect x="0" y="-100000" width="12.345"/>)");
  // The whole run of name characters is the name; a line feed before it does not count.
  EXPECT_EQ(rewrite_geometry(R"(<g data-x="1e400"><rect)"
                             "\n"
                             R"(x="1e400" class="9e9"/></g>)"),
            R"(<g data-x="1e400"><rect)"
            "\n"
            R"(x="1e400" class="9e9"/></g>)");
  EXPECT_EQ(rewrite_geometry(R"(<path d="M0,0 L10000,0"/>)"), R"(<path d="M0,0 L4520,0"/>)");
  // An attribute at the very start, and a value without its closing quote, stay as they are.
  EXPECT_EQ(rewrite_geometry(R"(x="1e400" y="1e400)"), R"(x="1e400" y="1e400)");
}

TEST(FigureRender, TheDarkThemeLightensTheGreysInOrder) {
  const std::string svg =
      R"(<g fill="#85828f" stroke="#7f7c8a" class="#8a879455" style="fill:#0b0a10"/>)";
  EXPECT_EQ(rethemed_figure_text(svg, false), svg);
  // The heat map's near-black cell values turn white.
  EXPECT_EQ(rethemed_figure_text(svg, true),
            R"(<g fill="#b4b1bf" stroke="#b9b6c4" class="#a19eac55" style="fill:#ffffff"/>)");
}

TEST(FigureRender, PremultipliedPixelsBecomeStraightAlpha) {
  std::uint8_t rgba[4];
  unpremultiply_pixel(0x80800000u, rgba);
  EXPECT_EQ((std::array<int, 4>{rgba[0], rgba[1], rgba[2], rgba[3]}),
            (std::array<int, 4>{255, 0, 0, 128}));
  unpremultiply_pixel(0xff102030u, rgba);
  EXPECT_EQ((std::array<int, 4>{rgba[0], rgba[1], rgba[2], rgba[3]}),
            (std::array<int, 4>{0x10, 0x20, 0x30, 255}));
  unpremultiply_pixel(0x00ffffffu, rgba);
  EXPECT_EQ((std::array<int, 4>{rgba[0], rgba[1], rgba[2], rgba[3]}), (std::array<int, 4>{0, 0, 0, 0}));
  unpremultiply_pixel(0x40102030u, rgba);  // 16 / (64 / 255) + 0.5 = 64.25
  EXPECT_EQ((std::array<int, 4>{rgba[0], rgba[1], rgba[2], rgba[3]}),
            (std::array<int, 4>{64, 128, 191, 64}));
}

// Each channel c at alpha a becomes c / (a / 255) + 0.5, limited to 255 and truncated.
TEST(FigureRender, ExtremeAlphasAndChannelsAboveTheirAlpha) {
  const struct {
    std::uint32_t argb;
    std::array<int, 4> rgba;
  } cases[] = {
      // Alpha 1: 1 becomes 255.5, kept at 255; 0 stays; 2, above its alpha, is kept at 255.
      {0x01010002u, {255, 0, 255, 1}},
      // Alpha 254: 200 becomes 201.29, 253 becomes 254.50, 255 (above its alpha) 256.50.
      {0xfec8fdffu, {201, 254, 255, 254}},
  };
  for (const auto& c : cases) {
    std::uint8_t rgba[4];
    unpremultiply_pixel(c.argb, rgba);
    EXPECT_EQ((std::array<int, 4>{rgba[0], rgba[1], rgba[2], rgba[3]}), c.rgba)
        << std::hex << c.argb;
  }
}

// A fill of three different channels at half opacity: the renderer stores 64, 160 and 224
// premultiplied by 128 / 255 as 32, 80 and 112, which come back as 64.25, 159.88 and 223.63.
TEST(FigureRender, APartlyOpaqueFillComesOutStraight) {
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                          R"(<rect x="0" y="0" width="40" height="20" fill="#40a0e0" )"
                          R"(fill-opacity="0.5"/></svg>)";
  const std::optional<FigureImage> image = retheme_figure_svg(svg, false, 1.0f);
  ASSERT_TRUE(image);
  const std::uint8_t* pixel = testing::pixel_at(*image, 20, 10);
  EXPECT_EQ((std::array<int, 4>{pixel[0], pixel[1], pixel[2], pixel[3]}),
            (std::array<int, 4>{64, 159, 223, 128}));
}

TEST(FigureRender, DocumentsRenderAtTheirSizeTimesTheScale) {
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="520" height="340">)"
                          R"(<rect x="0" y="0" width="260" height="340" fill="#ff0000" )"
                          R"(fill-opacity="0.5"/></svg>)";
  const std::optional<FigureImage> twice = retheme_figure_svg(svg, false, 2.0f);
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->width, 1040u);
  EXPECT_EQ(twice->height, 680u);
  EXPECT_EQ(twice->pixels.size(), 1040u * 680u * 4u);
  // Left half: half-transparent red, straight; right half: nothing.
  const std::uint8_t* left = testing::pixel_at(*twice, 100, 300);
  EXPECT_EQ(left[0], 255);
  EXPECT_EQ(left[1], 0);
  EXPECT_NEAR(left[3], 128, 1);
  EXPECT_EQ(testing::pixel_at(*twice, 900, 300)[3], 0);
  const std::optional<FigureImage> once = retheme_figure_svg(svg, true, 1.0f);
  ASSERT_TRUE(once);
  EXPECT_EQ(once->width, 520u);
  EXPECT_EQ(once->height, 340u);

  const std::string huge = R"(<svg xmlns="http://www.w3.org/2000/svg" width="9000" height="0.2"/>)";
  const std::optional<FigureImage> capped = retheme_figure_svg(huge, false, 1.0f);
  ASSERT_TRUE(capped);
  EXPECT_EQ(capped->width, 4096u);
  EXPECT_EQ(capped->height, 1u);

  EXPECT_FALSE(retheme_figure_svg("", false, 1.0f));
  EXPECT_FALSE(retheme_figure_svg("<svg", false, 1.0f));
  EXPECT_FALSE(retheme_figure_svg("not a document", false, 1.0f));
}

TEST(FigureRender, FarAwayGeometryStillRenders) {
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="520" height="340">)"
                          R"(<path d="M0,170 L1e300,170" stroke="#000" stroke-width="4"/>)"
                          R"(<circle cx="1e308" cy="-1e308" r="1e308"/></svg>)";
  const std::optional<FigureImage> image = retheme_figure_svg(svg, false, 1.0f);
  ASSERT_TRUE(image);
  EXPECT_GT(testing::pixel_at(*image, 300, 170)[3], 200);
}

}  // namespace
}  // namespace tn::desktop
