/*
 * Carries out the actions that change the App. create_app builds the App from the command line and
 * opens a first page. open_capability and open_routed_capability replace the page with a
 * capability's form, and start_compute_job and refigure_if_needed hand work to threads with the
 * App's job sender and current job_generation, which each compute start raises by one.
 * submit_question routes a question in words and either records the failure or opens the
 * capability it read, filling its form from the reading. A theme switch applies at once and
 * re-renders shown figures when no computation runs.
 */
#include "app/app_state.h"

#include <algorithm>
#include <utility>

#include "app/fonts.h"
#include "app/theme.h"
#include "base/unicode_text.h"
#include "data/model_index.h"

namespace tn::desktop {
namespace {

// The name of the first topic of the model's index entry that lists the key; empty when none.
std::string topic_of(std::string_view model, std::string_view key) {
  // The index is searched on each call. A model missing from the index, or a key no topic lists,
  // gives an empty topic.
  const IndexModel* index_model = find_index_model(load_model_index(), model);
  if (index_model == nullptr) return {};
  const IndexListing listing = find_index_listing(*index_model, key);
  return listing.topic != nullptr ? listing.topic->name : std::string();
}

bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

}  // namespace

CapabilityPage* App::capability_page() {
  auto* page_ptr = std::get_if<std::unique_ptr<CapabilityPage>>(&page);
  return page_ptr != nullptr ? page_ptr->get() : nullptr;
}

std::unique_ptr<App> create_app(LaunchOptions options, const UiContextHandle& context,
                                bool system_dark, AppServices services) {
  install_fonts();
  bool dark = system_dark;
  // An explicit "--theme dark" or "--theme light" overrides the desktop's preference; any other
  // value keeps it.
  if (options.theme_arg == "dark")
    dark = true;
  else if (options.theme_arg == "light")
    dark = false;
  apply_theme(dark);

  auto app = std::make_unique<App>();
  // The sender and receiver come as a pair and the App keeps both ends; every job built later
  // takes the App's sender.
  auto [sender, receiver] = JobReceiver::open();
  app->job_sender = std::move(sender);
  app->job_receiver = std::move(receiver);
  app->dark = dark;
  app->services = std::move(services);

  (void)app->services.start_thread(warm_up);  // a warm-up that cannot start costs only time

  if (options.ask_arg) {
    app->question = *options.ask_arg;
    submit_question(*app, context);
  } else if (options.open_arg) {
    const std::string& open = *options.open_arg;
    // "--open" is read as model/key. "statistics/mean" opens that capability and computes its
    // example, while "statistics" (no slash) or "statistics/" gives the model page. Any other
    // model is ignored.
    const std::size_t slash = open.find('/');
    const std::string_view model = std::string_view(open).substr(0, slash);
    const std::string_view key =
        slash == std::string::npos ? std::string_view() : std::string_view(open).substr(slash + 1);
    if (model == MODEL_ID) {
      if (!key.empty())
        open_capability(*app, context, MODEL_ID, key, true);
      else
        app->page = ModelPage{MODEL_ID};
    }
  }
  return app;
}

void open_capability(App& app, const UiContextHandle& context, std::string_view model,
                     std::string_view key, bool compute) {
  // Every check returns before the page is touched, so an unknown model or key, or a key with no
  // form, leaves the current page shown.
  if (model != MODEL_ID) return;
  std::optional<CapabilityForm> form = build_form(key);
  if (!form) return;
  const std::optional<std::size_t> position = builtin_model_position(model);
  if (!position) return;

  auto page = std::make_unique<CapabilityPage>();
  page->key = std::string(key);
  page->cap_data = find_capability(load_model_descriptor(*position), key);
  // Without a descriptor entry, the title falls back to the key with underscores as blanks:
  // "standard_deviation" gives "standard deviation".
  if (page->cap_data != nullptr) {
    page->title = page->cap_data->name;
  } else {
    page->title = page->key;
    std::ranges::replace(page->title, '_', ' ');
  }
  page->topic = topic_of(model, key);
  page->form = std::move(*form);
  page->model = &builtin_models()[*position];
  page->figures_dark = app.dark;
  app.page = std::move(page);

  app.open_page = PageRef(std::string(model), std::string(key));
  // Opening by any way clears routed_page; open_routed_capability sets it again right after this
  // call.
  app.routed_page.reset();
  app.scroll_to_top = true;
  if (compute) start_compute_job(app, context);
}

void start_compute_job(App& app, const UiContextHandle& context) {
  CapabilityPage* page = app.capability_page();
  if (page == nullptr) return;
  // The generation rises before the job is built, so the job carries the new number and any job
  // started earlier holds a smaller one.
  app.job_generation += 1;
  page->computing = true;

  ComputeJob job{app.job_sender, page->form, page->model, context, app.job_generation, app.dark};
  const FigureSteps* steps = app.services.figure_steps;
  // The lambda takes the job by move and the figure steps by pointer; the pointer is dereferenced
  // on the worker thread.
  const bool started = app.services.start_thread(
      [job = std::move(job), steps]() mutable { compute_job(std::move(job), *steps); });
  if (!started) {
    // Without this the page would wait for an answer that never comes; the earlier inputs'
    // figures go, as with any result that is not solved.
    page->computing = false;
    page->result = internal_error_result(
        "This computation could not be started. Close other programs and try again.");
    page->figure_request.reset();
    page->shown_figures.clear();
  }
}

void submit_question(App& app, const UiContextHandle& context) {
  const std::string_view text = trim_white_space(app.question);
  // A blank question returns before the router is called, leaving the earlier reading and failure
  // as they are.
  if (text.empty()) return;
  RouteOutcome outcome = app.services.route(text);
  // A failure clears the earlier reading and keeps the page shown; a success clears the earlier
  // failure.
  if (auto* failure = std::get_if<RouteFailure>(&outcome)) {
    app.route_result.reset();
    app.route_failure = std::move(*failure);
    return;
  }
  RouteResult& result = std::get<RouteResult>(outcome);
  app.route_failure.reset();
  app.route_result = std::move(result);
  const std::string model = app.route_result->hit.model_id;
  const std::string key = app.route_result->hit.key;
  open_routed_capability(app, context, model, key);
}

void open_routed_capability(App& app, const UiContextHandle& context, std::string_view model,
                            std::string_view key) {
  if (!app.route_result) {
    open_capability(app, context, model, key, true);
    return;
  }
  const RouteResult& reading = *app.route_result;
  // `same` is true when the capability being opened is the reading's own hit rather than another
  // capability the reading offered.
  const bool same = reading.hit.model_id == model && reading.hit.key == key;
  open_capability(app, context, model, key, false);
  app.routed_page = PageRef(std::string(model), std::string(key));

  CapabilityPage* page = app.capability_page();
  if (page == nullptr || page->key != key) return;  // not opened: leave the page that is shown
  CapabilityForm& form = page->form;
  // The reading's target is taken only when the form lets the target be chosen and one of its
  // fields has that symbol.
  if (form.target_choosable && reading.target &&
      std::ranges::any_of(form.fields,
                          [&](const FormField& f) { return f.symbol == *reading.target; }))
    form.target = reading.target;
  const std::optional<std::string> target = form.target;

  const auto read_input = [&](const FormField& field) -> const ReadInput* {
    for (const ReadInput& input : reading.inputs)
      if (input.name == field.symbol) return &input;
    return nullptr;
  };
  const auto is_target = [&](const FormField& field) { return target && field.symbol == *target; };

  // Counts the non-target fields the reading gave a value for. With none, and a capability other
  // than the reading's own, the form keeps its worked example and computes it as built.
  const auto read_count = std::ranges::count_if(
      form.fields, [&](const FormField& f) { return !is_target(f) && read_input(f) != nullptr; });
  if (read_count == 0 && !same) {
    start_compute_job(app, context);  // the worked example as built
    return;
  }

  // Once the reading gave anything, every non-target field it did not give is emptied, so no
  // example value mixes with the question's values. Units are copied only into fields that take
  // one.
  for (FormField& field : form.fields) {
    if (is_target(field)) continue;
    if (const ReadInput* input = read_input(field)) {
      field.value = input->value;
      if (takes_unit(field)) field.unit = input->unit;
    } else {
      field.value.clear();
    }
  }
  // Finds the first required non-target field left blank after filling; it receives the focus when
  // the form cannot be computed yet.
  const auto missing = std::ranges::find_if(form.fields, [&](const FormField& f) {
    return f.required && !is_target(f) && is_blank(f.value);
  });
  const bool complete = missing == form.fields.end();

  // The reader's own reading is computed when the reader answered it, or read it completely and
  // left it to the compute job as too long to answer at once.
  if (same && (reading.has_answer || (reading.outcome == "SOLVED" && complete))) {
    start_compute_job(app, context);
  } else if (same) {
    // For the reading's own capability, the focus goes first to the input the reading says it
    // needs, else to the first blank required field, else nowhere.
    if (!reading.needs.empty())
      app.focus_input = reading.needs.front();
    else if (!complete)
      app.focus_input = missing->symbol;
    else
      app.focus_input.reset();
  } else if (complete) {
    start_compute_job(app, context);
  } else {
    app.focus_input = missing->symbol;
  }
}

void go_home(App& app) {
  // Only the reading is cleared; a route failure, the question text and the job generation stay as
  // they are.
  app.page = HomePage{};
  app.route_result.reset();
}

void refigure_if_needed(App& app, const UiContextHandle& context) {
  CapabilityPage* page = app.capability_page();
  // A running computation's result is rendered again for the theme when it arrives; a figure
  // job for the earlier figures could report after it and bring them back.
  if (page == nullptr || page->computing || page->shown_figures.empty() ||
      page->figures_dark == app.dark)
    return;
  // The job carries the current generation and the new theme, and its figure list is filled with
  // copies of the figures on the page.
  FigureJob job{app.job_sender, {}, context, app.job_generation, app.dark};
  job.figures.reserve(page->shown_figures.size());
  for (const ShownFigure& shown : page->shown_figures) job.figures.push_back(shown.figure);
  const FigureSteps* steps = app.services.figure_steps;
  // A figure job that cannot start leaves the figures as they are.
  (void)app.services.start_thread(
      [job = std::move(job), steps]() mutable { figure_job(std::move(job), *steps); });
}

void switch_theme(App& app, const UiContextHandle& context) {
  app.dark = !app.dark;
  apply_theme(app.dark);
  refigure_if_needed(app, context);
}

}  // namespace tn::desktop
