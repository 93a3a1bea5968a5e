#include "app/job_bodies.h"

#include <exception>
#include <utility>

#include "app/worker_thread.h"
#include "data/model_descriptor.h"
#include "data/model_index.h"
#include "model.h"

namespace tn::desktop {
namespace {

std::vector<RenderedFigure> no_figures(const BuiltinModel&, const std::string&, bool) {
  return {};
}

std::shared_ptr<const FigureImage> no_image(const std::string&, bool) { return nullptr; }

}  // namespace

const FigureSteps& program_figure_steps() {
  static const FigureSteps steps{no_figures, no_image};
  return steps;
}

ComputeResult stopped_computation_result() {
  ComputeResult result;
  result.outcome = "INTERNAL_ERROR";
  result.message = "This computation stopped unexpectedly. Try other inputs.";
  return result;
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
    message.result = stopped_computation_result();
    message.request_text.clear();
    message.figures.clear();
  }
  job.sender.send(std::move(message));
  job.context->request_repaint();
}

void figure_job(FigureJob job, const FigureSteps& steps) {
  for (RenderedFigure& figure : job.figures) figure.image = steps.render(figure.svg, job.dark);
  job.sender.send(Refigured{std::move(job.figures), job.generation, job.dark});
  job.context->request_repaint();
}

void warm_up() {
  // The question reader's index of documented questions is built here too once questions in
  // words are read, by one capability search.
  (void)stats::statistics_model();
  (void)load_model_index();
  if (const auto position = builtin_model_position(MODEL_ID)) (void)load_model_descriptor(*position);
}

}  // namespace tn::desktop
