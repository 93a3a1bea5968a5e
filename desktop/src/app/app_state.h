// The desktop's whole state between frames, touched on the UI thread only, and the actions
// through which the screens change it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "app/command_line.h"
#include "app/job_bodies.h"
#include "app/shown_figures.h"
#include "app/ui_context.h"
#include "app/worker_thread.h"
#include "compute/capability_form.h"
#include "compute/compute_request.h"
#include "data/builtin_models.h"
#include "data/model_descriptor.h"
#include "search/question_routing.h"
#include "search/route_result.h"

namespace tn::desktop {

// One open capability.
struct CapabilityPage {
  std::string key;
  std::string title;  // the descriptor's name, else the key with blanks for "_"
  std::string topic;  // the first index topic that lists the key; may be empty
  CapabilityForm form;
  std::vector<ShownFigure> shown_figures;
  std::optional<ComputeResult> result;
  std::optional<std::string> figure_request;  // the request text of the shown result
  const BuiltinModel* model = nullptr;
  const CapData* cap_data = nullptr;  // null when the descriptor does not describe the key
  bool figures_dark = false;          // the theme the shown figures were rendered for
  bool computing = false;             // a compute job of the current generation runs
};

struct HomePage {};
struct ModelPage {
  std::string model_id;
};
using Page = std::variant<HomePage, ModelPage, std::unique_ptr<CapabilityPage>>;

// A capability of a model: (model id, capability key).
using PageRef = std::pair<std::string, std::string>;

// Reads a question in words.
using QuestionRouter = std::function<RouteOutcome(std::string_view question)>;

// The services the actions use besides the App's own state: the program's own in the window,
// stand-ins in tests.
struct AppServices {
  WorkerStarter start_thread = start_worker;
  QuestionRouter route = route_question;
  const FigureSteps* figure_steps = &program_figure_steps();
  TextureUploader upload_texture = upload_gl_texture;
};

struct App {
  Page page = HomePage{};
  JobSender job_sender;
  JobReceiver job_receiver;
  std::string search_text;
  std::string question;
  std::optional<RouteResult> route_result;
  std::optional<RouteFailure> route_failure;
  std::optional<std::string> focus_input;  // the input whose box takes the focus once
  std::optional<PageRef> routed_page;      // the capability the last question opened
  std::optional<PageRef> open_page;        // the capability opened last, by any way
  std::size_t search_selection = 0;
  std::uint64_t job_generation = 0;
  bool dark = true;
  bool focus_search = false;
  bool about_open = false;
  bool scroll_to_top = false;
  AppServices services;

  // The open capability page, or null on the home and model pages.
  CapabilityPage* capability_page();
};

// Makes the App once the window and its GUI context exist: installs the fonts, chooses and
// applies the theme ("--theme", else the desktop's preference `system_dark`), starts the warm-up
// thread, then submits "--ask" or else opens "--open".
std::unique_ptr<App> create_app(LaunchOptions options, const UiContextHandle& context,
                                bool system_dark, AppServices services = {});

// Opens a capability of the model "statistics" (anything else does nothing) and, with `compute`,
// computes its worked example.
void open_capability(App& app, const UiContextHandle& context, std::string_view model,
                     std::string_view key, bool compute);

// Opens a capability as the reading of the last question and fills its form from the reading.
void open_routed_capability(App& app, const UiContextHandle& context, std::string_view model,
                            std::string_view key);

// Starts a compute job for the open capability page; does nothing on other pages.
void start_compute_job(App& app, const UiContextHandle& context);

// Reads the App's question in words and acts on the outcome.
void submit_question(App& app, const UiContextHandle& context);

// The home button: the home page, without the reading of the last question.
void go_home(App& app);

// The theme switch: the other theme at once, and the page's figures rendered again for it.
void switch_theme(App& app, const UiContextHandle& context);

// Starts a figure job for the page's figures in the App's theme, at the current generation,
// when the page shows figures rendered for the other theme and no computation runs.
void refigure_if_needed(App& app, const UiContextHandle& context);

}  // namespace tn::desktop
