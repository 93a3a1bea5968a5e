// The bodies of the worker threads, the job channel and the thread starter.
#include "app/job_bodies.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "app/worker_thread.h"
#include "base/panic.h"
#include "gui_fixture.h"

namespace tn::desktop {
namespace {

using testing::CountingContext;

// Calls tn::panic instead of returning a pack. PANICKING keeps the first built-in model's
// descriptor text, so only the pack loading fails and the compute job's defect path runs.
const ModelPack& panicking_model() { tn::panic("a defect in the model"); }
const BuiltinModel PANICKING{"statistics", panicking_model, builtin_models()[0].descriptor_json};

// Shared by every test in the file, so each test that reads it sets it to zero first.
int draw_calls = 0;
// Puts the request text in the title and the theme in the caption, so a test can see what reached
// the drawing step.
std::vector<RenderedFigure> one_figure(const BuiltinModel&, const std::string& request, bool dark) {
  ++draw_calls;
  return {RenderedFigure{"fig", request, dark ? "dark" : "light", "<svg/>", nullptr}};
}
// The second defect source: drawing throws an ordinary exception instead of panicking.
std::vector<RenderedFigure> throwing_draw(const BuiltinModel&, const std::string&, bool) {
  throw std::runtime_error("a defect in the figures");
}
// Stands in for rendering by putting the SVG length in the width and the theme in the height (dark
// 2, light 1). For example "<bb/>" in the light theme gives a 5 by 1 image.
std::shared_ptr<const FigureImage> sized_image(const std::string& svg, bool dark) {
  auto image = std::make_shared<FigureImage>();
  image->width = static_cast<std::uint32_t>(svg.size());
  image->height = dark ? 2 : 1;
  return image;
}
const FigureSteps DRAWING{one_figure, sized_image};
const FigureSteps THROWING{throwing_draw, sized_image};

class JobBodiesTest : public ::testing::Test {
 protected:
  // Builds a "mean" form with its first field set to `value`. The 7 and `true` come back in the
  // message as its generation and dark flag, as the tests check.
  ComputeJob job(const BuiltinModel& model, std::string value) {
    CapabilityForm form = *build_form("mean");
    form.fields.at(0).value = std::move(value);
    return ComputeJob{channel.first, std::move(form), &model, context, 7, true};
  }
  // Takes the single message the job must have sent and fails the test on none or on a second one.
  // On none it returns an empty Computed, so the later checks fail instead of the test crashing.
  Computed received() {
    std::optional<JobMessage> message = channel.second.try_receive();
    EXPECT_TRUE(message);
    EXPECT_FALSE(channel.second.try_receive());  // exactly one message
    return message ? std::get<Computed>(std::move(*message)) : Computed{};
  }

  // Each job gets a copy of the sender; the tests poll the receiver.
  std::pair<JobSender, JobReceiver> channel = JobReceiver::open();
  // Shared by every job in a test, so repaint counts add up across jobs.
  std::shared_ptr<CountingContext> context = std::make_shared<CountingContext>();
};

TEST_F(JobBodiesTest, SolvedFormCarriesItsFigures) {
  draw_calls = 0;
  compute_job(job(builtin_models()[0], "1, 2, 3"), DRAWING);
  const Computed message = received();
  EXPECT_TRUE(message.result.solved);
  EXPECT_EQ(message.request_text, R"({"key":"mean","inputs":{"x":"1, 2, 3"},"target":null})");
  ASSERT_EQ(message.figures.size(), 1u);
  EXPECT_EQ(message.figures[0].title, message.request_text);  // drawn from the request text
  EXPECT_EQ(message.figures[0].caption, "dark");
  EXPECT_EQ(message.generation, 7u);
  EXPECT_TRUE(message.dark);
  EXPECT_EQ(draw_calls, 1);
  EXPECT_EQ(context->repaints.load(), 1);
}

TEST_F(JobBodiesTest, UnsolvedFormDrawsNoFigures) {
  draw_calls = 0;
  // "two" is not a number, so the form does not solve and the drawing step must not be reached.
  compute_job(job(builtin_models()[0], "1, two"), DRAWING);
  const Computed message = received();
  EXPECT_EQ(message.result.outcome, "INVALID_INPUT");
  EXPECT_TRUE(message.figures.empty());
  EXPECT_EQ(draw_calls, 0);
}

TEST_F(JobBodiesTest, DefectBecomesTheStoppedResult) {
  // Two defect sources, a panicking model with working drawing and a working model with throwing
  // drawing, must give the same stopped result. Both must still keep the job's generation and dark
  // flag.
  for (const auto& [model, steps] : {std::pair{&PANICKING, &DRAWING},
                                     std::pair{&builtin_models()[0], &THROWING}}) {
    compute_job(job(*model, "1, 2, 3"), *steps);
    const Computed message = received();
    EXPECT_EQ(message.result.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(message.result.message, "This computation stopped unexpectedly. Try other inputs.");
    EXPECT_FALSE(message.result.solved);
    EXPECT_TRUE(message.result.rows.empty());
    EXPECT_FALSE(message.result.explanation);
    EXPECT_EQ(message.result.elapsed_ms, 0.0);
    EXPECT_EQ(message.request_text, "");
    EXPECT_TRUE(message.figures.empty());
    EXPECT_EQ(message.generation, 7u);
    EXPECT_TRUE(message.dark);
  }
  // One repaint per job, summed over both loop passes.
  EXPECT_EQ(context->repaints.load(), 2);
}

TEST_F(JobBodiesTest, FigureJobRendersEveryFigureInOrder) {
  // Generation 4, light theme, figures added below.
  FigureJob figures{channel.first, {}, context, 4, false};
  for (const char* svg : {"<a/>", "<bb/>", "<ccc/>", "<dddd/>"})
    figures.figures.push_back(RenderedFigure{svg, "title", "caption", svg, sized_image("", true)});
  figure_job(std::move(figures), DRAWING);
  std::optional<JobMessage> message = channel.second.try_receive();
  ASSERT_TRUE(message);
  const Refigured& refigured = std::get<Refigured>(*message);
  ASSERT_EQ(refigured.figures.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const RenderedFigure& figure = refigured.figures[i];
    EXPECT_EQ(figure.slug, figure.svg);
    EXPECT_EQ(figure.image->width, figure.svg.size());  // rendered from its own SVG
    EXPECT_EQ(figure.image->height, 1u);                // for the light theme
  }
  EXPECT_EQ(refigured.generation, 4u);
  EXPECT_FALSE(refigured.dark);
  EXPECT_EQ(context->repaints.load(), 1);
}

TEST_F(JobBodiesTest, SendAfterTheWindowHasClosedIsDropped) {
  ComputeJob late = job(builtin_models()[0], "1, 2, 3");
  // Replacing the receiver with a default one closes the channel, so a send returns false.
  channel.second = JobReceiver();  // the App is gone
  EXPECT_FALSE(channel.first.send(Refigured{}));
  // The job still finishes and requests its repaint even though its message is dropped.
  compute_job(std::move(late), DRAWING);
  EXPECT_EQ(context->repaints.load(), 1);
}

// A copied sender feeds the same queue, messages come out first in, first out, and a
// default-constructed sender has nowhere to send.
TEST(JobChannel, MessagesArriveInOrderFromManySenders) {
  auto [sender, receiver] = ChannelReceiver<int>::open();
  const ChannelSender<int> other = sender;
  EXPECT_FALSE(receiver.try_receive());
  EXPECT_TRUE(sender.send(1));
  EXPECT_TRUE(other.send(2));
  EXPECT_EQ(receiver.try_receive(), 1);
  EXPECT_EQ(receiver.try_receive(), 2);
  EXPECT_FALSE(receiver.try_receive());
  EXPECT_FALSE(ChannelSender<int>().send(3));
}

// Waits for a number of events from worker threads.
struct Latch {
  std::mutex mutex;
  std::condition_variable changed;
  // Guarded by `mutex`; raised once per event by add.
  int count = 0;
  void add() {
    const std::lock_guard<std::mutex> lock(mutex);
    ++count;
    changed.notify_all();
  }
  // The 20-second bound makes a lost event fail the test instead of hanging it.
  bool wait_for(int n) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return count >= n; });
  }
};

TEST(WorkerThread, BigStackAndAnEscapingExceptionEndsOnlyTheThread) {
  Latch done;
  std::size_t stack = 0;
  ASSERT_TRUE(start_worker([&] {
    pthread_attr_t attributes;
    // If reading the attributes fails, `stack` stays 0 and the size check below fails.
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      pthread_attr_getstacksize(&attributes, &stack);
      pthread_attr_destroy(&attributes);
    }
    done.add();
    throw std::runtime_error("escaped");  // reported, and the process goes on
  }));
  ASSERT_TRUE(done.wait_for(1));
  EXPECT_GE(stack, WORKER_STACK_BYTES);
  // A second start after the first worker threw shows the process and the starter still work.
  ASSERT_TRUE(start_worker([&] { done.add(); }));
  EXPECT_TRUE(done.wait_for(2));
}

// What the warm-up builds is built on first use anyway: only that it runs without a window and
// does not throw can be seen.
TEST(WarmUp, RunsWithoutAWindowAndDoesNotThrow) { EXPECT_NO_THROW(warm_up()); }

}  // namespace
}  // namespace tn::desktop
