// The job channel: worker threads send their results, the UI thread takes them without waiting.
// Unbounded and multi-producer; a send after the receiving end is gone is dropped.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tn::desktop {

template <typename Message>
class ChannelReceiver;

template <typename Message>
class ChannelSender {
 public:
  ChannelSender() = default;

  // False when the receiving end is gone (the message is then dropped) or there is no channel.
  bool send(Message message) const {
    if (!state_) return false;
    const std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->closed) return false;
    state_->queue.push_back(std::move(message));
    return true;
  }

 private:
  friend class ChannelReceiver<Message>;
  struct State {
    std::mutex mutex;
    std::deque<Message> queue;
    bool closed = false;
  };
  explicit ChannelSender(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

template <typename Message>
class ChannelReceiver {
 public:
  using Sender = ChannelSender<Message>;

  // A new channel: this receiving end and a sender to clone.
  static std::pair<Sender, ChannelReceiver> open() {
    auto state = std::make_shared<typename Sender::State>();
    return {Sender(state), ChannelReceiver(state)};
  }

  ChannelReceiver() = default;
  ChannelReceiver(ChannelReceiver&&) noexcept = default;
  ChannelReceiver& operator=(ChannelReceiver&& other) noexcept {
    close();
    state_ = std::move(other.state_);
    return *this;
  }
  ChannelReceiver(const ChannelReceiver&) = delete;
  ChannelReceiver& operator=(const ChannelReceiver&) = delete;
  ~ChannelReceiver() { close(); }

  // The oldest waiting message, or none at once when nothing waits.
  std::optional<Message> try_receive() {
    if (!state_) return std::nullopt;
    const std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->queue.empty()) return std::nullopt;
    std::optional<Message> message(std::move(state_->queue.front()));
    state_->queue.pop_front();
    return message;
  }

 private:
  explicit ChannelReceiver(std::shared_ptr<typename Sender::State> state)
      : state_(std::move(state)) {}

  void close() {
    if (!state_) return;
    std::deque<Message> dropped;  // released outside the lock
    {
      const std::lock_guard<std::mutex> lock(state_->mutex);
      state_->closed = true;
      dropped.swap(state_->queue);
    }
    state_.reset();
  }

  std::shared_ptr<typename Sender::State> state_;
};

}  // namespace tn::desktop
