// Folding player events into one playback state: the coordinator's rules,
// without its thread.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "mpv/notification.h"
#include "mpv/player_event.h"

namespace crv::mpv {

struct FoldedBatch {
    // Every notification carries the state at the end of the batch.
    std::vector<Notification> notifications;
    std::size_t file_loaded_events = 0;
    StateBlock state;
};

class PlaybackFold {
public:
    FoldedBatch fold_batch(std::span<const PlayerEvent> events);

    // Folds one event, appending its notifications without a state block.
    void fold(const PlayerEvent& event, FoldedBatch& batch);

    StateBlock state_block() const;

private:
    Notification& notify(FoldedBatch& batch, NotificationKind kind) const;
    void to_playing(FoldedBatch& batch);
    // Playing needs play wanted, nothing buffering and, for video, a frame.
    bool ready_to_play() const;
    void position_step(std::int64_t us, FoldedBatch& batch);
    void buffering_step(FoldedBatch& batch);

    void on(const event::FileLoaded&, FoldedBatch& batch);
    void on(const event::LoadRequested& event, FoldedBatch& batch);
    void on(const event::Pause& event, FoldedBatch& batch);
    void on(const event::EndOfFile& event, FoldedBatch& batch);
    void on(const event::Seeking& event, FoldedBatch& batch);
    void on(const event::PausedForCache& event, FoldedBatch& batch);
    void on(const event::CoreIdle& event, FoldedBatch& batch);
    void on(const event::Position& event, FoldedBatch& batch);
    void on(const event::FrameAvailable& event, FoldedBatch& batch);
    void on(const event::Speed& event, FoldedBatch& batch);
    void on(const event::Duration& event, FoldedBatch& batch);
    void on(const event::Fullscreen& event, FoldedBatch& batch);
    void on(const event::BufferedRanges& event, FoldedBatch& batch);
    void on(const event::DisplayRate& event, FoldedBatch& batch);
    void on(const event::Metadata& event, FoldedBatch& batch);
    void on(const event::Artwork& event, FoldedBatch& batch);
    void on(const event::QueueState& event, FoldedBatch& batch);
    void on(const event::SeekNotified& event, FoldedBatch& batch);

    StateBlock m_state;  // the published part of the state
    std::string m_current_item_id;
    bool m_loading = false;
    bool m_play_wanted = false;
    bool m_paused_for_cache = false;
    bool m_core_idle = false;
    bool m_frame_available = false;
};

}  // namespace crv::mpv
