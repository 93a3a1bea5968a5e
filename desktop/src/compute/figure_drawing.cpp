/*
 * Turns a solve request into rendered figures: the request is parsed, the figure maker makes its
 * figures from the pack, and these are written to a compact JSON list and dropped. The list is
 * then read back and each figure's SVG is re-themed and rendered, so the figures on screen are
 * exactly the ones the list text holds.
 */
#include "compute/figure_drawing.h"

#include "core/model_pack.h"
#include "figures/figure_maker.h"
#include "json/json.h"

namespace tn::desktop {

std::string write_figure_list(const std::vector<figures::Figure>& figures) {
  json::Array list;
  list.reserve(figures.size());
  for (const figures::Figure& figure : figures) {
    json::Object entry;
    entry.add("slug", json::Value(figure.slug));
    entry.add("title", json::Value(figure.title));
    entry.add("svg", json::Value(figure.svg));
    entry.add("caption", json::Value(figure.caption));
    list.emplace_back(std::move(entry));
  }
  return json::write(json::Value(std::move(list)));
}

std::vector<RenderedFigure> render_figure_list(std::string_view text, bool dark, float scale) {
  std::vector<RenderedFigure> out;
  const json::ReadResult list = json::read(text);
  // A text that is not JSON, or JSON that is not an array, gives no figures.
  if (!list || !list.value->is_array()) return out;
  for (const json::Value& element : list.value->array()) {
    RenderedFigure figure;
    figure.svg = read_string_field(element, "svg");
    figure.slug = read_string_field(element, "slug");
    figure.title = read_string_field(element, "title");
    figure.caption = read_string_field(element, "caption");
    // A figure whose SVG cannot be rendered is still listed, with a null image.
    if (std::optional<FigureImage> image = retheme_figure_svg(figure.svg, dark, scale))
      figure.image = std::make_shared<const FigureImage>(std::move(*image));
    out.push_back(std::move(figure));
  }
  return out;
}

std::vector<RenderedFigure> draw_figures(stats::ModelAccessor model, std::string_view request,
                                         bool dark, float scale) {
  const ModelPack& pack = model();
  const json::ReadResult read = json::read(request);
  // An unreadable request gives no figures and never reaches the figure maker.
  if (!read) return {};
  std::vector<figures::Figure> made = figures::make_request_figures(pack, *read.value);
  const std::string list = write_figure_list(made);
  // The made figures are released as soon as their list text is written; only the text is used
  // from here on.
  figures::drop_figures(std::move(made));
  return render_figure_list(list, dark, scale);
}

}  // namespace tn::desktop
