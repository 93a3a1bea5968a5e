/*
 * Runs the window's background jobs. `compute_job` computes a form against a model and draws
 * figures only for a solved result. It sends a `Computed` message tagged with the job's generation
 * and theme, then asks for a repaint. `figure_job` renders existing figures again for a theme.
 * Both take their drawing steps as `FigureSteps`, so the steps can be replaced;
 * `program_figure_steps` supplies the ones used at `FIGURE_SCALE`.
 */
#include "app/job_bodies.h"

#include <exception>
#include <optional>
#include <utility>

#include "app/worker_thread.h"
#include "ask/capability_search.h"
#include "compute/figure_render.h"
#include "data/model_descriptor.h"
#include "data/model_index.h"
#include "model.h"

namespace tn::desktop {
namespace {

std::vector<RenderedFigure> draw_at_scale(const BuiltinModel& model, const std::string& request,
                                          bool dark) {
  return draw_figures(model.model, request, dark, FIGURE_SCALE);
}

std::shared_ptr<const FigureImage> render_at_scale(const std::string& svg, bool dark) {
  std::optional<FigureImage> image = retheme_figure_svg(svg, dark, FIGURE_SCALE);
  // A figure that cannot be rendered gets a null image.
  if (!image) return nullptr;
  return std::make_shared<const FigureImage>(std::move(*image));
}

}  // namespace

const FigureSteps& program_figure_steps() {
  // Built once, on first call, and shared by every job.
  static const FigureSteps steps{draw_at_scale, render_at_scale};
  return steps;
}

void compute_job(ComputeJob job, const FigureSteps& steps) {
  Computed message;
  message.generation = job.generation;
  message.dark = job.dark;
  try {
    ComputedRequest computed = compute_request(*job.model, job.form);
    std::vector<RenderedFigure> figures;
    if (computed.result.solved) figures = steps.draw(*job.model, computed.request_text, job.dark);
    message.result = std::move(computed.result);
    message.request_text = std::move(computed.request_text);
    message.figures = std::move(figures);
  } catch (...) {
    report_stopped_work("a computation", std::current_exception());
    message.result =
        internal_error_result("This computation stopped unexpectedly. Try other inputs.");
    message.request_text.clear();
    message.figures.clear();
  }
  job.sender.send(std::move(message));
  // Sent first, so the frame this repaint wakes finds the message waiting.
  job.context->request_repaint();
}

void figure_job(FigureJob job, const FigureSteps& steps) {
  // Each figure's image is replaced, null where rendering failed.
  for (RenderedFigure& figure : job.figures) figure.image = steps.render(figure.svg, job.dark);
  job.sender.send(Refigured{std::move(job.figures), job.generation, job.dark});
  job.context->request_repaint();
}

// Loads the statistics model, the capability search's index and the model index, discarding the
// results.
void warm_up() {
  const ModelPack& model = stats::statistics_model();
  // The first search builds the question reader's index of documented questions.
  (void)search_capabilities(model, "energy", 1);
  (void)load_model_index();
  // The descriptor is loaded only when `MODEL_ID` names a built-in model.
  if (const auto position = builtin_model_position(MODEL_ID)) (void)load_model_descriptor(*position);
}

}  // namespace tn::desktop
