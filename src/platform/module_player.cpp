// libopenmpt behind the module player: loading, looping rendering in stamped blocks.
#include "platform/module_player.h"

#include <algorithm>
#include <libopenmpt/libopenmpt.hpp>
#include <libopenmpt/libopenmpt_ext.hpp>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace host {
namespace {

// libopenmpt writes its loader's messages to a log stream; its warnings are read from its metadata instead.
class NullBuffer final : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
};

}  // namespace

std::unique_ptr<ModulePlayer> ModulePlayer::load(const std::vector<uint8_t>& bytes, LoadError* error,
                                                 std::string* warning) {
    *error = LoadError::None;
    std::unique_ptr<ModulePlayer> player(new ModulePlayer);
    NullBuffer discarded;
    std::ostream log(&discarded);
    try {
        player->module_ = std::make_unique<openmpt::module_ext>(bytes, log);
    } catch (const std::bad_alloc&) {
        *error = LoadError::OutOfMemory;
        return nullptr;
    } catch (const std::exception&) {
        *error = LoadError::Invalid;
        return nullptr;
    }
    // Loop forever; at the end of the order list libopenmpt continues from the restart position.
    player->module_->set_repeat_count(-1);
    // No dither: the same song renders to the same samples every time (headless runs, captures).
    player->module_->ctl_set_integer("dither", 0);
    // The timing of the order list, for estimates of how long a run takes.
    player->durationSeconds_ = player->module_->get_duration_seconds();
    for (int32_t order = 0; order < player->module_->get_num_orders(); ++order)
        player->orderSeconds_.push_back(player->module_->set_position_order_row(order, 0));
    player->module_->set_position_order_row(0, 0);
    player->heardInterpolation_ =
        player->module_->get_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH);
    player->heardRamping_ = player->module_->get_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH);
    if (warning != nullptr) {
        // One line: the first of the loader's warnings, without libopenmpt's own "warning: " before it.
        std::string all = player->module_->get_metadata("warnings");
        *warning = all.substr(0, all.find('\n'));
        constexpr std::string_view kLevel = "warning: ";
        if (warning->starts_with(kLevel)) warning->erase(0, kLevel.size());
    }
    return player;
}

ModulePlayer::~ModulePlayer() = default;

double ModulePlayer::secondsToEnd(uint32_t order) const {
    if (order >= orderSeconds_.size()) return 0;
    return std::max(0.0, durationSeconds_ - orderSeconds_[order]);
}

void ModulePlayer::start(uint32_t rate, bool eightBit, uint32_t startOrder) {
    rate_ = rate;
    eightBit_ = eightBit;
    module_->set_position_order_row(static_cast<int32_t>(startOrder), 0);
    rendered_ = 0;
    head_ = 0;
    count_ = 0;
    stamp();
}

void ModulePlayer::seek(uint32_t order) {
    module_->set_position_order_row(static_cast<int32_t>(order), 0);
    stamp();
}

void ModulePlayer::render(int16_t* out, int frames, const AudioTap& tap) {
    while (frames > 0) {
        int n = std::min(frames, kBlockFrames);
        size_t got = module_->read(static_cast<int32_t>(rate_), static_cast<size_t>(n), out);
        // With an endless repeat count the song never runs out; a module that plays nothing still lets
        // time pass, as silence.
        std::fill(out + got, out + n, int16_t{0});
        if (eightBit_) {
            // The low byte dropped: what an 8-bit device would play, also in the tap and when silent.
            for (int i = 0; i < n; ++i) out[i] = static_cast<int16_t>(out[i] & ~0xFF);
        }
        rendered_ += static_cast<uint64_t>(n);
        stamp();
        if (tap) tap(out, n);
        out += n;
        frames -= n;
    }
}

void ModulePlayer::setHeard(bool heard) {
    if (heard == heard_) return;
    heard_ = heard;
    module_->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH,
                              heard ? heardInterpolation_ : 1);
    module_->set_render_param(openmpt::module::RENDER_VOLUMERAMPING_STRENGTH, heard ? heardRamping_ : 0);
    // Muted channels are still played (their notes, effects and timing) but not mixed.
    auto* interactive = static_cast<openmpt::ext::interactive*>(
        static_cast<openmpt::module_ext&>(*module_).get_interface(openmpt::ext::interactive_id));
    if (interactive != nullptr) {
        for (int32_t c = 0; c < module_->get_num_channels(); ++c)
            interactive->set_channel_mute_status(c, !heard);
    }
}

PlayPlace ModulePlayer::currentPlace() const {
    PlayPlace place;
    place.order = static_cast<uint32_t>(std::max(0, module_->get_current_order()));
    place.pattern = static_cast<uint32_t>(std::max(0, module_->get_current_pattern()));
    place.row = static_cast<uint32_t>(std::max(0, module_->get_current_row()));
    return place;
}

void ModulePlayer::stamp() {
    if (count_ > 0) head_ = (head_ + 1) % kStamps;
    stamps_[head_] = Stamp{rendered_, currentPlace()};
    count_ = std::min(count_ + 1, kStamps);
}

PlayPlace ModulePlayer::placeAt(uint64_t frame) const {
    size_t index = head_;
    for (size_t i = 0; i + 1 < count_; ++i) {
        if (stamps_[index].frame <= frame) break;
        index = (index + kStamps - 1) % kStamps;
    }
    return stamps_[index].place;
}

PlayPlace ModulePlayer::placeNow() const {
    return stamps_[head_].place;
}

double ModulePlayer::durationSeconds() const {
    return durationSeconds_;
}

uint32_t ModulePlayer::orderCount() const {
    return static_cast<uint32_t>(std::max(0, module_->get_num_orders()));
}

}  // namespace host
