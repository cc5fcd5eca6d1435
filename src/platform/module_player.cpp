// libopenmpt behind the module player: loading, looping rendering in stamped blocks.
#include "platform/module_player.h"

#include <algorithm>
#include <libopenmpt/libopenmpt.hpp>
#include <new>
#include <ostream>
#include <streambuf>

namespace host {
namespace {

// libopenmpt writes its loader's warnings to a log stream; the show has no use for them.
class NullBuffer final : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
};

std::ostream& nullLog() {
    static NullBuffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

}  // namespace

std::unique_ptr<ModulePlayer> ModulePlayer::load(const std::vector<uint8_t>& bytes, LoadError* error) {
    *error = LoadError::None;
    std::unique_ptr<ModulePlayer> player(new ModulePlayer);
    try {
        player->module_ = std::make_unique<openmpt::module>(bytes, nullLog());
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
    return player;
}

ModulePlayer::~ModulePlayer() = default;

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

}  // namespace host
