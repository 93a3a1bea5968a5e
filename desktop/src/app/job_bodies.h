// The bodies of the threads that do the slow work off the UI thread: computing a form (and
// drawing its figures), re-rendering the figures on the page for another theme, and warming up
// the built-in data at start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/job_channel.h"
#include "app/ui_context.h"
#include "compute/capability_form.h"
#include "compute/compute_request.h"
#include "compute/figure_drawing.h"
#include "data/builtin_models.h"

namespace tn::desktop {

// A computed form: its result, the solve request it was computed from (also its figure request;
// empty for the failure result), its figures, and the job's generation and theme.
struct Computed {
  ComputeResult result;
  std::string request_text;
  std::vector<RenderedFigure> figures;
  std::uint64_t generation = 0;
  bool dark = false;
};

// The page's figures rendered again for the theme `dark`.
struct Refigured {
  std::vector<RenderedFigure> figures;
  std::uint64_t generation = 0;
  bool dark = false;
};

using JobMessage = std::variant<Computed, Refigured>;
using JobSender = ChannelSender<JobMessage>;
using JobReceiver = ChannelReceiver<JobMessage>;

// Everything a compute thread needs; the thread owns it.
struct ComputeJob {
  JobSender sender;
  CapabilityForm form;  // a deep copy of the page's form
  const BuiltinModel* model = nullptr;
  UiContextHandle context;
  std::uint64_t generation = 0;
  bool dark = false;
};

// What a theme-switch thread receives: the page's figures (images shared, not copied).
struct FigureJob {
  JobSender sender;
  std::vector<RenderedFigure> figures;
  UiContextHandle context;
  std::uint64_t generation = 0;  // the current generation, not raised
  bool dark = false;             // the new theme
};

// How jobs draw figures: the figures of a solved request, on the thread that has just computed
// it (so the engine reuses the answer it remembers for that thread), and one figure's SVG
// rendered again for a theme (null when it cannot be rendered).
struct FigureSteps {
  std::vector<RenderedFigure> (*draw)(const BuiltinModel& model, const std::string& request_text,
                                      bool dark) = nullptr;
  std::shared_ptr<const FigureImage> (*render)(const std::string& svg, bool dark) = nullptr;
};

// Figures are rendered at twice the size of their documents.
inline constexpr float FIGURE_SCALE = 2.0f;

// The figure steps of the program: figure drawing and rendering at FIGURE_SCALE.
const FigureSteps& program_figure_steps();

// Computes the job's form and, when it is solved, draws its figures; sends exactly one Computed
// and asks for a repaint. A defect in either step sends an internal error, "This computation
// stopped unexpectedly. Try other inputs.", without figures instead.
void compute_job(ComputeJob job, const FigureSteps& steps);

// Renders each figure again for the job's theme and sends one Refigured, then asks for a
// repaint. A defect ends the thread without a message: the page keeps the figures it has.
void figure_job(FigureJob job, const FigureSteps& steps);

// Builds the statistics model, the model index and the descriptor once, so that the first
// search, question and page do not wait for them.
void warm_up();

}  // namespace tn::desktop
